/*
 * Checks the toolkit's buttons by painting them in a chosen state and probing pixels where one
 * layer shows without the others. States are set with setState or setEnabled, so no mouse or
 * display is involved. Where a label would cover the probed pixel, the test hides it first. The
 * remaining checks read child bounds, visibility and the answers given to file drags.
 */
#include "toolkit/FakeToolkitHost.h"
#include "toolkit/WidgetTestSupport.h"
#include "toolkit/widgets/SxImageComponent.h"
#include "toolkit/widgets/SxMainMenuButton.h"
#include "toolkit/widgets/SxNotifyButton.h"
#include "toolkit/widgets/SxRoundRectangleButton.h"
#include "toolkit/widgets/SxScaleToFillImageButton.h"
#include "toolkit/widgets/SxThreeImageButton.h"

using widget_test::colourNear;
using widget_test::paintComponent;
using widget_test::solidImage;

TEST (SxMainMenuButton, DrawsThePadOnlyWhilePressed)
{
    SxMainMenuButton button ("openButton", solidImage (20, 20, juce::Colours::red), "Open");
    EXPECT_EQ (button.getWidth(), 51);
    EXPECT_EQ (button.getHeight(), 30);
    EXPECT_EQ (button.getTooltip(), "Open");

    // The first point is on the icon, which covers x 20 to 30. The second is far to its left,
    // where only the pressed pad can paint.
    const juce::Point<int> icon (25, 15), padOnly (6, 15);
    for (auto state : { juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown })
    {
        button.setState (state);
        const auto image = paintComponent (button);
        EXPECT_TRUE (colourNear (image.getPixelAt (icon.x, icon.y), juce::Colours::red, 0)) << (int) state;
        // The pad gets a tolerance of 8, whereas in the other states the same pixel must be
        // completely clear, not merely dark.
        if (state == juce::Button::buttonDown)
            EXPECT_TRUE (colourNear (image.getPixelAt (padOnly.x, padOnly.y), juce::Colour (46, 46, 47), 8));
        else
            EXPECT_EQ (image.getPixelAt (padOnly.x, padOnly.y).getAlpha(), 0) << (int) state;
    }
    // The icon is half its picture's size, centred.
    EXPECT_EQ (button.getChildComponent (0)->getBounds(), juce::Rectangle<int> (20, 10, 10, 10));
}

TEST (SxNotifyButton, CountIsClampedAndShownOnlyAboveZero)
{
    SxNotifyButton button ("newsButton", solidImage (20, 20, juce::Colours::white), "News");
    EXPECT_FALSE (button.getBadge()->isVisible());

    struct Case
    {
        int given, count;
        bool shown;
    };
    // Counts are held between 0 and 9, so -3 becomes 0 and 12 becomes 9. The order matters too:
    // after a shown count, a following 0 or less has to hide the badge again.
    for (auto c : { Case { 3, 3, true }, Case { -3, 0, false }, Case { 12, 9, true }, Case { 0, 0, false } })
    {
        button.setCount (c.given);
        EXPECT_EQ (button.getCount(), c.count);
        EXPECT_EQ (button.getNumberLabel()->getText(), juce::String (c.count));
        EXPECT_EQ (button.getBadge()->isVisible(), c.shown) << c.given;
        // Checked apart from the badge because isVisible reports a component's own flag and not
        // whether its parent is showing.
        EXPECT_EQ (button.getNumberLabel()->isVisible(), c.shown) << c.given;
    }
    // The badge sits in the bottom-right 16 x 16 corner.
    EXPECT_EQ (button.getBadge()->getBounds(), juce::Rectangle<int> (35, 14, 16, 16));
    // These bounds start at 0, 0 because they are relative to the badge and not to the button.
    EXPECT_EQ (button.getNumberLabel()->getBounds(), juce::Rectangle<int> (0, 0, 16, 16));
}

TEST (SxScaleToFillImageButton, CoversTheButtonWhereAPlainImageButtonFits)
{
    const auto picture = solidImage (400, 400, juce::Colours::red);
    SxScaleToFillImageButton cover ("presetTile");
    juce::ImageButton plain;
    // The leading false stops setImages from resizing the button to the 400 x 400 picture. The two
    // after it ask for scaling with the button and for kept proportions, and both buttons get the
    // same values, so only the scaling rule differs.
    cover.setImages (false, true, true, picture, 1.0f, {}, picture, 1.0f, {}, picture, 1.0f, {});
    plain.setImages (false, true, true, picture, 1.0f, {}, picture, 1.0f, {}, picture, 1.0f, {});
    cover.setSize (100, 50);
    plain.setSize (100, 50);

    const auto covered = paintComponent (cover);
    // Covering uses the larger of 100 / 400 and 50 / 400, so the picture becomes 100 x 100 and
    // sticks out by 25 above and below. Fitting uses the smaller one, giving 50 x 50 from x 25 to
    // 75, which leaves x 2 empty.
    EXPECT_EQ (cover.getImageBounds(), juce::Rectangle<int> (0, -25, 100, 100));
    EXPECT_TRUE (colourNear (covered.getPixelAt (2, 25), juce::Colours::red, 0));
    EXPECT_EQ (paintComponent (plain).getPixelAt (2, 25).getAlpha(), 0); // 50 x 50 in the middle

    // A tall button covers by height.
    cover.setSize (50, 100);
    // The image is discarded; the paint is needed because an ImageButton works out its picture's
    // place while painting, and the bounds would otherwise still belong to the previous size.
    paintComponent (cover);
    EXPECT_EQ (cover.getImageBounds(), juce::Rectangle<int> (-25, 0, 100, 100));
}

TEST (SxScaleToFillImageButton, AcceptsOnlyPhotoDropsWhenEnabled)
{
    struct Recorder : SxFileDropCallback
    {
        void fileDropped (const juce::String& path) override { paths.add (path); }
        juce::StringArray paths;
    } recorder;

    SxScaleToFillImageButton button ("tile");
    // A valid photo is refused here because dropping is off until dropEnabled is set.
    EXPECT_FALSE (button.isInterestedInFileDrag ({ "/photos/a.jpg" }));
    button.dropEnabled = true;
    button.dropCallback = &recorder;

    // One photo in the list is enough, as the text file paired with a psd shows. Upper-case
    // extensions count, and a name that merely contains jpg without a dot does not.
    const std::pair<juce::StringArray, bool> cases[] = {
        { { "/photos/a.jpg" }, true },          { { "/photos/A.TIFF" }, true },
        { { "/photos/raw.cr2" }, true },        { { "/notes.txt", "/b.psd" }, true },
        { { "/notes.txt" }, false },            { {}, false },
        { { "/photos/jpgfolder" }, false },
    };
    for (auto& [files, interested] : cases)
        EXPECT_EQ (button.isInterestedInFileDrag (files), interested) << files.joinIntoString (",");

    // Two files are dropped but a single path arrives, the first one, so the callback must not
    // expect one call for each file.
    button.filesDropped ({ "/photos/a.jpg", "/photos/b.png" }, 0, 0);
    EXPECT_EQ (recorder.paths, juce::StringArray ({ "/photos/a.jpg" }));
}

TEST (SxRoundRectangleButton, LabelOnlyWithTextAndColoursByState)
{
    // Packed colours: alpha in the lowest byte.
    SxRoundRectangleButton empty ("plain", {}, {}, 4, 0xffffffffu, 0xffffffffu, 0x0000ffffu, 0x00ff00ffu);
    // Empty text creates no label at all, so code using buttonTextLabel has to allow for null.
    EXPECT_EQ (empty.buttonTextLabel, nullptr);
    EXPECT_EQ (empty.getNumChildComponents(), 0);

    // The last two arguments are the idle and the pressed fill. Above alpha come red, green and
    // blue, so 0x0000ffff is opaque red and 0x00ff00ff opaque green, as the two paints below
    // confirm.
    SxRoundRectangleButton button ("okButton", "OK", "Confirm", 6, 0xffffffffu, 0xffffffffu, 0x0000ffffu, 0x00ff00ffu);
    ASSERT_NE (button.buttonTextLabel, nullptr);
    EXPECT_EQ (button.buttonTextLabel->getName(), "okButtonlabel");
    EXPECT_EQ (button.getComponentID(), "okButton");
    EXPECT_EQ (button.getTooltip(), "Confirm");
    button.setSize (80, 30);
    EXPECT_EQ (button.buttonTextLabel->getBounds(), button.getLocalBounds());
    // Both start as true so that the false values checked below must have come from the call. The
    // label covers the whole button and would otherwise take its clicks.
    bool self = true, children = true;
    button.buttonTextLabel->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);

    // The probe at (40, 15) is the middle of the button, where the caption's white glyphs could
    // hide the fill.
    button.buttonTextLabel->setVisible (false);
    EXPECT_TRUE (colourNear (paintComponent (button).getPixelAt (40, 15), juce::Colour (255, 0, 0), 0));
    button.setState (juce::Button::buttonDown);
    EXPECT_TRUE (colourNear (paintComponent (button).getPixelAt (40, 15), juce::Colour (0, 255, 0), 0));
}

TEST (SxThreeImageButton, PiecesFollowTheEnabledState)
{
    juce::Component parent;
    parent.setSize (200, 100);
    // Made with new and released by deleteAllChildren at the end, since a JUCE parent does not
    // delete its children by itself.
    auto* button = new SxThreeImageButton ("doneButton", "Done", true);
    parent.addAndMakeVisible (button);
    button->setBounds (0, 0, 100, 27);
    ASSERT_NE (button->getLabel(), nullptr);
    EXPECT_EQ (button->getLabel()->getText(), "Done");
    button->getLabel()->setVisible (false);

    // The middle of a filled pill is turquoise; the outline's middle is empty.
    auto middleAlpha = [&] { return paintComponent (*button).getPixelAt (50, 13).getAlpha(); };
    // Both lambdas paint afresh on each call, so the same expression can be compared before and
    // after a state change.
    auto endAlpha = [&] { return paintComponent (*button).getPixelAt (3, 13).getAlpha(); };
    EXPECT_GT (middleAlpha(), 180);
    EXPECT_GT (endAlpha(), 180);

    button->setEnabled (false);
    // A disabled filled button loses its filled middle, and enabling it must bring the fill back.
    EXPECT_LT (middleAlpha(), 10);
    setComponentEnabled (*button, true); // through the toolkit's dispatcher as well
    EXPECT_GT (middleAlpha(), 180);

    SxThreeImageButton outline ("cancelButton", {}, false);
    outline.setSize (100, 27);
    EXPECT_EQ (outline.getLabel(), nullptr);
    EXPECT_LT (paintComponent (outline).getPixelAt (50, 13).getAlpha(), 10);
    // The outline's top edge is drawn at 0.9 opacity when idle, fully when hovered.
    const int idle = paintComponent (outline).getPixelAt (50, 0).getAlpha();
    outline.setState (juce::Button::buttonOver);
    EXPECT_GT (paintComponent (outline).getPixelAt (50, 0).getAlpha(), idle);
    // Guards the comparison above: if the idle edge were not drawn at all, any hovered edge would
    // pass as stronger.
    EXPECT_GT (idle, 100);

    parent.deleteAllChildren();
}
