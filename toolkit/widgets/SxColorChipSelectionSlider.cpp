/*
 * Combines a slider with a colour picker that edits a variable belonging to the owner. A pick is
 * written through colourPointer, reported to callback, and read back into the picker by
 * updateComponent. The pointer may be null, but otherwise its variable must outlive this
 * component.
 */
#include "toolkit/widgets/SxColorChipSelectionSlider.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/widgets/SxColorPicker.h"
#include "toolkit/widgets/SxLabel.h"

SxColorChipSelectionSlider::SxColorChipSelectionSlider (const juce::String& name, juce::Component* popupHost,
                                                        const juce::String& labelText, uint32_t* colour,
                                                        bool dialogMode, bool compact)
    : SxSlider (name, popupHost), colourPointer (colour)
{
    setBoundsExpression (*this, "0, 0, left + parent.width, top + 44");

    label = new juce::Label ("SxLabelSliderLabel", labelText);
    styleCaption (*label);
    addAndMakeVisible (label);
    label->setBounds (0, compact ? 5 : 0, 190, 23);

    setBoundsExpression (*slider, compact ? "60, 0, parent.width - 5 - 55, top + 34"
                                          : "5, 10, left + parent.width - 5 - 50, top + 34");

    colourPicker = new SxColorPicker (name + "Color", juce::Colours::white, juce::Colours::white, 0, dialogMode);
    addAndMakeVisible (colourPicker);
    setBoundsExpression (*colourPicker, compact ? "parent.width - 1 - 44, 6, left + 44, top + 23"
                                                : "parent.width - 1 - 44, 16, left + 44, top + 23");
    colourPicker->callback = this;
    // Shown until updateComponent loads the owner's colour; with a null pointer, updateComponent
    // leaves it alone.
    colourPicker->setPackedColour (0xFACE87FFu);
}

void SxColorChipSelectionSlider::updateComponent()
{
    SxSlider::updateComponent();
    if (colourPointer != nullptr)
        colourPicker->setPackedColour (*colourPointer);
    colourPicker->repaint();
}

void SxColorChipSelectionSlider::colourPicked (SxColorPicker*, uint32_t newColour)
{
    if (colourPointer != nullptr)
        *colourPointer = newColour;
    if (callback != nullptr)
        callback->controlChanged (this);
    // Runs after the callback, so if that adjusts the owner's colour, the chip shows the adjusted
    // value.
    updateComponent();
}
