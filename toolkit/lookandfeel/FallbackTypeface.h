#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// A typeface that draws each character with the first face that has it: the interface's
// own face, then the installed face the system offers for the character (so a file name
// in Japanese or Arabic shows its letters, not boxes). Metrics are the own face's. A
// glyph number carries its face's index above the character code.
class FallbackTypeface : public juce::Typeface
{
public:
    explicit FallbackTypeface (juce::Typeface::Ptr ownFace);

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight) override;
    bool isHinted() const override;

private:
    // The index of the face that draws c (0, the own face, when no other has it).
    int faceFor (juce::juce_wchar c);
    juce::Typeface::Ptr faceOfGlyph (int glyphNumber);

    juce::CriticalSection lock;
    std::vector<juce::Typeface::Ptr> faces;
    std::vector<juce::String> faceFiles;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FallbackTypeface)
};
