#pragma once

#include "toolkit/lookandfeel/SxMainLookAndFeel.h"

// The main look-and-feel with labels drawn at full opacity even when disabled, so that
// the captions of rows that cannot be chosen keep their colour.
class SxNoDisableButton : public SxMainLookAndFeel
{
public:
    SxNoDisableButton() = default;

    void drawLabel (juce::Graphics& g, juce::Label& label) override;

    // The one shared instance, created on first use and never deleted.
    static SxNoDisableButton* getShared();

private:
    // Never deleted by design, so no leak detector of its own.
    JUCE_DECLARE_NON_COPYABLE (SxNoDisableButton)
};
