#include "platform/ProcessInfo.h"

#include <gtest/gtest.h>

// The real /proc: this test program runs under its own name, and its parent has one too.
TEST (ProcessInfo, ReadsRunningProgramsFromProc)
{
    const auto& processes = platform::ProcessInfo::get();
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileName();
    EXPECT_TRUE (processes.isRunning (self));
    EXPECT_FALSE (processes.isRunning ("com.seriflabs.affinityphoto.not-running"));
    EXPECT_FALSE (processes.isRunning ({}));
    EXPECT_FALSE (processes.getParentBundleIdentifier().containsChar ('/'));
}
