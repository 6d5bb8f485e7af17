#pragma once

// Shared by the harnesses: a check that reports what broke and stops the run so libFuzzer
// keeps the input, and a private HOME so nothing touches the developer's settings.

#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                   \
    do                                                                                          \
    {                                                                                           \
        if (! (condition))                                                                      \
        {                                                                                       \
            std::fprintf (stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                       \
        }                                                                                       \
    } while (false)

namespace fuzz_support
{
// Points HOME at a fresh folder under the system's temporary folder (once per process).
inline void useTemporaryHome()
{
    static const bool done = []
    {
        char pattern[] = "/tmp/quellaro-fuzz-home-XXXXXX";
        if (const char* folder = ::mkdtemp (pattern))
        {
            ::setenv ("HOME", folder, 1);
            ::unsetenv ("XDG_CONFIG_HOME");
        }
        return true;
    }();
    (void) done;
}

inline bool samePairs (const juce::StringPairArray& a, const juce::StringPairArray& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
    {
        const auto& key = a.getAllKeys()[i];
        if (! b.containsKey (key) || b[key] != a.getAllValues()[i])
            return false;
    }
    return true;
}
}
