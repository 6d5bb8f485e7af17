/*
 * Opens the slide-in panel in a fake host and follows it through to its deletion, running its
 * timer callbacks by hand instead of waiting for them. The fixture provides the window, the column
 * the panel slides into and a document beside it, and its open() has to run before a test closes
 * or dismisses anything. Closing and dismissal use separate timers, and in the first test each
 * callback deletes the panel and adds to a different counter in the report object. The second test
 * sends the same outside click to the variant that lets the document keep working.
 */
#include "toolkit/FakeToolkitHost.h"
#include "toolkit/WidgetTestSupport.h"
#include "toolkit/core/ModalInputRefusal.h"
#include "toolkit/widgets/SxPanelComponent.h"
#include "toolkit/widgets/SxSlideInComponent.h"
#include "toolkit/widgets/SxThreeImageButton.h"

namespace
{
struct Reports : SxSlideInComponentCallback
{
    void slideInClosed (SxSlideInComponent*) override { ++closed; }
    void slideInDismissed (SxSlideInComponent*) override { ++dismissed; }
    int closed = 0, dismissed = 0;
};

struct ClickCounter : juce::Component
{
    void mouseDown (const juce::MouseEvent&) override { ++downs; }
    int downs = 0;
};

// A window with the 256-px right-hand column and a document view beside it.
struct SlideInFixture
{
    SlideInFixture()
    {
        window.setBounds (50, 50, 656, 400);
        window.addAndMakeVisible (document);
        window.addAndMakeVisible (rightPanel);
        document.setBounds (0, 0, 400, 400);
        rightPanel.setBounds (400, 0, 256, 400);
        host.right = &rightPanel;
        host.document = &document;
        window.addToDesktop (0);
        window.setVisible (true);
    }

    ~SlideInFixture()
    {
        // An SxComponent deletes the children still attached to it, so these two, which are
        // members of the fixture, are detached first.
        window.removeChildComponent (&document);
        window.removeChildComponent (&rightPanel);
        window.removeFromDesktop();
    }

    // Slides the panel in and finishes the animation.
    void open (SxSlideInComponent& panel)
    {
        panel.slideIn ("Select Source", new juce::Component ("content"), "Done", false);
        // Calling the callbacks directly avoids real delays. Cancelling the animation with true
        // moves the panel to its final bounds, and the pin step runs only after that.
        panel.timerCallback (SxSlideInComponent::slideInTimerId);
        panel.getAnimator().cancelAllAnimations (true);
        panel.timerCallback (SxSlideInComponent::pinTimerId);
    }

    // Members are destroyed in reverse order, so the host outlives the window and its components.
    FakeToolkitHost host;
    SxComponent window { "window" };
    ClickCounter document;
    SxComponent rightPanel { "rightPanel" };
    Reports reports;
};
}

TEST (SxSlideInComponent, CloseButtonAndDismissal)
{
    if (! widget_test::haveDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    SlideInFixture f;
    // The SafePointer turns null when the panel is deleted, which is how the test sees the panel
    // delete itself.
    juce::Component::SafePointer<SxSlideInComponent> panel (new SxSlideInComponent ("selectSourceWizard", &f.reports));
    f.open (*panel);
    EXPECT_EQ (panel->getParentComponent(), &f.rightPanel);
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 256, 400));
    EXPECT_TRUE (panel->isCurrentlyModal());
    EXPECT_FALSE (f.host.interfaceEnabled);
    EXPECT_EQ (panel->getPanel()->getTitle(), "Select Source");
    EXPECT_EQ (panel->getInner()->getChildComponent (0)->getName(), "content");
    // Centred in the 256-px column: 256 / 2 - 100 / 2 = 78, with the top 30 px above the bottom
    // edge, 400 - 30 = 370.
    EXPECT_EQ (panel->getCloseButton()->getBounds(), juce::Rectangle<int> (78, 370, 100, 23));

    // The close button: slides out, then reports and goes 550 ms later.
    panel->getCloseButton()->triggerClick();
    // triggerClick() only posts a message, so the loop has to run before the click takes effect.
    widget_test::runMessageLoop (20);
    ASSERT_NE (panel.getComponent(), nullptr);
    EXPECT_TRUE (panel->isTimerRunning (SxSlideInComponent::closedTimerId));
    panel->closeComponent(); // a second request changes nothing
    EXPECT_FALSE (panel->isTimerRunning (SxSlideInComponent::dismissedTimerId));
    panel->timerCallback (SxSlideInComponent::closedTimerId);
    EXPECT_EQ (panel.getComponent(), nullptr);
    EXPECT_EQ (f.reports.closed, 1);
    EXPECT_EQ (f.reports.dismissed, 0);
    EXPECT_TRUE (f.host.interfaceEnabled);

    // A click outside dismisses it.
    panel = new SxSlideInComponent ("selectSourceWizard", &f.reports);
    f.open (*panel);
    auto* peer = f.window.getPeer();
    // The point lies in the document, left of the column at x = 400, so the modal panel refuses
    // the press and the document counts nothing.
    widget_test::injectClick (*peer, { 100, 100 });
    checkRefusedModalInputs();
    EXPECT_EQ (f.document.downs, 0);
    ASSERT_NE (panel.getComponent(), nullptr);
    EXPECT_TRUE (panel->isTimerRunning (SxSlideInComponent::dismissedTimerId));
    panel->timerCallback (SxSlideInComponent::dismissedTimerId);
    EXPECT_EQ (panel.getComponent(), nullptr);
    EXPECT_EQ (f.reports.dismissed, 1);
    EXPECT_TRUE (f.host.interfaceEnabled);
}

TEST (SxSlideInComponent, DocumentActiveLetsPressesThroughToTheDocument)
{
    if (! widget_test::haveDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    SlideInFixture f;
    juce::Component::SafePointer<SxSlideInComponent> panel (new SxSlideInComponentDocumentActive ("wizard", &f.reports));
    f.open (*panel);
    auto* peer = f.window.getPeer();
    widget_test::injectClick (*peer, { 100, 100 });
    checkRefusedModalInputs();
    EXPECT_EQ (f.document.downs, 1);
    ASSERT_NE (panel.getComponent(), nullptr);
    EXPECT_FALSE (panel->isTimerRunning (SxSlideInComponent::dismissedTimerId));

    // Sliding out from code ends on the same timer as the close button, so it is reported as
    // closed.
    panel->slideOut();
    panel->timerCallback (SxSlideInComponent::closedTimerId);
    EXPECT_EQ (f.reports.closed, 1);
}
