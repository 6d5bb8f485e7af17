// The recorded parameters a host hands back for a replay (".TeskActionData.dat"): read as the
// application reads them, then rebuilt into a layer stack, which must save and read again.

#include "FuzzSupport.h"
#include "foundation/data/SxPropertySet.h"
#include "integration/HostResult.h"
#include "layers/LayerManager.h"
#include "FuzzLayerTypes.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    registerFuzzLayerTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    SxPropertySet recorded;
    if (readPluginActionText (data, size, recorded).failed())
        return 0;
    FUZZ_CHECK (recorded.getAllProperties().size() > 0);

    LayerManager manager;
    manager.loadLayers (recorded, nullptr, LayerSettingsContext(), false);

    SxPropertySet saved;
    manager.saveLayers (saved, LayerSettingsContext());
    const auto text = makePluginActionText (saved, {}).toStdString();
    SxPropertySet again;
    FUZZ_CHECK (readPluginActionText (text.data(), text.size(), again).wasOk());
    return 0;
}
