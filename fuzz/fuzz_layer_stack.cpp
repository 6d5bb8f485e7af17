// A stored layer stack and a layer preset, as projects, presets and undo states hold them:
// a property-set record of class names and each layer's settings as XML text.

#include "FuzzSupport.h"
#include "foundation/data/SxPropertySet.h"
#include "layers/LayerManager.h"
#include "FuzzLayerTypes.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    registerFuzzLayerTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    SxPropertySet set;
    juce::MemoryInputStream in (data, size, false);
    set.readFromStream (in);

    LayerManager manager;
    manager.loadLayers (set, nullptr, LayerSettingsContext(), false);
    manager.appendLayersFromPreset (set, nullptr, false);

    // What loaded must save and load again.
    SxPropertySet saved;
    manager.saveLayers (saved, LayerSettingsContext());
    LayerManager again;
    again.loadLayers (saved, nullptr, LayerSettingsContext(), false);
    return 0;
}
