// The plug-in library's one exported symbol; everything else stays inside (see exports.map).

#include "plugin/FilterHostInterface.h"
#include "plugin/PluginSteps.h"

extern "C" __attribute__ ((visibility ("default"))) void PluginMain (int16_t selector, void* filterRecord,
                                                                      intptr_t* data, int16_t* result)
{
    pluginMain (selector, filterRecord, data, result);
}
