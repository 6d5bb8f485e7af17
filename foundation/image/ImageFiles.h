#pragma once

#include "foundation/image/SxImageRgbaBytes.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace platform
{
class ImageDecoder;
class UserDefaults;
}

// The user-defaults key under which the image chooser keeps the folder it last chose from.
inline constexpr const char* lastDirectoryKey = "LastDirectory";

// True when the path's extension is "NEF" or "CR2", letter case ignored.
bool isCameraRawFile (const juce::String& path);

// Decodes an image file into a new image (reference count 1), straight alpha. A camera-raw
// file (isCameraRawFile) that cannot be read gives null. Any file that reads but cannot be
// decoded, and any other file that cannot be decoded, gives an image of 0 x 0 pixels,
// which callers take as nothing loaded. In every failure status says why.
std::unique_ptr<SxImageRgbaBytes> loadImageFile (const juce::String& path, juce::Result* status = nullptr);
// The same through the given decoder.
std::unique_ptr<SxImageRgbaBytes> loadImageFile (const juce::String& path, platform::ImageDecoder& decoder,
                                                 juce::Result* status = nullptr);

// The image types the open dialog offers, in its order: "NEF", "CR2", "jpeg", "jpg", "png",
// "tiff", "tif", "psd".
const juce::StringArray& getImageFileTypes();
// The dialog's wildcard list: each type as listed and in the other letter case (file names
// are case-sensitive here), "*.NEF;*.nef;*.CR2;*.cr2;*.jpeg;*.JPEG;...".
juce::String getImageFilePatterns();

// The folder the dialog starts in: the one stored under "LastDirectory" (file URL text, or
// a plain absolute path) while it still exists, else the user's home folder.
juce::File getImageChooserStartFolder (const platform::UserDefaults& defaults);
// Stores the chosen file's folder under "LastDirectory" as absolute file URL text and
// writes the defaults at once. False when they could not be written.
bool rememberImageChooserFolder (platform::UserDefaults& defaults, const juce::File& chosenFile);

// Runs the modal open dialog for one image file (message thread only), starting in
// getImageChooserStartFolder. On a choice the folder is remembered and the chosen file's
// full path returned; a cancelled dialog gives the empty text and changes nothing.
juce::String chooseImageFile();
