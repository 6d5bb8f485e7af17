#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Draws the linear sliders: a 2-px track, teal up to the thumb and grey after it, the
// round knob picture as the thumb, a flat bar for the bar styles, and an 11-px text box
// that ignores the mouse wheel. Colour selectors drawn with it get white labels. One
// instance serves the whole process (getSliderLookAndFeel).
class SxSliderLookAndFeel : public juce::LookAndFeel_V2
{
public:
    SxSliderLookAndFeel();

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                           juce::Slider& slider) override;
    void drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                     juce::Slider& slider) override;
    void drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                juce::Slider& slider) override;
    // A new SxSliderLabelComp in the slider's text-box colours; the slider owns it.
    juce::Label* createSliderTextBox (juce::Slider& slider) override;

    // The knob, a double-density picture drawn at half its pixel size.
    const juce::Image& getKnobImage() const { return knob; }

private:
    juce::Image knob;

    // Never deleted by design, so no leak detector of its own.
    JUCE_DECLARE_NON_COPYABLE (SxSliderLookAndFeel)
};

// The process-wide slider look-and-feel, created on the first call and never deleted.
SxSliderLookAndFeel* getSliderLookAndFeel();
