#pragma once

#include "toolkit/widgets/SxColorComponent.h"
#include "toolkit/widgets/SxScaleToFillImageButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class PresetBrowserHost;
class PresetImageList;
class SxCallOutBox;
class SxImageRgbaBytes;
class SxScroller;

// Told of the list's choices and deletions, with the preset file's full path.
class PresetImageListCallback
{
public:
    virtual void presetChosen (const juce::String& /*path*/) {}
    virtual void presetDeleted (const juce::String& /*path*/) {}
};

// Orders two files by their names, lower-cased: runs of digits compare as numbers (7 ties
// 007), a digit sorts before anything else, other bytes compare as signed values, and the
// shorter name of two otherwise equal ones comes first. Negative, 0 or positive.
int compareFileNamesNaturally (const juce::File& a, const juce::File& b);

// A preview rendered for one preset, kept across rebuilds until the list is cleared.
struct PresetRenderedCacheImage
{
    juce::String path;
    juce::Image image;
};

// One preset's thumbnail. It swallows its own mouse-up while the list has consumed the
// press (a drag, a long press, an edit-mode toggle), and opens a larger hover preview.
class PresetImageListButton : public SxScaleToFillImageButton, public juce::MultiTimer
{
public:
    PresetImageListButton (PresetImageList& owner, int index, const juce::String& presetPath);
    // Closes an open hover preview, except while the application quits.
    ~PresetImageListButton() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void timerCallback (int timerId) override;

    // Closes the hover preview of whichever tile has one open.
    static void dismissHoverPreview();

    PresetImageList& owner;
    juce::Label* label = nullptr;
    juce::String presetPath;

private:
    void showHoverPreview();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetImageListButton)
};

// The content of a tile's hover call-out: its picture large, with its name above.
class PresetImageButtonHoverOverComponent : public SxColorComponent
{
public:
    explicit PresetImageButtonHoverOverComponent (PresetImageListButton& tile);
    ~PresetImageButtonHoverOverComponent() override { deleteAllChildren(); }

    PresetImageListButton& tile;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetImageButtonHoverOverComponent)
};

// The scrolling strip of preset thumbnails: one tile per preset of the user's preset
// folders, favourites first, then the rest in natural name order. A click chooses a preset;
// a long press with a photo open (or the owner's remove button) shows the delete and
// favourite marks. Message thread only.
class PresetImageList : public juce::Component, public juce::Button::Listener, public juce::MultiTimer
{
public:
    enum TimerIds
    {
        longPressTimerId = 100, // a press held still this long enters edit mode
        rebuildTimerId = 200    // after edit mode is left, favourites move to the front
    };
    static constexpr int longPressMilliseconds = 1000;
    static constexpr int rebuildDelayMilliseconds = 350;
    static constexpr int fadeMilliseconds = 300;
    static constexpr const char* favouritesKey = "presetFavString";

    // folderName: the effect folder below the preset folder when presets are not layer
    // stacks. Reads the favourites.
    PresetImageList (PresetBrowserHost& host, const juce::String& folderName, bool vertical);
    ~PresetImageList() override;

    // The files of the effect and layer preset folders of group (empty: the folders
    // themselves), not recursive; the preset listings are empty when the folder is missing.
    virtual juce::Array<juce::File> listEffectPresetFiles (const juce::String& group) const;
    virtual juce::Array<juce::File> listEffectPreviewFiles (const juce::String& group) const;
    virtual juce::Array<juce::File> listLayerPresetFiles (const juce::String& group) const;
    virtual juce::Array<juce::File> listLayerPreviewFiles (const juce::String& group) const;
    // Every preset the strip shows, sorted.
    virtual juce::Array<juce::File> getAllPresetFiles() const;
    // Takes a rendered preview for the preset at path; it replaces the tile's picture.
    virtual void setRenderedPreview (const juce::String& path, const SxImageRgbaBytes& image);
    // Drops the rendered preview of path (the preset was saved again).
    void forgetRenderedPreview (const juce::String& path);
    virtual void toggleEditMode();
    // (Re)builds the whole strip from the folders.
    virtual void buildList();
    virtual void createPresetTile (int index, int x, int y);
    void buttonClicked (juce::Button* button) override { tileClicked (button); }
    virtual void tileClicked (juce::Button* button);
    // The folders, each with a trailing separator.
    virtual juce::String getEffectPresetsFolder (const juce::String& group) const;
    virtual juce::String getLayerPresetsFolder (const juce::String& group) const;
    void timerCallback (int timerId) override;

    // Forgets the rendered previews and the chosen preset; the selection frame fades out.
    void clearTiles();
    // Frames the chosen preset's tile and scrolls it to the middle.
    void showSelectedPreset();
    bool isEditModeShown() const;
    static int getGridRowHeight (int g) { return g < 93 ? 79 : g - 13; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics&) override {}
    void resized() override;
    void inputAttemptWhenModal() override { toggleEditMode(); }

    bool hasPhoto() const;
    const juce::StringArray& getFavourites() const noexcept { return favourites; }
    const juce::Array<juce::File>& getPresetFiles() const noexcept { return presetFiles; }
    const juce::Array<PresetImageListButton*>& getTiles() const noexcept { return tiles; }
    const juce::Array<juce::Button*>& getDeleteButtons() const noexcept { return deleteButtons; }
    const juce::Array<juce::Button*>& getFavouriteButtons() const noexcept { return favouriteButtons; }
    const juce::Array<juce::Component*>& getLayerBadges() const noexcept { return layerBadges; }
    const juce::String& getSelectedPath() const noexcept { return selectedPath; }
    SxScroller* getScroller() const noexcept { return scroller; }
    juce::Component* getContent() const noexcept { return content; }
    juce::Component* getSelectionFrame() const noexcept { return selectionFrame; }
    const std::vector<PresetRenderedCacheImage>& getRenderedPreviews() const noexcept { return renderedPreviews; }

    bool clickConsumed = false;
    bool pressArmed = false;
    bool hoverPreviewsEnabled = true;
    bool rebuildPending = false;
    bool ignoreNextMouseUp = false;

    juce::String folderName;
    float tileSize = 100.0f;
    int labelHeight = 10;
    int columns = 1;
    bool gridMode = false;
    int gridSize = 128;
    const bool vertical;
    bool addFrameToContent = true;
    bool editModeOnRebuild = false;
    bool deleteOnly = false;

    PresetImageListCallback* callback = nullptr;

protected:
    PresetBrowserHost& getHost() const noexcept { return host; }

private:
    juce::Image loadTilePicture (const juce::File& preset) const;
    void readFavourites();
    void saveFavourites();
    void deletePreset (int index);
    void toggleFavourite (juce::Button& button, int index);
    void chooseTile (juce::Button& button);
    void placeScroller();
    void setEditMarksClickable (bool clickable);
    void fade (juce::Component& component, float alpha);

    PresetBrowserHost& host;
    SxScroller* scroller = nullptr;
    juce::Component* content = nullptr;
    juce::Component* selectionFrame = nullptr;
    juce::ComponentAnimator animator;
    bool editMode = false;

    juce::String selectedPath;
    juce::Array<PresetImageListButton*> tiles;
    juce::Array<juce::Button*> deleteButtons, favouriteButtons;
    juce::Array<juce::Component*> layerBadges;
    std::vector<PresetRenderedCacheImage> renderedPreviews;
    juce::StringArray favourites;
    juce::Array<juce::File> presetFiles, previewFiles, layerPresetFiles, layerPreviewFiles;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetImageList)
};
