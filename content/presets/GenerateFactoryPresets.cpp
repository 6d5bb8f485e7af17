// Paints the factory presets during the build:
//   all <archive> <folder>
//       every preset of the definition table into <folder>/files/<name>, then
//       <folder>/manifest.txt (their "Layer_Presets" archive entries) and the data table
//       <folder>/generated/content/FactoryPresetData.h and .cpp; prints the time taken;
//   render <archive> <folder> <file name>...
//       only the presets of those names, into <folder>/files/.
// <archive> is the resource archive of the painting materials. Each preset is painted in a
// process of its own: the GPU lock lets one process render one layer at a time, and a
// fresh process makes each preset's bytes independent of the others painted before it.
// Files whose bytes are unchanged are left alone.

#include "content/generator/GeneratedFiles.h"
#include "content/presets/FactoryPresetDefinitions.h"
#include "content/presets/ReferenceScene.h"

#include "effects/LayerKinds.h"
#include "effects/painting/GardenQuellaroEffect.h"
#include "effects/painting/PhotoTensorField.h"
#include "foundation/data/AppEnvironment.h"
#include "foundation/data/PresetContainer.h"
#include "foundation/data/PresetFolders.h"
#include "foundation/data/ResourceArchive.h"
#include "foundation/image/PackedColour.h"
#include "foundation/paint/TensorField.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "layers/PresetRenderingLayerCallback.h"
#include "layers/StaticImageLayer.h"
#include "platform/EglContext.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

namespace
{
int fail (const juce::String& message)
{
    std::cerr << "factory presets: " << message << std::endl;
    return 1;
}

// The materials' archive as the program's archive while it lives.
class ArchiveFile : public AppEnvironment
{
public:
    explicit ArchiveFile (juce::File f) : file (std::move (f))
    {
        AppEnvironment::install (this);
        loadResourceArchiveIndex();
    }
    ~ArchiveFile() override
    {
        AppEnvironment::install (nullptr);
        forgetResourceArchiveIndex();
    }

    std::unique_ptr<juce::InputStream> openResourceArchiveStream() override
    {
        auto stream = std::make_unique<juce::FileInputStream> (file);
        return stream->openedOk() ? std::move (stream) : nullptr;
    }

private:
    const juce::File file;
};

juce::StringPairArray parsePairs (const juce::String& text)
{
    juce::StringPairArray pairs (false);
    for (const auto& token : juce::StringArray::fromTokens (text, " ", "'"))
        if (token.isNotEmpty())
            pairs.set (token.upToFirstOccurrenceOf ("=", false, false),
                       token.fromFirstOccurrenceOf ("=", false, false).unquoted());
    return pairs;
}

// The full settings of one layer of a definition: its class's row with the layer's values
// put in. Fails when a value names a key the class does not store, when a key the class
// stores is not given (it would keep a random draw) or when a value is outside its row's
// range.
juce::Result expandLayer (const FactoryPresetLayer& definition, SxPropertySet& settings)
{
    const juce::String className (definition.className);
    auto fresh = createLayerByClassName (className);
    if (fresh == nullptr)
        return juce::Result::fail ("no layer class " + className);
    const auto base = factoryBaseSettings (className);
    if (base.isEmpty())
        return juce::Result::fail ("no settings row for " + className);

    auto pairs = parsePairs (base);
    const auto given = parsePairs (definition.values);
    for (const auto& key : given.getAllKeys())
    {
        if (! pairs.containsKey (key))
            return juce::Result::fail (className + " stores no key " + key);
        pairs.set (key, given[key]);
    }
    // A fixed palette's colours come from the palette, never from the photo's quantiser.
    if (className == "GardenQuellaroEffect")
    {
        const auto colours = GardenQuellaroEffect::getFixedPalette (pairs["colorPalette"].getIntValue());
        if (colours.empty())
            return juce::Result::fail ("no fixed palette " + pairs["colorPalette"]);
        for (size_t k = 0; k < colours.size(); ++k)
        {
            const juce::String key = "color" + juce::String ((int) k + 1);
            pairs.set (key + ".alpha", juce::String (packedAlpha (colours[k])));
            pairs.set (key + ".red", juce::String (packedRed (colours[k])));
            pairs.set (key + ".green", juce::String (packedGreen (colours[k])));
            pairs.set (key + ".blue", juce::String (packedBlue (colours[k])));
        }
    }

    SxPropertySet stored;
    fresh->saveSettings (stored, {});
    juce::StringArray missing;
    for (const auto& key : stored.getAllProperties().getAllKeys())
        if (! pairs.containsKey (key))
            missing.add (key + "=" + stored.getValue (key));
    if (! missing.isEmpty())
        return juce::Result::fail (className + " leaves keys to chance: " + missing.joinIntoString (" "));
    for (const auto& row : fresh->getSettingsTable().getRows())
        if (row.hasRange && pairs.containsKey (row.key))
        {
            const double value = pairs[row.key].getDoubleValue();
            if (value < row.rangeMin || value > row.rangeMax)
                return juce::Result::fail (className + " " + row.key + "=" + pairs[row.key] + " is outside its range");
        }

    for (const auto& key : pairs.getAllKeys())
        settings.setValue (key, pairs[key]);
    return juce::Result::ok();
}

// The definition as a stored stack, in the form a preset file holds it.
juce::Result makeStack (const FactoryPresetDefinition& preset, SxPropertySet& stack)
{
    const int count = (int) preset.layers.size();
    stack.setIntValue ("LayerCount", count);
    stack.setIntValue ("SelectedLayer", count);
    stack.setIntValue ("SelectedSubLayer", -1);
    for (int i = 1; i <= count; ++i)
    {
        SxPropertySet settings;
        const auto result = expandLayer (preset.layers[(size_t) i - 1], settings);
        if (result.failed())
            return result;
        stack.setStringValue ("ClassName" + juce::String (i), preset.layers[(size_t) i - 1].className);
        auto xml = settings.createXml ("Effect");
        stack.setValue ("EffectDictionary" + juce::String (i), xml.get());
    }
    return juce::Result::ok();
}

// One preset's complete container: the stack loaded as a user's preset loads, saved again,
// and its thumbnail painted on the reference scene.
juce::Result paintPreset (const FactoryPresetDefinition& preset, SxImageRgbaBytes& scene, juce::MemoryBlock& bytes)
{
    SxPropertySet definition;
    auto result = makeStack (preset, definition);
    if (result.failed())
        return result;

    const float factor = (float) referenceSceneSize / 1024.0f;
    PresetRenderingLayerCallback callback (&scene, factor);
    LayerManager manager;
    manager.setCallback (&callback);
    auto base = std::make_unique<StaticImageLayer>();
    base->photo = &scene;
    base->setLayerCallback (&callback);
    manager.appendLayer (std::move (base));
    manager.loadLayers (definition, &callback, {}, false);
    if (manager.getNumLayers() != (int) preset.layers.size() + 1)
        return juce::Result::fail ("the stack did not load whole");

    SxPropertySet body;
    LayerSettingsContext saving;
    saving.savingPreset = true;
    manager.saveLayers (body, saving);

    LayerRenderInfo info;
    info.resolutionFactor = factor;
    info.smallPreview = false;
    manager.markAllNeedRender();
    manager.setPendingRenderInfo (info);
    const auto composite = manager.renderLayers (nullptr, true);
    // A stack that painted nothing would give a thumbnail of the bare scene.
    if (composite == nullptr || composite->hasSamePixels (scene))
        return juce::Result::fail ("the stack painted nothing");

    juce::MemoryOutputStream out (bytes, false);
    result = writePresetContainer (out, body, *composite);
    out.flush();
    return result;
}

// What "render" prints for each preset it wrote: a process ended by a signal reports no
// exit status, so the line is the proof of success.
const char* const paintedLine = "painted ";

juce::File presetFile (const juce::File& folder, const FactoryPresetDefinition& preset)
{
    return folder.getChildFile ("files").getChildFile (preset.fileName);
}

int render (const juce::File& archive, const juce::File& folder, const juce::StringArray& names)
{
    {
        // Without a context every layer would paint nothing and the thumbnails be blank.
        juce::String error;
        if (platform::EglContext::create (error) == nullptr)
            return fail ("no offscreen OpenGL context (" + error + ")");
    }
    const ArchiveFile environment (archive);
    if (getResourceGroupCount ("Brushes_02") == 0)
        return fail ("the archive " + archive.getFullPathName() + " holds no brushes");
    layerTypes();

    auto scene = drawReferenceScene();
    setPhotoTensorField (computeTensorField (*scene, false, 1.75f, 1.0f));

    const auto& presets = getFactoryPresetDefinitions();
    for (const auto& name : names)
    {
        const auto found = std::find_if (presets.begin(), presets.end(), [&] (const auto& p) { return name == p.fileName; });
        if (found == presets.end())
            return fail ("no preset " + name);
        const auto& preset = *found;
        juce::MemoryBlock bytes;
        const auto result = paintPreset (preset, *scene, bytes);
        if (result.failed())
            return fail (juce::String (preset.fileName) + ": " + result.getErrorMessage());
        bool changed = false;
        if (! writeIfChanged (presetFile (folder, preset), bytes.getData(), bytes.getSize(), changed))
            return fail ("cannot write " + presetFile (folder, preset).getFullPathName());
        std::cout << paintedLine << preset.fileName << std::endl;
    }
    return 0;
}

// Runs "render" for every preset, a few processes at a time.
int renderAll (const juce::File& archive, const juce::File& folder)
{
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const int total = (int) getFactoryPresetDefinitions().size();
    const int parallel = (int) std::clamp (std::thread::hardware_concurrency() / 2, 1u, 4u);

    struct Job
    {
        int index;
        std::unique_ptr<juce::ChildProcess> process;
    };
    std::vector<Job> running;
    int next = 0, failures = 0;
    while (next < total || ! running.empty())
    {
        while (next < total && (int) running.size() < parallel)
        {
            auto process = std::make_unique<juce::ChildProcess>();
            if (! process->start (juce::StringArray { self, "render", archive.getFullPathName(), folder.getFullPathName(),
                                                      getFactoryPresetDefinitions()[(size_t) next].fileName },
                                  juce::ChildProcess::wantStdErr | juce::ChildProcess::wantStdOut))
                return fail ("cannot start " + self);
            running.push_back ({ next++, std::move (process) });
        }
        for (auto job = running.begin(); job != running.end();)
        {
            if (job->process->isRunning())
            {
                ++job;
                continue;
            }
            const auto output = job->process->readAllProcessOutput();
            const juce::String name = getFactoryPresetDefinitions()[(size_t) job->index].fileName;
            if (job->process->getExitCode() != 0 || ! output.contains (paintedLine + name))
            {
                std::cerr << "factory presets: " << name << " was not painted" << std::endl;
                std::cerr << output;
                ++failures;
            }
            job = running.erase (job);
        }
        juce::Thread::sleep (20);
    }
    return failures == 0 ? 0 : fail (juce::String (failures) + " presets were not painted");
}

juce::String symbolFor (int index)
{
    return "preset" + juce::String (index);
}

// The manifest lines and the data table of every painted preset, in the table's order.
int writeOutputs (const juce::File& folder)
{
    juce::String manifest ("# group\tentry name\tfile (relative to this manifest)\n");
    juce::MemoryOutputStream header, source;
    header << "#pragma once\n\n"
              "// Generated by the factory preset step (content/presets/); do not edit.\n\n"
              "namespace FactoryPresetData\n{\n"
              "struct File\n{\n    const char* fileName;\n    const char* data;\n    int size;\n};\n\n"
              "// The presets in the order they are installed.\n"
              "extern const File files[];\n";
    source << "// Generated by the factory preset step (content/presets/); do not edit.\n\n"
              "#include \"content/FactoryPresetData.h\"\n\n"
              "namespace FactoryPresetData\n{\nnamespace\n{\n";
    juce::String rows;

    const auto& presets = getFactoryPresetDefinitions();
    for (int i = 0; i < (int) presets.size(); ++i)
    {
        const auto& preset = presets[(size_t) i];
        juce::MemoryBlock bytes;
        if (! presetFile (folder, preset).loadFileAsData (bytes) || bytes.isEmpty())
            return fail (juce::String ("missing ") + preset.fileName);
        manifest << layerPresetGroupName << "\t" << layerPresetGroupName << "/" << preset.fileName << "\tfiles/"
                 << preset.fileName << "\n";
        source << "const char " << symbolFor (i) << "[] =";
        appendStringLiteral (source, bytes);
        source << ";\n\n";
        rows << "    { \"" << preset.fileName << "\", " << symbolFor (i) << ", " << (int) bytes.getSize() << " },\n";
    }
    header << "constexpr int numFiles = " << (int) presets.size() << ";\n}\n";
    source << "}\n\nconst File files[] = {\n" << rows << "};\n}\n";

    bool changed = false;
    if (! writeIfChanged (folder.getChildFile ("manifest.txt"), manifest, changed)
        || ! writeIfChanged (folder.getChildFile ("generated/content/FactoryPresetData.h"), header.toString(), changed)
        || ! writeIfChanged (folder.getChildFile ("generated/content/FactoryPresetData.cpp"), source.toString(), changed))
        return fail ("cannot write the outputs in " + folder.getFullPathName());
    return 0;
}
}

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);
    const auto usage = [] { return fail ("usage: all <archive> <folder> | render <archive> <folder> <file name>..."); };
    if (args.size() < 3)
        return usage();
    const auto here = juce::File::getCurrentWorkingDirectory();
    const juce::File archive = here.getChildFile (args[1]), folder = here.getChildFile (args[2]);

    if (args[0] == "render" && args.size() > 3)
    {
        args.removeRange (0, 3);
        return render (archive, folder, args);
    }
    if (args[0] != "all" || args.size() != 3)
        return usage();

    const auto start = std::chrono::steady_clock::now();
    if (const int result = renderAll (archive, folder); result != 0)
        return result;
    if (const int result = writeOutputs (folder); result != 0)
        return result;
    std::cout << "Painted the " << getFactoryPresetDefinitions().size() << " factory presets in "
              << juce::String (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count(), 1)
              << " s" << std::endl;
    return 0;
}
