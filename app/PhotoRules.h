#pragma once

#include <juce_graphics/juce_graphics.h>

// The working photo's size for a photo of w x h: its extents (size - 1) fitted, aspect
// kept, into maxExtent (1999 for a 2000-pixel working photo), in integer arithmetic; a
// photo of one pixel becomes maxExtent + 1 square.
juce::Point<int> computeWorkingSize (int w, int h, int maxExtent = 1999);

// A resolution the file states, or 72 when it is missing, not finite, zero or negative.
float normaliseResolution (float dotsPerInch);

// Whether the file name ends with "." + extension, letter case ignored.
bool hasExtension (const juce::String& path, const juce::String& extension);

// Dropped files: the image types the window takes ("JPG", "PNG", "JPEG", "TIF", "TIFF",
// "NEF", "CR2", "PSD", "BMP", any case). Project files named at launch: "qzb", "qzd" and
// the product's extension, any case.
bool isDroppableImageFile (const juce::String& path);
bool isProjectFile (const juce::String& path, const juce::String& projectExtension);
