#include "WholeAppFixture.h"

#include "document/GenericAppDocument.h"
#include "document/SxEllipseTool.h"
#include "effects/EffectsTestSupport.h"
#include "effects/painting/SmudgeEffect.h"
#include "support/ComponentSearch.h"
#include "toolkit/widgets/SxPopoverComboBox.h"
#include "toolkit/widgets/SxRoundRectangleButton.h"
#include "toolkit/widgets/SxToolTabController.h"

#include <gtest/gtest.h>

namespace
{
juce::MouseEvent documentEvent (juce::Component& c, SxPoint at, SxPoint downAt)
{
    const juce::Time now (1000);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { at.x, at.y },
                             juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                             { downAt.x, downAt.y }, now, 1, at.x != downAt.x || at.y != downAt.y);
}

// The painting layer renders with the brush sheets the build packed.
struct PaintingToolsFixture : public WholeAppFixture
{
    void SetUp() override
    {
        openApplication (400, 300);
        AppEnvironment::install (&archive);
    }

    template <typename Type>
    Type* shown (const juce::String& name)
    {
        auto visibleInWindow = [this] (juce::Component& c)
        {
            for (auto* p = &c; p != component.get(); p = p->getParentComponent())
                if (p == nullptr || ! p->isVisible())
                    return false;
            return true;
        };
        return test_support::findIn<Type> (*component, [&] (Type& c) { return c.getName() == name && visibleInWindow (c); });
    }

    // Press at from, drag to to, release there (view pixels of the document).
    void drag (SxPoint from, SxPoint to)
    {
        auto& document = *component->getDocument();
        document.mouseDown (documentEvent (document, from, from));
        document.mouseDrag (documentEvent (document, to, from));
        document.mouseUp (documentEvent (document, to, from));
    }

    BuiltArchive archive;
};
}

// D picks the ellipse tool; its options row shows add, remove, the detail size and Apply;
// an added ellipse is drawn on the document, moves and resizes by mouse, and Apply paints
// finer strokes inside it.
TEST_F (PaintingToolsFixture, AddMoveResizeAndApplyInTheWindow)
{
    ASSERT_NE (painting(), nullptr);
    // The painting without an ellipse.
    component->setPreviewSuppressed (false);
    component->renderAll();
    while (component->isPreviewThreadRunning())
        component->finishPreviewRender();
    ASSERT_GT (painting()->getLastRenderTimes().stamps, 0u);
    EXPECT_EQ (painting()->getLastRenderTimes().detailStamps, 0u);

    painting()->keyPressed (juce::KeyPress ('d', 0, 'd'));
    auto* tool = dynamic_cast<SxEllipseTool*> (component->getCurrentTool());
    ASSERT_NE (tool, nullptr);
    EXPECT_EQ (tool->getName(), "ellipseTool");

    auto* strip = component->getToolTabController();
    ASSERT_NE (strip, nullptr);
    for (const char* name : { "addEllipseTool", "removeEllipseTool", "detailBrushSizeSlider", "applyEllipseButton" })
    {
        auto* c = shown<juce::Component> (name);
        ASSERT_NE (c, nullptr) << name;
        EXPECT_TRUE (strip->isParentOf (c)) << name;
        EXPECT_GT (c->getWidth(), 20) << name;
        // Inside the strip's visible width.
        EXPECT_LE (strip->getLocalArea (c, c->getLocalBounds()).getRight(), strip->getWidth()) << name;
    }

    shown<juce::Button> ("addEllipseTool")->triggerClick();
    test_support::pumpUntil ([this] { return painting()->copyEllipses().size() == 1; });
    ASSERT_EQ (painting()->copyEllipses().size(), 1u);
    const SxEllipse added = painting()->copyEllipses().front();
    EXPECT_EQ (added.center.x, 200.0f);
    EXPECT_EQ (added.radii.x, 80.0f);

    // The overlay draws the selected ellipse's white handle at its centre.
    auto& document = *component->getDocument();
    const SxPoint centre = document.documentToView (added.center);
    {
        const juce::Image shot = document.createComponentSnapshot (document.getLocalBounds());
        EXPECT_EQ (shot.getPixelAt ((int) centre.x, (int) centre.y).getBrightness(), 1.0f);
    }

    const float zoom = document.zoom;
    drag (centre, SxPoint (centre.x + 40.0f, centre.y + 20.0f));
    SxEllipse moved = painting()->copyEllipses().front();
    EXPECT_NEAR (moved.center.x, added.center.x + 40.0f / zoom, 1.5f);
    EXPECT_NEAR (moved.center.y, added.center.y + 20.0f / zoom, 1.5f);

    moved.updateRotation();
    const SxPoint right = document.documentToView (moved.getHandlePosition (1));
    drag (right, SxPoint (right.x + 30.0f, right.y));
    EXPECT_GT (painting()->copyEllipses().front().radii.x, moved.radii.x + 10.0f);

    // Editing the ellipses renders nothing; Apply lays detail stamps inside the ellipse.
    EXPECT_EQ (painting()->getLastRenderTimes().detailStamps, 0u);
    shown<juce::Button> ("applyEllipseButton")->triggerClick();
    test_support::pumpUntil ([this] { return component->isPreviewThreadRunning(); });
    while (component->isPreviewThreadRunning())
        component->finishPreviewRender();
    EXPECT_GT (painting()->getLastRenderTimes().detailStamps, 100u);
}

// At the smallest window the options rows of the painting's tools do not fit beside the
// tools: they scroll, and every control can be brought into view whole.
TEST_F (PaintingToolsFixture, AtTheSmallestWindowEveryOptionCanBeReached)
{
    component->setSize (1024, 660);
    // As a photo opens: the right panel slides in beside the document.
    component->showRightPanel();
    component->timerCallback (101);
    auto* strip = component->getToolTabController();
    ASSERT_NE (strip, nullptr);
    auto* scroller = strip->getOptionsScroller();
    ASSERT_NE (scroller, nullptr);
    // The scroller ends where the tool row does, left of the right panel.
    auto* row = strip->getParentComponent();
    EXPECT_EQ (row->getLocalArea (scroller, scroller->getLocalBounds()).getRight(), row->getWidth());

    const std::pair<char, std::vector<const char*>> rows[] = {
        { 'b', { "manualBrushSizeSlider", "fillButton1", "clearButton1", "invertButton1" } },
        { 'e', { "manualBrushOpacitySliderPaintOff", "clearButton2", "invertButton2" } },
        { 'd', { "addEllipseTool", "removeEllipseTool", "detailBrushSizeSlider", "applyEllipseButton" } },
    };
    for (const auto& [key, names] : rows)
    {
        painting()->keyPressed (juce::KeyPress (key, 0, key));
        for (const char* name : names)
        {
            auto* c = shown<juce::Component> (name);
            ASSERT_NE (c, nullptr) << name;
            const auto bounds = strip->getOptionsArea()->getLocalArea (c, c->getLocalBounds());
            scroller->setViewPosition (bounds.getX(), 0);
            EXPECT_TRUE (scroller->getViewArea().contains (bounds)) << name;
            EXPECT_GE (scroller->getMaximumVisibleHeight(), bounds.getBottom() - 1) << name;
        }
    }
}

// A Background Paint layer comes in with its mask empty, showing nothing: the Fill button
// of its mask tool glows to show what brings it in. A layer that shows from the start
// gets no hint.
TEST_F (PaintingToolsFixture, ANewBackgroundPaintPointsAtItsMaskFill)
{
    EXPECT_EQ (component->getRevealHint(), nullptr);

    SxPopoverComboBox menu ("addLayerButtonComboBox", 125, 500, true);
    component->fillAddLayerMenu (&menu);
    int item = -1;
    for (int i = 0; i < menu.getNumItems(); ++i)
        if (menu.getItemText (i) == "Background Paint")
            item = i;
    ASSERT_GE (item, 0);
    component->addLayerMenuItemChosen (&menu, item);
    auto* added = dynamic_cast<SmudgeEffect*> (component->getLayerManager()->getSelectedLayer());
    ASSERT_NE (added, nullptr);
    EXPECT_FALSE (added->initialFill);

    auto* fill = shown<SxRoundRectangleButton> ("fillButton1");
    ASSERT_NE (fill, nullptr);
    const uint32_t before = fill->normalFillColour;
    ASSERT_NE (component->getRevealHint(), nullptr);
    test_support::pumpUntil ([&] { return fill->normalFillColour != before; });
    EXPECT_NE (fill->normalFillColour, before);
}
