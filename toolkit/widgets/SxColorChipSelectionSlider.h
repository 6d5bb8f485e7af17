#pragma once

#include "toolkit/widgets/SxSlider.h"

#include <cstdint>

class SxColorPicker;

// A labelled slider with a colour chip at its right end: the slider edits a float of the
// owner, the chip a packed colour of the owner (stored before callback hears of it).
class SxColorChipSelectionSlider : public SxSlider, public SxColorPickerCallback
{
public:
    SxColorChipSelectionSlider (const juce::String& name, juce::Component* popupHost, const juce::String& labelText,
                                uint32_t* colour, bool dialogMode, bool compact);

    void updateComponent() override;
    void colourPicked (SxColorPicker* sender, uint32_t colour) override;

    SxColorPicker* getPicker() const noexcept { return colourPicker; }
    juce::Label* getLabel() const noexcept { return label; }

    SxControlChangedCallback* callback = nullptr;

private:
    SxColorPicker* colourPicker = nullptr;
    juce::Label* label = nullptr;
    uint32_t* colourPointer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxColorChipSelectionSlider)
};
