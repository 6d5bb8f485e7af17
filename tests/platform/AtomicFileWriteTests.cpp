/*
 * Checks that a write which fails halfway leaves the target with its previous bytes and the folder
 * with no extra file. The test lays down known contents, lets the writer callback emit some text
 * and then report failure, and afterwards makes a successful write to the same target. Counting
 * the folder's files after each write shows up any leftover.
 */
#include "platform/AtomicFileWrite.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

TEST (AtomicFileWrite, AFailureMidFileLeavesTheOldFileAndNoTemporary)
{
    const auto folder = testing_support::useFreshHome().getChildFile ("presets");
    ASSERT_TRUE (folder.createDirectory());
    const auto target = folder.getChildFile ("Dusk.pre");
    // The length is explicit because the data holds a zero byte: 2 + 9 + 2 = 13.
    const juce::MemoryBlock old ("\x01\x02old bytes\x00\xff", 13);
    ASSERT_TRUE (target.replaceWithData (old.getData(), old.getSize()));

    const auto failure = platform::writeFileAtomically (target, [] (juce::OutputStream& out) {
        out.writeString ("half a preset");
        return juce::Result::fail ("No space left on the device.");
    });
    ASSERT_TRUE (failure.failed());
    EXPECT_TRUE (failure.getErrorMessage().contains ("Dusk.pre")) << failure.getErrorMessage();
    juce::MemoryBlock now;
    ASSERT_TRUE (target.loadFileAsData (now));
    EXPECT_EQ (now, old);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << "a temporary file was left behind";

    ASSERT_TRUE (platform::writeFileAtomically (target, "new", 3).wasOk());
    EXPECT_EQ (target.loadFileAsString(), "new");
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1);

    // A missing folder is reported, not created.
    EXPECT_TRUE (platform::writeFileAtomically (folder.getChildFile ("no/such.pre"), "x", 1).failed());
}
