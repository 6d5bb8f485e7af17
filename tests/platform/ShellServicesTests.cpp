/*
 * Exercises the desktop services around the program: handing a second launch's arguments to the
 * first, strict UTF-8 decoding, opening addresses and documents, naming the machine and checking
 * for updates. Function hooks let the tests record what would be started, or serve a prepared
 * feed, without touching the desktop or the network. The launcher's hooks are static and so shared
 * by the whole process, which is why a test that sets one clears it before the locals it captured
 * go away. Results that arrive later are awaited with a time limit, either on a condition variable
 * or by running JUCE's message loop.
 */
#include "platform/Utf8Text.h"
#include "platform/Launcher.h"
#include "platform/MachineModel.h"
#include "platform/SingleInstance.h"
#include "platform/UpdateChecker.h"
#include "support/TestHome.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>

using platform::SingleInstance;

namespace
{
// Collects what the first instance's callback receives. The mutex is needed because the callback
// runs while the test's own thread is blocked waiting, so it must come from another thread.
struct ReceivedArguments
{
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<juce::StringArray> received;

    void add (const juce::StringArray& a)
    {
        std::lock_guard<std::mutex> l (lock);
        received.push_back (a);
        arrived.notify_all();
    }
};
}

TEST (SingleInstance, ALaterLaunchHandsItsArgumentsOverIntact)
{
    const auto folder = testing_support::useFreshHome().getChildFile ("product");
    // Declared before the instances so that it is destroyed after them; the callback of the first
    // holds a reference to it.
    ReceivedArguments got;

    SingleInstance first (folder);
    // The first launch keeps its own arguments: "ignored" must not reach its callback, or the
    // received list checked below would begin with it.
    ASSERT_EQ (first.start ({ "ignored" }, [&] (const juce::StringArray& a) { got.add (a); }), SingleInstance::Role::first);

    // Spaces, quotes, backslashes, an empty argument and non-ASCII text are what a format based on
    // quoting or separators would alter or lose.
    const juce::StringArray tricky { "/home/someone/My Photos/a \"quoted\" name.jpg",
                                     "C:\\back\\slashes\\", "trailing quote\"", "", "\xc3\xa9t\xc3\xa9.png" };
    SingleInstance second (folder);
    EXPECT_EQ (second.start (tricky, {}), SingleInstance::Role::handedOver);

    SingleInstance third (folder);
    EXPECT_EQ (third.start ({ "second launch" }, {}), SingleInstance::Role::handedOver);

    std::unique_lock<std::mutex> l (got.lock);
    // The wait releases the mutex so that add can run, and its predicate also covers arguments
    // that arrived before the wait began. JUCE's message loop does not run here, so delivery must
    // not depend on it.
    ASSERT_TRUE (got.arrived.wait_for (l, std::chrono::seconds (5), [&] { return got.received.size() == 2; }));
    EXPECT_EQ (got.received[0], tricky);
    EXPECT_EQ (got.received[1], juce::StringArray { "second launch" });
}

TEST (SingleInstance, ALoneLaunchOrASilentHolderStartsNormally)
{
    const auto folder = testing_support::useFreshHome().getChildFile ("product");
    {
        SingleInstance lone (folder);
        EXPECT_EQ (lone.start ({}, {}), SingleInstance::Role::first);
    }
    // The lock went with the ended instance: the next one is first again.
    {
        SingleInstance again (folder);
        EXPECT_EQ (again.start ({}, {}), SingleInstance::Role::first);
    }

    // Someone holds the lock but never answers: run on our own after the time-out.
    const int fd = ::open (folder.getChildFile ("instance.lock").getFullPathName().toRawUTF8(), O_RDWR | O_CREAT, 0600);
    // O_CREAT makes the lock file but not its folder, so this open relies on the instances above
    // having already used the folder.
    ASSERT_GE (fd, 0);
    // A flock lock belongs to the open file description, so this descriptor shuts out an instance
    // in the same process too. LOCK_NB makes the test fail at once, not hang, if an earlier
    // instance still held the lock.
    ASSERT_EQ (::flock (fd, LOCK_EX | LOCK_NB), 0);
    SingleInstance blocked (folder);
    const auto started = juce::Time::getMillisecondCounter();
    EXPECT_EQ (blocked.start ({ "x.jpg" }, {}, 300), SingleInstance::Role::standalone);
    // The unsigned subtraction stays right even if the millisecond counter wraps. The limit leaves
    // ample slack above the 300 ms time-out while still catching a launch that ignores it.
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, 2000u);
    ::close (fd);
}

TEST (SingleInstance, DamagedRecordsAreRefused)
{
    const juce::StringArray args { "a b", "c" };
    const auto record = SingleInstance::encode (args);
    juce::StringArray decoded;
    ASSERT_TRUE (SingleInstance::decode (record.getData(), record.getSize(), decoded));
    EXPECT_EQ (decoded, args);

    // Every truncation, a trailing byte, a bad tag and an absurd count fail.
    for (size_t n = 0; n < record.getSize(); ++n)
        EXPECT_FALSE (SingleInstance::decode (record.getData(), n, decoded)) << n;
    juce::MemoryBlock longer (record);
    longer.append ("x", 1);
    EXPECT_FALSE (SingleInstance::decode (longer.getData(), longer.getSize(), decoded));
    juce::MemoryBlock badTag (record);
    // The tag starts at byte 0, so changing that one byte is enough to have the whole record
    // refused.
    static_cast<char*> (badTag.getData())[0] = 'X';
    EXPECT_FALSE (SingleInstance::decode (badTag.getData(), badTag.getSize(), decoded));
    juce::MemoryBlock hugeCount (record);
    // Byte 7 is part of the argument count. Raising it claims far more arguments than the record
    // has bytes for, which decode must notice without relying on the count.
    static_cast<uint8_t*> (hugeCount.getData())[7] = 0x7f;
    EXPECT_FALSE (SingleInstance::decode (hugeCount.getData(), hugeCount.getSize(), decoded));
    // Invalid UTF-8 inside an argument.
    const auto bad = SingleInstance::encode ({ "ab" });
    juce::MemoryBlock invalid (bad);
    // With a single argument its text starts at byte 12, so this replaces the "a" of "ab" with a
    // byte that never occurs in UTF-8.
    static_cast<uint8_t*> (invalid.getData())[12] = 0xff;
    EXPECT_FALSE (SingleInstance::decode (invalid.getData(), invalid.getSize(), decoded));

    // Arguments that would arrive changed: overlong forms (C0 80 reads as a zero that ends
    // the text), a zero byte, a sequence cut off at the end. Nothing is half-stored.
    for (const char* argument : { "\xc0\x80/etc/passwd", "\xe0\x80\x80", "\xc1\xbf" })
    {
        const auto length = std::strlen (argument);
        // A placeholder of the same length gives the record correct length fields, so only the
        // text bytes can cause the refusal. For the first case the length is 2 + 11 = 13 and the
        // record has 25 bytes.
        auto crafted = SingleInstance::encode ({ juce::String::repeatedString ("x", (int) length) });
        ASSERT_EQ (crafted.getSize(), 12 + length);
        std::memcpy (static_cast<char*> (crafted.getData()) + 12, argument, length);
        EXPECT_FALSE (SingleInstance::decode (crafted.getData(), crafted.getSize(), decoded)) << argument;
    }
    auto zeroInside = SingleInstance::encode ({ "ab" });
    static_cast<uint8_t*> (zeroInside.getData())[12] = 0;
    EXPECT_FALSE (SingleInstance::decode (zeroInside.getData(), zeroInside.getSize(), decoded));
    auto cutOff = SingleInstance::encode ({ "ab" });
    // Byte 13 is the last one of the record. 0xe2 opens a three-byte sequence, so a decoder that
    // trusted it would read two bytes past the end.
    static_cast<uint8_t*> (cutOff.getData())[13] = 0xe2;
    EXPECT_FALSE (SingleInstance::decode (cutOff.getData(), cutOff.getSize(), decoded));
    // Still the value from the one successful decode at the top: a refused record leaves the
    // caller's array as it was.
    EXPECT_EQ (decoded, args);
}

TEST (ExactUtf8, OnlyBytesThatComeBackUnchangedAreText)
{
    // The size is given explicitly because strlen would stop at a zero byte: it would report 1 for
    // the three bytes of "a\0b".
    struct Case { const char* bytes; size_t size; bool accepted; };
    const Case cases[] = {
        { "", 0, true },
        { "version=1.2", 11, true },
        { "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xa8", 14, true },
        { "a\0b", 3, false },           // a zero byte ends JUCE's text early
        { "\xc0\x80", 2, false },        // overlong zero
        { "\xc1\xbf", 2, false },        // overlong 7f
        { "\xe0\x80\xaf", 3, false },    // overlong slash
        { "ab\xe2", 3, false },          // cut off at the end: JUCE's decoder reads on
        { "ab\xe2\x82", 4, false },
        { "a\0\xf0", 3, false },         // behind a zero, where JUCE's check stops looking
        { "\x80", 1, false },            // stray continuation byte
        { "\xf8\x88\x80\x80\x80", 5, false }, // five-byte form
        { "\xf4\x90\x80\x80", 4, false }, // beyond U+10FFFF
    };
    for (const auto& c : cases)
    {
        // A copy of exactly the size, so that any read past the end is caught.
        std::vector<char> bytes (c.bytes, c.bytes + c.size);
        // Starts non-empty to show that a refusal clears the text, unlike SingleInstance::decode,
        // which leaves its output alone. In the empty case bytes.data() may be null, so a null
        // pointer with size 0 has to be accepted.
        juce::String text ("stale");
        EXPECT_EQ (platform::textFromExactUtf8 (bytes.data(), bytes.size(), text), c.accepted) << c.size;
        if (c.accepted)
            EXPECT_EQ (juce::String::fromUTF8 (c.bytes, (int) c.size), text);
        else
            EXPECT_TRUE (text.isEmpty());
    }
}

TEST (Launcher, AddressesTravelAsOneArgumentAndOnlyWebAndMailOpen)
{
    std::vector<juce::StringArray> started;
    // The recorder replaces the real starter, so nothing is launched, and its true result stands
    // for a child that started.
    platform::Launcher::setStarter ([&] (const juce::StringArray& a) { started.push_back (a); return true; });

    struct Case { const char* address; bool opens; };
    const Case cases[] = {
        { "https://tesklab.example/quellaro", true },
        { "http://tesklab.example/a?b=\"c\"&d=$(rm -rf ~)", true },
        { "HTTPS://tesklab.example/`id`", true },
        { "mailto:someone@example.com?subject=$(x)", true },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "relative/page.html", false },
        { "//tesklab.example", false },
        { "https://", false },
        { "https://example.com/\nsecond line", false },
        { "", false },
    };
    for (const auto& c : cases)
    {
        started.clear();
        EXPECT_EQ (platform::Launcher::openAddress (c.address), c.opens) << c.address;
        if (c.opens)
        {
            ASSERT_EQ (started.size(), 1u) << c.address;
            // The address is one element of the argument list, exactly as given. No shell parses
            // it, so quotes, backticks and $(...) remain plain characters.
            EXPECT_EQ (started[0], (juce::StringArray { "xdg-open", c.address }));
        }
        else
        {
            EXPECT_TRUE (started.empty()) << c.address;
        }
    }
    platform::Launcher::setStarter ({});
}

TEST (Launcher, DocumentsOpenByAbsolutePathAndWhatXdgOpenCouldNotOpenIsReported)
{
    std::vector<juce::StringArray> started;
    platform::Launcher::setStarter ([&] (const juce::StringArray& a) { started.push_back (a); return true; });
    juce::StringArray reported;
    // Joins target and reason into one string, so that a single comparison checks both and the
    // order of reports is kept.
    platform::Launcher::setFailureReporter ([&] (const juce::String& target, const juce::String& reason) {
        reported.add (target + ": " + reason);
    });

    const auto home = testing_support::useFreshHome();
    const auto file = home.getChildFile ("painting with space.png");
    // The file has to exist, since openDocument refuses a path with nothing behind it, as the
    // missing.png case shows.
    ASSERT_TRUE (file.replaceWithText ("x"));
    struct Case { juce::String target; bool opens; };
    const Case cases[] = {
        { file.getFullPathName(), true },
        { home.getFullPathName(), true },                      // a folder
        { "painting with space.png", false },                  // relative: refused
        { home.getChildFile ("missing.png").getFullPathName(), false },
        { "https://tesklab.example/info", true },               // the address rule
        { "file:///etc/passwd", false },
    };
    for (const auto& c : cases)
    {
        started.clear();
        EXPECT_EQ (platform::Launcher::openDocument (c.target), c.opens) << c.target;
        // An assertion, not an expectation, because started[0] is read next and must exist.
        ASSERT_EQ (started.size(), c.opens ? 1u : 0u) << c.target;
        if (c.opens)
        {
            EXPECT_EQ (started[0], (juce::StringArray { "xdg-open", c.target }));
        }
    }

    // Exit statuses: 255 (exec failed), 3 (nothing to open it with) and 4 (it failed) reach
    // the user; success and other programs do not.
    platform::Launcher::childExited ({ "xdg-open", file.getFullPathName() }, 255);
    platform::Launcher::childExited ({ "xdg-open", "https://tesklab.example/info" }, 3);
    platform::Launcher::childExited ({ "xdg-open", "https://tesklab.example/x" }, 4);
    platform::Launcher::childExited ({ "xdg-open", "https://tesklab.example/ok" }, 0);
    platform::Launcher::childExited ({ "lpr", "job" }, 3);
    // Gives reports posted to the message thread time to arrive. Five exits were announced and
    // three count: status 0 and the lpr job add nothing.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    ASSERT_EQ (reported.size(), 3);
    EXPECT_EQ (reported[0], file.getFullPathName() + ": xdg-open could not be started.");
    EXPECT_EQ (reported[1], "https://tesklab.example/info: No program was found to open it.");
    EXPECT_TRUE (reported[2].startsWith ("https://tesklab.example/x: "));

    platform::Launcher::setFailureReporter ({});
    platform::Launcher::setStarter ({});
}

TEST (Launcher, TheRealStarterHearsTheExitOfAProgramThatIsMissing)
{
    // A PATH without xdg-open: the child's exec fails and it ends with 255.
    const auto home = testing_support::useFreshHome();
    // PATH belongs to the whole process, so it is saved here and put back as soon as the child has
    // been started.
    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    ::setenv ("PATH", home.getFullPathName().toRawUTF8(), 1);
    std::atomic<int> reports { 0 };
    platform::Launcher::setFailureReporter ([&] (const juce::String&, const juce::String&) { ++reports; });
    // True only says that a child was started. The failed exec shows up later, through the child's
    // exit status and the failure reporter.
    EXPECT_TRUE (platform::Launcher::openAddress ("https://tesklab.example/info"));
    ::setenv ("PATH", path.toRawUTF8(), 1);
    // Waits at most about 5 seconds (250 rounds of 20 ms) and stops at the first report.
    for (int i = 0; i < 250 && reports == 0; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (reports, 1);
    platform::Launcher::setFailureReporter ({});
}

TEST (MachineModel, TheFirmwaresNameAndVersionAsPrintableTextElseApple)
{
    // Used only for its unique path, where a folder is created to stand in for the firmware's one.
    juce::TemporaryFile folderFile;
    const auto dmi = folderFile.getFile();
    ASSERT_TRUE (dmi.createDirectory());
    // Writes raw bytes with an explicit size, so zero and control bytes reach the file and a
    // literal's terminator does not.
    auto write = [&] (const char* name, const juce::MemoryBlock& bytes) { dmi.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize()); };

    EXPECT_EQ (platform::getMacModelIdentifier (dmi), "Apple");
    write ("product_version", juce::MemoryBlock ("1.0\n", 4));
    // A version without a name identifies nothing, so the fallback stays.
    EXPECT_EQ (platform::getMacModelIdentifier (dmi), "Apple");

    write ("product_name", juce::MemoryBlock ("Box & Co?\n", 10));
    EXPECT_EQ (platform::getMacModelIdentifier (dmi), "Box & Co? 1.0");
    dmi.getChildFile ("product_version").deleteFile();
    EXPECT_EQ (platform::getMacModelIdentifier (dmi), "Box & Co?");

    // Control bytes become blanks; a field past 128 bytes is cut; blanks alone are no name.
    const char odd[] = { 'A', '\x01', '\x1b', 'B', '\xff', 'C', '\0', 'D' };
    write ("product_name", juce::MemoryBlock (odd, sizeof (odd)));
    // Each run of unprintable bytes ends up as one blank: 0x01 and 0x1b between A and B give a
    // single space. The zero byte does not end the text, so D survives.
    EXPECT_EQ (platform::getMacModelIdentifier (dmi), "A B C D");
    write ("product_name", juce::MemoryBlock (juce::String::repeatedString ("x", 5000).toRawUTF8(), 5000));
    // 5000 bytes come back as 128, with no version appended because that file was deleted above.
    EXPECT_EQ (platform::getMacModelIdentifier (dmi), juce::String::repeatedString ("x", 128));
    write ("product_name", juce::MemoryBlock ("  \t \n", 5));
    EXPECT_EQ (platform::getMacModelIdentifier (dmi), "Apple");
    // The folder still holds product_name, and TemporaryFile's own clean-up removes a folder only
    // when it is empty.
    dmi.deleteRecursively();
}

TEST (UpdateChecker, OnlyAnHttpsFeedIsAskedAndOnlyANewerVersionIsReported)
{
    int requests = 0;
    juce::String feedText;
    // The fetch function captures feedText by reference, so a case changes the answer by assigning
    // it before the check.
    platform::UpdateChecker checker ("1.8.34", [&] (const juce::URL&, juce::String& body, juce::String&) {
        ++requests;
        body = feedText;
        return true;
    });

    EXPECT_FALSE (checker.checkInBackground ("", [] (const platform::UpdateChecker::Update&) {}));
    EXPECT_FALSE (checker.checkInBackground ("http://plain.example/feed", [] (const platform::UpdateChecker::Update&) {}));
    EXPECT_EQ (requests, 0);

    platform::UpdateChecker::Update update;
    juce::String error;
    struct Case { const char* feed; bool newer; };
    // Versions compare number by number, not as text: 1.8.4 is older than 1.8.34 because 4 < 34,
    // and 1.10 is newer because 10 > 8. A version with other characters in it counts as none.
    const Case cases[] = {
        { "version=1.9.0\npage=https://tesklab.example/new", true },
        { "version=1.8.35", true },
        { "version=1.8.34", false },
        { "version=1.8.4", false },
        { "version=1.10", true },
        { "version=2;rm -rf\npage=https://x", false },
        { "page=https://x", false },
        { "", false },
    };
    for (const auto& c : cases)
    {
        feedText = c.feed;
        update = {};
        EXPECT_EQ (checker.checkNow ("https://tesklab.example/feed", update, error), c.newer) << c.feed;
    }

    feedText = "version=2.0\npage=javascript:alert(1)";
    ASSERT_TRUE (checker.checkNow ("https://tesklab.example/feed", update, error));
    EXPECT_EQ (update.version, "2.0");
    // An unacceptable page address is dropped on its own; the newer version is still reported.
    EXPECT_TRUE (update.page.isEmpty());
}

TEST (UpdateChecker, AnAskedForCheckReportsUpToDateAndFailuresToo)
{
    juce::String feedText;
    bool fetchFails = false;
    platform::UpdateChecker checker ("1.8.34", [&] (const juce::URL&, juce::String& body, juce::String& error) {
        if (fetchFails)
        {
            error = "no connection";
            return false;
        }
        body = feedText;
        return true;
    });

    // Up to date and failed both have newer false; only the error text, empty or not, tells them
    // apart.
    struct Case { const char* feedAddress; const char* feed; bool fails; bool newer; const char* error; };
    const Case cases[] = {
        { "https://tesklab.example/feed", "version=1.9", false, true, "" },
        { "https://tesklab.example/feed", "version=1.8.34", false, false, "" },
        { "https://tesklab.example/feed", "", true, false, "no connection" },
        { "https://tesklab.example/feed", "garbage", false, false, "the feed names no version" },
        { "http://tesklab.example/feed", "version=9", false, false, "the feed address must be https" },
    };
    for (const auto& c : cases)
    {
        feedText = c.feed;
        fetchFails = c.fails;
        // Empty until the callback runs, which separates "no answer yet" from an answer that says
        // nothing is new.
        std::optional<platform::UpdateChecker::Outcome> heard;
        // Even the http address is accepted here and its refusal arrives as an outcome, whereas
        // checkInBackground returns false for one.
        ASSERT_TRUE (checker.checkInBackgroundReportingAll (c.feedAddress, [&] (const auto& o) { heard = o; }));
        // Running the message loop lets the outcome be delivered. Waiting for it also means the
        // fetch is over before the next case changes feedText and fetchFails.
        for (int i = 0; i < 250 && ! heard; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        ASSERT_TRUE (heard.has_value()) << c.feed;
        EXPECT_EQ (heard->newer, c.newer) << c.feed;
        EXPECT_EQ (heard->error, c.error) << c.feed;
    }
}
