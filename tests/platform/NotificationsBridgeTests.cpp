/*
 * Tests the notification bridge over a D-Bus session bus: posting to itself, hearing signals sent
 * by another process, and failing cleanly when the bus cannot be reached. The callbacks are plain
 * functions that append to two global lists, which the fixture clears before its tests. Deliveries
 * come through the message loop, so the tests pump it before they compare the lists.
 */
#include "platform/NotificationsManager.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <cstdlib>
#include <vector>

namespace
{
// Global because the callbacks are plain functions and can capture nothing.
std::vector<juce::String> heardByFirst, heardBySecond;
void first (const juce::String& text) { heardByFirst.push_back (text); }
void second (const juce::String& text) { heardBySecond.push_back (text); }

// Runs the message loop until the condition holds or two seconds have gone.
template <typename Condition>
bool pumpUntil (Condition condition)
{
    // Up to 200 turns of 10 ms. The condition is tested once more after the loop, so something
    // that arrives in the last turn still counts.
    for (int i = 0; i < 200 && ! condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return condition();
}

// Used where nothing more should arrive: a wrong delivery gets time to show up before the lists
// are compared.
void pumpFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Returns -1 if dbus-send cannot be started, otherwise its exit code. A 0 means that the signal
// was sent, not that anyone accepted it.
int sendFromAnotherProcess (const juce::StringArray& body)
{
    // The object path comes first, then the interface with the signal's name as its last part.
    // Body arguments follow as "type:value".
    juce::StringArray command { "dbus-send", "--session", "--type=signal", "/com/tesklab/DistributedNotification",
                                "com.tesklab.DistributedNotification.Notification" };
    command.addArray (body);
    juce::ChildProcess child;
    if (! child.start (command))
        return -1;
    child.waitForProcessToFinish (10000);
    return (int) child.getExitCode();
}

class NotificationsBridge : public testing::Test
{
protected:
    void SetUp() override
    {
        heardByFirst.clear();
        heardBySecond.clear();
        // Without a bus the tests are skipped, unless the environment says that one must exist;
        // then it is a failure, so a broken setup cannot pass as a skip.
        if (std::getenv ("DBUS_SESSION_BUS_ADDRESS") == nullptr)
        {
            // ctest runs this suite again under a private session bus of its own.
            if (std::getenv ("QUELLARO_EXPECT_SESSION_BUS") != nullptr)
                FAIL() << "no session bus";
            GTEST_SKIP() << "no session bus here";
        }
    }
};
}

TEST_F (NotificationsBridge, TextsArriveUnchangedOnTheMessageLoop)
{
    NotificationsManager bridge;
    ASSERT_TRUE (bridge.registerForNotificationName ("a", first));
    ASSERT_TRUE (bridge.postNotificationWithName ("a", "hello"));
    ASSERT_TRUE (bridge.postNotificationWithName ("a", ""));
    ASSERT_TRUE (bridge.postNotificationWithName ("unheard", "nobody listens"));
    ASSERT_TRUE (pumpUntil ([] { return heardByFirst.size() >= 2; }));
    // Two texts have arrived by now. The extra time would reveal a third, such as the one posted
    // under the unregistered name.
    pumpFor (100);
    EXPECT_EQ (heardByFirst, (std::vector<juce::String> { "hello", "" }));

    // Registering again replaces the function and adds the name.
    ASSERT_TRUE (bridge.registerForNotificationName ("b", second));
    bridge.postNotificationWithName ("a", "to a");
    bridge.postNotificationWithName ("b", juce::String::fromUTF8 ("to b \xc3\xa9"));
    ASSERT_TRUE (pumpUntil ([] { return heardBySecond.size() >= 2; }));
    // One function serves all the registered names, so "to a" also reaches the second function
    // although "a" was registered with the first.
    EXPECT_EQ (heardBySecond, (std::vector<juce::String> { "to a", juce::String::fromUTF8 ("to b \xc3\xa9") }));
    EXPECT_EQ (heardByFirst.size(), 2u);
}

TEST_F (NotificationsBridge, HearsOtherProgramsAndDropsWhatIsNotOurs)
{
    NotificationsManager bridge;
    // Before any function is registered a delivery calls nothing.
    bridge.notificationCallbackReceivedWithName ("a", "early");
    ASSERT_TRUE (bridge.postNotificationWithName ("a", "posted before registering"));
    // Lets the early post arrive and be dropped before a function exists. Still waiting in the
    // loop, it could reach the function registered next and spoil the final comparison.
    pumpFor (200);

    ASSERT_TRUE (bridge.registerForNotificationName ("a", first));
    EXPECT_EQ (sendFromAnotherProcess ({ "string:a" }), 0);               // no text: another body
    EXPECT_EQ (sendFromAnotherProcess ({ "string:a", "int32:7" }), 0);    // wrong signature
    // Sent last, so its arrival shows that the bridge still listens after the two bodies it must
    // ignore.
    EXPECT_EQ (sendFromAnotherProcess ({ "string:a", "string:from outside" }), 0);
    ASSERT_TRUE (pumpUntil ([] { return ! heardByFirst.empty(); }));
    pumpFor (100);
    EXPECT_EQ (heardByFirst, (std::vector<juce::String> { "from outside" }));
}

// Does not use the fixture, so it runs without a session bus too; the address given leads to no
// socket.
TEST (NotificationsManager, WithoutABusNothingIsSent)
{
    NotificationsManager bridge ("unix:path=/nonexistent/quellaro-test-bus");
    EXPECT_FALSE (bridge.registerForNotificationName ("a", first));
    EXPECT_FALSE (bridge.postNotificationWithName ("a", "lost"));
    EXPECT_FALSE (bridge.isConnected());
}
