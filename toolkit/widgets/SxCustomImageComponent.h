#pragma once

#include "toolkit/core/SxCallbackInterfaces.h"
#include "toolkit/core/SxComponent.h"

#include <functional>

class SxImageAlphaByte;
class SxImageButton;
class SxImageRgbaBytes;

// What the picture slot tells its owners.
class SxCustomImageComponentCallback
{
public:
    // False: the callback wants the chosen file's path only, and decodes it itself.
    virtual bool wantsLoadedImage() { return true; }
    // The loaded picture (the slot's own: copy it to keep it) and its path; a null
    // picture with the path for a path-only callback; null and an empty path when the
    // picture was removed.
    virtual void customImageChosen (SxImageRgbaBytes* image, const juce::String& path) = 0;
    // The file dialog was cancelled, or the chosen file could not be read.
    virtual void customImageCancelled() = 0;
    // The close badge was pressed; the picture is removed next.
    virtual void customImageRemoving() {}

protected:
    ~SxCustomImageComponentCallback() = default;
};

// A slot for a picture of the user's own: a click opens the file dialog, a file can be
// dropped on it, it shows a square thumbnail, and its close badge removes the picture.
class SxCustomImageComponent : public SxComponent,
                               public SxControlChangedCallback,
                               public juce::Button::Listener,
                               public juce::FileDragAndDropTarget
{
public:
    SxCustomImageComponent (const juce::String& name, const juce::String& labelText);
    ~SxCustomImageComponent() override;

    void updateComponent() override {}
    void buttonClicked (juce::Button* button) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;

    // Shows a thumbnail of the picture (null: the empty slot). The picture is not kept.
    void setImage (const SxImageRgbaBytes* picture);
    void setImage (const SxImageAlphaByte* picture);
    // Decodes the file and shows it; with notify the callbacks are told. A file that
    // cannot be decoded leaves the slot as it was and is reported to the user.
    void loadPicture (const juce::String& path, bool notify);
    void removeImage();
    void openImageDialog();

    bool getHasImage() const noexcept { return hasImage; }
    SxImageButton* getCloseButton() const noexcept { return closeButton; }
    juce::Label* getLabel() const noexcept { return label; }

    // Owners append themselves; not owned.
    juce::Array<SxCustomImageComponentCallback*> callbacks;
    // Owners re-place it.
    SxImageButton* imageButton = nullptr;

    // Runs the open dialog and gives the chosen path, empty when cancelled. The platform's
    // image chooser (which remembers the folder) unless replaced (tests).
    std::function<juce::String()> chooseImageFile;

private:
    void showPicture (const juce::Image& picture, float normalOpacity);
    void showFittedThumbnail (const SxImageRgbaBytes& picture);

    bool hasImage = false;
    SxImageButton* closeButton = nullptr;
    juce::Label* label = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxCustomImageComponent)
};
