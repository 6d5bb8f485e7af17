#pragma once

#include <juce_core/juce_core.h>

// Every test process runs with HOME pointing at a fresh temporary folder (and no
// XDG_CONFIG_HOME), so settings, presets, caches and exchange files never touch the
// developer's own. The folder is removed when the process ends.
namespace testing_support
{
juce::File getTestHome();
// Points HOME at a new empty folder inside the test home and returns it.
juce::File useFreshHome();
}
