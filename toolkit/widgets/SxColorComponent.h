#pragma once

#include "toolkit/core/SxComponent.h"

#include <cstdint>

// A plain fill given as a packed colour (opaque white until set).
class SxColorComponent : public SxComponent
{
public:
    SxColorComponent() : SxComponent ({}) {}

    // Stores the colour; the caller repaints when needed.
    virtual void setFillColour (uint32_t packedColour);
    uint32_t getFillColour() const noexcept { return fill; }

    void paint (juce::Graphics& g) override;

private:
    uint32_t fill = 0xffffffffu;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxColorComponent)
};
