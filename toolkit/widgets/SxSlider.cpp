/*
 * Sets up one child slider for the settings pages and passes refreshes, listeners and the enabled
 * state on to it. The child writes the bound field itself, so nothing here touches the field.
 */
#include "toolkit/widgets/SxSlider.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/core/ToolkitHost.h"

SxSlider::SxSlider (const juce::String& name, juce::Component* popupHost)
    : SxComponent (name)
{
    slider = new SxSliderBase (name);
    addAndMakeVisible (slider, -1);
    slider->setSize (getWidth(), getHeight());
    setBoundsExpression (*slider, "0, 0, left + parent.width - 5, top + 20");

    slider->setRange (0.0, 1.0, 0.01);
    slider->setScrollWheelEnabled (false);
    // Sent without notification, so this start value reaches no field or listener; updateComponent
    // later replaces it with the bound field's value.
    slider->setValue (0.5, juce::dontSendNotification);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider->setPopupDisplayEnabled (true, false,
                                    popupHost != nullptr ? popupHost : ToolkitHost::get().applicationComponent());
    // This holds back the child's valueChanged too, so a drag writes the field once.
    slider->setChangeNotificationOnlyOnRelease (true);
    slider->addListener (this);
}

void SxSlider::updateComponent()
{
    slider->updateFromModel();
}

void SxSlider::addListener (juce::Slider::Listener* listener)
{
    if (listener != nullptr)
        slider->addListener (listener);
}

void SxSlider::setSliderEnabled (bool shouldBeEnabled)
{
    slider->setSliderEnabled (shouldBeEnabled);
}
