/*
 * Puts a caption and a combo box side by side, the box taking the width the caption's text leaves,
 * and passes its changes on to comboCallback.
 */
#include "toolkit/widgets/SxLabelComboBox.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/widgets/SxComboBox.h"
#include "toolkit/widgets/SxLabel.h"

SxLabelComboBox::SxLabelComboBox (const juce::String& name, const juce::String& captionText, SxComboBoxCallback* callback,
                                  int maxPopupHeight)
    : SxComponent (name), comboCallback (callback)
{
    setBoundsExpression (*this, "0, 0, left + parent.width, top + 20");

    caption = new SxLabel ("SxLabelSliderLabel", captionText);
    styleCaption (*caption);
    addAndMakeVisible (caption);
    caption->setBounds (0, 1, 190, 23);
    // Measured after styleCaption, as the width depends on the font set there.
    const int t = caption->getTextWidth();

    comboBox = new SxComboBox (name, maxPopupHeight, false);
    comboBox->setColour (juce::ComboBox::backgroundColourId, juce::Colour (65, 65, 65));
    comboBox->addListener (this);
    addAndMakeVisible (comboBox);
    setBoundsExpression (*comboBox, "0, 0, left + parent.width, top + 24");
    // A text width of 60 puts the box's left edge at 65, and its right edge falls on the parent's.
    setBoundsExpression (*comboBox, juce::String (t) + " + 5, 0, left + parent.width - left, top + parent.height");
}

SxLabelComboBox::~SxLabelComboBox()
{
    comboBox->removeListener (this);
}

void SxLabelComboBox::addItem (const juce::String& text, int id)
{
    comboBox->addItem (text, id);
}

void SxLabelComboBox::setSelectedId (int id)
{
    // The change reaches comboBoxChanged later, from the message loop, not during this call.
    comboBox->setSelectedId (id, juce::sendNotificationAsync);
}

int SxLabelComboBox::getSelectedId() const
{
    return comboBox->getSelectedId();
}

void SxLabelComboBox::comboBoxChanged (juce::ComboBox* box)
{
    if (comboCallback != nullptr)
        comboCallback->comboBoxChanged (box);
}
