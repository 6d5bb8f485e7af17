/*
 * Checks that settings are stored per product in a file under the home folder, that a change is on
 * disk as soon as the setter returns, and that objects for the same product see each other's
 * changes. Restarts are imitated by destroying one object and making another with the same product
 * name.
 */
#include "platform/UserDefaults.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

TEST (UserDefaults, ValuesAreWrittenAtOnceAndSurviveARestart)
{
    const auto home = testing_support::useFreshHome();
    {
        platform::UserDefaults defaults ("Quellaro Pro");
        EXPECT_EQ (defaults.getFile(), home.getChildFile (".config/Quellaro Pro/UserDefaults.settings"));
        EXPECT_FALSE (defaults.containsKey ("LastDirectory"));
        EXPECT_EQ (defaults.getString ("LastDirectory", "none"), "none");

        ASSERT_TRUE (defaults.setString ("LastDirectory", "file:///home/someone/Pictures%202024"));
        ASSERT_TRUE (defaults.setString ("Other", "1"));
        // On disk already, while the object still lives.
        EXPECT_TRUE (defaults.getFile().loadFileAsString().contains ("Pictures%202024"));
    }

    platform::UserDefaults restarted ("Quellaro Pro");
    // The percent sign and the colon come back unchanged, so values need no escaping by the
    // caller.
    EXPECT_EQ (restarted.getString ("LastDirectory"), "file:///home/someone/Pictures%202024");
    ASSERT_TRUE (restarted.removeKey ("Other"));
    // A new temporary object has to read the file, which proves that the removal was stored too.
    EXPECT_FALSE (platform::UserDefaults ("Quellaro Pro").containsKey ("Other"));
}

TEST (UserDefaults, InstancesShareOneFileAndProductsStayApart)
{
    testing_support::useFreshHome();
    // Both objects exist before either writes. If one saved a copy read at construction, the
    // second write would drop key A.
    platform::UserDefaults first ("Quellaro Pro");
    platform::UserDefaults second ("Quellaro Pro");
    platform::UserDefaults otherProduct ("Another Product");

    ASSERT_TRUE (first.setString ("A", "from first"));
    ASSERT_TRUE (second.setString ("B", "from second"));
    // Neither write lost the other's key, and each sees the other's change.
    EXPECT_EQ (first.getString ("B"), "from second");
    EXPECT_EQ (second.getString ("A"), "from first");
    EXPECT_FALSE (otherProduct.containsKey ("A"));
}

TEST (UserDefaults, AnUnwritableFileIsReported)
{
    testing_support::useFreshHome();
    platform::UserDefaults defaults ("Quellaro Pro");
    // A folder where the file should be cannot be replaced by the file.
    ASSERT_TRUE (defaults.getFile().createDirectory());
    EXPECT_FALSE (defaults.setString ("LastDirectory", "file:///tmp"));
    // The failed write leaves no trace in memory either: the object returns the fallback, not the
    // value it could not store.
    EXPECT_EQ (defaults.getString ("LastDirectory", "fallback"), "fallback");
}
