/*
 * Paints linear sliders and creates their text boxes. drawLinearSlider is the entry: it fills the
 * background, then either draws a flat bar and stops, or draws the track and after it the thumb,
 * so that the knob lies on top. The knob picture is fetched once in the constructor and reused for
 * every slider, enabled or not. Text boxes are made apart from the painting and take their colours
 * from the slider at that moment.
 */
#include "toolkit/lookandfeel/SxSliderLookAndFeel.h"
#include "toolkit/widgets/SxSliderLabelComp.h"
#include "content/BinaryData.h"

#include <juce_gui_extra/juce_gui_extra.h>

namespace
{
bool isBarStyle (juce::Slider::SliderStyle style)
{
    return style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical;
}
}

SxSliderLookAndFeel::SxSliderLookAndFeel()
    : knob (juce::ImageCache::getFromMemory (BinaryData::sliderKnob_png, BinaryData::sliderKnob_pngSize))
{
    setColour (juce::ColourSelector::labelTextColourId, juce::Colour (0xffffffff));
}

void SxSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                            float minSliderPos, float maxSliderPos,
                                            juce::Slider::SliderStyle style, juce::Slider& slider)
{
    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));

    if (isBarStyle (style))
    {
        // A vertical bar is drawn like a horizontal one: nothing makes vertical bars.
        auto c = slider.findColour (juce::Slider::thumbColourId)
                     .withMultipliedSaturation (slider.isEnabled() ? 1.0f : 0.5f)
                     .withMultipliedSaturation (0.9f);

        // Hovering changes the colour on an enabled slider alone, while a held mouse button is
        // tested separately from the enabled state.
        if ((slider.isMouseOverOrDragging() && slider.isEnabled()) || slider.isMouseButtonDown())
            c = c.contrasting (0.2f);

        g.setColour (c);
        // The bar runs from the left edge to the value's position: with x = 4 and sliderPos = 34
        // it is 30 px wide.
        g.fillRect (juce::Rectangle<float> ((float) x, (float) y, sliderPos - (float) x, (float) height));
        return;
    }

    drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void SxSliderLookAndFeel::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height,
                                                      float sliderPos, float, float, juce::Slider::SliderStyle,
                                                      juce::Slider& slider)
{
    // The indent follows the thumb's size, so the track reaches past the slider's range by about
    // half a knob; a thumb radius of 9 gives 7.
    const float indent = (float) (getSliderThumbRadius (slider) - 2);
    const bool enabled = slider.isEnabled();
    const auto track = slider.findColour (juce::Slider::trackColourId);
    // Both overlays are opaque, so they hide the slider's own track colour; the enabled state
    // alone picks the tones.
    const auto leftColour = track.overlaidWith (juce::Colour (enabled ? 0xff4fc3d4 : 0xff1c7083));
    const auto rightColour = track.overlaidWith (juce::Colour (enabled ? 0xffa8adb0 : 0xff73787a));

    if (slider.isHorizontal())
    {
        // The 2-px line ends at the vertical middle: a height of 20 puts it at 8 to 10 below y.
        const float iy = (float) y + (float) height * 0.5f - 2.0f;
        g.setColour (leftColour);
        g.fillRoundedRectangle ((float) x - indent * 0.5f, iy, (float) width + indent, 2.0f, 1.0f);
        g.setColour (rightColour);
        // Painted over the full-length teal line, so it must come second. It starts half an indent
        // after the thumb's centre: at 63.5 for sliderPos 60 and indent 7.
        g.fillRoundedRectangle (sliderPos + indent * 0.5f, iy, (float) width - (sliderPos - (float) x) + indent * 0.5f,
                                2.0f, 1.0f);
    }
    else
    {
        // A vertical track has a single tone over its whole length and is as wide as the indent.
        const float ix = (float) x + (float) width * 0.5f - indent * 0.5f;
        g.setColour (leftColour);
        g.fillRoundedRectangle (ix, (float) y - indent * 0.5f, indent, (float) height + indent, 2.0f);
    }
}

void SxSliderLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height,
                                                 float sliderPos, float, float, juce::Slider::SliderStyle style,
                                                 juce::Slider& slider)
{
    // The knob stands for a single value, so two-value and three-value styles get the track
    // without a thumb.
    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical)
        return;
    if (! knob.isValid())
        return;

    const bool horizontal = style == juce::Slider::LinearHorizontal;
    const float cx = horizontal ? sliderPos : (float) x + (float) width * 0.5f;
    const float cy = horizontal ? (float) y + (float) height * 0.5f : sliderPos;

    g.setOpacity (slider.isEnabled() ? 1.0f : 0.5f);

    const int h2 = knob.getHeight() / 2;
    // h2 is the drawn height, half the pixel height, and half of it again centres the picture. A
    // 40-px square knob is drawn at 20 px, so a centre of 60 gives left = 50. The height serves
    // both directions, which presumes a square picture.
    const int left = (int) (cx - (float) h2 * 0.5f);
    const int top = (int) (cy - (float) h2 * 0.5f);
    g.drawImage (knob, left, top, knob.getWidth() / 2, knob.getHeight() / 2, 0, 0, knob.getWidth(), knob.getHeight());
}

juce::Label* SxSliderLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    const bool bar = isBarStyle (slider.getSliderStyle());
    auto* label = new SxSliderLabelComp();

    label->setFont (juce::Font (11.0f));
    label->setJustificationType (juce::Justification::centred);
    // The colours are copied here once; a later change on the slider shows when a new text box is
    // created.
    label->setColour (juce::Label::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    // In the bar styles the text lies over the bar, so the label has no background, and the editor
    // opened in it lets the bar show through at alpha 0.7.
    label->setColour (juce::Label::backgroundColourId,
                      bar ? juce::Colour (0x00000000) : slider.findColour (juce::Slider::textBoxBackgroundColourId));
    label->setColour (juce::Label::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    label->setColour (juce::TextEditor::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    label->setColour (juce::TextEditor::backgroundColourId,
                      slider.findColour (juce::Slider::textBoxBackgroundColourId).withAlpha (bar ? 0.7f : 1.0f));
    label->setColour (juce::TextEditor::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    label->setColour (juce::TextEditor::highlightColourId, slider.findColour (juce::Slider::textBoxHighlightColourId));
    return label;
}

SxSliderLookAndFeel* getSliderLookAndFeel()
{
    // Look-and-feels live for the whole process: components may still point at them.
    static SxSliderLookAndFeel* const shared = new SxSliderLookAndFeel();
    return shared;
}
