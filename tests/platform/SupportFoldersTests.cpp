/*
 * Checks where the program keeps its settings, shared and temporary folders, and that asking for
 * one of them creates it where needed. The locations follow HOME and XDG_CACHE_HOME at the time of
 * each call, so the tests change these variables and ask again. Both belong to the whole process,
 * which makes the order of setting, asking and restoring matter.
 */
#include "platform/SupportFolders.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST (SupportFolders, FollowHomeAndCreateProductFolders)
{
    const auto home = testing_support::useFreshHome();
    EXPECT_EQ (platform::getApplicationSupportFolder(), home.getChildFile (".config"));

    const auto product = platform::getProductFolder ("Quellaro Pro");
    EXPECT_EQ (product, home.getChildFile (".config/Quellaro Pro"));
    EXPECT_TRUE (product.isDirectory());

    const auto exchange = platform::getSharedExchangeFolder();
    EXPECT_EQ (exchange, home.getChildFile (".config/TeskLabCommon"));
    EXPECT_TRUE (exchange.isDirectory());

    // A second HOME gives a second, separate set of folders.
    const auto other = testing_support::useFreshHome();
    EXPECT_NE (other, home);
    // Two steps up from .config/Quellaro Pro lead to the home folder itself, which must now be the
    // second one.
    EXPECT_EQ (platform::getProductFolder ("Quellaro Pro").getParentDirectory().getParentDirectory(), other);
}

TEST (SupportFolders, TheTemporaryFolderIsTheUsersCacheAndPrivate)
{
    const juce::File home ("/home/someone");
    struct Case { const char* cacheHome; const char* expected; };
    // The path is worked out from the arguments alone, so these folders need not exist.
    const Case cases[] = {
        { "/var/cache/someone", "/var/cache/someone/app_tests" },
        { "relative/cache", "/home/someone/.cache/app_tests" }, // XDG ignores a relative one
        { "", "/home/someone/.cache/app_tests" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (platform::temporaryFolderFor (c.cacheHome, home, "app_tests").getFullPathName(), c.expected) << c.cacheHome;
    // Without a program name the product's name is used for the last part.
    EXPECT_EQ (platform::temporaryFolderFor ("", home, "").getFullPathName(), "/home/someone/.cache/Quellaro Pro");

    // Unset: ~/.cache; set: that folder; either way made readable by the user alone.
    const auto fresh = testing_support::useFreshHome();
    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileNameWithoutExtension();
    const auto previous = juce::SystemStats::getEnvironmentVariable ("XDG_CACHE_HOME", {});
    // The saved string alone cannot tell an unset variable from one set to nothing, and the two
    // are restored differently.
    const bool wasSet = ::getenv ("XDG_CACHE_HOME") != nullptr;
    ::unsetenv ("XDG_CACHE_HOME");
    const auto unset = platform::getTemporaryFolder();
    EXPECT_EQ (unset, fresh.getChildFile (".cache").getChildFile (program));
    const auto absolute = fresh.getChildFile ("xdg-cache");
    ::setenv ("XDG_CACHE_HOME", absolute.getFullPathName().toRawUTF8(), 1);
    const auto set = platform::getTemporaryFolder();
    EXPECT_EQ (set, absolute.getChildFile (program));
    for (const auto& folder : { unset, set })
    {
        struct stat info {};
        ASSERT_EQ (::stat (folder.getFullPathName().toRawUTF8(), &info), 0) << folder.getFullPathName();
        // The mask drops the file-type bits that st_mode also carries, leaving 0700: full access
        // for the owner and none for group or others.
        EXPECT_EQ (info.st_mode & 0777, 0700u) << folder.getFullPathName();
    }
    if (wasSet)
        ::setenv ("XDG_CACHE_HOME", previous.toRawUTF8(), 1);
    else
        ::unsetenv ("XDG_CACHE_HOME");
}
