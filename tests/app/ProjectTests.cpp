/*
 * Checks that a layered document survives being saved as a project file and opened again, and that
 * refused or cancelled operations leave the open work alone. A fixture gives each test a component
 * with a generated photo and scripted answers for the save panel, the question box and alerts, so
 * whole user dialogues run without a window. Projects to open are written by a second component,
 * which keeps the component under test untouched. Unsaved work is tracked through the setting
 * "freshProject", and a save through the panel reaches the disk only when timer 303 is fired by
 * hand. Photo width serves as the identity of a document throughout: 300 is the fixture's photo,
 * other widths belong to made projects.
 */
#include "app/GenericAppComponentLayers.h"
#include "foundation/data/PresetContainer.h"
#include "foundation/data/ProjectFile.h"
#include "foundation/image/PackedColour.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "layers/LayerUndoController.h"
#include "platform/ImageDecoder.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <cstring>

// Stored layer types of the projects here (global, as stored class names require).
class ProjectTestLayerA : public Layer
{
public:
    // A clone starts at the default value and does not take over this layer's; the value travels
    // through saveSettings and loadSettings.
    std::unique_ptr<Layer> clone() const override { return std::make_unique<ProjectTestLayerA>(); }
    juce::String getTypeName() const override { return "Project A"; }
    void saveSettings (SxPropertySet& set, const LayerSettingsContext& context) override
    {
        Layer::saveSettings (set, context);
        set.setFloatValue ("value", value);
    }
    void loadSettings (const SxPropertySet& set, const LayerSettingsContext& context) override
    {
        Layer::loadSettings (set, context);
        // The fallback equals the member's initial value, so a set without "value" gives the same
        // layer as a new one.
        value = set.getFloatValue ("value", 0.5f);
    }
    float value = 0.5f;
};

// Inherits the value and both settings methods. A cast to ProjectTestLayerA therefore succeeds for
// this type too, so a test that cares which type came back has to cast to B.
class ProjectTestLayerB : public ProjectTestLayerA
{
public:
    std::unique_ptr<Layer> clone() const override { return std::make_unique<ProjectTestLayerB>(); }
    juce::String getTypeName() const override { return "Project B"; }
};

namespace
{
const ProjectTestLayerA prototypeA;
const ProjectTestLayerB prototypeB;

// A gradient photo of w x h with the given resolution and an Exif block, whatever the file.
class GradientDecoder : public platform::ImageDecoder
{
public:
    platform::DecodedImage decodeFile (const juce::File&) override
    {
        platform::DecodedImage d;
        // Four bytes a pixel. The casts come before the multiplication, so the size is not worked
        // out in int.
        std::vector<uint8_t> argb ((size_t) w * (size_t) h * 4);
        // Every fourth byte from 0 is the alpha and stays 255, so the photo is opaque. The others
        // are i * 7 / 5 cut to a byte: byte 3 is 4, and byte 201 is 281, stored as 25.
        // Neighbouring pixels differ, so a shifted or swapped row shows in a comparison.
        for (size_t i = 0; i < argb.size(); ++i)
            argb[i] = i % 4 == 0 ? 255 : (uint8_t) (i * 7 / 5);
        d.image = PlatformImage (w, h, std::move (argb));
        // The two resolutions differ on purpose of the checks: an exchange of horizontal and
        // vertical would be noticed.
        d.horizontalResolution = 300.0f;
        d.verticalResolution = 150.0f;
        // Only has to be non-empty, so that a test can see it disappear when a project replaces
        // the photo.
        d.exif = { 'M', 'M', 0, 42 };
        return d;
    }
    // Read at each decode; makeProject changes w before loading to give its project a width of its
    // own.
    int w = 300, h = 200;
};

// A layered component whose default stack is an A layer; the panels and the box answer as
// told and count how often they were asked.
class ProjectComponent : public GenericAppComponentLayers
{
public:
    // Members are constructed before this body runs, so the decoder exists when its address is
    // handed over.
    ProjectComponent() { setImageDecoder (&decoder); }
    juce::String getProjectExtension() const override { return "qzpr"; }
    // The tests count on this layer sitting at index 1 of the stack and reach its value there.
    void buildDefaultStack() override { layerManager->selectLayer (insertLayer (prototypeA, false), true); }
    void showAlert (const juce::String& title, const juce::String& message) override { alerts.add (title + ": " + message); }
    // Answers before it returns, unlike a real panel. An empty saveChoice plays the user
    // cancelling.
    void chooseProjectSaveFile (const juce::File& start, std::function<void (const juce::File&)> done) override
    {
        ++savePanels;
        savePanelStart = start;
        done (saveChoice);
    }
    // Also answers at once, so everything that follows from the answer has happened when the
    // calling method returns, apart from a write left to the timer.
    void askToSaveProject (std::function<void (int)> answer) override
    {
        ++questions;
        answer (boxAnswer);
    }
    // Marks the work as unsaved without a real edit; the prompt before opening another project
    // depends on this setting.
    void markChanged() { getSettings()->setValue ("freshProject", false); }

    GradientDecoder decoder;
    juce::StringArray alerts;
    juce::File saveChoice, savePanelStart;
    int savePanels = 0, questions = 0, boxAnswer = 0;
};

// The numbers are what the box's callback receives. Zero is cancel, which is also the initial
// boxAnswer, so an unexpected question in a test stops the open instead of passing unnoticed.
enum Answer { cancel = 0, yes = 1, no = 2 };

// Starts each test with a fresh home and a component showing the 300 x 200 photo. The second
// component, other, stays null unless a test needs another reader or a next run.
struct ProjectFixture : public ::testing::Test
{
    void SetUp() override
    {
        // SetUp runs for each test but the initialiser of a local static runs once per process, so
        // repeated tests do not register the same types again.
        static const bool registered = [] {
            registerEffectPrototype (std::make_unique<ProjectTestLayerA>());
            registerEffectPrototype (std::make_unique<ProjectTestLayerB>());
            return true;
        }();
        juce::ignoreUnused (registered);
        // Has to come before open(), whose setup would otherwise find settings left by an earlier
        // test.
        home = testing_support::useFreshHome();
        component = open();
        photo = home.getChildFile ("photo.png");
        // The text is never decoded, because GradientDecoder ignores the file it is given.
        photo.replaceWithText ("decoded by the stand-in");
        ASSERT_TRUE (component->loadImage (photo.getFullPathName(), false));
    }

    void TearDown() override
    {
        // Ends render threads before the components are destroyed. Either pointer can be null:
        // other in most tests, component when SetUp stopped early.
        for (auto* c : { component.get(), other.get() })
            if (c != nullptr)
                c->finishPreviewRender();
    }

    static std::unique_ptr<ProjectComponent> open()
    {
        auto c = std::make_unique<ProjectComponent>();
        c->setup();
        // Loading would otherwise start preview threads; the test that needs one switches previews
        // on again.
        c->setPreviewSuppressed (true);
        return c;
    }

    // A project of a w x h photo with the A layer's value, written by a second component.
    juce::File makeProject (const juce::String& name, int w, float value)
    {
        auto maker = open();
        // Has to be set before loadImage, since the decoder reads it while decoding.
        maker->decoder.w = w;
        EXPECT_TRUE (maker->loadImage (photo.getFullPathName(), false));
        dynamic_cast<ProjectTestLayerA*> (maker->getLayerManager()->getLayer (1))->value = value;
        const auto file = home.getChildFile (name);
        EXPECT_TRUE (maker->saveProjectFile (file.getFullPathName()).wasOk());
        return file;
    }

    // Gives the stored text, so flags compare with "1" and "0".
    juce::String setting (const char* key) const { return component->getSettings()->getValue (key); }
    int photoWidth() const { return component->getFullPhoto()->width; }

    juce::File home, photo;
    std::unique_ptr<ProjectComponent> component, other;
};

// Builds the numbered keys that readFromPropertySet takes a colour history from: with two colours,
// totalColors is 2 and the second one is stored under ColorRed1 to ColorAlpha1.
SxPropertySet historyOf (std::initializer_list<uint32_t> colours)
{
    SxPropertySet set;
    set.setIntValue ("totalColors", (int) colours.size());
    int i = 0;
    for (auto c : colours)
    {
        set.setIntValue ("ColorRed" + juce::String (i), packedRed (c));
        set.setIntValue ("ColorGreen" + juce::String (i), packedGreen (c));
        set.setIntValue ("ColorBlue" + juce::String (i), packedBlue (c));
        // The index advances in the last use, so all four channels of a colour share one number.
        set.setIntValue ("ColorAlpha" + juce::String (i++), packedAlpha (c));
    }
    return set;
}

// A missing file gives an empty block, so callers check the size before reading from it.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// Reads little-endian whatever the host's byte order. The caller has to make sure that four bytes
// exist from the offset on.
int32_t intAt (const juce::MemoryBlock& bytes, size_t offset)
{
    return (int32_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (bytes.getData()) + offset);
}
}

TEST_F (ProjectFixture, ASavedProjectReadsBackWholeIntoAFreshComponent)
{
    component->insertLayer (prototypeB, false);
    // The values differ from each other and from the default 0.5, so lost and exchanged settings
    // both show. Both are exact in binary, which allows the plain equality checks after the
    // reload.
    dynamic_cast<ProjectTestLayerA*> (component->getLayerManager()->getLayer (1))->value = 2.25f;
    dynamic_cast<ProjectTestLayerA*> (component->getLayerManager()->getLayer (2))->value = 3.5f;
    // The second colour has a low alpha and a zero channel, so a history that assumed opaque
    // colours would not compare equal.
    component->readFromPropertySet (historyOf ({ packColour (255, 10, 20, 30), packColour (7, 200, 100, 0) }));
    component->markChanged();

    // Through the panel: a name without the extension gets it, written by timer 303.
    component->saveChoice = home.getChildFile ("painting");
    // The panel's answer only leaves a pending path; the file must not exist until the timer
    // fires.
    component->saveProject (false);
    const auto file = home.getChildFile ("painting.qzpr");
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (component->getPendingProjectPath(), file.getFullPathName());
    component->timerCallback (303);
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (setting ("freshProject"), "1");
    EXPECT_EQ (setting ("LastDirectoryForSave"), home.getFullPathName());
    EXPECT_TRUE (component->alerts.isEmpty()) << component->alerts.joinIntoString ("\n");

    // The first 12 bytes are the tag, the thumbnail's offset at 4 and its size at 8; the property
    // set starts right after them.
    const auto bytes = bytesOf (file);
    ASSERT_GT (bytes.getSize(), 12u);
    EXPECT_EQ (std::memcmp (bytes.getData(), "VER3", 4), 0);
    // The set fills the bytes from 12 to the thumbnail's offset exactly; the thumbnail ends the file.
    const int offset = intAt (bytes, 4);
    EXPECT_EQ ((size_t) offset + (size_t) intAt (bytes, 8), bytes.getSize());
    SxPropertySet body;
    // The stream refers to the block without copying it, so bytes has to outlive it.
    juce::MemoryInputStream in (static_cast<const char*> (bytes.getData()) + 12, (size_t) offset - 12, false);
    auto status = juce::Result::ok();
    ASSERT_GT (body.readFromStream (in, &status), 0);
    EXPECT_TRUE (status.wasOk()) << status.getErrorMessage();
    // Nothing may be left between the end of the set and the thumbnail; a gap would show as unread
    // bytes.
    EXPECT_TRUE (in.isExhausted());
    EXPECT_EQ (body.getValue ("ORIG_IMAGE_width"), "300");
    EXPECT_EQ (body.getValue ("doc_WidthDPI"), "300");
    EXPECT_EQ (body.getValue ("doc_HeightDPI"), "150");

    other = open();
    ASSERT_TRUE (other->loadProjectFile (file));
    auto& manager = *other->getLayerManager();
    // The photo layer at 0, the default A layer at 1 and the inserted B layer at 2.
    ASSERT_EQ (manager.getNumLayers(), 3);
    // Checked through type B, because the casts to A below would accept either type.
    ASSERT_NE (dynamic_cast<ProjectTestLayerB*> (manager.getLayer (2)), nullptr);
    EXPECT_EQ (dynamic_cast<ProjectTestLayerA*> (manager.getLayer (1))->value, 2.25f);
    EXPECT_EQ (dynamic_cast<ProjectTestLayerA*> (manager.getLayer (2))->value, 3.5f);
    EXPECT_EQ (other->getColorHistory(), component->getColorHistory());
    ASSERT_EQ (other->getColorHistory().size(), 2u);
    const auto* a = component->getFullPhoto();
    const auto* b = other->getFullPhoto();
    ASSERT_EQ (b->width, 300);
    ASSERT_EQ (b->height, 200);
    EXPECT_EQ (std::memcmp (a->getPixels(), b->getPixels(), 300 * 200 * 4), 0);
    // The working photo's long side is brought to 2000. The scale applies to the steps between
    // pixels: 199 steps times 1999 / 299 is 1330.4, and one more pixel, cut to a whole number,
    // gives 1331.
    EXPECT_EQ (other->getWorkingPhoto()->width, 2000);
    EXPECT_EQ (other->getWorkingPhoto()->height, 1331); // 199 x 1999 / 299 + 1
    EXPECT_EQ (other->getHorizontalResolution(), 300.0f);
    EXPECT_EQ (other->getVerticalResolution(), 150.0f);
    EXPECT_EQ (other->getSettings()->getValue ("ImagePath"), file.getFullPathName());
    EXPECT_EQ (other->getSettings()->getValue ("freshProject"), "1");
    // The loaded state is the first entry of the undo history, so there is nothing to step back
    // to.
    EXPECT_EQ (other->getUndoController()->getHistory().getCurrent(), 0);
    EXPECT_EQ (other->getPhotoFile(), file);

    // Opened over a photo with Exif, the project keeps none of it.
    ASSERT_FALSE (component->getPhotoExif().empty());
    ASSERT_TRUE (component->loadProjectFile (file));
    EXPECT_TRUE (component->getPhotoExif().empty());
    EXPECT_TRUE (component->getPhotoIccProfile().empty());
}

TEST_F (ProjectFixture, TheOlderFormsOpenAsTheSavedOneDoesAndDamagedFilesChangeNothing)
{
    // Width 40 and value 4.5 differ from the open document's 300 and 0.5, so a load that did
    // nothing cannot pass.
    const auto saved = makeProject ("saved.qzpr", 40, 4.5f);
    ProjectContents contents;
    ASSERT_TRUE (readProjectFile (saved, contents).wasOk());
    const auto bytes = bytesOf (saved);

    // "VER2": the tag and the set.
    juce::MemoryOutputStream ver2;
    ver2.writeInt (stateContainerTag);
    contents.settings.writeToStream (ver2);
    // The older form: an int32, the XML without the photo, NUL, the photo's 'IMAG' record.
    SxPropertySet withoutPhoto = contents.settings;
    juce::MemoryBlock zipped;
    // The set holds the packed photo as base64 text, while the older form stores the same bytes
    // raw.
    zipped.fromBase64Encoding (withoutPhoto.getValue ("ORIG_IMAGE_data"));
    // With these keys gone, the photo can only come from the record written after the XML.
    for (auto* key : { "ORIG_IMAGE_data", "ORIG_IMAGE_width", "ORIG_IMAGE_height" })
        withoutPhoto.removeValue (key);
    juce::MemoryOutputStream older;
    older.writeInt (7);
    older << withoutPhoto.createXml ("plist")->toString();
    older.writeByte (0);
    older.write ("IMAG", 4);
    // The length goes before the data, so a reader knows where the record ends.
    older.writeInt ((int) zipped.getSize());
    older << zipped;

    // Both forms go through the same file name, the second overwriting the first, and must give
    // the same document as the current form.
    for (const auto& form : { ver2.getMemoryBlock(), older.getMemoryBlock() })
    {
        const auto file = home.getChildFile ("form.qzpr");
        file.replaceWithData (form.getData(), form.getSize());
        ASSERT_TRUE (component->loadProjectFile (file)) << component->alerts.joinIntoString ("\n");
        EXPECT_EQ (photoWidth(), 40);
        EXPECT_EQ (dynamic_cast<ProjectTestLayerA*> (component->getLayerManager()->getLayer (1))->value, 4.5f);
        EXPECT_EQ (component->getHorizontalResolution(), 300.0f);
    }

    // Refusals: the document, its stack, its undo history and "ImagePath" stay; one alert each.
    SxPropertySet stackOnly = contents.settings;
    // The width and height keys stay, so the refusal has to come from the missing pixels.
    stackOnly.removeValue ("ORIG_IMAGE_data");
    juce::MemoryOutputStream noPhoto;
    // The container around the set is well formed; nothing but the photo is wrong with this case.
    writePresetContainer (noPhoto, stackOnly, *contents.photo);
    // Four arbitrary bytes take the place of the older form's leading int32, and the XML breaks
    // off with its dict still open.
    const juce::String badXml = "\x01\x02\x03\x04<plist><dict><key>LayerCount</key>";
    juce::MemoryOutputStream badXmlBytes;
    badXmlBytes << badXml;
    // Ends the XML as the older form does, so what fails is the parsing and not the search for its
    // end.
    badXmlBytes.writeByte (0);
    juce::MemoryBlock garbage (777);
    // A fixed pattern, starting 5, 36, 67, so a failure repeats in the same way on the next run.
    for (size_t i = 0; i < garbage.getSize(); ++i)
        garbage[i] = (char) (i * 31 + 5);
    // Eleven bytes is one short of the 12-byte header. Half of the thumbnail's offset lies inside
    // the property set, so there the header is whole and the body is not.
    const struct Case { const char* name; juce::MemoryBlock bytes; } refused[] = {
        { "cut at 11", juce::MemoryBlock (bytes.getData(), 11) },
        { "cut mid-body", juce::MemoryBlock (bytes.getData(), (size_t) intAt (bytes, 4) / 2) },
        { "no ORIG_IMAGE", noPhoto.getMemoryBlock() },
        { "bad XML", badXmlBytes.getMemoryBlock() },
        { "garbage", garbage },
    };
    const auto current = setting ("ImagePath");
    for (const auto& c : refused)
    {
        const auto file = home.getChildFile (juce::String (c.name).replaceCharacter (' ', '-') + ".qzpr");
        file.replaceWithData (c.bytes.getData(), c.bytes.getSize());
        // Addresses are compared rather than contents: a stack or photo rebuilt with equal values
        // would still count as a change.
        auto* photoBefore = component->getFullPhoto();
        auto* layerBefore = component->getLayerManager()->getLayer (1);
        const int layers = component->getLayerManager()->getNumLayers();
        const int undo = component->getUndoController()->getHistory().getCurrent();
        // The count before the load is also the index of the alert the load adds; the later
        // assertion on the size keeps that index in range.
        const int alerts = component->alerts.size();

        EXPECT_FALSE (component->loadProjectFile (file)) << c.name;
        EXPECT_EQ (component->getFullPhoto(), photoBefore) << c.name;
        EXPECT_EQ (component->getLayerManager()->getLayer (1), layerBefore) << c.name;
        EXPECT_EQ (component->getLayerManager()->getNumLayers(), layers) << c.name;
        EXPECT_EQ (component->getUndoController()->getHistory().getCurrent(), undo) << c.name;
        EXPECT_EQ (setting ("ImagePath"), current) << c.name;
        ASSERT_EQ (component->alerts.size(), alerts + 1) << c.name;
        EXPECT_TRUE (component->alerts[alerts].contains (file.getFileName())) << component->alerts[alerts];
    }
}

TEST_F (ProjectFixture, SaveProjectAnswersOpenOnlyWhatTheyShould)
{
    const auto chosen = makeProject ("chosen.qzpr", 50, 1.0f);
    const auto target = home.getChildFile ("work.qzpr");
    // open: the chosen project became the document; saved: the old work is in the target.
    const struct Case { const char* label; bool changed, fromProject; int answer; bool panelSaves; bool open, saved; int panels; } cases[] = {
        { "fresh work", false, false, cancel, false, true, false, 0 },
        { "No", true, false, no, false, true, false, 0 },
        { "Cancel", true, false, cancel, false, false, false, 0 },
        { "Yes, panel cancelled", true, false, yes, false, false, false, 1 },
        { "Yes, saved", true, false, yes, true, true, true, 1 },
        { "Yes, in place", true, true, yes, false, true, true, 0 },
    };
    for (const auto& c : cases)
    {
        // A file left by an earlier row would otherwise pass for this row's save.
        target.deleteFile();
        ASSERT_TRUE (component->loadImage (photo.getFullPathName(), false));
        // Saving and reloading makes the target the document's own file, so Yes can write there
        // without showing the panel.
        if (c.fromProject)
        {
            ASSERT_TRUE (component->saveProjectFile (target.getFullPathName()).wasOk());
            ASSERT_TRUE (component->loadProjectFile (target));
        }
        // Taken after the row's preparation, since loading the target changes the path.
        const auto before = setting ("ImagePath");
        if (c.changed)
            component->markChanged();
        component->questions = component->savePanels = 0;
        component->boxAnswer = c.answer;
        component->saveChoice = c.panelSaves ? target : juce::File();

        component->openProjectWithPrompt (chosen);
        EXPECT_EQ (component->questions, c.changed ? 1 : 0) << c.label;
        EXPECT_EQ (component->savePanels, c.panels) << c.label;
        // Only the way through the panel leaves the write to the timer; a save in place is
        // finished when the call returns. In the row "Yes, saved" the box and the panel are each
        // asked once, then the timer writes the target and the chosen project opens.
        if (c.panelSaves)
        {
            // Nothing opens before the file is written.
            EXPECT_EQ (setting ("ImagePath"), before) << c.label;
            EXPECT_FALSE (target.exists()) << c.label;
            component->timerCallback (303);
        }
        EXPECT_EQ (setting ("ImagePath"), c.open ? chosen.getFullPathName() : before) << c.label;
        EXPECT_EQ (photoWidth(), c.open ? 50 : 300) << c.label;
        // The rows that open nothing are all changed ones, so their work must still count as
        // unsaved.
        EXPECT_EQ (setting ("freshProject"), c.open ? "1" : "0") << c.label;
        EXPECT_TRUE (setting ("NeedsToLoadImagePath").isEmpty()) << c.label;
        ProjectContents written;
        // Where nothing was saved the target does not exist, and reading it fails.
        EXPECT_EQ (readProjectFile (target, written).wasOk(), c.saved || c.fromProject) << c.label;
        if (c.saved)
        {
            // Width 300 shows that the old work was written, and not the newly opened project of
            // width 50.
            EXPECT_EQ (written.photo->width, 300) << c.label;
        }
    }
    EXPECT_TRUE (component->alerts.isEmpty()) << component->alerts.joinIntoString ("\n");
}

TEST_F (ProjectFixture, AFailedSaveKeepsTheOldFileAndTheWorkUnsaved)
{
    const auto file = makeProject ("kept.qzpr", 60, 2.0f);
    const auto before = bytesOf (file);
    // Gives the document a file of its own, so the save below goes there without a panel.
    ASSERT_TRUE (component->loadProjectFile (file));
    // A photo the stored form refuses: the writer fails.
    component->replacePhotos (makeSxRef<SxImageRgbaBytes> (32768, 1), makeSxRef<SxImageRgbaBytes> (2000, 1));
    component->markChanged();

    component->saveProject (false);
    EXPECT_EQ (component->savePanels, 0);
    // The bytes must be unchanged, so a failing writer may not have started on the existing file.
    EXPECT_EQ (bytesOf (file), before);
    EXPECT_EQ (setting ("freshProject"), "0");
    ASSERT_EQ (component->alerts.size(), 1);
    EXPECT_TRUE (component->alerts[0].contains ("32767")) << component->alerts[0];
    EXPECT_TRUE (component->alerts[0].contains ("kept.qzpr")) << component->alerts[0];
}

TEST_F (ProjectFixture, DroppedAndLaunchedProjectsOpen)
{
    const auto project = makeProject ("x.qzpr", 70, 1.0f);
    const auto png = home.getChildFile ("a.png");
    png.replaceWithText ("decoded by the stand-in");
    const auto missing = home.getChildFile ("missing.qzpr").getFullPathName();

    // The first dropped path decides: a missing file there opens nothing, although the next one
    // exists.
    component->filesDropped ({ missing, png.getFullPathName() }, 0, 0);
    EXPECT_EQ (component->getPhotoFile(), photo);
    component->filesDropped ({ png.getFullPathName(), project.getFullPathName() }, 0, 0);
    EXPECT_EQ (component->getPhotoFile(), png);
    component->filesDropped ({ project.getFullPathName(), png.getFullPathName() }, 0, 0);
    EXPECT_EQ (component->getPhotoFile(), project);
    EXPECT_EQ (photoWidth(), 70);

    // Back to the plain photo, so that the path checked below has to come from the launch.
    ASSERT_TRUE (component->loadImage (photo.getFullPathName(), false));
    // A launch differs from a drop: arguments that are no existing file are passed over until one
    // can be opened, and without an alert.
    component->openFilesFromLaunch ({ "-psn", missing, project.getFullPathName() });
    EXPECT_EQ (setting ("ImagePath"), project.getFullPathName());
    EXPECT_TRUE (component->alerts.isEmpty()) << component->alerts.joinIntoString ("\n");
}

TEST_F (ProjectFixture, ASettingRemovedStaysRemovedInTheNextRun)
{
    // The next run's settings file still holds the change count of this one.
    const auto project = makeProject ("next.qzpr", 30, 1.0f);
    component->getSettings()->setValue ("freshProjectUndoCount", 5);
    // Puts the count on disk, where the component opened next finds it; that component plays the
    // next run.
    component->saveSettingsFiles();
    other = open();
    ASSERT_EQ (other->getSettings()->getValue ("freshProjectUndoCount"), "5");

    // The load forgets it: one step recorded, nothing changed yet.
    ASSERT_TRUE (other->loadProjectFile (project));
    // Neither the stored 5 nor a count continued from it: the load starts again at one.
    EXPECT_EQ (other->getSettings()->getValue ("freshProjectUndoCount"), "1");
    EXPECT_EQ (other->getSettings()->getValue ("freshProject"), "1");
    other->getSettings()->removeValue ("freshProjectUndoCount");
    EXPECT_FALSE (other->getSettings()->containsKey ("freshProjectUndoCount"));
    // The fallback must come back; the 5 read from the file at the start may not show through once
    // the key is removed.
    EXPECT_EQ (other->getSettings()->getValue ("freshProjectUndoCount", "gone"), "gone");
}

TEST_F (ProjectFixture, ASaveWaitsForTheRunningPreview)
{
    const auto file = makeProject ("wait.qzpr", 80, 1.0f);
    ASSERT_TRUE (component->loadProjectFile (file));
    // Starts from an idle component, so the thread found running below belongs to renderAll.
    component->finishPreviewRender();
    component->setPreviewSuppressed (false);
    component->markChanged();
    component->renderAll();
    ASSERT_TRUE (component->isPreviewThreadRunning());

    component->saveProject (false);
    // Checked without running the message loop: the save itself has to end the preview and clear
    // its state before it writes.
    EXPECT_FALSE (component->isPreviewThreadRunning());
    EXPECT_FALSE (component->isRendering());
    EXPECT_EQ (setting ("freshProject"), "1");
    ProjectContents written;
    EXPECT_TRUE (readProjectFile (file, written).wasOk());
    EXPECT_TRUE (component->alerts.isEmpty()) << component->alerts.joinIntoString ("\n");
}
