#pragma once

#include "plugin/ApplicationProcess.h"
#include "plugin/PluginClock.h"
#include "plugin/ProgressUI.h"

#include <functional>
#include <memory>

// What the plug-in's steps run on: the clock, the starter of the application and the
// progress window. The loaded plug-in uses the real ones; tests put their own in place.
struct PluginServices
{
    PluginClock* clock = nullptr;
    ApplicationLauncher* launcher = nullptr;
    std::function<std::unique_ptr<ProgressUI> (PluginClock&)> createUI;
};

PluginServices& getPluginServices();

// Replaces the services; an empty field keeps the real one. Call with {} to restore them all.
void setPluginServices (const PluginServices& replacement);
