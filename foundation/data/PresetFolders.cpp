/*
 * Builds the paths of the two preset folders under the product's folder, recognises layer presets
 * by extension or parent folder, and checks a name before it becomes a file name.
 */
#include "foundation/data/PresetFolders.h"
#include "foundation/data/AppEnvironment.h"

const char* const layerPresetGroupName = "Layer_Presets";

juce::File getPresetFolder (PresetFolder which)
{
    const auto productFolder = AppEnvironment::get().getProductFolder();
    return productFolder.getChildFile (which == PresetFolder::effectPresets ? "EffectPresets" : layerPresetGroupName);
}

bool isLayerPresetFile (const juce::File& file)
{
    return file.getFileExtension().equalsIgnoreCase (".prel")
        || file.getParentDirectory().getFileName() == layerPresetGroupName;
}

juce::String checkPresetName (const juce::String& name)
{
    if (name.trim().isEmpty())
        return "The name is empty.";
    if (name.startsWithChar ('.'))
        return "A name cannot begin with a full stop.";
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c == '/' || c == '\\')
            return "A name cannot contain \"/\" or \"\\\".";
        // Refuses 0x00 to 0x1f and 0x7f to 0x9f; 0xa0 and above pass, so accented letters stay
        // allowed.
        if (c < 0x20 || (c >= 0x7f && c < 0xa0))
            return "A name cannot contain control characters.";
    }
    return {};
}
