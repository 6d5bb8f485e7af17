#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
class UserDefaults;

// The user-defaults key under which the image chooser keeps the folder it last chose from.
inline constexpr const char* lastDirectoryKey = "LastDirectory";

// The image types the open dialog offers, in its order: "NEF", "CR2", "jpeg", "jpg", "png",
// "tiff", "tif", "psd".
const juce::StringArray& getImageFileTypes();
// The dialog's wildcard list: each type as listed and in the other letter case (file names
// are case-sensitive here), "*.NEF;*.nef;*.CR2;*.cr2;*.jpeg;*.JPEG;...".
juce::String getImageFilePatterns();

// The folder the dialog starts in: the one stored under "LastDirectory" (file URL text, or
// a plain absolute path) while it still exists, else the user's home folder.
juce::File getImageChooserStartFolder (const UserDefaults& defaults);
// Stores the chosen file's folder under "LastDirectory" as absolute file URL text and
// writes the defaults at once. False when they could not be written.
bool rememberImageChooserFolder (UserDefaults& defaults, const juce::File& chosenFile);

// Runs the modal open dialog for one image file (message thread only), starting in
// getImageChooserStartFolder of the product's defaults. On a choice the folder is
// remembered and the chosen file's full path returned; a cancelled dialog gives the empty
// text and changes nothing.
juce::String chooseImageFile();
}
