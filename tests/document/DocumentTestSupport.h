#pragma once

#include "document/GenericAppDocument.h"
#include "document/SxTouch.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageRgbaBytes.h"

#include <memory>

// A picture of one packed colour, released when the holder goes.
struct HeldImage
{
    SxRef<SxImageRgbaBytes> image;

    HeldImage (int w, int h, uint32_t colour) : image (makeSxRef<SxImageRgbaBytes> (w, h)) { image->fill (colour); }
    SxImageRgbaBytes* get() const { return image.get(); }
};

inline SxTouch makeTouch (int source, float x, float y, float pressX, float pressY, int clicks = 1)
{
    SxTouch t;
    t.sourceIndex = source;
    t.position = { x, y };
    t.pressPosition = { pressX, pressY };
    t.clicks = clicks;
    return t;
}

inline SxTouch makeTouch (int source, float x, float y)
{
    return makeTouch (source, x, y, x, y);
}

// Paints the view into an opaque image filled with background first.
inline juce::Image paintDocument (GenericAppDocument& document, juce::Colour background = juce::Colours::white)
{
    juce::Image out (juce::Image::ARGB, document.getWidth(), document.getHeight(), true);
    juce::Graphics g (out);
    g.fillAll (background);
    document.paint (g);
    return out;
}

// A manual clock for the zoom animation.
struct ManualClock
{
    uint32_t now = 1000;
    std::function<uint32_t()> function() { return [this] { return now; }; }
};
