/*
 * Checks the sliders from text conversion through binding and layout to a real mouse drag. A bound
 * slider reads its float field only when updateComponent() is called, and writes the field back
 * when its value changes by notification or when a drag ends. Listeners added to the outer
 * component are told later, from the message loop, so a test has to run the loop before it counts
 * calls. The drag test needs a display, while the others work on components that are never put on
 * the desktop.
 */
#include "toolkit/FakeToolkitHost.h"
#include "toolkit/WidgetTestSupport.h"
#include "toolkit/lookandfeel/SxSliderLookAndFeel.h"
#include "toolkit/widgets/SxImageComponent.h"
#include "toolkit/widgets/SxLabel.h"
#include "toolkit/widgets/SxLabelSlider.h"
#include "toolkit/widgets/SxSlider.h"

TEST (SxSliderBase, ValueTextAndParsedText)
{
    // Ranges such as 0..1 or -1..1 show hundredths, while 0..3 and 10..400 show the value itself;
    // 0..2.99 still counts as the first kind, so 1.0 reads "100". Halves go to the even number:
    // 1.5 and 2.5 both give "2", and 0.125 becomes 12.5 and then "12".
    struct Shown
    {
        double low, high, value;
        const char* suffix;
        const char* text;
    };
    const Shown shown[] = {
        { 0, 1, 0.5, "", "50" },   { -1, 1, -0.25, "", "-25" }, { 10, 400, 37.5, "", "38" },
        { 0, 3, 1.5, "", "2" },    { 0, 3, 2.5, "", "2" },      { 0, 1, 0.125, "", "12" },
        { 0, 1, 0.75, "%", "75%" }, { 0, 2.99, 1.0, "", "100" },
    };
    for (auto& c : shown)
    {
        SxSliderBase slider ("s");
        slider.setRange (c.low, c.high, 0.0);
        slider.setTextValueSuffix (c.suffix);
        EXPECT_EQ (slider.getTextFromValue (c.value), c.text) << c.low << ".." << c.high << " at " << c.value;
    }

    // The way back uses the same scaling: "  +75%" gives 75 / 100 = 0.75, but "250" in 10..400
    // stays 250. Leading spaces and plus signs are skipped, reading stops at the first character
    // that is no part of the number, and text without a number gives 0.
    struct Parsed
    {
        double low, high;
        const char* suffix;
        const char* text;
        double value;
    };
    const Parsed parsed[] = {
        { 0, 1, "%", "  +75%", 0.75 }, { 0, 1, "%", "12abc", 0.12 }, { 0, 1, "%", "abc", 0.0 },
        { 0, 1, "", "+ + 40", 0.40 },  { -1, 1, "", "-25", -0.25 },  { 10, 400, "", "250", 250.0 },
        { 0, 3, "", "2", 2.0 },
    };
    for (auto& c : parsed)
    {
        SxSliderBase slider ("s");
        slider.setRange (c.low, c.high, 0.0);
        slider.setTextValueSuffix (c.suffix);
        EXPECT_NEAR (slider.getValueFromText (c.text), c.value, 1.0e-9) << "'" << c.text << "'";
    }
}

TEST (SxSlider, BindingAndRefreshFromTheModel)
{
    SxSlider slider ("strokeSize", nullptr);
    EXPECT_DOUBLE_EQ (slider.slider->getValue(), 0.5);
    EXPECT_EQ (slider.slider->getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (&slider.slider->getLookAndFeel(), static_cast<juce::LookAndFeel*> (getSliderLookAndFeel()));

    float field = 5.0f;
    slider.setValuePointer (&field);
    EXPECT_FLOAT_EQ (field, 5.0f); // binding reads and writes nothing
    // The refresh must not notify as an edit would, or the limited 1.0 would be written over the
    // field's 5.0.
    slider.updateComponent();
    EXPECT_DOUBLE_EQ (slider.slider->getValue(), 1.0); // limited to the range ...
    EXPECT_FLOAT_EQ (field, 5.0f);                     // ... the field left as it was

    // The synchronous notification runs the write to the field before setValue() returns, so no
    // message loop is needed here.
    slider.slider->setValue (0.3, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (field, 0.3f);

    slider.setSliderEnabled (false);
    EXPECT_FALSE (slider.slider->isEnabled());
    slider.setSliderEnabled (true);
    EXPECT_TRUE (slider.slider->isEnabled());

    // An unbound slider writes nothing.
    SxSliderBase bare ("opacity");
    bare.setRange (0, 1, 0);
    bare.setValue (0.4);
    bare.updateFromModel();
    EXPECT_DOUBLE_EQ (bare.getValue(), 0.4);
}

TEST (SxSlider, LabelledLayouts)
{
    juce::Component page;
    page.setSize (250, 400);
    // The last argument picks the layout: false puts the caption above the slider in a 44-px row,
    // true puts it beside the slider in a 34-px row.
    auto* two = new SxLabelSlider ("opacity", nullptr, "Opacity", false);
    auto* one = new SxLabelSlider ("strokeVolume", nullptr, "Stroke Volume", true);
    auto* tone = new SxNegativeToOneLabelSlider ("tone", nullptr, "Overall Color Tone", {});
    auto* toned = new SxNegativeToOneLabelSlider ("tone2", nullptr, "Cool", "Warm");
    for (auto* s : std::initializer_list<SxSlider*> { two, one, tone, toned })
        page.addAndMakeVisible (s);

    EXPECT_EQ (two->getBounds(), juce::Rectangle<int> (0, 0, 250, 44));
    EXPECT_EQ (two->slider->getBounds(), juce::Rectangle<int> (5, 10, 245, 34));
    EXPECT_EQ (two->label->getBounds(), juce::Rectangle<int> (0, 0, 190, 23));
    bool self = true, children = true;
    two->label->getInterceptsMouseClicks (self, children);
    // The caption reaches down to y = 23 and the slider starts at y = 10, so the caption has to
    // let presses through where they overlap.
    EXPECT_FALSE (self || children);

    EXPECT_EQ (one->getBounds(), juce::Rectangle<int> (0, 0, 250, 34));
    EXPECT_EQ (one->label->getY(), 5);
    // The width depends on the font, so it is measured. The slider starts where the text ends and
    // takes the rest: a caption of 90 px would leave 160.
    const int captionWidth = one->label->getTextWidth();
    EXPECT_EQ (one->slider->getBounds(), juce::Rectangle<int> (captionWidth, 2, 250 - captionWidth, 34));

    EXPECT_EQ (tone->getBounds(), juce::Rectangle<int> (0, 0, 245, 44));
    EXPECT_EQ (tone->rightLabel, nullptr);
    EXPECT_EQ (tone->slider->getMinimum(), -1.0);
    EXPECT_EQ (tone->slider->getValue(), 0.0);
    EXPECT_EQ (tone->slider->getComponentID(), "sliderControlComponent");
    EXPECT_EQ (tone->slider->getBounds(), juce::Rectangle<int> (5, 10, 240, 34));
    // The expression refers to the mark's own width; JUCE's positioner settles it here.
    EXPECT_EQ (tone->centreMark->getBounds(), juce::Rectangle<int> (124, 26, 2, 18));
    // The mark lies directly behind the slider.
    EXPECT_EQ (tone->getIndexOfChildComponent (tone->centreMark) + 1, tone->getIndexOfChildComponent (tone->slider));

    ASSERT_NE (toned->rightLabel, nullptr);
    EXPECT_EQ (toned->rightLabel->getBounds(), juce::Rectangle<int> (192, 0, 190, 23));
    // A plain juce::Component does not delete its children, so the four sliders are deleted here.
    page.deleteAllChildren();
}

// Under a real window: the bound field is written on release only, and listeners hear
// of it once, later.
TEST (SxSlider, DragWritesTheFieldOnReleaseAndCallsEachListenerOnce)
{
    if (! widget_test::haveDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    FakeToolkitHost host;
    SxComponent window ("window");
    window.setBounds (50, 50, 320, 60);
    // The window deletes the slider along with its other attached children, so the test never
    // does.
    auto* slider = new SxSlider ("strokeSize", &window);
    window.addAndMakeVisible (slider);
    slider->setBounds (10, 10, 300, 20);
    window.addToDesktop (0);
    window.setVisible (true);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);

    struct Counter : juce::Slider::Listener
    {
        void sliderValueChanged (juce::Slider*) override { ++calls; }
        int calls = 0;
    } first, second;

    float field = 0.2f;
    slider->setValuePointer (&field);
    slider->updateComponent();
    slider->addListener (&first);
    slider->addListener (&second);
    slider->addListener (&second); // registered once
    slider->addListener (nullptr);

    // Turns a slider value into a window position, which is what the peer expects. The y of 10 is
    // the middle of the 20-px slider.
    auto at = [&] (double value)
    {
        auto local = juce::Point<float> ((float) slider->slider->getPositionOfValue (value), 10.0f);
        return window.getLocalPoint (slider->slider, local);
    };

    // The button stays down through all three events, so the second and third are drag steps. The
    // press lands on the current value, 0.2.
    widget_test::injectMouse (*peer, at (0.2), true);
    widget_test::injectMouse (*peer, at (0.45), true);
    widget_test::injectMouse (*peer, at (0.7), true);
    // A pixel of the 300-px slider is worth at least 1 / 300, about 0.0033, so the tolerance
    // leaves room for pixel rounding.
    EXPECT_NEAR (slider->slider->getValue(), 0.7, 0.011);
    EXPECT_FLOAT_EQ (field, 0.2f);
    EXPECT_EQ (first.calls, 0);

    widget_test::injectMouse (*peer, at (0.7), false);
    EXPECT_NEAR (field, 0.7f, 0.011f); // written at once ...
    widget_test::runMessageLoop();
    EXPECT_EQ (first.calls, 1); // ... the listeners told later, once each
    EXPECT_EQ (second.calls, 1);

    // A press released where it started changes nothing and tells nobody.
    const float before = field;
    // Taken from the value the drag really reached, which may be slightly off 0.7; pressing at 0.7
    // itself could move the slider and count as a change.
    const auto here = at (slider->slider->getValue());
    widget_test::injectClick (*peer, here);
    widget_test::runMessageLoop();
    EXPECT_EQ (first.calls, 1);
    EXPECT_FLOAT_EQ (field, before);

    window.removeFromDesktop();
}
