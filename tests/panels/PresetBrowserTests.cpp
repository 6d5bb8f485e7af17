/*
 * Drives the preset image list, the tab strip and the preset browsers as real components over real
 * preset files in a fresh home folder, then checks what they lay out, store and report. One
 * fixture prepares the settings file, a host and a recording callback; a second one built on it
 * adds a 1200 by 800 parent to hold a browser. In the browser tests a choice travels from a tile
 * through the list to the browser and on to the callback, whose arrays the tests read. Timers are
 * fired by hand through timerCallback, so slides, long presses and delayed saves need no waiting.
 * Files, settings and group names have to be in place before the list or browser is built.
 */
#include "foundation/data/PresetContainer.h"
#include "foundation/data/PresetFolders.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "panels/presets/PresetBrowserHost.h"
#include "panels/presets/PresetImageList.h"
#include "panels/presets/PresetManager.h"
#include "panels/presets/PresetManagerCategory.h"
#include "panels/presets/PresetSegmentController.h"
#include "support/ComponentSearch.h"
#include "support/TestHome.h"
#include "toolkit/FakeToolkitHost.h"
#include "toolkit/widgets/SxNamingDialog.h"
#include "toolkit/widgets/SxPopoverComboBox.h"
#include "toolkit/widgets/SxScroller.h"

#include <gtest/gtest.h>

namespace
{
// Answers the host's questions from public fields that are read at each call, so a test can take
// the photo away halfway through and the next click already sees the change.
class FakeBrowserHost : public PresetBrowserHost
{
public:
    bool hasSourceImage() const override { return photo; }
    bool usesLayerStackPresets() const override { return layerStack; }
    void showSavePresetDialog() override { ++saveDialogs; }
    juce::StringArray getCurrentGroupTypeNames() const override { return typeNames; }
    // Returns the same array as the type names, so a name added to typeNames is at once a tab name
    // and a folder name.
    juce::StringArray getCurrentGroupPresetFolderNames() const override { return typeNames; }
    // Type 0 is true at all times, type 7 follows modalHost, and every other number is false.
    bool isHost (int type) const override { return type == 7 ? modalHost : type == 0; }
    // The extension comes without its dot; the project files in these tests are named with
    // ".qzpr".
    juce::String getProjectExtension() const override { return "qzpr"; }

    bool photo = true;
    bool modalHost = false;
    bool layerStack = true;
    int saveDialogs = 0;
    juce::StringArray typeNames { "Oil" };
};

// Serves as the callback of a bare list and of a whole browser. Either way a chosen path ends up
// in the same chosen array, so both kinds of test read their result in one place.
class RecordingCallback : public PresetImageListCallback, public PresetManagerCallback
{
public:
    bool isRendering() override { return false; }
    void presetChosen (const juce::String& path) override { chosen.add (path); }
    void presetDeleted (const juce::String& path) override { deleted.add (path); }
    void randomize() override {}
    void effectChosen (int index) override { effects.add (index); }
    juce::StringArray getGroupNames() override { return groupNames; }
    // Keeps only the group index; the other two arguments are dropped, so no test can tell from
    // here which values were passed for them.
    void selectGroupByIndex (int group, int, bool) override { groups.add (group); }
    void presetFolderChanged() override { ++folderChanges; }
    int folderChanges = 0;

    juce::StringArray chosen, deleted;
    juce::Array<int> effects, groups;
    juce::StringArray groupNames { "Painting" };
};

// Looked up anew at each call instead of being kept in a static, so no test can hold on to a path
// that belongs to an earlier test's HOME.
juce::File effectFolder() { return getPresetFolder (PresetFolder::effectPresets); }
juce::File layerFolder() { return getPresetFolder (PresetFolder::layerPresets); }

// A real preset container whose thumbnail is one flat colour.
juce::File writePreset (const juce::File& folder, const juce::String& fileName, uint32_t colour = 0xff2040ffu)
{
    // Creates the folder first, so a caller may name one that does not exist yet, such as "Oil"
    // below the effect folder; the category tests make folders this way.
    folder.createDirectory();
    SxPropertySet settings;
    settings.setIntValue ("numberOfLayers", 1);
    SxImageRgbaBytes composite (8, 8);
    composite.fill (colour);
    const auto file = folder.getChildFile (fileName);
    // EXPECT rather than ASSERT, because the fatal form returns without a value and so does not
    // compile in a function that returns a File. A failed write is recorded and the test runs on.
    EXPECT_TRUE (writePresetFile (file, settings, composite).wasOk());
    return file;
}

// Each test starts with a fresh HOME, its own settings file and a window-sized list.
class PresetBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testing_support::useFreshHome();
        juce::PropertiesFile::Options options;
        options.applicationName = "PresetBrowserTests";
        options.filenameSuffix = ".settings";
        options.folderName = "PresetBrowserTests";
        // Only hands over the options. JUCE opens the settings file at the first getUserSettings
        // call, which is why HOME has to be replaced before anything asks for the settings.
        toolkit.applicationProperties().setStorageParameters (options);
    }

    // The bounds and the callback are set before buildList, as the layout depends on the width: a
    // strip narrower than the list is centred in it. The caller owns the list, which has to go
    // before the fixture's host and callback that it refers to.
    std::unique_ptr<PresetImageList> makeList (int width = 1000)
    {
        auto list = std::make_unique<PresetImageList> (host, juce::String(), false);
        list->setBounds (0, 0, width, 128);
        list->callback = &callback;
        list->buildList();
        return list;
    }

    juce::StringArray tileNames (const PresetImageList& list)
    {
        // In layout order: left to right.
        auto tiles = list.getTiles();
        // Sorts a copy, so the list's own order stays as it was. Comparing x alone is enough for
        // the one-row strip; in grid mode it would mix tiles of different rows.
        std::sort (tiles.begin(), tiles.end(), [] (auto* a, auto* b) { return a->getX() < b->getX(); });
        juce::StringArray names;
        for (auto* tile : tiles)
            names.add (juce::File (tile->presetPath).getFileNameWithoutExtension());
        return names;
    }

    // Stores the raw text, semicolons included, without going through the list. Callers do this
    // before they construct the list that is to read it.
    void setFavourites (const juce::String& stored)
    {
        toolkit.applicationProperties().getUserSettings()->setValue (PresetImageList::favouritesKey, stored);
    }

    // Declared first, so it is constructed before the host and the callback and destroyed after
    // them.
    FakeToolkitHost toolkit;
    FakeBrowserHost host;
    RecordingCallback callback;
};

bool takesClicks (const juce::Component& c)
{
    bool self = false, children = false;
    // JUCE gives back two flags, one for the component itself and one for its children. Only the
    // first is returned, so a component that passes clicks on to its children but ignores its own
    // counts as not taking clicks.
    c.getInterceptsMouseClicks (self, children);
    return self;
}

// Builds a left-button event with separate current and press positions, so a drag is described by
// two points and the dragged flag. Press time and event time are the same instant, so the event
// never looks like a long press; tests that need one fire the list's timer instead.
juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position, juce::Point<float> downAt, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys::leftButtonModifier,
                             0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, downAt, now, 1, dragged);
}
}

//==============================================================================
TEST (PresetNaturalOrder, ComparesNamesAsPeopleCount)
{
    // The expected value is the exact result of comparing a with b, not just its sign. The loop
    // also compares b with a and wants the negated number, so each row checks both directions, and
    // a 0 has to be 0 both ways.
    struct Case { const char* a; const char* b; int expected; };
    // Digit runs count as numbers and letter case is ignored. "Preset 2" comes before "Preset 10"
    // because 2 < 10, although the character "2" is greater than "1". "Preset 1a" comes before
    // "preset 2" because 1 < 2 settles it before the "a" is reached. "7" and "007" are equal, so
    // leading zeros do not separate two names.
    const Case cases[] = {
        { "Preset 2.pre", "Preset 10.pre", -1 },
        { "Preset 1a.pre", "preset 2.pre", -1 },
        { "Take 7.pre", "Take 007.pre", 0 },
        { "Alpha.pre", "alpha.pre", 0 },
        { "A1.pre", "Ab.pre", -1 },   // a digit before anything else
        { "Oil.pre", "Oil Light.pre", 1 }, // "." (46) after " " (32)
        { "Oil", "Oil Light", -1 },   // the name that ends first
        { "\xc3\xa9t\xc3\xa9.pre", "ete.pre", -1 }, // non-ASCII bytes are negative
        { "x99999999999999999999.pre", "x100000000000000000000.pre", -1 }, // runs past 64 bits
    };
    for (const auto& c : cases)
    {
        // The files need not exist, since only their names are compared. The text is converted
        // from UTF-8 explicitly because one name holds bytes above 127, which JUCE's plain char
        // constructor does not accept.
        const auto a = juce::File ("/p").getChildFile (juce::String::fromUTF8 (c.a));
        const auto b = juce::File ("/p").getChildFile (juce::String::fromUTF8 (c.b));
        EXPECT_EQ (compareFileNamesNaturally (a, b), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ (compareFileNamesNaturally (b, a), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST_F (PresetBrowserTest, ListsPresetsInNaturalOrder)
{
    // Written out of order and in mixed case. A plain character comparison would give "Preset 10",
    // "Preset 1a", "preset 2", since "0" sorts before "a" and capitals before small letters, so
    // the expected order can come only from the natural comparison.
    for (auto* name : { "Preset 10.pre", "preset 2.pre", "Preset 1a.pre" })
        writePreset (effectFolder(), name);
    auto list = makeList();
    EXPECT_EQ (tileNames (*list), juce::StringArray ({ "Preset 1a", "preset 2", "Preset 10" }));
}

TEST_F (PresetBrowserTest, ReadsFavouritesEachEndedBySemicolon)
{
    struct Case { const char* stored; juce::StringArray expected; };
    // A semicolon ends an entry instead of separating two. "A;B" therefore yields A alone, because
    // nothing ends B, and the blanks after the last semicolon in the third row make no entry
    // either. Blanks around the text are removed, while the one inside "Oil Light" stays.
    const Case cases[] = {
        { "A;B;", { "A", "B" } },
        { "A;B", { "A" } },
        { "  Oil;Oil Light;  ", { "Oil", "Oil Light" } },
        { "", {} },
    };
    for (const auto& c : cases)
    {
        setFavourites (c.stored);
        // A new list for each row, and it is never built: the favourites can be read without any
        // tiles or bounds.
        PresetImageList list (host, {}, false);
        EXPECT_EQ (list.getFavourites(), c.expected) << c.stored;
    }
}

TEST_F (PresetBrowserTest, FavouritesComeFirstInNameOrderAndKeepTheirMark)
{
    for (auto* name : { "A.pre", "B.pre", "C.pre", "D.pre", "E.pre", "Oil Light.pre" })
        writePreset (effectFolder(), name);
    // D is stored ahead of B, yet the tiles read B, D: the stored order does not matter within the
    // favourites. "Oil" matches no file and so gets no tile of its own.
    setFavourites ("D;B;Oil;");
    auto list = makeList();
    EXPECT_EQ (tileNames (*list), juce::StringArray ({ "B", "D", "A", "C", "E", "Oil Light" }));
    // A favourite named Oil does not make Oil Light one.
    for (auto* star : list->getFavouriteButtons())
    {
        // A star's component name is the index of its preset in getPresetFiles, written as text.
        // The delete buttons use the same scheme, so a button is matched to its file through this
        // index and not through its position among the buttons.
        const auto name = juce::File (list->getPresetFiles()[star->getName().getIntValue()]).getFileNameWithoutExtension();
        EXPECT_EQ (star->getToggleState(), name == "B" || name == "D") << name;
        // Outside edit mode a star is drawn only where it is switched on; the others are kept in
        // place at alpha 0.
        EXPECT_EQ (star->getAlpha(), star->getToggleState() ? 1.0f : 0.0f) << name;
    }
}

TEST_F (PresetBrowserTest, LayerPresetsCarryABadge)
{
    // In the effect folder the ".prel" extension earns the badge, in capitals too, while in the
    // layer folder a plain ".pre" does. That makes three badges, for Glaze, Shine and Texture.
    // Hidden.prel is not listed at all, because the layer folder is searched for ".pre" only.
    writePreset (effectFolder(), "Dusk.pre");
    writePreset (effectFolder(), "Glaze.prel");
    writePreset (effectFolder(), "Shine.PREL");
    writePreset (layerFolder(), "Texture.pre");
    writePreset (layerFolder(), "Hidden.prel");
    auto list = makeList();
    EXPECT_EQ (tileNames (*list), juce::StringArray ({ "Dusk", "Glaze", "Shine", "Texture" }));
    EXPECT_EQ (list->getLayerBadges().size(), 3);
}

TEST_F (PresetBrowserTest, ContentWidthFollowsThePresetCountAndANarrowStripIsCentred)
{
    for (int i = 0; i < 40; ++i)
        writePreset (effectFolder(), "P" + juce::String (i) + ".pre");
    auto list = makeList (1000);
    // 40 tiles of 76 pixels plus 205 make 3245, wider than the 1000-pixel list, so the scroller
    // fills the list from x = 0 and nothing is centred.
    EXPECT_EQ (list->getContent()->getWidth(), 40 * 76 + 205);
    EXPECT_EQ (list->getScroller()->getX(), 0);
    EXPECT_EQ (list->getTiles()[0]->getWidth(), 76);

    // Leaves P0 and P1. The files vanish behind the list's back, so the tiles change only with the
    // buildList that follows.
    for (int i = 2; i < 40; ++i)
        effectFolder().getChildFile ("P" + juce::String (i) + ".pre").deleteFile();
    list->buildList();
    // With two tiles the extra width is 15 instead of 205, which gives 167. The scroller shrinks
    // to that width and sits at (1000 - 167) / 2 = 416, rounded down.
    const int width = 2 * 76 + 15;
    EXPECT_EQ (list->getContent()->getWidth(), width);
    EXPECT_EQ (list->getScroller()->getBounds(), juce::Rectangle<int> ((1000 - width) / 2, 0, width, 128));
    // A resize alone has to centre the strip again, here at (1400 - 167) / 2 = 616; no build is
    // asked for.
    list->setSize (1400, 128);
    EXPECT_EQ (list->getScroller()->getX(), (1400 - width) / 2);
}

TEST_F (PresetBrowserTest, TilePicturesComeFromTheirOwnPreviewOrThumbnail)
{
    writePreset (effectFolder(), "Dusk.pre", 0x0000ffffu); // opaque red thumbnails
    // The two names differ only in case, so this needs a file system that tells them apart. On one
    // that does not, the second write would land on the first file and the count of three tiles
    // below would not be reached.
    writePreset (effectFolder(), "dusk.pre", 0x0000ffffu);
    juce::Image green (juce::Image::RGB, 8, 8, true);
    green.clear (green.getBounds(), juce::Colours::lime);
    juce::PNGImageFormat png;
    {
        // The inner block closes the stream, so the picture is completely on disk before the list
        // reads it. PNG data under a ".jpg" name is enough here, as the picture is recognised by
        // its content.
        juce::FileOutputStream out (effectFolder().getChildFile ("dusk.jpg"));
        png.writeImageToStream (green, out);
    }
    // A file that cannot be read as a preset still gets a tile, only without a picture, so the
    // user can see it and delete it.
    effectFolder().getChildFile ("Broken.pre").replaceWithText ("VER3 but nothing else");
    auto list = makeList();
    ASSERT_EQ (list->getTiles().size(), 3);
    for (auto* tile : list->getTiles())
    {
        const auto name = juce::File (tile->presetPath).getFileName();
        const auto image = tile->getNormalImage();
        if (name == "Broken.pre")
        {
            EXPECT_FALSE (image.isValid());
            continue;
        }
        ASSERT_TRUE (image.isValid()) << name;
        // The middle pixel is sampled, well away from anything that may be drawn along the edges
        // of the tile.
        const auto pixel = image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2);
        // Only dusk.pre takes dusk.jpg: Dusk.pre keeps its own thumbnail.
        if (name == "dusk.pre")
            EXPECT_GT (pixel.getGreen(), 200) << name;
        else
            EXPECT_GT (pixel.getRed(), 200) << name;
    }
}

TEST_F (PresetBrowserTest, RenderedPreviewsReplaceTheTileAndSurviveRebuildsUntilCleared)
{
    const auto path = writePreset (effectFolder(), "Dusk.pre").getFullPathName();
    writePreset (effectFolder(), "dusk.pre");
    auto list = makeList();
    // The preview is 4 pixels wide while the stored thumbnails are 8, so the width alone tells
    // below which picture a tile is using.
    SxImageRgbaBytes preview (4, 4);
    preview.fill (0xff00ff00u);
    list->setRenderedPreview (path, preview);
    // Setting the same path again replaces the entry, so the number of previews stays at one.
    list->setRenderedPreview (path, preview);
    EXPECT_EQ (list->getRenderedPreviews().size(), 1u);
    list->buildList();
    // Compares two truths for each tile: it is 4 pixels wide exactly when its path is the
    // previewed one. This also catches a preview that is matched without regard to case and lands
    // on dusk.pre.
    for (auto* tile : list->getTiles())
        EXPECT_EQ (tile->getNormalImage().getWidth() == 4, tile->presetPath == path) << tile->presetPath;
    list->forgetRenderedPreview (path);
    EXPECT_TRUE (list->getRenderedPreviews().empty());
    list->setRenderedPreview (path, preview);
    // Clearing the tiles drops the previews and the selection, while buildList above kept the
    // previews. A caller that only wants to refresh the list therefore has to use buildList.
    list->clearTiles();
    EXPECT_TRUE (list->getRenderedPreviews().empty());
    EXPECT_TRUE (list->getSelectedPath().isEmpty());
}

//==============================================================================
TEST_F (PresetBrowserTest, ADeleteRemovesThePresetAndOnlyItsOwnPreview)
{
    // The same file name in both folders, each with a ".jpg" beside it. A delete that looked for
    // the preview by name alone, or in the wrong folder, would take the other one.
    const auto dusk = writePreset (effectFolder(), "Dusk.pre");
    const auto layerDusk = writePreset (layerFolder(), "Dusk.pre");
    const auto ownPreview = effectFolder().getChildFile ("Dusk.jpg");
    const auto otherPreview = layerFolder().getChildFile ("Dusk.jpg");
    ASSERT_TRUE (ownPreview.replaceWithText ("x") && otherPreview.replaceWithText ("x"));
    setFavourites ("Dusk;");
    auto list = makeList();
    list->toggleEditMode();
    ASSERT_TRUE (list->isEditModeShown());
    EXPECT_FALSE (toolkit.interfaceEnabled);
    list->clickConsumed = false; // the next press clears it

    // The loop has to stop after the click: the delete changes the very button list it is walking,
    // as the remaining preset's button is the first one afterwards.
    for (auto* remove : list->getDeleteButtons())
        if (list->getPresetFiles()[remove->getName().getIntValue()] == dusk)
        {
            list->tileClicked (remove);
            break;
        }
    EXPECT_FALSE (dusk.exists());
    EXPECT_FALSE (ownPreview.exists());
    EXPECT_TRUE (otherPreview.exists());
    EXPECT_TRUE (layerDusk.exists());
    EXPECT_EQ (callback.deleted, juce::StringArray (dusk.getFullPathName()));
    // Favourites are kept by name without a folder, so deleting one Dusk also removes the entry
    // although the other Dusk is still there.
    EXPECT_TRUE (list->getFavourites().isEmpty());
    // Edit mode stays on for the rest.
    EXPECT_TRUE (list->isEditModeShown());
    EXPECT_EQ (list->getDeleteButtons()[0]->getAlpha(), 1.0f);

    // Deleting the last preset ends edit mode by itself. With no tiles left there would be nothing
    // to edit, while the list would still hold the modal state and keep the interface disabled.
    list->tileClicked (list->getDeleteButtons()[0]);
    EXPECT_FALSE (layerDusk.exists());
    EXPECT_TRUE (list->getTiles().isEmpty());
    EXPECT_FALSE (list->isEditModeShown());
    EXPECT_FALSE (list->isCurrentlyModal (false));
    EXPECT_TRUE (toolkit.interfaceEnabled);
}

TEST_F (PresetBrowserTest, DeletesAndFavouritesNeedAPhotoAndEditMode)
{
    const auto dusk = writePreset (effectFolder(), "Dusk.pre");
    auto list = makeList();
    // This one pointer is used to the end of the test, across the switch to edit mode and two
    // favourite changes. If any of these steps came to rebuild the tiles, the star would have to
    // be fetched again.
    auto* star = list->getFavouriteButtons()[0];
    list->tileClicked (star);
    EXPECT_TRUE (list->getFavourites().isEmpty());

    list->toggleEditMode();
    list->clickConsumed = false;
    // Edit mode stays on here, so the missing photo is the only thing left that can refuse the two
    // clicks.
    host.photo = false;
    list->tileClicked (list->getDeleteButtons()[0]);
    list->tileClicked (star);
    EXPECT_TRUE (dusk.exists());
    EXPECT_TRUE (list->getFavourites().isEmpty());

    host.photo = true;
    list->clickConsumed = false;
    list->tileClicked (star);
    EXPECT_EQ (list->getFavourites(), juce::StringArray ("Dusk"));
    // The stored text ends in a semicolon even for a single name; without it the reader would not
    // count the entry.
    EXPECT_EQ (toolkit.applicationProperties().getUserSettings()->getValue (PresetImageList::favouritesKey), "Dusk;");
    list->tileClicked (star);
    EXPECT_TRUE (list->getFavourites().isEmpty());
}

TEST_F (PresetBrowserTest, ADragChoosesNothingAndALongPressNeedsAPhoto)
{
    writePreset (effectFolder(), "Dusk.pre");
    auto list = makeList();
    auto* tile = list->getTiles()[0];
    const juce::Point<float> start (30.0f, 30.0f);

    // A press and release on the spot clicks the tile.
    list->mouseDown (mouseAt (*tile, start, start, false));
    // Called through juce::Component, where mouseDown is public; the call is virtual, so the
    // tile's own handler still runs. The list gets its press first, as it tracks the drag and the
    // long press.
    static_cast<juce::Component*> (tile)->mouseDown (mouseAt (*tile, start, start, false));
    tile->mouseUp (mouseAt (*tile, start, start, false));
    list->mouseUp (mouseAt (*tile, start, start, false));
    ASSERT_EQ (callback.chosen.size(), 1);
    EXPECT_EQ (callback.chosen[0], tile->presetPath);

    // Nine pixels of drag: a scroll, no choice.
    list->mouseDown (mouseAt (*tile, start, start, false));
    static_cast<juce::Component*> (tile)->mouseDown (mouseAt (*tile, start, start, false));
    // The list has to see the drag before the tile's release. The tile decides about the click on
    // release, so a drag that arrived later could no longer stop the choice.
    list->mouseDrag (mouseAt (*tile, start.translated (9.0f, 0.0f), start, true));
    tile->mouseUp (mouseAt (*tile, start.translated (9.0f, 0.0f), start, true));
    list->mouseUp (mouseAt (*tile, start.translated (9.0f, 0.0f), start, true));
    EXPECT_EQ (callback.chosen.size(), 1);

    // A press held for a second enters edit mode only with a photo.
    host.photo = false;
    list->mouseDown (mouseAt (*tile, start, start, false));
    // Firing the timer by hand replaces the one-second wait. The check for a photo has to be made
    // when the timer fires or at the press before it; the photo is therefore restored ahead of a
    // new press below.
    list->timerCallback (PresetImageList::longPressTimerId);
    EXPECT_FALSE (list->isEditModeShown());
    host.photo = true;
    list->mouseDown (mouseAt (*tile, start, start, false));
    list->timerCallback (PresetImageList::longPressTimerId);
    EXPECT_TRUE (list->isEditModeShown());
    EXPECT_TRUE (list->isCurrentlyModal (false));
    // Its release clicks nothing; a click outside leaves edit mode.
    tile->mouseUp (mouseAt (*tile, start, start, false));
    list->mouseUp (mouseAt (*tile, start, start, false));
    EXPECT_EQ (callback.chosen.size(), 1);
    // JUCE calls this on a modal component when the user clicks somewhere outside it.
    list->inputAttemptWhenModal();
    EXPECT_FALSE (list->isEditModeShown());
    EXPECT_TRUE (toolkit.interfaceEnabled);
}

//==============================================================================
TEST (PresetSegmentControllerTest, LaysOutCentresAndReportsClicks)
{
    // Declared before the strip that holds a plain pointer to it, so it is still alive when the
    // strip is destroyed.
    struct Recorder : PresetSegmentControllerCallback
    {
        void segmentClicked (int index, PresetSegmentController*, juce::Button*) override { clicks.add (index); }
        juce::Array<int> clicks;
    } recorder;
    // The images are twice the size at which they are shown: 428 by 56 pixels give a tab of 214 by
    // 28.
    juce::Image tab (juce::Image::ARGB, 428, 56, true);
    juce::Component parent;
    parent.setSize (1000, 28);
    PresetSegmentController strip (true);
    strip.callback = &recorder;
    parent.addAndMakeVisible (strip);
    strip.setBounds (0, 0, 1000, 28);
    for (auto* name : { "Oil", "Watercolour", "Pencil" })
        strip.addSegment (tab, tab, tab, name);
    strip.buildTiles();
    // Three tabs of 214 make 642, and the row is centred at (1000 - 642) / 2 = 179. An index of -1
    // still answers with a tab's width, and getSegmentsWidth (2) adds up the first two tabs, which
    // is also the x of the third within the row.
    EXPECT_EQ (strip.getTotalWidth(), 642);
    EXPECT_EQ (strip.getRow()->getX(), 179);
    EXPECT_EQ (strip.getSegmentWidth (-1), 214);
    EXPECT_EQ (strip.getSegmentsWidth (2), 428);
    EXPECT_EQ (strip.getSelectedIndex(), 0);

    // The selected tab does not listen.
    strip.getSegments()[0]->triggerClick();
    // triggerClick only posts a message. Without running the loop the click would never be
    // delivered, and the check that nothing was recorded would pass for the wrong reason.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_TRUE (recorder.clicks.isEmpty());
    strip.setEnabled (false);
    // Calls the handler directly, past the button's own enabled check, so it is the strip itself
    // that has to refuse. Neither the report nor the selection may change.
    strip.buttonClicked (strip.getSegments()[2]);
    EXPECT_TRUE (recorder.clicks.isEmpty());
    EXPECT_EQ (strip.getSelectedIndex(), 0);
    strip.setEnabled (true);
    strip.buttonClicked (strip.getSegments()[2]);
    EXPECT_EQ (recorder.clicks, juce::Array<int> ({ 2 }));
    EXPECT_EQ (strip.getSelectedIndex(), 2);
}

TEST (PresetSegmentControllerTest, FittedLabelsWidenTheirTabs)
{
    juce::Image tab (juce::Image::ARGB, 100, 56, true);
    PresetSegmentController strip (false);
    strip.setSize (1000, 28);
    const juce::String name ("A rather long layer type name");
    strip.addSegment (tab, tab, tab, name);
    // Set after the segment was added and still honoured, so the widths are not settled in
    // addSegment. It has to be set before buildTiles, which places the tabs.
    strip.fitLabels = true;
    strip.buildTiles();
    // The tab is as wide as its text in the 14-point font plus 32 pixels. The image alone would
    // give 100 / 2 = 50, too narrow for this name.
    const int expected = juce::Font (14.0f).getStringWidth (name) + 32;
    EXPECT_EQ (strip.getSegmentWidth (0), expected);
    EXPECT_EQ (strip.getSegments()[0]->getWidth(), expected);
    // The label inside the tab is never narrower than 190 pixels, even where the tab itself is.
    EXPECT_EQ (strip.getSegments()[0]->getChildComponent (0)->getWidth(), juce::jmax (190, expected));
}

//==============================================================================
namespace
{
// Adds a parent component in place of the application window. Browsers attach themselves and their
// up arrow to it, and since each browser is a local of its test, it is destroyed before this
// parent.
class PresetManagerTest : public PresetBrowserTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, so HOME and the settings are ready before any browser
        // exists.
        PresetBrowserTest::SetUp();
        main.setSize (1200, 800);
        toolkit.application = &main;
    }

    std::unique_ptr<PresetManager> makeBrowser()
    {
        // The y of 800 puts the browser just below the window's lower edge, which is its hidden
        // position; showPanel later moves it up by its height of 155. The callback is set on the
        // browser only, so whatever a tile reports has to pass through the browser.
        auto browser = std::make_unique<PresetManager> (host);
        browser->callback = &callback;
        main.addAndMakeVisible (*browser);
        browser->setBounds (0, 800, 1200, 155);
        browser->buildPanel();
        return browser;
    }

    // Placed as the shell places it, then built.
    std::unique_ptr<PresetManagerCategory> makeCategoryBrowser (PresetBrowserHost& browserHost, bool projects = false)
    {
        // The host is a parameter so that project tests can pass their own; it has to outlive the
        // browser. Projects are switched on before buildPanel, because that is when the folders
        // are scanned. Unlike makeBrowser, this places the browser inside the window, at y = 645.
        auto browser = std::make_unique<PresetManagerCategory> (browserHost);
        browser->callback = &callback;
        browser->setProjectsEnabled (projects);
        main.addAndMakeVisible (*browser);
        browser->setBounds (0, 800 - 155, 1200, 155);
        browser->buildPanel();
        return browser;
    }

    juce::Component main;
};

// Searches depth first: a child is tested, then everything below it, before its next sibling. The
// component name is compared, not the caption, and a component of that name that is not a button
// is passed over. The result is null when nothing matches, so callers that use it directly count
// on the button being there.
juce::Button* buttonNamed (juce::Component& root, const juce::String& name)
{
    for (auto* child : root.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getName() == name)
            return button;
        if (auto* found = buttonNamed (*child, name))
            return found;
    }
    return nullptr;
}
}

TEST_F (PresetManagerTest, BuildsTheLayerStackHeaderAndList)
{
    writePreset (effectFolder(), "Dusk.pre");
    auto browser = makeBrowser();
    auto* list = browser->getList();
    ASSERT_NE (list, nullptr);
    EXPECT_EQ (list->getBounds(), juce::Rectangle<int> (0, 28, 1200, 128));
    EXPECT_EQ (list->getTiles().size(), 1);
    // The fake host uses layer stack presets by default, and in that mode the header has no tabs,
    // scroll arrows or random button. A test that needs the tabs visible sets layerStack to false.
    EXPECT_FALSE (browser->getStripArea()->isVisible());
    EXPECT_FALSE (buttonNamed (*browser, "leftArrowButton")->isVisible());
    EXPECT_FALSE (buttonNamed (*browser, "rightArrowButton")->isVisible());
    EXPECT_FALSE (buttonNamed (*browser, "randomizeEffectButton")->isVisible());
    // The up arrow belongs to the window and not to the browser, since it has to stay in sight
    // while the browser lies below the edge. It is 30 pixels high at y = 767, which leaves 3
    // pixels beneath it.
    EXPECT_EQ (browser->getUpArrow()->getParentComponent(), &main);
    EXPECT_EQ (browser->getUpArrow()->getBounds(), juce::Rectangle<int> (0, 800 - 33, 41, 30));
    EXPECT_EQ (browser->getPresetFolder(), effectFolder().getFullPathName() + "/");

    // A new preset file shows after the next build.
    writePreset (effectFolder(), "Glaze.pre");
    browser->buildPanel();
    // The list is fetched again instead of reusing the earlier pointer, as a build may have put a
    // new list in its place.
    EXPECT_EQ (browser->getList()->getTiles().size(), 2);
}

TEST_F (PresetManagerTest, ChoicesNeedAPhotoAndTheHeaderButtonsAct)
{
    const auto dusk = writePreset (effectFolder(), "Dusk.pre");
    auto browser = makeBrowser();
    auto* list = browser->getList();
    host.photo = false;
    list->tileClicked (list->getTiles()[0]);
    EXPECT_TRUE (callback.chosen.isEmpty());
    host.photo = true;
    list->tileClicked (list->getTiles()[0]);
    EXPECT_EQ (callback.chosen, juce::StringArray (dusk.getFullPathName()));

    // handleButton runs the action at once, so no message loop is needed between the click and the
    // check.
    browser->handleButton (buttonNamed (*browser, "addPresetButton"));
    EXPECT_EQ (host.saveDialogs, 1);

    browser->handleButton (buttonNamed (*browser, "removePresetButton"));
    EXPECT_TRUE (list->isEditModeShown());
    // From the header's remove button, edit mode arms the delete buttons only. The stars must not
    // take clicks, or one lying over a tile could catch a press that was meant for a delete.
    EXPECT_TRUE (takesClicks (*list->getDeleteButtons()[0]));
    EXPECT_FALSE (takesClicks (*list->getFavouriteButtons()[0]));
    list->inputAttemptWhenModal();
    EXPECT_FALSE (list->isEditModeShown());
}

TEST_F (PresetManagerTest, SlidesInAndOutAndWritesTheOpenState)
{
    auto browser = makeBrowser();
    auto* settings = toolkit.applicationProperties().getUserSettings();
    auto* up = browser->getUpArrow();

    browser->showPanel();
    EXPECT_TRUE (browser->getAnimator().isAnimating (browser.get()));
    // Making the arrow transparent is not enough, because a component at alpha 0 still receives
    // the mouse. Its clicks have to be switched off as well, and both are undone when the browser
    // hides.
    EXPECT_EQ (up->getAlpha(), 0.0f);
    EXPECT_FALSE (takesClicks (*up));
    // A hide during the show slide is ignored.
    browser->hidePanel();
    EXPECT_TRUE (browser->isPanelShown());
    // Ends the slide without waiting for it. The final bounds and the stored open state are
    // checked only after this step.
    browser->timerCallback (PresetManager::shownTimerId);
    EXPECT_EQ (browser->getBounds(), juce::Rectangle<int> (0, 800 - 155, 1200, 155));
    EXPECT_TRUE (settings->getBoolValue (PresetManager::openedKey, false));

    // A shown browser does not slide up again, whatever reaches the up arrow.
    browser->handleButton (up);
    EXPECT_FALSE (browser->getAnimator().isAnimating (browser.get()));
    EXPECT_EQ (browser->getY(), 800 - 155);

    browser->handleButton (buttonNamed (*browser, "presetArrowDownButton"));
    EXPECT_EQ (up->getAlpha(), 1.0f);
    EXPECT_TRUE (takesClicks (*up));
    browser->timerCallback (PresetManager::hiddenTimerId);
    EXPECT_EQ (browser->getY(), 800);
    // The default passed here is the opposite of the expected value, as it is in the check after
    // showing. A missing entry would therefore fail, and the test proves that the state was really
    // written.
    EXPECT_FALSE (settings->getBoolValue (PresetManager::openedKey, true));
    // A hidden browser follows the lower edge when the window grows; if it stayed at 800, it would
    // show inside the taller window.
    main.setSize (1200, 900);
    EXPECT_EQ (browser->getY(), 900);
}

TEST_F (PresetManagerTest, DisablingLeavesTheListAndArrowsUsable)
{
    writePreset (effectFolder(), "Dusk.pre");
    auto browser = makeBrowser();
    browser->setEnabled (false);
    EXPECT_FALSE (browser->isBrowserEnabled());
    EXPECT_FALSE (buttonNamed (*browser, "addPresetButton")->isEnabled());
    EXPECT_FALSE (buttonNamed (*browser, "removePresetButton")->isEnabled());
    EXPECT_FALSE (browser->getEffectStrip()->isEnabled());
    // In JUCE a disabled component makes all its children report disabled too. A tile that is
    // still enabled therefore shows that the browser keeps its own flag, read through
    // isBrowserEnabled, and disables chosen parts one by one.
    EXPECT_TRUE (browser->getList()->getTiles()[0]->isEnabled());
    EXPECT_TRUE (buttonNamed (*browser, "presetArrowDownButton")->isEnabled());
    EXPECT_TRUE (browser->getUpArrow()->isEnabled());
    // Strip clicks are ignored while disabled.
    browser->segmentClicked (0, browser->getEffectStrip(), browser->getEffectStrip()->getSegments()[0]);
    EXPECT_TRUE (callback.effects.isEmpty());
    browser->setEnabled (true);
    browser->segmentClicked (0, browser->getEffectStrip(), browser->getEffectStrip()->getSegments()[0]);
    EXPECT_EQ (callback.effects, juce::Array<int> ({ 0 }));
}

TEST_F (PresetManagerTest, AGroupStripClickDropsAPendingTabReport)
{
    callback.groupNames = { "Painting", "Drawing" };
    // Twenty more names beside "Oil" make 21 tabs, enough for tab 15 to lie outside the visible
    // part of the strip.
    for (int i = 0; i < 20; ++i)
        host.typeNames.add ("Type " + juce::String (i));
    auto browser = makeBrowser();
    auto* groups = browser->getGroupStrip();
    ASSERT_NE (groups, nullptr);
    // Converts the list's top left corner into the browser's coordinates: 30 pixels of group
    // strip, then the 28-pixel header.
    EXPECT_EQ (browser->getLocalPoint (browser->getList(), juce::Point<int>()).y, 30 + 28);

    // A far tab scrolls the effect strip first: its report waits.
    auto* far = browser->getEffectStrip()->getSegments()[15];
    browser->segmentClicked (15, browser->getEffectStrip(), far);
    EXPECT_TRUE (browser->isTimerRunning (PresetManager::effectChoiceTimerId));
    EXPECT_TRUE (callback.effects.isEmpty());

    // The group click has to stop the waiting report. Otherwise tab 15 of the old group would be
    // announced after group 1 had been chosen, where the same number could mean another effect or
    // none.
    browser->segmentClicked (1, groups, groups->getSegments()[1]);
    EXPECT_FALSE (browser->isTimerRunning (PresetManager::effectChoiceTimerId));
    EXPECT_EQ (callback.groups, juce::Array<int> ({ 1 }));
    EXPECT_TRUE (callback.effects.isEmpty());
}

TEST_F (PresetManagerTest, TheModalPresentationHoldsTheWindowWhileShown)
{
    // Set before the browser is made, so that type 7 already answers true whenever the browser
    // asks.
    host.modalHost = true;
    auto browser = makeBrowser();
    EXPECT_EQ (browser->getGroupStrip(), nullptr);
    browser->showPanel();
    EXPECT_TRUE (browser->isCurrentlyModal (false));
    EXPECT_FALSE (toolkit.interfaceEnabled);
    // The show slide has to be over first, because a hide that arrives during it is ignored and
    // the click outside would then do nothing.
    browser->timerCallback (PresetManager::shownTimerId);
    // A click outside hides it.
    browser->inputAttemptWhenModal();
    EXPECT_FALSE (browser->isPanelShown());
    EXPECT_FALSE (browser->isCurrentlyModal (false));
    EXPECT_TRUE (toolkit.interfaceEnabled);
}

//==============================================================================
namespace
{
// Adds only the answer that a project group exists; the tests also call setProjectsEnabled (true),
// so host and browser agree.
class ProjectHost : public FakeBrowserHost
{
public:
    bool hasProjectGroup() const override { return true; }
};
}

TEST_F (PresetManagerTest, CategoryFoldersComeFromTheTreeAndItsSignature)
{
    const auto root = effectFolder();
    for (auto* path : { "Oil", "Pencil", ".hidden" })
        root.getChildFile (path).createDirectory();
    PresetManagerCategory browser (host);
    browser.callback = &callback;
    browser.scanFolders();
    // The signature is the whole folder tree as one text: a bar before each top folder, a slash
    // after it, then its sub-folders each ended by a colon, and a closing bar. Hidden folders are
    // left out. Comparing two such texts shows whether the tree has changed.
    EXPECT_EQ (browser.getSignature(), "|Oil/|Pencil/|");
    // In a flat tree the folders are categories, and there is no group, which is what -1 says.
    EXPECT_TRUE (browser.getGroups().isEmpty());
    EXPECT_EQ (browser.getCurrentGroup(), -1);
    ASSERT_EQ (browser.getCategories().size(), 2);
    EXPECT_EQ (browser.getEffectNames(), juce::StringArray ({ "Oil", "Pencil" }));

    // One sub-folder anywhere makes every top folder a group.
    root.getChildFile ("Pencil/Graphite 10").createDirectory();
    root.getChildFile ("Pencil/Graphite 9").createDirectory();
    browser.scanFolders();
    // Graphite 10 was created first but stands after Graphite 9, so sub-folders follow the natural
    // order too. Oil is now the current group, and as it has no sub-folders the category list is
    // empty.
    EXPECT_EQ (browser.getSignature(), "|Oil/|Pencil/Graphite 9:Graphite 10:|");
    EXPECT_EQ (browser.getGroups().size(), 2);
    EXPECT_EQ (browser.getCurrentGroup(), 0);
    EXPECT_TRUE (browser.getCategories().isEmpty());

    EXPECT_EQ (browser.findFolderForPreset ("EffectPresets/Pencil/Graphite 9"), root.getChildFile ("Pencil/Graphite 9"));
    // Three forms are understood: a path that starts with the root's name, a bare sub-folder name
    // with blanks around it, and a top folder.
    EXPECT_EQ (browser.findFolderForPreset ("  Graphite 10 "), root.getChildFile ("Pencil/Graphite 10"));
    EXPECT_EQ (browser.findFolderForPreset ("Oil"), root.getChildFile ("Oil"));
    // Empty text, an unknown name, a step upwards and an absolute path all give an empty File, so
    // preset text cannot lead the browser out of its root.
    for (auto* nothing : { "", "Charcoal", "../..", "/tmp" })
        EXPECT_EQ (browser.findFolderForPreset (nothing), juce::File()) << nothing;
    EXPECT_EQ (browser.getRelativeFolder (root.getChildFile ("Pencil/Graphite 9")), "Pencil/Graphite 9");
    EXPECT_EQ (browser.getRelativeFolder (root), "");
    // A folder outside the root gives the same empty text as the root itself, so a caller cannot
    // tell the two apart from this result.
    EXPECT_EQ (browser.getRelativeFolder (root.getParentDirectory()), "");
}

TEST_F (PresetManagerTest, ProjectsComeFirstAndListTheirProjects)
{
    ProjectHost projectHost;
    const auto root = effectFolder();
    root.getChildFile ("Oil").createDirectory();
    root.getChildFile ("projects").createDirectory();
    PresetManagerCategory browser (projectHost);
    browser.callback = &callback;
    browser.setProjectsEnabled (true);
    browser.scanFolders();
    // The folder was created as "projects" but is listed once, as "Projects", and it stands ahead
    // of Oil although P sorts after O.
    EXPECT_EQ (browser.getSignature(), "|Projects/|Oil/|");
    EXPECT_TRUE (root.getChildFile ("Projects").isDirectory());

    writePreset (root.getChildFile ("Projects"), "Dusk.pre");
    root.getChildFile ("Projects/Harbour.qzpr").replaceWithText ("project");
    main.addAndMakeVisible (browser);
    browser.setBounds (0, 800, 1200, 155);
    browser.buildPanel();
    ASSERT_NE (browser.getList(), nullptr);
    EXPECT_EQ (browser.getList()->folderName, "Projects");
    EXPECT_EQ (browser.getPresetFolder(), root.getChildFile ("Projects").getFullPathName() + "/");
    const auto& files = browser.getList()->getPresetFiles();
    ASSERT_EQ (files.size(), 2);
    EXPECT_EQ (files[0].getFileName(), "Dusk.pre"); // sorted with the presets
    EXPECT_EQ (files[1].getFileName(), "Harbour.qzpr");
}

TEST_F (PresetManagerTest, TheDockedBrowserExpandsAndAppliesAGridChoiceAfterCollapsing)
{
    const auto dusk = writePreset (effectFolder(), "Dusk.pre");
    auto browser = makeBrowser();
    double clock = 0.0;
    // The animation reads its time from this function, so its progress depends only on the numbers
    // set here and not on the speed of the machine.
    browser->millisecondClock = [&clock] { return clock; };
    // Docking puts a separate component between window and browser. The window's layout then sets
    // the bounds of the dock, and the collapsed browser copies them; when expanded it grows
    // upwards beyond the dock and keeps the same lower edge.
    browser->dockIntoParent();
    auto* dock = browser->getDockComponent();
    ASSERT_NE (dock, browser.get());
    EXPECT_EQ (browser->getComponentID(), "presetManagerPanel");
    dock->setBounds (0, 800 - 155, 1200, 155);
    EXPECT_EQ (browser->getBounds(), dock->getBounds());
    ASSERT_NE (browser->getExpandTab(), nullptr);
    // The tab is centred on the 1200-pixel width and rests on the browser's upper edge: x = 570, y
    // = 645 - 14 = 631.
    EXPECT_EQ (browser->getExpandTab()->getBounds(), juce::Rectangle<int> (600 - 30, 800 - 155 - 14, 60, 14));

    // Four rows of the grid at most: 28 tabs, 115-pixel rows, 9 pixels below.
    const int expandedHeight = browser->getExpandedHeight();
    EXPECT_EQ (expandedHeight, 28 + 4 * 115 + 9);
    browser->handleButton (browser->getExpandTab());
    EXPECT_TRUE (browser->isTimerRunning (PresetManager::expansionTimerId));
    EXPECT_TRUE (browser->getList()->gridMode);
    // Half of the 200 milliseconds that the expansion takes. The curve starts fast and slows down,
    // so at half the time seven eighths of the way is done.
    clock = 100.0;
    browser->timerCallback (PresetManager::expansionTimerId);
    EXPECT_FLOAT_EQ (browser->getExpansionFraction(), 0.875f); // 1 - (1 - 0.5)^3
    clock = 200.0;
    browser->timerCallback (PresetManager::expansionTimerId);
    EXPECT_FALSE (browser->isTimerRunning (PresetManager::expansionTimerId));
    EXPECT_EQ (browser->getHeight(), expandedHeight);
    EXPECT_EQ (browser->getBottom(), dock->getBottom());
    EXPECT_EQ (browser->getExpandTab()->getTooltip(), "Show fewer presets");

    // A choice in the grid waits for the collapse, and the tab does nothing meanwhile.
    browser->getList()->tileClicked (browser->getList()->getTiles()[0]);
    EXPECT_TRUE (callback.chosen.isEmpty());
    EXPECT_EQ (browser->getPendingPresetPath(), dusk.getFullPathName());
    browser->handleButton (browser->getExpandTab());
    EXPECT_FALSE (browser->isExpanded());
    // Fires the timer before the collapse has ended: the path has to stay pending, and nothing may
    // be reported yet.
    browser->timerCallback (PresetManager::pendingPresetTimerId);
    EXPECT_TRUE (callback.chosen.isEmpty());
    // The collapse began at 200, so at 400 its 200 milliseconds are over. Only now does the timer
    // start that hands on the choice, which keeps the callback's work out of the animation.
    clock = 400.0;
    browser->timerCallback (PresetManager::expansionTimerId);
    EXPECT_EQ (browser->getBounds(), dock->getBounds());
    EXPECT_FALSE (browser->getList()->gridMode);
    EXPECT_TRUE (browser->isTimerRunning (PresetManager::pendingPresetTimerId));
    browser->timerCallback (PresetManager::pendingPresetTimerId);
    EXPECT_EQ (callback.chosen, juce::StringArray (dusk.getFullPathName()));
    EXPECT_TRUE (browser->getPendingPresetPath().isEmpty());
}

TEST_F (PresetManagerTest, AClickOutsideCollapsesTheDockedBrowserAtOnce)
{
    writePreset (effectFolder(), "Dusk.pre");
    auto browser = makeBrowser();
    browser->dockIntoParent();
    browser->getDockComponent()->setBounds (0, 800 - 155, 1200, 155);
    // The second argument switches the animation off, so the height is final on return and no
    // clock is needed.
    browser->setExpanded (true, false);
    EXPECT_EQ (browser->getHeight(), browser->getExpandedHeight());
    // Inside the browser nothing collapses.
    browser->collapseOnOutsideClick (browser->getList());
    EXPECT_TRUE (browser->isExpanded());
    // Has no parent and so is not part of the browser, which is all that counts as outside here.
    juce::Component elsewhere;
    browser->collapseOnOutsideClick (&elsewhere);
    EXPECT_FALSE (browser->isExpanded());
    EXPECT_EQ (browser->getHeight(), 155);
    // The height falls back at once, but the list is laid out again by a timer of its own. That
    // timer has to run before the list can be expected to have left grid mode.
    EXPECT_TRUE (browser->isTimerRunning (PresetManager::relayoutTimerId));
    browser->timerCallback (PresetManager::relayoutTimerId);
    EXPECT_FALSE (browser->getList()->gridMode);
}

namespace
{
// Collects the captions the user sees, in tab order, from the Label children of each tab. They are
// read from the components and not from the browser's category list, so a strip that was not
// rebuilt after a change shows up.
juce::StringArray tabLabels (PresetManagerCategory& browser)
{
    juce::StringArray names;
    for (auto* tab : browser.getEffectStrip()->getSegments())
        for (auto* child : tab->getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                names.add (label->getText());
    return names;
}
}

TEST_F (PresetManagerTest, GroupsOfferTheirCategoriesAsTabsAndTheChooserSwitchesThem)
{
    const auto root = effectFolder();
    // Three kinds of group: Oil with two categories, Pencil with one and Sketches with none.
    // Creating a sub-folder also creates its parent.
    for (auto* path : { "Oil/Thick", "Oil/Thin", "Pencil/Graphite", "Sketches" })
        root.getChildFile (path).createDirectory();
    auto browser = makeCategoryBrowser (host);

    auto* button = browser->getGroupButton();
    ASSERT_NE (button, nullptr);
    EXPECT_TRUE (button->isVisible());
    EXPECT_EQ (button->getButtonText(), "Oil");
    EXPECT_EQ (button->getTooltip(), "Preset group: Oil. Click to choose another group.");
    EXPECT_EQ (tabLabels (*browser), juce::StringArray ({ "Thick", "Thin" }));
    EXPECT_EQ (browser->getList()->folderName, "Oil/Thick");
    EXPECT_TRUE (browser->getStripArea()->isVisible());
    EXPECT_EQ (browser->getStripArea()->getX(), button->getWidth() + 30);

    // The chooser lists every group; picking one shows it, remembers it and says so.
    browser->handleButton (button);
    auto* chooser = browser->getGroupChooser();
    ASSERT_NE (chooser, nullptr);
    ASSERT_EQ (chooser->getNumItems(), 3);
    EXPECT_EQ (chooser->getItemText (2), "Sketches");
    browser->popoverItemSelected (chooser, 0); // the current group: nothing
    EXPECT_EQ (callback.folderChanges, 0);
    browser->popoverItemSelected (chooser, 1);
    EXPECT_EQ (browser->getCurrentGroup(), 1);
    EXPECT_EQ (tabLabels (*browser), juce::StringArray ({ "Graphite" }));
    EXPECT_EQ (browser->getList()->folderName, "Pencil/Graphite");
    EXPECT_EQ (callback.folderChanges, 1);
    auto* settings = toolkit.applicationProperties().getUserSettings();
    // What is remembered is the path relative to the root, group included, and not the tab's
    // index, which would mean a different folder in another group.
    EXPECT_EQ (settings->getValue (PresetManagerCategory::lastFolderKey), "Pencil/Graphite");

    // A group without sub-folders shows its own files, no tabs.
    browser->setCurrentGroup (2, true, {}, true);
    EXPECT_EQ (browser->getList()->folderName, "Sketches");
    EXPECT_FALSE (browser->getStripArea()->isVisible());
    EXPECT_EQ (settings->getValue (PresetManagerCategory::lastFolderKey), "Sketches");

    // A random preset's folder text brings its group and category back.
    browser->showFolderForPreset ("EffectPresets/Oil/Thin");
    EXPECT_EQ (browser->getCurrentGroup(), 0);
    EXPECT_EQ (browser->getList()->folderName, "Oil/Thin");
    // An unknown folder leaves everything as it was, without falling back to the first group.
    browser->showFolderForPreset ("Nowhere");
    EXPECT_EQ (browser->getList()->folderName, "Oil/Thin");

    // Disabled: the chooser stays shut and tab clicks do nothing.
    browser->setEnabled (false);
    EXPECT_FALSE (button->isEnabled());
    // Any chooser still open from before is closed first, so the null check below can only mean
    // that the disabled button opened no new one.
    browser->closeGroupChooser();
    browser->handleButton (button);
    EXPECT_EQ (browser->getGroupChooser(), nullptr);
}

TEST_F (PresetManagerTest, TheCategoryBrowserStartsInTheRememberedFolderAndFollowsTreeChanges)
{
    const auto root = effectFolder();
    for (auto* path : { "Charcoal", "Oil", "Pencil" })
        root.getChildFile (path).createDirectory();
    auto* settings = toolkit.applicationProperties().getUserSettings();
    // Stored before the browser is made, as the first build decides which folder to show.
    settings->setValue (PresetManagerCategory::lastFolderKey, "Oil");

    auto browser = makeCategoryBrowser (host);
    EXPECT_FALSE (browser->getGroupButton()->isVisible());
    EXPECT_EQ (browser->getList()->folderName, "Oil");
    // Charcoal, Oil, Pencil in name order, so the remembered Oil is index 1 and not the first tab.
    EXPECT_EQ (browser->getEffectStrip()->getSelectedIndex(), 1);
    EXPECT_EQ (browser->getStripArea()->getX(), 60);

    // A tab click remembers the category and shows it at once.
    auto* pencil = browser->getEffectStrip()->getSegments()[2];
    browser->segmentClicked (2, browser->getEffectStrip(), pencil);
    EXPECT_EQ (browser->getList()->folderName, "Pencil");
    // The index and the folder path are both stored. The path still names the right folder after
    // others have been added or renamed, when the index may not.
    EXPECT_EQ (settings->getIntValue (PresetManagerCategory::lastCategoryKey), 2);
    EXPECT_EQ (settings->getValue (PresetManagerCategory::lastFolderKey), "Pencil");
    EXPECT_EQ (callback.folderChanges, 1);

    // Unchanged tree: the same strip; a renamed folder: new tabs, the shown folder kept.
    auto* strip = browser->getEffectStrip();
    browser->buildPanel();
    // Compares the pointers: with the same signature the strip object itself is kept, not replaced
    // by an equal one.
    EXPECT_EQ (browser->getEffectStrip(), strip);
    ASSERT_TRUE (root.getChildFile ("Charcoal").moveFileTo (root.getChildFile ("Ink")));
    browser->buildPanel();
    // The number of folders is the same as before, so only their names can give the change away.
    // Pencil stays at index 2, and the shown folder with it.
    EXPECT_EQ (tabLabels (*browser), juce::StringArray ({ "Ink", "Oil", "Pencil" }));
    EXPECT_EQ (browser->getList()->folderName, "Pencil");
    EXPECT_EQ (browser->getEffectStrip()->getSelectedIndex(), 2);
}

TEST_F (PresetManagerTest, AnEmptyRootShowsItsOwnPresetsWithoutGroupsOrTabs)
{
    writePreset (effectFolder(), "Dusk.pre");
    auto browser = makeCategoryBrowser (host);
    EXPECT_FALSE (browser->getGroupButton()->isVisible());
    EXPECT_FALSE (browser->getStripArea()->isVisible());
    // An empty folder name means the root itself, so the list shows the files that lie directly in
    // it.
    EXPECT_EQ (browser->getList()->folderName, "");
    EXPECT_EQ (browser->getList()->getPresetFiles().size(), 1);
    EXPECT_EQ (browser->getPresetFolder(), browser->getRootPresetFolder());
}

namespace
{
// Records what the "Projects" group asks of the main component.
class RecordingProjectHost : public FakeBrowserHost
{
public:
    bool hasProjectGroup() const override { return true; }
    void showAlert (const juce::String& title, const juce::String&) override { alerts.add (title); }
    void askToReplaceProject (const juce::String& name, std::function<void (bool)> answer) override
    {
        replaceQuestions.add (name);
        // Answers within the call, before askToReplaceProject returns, so a test sees the outcome
        // as soon as the name has been handed in. The default of false acts as a cancel.
        answer (replace);
    }
    // Holds the text that is on screen at the moment; an empty string means the overlay is down.
    void showActivity (const juce::String& text) override { activity = text; }
    void hideActivity() override { activity.clear(); }
    void saveProjectFile (const juce::String& path) override { saved.add (path); }
    void openProject (const juce::File& file) override { opened.add (file.getFullPathName()); }
    juce::StringArray alerts, replaceQuestions, saved, opened;
    juce::String activity;
    bool replace = false;
};
}

TEST_F (PresetManagerTest, TheProjectsGroupSavesAndOpensProjectsBehindTheOverlay)
{
    RecordingProjectHost projects;
    const auto root = effectFolder();
    const auto oil = writePreset (root.getChildFile ("Oil"), "Dusk.pre");
    // Names the path only; no such file exists until the test writes it, so the first save under
    // this name raises no question about replacing.
    const auto harbour = root.getChildFile ("Projects/Harbour.qzpr");
    auto browser = makeCategoryBrowser (projects, true);
    ASSERT_TRUE (browser->showsProjects());

    // The add button asks for a project name; the answer must make a file name.
    const auto nameTheSheet = [&] (const juce::String& name) {
        browser->handleButton (buttonNamed (*browser, "addPresetButton"));
        auto* dialog = test_support::findIn<SxNamingDialog> (main, [] (SxNamingDialog&) { return true; });
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getName(), "PresetSaveDialog");
        // The order matters: the modal state ends first, then the browser receives the name with
        // the dialog still alive, and the deletion comes last because the browser is handed the
        // dialog's pointer.
        toolkit.endModalPanel (dialog);
        browser->namingDialogFinished (name, dialog);
        delete dialog;
    };
    // The name contains a path step, so it is refused with an alert, and no save is started that
    // could land outside the Projects folder.
    nameTheSheet ("../Harbour");
    EXPECT_EQ (projects.alerts, juce::StringArray ({ "Project Not Saved" }));
    EXPECT_FALSE (browser->isTimerRunning (PresetManagerCategory::saveProjectTimerId));

    nameTheSheet ("Harbour");
    // A good name becomes a full path with the host's extension. It waits in the browser with the
    // overlay up until the timer asks the host to save it.
    EXPECT_EQ (browser->getPendingProjectPath(), harbour.getFullPathName());
    EXPECT_EQ (projects.activity, "Saving Project...");
    ASSERT_TRUE (browser->isTimerRunning (PresetManagerCategory::saveProjectTimerId));
    harbour.replaceWithText ("project"); // what the main component writes
    browser->timerCallback (PresetManagerCategory::saveProjectTimerId);
    EXPECT_EQ (projects.saved, juce::StringArray ({ harbour.getFullPathName() }));
    EXPECT_EQ (projects.activity, "");
    // The list was built again after the save, so the new project is in it without further calls.
    EXPECT_EQ (browser->getList()->getPresetFiles().size(), 1);

    // An existing name is replaced only after OK.
    nameTheSheet ("Harbour");
    EXPECT_EQ (projects.replaceQuestions, juce::StringArray ({ "Harbour" }));
    EXPECT_FALSE (browser->isTimerRunning (PresetManagerCategory::saveProjectTimerId));
    projects.replace = true;
    nameTheSheet ("Harbour");
    EXPECT_TRUE (browser->isTimerRunning (PresetManagerCategory::saveProjectTimerId));
    // This save is not meant to run. Saving and opening share one pending path, so the timer is
    // stopped before the project click below sets that path anew.
    browser->stopTimer (PresetManagerCategory::saveProjectTimerId);

    // A project click opens it 100 ms later; a second click meanwhile is dropped.
    browser->presetChosen (harbour.getFullPathName());
    EXPECT_EQ (projects.activity, "Laoding Project...");
    browser->presetChosen (root.getChildFile ("Projects/Other.qzpr").getFullPathName());
    EXPECT_EQ (browser->getPendingProjectPath(), harbour.getFullPathName());
    browser->timerCallback (PresetManagerCategory::openProjectTimerId);
    EXPECT_EQ (projects.opened, juce::StringArray ({ harbour.getFullPathName() }));
    // Opening a project goes to the host only; the callback for chosen presets hears nothing of
    // it.
    EXPECT_TRUE (callback.chosen.isEmpty());

    // Elsewhere the add button saves a preset and a click applies it.
    browser->selectCategory (1, false, false);
    EXPECT_FALSE (browser->showsProjects());
    browser->handleButton (buttonNamed (*browser, "addPresetButton"));
    EXPECT_EQ (projects.saveDialogs, 1);
    browser->presetChosen (oil.getFullPathName());
    EXPECT_EQ (callback.chosen, juce::StringArray ({ oil.getFullPathName() }));
}

TEST_F (PresetManagerTest, TheExpandedGridWrapsTheTabsIntoRowsAndTheCollapseUndoesIt)
{
    host.layerStack = false;
    host.typeNames = { "Oil", "Pencil", "Ink", "Charcoal", "Pastel", "Watercolour", "Gouache", "Sketch" };
    writePreset (effectFolder(), "Dusk.pre");
    auto browser = makeBrowser();
    browser->dockIntoParent();
    browser->getDockComponent()->setBounds (0, 800 - 155, 1200, 155);
    // Taken while the tabs still form one row, to measure below how much the second row adds.
    const int oneRowHeight = browser->getExpandedHeight();
    auto* area = browser->getStripArea();
    ASSERT_EQ (area->getWidth(), 1200 - 60 - 110);
    // The same tabs are read before and after both changes: wrapping moves them and must not
    // create new ones, or this reference would be of no use.
    const auto& tabs = browser->getEffectStrip()->getSegments();

    // 1030 pixels hold six 150-pixel columns: eight tabs make two rows of equal columns.
    browser->setExpanded (true, false);
    EXPECT_EQ (browser->getTabRows(), 2);
    EXPECT_EQ (area->getHeight(), 56);
    // Column edges come from 1030 * column / 6 in whole numbers, so tab 5 runs from 858 to 1030.
    // Working out the edges and not one fixed width leaves no gap at the right, where six times
    // 171 would end at 1026.
    EXPECT_EQ (tabs[5]->getBounds(), juce::Rectangle<int> (1030 * 5 / 6, 0, 1030 - 1030 * 5 / 6, 28));
    // Tab 7 is the second column of the second row: 1030 / 6 = 171 to 2060 / 6 = 343, one tab
    // height down.
    EXPECT_EQ (tabs[7]->getBounds(), juce::Rectangle<int> (171, 28, 343 - 171, 28));
    EXPECT_EQ (browser->getList()->getY(), 56);
    EXPECT_EQ (browser->getExpandedHeight(), oneRowHeight + 28);
    EXPECT_EQ (browser->getHeight(), browser->getExpandedHeight());

    // Collapsed: one row of the tabs' own widths again.
    browser->setExpanded (false, false);
    EXPECT_EQ (browser->getTabRows(), 1);
    EXPECT_EQ (area->getHeight(), 28);
    // In a single row a tab starts where the widths of those before it end, here the first seven.
    EXPECT_EQ (tabs[7]->getX(), browser->getEffectStrip()->getSegmentsWidth (7));
    EXPECT_EQ (tabs[7]->getY(), 0);
    EXPECT_EQ (browser->getList()->getY(), 28);
    EXPECT_EQ (browser->getHeight(), 155);
}

TEST_F (PresetManagerTest, SeveralLayerGroupsGiveTheCategoryBrowserAChangeAppMenu)
{
    callback.groupNames = { "Painting", "Drawing" };
    effectFolder().getChildFile ("Oil").createDirectory();
    auto browser = makeCategoryBrowser (host);
    ASSERT_NE (browser->getGroupStrip(), nullptr);
    auto* changeApp = buttonNamed (*browser, "changeAppButton");
    ASSERT_NE (changeApp, nullptr);
    // A freshly built browser leaves this button disabled; it becomes usable with setEnabled
    // (true).
    EXPECT_FALSE (changeApp->isEnabled());
    EXPECT_EQ (changeApp->getBounds(), juce::Rectangle<int> (50, 3, 120, 22));
    browser->setEnabled (true);
    EXPECT_TRUE (changeApp->isEnabled());
    // The group strip's own clicks reach the main component at once.
    browser->segmentClicked (1, browser->getGroupStrip(), browser->getGroupStrip()->getSegments()[1]);
    EXPECT_EQ (callback.groups, juce::Array<int> ({ 1 }));
    // The menu's answer: item 2 is group 1; a dismissed menu changes nothing.
    browser->groupMenuChosen (0);
    browser->groupMenuChosen (2);
    // The first 1 came from the strip click and the second from the menu. Menu answers start at 1
    // because JUCE returns 0 for a dismissed menu, so the group index is the answer minus one.
    EXPECT_EQ (callback.groups, juce::Array<int> ({ 1, 1 }));
    // The strip area starts beside the group strip's arrow, not the down arrow.
    EXPECT_EQ (browser->getStripArea()->getX(), 30);
}
