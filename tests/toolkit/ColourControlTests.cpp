/*
 * Checks how the colour widgets shade, store and report colours, first by calling their methods
 * directly and then through a real window with a message loop. A packed colour travels from a chip
 * to its callback, and the labelled widgets pass it on into a variable they hold by pointer before
 * they tell their own listener. The recorders at the top capture what is reported. The window
 * tests share one fixture that links a fake host, a document and a chip, and they run the message
 * loop after a click or a close, because the results arrive later.
 */
#include "toolkit/FakeToolkitHost.h"
#include "toolkit/FakeToolkitModel.h"
#include "toolkit/WidgetTestSupport.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "toolkit/widgets/SxCallOutBox.h"
#include "toolkit/widgets/SxColorButton.h"
#include "toolkit/widgets/SxColorChipSelectionSlider.h"
#include "toolkit/widgets/SxColorPicker.h"
#include "toolkit/widgets/SxColorSelector.h"
#include "toolkit/widgets/SxLabelColorPicker.h"
#include "toolkit/widgets/SxPanelComponent.h"

using widget_test::colourNear;
using widget_test::paintComponent;

namespace
{
// Keeps the reported colours in order, so a test can check both how many reports came and what the
// last one held.
struct PickRecorder : SxColorPickerCallback
{
    void colourPicked (SxColorPicker*, uint32_t colour) override { colours.add (colour); }
    juce::Array<uint32_t> colours;
};

struct ChangeRecorder : SxControlChangedCallback
{
    // Optional hook that runs inside the notification. It lets a test look at the bound variable
    // at the very moment the listener is told.
    std::function<void()> onChange;
    void controlChanged (juce::Component*) override
    {
        ++changes;
        if (onChange)
            onChange();
    }
    int changes = 0;
};
}

TEST (SxColorButton, ShadingTablesAndTheInvisibleBox)
{
    // The table sits on both sides of each switch point. Below 90 a channel gains 90 (89 gives
    // 179), from 90 to 179 it stays, and from 180 it loses 90 (180 gives 90, 255 gives 165).
    const std::pair<int, int> pressed[] = { { 0, 90 }, { 89, 179 }, { 90, 90 }, { 91, 91 }, { 179, 179 }, { 180, 90 }, { 255, 165 } };
    for (auto [c, expected] : pressed)
        EXPECT_EQ (SxColorButton::pressedChannel (c), expected) << c;
    // Hovering has other switch points: up to 40 a channel gains 90 (40 gives 130), from 41 to 129
    // it gains 50 (129 gives 179), and from 130 it loses 40 (130 gives 90, 255 gives 215).
    const std::pair<int, int> hover[] = { { 0, 90 }, { 40, 130 }, { 41, 91 }, { 129, 179 }, { 130, 90 }, { 255, 215 } };
    for (auto [c, expected] : hover)
        EXPECT_EQ (SxColorButton::hoverChannel (c), expected) << c;

    // The signature layer's box: invisible at rest, faint grey when hovered or pressed.
    SxColorButton box ("signatureBox", juce::Colours::transparentBlack, juce::Colours::black, 0);
    box.setSize (40, 20);
    EXPECT_EQ (paintComponent (box).getPixelAt (20, 10).getAlpha(), 0);
    for (auto state : { juce::Button::buttonOver, juce::Button::buttonDown })
    {
        box.setState (state);
        const auto pixel = paintComponent (box).getPixelAt (20, 10);
        // Black has channel 0, which both tables turn into 90, so one pair of expectations serves
        // both states. Red gets a wider tolerance because ARGB pixels are stored multiplied by
        // alpha: 90 * 40 / 255 rounds to 14, which reads back as about 89.
        EXPECT_NEAR (pixel.getAlpha(), 40, 1);
        EXPECT_NEAR (pixel.getRed(), 90, 2);
    }
    // A frame with alpha 0 draws nothing while hovered.
    box.frameColour = juce::Colours::transparentBlack;
    box.setState (juce::Button::buttonOver);
    EXPECT_EQ (paintComponent (box).getPixelAt (20, 10).getAlpha(), 0);
}

TEST (SxColorPicker, ChipPaintingPackingAndTheSelector)
{
    SxColorPicker chip ("paintColor", juce::Colours::white, juce::Colours::white, 0, false);
    chip.setSize (23, 23);
    // The packed form holds blue in the top byte, then green, red and alpha: FA, CE, 87, FF are
    // blue 250, green 206, red 135 and alpha 255. packColour takes its arguments in another order:
    // alpha, red, green, blue.
    chip.setPackedColour (0xFACE87FFu);
    EXPECT_EQ (chip.getColour(), juce::Colour (135, 206, 250));
    EXPECT_TRUE (colourNear (paintComponent (chip).getPixelAt (11, 11), juce::Colour (135, 206, 250), 0));

    // The selector's sliders carry their names and 40 x 20 text boxes; no alpha slider.
    auto sliders = chip.getSelector()->getChannelSliders();
    ASSERT_EQ (sliders.size(), 4);
    EXPECT_EQ (sliders[0]->getName(), "Red");
    EXPECT_EQ (sliders[3]->getName(), "Alpha");
    EXPECT_EQ (sliders[1]->getTextBoxWidth(), 40);
    EXPECT_FALSE (sliders[3]->isVisible());

    // Reported colours carry alpha 255 without alpha editing.
    PickRecorder recorder;
    chip.callback = &recorder;
    // The selector is set silently and the listener method is then called by hand, so exactly one
    // report is made and no message loop is needed. The alpha of 100 is there to be replaced by
    // 255.
    chip.getSelector()->setCurrentColour (juce::Colour ((juce::uint8) 10, (juce::uint8) 20, (juce::uint8) 30, (juce::uint8) 100), juce::dontSendNotification);
    chip.changeListenerCallback (chip.getSelector());
    ASSERT_EQ (recorder.colours.size(), 1);
    EXPECT_EQ (recorder.colours[0], packColour (255, 10, 20, 30));

    // With alpha editing, a fully transparent colour shows a checkerboard; alpha 1 does not.
    chip.setAlphaEditable (true);
    EXPECT_TRUE (chip.getSelector()->getChannelSliders()[3]->isVisible());
    chip.setPackedColour (packColour (0, 200, 0, 0));
    auto image = paintComponent (chip);
    // Two pixels to the right the shade differs and four pixels down it is the same again, which
    // fits a checkerboard with squares of two pixels.
    EXPECT_NE (image.getPixelAt (5, 5), image.getPixelAt (7, 5));
    EXPECT_EQ (image.getPixelAt (5, 5), image.getPixelAt (5, 5 + 4));
    // Alpha 1 is the nearest value to the limit, so this holds the checkerboard to alpha 0 exactly
    // and not to faint colours in general.
    chip.setPackedColour (packColour (1, 200, 0, 0));
    image = paintComponent (chip);
    EXPECT_EQ (image.getPixelAt (5, 5), image.getPixelAt (7, 5));
    chip.getSelector()->setCurrentColour (juce::Colour ((juce::uint8) 10, (juce::uint8) 20, (juce::uint8) 30, (juce::uint8) 100), juce::dontSendNotification);
    chip.changeListenerCallback (chip.getSelector());
    // The same selector colour as before now keeps its alpha of 100, so the switch to 255 depends
    // on the alpha setting at the time of the report.
    EXPECT_EQ (recorder.colours.getLast(), packColour (100, 10, 20, 30));

    // Hover lightens, pressing darkens.
    chip.setAlphaEditable (false);
    // A middle grey leaves room in both directions; white could not get lighter and black could
    // not get darker.
    chip.setPackedColour (packColour (255, 100, 100, 100));
    const int rest = paintComponent (chip).getPixelAt (11, 11).getRed();
    chip.setState (juce::Button::buttonOver);
    EXPECT_GT (paintComponent (chip).getPixelAt (11, 11).getRed(), rest);
    chip.setState (juce::Button::buttonDown);
    EXPECT_LT (paintComponent (chip).getPixelAt (11, 11).getRed(), rest);
}

TEST (SxLabelColorPickers, BoundColoursAndChipPlaces)
{
    // The widget keeps the address of this variable and writes picks through it, so the variable
    // has to outlive the widget.
    uint32_t colour = packColour (255, 1, 2, 3);
    SxLabelColorPicker single ("backgroundColor", "Background", &colour, false, false);
    ChangeRecorder changes;
    single.callback = &changes;
    single.colourPicked (single.getPicker(), packColour (255, 1, 2, 3)); // unchanged: ignored
    EXPECT_EQ (changes.changes, 0);
    // The check sits inside the callback because one made afterwards would also pass if the
    // listener were told before the value was stored. The count below proves that the callback ran
    // at all.
    changes.onChange = [&] { EXPECT_EQ (colour, packColour (255, 9, 9, 9)); };
    single.colourPicked (single.getPicker(), packColour (255, 9, 9, 9));
    EXPECT_EQ (changes.changes, 1);
    EXPECT_EQ (single.getPicker()->getColour(), juce::Colour (9, 9, 9));

    uint32_t palette[5] = { 1, 2, 3, 4, 5 };
    juce::Component page;
    page.setSize (260, 100);
    auto* five = new SxLabelFiveColorPickers ("palette", "Palette Colors", { &palette[0], &palette[1], &palette[2], &palette[3], &palette[4] }, false);
    page.addAndMakeVisible (five);
    // The row sizes itself when it is added to a parent: 260 wide less 10 gives 250.
    EXPECT_EQ (five->getWidth(), 250);
    // The chips are 53 pixels apart, from 11 to 11 + 4 * 53 = 223. The last one ends at 246,
    // inside the row's 250.
    const int xs[] = { 11, 64, 117, 170, 223 };
    for (int k = 0; k < 5; ++k)
    {
        EXPECT_EQ (five->getPicker (k)->getBounds(), juce::Rectangle<int> (xs[k], 25, 23, 23));
        EXPECT_EQ (five->getPicker (k)->getColour(), juce::Colour (135, 206, 250)); // until the first update
    }
    // The picker passed in decides which variable is written. Chip 2 changes palette[2], and the
    // neighbour is checked to show that the pick did not spill over.
    five->colourPicked (five->getPicker (2), packColour (255, 7, 7, 7));
    EXPECT_EQ (palette[2], packColour (255, 7, 7, 7));
    EXPECT_EQ (palette[1], 2u);
    // The page does not own its children, so the row made with new is deleted here.
    page.deleteAllChildren();
}

TEST (SxColorChipSelectionSlider, StoresTheColourBeforeTelling)
{
    uint32_t colour = packColour (255, 0, 0, 0);
    SxColorChipSelectionSlider chipSlider ("canvasColor", nullptr, "Canvas", &colour, false, false);
    // The bound colour is black, yet the chip still shows its starting blue: construction alone
    // does not copy the variable into the chip.
    EXPECT_EQ (chipSlider.getPicker()->getColour(), juce::Colour (135, 206, 250));
    EXPECT_EQ (chipSlider.getPicker()->getName(), "canvasColorColor");

    ChangeRecorder changes;
    chipSlider.callback = &changes;
    changes.onChange = [&] { EXPECT_EQ (colour, packColour (255, 50, 60, 70)); };
    chipSlider.colourPicked (chipSlider.getPicker(), packColour (255, 50, 60, 70));
    EXPECT_EQ (changes.changes, 1);
    EXPECT_EQ (chipSlider.getPicker()->getColour(), juce::Colour (50, 60, 70));
}

namespace
{
// A desktop window with a document area and a chip, wired into the fake host. The host gets plain
// pointers to the other members. Members are destroyed in reverse order, so the chip goes before
// its recorder, and the host goes last.
struct PickerWindow
{
    PickerWindow (int width, int height)
    {
        window.setBounds (20, 20, width, height);
        host.window = &window;
        host.application = &window;
        host.document = &documentView;
        host.documentModel = &document;
        host.rendered = &rendered;
        window.addAndMakeVisible (documentView);
        documentView.setBounds (0, 0, 100, 100);
        window.addAndMakeVisible (chip);
        chip.setBounds (width - 40, 150, 23, 23);
        chip.callback = &recorder;
        window.addToDesktop (0);
        window.setVisible (true);
    }
    ~PickerWindow()
    {
        window.removeChildComponent (&documentView);
        window.removeChildComponent (&chip);
        window.removeFromDesktop();
    }

    FakeToolkitHost host;
    SxComponent window { "mainWindow" };
    juce::Component documentView;
    FakeToolkitDocument document;
    // The render is as large as the document view, 100 x 100, so a click at x 150 falls outside
    // it.
    SxImageRgbaBytes rendered { 100, 100 };
    PickRecorder recorder;
    SxColorPicker chip { "chip", juce::Colours::white, juce::Colours::white, 0, false };
};
}

TEST (SxColorPicker, EyedropperOnTheDocument)
{
    if (! widget_test::haveDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    PickerWindow f (800, 600);
    // The left half of the document is fully transparent (packed 0) and the right half is opaque,
    // so the x position of a click chooses the case.
    f.document.pixelAt = [] (int x, int) { return x < 50 ? 0u : packColour (255, 200, 100, 50); };

    // triggerClick posts a message instead of acting at once, so the box exists only after the
    // loop has run.
    f.chip.triggerClick();
    widget_test::runMessageLoop();
    auto* box = f.chip.getCallOutBox();
    ASSERT_NE (box, nullptr);
    // The chip's own selector is moved into the box. It leaves the box again on closing, which is
    // how one selector can serve several openings.
    EXPECT_EQ (f.chip.getSelector()->getParentComponent(), box);
    EXPECT_TRUE (box->passDocumentClicks);
    ASSERT_NE (f.document.intercept, nullptr);

    // A transparent pixel changes nothing.
    auto& view = f.documentView;
    f.document.intercept->mouseUp (widget_test::mouseEvent (view, { 10.0f, 10.0f }, 0, { 10.0f, 10.0f }, false));
    widget_test::runMessageLoop();
    EXPECT_TRUE (f.recorder.colours.isEmpty());

    // An opaque one becomes the colour.
    f.document.intercept->mouseUp (widget_test::mouseEvent (view, { 70.0f, 10.0f }, 0, { 70.0f, 10.0f }, false));
    widget_test::runMessageLoop();
    ASSERT_FALSE (f.recorder.colours.isEmpty());
    EXPECT_EQ (f.recorder.colours.getLast(), packColour (255, 200, 100, 50));

    // Outside the render: the box closes, the intercept goes, the selector stays.
    f.document.intercept->mouseUp (widget_test::mouseEvent (view, { 150.0f, 10.0f }, 0, { 150.0f, 10.0f }, false));
    widget_test::runMessageLoop();
    EXPECT_EQ (f.chip.getCallOutBox(), nullptr);
    EXPECT_EQ (f.document.intercept, nullptr);
    EXPECT_EQ (f.chip.getSelector()->getParentComponent(), nullptr);
    EXPECT_TRUE (f.host.interfaceEnabled);

    // It opens again with the same selector.
    f.chip.triggerClick();
    widget_test::runMessageLoop();
    ASSERT_NE (f.chip.getCallOutBox(), nullptr);
    f.chip.getCallOutBox()->closeComponent();
    widget_test::runMessageLoop();
    EXPECT_EQ (f.chip.getCallOutBox(), nullptr);
}

// The same kind of chip, built with panel mode on, opens in two ways. With an application 1024
// wide the panel sits in a call-out box without a visible "Done" button; at 320 it covers the
// whole application and shows the button.
TEST (SxColorPicker, PanelModeByApplicationWidth)
{
    if (! widget_test::haveDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    {
        PickerWindow f (1024, 768);
        SxColorPicker panelChip ("panelChip", juce::Colours::white, juce::Colours::white, 0, true);
        f.window.addAndMakeVisible (panelChip);
        panelChip.setBounds (900, 150, 23, 23);
        panelChip.triggerClick();
        widget_test::runMessageLoop();
        auto* panel = panelChip.getDialogPanel();
        ASSERT_NE (panel, nullptr);
        EXPECT_TRUE (panelChip.isPanelInCallOut());
        EXPECT_EQ (panel->getWidth(), 320);
        EXPECT_EQ (panel->getHeight(), 405);
        EXPECT_FALSE (panelChip.getDoneButton()->isVisible());
        ASSERT_NE (panelChip.getCallOutBox(), nullptr);
        EXPECT_EQ (panel->getParentComponent(), panelChip.getCallOutBox());
        EXPECT_EQ (f.document.intercept, nullptr); // no eyedropper in panel mode
        panelChip.getCallOutBox()->closeComponent();
        widget_test::runMessageLoop();
        EXPECT_EQ (panelChip.getDialogPanel(), nullptr);
        EXPECT_EQ (panelChip.getSelector()->getParentComponent(), nullptr);
        // The chip is a local declared after the fixture and is destroyed first, so it is taken
        // out of the window beforehand.
        f.window.removeChildComponent (&panelChip);
    }
    {
        PickerWindow f (320, 500);
        SxColorPicker panelChip ("panelChip", juce::Colours::white, juce::Colours::white, 0, true);
        PickRecorder recorder;
        panelChip.callback = &recorder;
        f.window.addAndMakeVisible (panelChip);
        panelChip.setBounds (200, 150, 23, 23);
        panelChip.triggerClick();
        widget_test::runMessageLoop();
        auto* panel = panelChip.getDialogPanel();
        ASSERT_NE (panel, nullptr);
        EXPECT_FALSE (panelChip.isPanelInCallOut());
        EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 320, 500));
        EXPECT_EQ (panel->getParentComponent(), &f.window);
        EXPECT_TRUE (panelChip.getDoneButton()->isVisible());
        // The button is centred: (320 - 97) / 2 is 111 in whole pixels. Its lower edge at 464
        // leaves 36 pixels to the bottom of the panel.
        EXPECT_EQ (panelChip.getDoneButton()->getBounds(), juce::Rectangle<int> (111, 433, 97, 31));
        EXPECT_FALSE (panel->isCurrentlyModal (false));

        // Escape closes it and reports the colour once.
        EXPECT_TRUE (panelChip.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), panel));
        widget_test::runMessageLoop();
        EXPECT_EQ (panelChip.getDialogPanel(), nullptr);
        EXPECT_EQ (recorder.colours.size(), 1);
        // A count of three shows that the closed panel has also left the window, beyond the chip
        // having forgotten it.
        EXPECT_EQ (f.window.getNumChildComponents(), 3); // the document, the two chips
        f.window.removeChildComponent (&panelChip);
    }
}
