#pragma once

#include "toolkit/core/SxComponent.h"

#include <array>
#include <cstdint>

class SxColorPicker;

// A caption and one colour chip bound to a packed colour of the owner; a new colour is
// stored there before callback's controlChanged hears of it.
class SxLabelColorPicker : public SxComponent, public juce::Button::Listener, public SxColorPickerCallback
{
public:
    SxLabelColorPicker (const juce::String& name, const juce::String& labelText, uint32_t* colour, bool large,
                        bool dialogMode);

    void updateComponent() override;
    void colourPicked (SxColorPicker* sender, uint32_t colour) override;
    void buttonClicked (juce::Button*) override;

    SxColorPicker* getPicker() const noexcept { return colourPicker; }

    SxControlChangedCallback* callback = nullptr;

private:
    SxColorPicker* colourPicker = nullptr;
    juce::Label* label = nullptr;
    uint32_t* colourPointer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxLabelColorPicker)
};

// A caption and a row of five chips bound to five packed colours (a palette).
class SxLabelFiveColorPickers : public SxComponent, public juce::Button::Listener, public SxColorPickerCallback
{
public:
    SxLabelFiveColorPickers (const juce::String& name, const juce::String& labelText,
                             const std::array<uint32_t*, 5>& colours, bool dialogMode);

    void resized() override;
    void updateComponent() override;
    void colourPicked (SxColorPicker* sender, uint32_t colour) override;
    void buttonClicked (juce::Button*) override;

    SxColorPicker* getPicker (int index) const { return pickers[(size_t) index]; }

    SxControlChangedCallback* callback = nullptr;

private:
    juce::Label* label = nullptr;
    std::array<SxColorPicker*, 5> pickers {};
    std::array<uint32_t*, 5> colourPointers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxLabelFiveColorPickers)
};
