#pragma once

#include "platform/ImageWriter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace platform
{
// What the image save panel holds and decides, apart from any window: the name, the start
// folder, the chosen format (menu items "JPEG", "JPEG2000", "PNG", "TIFF") and the
// quality slider (0 .. 100, 80 at first).
class ImageSavePanelModel
{
public:
    static const juce::StringArray& formatNames();

    ImageSavePanelModel() = default;

    juce::String getTitle() const { return title; }
    void setTitle (const juce::String& newTitle) { title = newTitle; }

    // Keeps the name and picks the type from its extension, letter case ignored: "jpg" and
    // "jpeg" JPEG, "jp2" JPEG 2000, "png" PNG, "tif" and "tiff" TIFF; any other extension
    // leaves the type as it was.
    void setNameFieldStringValue (const juce::String& name);
    juce::String getNameFieldStringValue() const { return name; }

    void setDirectory (const juce::File& folder) { directory = folder; }
    juce::File getDirectory() const { return directory; }

    // The name first offered for a painting of photo: its name with " painting" and the
    // format its extension picks (JPEG for any other), numbered " 2", " 3"... until no
    // file of that name is in the folder, so one "Save" never replaces the photo or an
    // earlier painting. "Painting.jpg" when there is no photo. Call after setDirectory.
    void proposeNameFor (const juce::File& photo);

    // Selects the menu item of the current type and applies it (fileTypeChanged).
    void configureSavePanel();

    // The format menu's choice: the type, the slider's right-hand label ("Best" for JPEG,
    // "Lossless" for JPEG 2000), the quality controls shown for those two only, the one
    // allowed extension; a name with an extension gets the new one, a name without keeps
    // none. An index outside the menu allows "jpg" and leaves the type.
    void fileTypeChanged (int index);

    int getSelectedIndex() const noexcept { return selectedIndex; }
    ImageFileType getImageType() const noexcept { return type; }
    juce::String getAllowedExtension() const { return allowedExtension; }
    bool isQualityVisible() const noexcept { return qualityVisible; }
    juce::String getBestLabel() const { return bestLabel; }

    int getQuality() const noexcept { return quality; }
    void setQuality (int sliderValue) { quality = juce::jlimit (0, 100, sliderValue); }

    // The writer's settings of the current type: the lossy quality slider / 100 for JPEG
    // and JPEG 2000 (TIFF is always LZW, PNG has none).
    ImageWriteProperties getImageProperties() const;
    // A writer of the current type for the chosen file, with getImageProperties plus the
    // photo's resolution, Exif and profile given in extra.
    std::unique_ptr<ImageWriter> getImageDestination (const juce::File& chosen, const ImageWriteProperties& extra) const;

    // The folder the panel opens in: the photo's own folder when useImageLocation is on and
    // there is a photo; else the last folder saved to ("LastDirectoryForSave") when it is
    // set and still there; else none (an empty file).
    static juce::File startFolder (const juce::String& lastDirectoryForSave, bool useImageLocation, const juce::File& imageFile);

private:
    juce::String title { "Save Image" };
    juce::String name;
    juce::File directory;
    ImageFileType type = ImageFileType::jpeg;
    int selectedIndex = -1;
    juce::String allowedExtension { "jpg" };
    juce::String bestLabel { "Best" };
    bool qualityVisible = true;
    int quality = 80;
};

// The save panel as a window-modal dialog: a save-mode file browser with the format strip
// ("Format" menu, "Quality" slider between "Least" and "Best"/"Lossless") beside it, and a
// warning before an existing file is replaced.
class ImageSaveDialog
{
public:
    // result 1 when the user saved (file is the chosen one, the model holds the format
    // and quality), 0 when cancelled.
    using Completion = std::function<void (int result, const juce::File& file, const ImageSavePanelModel& model)>;

    // Configures the model and shows the dialog over parent (the main window), centred;
    // returns at once. The completion runs on the message thread.
    static void launch (const ImageSavePanelModel& model, juce::Component* parent, Completion whenDone);

    // The dialog window being shown, for tests that drive it; null when none. Once closed
    // it stays, hidden, until its completion runs.
    static juce::Component* getShowingDialog();
};
}
