/*
 * Tests the base component: bounds given as expressions, free functions that reach overridden
 * operations, ownership of children, and closing a modal panel by clicking outside it. The free
 * functions take a plain juce::Component, use the override if the component has one and otherwise
 * act as plain JUCE does. Closing a modal panel takes two stages: refused input is noted on the
 * panel, and checkRefusedModalInputs() later turns it into a close request, but not while the
 * mouse button is down. The modal test calls that check by hand after the events it injects.
 */
#include "toolkit/FakeToolkitHost.h"
#include "toolkit/WidgetTestSupport.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/core/ModalInputRefusal.h"
#include "toolkit/core/SxComponent.h"

#include <gtest/gtest.h>

namespace
{
// Records what reaches the overridable operations.
class RecordingComponent : public SxComponent
{
public:
    explicit RecordingComponent (const juce::String& name = {}) : SxComponent (name) {}

    // Only counts and leaves the panel alive, so a test can go on using it after a close request.
    void closeComponent() override { ++closeRequests; }
    void setComponentEnabled (bool e) override
    {
        ++enableCalls;
        // Forwards to the normal operation after counting, so tests can check the real effect as
        // well as the call.
        SxComponentHooks::setComponentEnabled (e);
    }
    void setComponentSize (int w, int h) override
    {
        ++sizeCalls;
        SxComponentHooks::setComponentSize (w, h);
    }
    void addAndMakeVisibleChild (juce::Component* child, int z) override
    {
        ++childCalls;
        SxComponentHooks::addAndMakeVisibleChild (child, z);
    }

    int closeRequests = 0, enableCalls = 0, sizeCalls = 0, childCalls = 0;
};
}

TEST (BoundsExpression, KeptAfterNumericBoundsAndFollowsTheParent)
{
    SxComponent parent ("parent");
    parent.setSize (400, 300);
    auto* child = new SxComponent ("child");
    parent.addAndMakeVisible (child);

    // The four parts are left, top, right and bottom, not width and height. That is why the third
    // reads "left + parent.width": the right edge is 0 + 400 and the width comes out as 400.
    const juce::String fill = "0, 0, left + parent.width, top + parent.height";
    child->setBounds (fill);
    EXPECT_EQ (child->getBounds(), juce::Rectangle<int> (0, 0, 400, 300));

    // Numeric bounds move the child for now but leave the expression in force, so the next resize
    // of the parent puts the child back under it.
    child->setBounds (5, 6, 7, 8);
    child->setSize (20, 20);
    EXPECT_EQ (child->getBoundsExpression(), fill);
    EXPECT_EQ (getBoundsExpression (*child), fill);

    parent.setSize (640, 120);
    EXPECT_EQ (child->getBounds(), juce::Rectangle<int> (0, 0, 640, 120));
}

TEST (BoundsExpression, ResolvesTheTermsTheLayoutsUse)
{
    juce::Component parent;
    parent.setSize (1000, 600);
    juce::Component topBar, preset, subject;
    // Expressions refer to siblings by component ID, so the IDs have to be set before an
    // expression names them.
    topBar.setComponentID ("topBar");
    preset.setComponentID ("presetControlComponent");
    for (auto* c : { &topBar, &preset, &subject })
        parent.addAndMakeVisible (c);
    topBar.setBounds (0, 0, 1000, 44);
    preset.setBounds (0, 500, 1000, 100);

    struct Case { const char* expression; juce::Rectangle<int> expected; };
    // In the first row the left edge is 1000 / 2 - 600 / 2 = 200. In the fourth the bottom edge is
    // the preset's top, 500, and the top edge is the bar's height, 44, so the height is 500 - 44 =
    // 456. The last row has tabs between its terms and negative positions.
    const Case cases[] = {
        { "(parent.width / 2) - (width / 2), 5, left+600, top+200", { 200, 5, 600, 200 } },
        { "parent.width - 256 - 33, 33, left + 41, top + 30",       { 711, 33, 41, 30 } },
        { "(parent.width / 2) - (100 / 2), parent.height - 30, left + 100, top + 23", { 450, 570, 100, 23 } },
        { "parent.width - 256, topBar.height, left + 256, presetControlComponent.top", { 744, 44, 256, 456 } },
        { "-10,\t-20, left +\t5, top + 6",                          { -10, -20, 5, 6 } },
    };
    for (const auto& c : cases)
    {
        setBoundsExpression (subject, c.expression);
        EXPECT_EQ (subject.getBounds(), c.expected) << c.expression;
        EXPECT_EQ (getBoundsExpression (subject), juce::String (c.expression));
    }

    // A sibling that moves carries the dependent edge with it.
    setBoundsExpression (subject, "0, topBar.height, left + 10, presetControlComponent.top");
    // Nothing sets the subject again here. Its bottom edge follows the preset to 400 and its top
    // edge follows the bar to 60, leaving a height of 340.
    preset.setBounds (0, 400, 1000, 200);
    topBar.setSize (1000, 60);
    EXPECT_EQ (subject.getBounds(), juce::Rectangle<int> (0, 60, 10, 340));

    // A constant expression drops the positioner: the parent no longer moves it.
    setBoundsExpression (subject, "1, 2, left + 3, top + 4");
    EXPECT_EQ (subject.getPositioner(), nullptr);
    parent.setSize (10, 10);
    EXPECT_EQ (subject.getBounds(), juce::Rectangle<int> (1, 2, 3, 4));
}

TEST (SxComponentHooks, DispatchersReachOverridesAndFallBackToJuce)
{
    RecordingComponent hooked;
    // The calls go through the base type, so the free functions have to find the overrides from a
    // plain juce::Component.
    juce::Component& asJuce = hooked;

    setComponentEnabled (asJuce, false);
    setComponentSize (asJuce, 30, 40);
    juce::Component child;
    addAndMakeVisibleChild (asJuce, &child);
    closeComponent (&asJuce);
    hooked.setEnabled (true); // through the SxComponent name too

    // One call came from the free function and one from setEnabled(), which ran last and leaves
    // the component enabled.
    EXPECT_EQ (hooked.enableCalls, 2);
    EXPECT_TRUE (hooked.isEnabled());
    EXPECT_EQ (hooked.sizeCalls, 1);
    EXPECT_EQ (hooked.getWidth(), 30);
    EXPECT_EQ (hooked.childCalls, 1);
    EXPECT_TRUE (child.isVisible());
    EXPECT_EQ (child.getParentComponent(), &hooked);
    EXPECT_EQ (hooked.closeRequests, 1);
    hooked.removeChildComponent (&child);

    juce::Component plain, plainChild;
    setComponentEnabled (plain, false);
    setComponentSize (plain, 7, 9);
    addAndMakeVisibleChild (plain, &plainChild);
    // A null child here and a null component below are accepted; the test only has to get past
    // them.
    addAndMakeVisibleChild (plain, nullptr);
    closeComponent (&plain);
    closeComponent (nullptr);
    EXPECT_FALSE (plain.isEnabled());
    EXPECT_EQ (plain.getBounds(), juce::Rectangle<int> (0, 0, 7, 9));
    EXPECT_EQ (plainChild.getParentComponent(), &plain);
    plain.removeChildComponent (&plainChild);
}

TEST (SxComponent, DeletesEveryChildStillAttached)
{
    auto parent = std::make_unique<SxComponent> ("owner");
    EXPECT_EQ (parent->getName(), "owner");
    // SafePointers become null on deletion, so they can still be checked once the parent is gone.
    juce::Component::SafePointer<juce::Component> own = new juce::Component();
    juce::Component::SafePointer<juce::Component> foreign = new SxComponent ("x");
    juce::Component::SafePointer<juce::Component> grandchild = new juce::Component();
    parent->addAndMakeVisible (own.getComponent());
    addAndMakeVisibleChild (*parent, foreign.getComponent()); // added by someone else
    // Deletion runs down the tree: the parent deletes this component, which in turn deletes its
    // own child.
    foreign->addAndMakeVisible (grandchild.getComponent());

    auto taken = std::make_unique<juce::Component>();
    parent->addChildComponent (taken.get());
    // Once removed, the child belongs to the unique_ptr again. If the parent deleted it too, it
    // would be freed twice.
    parent->removeChildComponent (taken.get()); // the remover's to delete

    parent.reset();
    EXPECT_EQ (own.getComponent(), nullptr);
    EXPECT_EQ (foreign.getComponent(), nullptr);
    EXPECT_EQ (grandchild.getComponent(), nullptr);
}

//==============================================================================
namespace
{
// Sends only the position and the button state; JUCE works out press, drag or release by comparing
// them with the previous event. A click is therefore two calls at one point, with down true and
// then false.
void injectMouse (juce::ComponentPeer& peer, juce::Point<float> at, bool down)
{
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at,
                           down ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                           juce::Time::currentTimeMillis());
}

struct ClickCounter : juce::Component
{
    void mouseDown (const juce::MouseEvent&) override { ++downs; }
    void mouseUp (const juce::MouseEvent&) override { ++ups; }
    int downs = 0, ups = 0;
};
}

TEST (ModalRefusal, AClickOutsideClosesTheModalPanelOnRelease)
{
    if (! widget_test::haveDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    FakeToolkitHost host;
    SxComponent window ("window");
    window.setBounds (50, 50, 300, 200);
    // Both are allocated with new because the window deletes the children still attached to it.
    auto* outside = new ClickCounter();
    auto* panel = new RecordingComponent ("panel");
    window.addAndMakeVisible (outside);
    window.addAndMakeVisible (panel);
    outside->setBounds (0, 0, 100, 100);
    panel->setBounds (150, 50, 100, 100);
    window.addToDesktop (0);
    window.setVisible (true);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);

    host.beginModalPanel (panel, false);
    ASSERT_TRUE (panel->isCurrentlyModal());

    // A click inside the panel goes through and closes nothing.
    injectMouse (*peer, { 200, 100 }, true);
    // The panel covers x 150 to 250 and y 50 to 150, so this point is its centre, while { 50, 50 }
    // below falls on the other component.
    injectMouse (*peer, { 200, 100 }, false);
    checkRefusedModalInputs();
    EXPECT_EQ (panel->closeRequests, 0);

    // Outside: the press is refused and only arms the close ...
    injectMouse (*peer, { 50, 50 }, true);
    EXPECT_EQ (outside->downs, 0);
    EXPECT_TRUE (hasPendingRefusedInput (*panel));
    // The button is still down, so this check must leave the refusal pending and close nothing.
    checkRefusedModalInputs();
    EXPECT_EQ (panel->closeRequests, 0);

    // ... and the release closes it, once.
    injectMouse (*peer, { 50, 50 }, false);
    EXPECT_EQ (outside->ups, 0);
    // The first check makes the close request and clears the pending mark; the second must find
    // nothing left, so the count stays at 1.
    checkRefusedModalInputs();
    checkRefusedModalInputs();
    EXPECT_EQ (panel->closeRequests, 1);
    EXPECT_FALSE (hasPendingRefusedInput (*panel));

    // A panel that stopped being modal before the release is left alone.
    injectMouse (*peer, { 50, 50 }, true);
    // Modality ends between press and release. The pending refusal must then lead to no close, and
    // the release reaches the outside component, which counts its first mouse-up.
    host.endModalPanel (panel);
    injectMouse (*peer, { 50, 50 }, false);
    checkRefusedModalInputs();
    EXPECT_EQ (panel->closeRequests, 1);
    EXPECT_EQ (outside->ups, 1);
    EXPECT_TRUE (host.interfaceEnabled);

    // A refused drop reaches the panel with no button down: it closes after the refusal.
    host.beginModalPanel (panel, false);
    // The call itself must not close the panel, so the count is still 1 after it. With no release
    // to wait for, the next check makes the request and the count becomes 2.
    panel->inputAttemptWhenModal();
    EXPECT_EQ (panel->closeRequests, 1);
    checkRefusedModalInputs();
    EXPECT_EQ (panel->closeRequests, 2);
    host.endModalPanel (panel);

    window.removeFromDesktop();
}
