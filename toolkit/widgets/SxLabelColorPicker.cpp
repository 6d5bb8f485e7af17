/*
 * Binds colour chips to packed colours that the owner keeps, one chip or a row of five, through
 * pointers that may be null. A pick arrives in colourPicked, which stores it through the pointer,
 * tells callback and then has updateComponent load the chips from the stored values. An owner that
 * changes a colour itself calls updateComponent to show it. The colours pointed to must outlive
 * the component.
 */
#include "toolkit/widgets/SxLabelColorPicker.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/widgets/SxColorPicker.h"
#include "toolkit/widgets/SxLabel.h"

SxLabelColorPicker::SxLabelColorPicker (const juce::String& name, const juce::String& labelText, uint32_t* colour,
                                        bool large, bool dialogMode)
    : SxComponent ({}), colourPointer (colour)
{
    setName (name);
    setBoundsExpression (*this, large ? "0, 0, left + parent.width, top + 60" : "0, 0, left + parent.width, top + 35");

    label = new juce::Label ("SxLabelColorPickerLabel", labelText);
    styleCaption (*label, juce::Justification::right);
    addAndMakeVisible (label);
    // At a width of 300 the large caption runs from 90 to 240 and its chip from 249 to 299; the
    // small caption runs from 83 to 273 and its chip from 276 to 299.
    setBoundsExpression (*label, large ? "parent.width - 50 - 10 - 150, (parent.height / 2) - 5, left + 150, top + 23"
                                       : "parent.width - (23  - 1) - 5 - 190, 0, left + 190, top + 23");

    colourPicker = new SxColorPicker (name + "Color", juce::Colours::white, juce::Colours::white, 0, dialogMode);
    addAndMakeVisible (colourPicker);
    setBoundsExpression (*colourPicker, large ? "parent.width - 50 - 1, 10, left + 50, top + 50"
                                              : "parent.width - 23 - 1, 0, left + 23, top + 23");
    colourPicker->callback = this;
    if (colourPointer != nullptr)
        colourPicker->setPackedColour (*colourPointer);
}

void SxLabelColorPicker::updateComponent()
{
    if (colourPointer != nullptr)
        colourPicker->setPackedColour (*colourPointer);
    colourPicker->repaint();
}

void SxLabelColorPicker::colourPicked (SxColorPicker*, uint32_t newColour)
{
    // Picking the same colour again is not reported.
    if (colourPointer == nullptr || *colourPointer == newColour)
        return;
    *colourPointer = newColour;
    if (callback != nullptr)
        callback->controlChanged (this);
    // Reads the colour back after the callback, so the chip shows any value the owner changed
    // there.
    updateComponent();
}

void SxLabelColorPicker::buttonClicked (juce::Button*)
{
    if (callback != nullptr)
        callback->controlChanged (this);
}

SxLabelFiveColorPickers::SxLabelFiveColorPickers (const juce::String& name, const juce::String& labelText,
                                                  const std::array<uint32_t*, 5>& colours, bool dialogMode)
    : SxComponent ({}), colourPointers (colours)
{
    setBoundsExpression (*this, "0, 0, left + parent.width - 10, top + 50");

    label = new juce::Label ("SxLabelFiveColorPickersLabel", labelText);
    styleCaption (*label);
    addAndMakeVisible (label);
    label->setBounds (0, 0, 190, 23);

    for (auto& picker : pickers)
    {
        picker = new SxColorPicker (name + "Color", juce::Colours::white, juce::Colours::white, 0, dialogMode);
        addAndMakeVisible (picker);
        picker->callback = this;
        // A starting colour only: unlike the single picker, this constructor does not read the
        // owner's colours, which updateComponent brings in.
        picker->setPackedColour (0xFACE87FFu);
    }
    resized();
}

void SxLabelFiveColorPickers::resized()
{
    // Setting the bounds in the constructor can lead here before the chips exist.
    if (pickers[0] == nullptr || getWidth() == 0)
        return;
    // At a width of 285 d is 40, so the chips start at 11, 73, 135, 197 and 259.
    const int d = (getWidth() - 125) / 4;
    for (int k = 0; k < 5; ++k)
        pickers[(size_t) k]->setBounds (11 + k * (22 + d), 25, 23, 23);
}

void SxLabelFiveColorPickers::updateComponent()
{
    for (size_t k = 0; k < pickers.size(); ++k)
    {
        if (colourPointers[k] != nullptr)
            pickers[k]->setPackedColour (*colourPointers[k]);
        pickers[k]->repaint();
    }
}

void SxLabelFiveColorPickers::colourPicked (SxColorPicker* sender, uint32_t newColour)
{
    // A sender whose pointer is null matches no entry: nothing is stored, yet callback is still
    // told.
    for (size_t k = 0; k < pickers.size(); ++k)
    {
        if (pickers[k] != sender || colourPointers[k] == nullptr)
            continue;
        if (*colourPointers[k] == newColour)
            return;
        *colourPointers[k] = newColour;
        break;
    }
    if (callback != nullptr)
        callback->controlChanged (this);
    updateComponent();
}

void SxLabelFiveColorPickers::buttonClicked (juce::Button*)
{
    if (callback != nullptr)
        callback->controlChanged (this);
}
