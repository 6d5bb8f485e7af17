#pragma once

#include "toolkit/core/SxComponent.h"

#include <cstdint>

class SxCheckbox;
class SxLabelColorPicker;

// The preferences panel: where images are proposed to be saved, whether tool tips show,
// the document background and a button that rebuilds the factory presets. Every change is
// written into the main settings file at once. The application component places, slides
// and removes it.
class SxPreferenceComponent : public SxComponent,
                              public juce::Button::Listener,
                              public SxControlChangedCallback,
                              public SxColorPickerCallback
{
public:
    SxPreferenceComponent();

    void buttonClicked (juce::Button* button) override;
    void controlChanged (juce::Component* sender) override;
    void colourPicked (SxColorPicker*, uint32_t) override {}

    SxCheckbox* getUseImageLocationCheckbox() const noexcept { return useImageLocationCheckbox; }
    SxCheckbox* getUseSaveLocationCheckbox() const noexcept { return useSaveLocationCheckbox; }
    SxCheckbox* getShowTooltipsCheckbox() const noexcept { return showTooltipsCheckbox; }
    SxLabelColorPicker* getBackgroundChip() const noexcept { return backgroundChip; }
    uint32_t getBackgroundColour() const noexcept { return backgroundColour; }

private:
    void chooseLocation (bool useImageLocation);

    uint32_t backgroundColour = 0;
    SxCheckbox* useImageLocationCheckbox = nullptr;
    SxCheckbox* useSaveLocationCheckbox = nullptr;
    SxCheckbox* showTooltipsCheckbox = nullptr;
    SxLabelColorPicker* backgroundChip = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxPreferenceComponent)
};
