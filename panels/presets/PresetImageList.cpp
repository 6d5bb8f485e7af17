/*
 * Lists the preset files of a folder as picture tiles and lets the user choose, delete and favour
 * them. buildList() reads and sorts the files, places favourites first and has createPresetTile()
 * make each tile with its marks. Every tile and mark carries its index into presetFiles as its
 * name, which tileClicked() reads back, so a change to that array calls for a rebuild. A long
 * press switches edit mode, in which the marks take clicks; mouse handlers and timers coordinate
 * through a few flags such as clickConsumed and pressArmed. The tiles also share a single hover
 * preview held in file-level variables.
 */
#include "panels/presets/PresetImageList.h"
#include "foundation/data/PresetContainer.h"
#include "foundation/data/PresetFolders.h"
#include "foundation/image/ImageFiles.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "panels/presets/PresetBrowserHost.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/core/ToolkitHost.h"
#include "toolkit/widgets/SxCallOutBox.h"
#include "toolkit/widgets/SxImageButton.h"
#include "toolkit/widgets/SxImageComponent.h"
#include "toolkit/widgets/SxLabel.h"
#include "toolkit/widgets/SxScroller.h"
#include "toolkit/widgets/WhiteTurquoiseBorderComponent.h"

#include <content/BinaryData.h>

namespace
{
constexpr int hoverTimerId = 1;
// A preview closes after this time even if the mouse stays on the tile.
constexpr int hoverMilliseconds = 10000;
constexpr int hoverSize = 300;
// A press that moves further than this many pixels counts as a drag and no longer as a click or
// long press.
constexpr int dragThreshold = 8;

juce::Image picture (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

// Can be null, so both users of it check before reading or writing.
juce::PropertiesFile* userSettings()
{
    return ToolkitHost::get().applicationProperties().getUserSettings();
}

// The content that deletes its tiles with itself.
class PresetListContent : public juce::Component
{
public:
    PresetListContent() { setName ("insideComponent"); }
    ~PresetListContent() override { deleteAllChildren(); }
};

juce::Image juceImageOf (const SxImageRgbaBytes& image)
{
    juce::Image out;
    image.toJuceImage (out);
    return out;
}

// The one open hover call-out of the preset tiles, and the tile it belongs to.
SxCallOutBox* openHoverBox = nullptr;
PresetImageListButton* openHoverTile = nullptr;
// Kept apart from the box, which is only given a reference to it; dismissHoverPreview() therefore
// deletes the box first.
std::unique_ptr<PresetImageButtonHoverOverComponent> openHoverContent;

void setMarkImages (juce::ImageButton& button, const juce::Image& image)
{
    const auto clear = juce::Colours::transparentBlack;
    // The same picture at full opacity for normal, over and down: visibility is governed by the
    // component's alpha alone.
    button.setImages (false, true, true, image, 1.0f, clear, image, 1.0f, clear, image, 1.0f, clear);
}
}

//==============================================================================
int compareFileNamesNaturally (const juce::File& a, const juce::File& b)
{
    // Letter case is ignored and digit runs count as numbers: for "a2.pre" and "a10.pre" the runs
    // "2" and "10" have lengths 1 and 2, so "a2.pre" comes first. Names that differ only in case
    // or leading zeros, such as "a02" and "a2", compare as equal.
    const auto left = a.getFileName().toLowerCase().toStdString();
    const auto right = b.getFileName().toLowerCase().toStdString();
    const auto isDigit = [] (char c) { return c >= '0' && c <= '9'; };
    size_t i = 0, j = 0;
    while (i < left.size() && j < right.size())
    {
        const bool digitLeft = isDigit (left[i]), digitRight = isDigit (right[j]);
        if (digitLeft && digitRight)
        {
            // Compare the runs as numbers of any length: leading zeros dropped, then the
            // longer run is the larger number, then digit by digit.
            auto runEnd = [&] (const std::string& s, size_t k) { while (k < s.size() && isDigit (s[k])) ++k; return k; };
            // Stops before the last digit, so "000" is kept as "0" and a run never becomes empty.
            auto skipZeros = [&] (const std::string& s, size_t k, size_t end) { while (k + 1 < end && s[k] == '0') ++k; return k; };
            const size_t endLeft = runEnd (left, i), endRight = runEnd (right, j);
            const size_t startLeft = skipZeros (left, i, endLeft), startRight = skipZeros (right, j, endRight);
            const size_t lengthLeft = endLeft - startLeft, lengthRight = endRight - startRight;
            if (lengthLeft != lengthRight)
                return lengthLeft < lengthRight ? -1 : 1;
            const int digits = left.compare (startLeft, lengthLeft, right, startRight, lengthRight);
            if (digits != 0)
                return digits < 0 ? -1 : 1;
            // Equal numbers: both sides jump past their whole run, which may differ in length
            // because of leading zeros.
            i = endLeft;
            j = endRight;
            continue;
        }
        // A digit goes before anything else. The extension takes part, so "a1.pre" precedes
        // "a.pre": the 1 meets the full stop.
        if (digitLeft != digitRight)
            return digitLeft ? -1 : 1;
        // The text is UTF-8, and read as signed its non-ASCII bytes are negative. A name with "é"
        // at some place therefore sorts before one with "a" there.
        const auto byteLeft = (signed char) left[i], byteRight = (signed char) right[j];
        if (byteLeft != byteRight)
            return byteLeft < byteRight ? -1 : 1;
        ++i;
        ++j;
    }
    // One name is a prefix of the other, or both ended together; the shorter one comes first.
    const bool leftEnded = i >= left.size(), rightEnded = j >= right.size();
    if (leftEnded && rightEnded)
        return 0;
    return leftEnded ? -1 : 1;
}

namespace
{
struct NaturalFileOrder
{
    static int compareElements (const juce::File& a, const juce::File& b) { return compareFileNamesNaturally (a, b); }
};

void sortNaturally (juce::Array<juce::File>& files)
{
    NaturalFileOrder order;
    // True keeps equal elements in their existing order, which matters because different names can
    // compare as equal.
    files.sort (order, true);
}

juce::Array<juce::File> listFiles (const juce::String& folderPath, const char* pattern, bool emptyWhenMissing)
{
    const juce::File folder (folderPath);
    if (emptyWhenMissing && ! folder.isDirectory())
        return {};
    // Not recursive: files in subfolders do not appear.
    return folder.findChildFiles (juce::File::findFiles, false, pattern);
}
}

//==============================================================================
PresetImageListButton::PresetImageListButton (PresetImageList& ownerToUse, int index, const juce::String& path)
    : SxScaleToFillImageButton (juce::String (index)), owner (ownerToUse), presetPath (path)
{
}

PresetImageListButton::~PresetImageListButton()
{
    // A tile can go while its preview is open, for instance in a rebuild. The preview is then
    // closed with it; while quitting only the pointer is cleared, so that nothing reaches a dead
    // tile later.
    stopTimer (hoverTimerId);
    if (openHoverTile == this && ! ToolkitHost::get().isQuitting())
        dismissHoverPreview();
    if (openHoverTile == this)
        openHoverTile = nullptr;
}

// Works on whichever tile has the preview, not on the one it is called through, and does nothing
// harmful when none is open.
void PresetImageListButton::dismissHoverPreview()
{
    if (openHoverTile != nullptr)
        openHoverTile->stopTimer (hoverTimerId);
    openHoverTile = nullptr;
    // The pointer is cleared before the box is destroyed, and the content the box refers to goes
    // after it.
    delete std::exchange (openHoverBox, nullptr);
    openHoverContent.reset();
}

void PresetImageListButton::showHoverPreview()
{
    auto* main = ToolkitHost::get().applicationComponent();
    if (main == nullptr || ! isShowing())
        return;
    // Closes the preview of any other tile, so at most one is open. It also clears openHoverTile,
    // which is why that is set only further down.
    dismissHoverPreview();
    openHoverContent = std::make_unique<PresetImageButtonHoverOverComponent> (*this);
    openHoverContent->setSize (hoverSize, hoverSize);
    // The call-out points at the tile, whose bounds are converted to the main component's
    // coordinates because the box lives there.
    openHoverBox = new SxCallOutBox (*openHoverContent, main->getLocalArea (this, getLocalBounds()), main, true);
    // If the box took the mouse, opening under the pointer would send the tile a mouseExit(), and
    // that closes the preview.
    openHoverBox->setInterceptsMouseClicks (false, false);
    openHoverTile = this;
    startTimer (hoverTimerId, hoverMilliseconds);
}

void PresetImageListButton::mouseEnter (const juce::MouseEvent& e)
{
    SxScaleToFillImageButton::mouseEnter (e);
    if (owner.hoverPreviewsEnabled)
        showHoverPreview();
}

void PresetImageListButton::mouseExit (const juce::MouseEvent& e)
{
    SxScaleToFillImageButton::mouseExit (e);
    if (openHoverTile == this)
        dismissHoverPreview();
}

void PresetImageListButton::mouseUp (const juce::MouseEvent& e)
{
    // Set by a drag or a long press. Skipping the base class suppresses the click. The tile gets
    // its own mouseUp() before the list does as a listener, so the flag is still set here and the
    // list clears it afterwards.
    if (owner.clickConsumed)
    {
        // No click; the button only leaves its pressed look.
        setState (isMouseOver() ? buttonOver : buttonNormal);
        return;
    }
    if (openHoverTile == this)
        dismissHoverPreview();
    SxScaleToFillImageButton::mouseUp (e);
}

void PresetImageListButton::timerCallback (int timerId)
{
    stopTimer (timerId);
    if (timerId == hoverTimerId && openHoverTile == this)
        dismissHoverPreview();
}

//==============================================================================
PresetImageButtonHoverOverComponent::PresetImageButtonHoverOverComponent (PresetImageListButton& tileToUse)
    : tile (tileToUse)
{
    setName ("hoverOverComponent");
    setFillColour (0x343434ffu);
    auto* image = new SxImageComponent ("hoverOverImage");
    // Takes the picture the tile shows at this moment, including a rendered preview; a later
    // change of the tile does not reach an open preview.
    image->setImage (tile.getNormalImage(), juce::RectanglePlacement::stretchToFit);
    image->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (image);
    // The top 22 pixels stay free for the name.
    setBoundsExpression (*image, "0, 22, parent.width, parent.height");
    // Vertical lists give their tiles no label, so the name is empty there.
    auto* label = new SxLabel ("presetHoverOverLabel", tile.label != nullptr ? tile.label->getText() : juce::String());
    label->setFont (juce::Font (17.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centredTop);
    label->setMinimumHorizontalScale (1.0f);
    label->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);
    // Centres a strip 250 wide: in a preview 300 wide it runs from 25 to 275.
    setBoundsExpression (*label, "(parent.width / 2) - (250 / 2), 3, left + 250, top + 45");
}

//==============================================================================
PresetImageList::PresetImageList (PresetBrowserHost& hostToUse, const juce::String& folder, bool isVertical)
    : folderName (folder), vertical (isVertical), host (hostToUse)
{
    readFavourites();
}

PresetImageList::~PresetImageList()
{
    // Timers and fades are stopped before the scroller is deleted, since they work on tiles and
    // marks inside it.
    stopTimer (longPressTimerId);
    stopTimer (rebuildTimerId);
    animator.cancelAllAnimations (false);
    // Edit mode makes the list modal; destroying it in that state must end the modal panel too.
    if (isCurrentlyModal (false))
        ToolkitHost::get().endModalPanel (this);
    delete scroller;
}

bool PresetImageList::hasPhoto() const
{
    return host.hasSourceImage();
}

//==============================================================================
void PresetImageList::readFavourites()
{
    favourites.clear();
    auto* settings = userSettings();
    auto text = settings != nullptr ? settings->getValue (favouritesKey).trim() : juce::String();
    // Each name ends with ";"; text after the last one is not a name.
    for (int at = text.indexOfChar (';'); at >= 0; at = text.indexOfChar (';'))
    {
        // "Soft;Warm;Co" yields Soft and Warm, and the unfinished Co is dropped.
        favourites.add (text.substring (0, at));
        text = text.substring (at + 1);
    }
}

void PresetImageList::saveFavourites()
{
    juce::String text;
    for (const auto& name : favourites)
        text << name << ";";
    if (auto* settings = userSettings())
    {
        settings->setValue (favouritesKey, text);
        settings->saveIfNeeded();
    }
}

//==============================================================================
juce::String PresetImageList::getEffectPresetsFolder (const juce::String& group) const
{
    // The result ends in a slash. With folderName "Oil" and group "Mine" it ends in "Oil/Mine/";
    // with layer-stack presets the type folder is left out and it ends in "Mine/".
    auto path = getPresetFolder (PresetFolder::effectPresets).getFullPathName() + "/";
    if (! host.usesLayerStackPresets() && folderName.isNotEmpty())
        path << folderName << "/";
    if (group.isNotEmpty())
        path << group << "/";
    return path;
}

juce::String PresetImageList::getLayerPresetsFolder (const juce::String& group) const
{
    auto path = getPresetFolder (PresetFolder::layerPresets).getFullPathName() + "/";
    if (group.isNotEmpty())
        path << group << "/";
    return path;
}

juce::Array<juce::File> PresetImageList::listEffectPresetFiles (const juce::String& group) const
{
    // The trailing star also takes in ".prel" files, which get a layer badge on their tile.
    return listFiles (getEffectPresetsFolder (group), "*.pre*", true);
}

juce::Array<juce::File> PresetImageList::listEffectPreviewFiles (const juce::String& group) const
{
    return listFiles (getEffectPresetsFolder (group), "*.jpg", false);
}

juce::Array<juce::File> PresetImageList::listLayerPresetFiles (const juce::String& group) const
{
    return listFiles (getLayerPresetsFolder (group), "*.pre", true);
}

juce::Array<juce::File> PresetImageList::listLayerPreviewFiles (const juce::String& group) const
{
    return listFiles (getLayerPresetsFolder (group), "*.jpg", false);
}

juce::Array<juce::File> PresetImageList::getAllPresetFiles() const
{
    // Gathers the same files in the same order as presetFiles gets in buildList(), but afresh from
    // disk and without touching the list. Favourites are not moved to the front.
    auto files = listEffectPresetFiles ({});
    if (host.usesLayerStackPresets())
        files.addArray (listLayerPresetFiles ({}));
    sortNaturally (files);
    return files;
}

//==============================================================================
void PresetImageList::placeScroller()
{
    if (scroller == nullptr)
        return;
    // A horizontal strip more than 60 pixels narrower than the list is centred: with a content of
    // 500 in a list of 800 the scroller starts at 150 and is 500 wide. Otherwise it fills the
    // list.
    if (content != nullptr && ! vertical && ! gridMode && content->getWidth() < getWidth() - 60)
        setBoundsExpression (*scroller, "(parent.width - " + juce::String (content->getWidth()) + ") / 2, 0, left + "
                                            + juce::String (content->getWidth()) + ", top + " + juce::String (getHeight()));
    else
        setBoundsExpression (*scroller, "0, 0, parent.width, parent.height");
}

void PresetImageList::buildList()
{
    if (scroller != nullptr)
    {
        // The marks, badges and selection frame are children of the content, which goes with the
        // scroller. Running fades are cancelled first, and every pointer to these parts is dropped
        // so that none outlives them.
        animator.cancelAllAnimations (false);
        deleteButtons.clear();
        favouriteButtons.clear();
        layerBadges.clear();
        delete std::exchange (scroller, nullptr);
        content = nullptr;
        selectionFrame = nullptr;
    }
    tiles.clear();

    presetFiles = listEffectPresetFiles ({});
    previewFiles = listEffectPreviewFiles ({});
    layerPresetFiles.clear();
    layerPreviewFiles.clear();
    if (host.usesLayerStackPresets())
    {
        layerPresetFiles = listLayerPresetFiles ({});
        presetFiles.addArray (layerPresetFiles);
        layerPreviewFiles = listLayerPreviewFiles ({});
        previewFiles.addArray (layerPreviewFiles);
    }
    // Must be sorted before any tile is made, since tiles and marks keep their index in this
    // order.
    sortNaturally (presetFiles);
    sortNaturally (previewFiles);

    scroller = new SxScroller ("ImageListScroller");
    scroller->setComponentID ("scrollerComponent");
    // With true the list also hears the mouse on nested children, so a long press or drag that
    // starts on a tile arrives here.
    scroller->addMouseListener (this, true);
    scroller->setInterceptsMouseClicks (true, true);
    addAndMakeVisible (scroller);
    setBoundsExpression (*scroller, "0, 0, parent.width, parent.height");
    if (vertical || gridMode)
        scroller->horizontal = false;

    const int n = presetFiles.size();
    // An empty folder leaves a scroller without content and no tiles, which deletePreset() checks
    // for after its rebuild.
    if (n == 0)
        return;

    labelHeight = 39;
    // A vertical list 212 wide with 2 columns gives (212 - 12) / 2 - 5 = 95. A horizontal one 150
    // high gives 150 - 39 - 13 = 98, leaving room for the label. At least one column is assumed,
    // which avoids a division by zero.
    tileSize = vertical ? (float) ((getWidth() - 12) / juce::jmax (1, columns) - 5) : (float) (getHeight() - 39 - 13);
    const int t = (int) tileSize;

    content = new PresetListContent();
    // The vertical height is provisional and is replaced once the last row is known. The
    // horizontal width is final: 10 tiles of 98 need 980 + 50 + 5 = 1035.
    if (vertical)
        content->setBounds (0, 0, getWidth(), 2 * n * t);
    else
        content->setBounds (0, 0, n * t + 5 * n + 5, getHeight());
    content->setVisible (true);

    // Favourites first, each pass in file-name order.
    int placed = 0, x = 5, y = 5;
    int gridTile = 0, gridColumns = 1, gridRow = 0, gridGap = 5;
    if (gridMode)
    {
        // Tiles shrink with gridSize down to 40, and each column reckons with 16 pixels more than
        // the tile. For gridSize 120 and a width of 400 the tile is 68, the columns are 378 / 84 =
        // 4 and the gap is (400 - 272 - 10) / 5 = 23.
        gridTile = gridSize < 93 ? 40 : gridSize - 52;
        gridColumns = juce::jmax (1, (getWidth() - 22) / (gridSize < 93 ? 56 : gridSize - 36));
        gridRow = getGridRowHeight (gridSize);
        gridGap = (getWidth() - gridTile * gridColumns - 10) / (gridColumns + 1);
        if (gridGap < 6)
            gridGap = 5;
        tileSize = (float) gridTile;
    }
    for (const bool favouritePass : { true, false })
    {
        for (int i = 0; i < n; ++i)
        {
            if (favourites.contains (presetFiles[i].getFileNameWithoutExtension()) != favouritePass)
                continue;
            if (gridMode)
            {
                // With 4 columns, tile 68 and gap 23, the sixth tile (placed = 5) is in column 1
                // of row 1, at x = 91 + 23 = 114.
                createPresetTile (i, (placed % gridColumns) * (gridTile + gridGap) + gridGap, (placed / gridColumns) * gridRow + 5);
            }
            else
            {
                createPresetTile (i, x, y);
                x += t + 5;
                // Starts a new row when the next tile would cross the right edge. In a content 212
                // wide with t = 95 tiles stand at 5 and 105; the next would end at 300, so it
                // wraps. A horizontal content is wide enough for all its tiles.
                if (x + t > content->getWidth())
                {
                    x = 5;
                    y += t + 5;
                }
            }
            ++placed;
        }
    }

    if (gridMode)
    {
        // Rounds the rows up: 9 tiles in 4 columns give (9 + 3) / 4 = 3.
        content->setBounds (0, 0, getWidth() - 10, (placed + gridColumns - 1) / gridColumns * gridRow + 5);
        scroller->setScrollBarsShown (true, false);
    }
    else if (vertical)
    {
        scroller->setScrollBarsShown (true, false);
        content->setBounds (0, 0, scroller->getWidth(), y + t + 5);
    }
    else
    {
        scroller->setScrollBarsShown (false, true);
    }
    scroller->setScrollBarThickness (10);
    scroller->setViewedComponent (content, true);
    // Lets the scroller follow drags that begin on a tile.
    content->addMouseListener (scroller, true);
    placeScroller();
    // The flag holds for one rebuild: createPresetTile() has used it by now for the initial alpha
    // of the marks.
    editModeOnRebuild = false;
}

// Tries the image file beside the preset first, then the thumbnail stored in the preset. A preview
// that fails to load falls through to the thumbnail, and an invalid image is returned when neither
// exists.
juce::Image PresetImageList::loadTilePicture (const juce::File& preset) const
{
    const auto name = preset.getFileNameWithoutExtension();
    // A preview beside the preset counts only for its own name, letter case included.
    for (const auto& preview : previewFiles)
        if (preview.getParentDirectory() == preset.getParentDirectory() && preview.getFileNameWithoutExtension() == name)
        {
            const auto loaded = loadImageFile (preview.getFullPathName());
            if (loaded.succeeded())
                return juceImageOf (*loaded.image);
        }
    PresetContents contents;
    if (readPresetFile (preset, false, contents).wasOk() && contents.thumbnail.getSize() > 0)
        return decodeImageBytes (contents.thumbnail.getData(), contents.thumbnail.getSize(), preset.getFileName());
    return {};
}

void PresetImageList::createPresetTile (int index, int x, int y)
{
    const int t = (int) tileSize;
    const auto preset = presetFiles[index];
    const auto path = preset.getFullPathName();

    auto* frame = new SxImageComponent ("presetTileFrame");
    frame->setImage (picture (BinaryData::presetTileFrame_png, BinaryData::presetTileFrame_pngSize), juce::RectanglePlacement::stretchToFit);
    frame->setInterceptsMouseClicks (false, false);
    frame->setBounds (x, y, t + 6, t + 6);
    content->addAndMakeVisible (frame);

    auto* tile = new PresetImageListButton (*this, index, path);
    bool rendered = false;
    auto image = loadTilePicture (preset);
    // Rendered previews are kept by path, so they survive a rebuild and take the place of the
    // picture read from disk.
    for (const auto& preview : renderedPreviews)
        if (preview.path == path)
        {
            image = preview.image;
            rendered = true;
        }
    const auto clear = juce::Colours::transparentBlack;
    // A rendered preview fills the tile without keeping its proportions and at full opacity. A
    // picture from disk keeps them and brightens from 0.9 to 1 under the mouse.
    if (rendered)
        tile->setImages (false, true, false, image, 1.0f, clear, image, 1.0f, clear, image, 1.0f, clear);
    else
        tile->setImages (false, true, true, image, 0.9f, clear, image, 1.0f, clear, image, 1.0f, clear);
    tile->setBounds (x, y, t, t);
    tile->addListener (this);
    tile->setBufferedToImage (! rendered);
    content->addAndMakeVisible (tile);
    frame->toBehind (tile);
    tiles.add (tile);

    if (! vertical)
    {
        auto* label = new SxLabel ("presetLabel", preset.getFileNameWithoutExtension());
        label->setFont (juce::Font (13.0f));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        label->setJustificationType (juce::Justification::centred);
        label->setMinimumHorizontalScale (1.0f);
        label->setInterceptsMouseClicks (false, false);
        label->setSize (85, labelHeight);
        // The label's top edge meets the tile's bottom edge: for y = 5 and t = 98 the centre is at
        // 5 + 98 + 19 = 122.
        label->setCentrePosition (x + t / 2, y + t + labelHeight / 2);
        content->addAndMakeVisible (label);
        tile->label = label;
    }

    // One frame serves the whole list. It is made with the first tile, stays hidden, and is later
    // moved to the chosen tile.
    if (selectionFrame == nullptr)
    {
        auto* border = new WhiteTurquoiseThickBorderComponent ("borderImageComp");
        border->setBounds (x, y, t, t);
        border->setInterceptsMouseClicks (false, false);
        border->setAlpha (0.0f);
        content->addChildComponent (border);
        selectionFrame = border;
    }

    auto* remove = new SxImageButton (juce::String (index));
    setMarkImages (*remove, picture (BinaryData::presetDelete_png, BinaryData::presetDelete_pngSize));
    remove->setTooltip ("Permanently deletes this preset");
    remove->setBounds ((int) (0.05 * t + x), y + 2, 29, 29);
    // After a deletion the list is rebuilt in the middle of edit mode, so the marks must be
    // visible at once instead of fading in.
    remove->setAlpha (editModeOnRebuild ? 1.0f : 0.0f);
    remove->addListener (this);
    content->addAndMakeVisible (remove);
    deleteButtons.add (remove);

    const bool favourite = favourites.contains (preset.getFileNameWithoutExtension());
    auto* star = new SxImageButton (juce::String (index));
    star->setToggleState (favourite, juce::dontSendNotification);
    setMarkImages (*star, favourite ? picture (BinaryData::presetFavouriteOn_png, BinaryData::presetFavouriteOn_pngSize)
                                    : picture (BinaryData::presetFavouriteOff_png, BinaryData::presetFavouriteOff_pngSize));
    star->setTooltip ("Moves this preset to the beginning");
    star->setBounds ((int) (0.65 * t + x), y + 5, 23, 23);
    // A favourite shows its star outside edit mode too; with deleteOnly no star is shown at all.
    star->setAlpha (! deleteOnly && (editModeOnRebuild || favourite) ? 1.0f : 0.0f);
    star->addListener (this);
    content->addAndMakeVisible (star);
    favouriteButtons.add (star);

    if (preset.getFileExtension().equalsIgnoreCase (".prel") || layerPresetFiles.contains (preset))
    {
        auto* badge = new SxImageComponent ("presetLayerBadge");
        badge->setImage (picture (BinaryData::presetLayerBadge_png, BinaryData::presetLayerBadge_pngSize), juce::RectanglePlacement::stretchToFit);
        badge->setInterceptsMouseClicks (false, false);
        badge->setBounds ((int) (0.05 * t + x + 2), y + 5, 23, 23);
        // The badge sits in the same corner as the delete mark, so one is visible while the other
        // is not.
        badge->setAlpha (editModeOnRebuild ? 0.0f : 1.0f);
        content->addAndMakeVisible (badge);
        layerBadges.add (badge);
    }

    // The marks take clicks only while edit mode shows them.
    remove->setInterceptsMouseClicks (editMode, false);
    star->setInterceptsMouseClicks (editMode && ! deleteOnly, false);
}

void PresetImageList::resized()
{
    // Only the horizontal strip is placed again. Tiles keep the size and position that buildList()
    // gave them until the next build.
    if (vertical || gridMode || content == nullptr)
        return;
    placeScroller();
}

//==============================================================================
void PresetImageList::fade (juce::Component& component, float alpha)
{
    // The target bounds are the present ones, so only the alpha changes.
    animator.animateComponent (&component, component.getBounds(), alpha, fadeMilliseconds, false, 1.0, 1.0);
}

void PresetImageList::setEditMarksClickable (bool clickable)
{
    for (auto* b : deleteButtons)
        b->setInterceptsMouseClicks (clickable, false);
    for (auto* b : favouriteButtons)
        b->setInterceptsMouseClicks (clickable && ! deleteOnly, false);
}

bool PresetImageList::isEditModeShown() const
{
    return ! deleteButtons.isEmpty() && editMode;
}

void PresetImageList::toggleEditMode()
{
    // Without tiles there is nothing to edit. For the same reason this method cannot leave edit
    // mode once the last preset is gone, which deletePreset() handles itself.
    if (deleteButtons.isEmpty())
        return;
    // The press that switches the mode must not also click the tile beneath it when the button is
    // released.
    clickConsumed = true;
    auto& toolkit = ToolkitHost::get();
    if (editMode)
    {
        editMode = false;
        toolkit.endModalPanel (this);
        for (auto* b : deleteButtons)
            fade (*b, 0.0f);
        for (auto* b : layerBadges)
            fade (*b, 1.0f);
        // Stars of favourites stay visible after editing.
        for (auto* b : favouriteButtons)
            if (! b->getToggleState())
                fade (*b, 0.0f);
        setEditMarksClickable (false);
        // Applies to one edit session only; the next starts with stars again unless it is set
        // anew.
        deleteOnly = false;
        // Rebuilding here would delete the tiles while chooseTile() still uses the clicked one.
        // The timer puts it off, and it takes place only if rebuildPending is set.
        startTimer (rebuildTimerId, rebuildDelayMilliseconds);
        return;
    }
    editMode = true;
    // The list stays modal until edit mode ends, so every way out of the mode must call
    // endModalPanel().
    toolkit.beginModalPanel (this, false);
    for (auto* b : deleteButtons)
        fade (*b, 1.0f);
    for (auto* b : layerBadges)
        fade (*b, 0.0f);
    if (! deleteOnly)
        for (auto* b : favouriteButtons)
            fade (*b, 1.0f);
    setEditMarksClickable (true);
}

//==============================================================================
void PresetImageList::mouseDown (const juce::MouseEvent&)
{
    // Each press starts afresh, whatever the previous gesture left in the flags.
    clickConsumed = false;
    pressArmed = true;
    startTimer (longPressTimerId, longPressMilliseconds);
}

void PresetImageList::mouseDrag (const juce::MouseEvent& e)
{
    if (e.getDistanceFromDragStart() > dragThreshold)
    {
        // Both flags are needed: the first suppresses the tile's click on release, the second
        // makes the long-press timer do nothing when it fires.
        clickConsumed = true;
        pressArmed = false;
    }
}

void PresetImageList::mouseUp (const juce::MouseEvent&)
{
    // Set by toggleFavourite(). The release that clicked a star reaches the list too and would
    // otherwise end edit mode below.
    if (ignoreNextMouseUp)
    {
        stopTimer (longPressTimerId);
        ignoreNextMouseUp = false;
        return;
    }
    if (clickConsumed)
    {
        clickConsumed = false;
        pressArmed = false;
        return;
    }
    pressArmed = false;
    // A plain click not claimed by anything else ends edit mode; the release after a drag scroll
    // does not.
    if (hasPhoto() && isEditModeShown() && (scroller == nullptr || ! scroller->isDragScrolling()))
        toggleEditMode();
}

void PresetImageList::timerCallback (int timerId)
{
    stopTimer (timerId);
    if (timerId == longPressTimerId)
    {
        // An ordinary release leaves the timer running, so pressArmed decides: it is false once
        // the button is up or the press became a drag, and then a short click does not open edit
        // mode.
        if (hasPhoto() && pressArmed)
        {
            clickConsumed = true;
            pressArmed = false;
            toggleEditMode();
        }
    }
    else if (timerId == rebuildTimerId && rebuildPending)
    {
        buildList();
    }
}

//==============================================================================
void PresetImageList::tileClicked (juce::Button* button)
{
    if (button == nullptr || clickConsumed)
        return;
    // The name is the index into presetFiles given in createPresetTile().
    const int index = button->getName().getIntValue();
    if (deleteButtons.contains (button))
    {
        if (hasPhoto())
            deletePreset (index);
    }
    else if (favouriteButtons.contains (button))
    {
        if (hasPhoto() && isEditModeShown())
            toggleFavourite (*button, index);
    }
    else if (tiles.contains (dynamic_cast<PresetImageListButton*> (button)))
    {
        chooseTile (*button);
    }
}

void PresetImageList::deletePreset (int index)
{
    const auto preset = presetFiles[index];
    // If the file is missing or cannot be deleted, nothing else changes and the tile stays.
    if (! preset.existsAsFile() || ! preset.deleteFile())
        return;
    const auto path = preset.getFullPathName();
    favourites.removeString (preset.getFileNameWithoutExtension());
    forgetRenderedPreview (path);
    if (callback != nullptr)
        callback->presetDeleted (path);
    // Only the preview beside this preset goes: another folder's preview of the same name
    // belongs to another preset.
    const auto preview = preset.withFileExtension ("jpg");
    if (previewFiles.contains (preview))
        preview.deleteFile();
    // The rebuild replaces all marks, and edit mode goes on, so the new ones must start visible.
    editModeOnRebuild = true;
    pressArmed = false;
    buildList();
    // With the last preset gone, toggleEditMode() would return at once for lack of delete marks.
    // The mode and its modal panel are therefore ended here.
    if (tiles.isEmpty())
    {
        editModeOnRebuild = false;
        editMode = false;
        ToolkitHost::get().endModalPanel (this);
    }
}

void PresetImageList::toggleFavourite (juce::Button& button, int index)
{
    // Favourites are kept by name without folder or extension, so an effect preset and a layer
    // preset of the same name share their mark.
    const auto name = presetFiles[index].getFileNameWithoutExtension();
    const bool mark = ! favourites.contains (name);
    if (mark)
        favourites.add (name);
    else
        favourites.removeString (name);
    button.setToggleState (mark, juce::dontSendNotification);
    setMarkImages (dynamic_cast<juce::ImageButton&> (button),
                   mark ? picture (BinaryData::presetFavouriteOn_png, BinaryData::presetFavouriteOn_pngSize)
                        : picture (BinaryData::presetFavouriteOff_png, BinaryData::presetFavouriteOff_pngSize));
    // The tile keeps its place while editing goes on; it moves in the rebuild that follows the end
    // of edit mode.
    rebuildPending = true;
    ignoreNextMouseUp = true;
    saveFavourites();
}

void PresetImageList::chooseTile (juce::Button& button)
{
    if (isEditModeShown())
        toggleEditMode();
    if (selectionFrame != nullptr)
    {
        // A fade-out begun by clearTiles() may still be running on the frame and would work
        // against the new fade.
        animator.cancelAnimation (selectionFrame, false);
        // Only the position changes, as all tiles of one build have the same size.
        selectionFrame->setTopLeftPosition (button.getPosition());
        selectionFrame->setVisible (true);
        selectionFrame->toFront (false);
        fade (*selectionFrame, 1.0f);
    }
    selectedPath = dynamic_cast<PresetImageListButton&> (button).presetPath;
    if (callback != nullptr)
        callback->presetChosen (selectedPath);
}

//==============================================================================
void PresetImageList::setRenderedPreview (const juce::String& path, const SxImageRgbaBytes& rgba)
{
    const auto image = juceImageOf (rgba);
    // One entry per path: a newer rendering replaces the older one instead of piling up beside it.
    auto found = std::find_if (renderedPreviews.begin(), renderedPreviews.end(), [&] (const auto& p) { return p.path == path; });
    if (found != renderedPreviews.end())
        found->image = image;
    else
        renderedPreviews.push_back ({ path, image });
    const auto clear = juce::Colours::transparentBlack;
    // Tiles already shown are updated in place; later builds take the picture from
    // renderedPreviews.
    for (auto* tile : tiles)
        if (tile->presetPath == path)
        {
            tile->setBufferedToImage (false);
            tile->setImages (false, true, false, image, 1.0f, clear, image, 1.0f, clear, image, 1.0f, clear);
        }
}

void PresetImageList::forgetRenderedPreview (const juce::String& path)
{
    renderedPreviews.erase (std::remove_if (renderedPreviews.begin(), renderedPreviews.end(), [&] (const auto& p) { return p.path == path; }),
                            renderedPreviews.end());
}

void PresetImageList::clearTiles()
{
    // The tiles themselves stay, with the pictures they show. What goes is the stored renderings
    // and the selection, so the next build reads its pictures from disk.
    renderedPreviews.clear();
    selectedPath.clear();
    if (selectionFrame != nullptr)
        fade (*selectionFrame, 0.0f);
}

void PresetImageList::showSelectedPreset()
{
    if (selectedPath.isEmpty() || scroller == nullptr || content == nullptr || selectionFrame == nullptr)
        return;
    for (auto* tile : tiles)
    {
        if (tile->presetPath != selectedPath)
            continue;
        // A running fade would go on changing the alpha that is set here directly.
        animator.cancelAnimation (selectionFrame, false);
        selectionFrame->setBounds (tile->getBounds());
        selectionFrame->setVisible (true);
        selectionFrame->setAlpha (1.0f);
        selectionFrame->toFront (false);
        if (gridMode)
        {
            // Aims to put the tile in the middle of the view: at y = 605, 68 high, in a view of
            // 300 this gives 605 + 34 - 150 = 489. With a content 700 high it is then limited to
            // 400, and content shorter than the view stays at 0.
            const int y = tile->getY() + tile->getHeight() / 2 - scroller->getViewHeight() / 2;
            scroller->setViewPosition (0, juce::jlimit (0, juce::jmax (0, content->getHeight() - scroller->getViewHeight()), y));
        }
        else
        {
            const int x = tile->getX() + tile->getWidth() / 2 - scroller->getViewWidth() / 2;
            scroller->setViewPosition (juce::jlimit (0, juce::jmax (0, content->getWidth() - scroller->getViewWidth()), x), 0);
        }
        return;
    }
}
