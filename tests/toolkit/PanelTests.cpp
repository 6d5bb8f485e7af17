/*
 * Checks the layout and painted result of a three-part tile strip, a framed panel with its dialog
 * variant, and an activity overlay. Exact bounds are read back from child components, while seams,
 * insets and transparency are probed as single pixels of a rendered image. Apart from the dialog,
 * the panels come from one helper, so their expected numbers follow from its 400 by 150 size.
 */
#include "toolkit/WidgetTestSupport.h"
#include "toolkit/widgets/ActivityIndicator.h"
#include "toolkit/widgets/HorizontalTileComponent.h"
#include "toolkit/widgets/SxActivityContainer.h"
#include "toolkit/widgets/SxPanelComponent.h"

using widget_test::colourNear;
using widget_test::paintComponent;
using widget_test::solidImage;

namespace
{
const juce::Colour contentGrey (32, 32, 32);

// The frame is created last, after the size and title are set. With both flags false the 150 px
// height splits into a 27 px title strip, a 96 px body and a 27 px bottom bar.
std::unique_ptr<SxPanelComponent> makePanel (bool titleBarHidden, bool bottomButtonSpace)
{
    auto panel = std::make_unique<SxPanelComponent> (titleBarHidden, bottomButtonSpace);
    panel->setName ("panel");
    panel->setSize (400, 150);
    panel->setTitle ("Select Color");
    panel->createPanelFrame();
    return panel;
}
}

TEST (HorizontalTileComponent, CapsAtHalfWidthMiddleStretched)
{
    // The caps are 52 by 54 and the strip is 27 high, so they scale by half to 26 px: columns 0 to
    // 25 and 274 to 299. The middle picture is stretched over the 248 columns between them.
    HorizontalTileComponent strip (solidImage (52, 54, juce::Colours::red), solidImage (118, 54, juce::Colours::lime),
                                   solidImage (52, 54, juce::Colours::blue));
    strip.setSize (300, 27);
    const auto image = paintComponent (strip);
    const std::pair<int, juce::Colour> probes[] = { { 0, juce::Colours::red },    { 25, juce::Colours::red },
                                                    { 26, juce::Colours::lime },  { 273, juce::Colours::lime },
                                                    { 274, juce::Colours::blue }, { 299, juce::Colours::blue } };
    for (auto& [x, colour] : probes)
        EXPECT_TRUE (colourNear (image.getPixelAt (x, 13), colour, 3)) << x;
}

TEST (SxPanelComponent, FrameTitleAndContentArea)
{
    auto panel = makePanel (false, false);
    auto* label = panel->getTitleLabel();
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getParentComponent(), panel.get());
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (105, 3, 190, 23));
    EXPECT_EQ (label->getText(), "Select Color");
    panel->setTitle ("Rename");
    EXPECT_EQ (label->getText(), "Rename");

    auto* container = panel->getChildComponent (0);
    ASSERT_NE (container, nullptr);
    EXPECT_EQ (container->getName(), "mainContainer");
    // Title strip, body, bottom bar, two insets, background: back to front.
    ASSERT_EQ (container->getNumChildComponents(), 6);
    // The three pieces stack without gap or overlap: 27 + 96 = 123 and 123 + 27 = 150.
    EXPECT_EQ (container->getChildComponent (0)->getBounds(), juce::Rectangle<int> (0, 0, 400, 27));
    EXPECT_EQ (container->getChildComponent (1)->getBounds(), juce::Rectangle<int> (0, 27, 400, 96));
    EXPECT_EQ (container->getChildComponent (2)->getBounds(), juce::Rectangle<int> (0, 123, 400, 27));
    EXPECT_EQ (container->getChildComponent (3)->getName(), "topInsetImgComp");
    EXPECT_EQ (container->getChildComponent (4)->getName(), "centerInsetImgComp");

    // The title bar probe at (200, 13) lies inside the label's bounds, so the text could be hit
    // instead of the bar.
    label->setVisible (false);
    const auto image = paintComponent (*panel);
    // The first two points are opposite corners of the content area, which leaves 5 px free on the
    // left and right.
    for (auto p : { juce::Point<int> (5, 27), juce::Point<int> (394, 122), juce::Point<int> (200, 80) })
        EXPECT_TRUE (colourNear (image.getPixelAt (p.x, p.y), contentGrey, 0)) << p.toString();
    // Beside the content: the centre inset's dark edge lines, then the body margin.
    EXPECT_LT (image.getPixelAt (3, 80).getRed(), 32);
    EXPECT_FALSE (colourNear (image.getPixelAt (1, 80), contentGrey, 2));
    EXPECT_FALSE (colourNear (image.getPixelAt (200, 13), contentGrey, 4));  // title bar
    EXPECT_FALSE (colourNear (image.getPixelAt (200, 123), contentGrey, 2)); // bottom bar
    EXPECT_EQ (image.getPixelAt (200, 140).getAlpha(), 255);
}

TEST (SxPanelComponent, FlagVariants)
{
    auto hidden = makePanel (true, false);
    ASSERT_NE (hidden->getTitleLabel(), nullptr);
    // The label exists even without a title bar but has no parent, so setTitle() can be called as
    // usual and no label shows.
    EXPECT_EQ (hidden->getTitleLabel()->getParentComponent(), nullptr);
    hidden->setTitle ("Hidden");
    EXPECT_EQ (hidden->getTitle(), "Hidden");
    auto* container = hidden->getChildComponent (0);
    EXPECT_EQ (container->getNumChildComponents(), 5); // no title strip
    // With no title strip the body starts at 0 and takes over its 27 px: 27 + 96 = 123.
    EXPECT_EQ (container->getChildComponent (0)->getBounds(), juce::Rectangle<int> (0, 0, 400, 123));
    auto image = paintComponent (*hidden);
    EXPECT_TRUE (colourNear (image.getPixelAt (200, 23), contentGrey, 0));
    EXPECT_FALSE (colourNear (image.getPixelAt (200, 21), contentGrey, 0));
    EXPECT_TRUE (colourNear (image.getPixelAt (200, 122), contentGrey, 0));

    auto spaced = makePanel (false, true);
    image = paintComponent (*spaced);
    spaced->getTitleLabel()->setVisible (false);
    // Row 112 is still content and row 114 is not, so the button band is cut from the lower end of
    // the content, which otherwise reaches row 122.
    EXPECT_TRUE (colourNear (image.getPixelAt (200, 112), contentGrey, 0));
    EXPECT_FALSE (colourNear (image.getPixelAt (200, 114), contentGrey, 2)); // the free band
    EXPECT_EQ (spaced->getChildComponent (0)->getChildComponent (2)->getY(), 123);

    // Both flags: the button space wins for the content area.
    auto both = makePanel (true, true);
    image = paintComponent (*both);
    // With the title bar hidden and no button space, rows 25 and 114 would both lie inside the
    // content.
    EXPECT_TRUE (colourNear (image.getPixelAt (200, 28), contentGrey, 0));
    EXPECT_FALSE (colourNear (image.getPixelAt (200, 25), contentGrey, 2));
    EXPECT_FALSE (colourNear (image.getPixelAt (200, 114), contentGrey, 2));

    SxDialogPanelComponent dialog;
    dialog.setSize (300, 120);
    dialog.createPanelFrame();
    dialog.createTitleBackground();
    EXPECT_EQ (dialog.getChildComponent (dialog.getNumChildComponents() - 1)->getBounds(),
               juce::Rectangle<int> (0, 0, 300, 27));
}

TEST (SxActivityContainer, FixedLayoutAndIdleWheel)
{
    SxActivityContainer overlay;
    EXPECT_EQ (overlay.getWidth(), 236);
    EXPECT_EQ (overlay.getHeight(), 169);
    // The label is wider than the container and sticks out on both sides, yet stays centred: -32 +
    // 300 / 2 = 118 = 236 / 2.
    EXPECT_EQ (overlay.getStatusLabel()->getBounds(), juce::Rectangle<int> (-32, 124, 300, 23));
    EXPECT_TRUE (overlay.getStatusLabel()->getText().isEmpty());
    EXPECT_EQ (overlay.getIndicator()->getBounds(), juce::Rectangle<int> (65, 15, 100, 100));
    EXPECT_FALSE (overlay.getIndicator()->isSpinning());

    overlay.setMessage ("Rendering...");
    EXPECT_EQ (overlay.getStatusLabel()->getText(), "Rendering...");
    overlay.startIndicator();
    EXPECT_TRUE (overlay.getIndicator()->isSpinning());
    overlay.setIndicatorStatic (true);
    EXPECT_TRUE (overlay.getIndicator()->getStatic());
    overlay.stopIndicator();
    EXPECT_FALSE (overlay.getIndicator()->isSpinning());

    // The translucent box: the middle is partly transparent, the corner clear.
    overlay.getStatusLabel()->setVisible (false);
    // The indicator spans 65 to 164 across and 15 to 114 down, so it would paint over the probe at
    // (118, 60).
    overlay.getIndicator()->setVisible (false);
    const auto image = paintComponent (overlay);
    // 102 of 255 is an opacity of 0.4.
    EXPECT_NEAR (image.getPixelAt (118, 60).getAlpha(), 102, 3);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
}
