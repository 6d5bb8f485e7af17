/*
 * Creates one temporary root folder per process on first use and hands out new home folders inside
 * it, changing the process environment.
 */
#include "support/TestHome.h"

#include <cstdlib>

namespace testing_support
{
namespace
{
juce::File& rootHome()
{
    static juce::File root;
    return root;
}
}

juce::File getTestHome()
{
    auto& root = rootHome();
    if (root == juce::File())
    {
        char pattern[] = "/tmp/quellaro-test-XXXXXX";
        if (const char* made = mkdtemp (pattern))
            root = juce::File (made);
        // Registered after root was constructed, so it runs before root is destroyed.
        std::atexit ([] { rootHome().deleteRecursively(); });
    }
    return root;
}

juce::File useFreshHome()
{
    auto home = getTestHome().getNonexistentChildFile ("home", "", false);
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_CONFIG_HOME");
    return home;
}
}
