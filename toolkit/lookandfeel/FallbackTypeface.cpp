/*
 * Lays out and draws text across several typefaces by packing a face index and that face's own
 * glyph number into one integer. Layout picks a face per character, hands runs of one face to it
 * and tags the returned glyphs; the outline and edge-table calls later unpack the tag to find the
 * same face again. Fallback faces are loaded on first need and appended to a list that never
 * shrinks or reorders, so glyph numbers already handed out stay valid. A lock guards that list.
 */
#include "toolkit/lookandfeel/FallbackTypeface.h"

#include "platform/FontCoverage.h"

namespace
{
// Character codes end below 0x110000: the face index goes above them.
constexpr int faceShift = 21;
// The low 21 bits keep the face's own glyph number: glyph 65 of face 2 becomes 2 * 2097152 + 65 =
// 4194369.
constexpr int characterMask = (1 << faceShift) - 1;
}

FallbackTypeface::FallbackTypeface (juce::Typeface::Ptr ownFace)
    : juce::Typeface (ownFace->getName(), ownFace->getStyle())
{
    faces.push_back (ownFace);
    // The own face gets an empty file name so that both lists share their indices; the search in
    // faceFor starts at 1 to skip it.
    faceFiles.push_back ({});
}

float FallbackTypeface::getAscent() const { return faces.front()->getAscent(); }
float FallbackTypeface::getDescent() const { return faces.front()->getDescent(); }
float FallbackTypeface::getHeightToPointsFactor() const { return faces.front()->getHeightToPointsFactor(); }
bool FallbackTypeface::isHinted() const { return faces.front()->isHinted(); }

int FallbackTypeface::faceFor (juce::juce_wchar c)
{
    // Latin text, most of what is shown, stays with the own face without asking.
    if (c < 0x250 || platform::familyHasCharacter (getName(), c))
        return 0;
    const juce::File file = platform::fontFileForCharacter (c);
    if (file == juce::File())
        return 0;
    const juce::ScopedLock guard (lock);
    for (size_t i = 1; i < faceFiles.size(); ++i)
        if (faceFiles[i] == file.getFullPathName())
            return (int) i;
    juce::MemoryBlock data;
    // At most 100 fallback faces join the own one. Beyond that, or when the file cannot be read or
    // parsed, the character falls back to face 0.
    if ((int) faces.size() > 100 || ! file.loadFileAsData (data))
        return 0;
    auto face = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    if (face == nullptr)
        return 0;
    faces.push_back (face);
    faceFiles.push_back (file.getFullPathName());
    return (int) faces.size() - 1;
}

void FallbackTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    // Runs of characters of one face are laid out by that face, so its kerning applies.
    float x = 0.0f;
    // There is one more offset than there are glyphs, so empty text still yields a width of 0.
    xOffsets.add (0.0f);
    auto t = text.getCharPointer();
    while (! t.isEmpty())
    {
        const int index = faceFor (*t);
        juce::String run;
        while (! t.isEmpty() && faceFor (*t) == index)
            run += juce::String::charToString (t.getAndAdvance());
        auto face = faceOfGlyph (index << faceShift);
        juce::Array<int> runGlyphs;
        juce::Array<float> runOffsets;
        face->getGlyphPositions (run, runGlyphs, runOffsets);
        for (int i = 0; i < runGlyphs.size(); ++i)
        {
            glyphs.add ((index << faceShift) | (runGlyphs[i] & characterMask));
            // Run offsets start at 0, so they are shifted by the width so far: runs with offsets
            // 0, 5, 11 and 0, 9 combine to 0, 5, 11, 20.
            xOffsets.add (x + runOffsets[i + 1]);
        }
        x += runOffsets.isEmpty() ? 0.0f : runOffsets.getLast();
    }
}

float FallbackTypeface::getStringWidth (const juce::String& text)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    getGlyphPositions (text, glyphs, offsets);
    return offsets.getLast();
}

juce::Typeface::Ptr FallbackTypeface::faceOfGlyph (int glyphNumber)
{
    const juce::ScopedLock guard (lock);
    const size_t index = (size_t) (glyphNumber >> faceShift);
    // A negative or unknown number gives null, which the drawing methods check for.
    return glyphNumber >= 0 && index < faces.size() ? faces[index] : nullptr;
}

bool FallbackTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    auto face = faceOfGlyph (glyphNumber);
    return face != nullptr && face->getOutlineForGlyph (glyphNumber & characterMask, path);
}

juce::EdgeTable* FallbackTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight)
{
    auto face = faceOfGlyph (glyphNumber);
    return face != nullptr ? face->getEdgeTableForGlyph (glyphNumber & characterMask, transform, fontHeight) : nullptr;
}
