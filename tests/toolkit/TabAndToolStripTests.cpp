#include "toolkit/FakeToolkitHost.h"
#include "toolkit/FakeToolkitModel.h"
#include "toolkit/WidgetTestSupport.h"
#include "toolkit/widgets/SxImageComponent.h"
#include "toolkit/widgets/SxLabel.h"
#include "toolkit/widgets/SxMainTabComponent.h"
#include "toolkit/widgets/SxMainTabController.h"
#include "toolkit/widgets/SxTabSegmentButton.h"
#include "toolkit/widgets/SxTabSegmentController.h"
#include "toolkit/widgets/SxTabTextAnimationComponent.h"
#include "toolkit/widgets/SxToolTabController.h"

#include <memory>
#include <vector>

namespace
{
// A host, a tab strip and a page host wired as the application wires them, with the
// layer's pages owned here.
struct TabFixture
{
    explicit TabFixture (int pageCount)
    {
        strip.setSize (300, 40);
        strip.centred = false;
        pagesHost.setSize (256, 400);
        strip.mainTabController = &pagesHost;
        pagesHost.tabStrip = &strip;
        for (int i = 0; i < pageCount; ++i)
        {
            auto page = std::make_unique<SxMainTabComponent> (1, 1);
            page->setName ("Page " + juce::String (i));
            pagesHost.addPage (page.get());
            pages.push_back (std::move (page));
        }
        pagesHost.buildTabs();
        pagesHost.shownLayer = &layer;
    }

    ~TabFixture() { pagesHost.clearPages(); }

    FakeToolkitHost host;
    FakeLayer layer;
    SxTabSegmentController strip;
    SxMainTabController pagesHost;
    std::vector<std::unique_ptr<SxMainTabComponent>> pages;
};
}

TEST (Tabs, RowGeometryAndSelection)
{
    TabFixture f (3);
    auto* row = f.strip.getRowContainer();
    ASSERT_NE (row, nullptr);
    EXPECT_TRUE (row->isVisible());
    EXPECT_EQ (row->getBounds(), juce::Rectangle<int> (0, 0, 114, 40)); // 3 x (14 + 24)
    const int expectedX[] = { 7, 45, 83 };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (f.strip.getTabs()[(size_t) i]->getBounds(), juce::Rectangle<int> (expectedX[i], 8, 24, 24));
        EXPECT_EQ (f.strip.getTabs()[(size_t) i]->getName(), juce::String (i));
        EXPECT_EQ (f.strip.getTabs()[(size_t) i]->tabTitle, "Page " + juce::String (i));
    }

    // The first page shows; the others are transparent and take no clicks.
    EXPECT_EQ (f.pagesHost.getCurrentPageIndex(), 0);
    EXPECT_EQ (f.pages[0]->getAlpha(), 1.0f);
    EXPECT_EQ (f.pages[1]->getAlpha(), 0.0f);
    EXPECT_EQ (f.strip.getSelectedTab(), f.strip.getTabs()[0]);
    bool self = true, children = true;
    f.strip.getTabs()[0]->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self); // the selected tab cannot be clicked

    // Out of range changes nothing.
    f.strip.selectTab (3, true, true);
    f.strip.selectTab (-1, true, true);
    EXPECT_EQ (f.strip.getSelectedTab(), f.strip.getTabs()[0]);
    EXPECT_EQ (f.pagesHost.getCurrentPageIndex(), 0);

    // The remembered page is written only when asked.
    EXPECT_EQ (f.layer.pageIndexWrites, 0);
    f.pagesHost.selectPageIndex (2, false);
    EXPECT_EQ (f.layer.pageIndexWrites, 0);
    EXPECT_EQ (f.strip.getSelectedTab(), f.strip.getTabs()[2]);
    f.strip.selectTab (1, true, true);
    EXPECT_EQ (f.layer.selectedPageIndex, 1);
    EXPECT_EQ (f.pages[1]->getAlpha(), 1.0f);
    EXPECT_EQ (f.pages[2]->getAlpha(), 0.0f);
    EXPECT_EQ (f.pages[2]->getBounds(), f.pages[1]->getBounds()); // switched by alpha only
    EXPECT_EQ (f.pagesHost.getIndexOfChildComponent (f.pages[1].get()), 2); // in front

    // The highlight sits behind the selected tab.
    f.strip.stripBackgroundColour = juce::Colours::transparentBlack;
    const auto image = widget_test::paintComponent (f.strip);
    EXPECT_TRUE (widget_test::colourNear (image.getPixelAt (39, 2), juce::Colour (52, 52, 52), 0));
    EXPECT_EQ (image.getPixelAt (30, 2).getAlpha(), 0);

    // Centred, the row sits in the middle of the strip.
    SxTabSegmentController centredStrip;
    centredStrip.setSize (300, 40);
    centredStrip.addTab (new SxTabSegmentButton ("x"));
    centredStrip.getTabs()[0]->selectedImage = juce::Image (juce::Image::ARGB, 48, 48, true);
    centredStrip.addTab (new SxTabSegmentButton ("y"));
    centredStrip.buildTabs();
    EXPECT_EQ (centredStrip.getRowContainer()->getX(), 150 - 38);
}

TEST (Tabs, OnePageShowsNoRowAndNoHighlight)
{
    TabFixture f (1);
    ASSERT_NE (f.strip.getRowContainer(), nullptr);
    EXPECT_FALSE (f.strip.getRowContainer()->isVisible());
    f.strip.highlightColour = juce::Colours::red;
    const auto image = widget_test::paintComponent (f.strip);
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ (image.getPixelAt (x, 2).getAlpha(), 0) << x;
}

TEST (Tabs, TitleBubbleStaysInsideTheApplication)
{
    FakeToolkitHost host;
    juce::Component application;
    application.setSize (400, 300);
    host.application = &application;
    juce::Component leftTab, rightTab;
    application.addAndMakeVisible (leftTab);
    application.addAndMakeVisible (rightTab);
    leftTab.setBounds (0, 200, 24, 24);
    rightTab.setBounds (376, 200, 24, 24);

    for (auto* tab : { &leftTab, &rightTab })
    {
        auto* bubble = new SxTabTextAnimationComponent();
        bubble->setMessageText ("Brush Strokes");
        bubble->positionAbove (tab, -5);
        auto* picture = bubble->getPicture();
        EXPECT_EQ (picture->getParentComponent(), &application);
        const int width = bubble->getLabel()->getTextWidth() + 30;
        EXPECT_EQ (picture->getWidth(), width);
        EXPECT_EQ (picture->getY(), -5 + 200 - 20 - 4);
        EXPECT_EQ (picture->getX(), tab == &leftTab ? 0 : 400 - width);

        bubble->fadeInAndHold (300);
        EXPECT_TRUE (bubble->isTimerRunning (SxTabTextAnimationComponent::fadeOutTimerId));
        bubble->timerCallback (SxTabTextAnimationComponent::fadeOutTimerId);
        EXPECT_TRUE (bubble->isTimerRunning (SxTabTextAnimationComponent::deleteTimerId));
        bubble->timerCallback (SxTabTextAnimationComponent::deleteTimerId); // deletes it with its picture
    }
    // Only the two tabs (and any fade snapshot JUCE left behind) remain; no bubble picture.
    for (auto* child : application.getChildren())
        EXPECT_EQ (dynamic_cast<SxImageComponent*> (child), nullptr);
}

TEST (Tabs, AClickReachesTheShownPage)
{
    if (! widget_test::haveDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    TabFixture f (2);
    SxComponent window ("window");
    window.setBounds (50, 50, 256, 400);
    window.addAndMakeVisible (f.pagesHost);
    f.pagesHost.setBounds (0, 0, 256, 400);
    int clicks[2] = { 0, 0 };
    for (int i = 0; i < 2; ++i)
    {
        auto* button = new juce::TextButton ("setting");
        button->setSize (256, 30);
        button->onClick = [&clicks, i] { ++clicks[i]; };
        f.pages[(size_t) i]->addRow (button, false);
        f.pages[(size_t) i]->relayout();
    }
    window.addToDesktop (0);
    window.setVisible (true);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);

    // Page 1 was added last and lies above page 0, transparent.
    widget_test::injectClick (*peer, { 100, 20 });
    EXPECT_EQ (clicks[0], 1);
    EXPECT_EQ (clicks[1], 0);

    f.pagesHost.selectPageIndex (1, false);
    f.pagesHost.selectPageIndex (0, false);
    widget_test::injectClick (*peer, { 100, 20 });
    EXPECT_EQ (clicks[0], 2);
    EXPECT_EQ (clicks[1], 0);

    window.removeChildComponent (&f.pagesHost);
    window.removeFromDesktop();
}

//==============================================================================
namespace
{
struct StripFixture
{
    StripFixture()
    {
        host.tools.add (&pan);
        host.panTool = &pan;
        host.selection = &selection;
        layer.tools.add (&brush);
        layer.tools.add (&eraser);
        selection.selected.add (&layer);
        strip.setSize (400, 30);
    }

    FakeToolkitHost host;
    FakeTool pan { "panTool" }, brush { "brush" }, eraser { "eraser" };
    FakeLayer layer, otherLayer;
    FakeLayerSelection selection;
    SxToolTabController strip { nullptr };
};
}

TEST (SxToolTabController, PositionsAndCurrentToolRules)
{
    StripFixture f;
    f.layer.activeTool = &f.brush;
    f.strip.buildToolStrip (true, true);

    EXPECT_EQ (f.pan.button->getBounds(), juce::Rectangle<int> (0, 3, 24, 24));
    EXPECT_EQ (f.brush.button->getBounds(), juce::Rectangle<int> (39, 3, 24, 24));
    EXPECT_EQ (f.eraser.button->getBounds(), juce::Rectangle<int> (78, 3, 24, 24));
    EXPECT_EQ (f.strip.getSeparator()->getBounds(), juce::Rectangle<int> (120, 3, 2, 23));
    // The options take the rest of the strip, the area in its scroller as wide as that.
    EXPECT_EQ (f.strip.getOptionsScroller()->getBounds(), juce::Rectangle<int> (140, 0, 260, 30));
    EXPECT_EQ (f.strip.getOptionsScroller()->getViewedComponent(), f.strip.getOptionsArea());
    EXPECT_EQ (f.strip.getOptionsArea()->getBounds(), juce::Rectangle<int> (0, 0, 260, 30));
    EXPECT_EQ (f.strip.getOptionsArea()->getName(), "toolInsideUIComponent");
    EXPECT_EQ (f.pan.getToolCallback (0), &f.strip);

    // The layer's active tool becomes current, and its options show.
    EXPECT_EQ (f.strip.getCurrentTool(), &f.brush);
    EXPECT_EQ (f.host.currentTool, &f.brush);
    EXPECT_EQ (f.brush.options->getParentComponent(), f.strip.getOptionsArea());

    // A current tool that reports itself selected is kept over the active one.
    f.eraser.selected = true;
    f.strip.toolSelected (&f.eraser, true); // a layer tool: options shown, current unchanged
    EXPECT_EQ (f.strip.getCurrentTool(), &f.brush);
    EXPECT_EQ (f.eraser.options->getParentComponent(), f.strip.getOptionsArea());

    // Two layers selected: only the application tools; the layer tool gives way to the pan tool.
    f.selection.selected.add (&f.otherLayer);
    f.strip.buildToolStrip (true, true);
    EXPECT_EQ (f.brush.button->getParentComponent(), nullptr);
    EXPECT_EQ (f.strip.getCurrentTool(), &f.pan);
    EXPECT_EQ (f.host.currentTool, &f.pan);
    EXPECT_EQ (f.strip.getSeparator()->getX(), 42);

    // No pan tool and one layer without an active tool: its first tool.
    f.selection.selected.removeLast();
    f.layer.activeTool = nullptr;
    f.host.tools.clear();
    f.host.panTool = nullptr;
    f.strip.buildToolStrip (true, false);
    EXPECT_EQ (f.strip.getCurrentTool(), &f.brush);
    EXPECT_FALSE (f.strip.getOptionsArea()->isVisible());

    // Nothing to show: the strip is left empty.
    f.selection.selected.clear();
    f.strip.buildToolStrip (true, true);
    EXPECT_EQ (f.strip.getNumChildComponents(), 0);
}

TEST (SxToolTabController, OverlaySelectionAndOwnership)
{
    auto f = std::make_unique<StripFixture>();
    f->strip.buildToolStrip (true, true);

    f->strip.setEnabled (false);
    f->strip.setEnabled (false);
    int overlays = 0;
    for (auto* child : f->strip.getChildren())
        overlays += child->getName() == "blockingComponent" ? 1 : 0;
    EXPECT_EQ (overlays, 1);
    EXPECT_EQ (f->strip.getBlockingOverlay()->getBounds(), f->strip.getLocalBounds());
    EXPECT_FALSE (f->strip.isEnabled());
    f->strip.setEnabled (true);
    EXPECT_EQ (f->strip.getBlockingOverlay(), nullptr);
    EXPECT_TRUE (f->strip.isEnabled());

    // Selecting an application tool makes it current; deselecting empties the options.
    f->pan.setSelected (true);
    EXPECT_EQ (f->strip.getCurrentTool(), &f->pan);
    EXPECT_EQ (f->pan.options->getParentComponent(), f->strip.getOptionsArea());
    f->pan.setSelected (false);
    EXPECT_EQ (f->strip.getOptionsArea()->getNumChildComponents(), 0);

    // The strip goes; the tools' buttons and options stay with their owners.
    f->brush.setSelected (true);
    juce::Component::SafePointer<juce::Component> button (f->brush.button.get()), options (f->brush.options.get());
    {
        SxToolTabController* strip = new SxToolTabController (&f->selection);
        strip->buildToolStrip (true, true);
        strip->toolSelected (&f->brush, true);
        EXPECT_EQ (options->getParentComponent(), strip->getOptionsArea());
        delete strip;
    }
    EXPECT_NE (button.getComponent(), nullptr);
    EXPECT_NE (options.getComponent(), nullptr);
    EXPECT_EQ (button->getParentComponent(), nullptr);
    f->strip.buildToolStrip (true, true); // the fixture's strip takes them back
    f.reset();
}

// A row of options wider than the room beside the tools scrolls sideways to its last
// control; one that fits does not scroll.
TEST (SxToolTabController, AnOptionsRowWiderThanTheStripScrolls)
{
    StripFixture f;
    f.layer.activeTool = &f.brush;
    juce::Component last ("last");
    f.brush.options->addAndMakeVisible (last);
    last.setBounds (560, 4, 40, 20);
    f.strip.buildToolStrip (true, true);

    auto* scroller = f.strip.getOptionsScroller();
    ASSERT_EQ (scroller->getWidth(), 260);
    EXPECT_EQ (f.strip.getOptionsArea()->getWidth(), 600);
    EXPECT_TRUE (scroller->canScrollHorizontally());
    EXPECT_TRUE (scroller->getHorizontalScrollBar().isVisible());
    // The row is not squeezed under the bar: every control keeps its height.
    EXPECT_GE (f.strip.getOptionsArea()->getHeight(), 24);
    scroller->setViewPosition (10000, 0);
    EXPECT_EQ (scroller->getViewArea().getRight(), last.getRight());

    // The strip widens: the row fits and the bar goes.
    f.strip.setSize (800, 30);
    EXPECT_EQ (f.strip.getOptionsArea()->getWidth(), scroller->getWidth());
    EXPECT_FALSE (scroller->canScrollHorizontally());
}
