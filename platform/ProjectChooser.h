#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace platform
{
// The open panel for one project file (message thread only): only the extension's files,
// starting where the image chooser last chose (getImageChooserStartFolder); on a choice
// that folder is remembered for both and the full path returned; cancelled: empty text.
juce::String chooseProjectFileToOpen (const juce::String& extension);

// The save panel for a project, window-modal and asynchronous: it starts in startFolder
// (the home folder when that is no folder) proposing "Project.<extension>", and warns
// before an existing file is replaced. done runs on the message thread with the chosen
// file, or with an empty file when cancelled.
void chooseProjectFileToSave (const juce::File& startFolder, const juce::String& extension,
                              std::function<void (const juce::File&)> done);

// The chosen name with ".<extension>" added unless it already ends so (letter case ignored).
juce::File withProjectExtension (const juce::File& chosen, const juce::String& extension);
}
