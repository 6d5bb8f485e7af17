#pragma once

#include "toolkit/core/SxComponent.h"

// The rounded body of the About box and similar dialogs: grey with a white outline,
// optionally a header band, a footer band and square bottom corners. Style 0 has a 2-px
// margin; any other style a 30-px margin with a soft shadow.
class SxRoundedComponent : public SxComponent
{
public:
    // The last argument is not used; callers pass 4.5.
    SxRoundedComponent (const juce::String& name, bool headerBand, bool squareBottom, int style, bool footerBand,
                        float unused = 4.5f);

    // Rebuilds the body, header and footer paths for the current size (and the shadow,
    // once, at the first non-empty size).
    virtual void rebuildShape();

    void paint (juce::Graphics& g) override;
    void resized() override;

    const juce::Path& getBodyPath() const noexcept { return bodyPath; }
    const juce::Path& getFooterPath() const noexcept { return footerPath; }

private:
    bool hasHeaderBand, hasSquareBottom, hasFooterBand;
    int style;
    juce::Path bodyPath, headerPath, footerPath;
    juce::Image shadow;
    float outlineThickness = 3.0f;
    int footerBandHeight = 30;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxRoundedComponent)
};
