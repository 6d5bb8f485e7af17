/*
 * Lays out two captioned variants of SxSlider, which supplies the slider itself. Their
 * constructors add captions and place everything with bounds expressions relative to the row, so
 * the parts follow its width. makeBound goes further and returns a slider that already has its
 * range, field, value, listener and tooltip.
 */
#include "toolkit/widgets/SxLabelSlider.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/widgets/SxImageComponent.h"
#include "toolkit/widgets/SxLabel.h"
#include "toolkit/widgets/ToolkitPictures.h"

SxLabelSlider::SxLabelSlider (const juce::String& name, juce::Component* popupHost, const juce::String& labelText,
                              bool single)
    : SxSlider (name, popupHost), singleLine (single)
{
    setBoundsExpression (*this, singleLine ? "0, 0, left + parent.width, top + 34" : "0, 0, left + parent.width, top + 44");

    label = new SxLabel ("SxLabelSliderLabel", labelText);
    styleCaption (*label);
    addAndMakeVisible (label);
    label->setBounds (0, singleLine ? 5 : 0, 190, 23);

    // On a single line the track starts where the caption's text ends, so the caption must exist
    // and be styled first. With text 70 wide in a row of 300 it runs from 70 to 300.
    setBoundsExpression (*slider, singleLine ? juce::String (label->getTextWidth()) + ", 2, left + parent.width - left, top + 34"
                                             : juce::String ("5, 10, left + parent.width - 5, top + 34"));
}

SxLabelSlider* SxLabelSlider::makeBound (const juce::String& name, const juce::String& labelText, float* field,
                                        const juce::String& tooltip, juce::Slider::Listener* listener, double maximum,
                                        bool singleLine)
{
    auto* bound = new SxLabelSlider (name, nullptr, labelText, singleLine);
    // An interval of 0 means no snapping: a maximum of 1 moves in steps of 0.01, a maximum of 5
    // moves freely. The range comes before the field, so its value meets the final limits.
    bound->slider->setRange (0.0, maximum, maximum > 1.0 ? 0.0 : 0.01);
    bound->setValuePointer (field);
    bound->slider->updateFromModel();
    if (listener != nullptr)
        bound->addListener (listener);
    bound->slider->setTooltip (tooltip);
    return bound;
}

SxNegativeToOneLabelSlider::SxNegativeToOneLabelSlider (const juce::String& name, juce::Component* popupHost,
                                                        const juce::String& leftText, const juce::String& rightText)
    : SxSlider (name, popupHost)
{
    setBoundsExpression (*this, "0, 0, left + parent.width - 5, top + 44");

    leftLabel = new juce::Label ("SxNegativeToOneLabelSliderLabel", leftText);
    styleCaption (*leftLabel);
    addAndMakeVisible (leftLabel);
    leftLabel->setBounds (0, 0, 190, 23);

    if (rightText.isNotEmpty())
    {
        rightLabel = new juce::Label ("SxNegativeToOneLabelSliderLabel2", rightText);
        styleCaption (*rightLabel);
        addAndMakeVisible (rightLabel);
        rightLabel->setSize (190, 23);
        // Starts 53 pixels from the row's right edge; the rest of the 190 is clipped by the row,
        // so the text has to fit in 53.
        setBoundsExpression (*rightLabel, "parent.width - 53, 0, left + 190, top + 23");
    }

    slider->setRange (-1.0, 1.0, 0.01);
    slider->setValue (0.0, juce::dontSendNotification);
    setBoundsExpression (*slider, "5, 10, left + parent.width - 5, top + 34");
    slider->setComponentID ("sliderControlComponent");

    centreMark = new SxImageComponent ({});
    centreMark->setImage (getToolkitPicture (ToolkitPicture::sliderCentreMark), juce::RectanglePlacement::stretchToFit);
    addAndMakeVisible (centreMark);
    centreMark->setSize (2, 20);
    // The width set above enters the sum: in a row 200 wide the mark's left edge is 100 - 1 + 3 =
    // 102.
    setBoundsExpression (*centreMark, "(parent.width / 2) - (width / 2) + 3, 26, left + 2, top + 18");
    // Added after the slider, the mark would otherwise be drawn over the thumb.
    centreMark->toBehind (slider);
}
