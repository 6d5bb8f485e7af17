#pragma once

#include <juce_core/juce_core.h>

// The private image files the application keeps in the product's folder (the photo as
// it was before editing). SxImageRgbaBytes::writeToTempFile and readFromTempFile write
// and read them.

// The file of that name in the product's folder.
juce::File getTempImageFile (const juce::String& fileName);

// Deletes the file of that name in the product's folder; a missing file is no error.
void deleteTempImageFile (const juce::String& fileName);
