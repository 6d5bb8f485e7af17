/*
 * Checks saving, loading, randomising and previewing of presets, together with the stored defaults
 * and a few file helpers. Most tests start from a fixture holding a component with a photo and one
 * A layer above it, and compare the stack as a string of class initials, the undo step, the
 * recorded alerts and the files in the preset folder. Loading has two stages: loadPresetFile arms
 * timer 300, and its callback changes the stack, so the tests call timerCallback (300) themselves
 * instead of waiting. Renders are finished before a stack is replaced or a component destroyed,
 * except where a running render is the point of the test.
 */
#include "app/GenericAppComponentLayers.h"
#include "foundation/data/PresetContainer.h"
#include "foundation/data/PresetFolders.h"
#include "foundation/data/ResourceArchive.h"
#include "foundation/data/ResourceArchiveWriter.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "layers/LayerUndoController.h"
#include "layers/StaticImageLayer.h"
#include "support/ComponentSearch.h"
#include "support/TestHome.h"
#include "toolkit/widgets/SxNamingDialog.h"

#include <gtest/gtest.h>

#include <atomic>

// Stored layer types of the presets here (global, as stored class names require): a value
// that randomising changes, and counts of randomise-all and control tear-downs.
class PresetTestLayerA : public Layer
{
public:
    // Makes a new layer with the default value and a zero count; nothing is copied from this one.
    std::unique_ptr<Layer> clone() const override { return std::make_unique<PresetTestLayerA>(); }
    juce::String getTypeName() const override { return "Preset A"; }
    void randomizeAllSettings() override
    {
        ++randomisedAll;
        // nextFloat() starts at 0, so the result is 2 or more and can't be mistaken for the
        // default of 0.5.
        value = juce::Random::getSystemRandom().nextFloat() + 2.0f;
    }
    void destroyControls() override
    {
        ++controlsDestroyed;
        Layer::destroyControls();
    }
    void saveSettings (SxPropertySet& set, const LayerSettingsContext& context) override
    {
        Layer::saveSettings (set, context);
        set.setFloatValue ("value", value);
    }
    void loadSettings (const SxPropertySet& set, const LayerSettingsContext& context) override
    {
        Layer::loadSettings (set, context);
        value = set.getFloatValue ("value", 0.5f);
    }
    float value = 0.5f;
    int randomisedAll = 0;
    // Shared by all layers of both classes, so tear-downs are still counted when the layer itself
    // is gone. Nothing resets it between tests; a test has to compare it with a value taken
    // beforehand.
    static std::atomic<int> controlsDestroyed;
};
std::atomic<int> PresetTestLayerA::controlsDestroyed { 0 };

// Inherits the value and the counters, so a cast to PresetTestLayerA also reaches a B layer. For
// the same reason, code that tells the two apart has to test for B. clone() must be overridden
// here too, or copies of a B would be A layers.
class PresetTestLayerB : public PresetTestLayerA
{
public:
    std::unique_ptr<Layer> clone() const override { return std::make_unique<PresetTestLayerB>(); }
    juce::String getTypeName() const override { return "Preset B"; }
};

namespace
{
const PresetTestLayerA prototypeA;
const PresetTestLayerB prototypeB;

void registerTypes()
{
    // Runs once per process however many fixtures, presets and tests ask for it, so the callers
    // needn't know who came first.
    static const bool done = [] {
        registerEffectPrototype (std::make_unique<PresetTestLayerA>());
        registerEffectPrototype (std::make_unique<PresetTestLayerB>());
        return true;
    }();
    juce::ignoreUnused (done);
}

// A layered main component whose default stack is one A layer; alerts and the replace
// question are recorded, the question answered as told.
class PresetComponent : public GenericAppComponentLayers
{
public:
    bool hasLayersPanel() const override { return true; }
    void buildDefaultStack() override { layerManager->selectLayer (insertLayer (prototypeA, false), true); }
    void showAlert (const juce::String& title, const juce::String& message) override { alerts.add (title + ": " + message); }
    // Answers before returning, so a save that asks the question has finished by the time the call
    // that began it comes back, and the test can look at the files at once.
    void askToReplacePreset (const juce::String& name, std::function<void (bool)> answer) override
    {
        questions.add (name);
        answer (replace);
    }
    // Still calls the base class after counting, because the test also looks for the sheet that it
    // puts up.
    void showLayerLimitAlert() override { ++limitAlerts; GenericAppComponentLayers::showLayerLimitAlert(); }
    std::unique_ptr<juce::InputStream> openResourceArchiveStream() override
    {
        // With false the stream reads the block in place without copying it, so archive must stay
        // alive and unchanged while a stream is open.
        return std::make_unique<juce::MemoryInputStream> (archive, false);
    }
    // These overrides feed the preview renderer from plain fields: whether it may run, which files
    // it is offered and which of them count as rendered. Results are noted as path and size, such
    // as "Full.pre 300x300" with the full path in front.
    bool rendersPresetPreviews() const override { return previews; }
    juce::StringArray getPresetPreviewFiles() const override { return previewFiles; }
    juce::StringArray getRenderedPresetPreviews() const override { return renderedBefore; }
    void presetPreviewRendered (const juce::String& path, const SxImageRgbaBytes& image) override
    {
        previewed.add (path + " " + juce::String (image.width) + "x" + juce::String (image.height));
    }

    juce::StringArray alerts, questions, previewFiles, renderedBefore, previewed;
    juce::MemoryBlock archive;
    bool replace = true, previews = false;
    int limitAlerts = 0;
};

juce::File writePng (const juce::File& folder, int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), juce::Colours::darkorange);
    auto file = folder.getChildFile ("photo.png");
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return file;
}

// Sets up a fresh home folder, the registered layer types and a component with a 24 x 16 photo
// loaded. The default stack puts one A above the photo, so stack() starts as "A".
struct Fixture
{
    // The home folder is made in the initialiser, ahead of the component, so that the component's
    // files land in it.
    Fixture() : home (testing_support::useFreshHome())
    {
        registerTypes();
        component = std::make_unique<PresetComponent>();
        component->setup();
        EXPECT_TRUE (component->loadImage (writePng (home, 24, 16).getFullPathName(), false));
        component->finishPreviewRender();
    }
    ~Fixture()
    {
        // The render is finished while the component still exists. The archive index is forgotten
        // last, so that the next test doesn't work from entries of this component's archive.
        component->finishPreviewRender();
        component.reset();
        forgetResourceArchiveIndex();
    }

    LayerManager& manager() const { return *component->getLayerManager(); }
    int undoStep() const { return component->getUndoController()->getHistory().getCurrent(); }

    // The stack above the photo as class initials: "AB" for an A then a B.
    juce::String stack() const
    {
        juce::String s;
        // Starts at 1 because layer 0 is the photo. The cast asks for B, since a B is also an A
        // and would pass a test for A.
        for (int i = 1; i < manager().getNumLayers(); ++i)
            s << (dynamic_cast<PresetTestLayerB*> (manager().getLayer (i)) != nullptr ? "B" : "A");
        return s;
    }

    void add (const PresetTestLayerA& prototype, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            component->insertLayer (prototype, false);
    }

    // Opens the sheet and reports a name as its "Ok" does.
    void nameTheSheet (bool layerPreset, const juce::String& name)
    {
        layerPreset ? component->showSaveLayerPresetDialog() : component->showSavePresetDialog();
        auto* dialog = test_support::findIn<SxNamingDialog> (*component, [] (SxNamingDialog&) { return true; });
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getName(), layerPreset ? "PresetLayersSaveDialog" : "PresetSaveDialog");
        // Follows the order of a real "Ok": the modal state ends, then the name is reported while
        // the dialog is still alive, and the dialog is deleted last by this helper. A failed
        // ASSERT above leaves just this function; the calling test goes on.
        component->endModalPanel (dialog);
        component->namingDialogFinished (name, dialog);
        delete dialog;
    }

    juce::File home;
    std::unique_ptr<PresetComponent> component;
};

juce::File presetFolder() { return getPresetFolder (PresetFolder::effectPresets); }

// A container of layers of the given initials; layerPreset saves them as the selected layers.
juce::MemoryBlock presetBytes (const juce::String& initials, bool layerPreset)
{
    registerTypes();
    LayerManager source;
    // Takes the place of the photo at index 0, so the initials begin at index 1 as they do in a
    // real stack. It isn't selected here, and the saved selection holds the initials alone.
    source.appendLayer (std::make_unique<StaticImageLayer>());
    for (auto c : initials)
    {
        source.appendLayer (c == 'B' ? prototypeB.clone() : prototypeA.clone());
        // false keeps the earlier selection, so all the layers added here end up selected; for
        // "BA" saveSelectedLayers has both to write.
        source.selectLayer (source.getLayer (source.getNumLayers() - 1), false);
    }
    SxPropertySet set;
    if (layerPreset)
        source.saveSelectedLayers (set);
    else
        source.saveLayers (set, {});
    SxImageRgbaBytes picture (8, 8);
    juce::MemoryOutputStream out;
    EXPECT_TRUE (writePresetContainer (out, set, picture).wasOk());
    return out.getMemoryBlock();
}

juce::File writePreset (const juce::File& file, const juce::String& initials, bool layerPreset)
{
    // The folder part of the path carries meaning in some tests, as with Layer_Presets, and may
    // not exist yet.
    file.getParentDirectory().createDirectory();
    const auto bytes = presetBytes (initials, layerPreset);
    EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    return file;
}

bool isContainer (const juce::File& file)
{
    PresetContents contents;
    // Requires the newer container form as well as a successful read, so leftover text such as
    // "old pre" can't pass for a saved preset.
    return readPresetFile (file, true, contents).wasOk() && contents.form == PresetContents::Form::ver3;
}
}

TEST (Presets, AnExistingPresetOfEitherKindIsReplacedOnlyAfterTheQuestion)
{
    // The values index the StringArray of descriptions below, so the two must keep the same order.
    enum Existing { none, pre, prel, both };
    Fixture f;
    for (bool layerPreset : { false, true })
        for (Existing existing : { none, pre, prel, both })
            for (bool ok : { true, false })
            {
                const juce::String what = juce::String (layerPreset ? "layer" : "effect") + " over "
                                          + juce::StringArray { "none", "X.pre", "X.prel", "both" }[existing] + (ok ? ", OK" : ", Cancel");
                // Each of the 2 x 4 x 2 = 16 combinations starts from an empty folder, so no file
                // is left from the one before.
                presetFolder().deleteRecursively();
                presetFolder().createDirectory();
                const auto x = presetFolder().getChildFile ("X.pre"), xl = presetFolder().getChildFile ("X.prel");
                const auto jpg = presetFolder().getChildFile ("X.jpg");
                if (existing == pre || existing == both)
                    x.replaceWithText ("old pre");
                if (existing == prel || existing == both)
                    xl.replaceWithText ("old prel");
                jpg.replaceWithText ("old preview");
                f.component->questions.clear();
                f.component->replace = ok;
                // A layer preset stores the selected layers, so one has to be selected before the
                // sheet is confirmed.
                f.manager().selectLayer (f.manager().getLayer (1), true);

                f.nameTheSheet (layerPreset, "X");

                const bool asked = existing != none;
                EXPECT_EQ (f.component->questions.size(), asked ? 1 : 0) << what;
                EXPECT_TRUE (f.component->alerts.isEmpty()) << what << ": " << f.component->alerts.joinIntoString ("; ");
                const auto& written = layerPreset ? xl : x;
                const auto& other = layerPreset ? x : xl;
                // Without an existing preset nothing is asked and the save goes ahead, whatever ok
                // says. When it does go ahead, the file of the other kind and the old preview have
                // to disappear too, so that the name X stands for one preset.
                if (! asked || ok)
                {
                    EXPECT_TRUE (isContainer (written)) << what;
                    EXPECT_FALSE (other.exists()) << what;
                    EXPECT_FALSE (jpg.exists()) << what;
                }
                else
                {
                    // After Cancel both files must be just as they were: one that existed keeps
                    // its old text, and one that didn't is still absent, which reads as "" on both
                    // sides.
                    EXPECT_EQ (x.exists() ? x.loadFileAsString() : "", existing == pre || existing == both ? "old pre" : "") << what;
                    EXPECT_EQ (xl.exists() ? xl.loadFileAsString() : "", existing == prel || existing == both ? "old prel" : "") << what;
                    EXPECT_TRUE (jpg.exists()) << what;
                }
                // The pattern matches names that begin with a dot, which the checks on X would not
                // notice.
                EXPECT_EQ (presetFolder().getNumberOfChildFiles (juce::File::findFiles, ".*"), 0) << what << ": a temporary was left";
            }
}

TEST (Presets, NamesThatCannotNameAFileWriteNothing)
{
    Fixture f;
    for (const char* name : { "a/b", "..", ".x", "   " })
    {
        f.nameTheSheet (false, name);
        // Calls the save underneath the sheet directly as well. It reports failure through its
        // result and shows no alert, which is why four names give four alerts below and not eight.
        EXPECT_TRUE (f.component->savePresetFile (name, false).failed()) << name;
        EXPECT_EQ (presetFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0) << name;
    }
    EXPECT_EQ (f.component->alerts.size(), 4);
    EXPECT_FALSE (f.manager().getNumLayers() == 0);
}

TEST (Presets, AFailedSaveIsShownAndKeepsEveryFile)
{
    Fixture f;
    // A folder where the new file would go: the finished file cannot replace it.
    ASSERT_TRUE (presetFolder().getChildFile ("X.pre").createDirectory());
    presetFolder().getChildFile ("X.prel").replaceWithText ("old prel");
    presetFolder().getChildFile ("X.jpg").replaceWithText ("old preview");

    EXPECT_FALSE (f.component->savePreset ("X", false));
    ASSERT_EQ (f.component->alerts.size(), 1);
    EXPECT_TRUE (f.component->alerts[0].startsWith ("Preset Not Saved")) << f.component->alerts[0];
    // The old layer preset and preview may be removed only once the new file is in place. Deleting
    // them first would lose them in a failure like this one.
    EXPECT_EQ (presetFolder().getChildFile ("X.prel").loadFileAsString(), "old prel");
    EXPECT_EQ (presetFolder().getChildFile ("X.jpg").loadFileAsString(), "old preview");
    EXPECT_EQ (presetFolder().getNumberOfChildFiles (juce::File::findFiles, ".*"), 0);
    // A successful save starts timer 500, as the next test checks, so it must not be running here.
    EXPECT_FALSE (f.component->isTimerRunning (500));
}

TEST (Presets, ASaveWaitsForARunningRender)
{
    Fixture f;
    f.component->renderAll();
    ASSERT_TRUE (f.component->isRendering());
    EXPECT_TRUE (f.component->savePreset ("Busy", false));
    EXPECT_TRUE (isContainer (presetFolder().getChildFile ("Busy.pre")));
    // The render was running when the save began, so finding it ended shows that savePreset waited
    // for it.
    EXPECT_FALSE (f.component->isRendering());
    EXPECT_TRUE (f.component->isTimerRunning (500));
}

TEST (Presets, AFullPresetReplacesTheStackAndLayerPresetsAreAdded)
{
    Fixture f;
    // Folder and extension decide what happens to the starting "A". A .pre in EffectPresets
    // replaces it, giving "BB". A .prel is added wherever it lies and in either case of letters,
    // giving "AB". A .pre inside Layer_Presets is added as well, so "BA" on top of "A" gives
    // "ABA".
    struct Case { const char* file; const char* initials; bool layerPreset; const char* expected; };
    const Case cases[] = {
        { "EffectPresets/Full.pre", "BB", false, "BB" },
        { "anywhere/Extra.prel", "B", true, "AB" },
        { "anywhere/LOUD.PREL", "B", true, "AB" },
        { "Layer_Presets/Extra.pre", "BA", true, "ABA" },
    };
    for (const auto& c : cases)
    {
        // Brings the stack back to "A", because the previous case has changed it.
        f.component->newProject (false);
        f.component->finishPreviewRender();
        ASSERT_EQ (f.stack(), "A");
        const int before = f.undoStep();
        const auto file = writePreset (f.home.getChildFile (c.file), c.initials, c.layerPreset);

        f.component->loadPresetFile (file.getFullPathName());
        EXPECT_TRUE (f.component->isTimerRunning (300)) << c.file;
        f.component->timerCallback (300);
        f.component->finishPreviewRender();
        EXPECT_EQ (f.stack(), c.expected) << c.file;
        // One preset is one undo step, even when it brings in two layers.
        EXPECT_EQ (f.undoStep(), before + 1) << c.file;
        EXPECT_EQ (f.component->getActivityOverlay(), nullptr) << c.file;
    }
    EXPECT_TRUE (f.component->alerts.isEmpty()) << f.component->alerts.joinIntoString ("; ");
}

TEST (Presets, PresetsBeyondTheLayerLimitAreRefusedWhole)
{
    Fixture f;
    // The default A and seven more make eight. Three added would give eleven, and the full preset
    // would bring eleven in their place, so both files go past the limit by different routes.
    // Neither may be loaded in part.
    f.add (prototypeA, 7); // eight above the photo
    const auto before = f.stack();
    const int step = f.undoStep();
    const juce::File files[] = {
        writePreset (f.home.getChildFile ("Three.prel"), "BBB", true),
        writePreset (f.home.getChildFile ("Eleven.pre"), "BBBBBBBBBBB", false),
    };
    for (const auto& file : files)
    {
        f.component->loadPresetFile (file.getFullPathName());
        f.component->timerCallback (300);
        EXPECT_EQ (f.stack(), before) << file.getFileName();
        EXPECT_EQ (f.undoStep(), step) << file.getFileName();
        auto* sheet = test_support::findIn<juce::Component> (*f.component, [] (juce::Component& c) { return c.getName() == "ExceededLayers"; });
        ASSERT_NE (sheet, nullptr) << file.getFileName();
        // Removed before the next file, so that the search there can't find this sheet again. The
        // limitAlerts count of 2 confirms one alert per file.
        delete sheet;
    }
    EXPECT_EQ (f.component->limitAlerts, 2);
}

TEST (Presets, AFileThatReadsAsNothingChangesNothing)
{
    Fixture f;
    f.add (prototypeB);
    // Selects the upper layer so the test can see that the selection survives as well as the
    // stack.
    f.manager().selectLayer (f.manager().getLayer (2), true);
    const auto broken = f.home.getChildFile ("Broken.pre");
    ASSERT_TRUE (broken.replaceWithText ("VER3 and then nothing that reads"));
    const auto damagedLayers = f.home.getChildFile ("Old.prel");
    // Readable XML that claims one layer but describes none, so the damage shows only when the
    // layers are read, later than for the broken container. A missing file is the third case and
    // is passed over without an alert.
    ASSERT_TRUE (damagedLayers.replaceWithText ("<plist><dict><key>LayerCount</key><string>1</string></dict></plist>"));

    struct Case { juce::File file; bool alerted; };
    const Case cases[] = { { broken, true }, { damagedLayers, true }, { f.home.getChildFile ("Missing.pre"), false } };
    for (const auto& c : cases)
    {
        f.component->alerts.clear();
        const int step = f.undoStep();
        const int destroyed = PresetTestLayerA::controlsDestroyed;
        f.component->loadPresetFile (c.file.getFullPathName());
        ASSERT_NE (f.component->getActivityOverlay(), nullptr);
        f.component->timerCallback (300);
        EXPECT_EQ (f.stack(), "AB") << c.file.getFileName();
        EXPECT_EQ (f.manager().getSelectedLayer(), f.manager().getLayer (2));
        EXPECT_EQ (f.undoStep(), step) << c.file.getFileName();
        // The file has to be found good before the controls are taken down. Otherwise a bad file
        // would leave the stack intact but its controls gone.
        EXPECT_EQ (PresetTestLayerA::controlsDestroyed, destroyed) << "the controls were torn down";
        EXPECT_EQ (f.component->getActivityOverlay(), nullptr) << "\"Loading Preset\" stayed up";
        EXPECT_EQ (f.component->alerts.size(), c.alerted ? 1 : 0) << c.file.getFileName();
    }
}

TEST (Presets, APresetChosenDuringARenderIsDropped)
{
    Fixture f;
    const auto file = writePreset (f.home.getChildFile ("Full.pre"), "BB", false);
    f.component->renderAll();
    ASSERT_TRUE (f.component->isRendering());
    f.component->loadPresetFile (file.getFullPathName());
    EXPECT_FALSE (f.component->isTimerRunning (300));
    // Calls the callback although the timer wasn't started: the refused choice must not have been
    // remembered for a later load.
    f.component->timerCallback (300);
    f.component->finishPreviewRender();
    EXPECT_EQ (f.stack(), "A");

    // Chosen again once the render has ended, it loads.
    f.component->loadPresetFile (file.getFullPathName());
    f.component->timerCallback (300);
    EXPECT_EQ (f.stack(), "BB");
}

TEST (Presets, TheDiceAppliesOneOfTheGroupsPresetsRandomised)
{
    Fixture f;
    // Two presets in Layer_Presets are possible choices. The text file in that group and the
    // "AAAA" preset in Canvas are there to be passed over; picking the latter would show up as
    // four A layers.
    const std::vector<ResourceArchiveEntry> entries = {
        { "Layer_Presets", "Layer_Presets/Dusk.pre", presetBytes ("BB", false) },
        { "Layer_Presets", "Layer_Presets/notes.txt", juce::MemoryBlock ("not a preset", 12) },
        { "Layer_Presets", "Layer_Presets/Noon.pre", presetBytes ("BAB", false) },
        { "Canvas", "Canvas/Dusk.pre", presetBytes ("AAAA", false) },
    };
    juce::MemoryOutputStream archive;
    ASSERT_TRUE (writeResourceArchive (entries, {}, archive).wasOk());
    f.component->archive = archive.getMemoryBlock();
    // The index may already have been read while the archive was still empty, so it is dropped
    // after the new bytes are in place.
    forgetResourceArchiveIndex();

    const int step = f.undoStep();
    // This button isn't part of the component, so its name is what ties the click to the dice.
    juce::TextButton dice ("randomizeButton");
    f.component->buttonClicked (&dice);
    f.component->finishPreviewRender();

    // The choice is random, so either preset of the group is a correct result.
    EXPECT_TRUE (f.stack() == "BB" || f.stack() == "BAB") << f.stack();
    EXPECT_TRUE (f.component->getPendingPresetPath().endsWith (".pre"));
    for (int i = 1; i < f.manager().getNumLayers(); ++i)
        EXPECT_EQ (dynamic_cast<PresetTestLayerA*> (f.manager().getLayer (i))->randomisedAll, 1);
    EXPECT_EQ (f.undoStep(), step + 1);
    EXPECT_TRUE (f.component->isTimerRunning (3005));
}

TEST (Presets, DefinedDefaultsBuildTheNextProjectAndAFailedSaveIsShown)
{
    Fixture f;
    f.add (prototypeB);
    f.component->defineCurrentSettingsAsDefaults();
    EXPECT_TRUE (f.component->isTimerRunning (4001));
    // Stopped by hand so that the later check on this timer speaks for the second call alone.
    f.component->stopTimer (4001);
    f.component->newProject (false);
    f.component->finishPreviewRender();
    // buildDefaultStack would give just "A", so "AB" shows that the stored stack was used.
    EXPECT_EQ (f.stack(), "AB");

    // The settings file cannot be written: told, and no "Default Settings" notice.
    auto* defaults = f.component->getDefaultLayerSettings();
    const auto stored = defaults->getValue ("startupLayerSettings");
    ASSERT_TRUE (defaults->getFile().deleteFile());
    // A folder at the file's own path makes writing fail without touching permissions.
    ASSERT_TRUE (defaults->getFile().createDirectory());
    f.add (prototypeB);
    f.component->defineCurrentSettingsAsDefaults();
    EXPECT_FALSE (f.component->isTimerRunning (4001));
    ASSERT_EQ (f.component->alerts.size(), 1);
    EXPECT_TRUE (f.component->alerts[0].contains ("could not be saved")) << f.component->alerts[0];
    // The failed attempt was made with "ABB" on screen. The value in memory must go back to the
    // earlier "AB", or the next project would start from defaults that were reported as not saved.
    EXPECT_EQ (defaults->getValue ("startupLayerSettings"), stored);
}

TEST (Presets, SavePresetIsACommandOnCtrlShiftS)
{
    Fixture f;
    juce::Array<juce::CommandID> commands;
    f.component->getAllCommands (commands);
    EXPECT_TRUE (commands.contains (0x2000));
    EXPECT_TRUE (commands.contains (0x4101));

    juce::ApplicationCommandInfo info (0x2000);
    f.component->getCommandInfo (0x2000, info);
    EXPECT_EQ (info.shortName, "Save Preset");
    ASSERT_EQ (info.defaultKeypresses.size(), 1);
    // JUCE's commandModifier is Ctrl on Windows and Linux and Cmd on macOS, so one definition
    // covers both.
    EXPECT_EQ (info.defaultKeypresses[0], juce::KeyPress ('s', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0));
    juce::ApplicationCommandInfo defaults (0x4101);
    f.component->getCommandInfo (0x4101, defaults);
    EXPECT_EQ (defaults.shortName, "Define Current Settings as Defaults");

    EXPECT_TRUE (f.component->perform (juce::ApplicationCommandTarget::InvocationInfo (0x2000)));
    auto* dialog = test_support::findIn<SxNamingDialog> (*f.component, [] (SxNamingDialog&) { return true; });
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "PresetSaveDialog");
    // The dialog is closed without reporting a name, so no preset is written; the test owns it
    // from here and deletes it.
    f.component->endModalPanel (dialog);
    delete dialog;
}

TEST (Presets, PreviewThumbnailsRenderOnlyWhenTheProductAsks)
{
    Fixture f;
    const auto full = writePreset (f.home.getChildFile ("EffectPresets/Full.pre"), "BB", false);
    const auto layers = writePreset (f.home.getChildFile ("EffectPresets/Some.prel"), "B", true);
    const auto done = writePreset (f.home.getChildFile ("EffectPresets/Done.pre"), "B", false);
    // Three candidates, of which one should be rendered: the .prel is a layer preset, and Done.pre
    // is already listed as rendered.
    f.component->previewFiles = { full.getFullPathName(), layers.getFullPathName(), done.getFullPathName() };
    f.component->renderedBefore = { done.getFullPathName() };

    // With previews off the callback must neither start a render nor leave its timer running.
    f.component->timerCallback (3005);
    EXPECT_FALSE (f.component->isPresetPreviewRunning());
    EXPECT_FALSE (f.component->isTimerRunning (3005));

    f.component->previews = true;
    f.component->timerCallback (3005);
    ASSERT_TRUE (f.component->isPresetPreviewRunning());
    test_support::pumpUntil ([&] { return f.component->previewed.size() > 0; });
    f.component->stopPresetPreviewRender();
    // Lets messages that are already queued arrive before the list is compared, so a second,
    // unwanted preview has a chance to show up.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (f.component->previewed, juce::StringArray { full.getFullPathName() + " 300x300" });
    EXPECT_EQ (f.stack(), "A") << "the document's stack was touched";
}

TEST (Presets, ClearingTheSupportFolderRemovesLinksNotWhatTheyPointTo)
{
    const auto home = testing_support::useFreshHome();
    registerTypes();
    // No fixture is needed because no photo is loaded, but the home folder still has to be set
    // before the component is asked for its product folder.
    PresetComponent component;
    const auto product = component.getProductFolder();
    const auto outside = home.getChildFile ("outside");
    ASSERT_TRUE (outside.getChildFile ("dir").createDirectory());
    ASSERT_TRUE (outside.getChildFile ("file.txt").replaceWithText ("keep"));
    ASSERT_TRUE (outside.getChildFile ("dir/inner.txt").replaceWithText ("keep"));
    ASSERT_TRUE (product.getChildFile ("a.txt").replaceWithText ("x"));
    ASSERT_TRUE (product.getChildFile (".hidden").replaceWithText ("x"));
    ASSERT_TRUE (product.getChildFile ("EffectPresets/b.pre").create());
    // In JUCE the call is made on the target and the argument is the link to create, so both links
    // lie inside the product folder and point out of it.
    ASSERT_TRUE (outside.getChildFile ("file.txt").createSymbolicLink (product.getChildFile ("toFile"), false));
    ASSERT_TRUE (outside.getChildFile ("dir").createSymbolicLink (product.getChildFile ("toDir"), false));

    component.clearSupportFolder();

    // The one entry left is the hidden file. The plain file, the EffectPresets folder and both
    // links are gone, while the files behind the links still hold their text.
    EXPECT_EQ (product.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
    EXPECT_TRUE (product.getChildFile (".hidden").existsAsFile());
    EXPECT_FALSE (product.getChildFile ("toDir").isSymbolicLink());
    EXPECT_EQ (outside.getChildFile ("file.txt").loadFileAsString(), "keep");
    EXPECT_EQ (outside.getChildFile ("dir/inner.txt").loadFileAsString(), "keep");
}

TEST (Presets, TheBrowsersHelpersReadXmlAndTextFiles)
{
    const auto home = testing_support::useFreshHome();
    registerTypes();
    PresetComponent component;
    const auto xml = home.getChildFile ("a.xml");
    xml.replaceWithText ("<plist><dict><key>k</key><string>v</string></dict></plist>");
    const auto text = home.getChildFile ("b.txt");
    text.replaceWithText ("one\ntwo");
    EXPECT_EQ (component.readPropertySetFromXmlFile (xml)->getValue ("k"), "v");
    // A file that isn't XML gives an empty set rather than null, so the result can be used without
    // a check.
    EXPECT_EQ (component.readPropertySetFromXmlFile (text)->getAllProperties().size(), 0);
    EXPECT_EQ (component.readTextLines (text), juce::StringArray ({ "one", "two" }));
    // The line reader turns the XML file down and returns no lines, even though it holds readable
    // text.
    EXPECT_TRUE (component.readTextLines (xml).isEmpty());
}
