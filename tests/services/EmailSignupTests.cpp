/*
 * Runs the sign-up sheet and submitEmailSignup against an HTTP server on loopback, then checks
 * which requests arrived and what went to the system log. The sheet's animator reads a clock held
 * by the fixture, so a slide ends only when a test calls endSlide. Clicks, change messages and
 * request results are let through by pumping the message loop for short spells. Log lines are
 * gathered for the whole test, so each test can prove that the address never appears in them.
 */
#include "services/SxEmailSignupDialog.h"
#include "platform/SystemLog.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestHome.h"
#include "toolkit/FakeToolkitHost.h"
#include "toolkit/widgets/SxRoundRectangleButton.h"

#include <gtest/gtest.h>

#include <atomic>

using testing_support::LoopbackHttpServer;

namespace
{
// The apostrophe, plus and at sign all have to be escaped in a query, so this address exercises
// the encoding. Its "neil" part is what the tests look for in the log.
const juce::String address = "ann.o'neil+news@example.org";

class EmailSignup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testing_support::useFreshHome();
        // Port 0 means the server did not start; a fatal failure in SetUp keeps the test body from
        // running.
        ASSERT_NE (server.start(), 0);
        application.setBounds (0, 0, 800, 600);
        host.application = &application;
        // The lock lets a line be added on one thread while log() copies the list on another.
        platform::setSystemLogSink ([this] (const juce::String& line) {
            const juce::ScopedLock sl (logLock);
            logLines.add (line);
        });
    }
    void TearDown() override
    {
        // The sink captures this fixture, so it is cleared before the fixture's members are
        // destroyed.
        platform::setSystemLogSink ({});
        server.stop();
        // The modal stack is shared by the whole process; a sheet left open by a failed assertion
        // would otherwise reach into the next test.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    }

    juce::String serverAddress() const { return "http://127.0.0.1:" + juce::String (server.getPort()); }

    // A sheet whose slides move only when a test advances its clock.
    SxEmailSignupDialog* open (const juce::String& serverToUse)
    {
        // Nothing here deletes the sheet. Tests hold it in a SafePointer, which turns null once
        // the sheet has gone.
        auto* dialog = new SxEmailSignupDialog (serverToUse, "Quellaro Pro");
        now = juce::Time::getMillisecondCounter();
        // From here on the animator sees a time that stands still until endSlide adds to it.
        dialog->getAnimator().setClock ([this] { return now; });
        return dialog;
    }
    // Ends the running slide and lets its change message arrive.
    void endSlide (SxEmailSignupDialog* dialog)
    {
        // The clock jumps a whole second and the timer callback is run by hand, so the slide ends
        // in one step without a real wait.
        now += 1000;
        dialog->getAnimator().timerCallback();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    // A click arrives as a message of its own.
    static void click (juce::Button* button)
    {
        button->triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    template <typename Condition>
    static void waitFor (Condition condition)
    {
        // At most 500 rounds of 20 ms, about ten seconds. It returns on a timeout too, so callers
        // check the condition again afterwards.
        for (int i = 0; i < 500 && ! condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    juce::StringArray log() const
    {
        const juce::ScopedLock sl (logLock);
        return logLines;
    }

    LoopbackHttpServer server;
    FakeToolkitHost host;
    juce::Component application;
    juce::uint32 now = 0;
    juce::CriticalSection logLock;
    juce::StringArray logLines;
};

// Timer callbacks run on the message thread, so a rising count shows that the thread is not
// blocked.
struct TickCounter : juce::Timer
{
    void timerCallback() override { ++ticks; }
    int ticks = 0;
};
}

TEST_F (EmailSignup, OkSendsOneGetInOrderWhileTheMessageThreadRuns)
{
    server.setReply (newsletterPath, { 200, "thanks", 2000 });
    juce::Component::SafePointer<SxEmailSignupDialog> dialog (open (serverAddress()));
    EXPECT_EQ (dialog->getParentComponent(), &application);
    // Centred, (800 - 300) / 2 = 250, and just out of sight: 200 high from -201 puts the bottom at
    // -1.
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (250, -201, 300, 200));
    EXPECT_TRUE (dialog->isCurrentlyModal());
    EXPECT_EQ (dialog->getOkButton()->getBounds(), juce::Rectangle<int> (155, 137, 71, 22));
    endSlide (dialog);
    // Slid in, the sheet still has its top 25 pixels above the window's edge.
    EXPECT_EQ (dialog->getY(), -25);

    auto* box = dialog->getAddressBox();
    // The 300 extra characters go past the limit, so the box must cut the text to
    // maxAddressLength.
    box->insertTextAtCaret (address + juce::String::repeatedString ("x", 300));
    EXPECT_EQ (box->getText().length(), SxEmailSignupDialog::maxAddressLength);
    box->setText (address);
    // Return acts as "Ok"; nothing goes out before the sheet has slid away.
    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (dialog->isCurrentlyModal());
    EXPECT_TRUE (host.interfaceEnabled);
    endSlide (dialog);
    // Also stops if the sheet has gone, so a failure shows at the next assertion instead of after
    // the full wait.
    waitFor ([&] { return dialog == nullptr || dialog->isSending(); });

    // The message thread is back before the server's answer: a timer ticks while it waits.
    ASSERT_NE (dialog.getComponent(), nullptr);
    EXPECT_TRUE (dialog->isSending());
    TickCounter ticker;
    ticker.startTimer (10);
    waitFor ([&] { return dialog == nullptr; });
    EXPECT_EQ (dialog.getComponent(), nullptr);
    EXPECT_GT (ticker.ticks, 5);

    const auto expected = juce::URL ("http://x" + juce::String (newsletterPath))
                              .withParameter ("email", address)
                              .withParameter ("message", "InApp Email Signup:Quellaro Pro");
    ASSERT_EQ (server.getRequests().size(), 1);
    // The host is cut off because the recorded request holds only path and query.
    EXPECT_EQ (server.getRequests()[0], expected.toString (true).fromFirstOccurrenceOf ("http://x", false, false));
    // The escapes are also spelled out (' as %27, + as %2B, @ as %40), so the check does not rest
    // on juce::URL alone.
    EXPECT_TRUE (server.getRequests()[0].startsWith (juce::String (newsletterPath) + "?email=ann.o%27neil%2Bnews%40example.org&message="));
    for (const auto& line : log())
        EXPECT_FALSE (line.contains ("neil")) << line;
}

TEST_F (EmailSignup, CancelEscapeAndAPressWhileSlidingSendNothing)
{
    server.setReply (newsletterPath, { 200, "thanks" });
    struct Case { const char* what; std::function<void (SxEmailSignupDialog&)> close; };
    const Case cases[] = {
        { "cancel", [] (SxEmailSignupDialog& d) { click (d.getCancelButton()); } },
        { "escape", [] (SxEmailSignupDialog& d) { EXPECT_TRUE (d.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))); } },
    };
    for (const auto& c : cases)
    {
        juce::Component::SafePointer<SxEmailSignupDialog> dialog (open (serverAddress()));
        dialog->getAddressBox()->setText (address);
        // Pressed while sliding in: ignored, the sheet stays.
        dialog->buttonClicked (dialog->getOkButton());
        // The key counts as handled even though the running slide makes the sheet ignore it.
        EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        endSlide (dialog);
        ASSERT_NE (dialog.getComponent(), nullptr) << c.what;
        EXPECT_TRUE (dialog->isCurrentlyModal()) << c.what;

        c.close (*dialog);
        // Closing only starts the slide out; the sheet is deleted when that slide ends.
        EXPECT_TRUE (dialog->getAnimator().isAnimating (dialog)) << c.what;
        endSlide (dialog);
        EXPECT_EQ (dialog.getComponent(), nullptr) << c.what;
        EXPECT_TRUE (host.interfaceEnabled) << c.what;
    }
    // Gives a stray request time to arrive before the list is checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_TRUE (server.getRequests().isEmpty());
}

TEST_F (EmailSignup, WithoutAServerOrOverPlainHttpNothingIsAskedAndTheAddressNeverLogged)
{
    // An empty or blank server yields no request object at all.
    EXPECT_EQ (submitEmailSignup ({}, address, "Quellaro Pro"), nullptr);
    EXPECT_EQ (submitEmailSignup ("  ", address, "Quellaro Pro"), nullptr);

    // A sheet without a server goes once Ok has slid it away.
    juce::Component::SafePointer<SxEmailSignupDialog> dialog (open ({}));
    endSlide (dialog);
    dialog->getAddressBox()->setText (address);
    click (dialog->getOkButton());
    endSlide (dialog);
    waitFor ([&] { return dialog == nullptr; });
    EXPECT_EQ (dialog.getComponent(), nullptr);

    // Plain http to another host is refused; a 404 is a failure: logged with the host only.
    server.setReply (newsletterPath, { 404, "no" });
    for (const auto& s : { juce::String ("http://tesklab.example"), serverAddress() + "/" })
    {
        // Atomic, so the completion callback may set it from another thread.
        std::atomic<bool> ended { false };
        auto request = submitEmailSignup (s, address, "Quellaro Pro", [&] { ended = true; });
        ASSERT_NE (request, nullptr);
        waitFor ([&] { return ended.load(); });
        EXPECT_TRUE (ended.load()) << s;
    }
    // Only the loopback attempt got through; the sheet without a server and the refused host sent
    // nothing here.
    EXPECT_EQ (server.getRequests().size(), 1);
    const auto lines = log();
    // Each attempt is waited for before the next starts, so the two lines have a fixed order.
    ASSERT_EQ (lines.size(), 2);
    EXPECT_TRUE (lines[0].contains ("tesklab.example")) << lines[0];
    EXPECT_TRUE (lines[1].contains ("404")) << lines[1];
    for (const auto& line : lines)
        EXPECT_FALSE (line.contains ("neil") || line.contains ("email") || line.contains ("Signup")) << line;
}
