/*
 * Holds the one set of services that the plug-in's steps share, built with the real ones on first
 * use.
 */
#include "plugin/PluginServices.h"

namespace
{
PluginServices makeDefaults()
{
    static SystemPluginClock clock;
    static ChildProcessLauncher launcher;
    return { &clock, &launcher, [] (PluginClock& c) { return createProgressUI (c); } };
}

PluginServices& current()
{
    static PluginServices services = makeDefaults();
    return services;
}
}

PluginServices& getPluginServices()
{
    return current();
}

void setPluginServices (const PluginServices& replacement)
{
    // These point to the same static clock and launcher each time, so restoring them brings back
    // the same objects, not new ones.
    const auto defaults = makeDefaults();
    auto& services = current();
    services.clock = replacement.clock != nullptr ? replacement.clock : defaults.clock;
    services.launcher = replacement.launcher != nullptr ? replacement.launcher : defaults.launcher;
    services.createUI = replacement.createUI ? replacement.createUI : defaults.createUI;
}
