#pragma once

#include "toolkit/core/SxComponent.h"
#include "toolkit/widgets/SxSliderBase.h"

// The settings pages' slider: 0 to 1, no text box, a value popup while dragging, and the
// bound field written and listeners told only when the mouse is released. Owners bind it
// with setValuePointer and listen with addListener; their sliderValueChanged then reads
// the field, which the slider has already written.
class SxSlider : public SxComponent, public juce::Slider::Listener
{
public:
    // popupHost shows the value popup; null means the application component.
    SxSlider (const juce::String& name, juce::Component* popupHost);

    void updateComponent() override;
    // Null or already registered listeners are ignored.
    virtual void addListener (juce::Slider::Listener* listener);
    virtual void setSliderEnabled (bool shouldBeEnabled);
    void sliderValueChanged (juce::Slider*) override {}

    // Binds the slider to field; reads nothing, tells nobody.
    void setValuePointer (float* field) { slider->valuePointer = field; }
    // The lock the bound field is written under, for fields other threads read.
    void setFieldLock (juce::CriticalSection* lock) { slider->fieldLock = lock; }

    // Owned as a child.
    SxSliderBase* slider = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxSlider)
};
