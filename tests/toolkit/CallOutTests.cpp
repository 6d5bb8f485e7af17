/*
 * Tests call-out placement as plain arithmetic first, and then the call-out box and the popover
 * menu inside a real window. The fixture's host begins the modal state, the box ends it when it
 * closes, and recorders count what the owners are told. Much of the checking is about telling an
 * owner exactly once, however a box is closed. The window tests skip without a display; the
 * placement test does not need one.
 */
#include "toolkit/FakeToolkitHost.h"
#include "toolkit/WidgetTestSupport.h"
#include "toolkit/lookandfeel/SxNoDisableButton.h"
#include "toolkit/widgets/SxCallOutBox.h"
#include "toolkit/widgets/SxImageButton.h"
#include "toolkit/widgets/SxPopoverComboBox.h"
#include "toolkit/widgets/SxScroller.h"

namespace
{
using Sides = std::vector<CallOutSide>;
// The order is part of the input: when two sides are equally near, the one listed first is chosen.
const Sides allSides { CallOutSide::below, CallOutSide::right, CallOutSide::left, CallOutSide::above };
const Sides verticalSides { CallOutSide::below, CallOutSide::above };
const Sides horizontalSides { CallOutSide::right, CallOutSide::left };
}

TEST (CallOutPlacement, SidesDistancesAndTheMissPenalty)
{
    struct Case
    {
        const char* what;
        juce::Point<int> box;
        juce::Rectangle<int> target, available;
        const Sides* sides;
        CallOutSide side;
        juce::Point<int> position;
    };
    // With a border of 20 and an arrow of 16, a box overlaps its target's edge by 4. Below a
    // target ending at 550 it starts at 550 + 16 - 20 = 546, and to the left of one starting at
    // 950 it starts at 950 - 200 + 4 = 754. Along the other axis it is centred on the target.
    const juce::Rectangle<int> big (0, 0, 1000, 1000);
    const Case cases[] = {
        // Below and above are equally near: the earlier one wins.
        { "open space", { 100, 60 }, { 450, 450, 100, 100 }, big, &allSides, CallOutSide::below, { 450, 546 } },
        // At the right edge the box fits only to the left ...
        { "right edge", { 200, 60 }, { 950, 450, 50, 50 }, big, &allSides, CallOutSide::left, { 754, 445 } },
        // ... but vertical-only keeps it below, held inside the area.
        { "right edge, vertical", { 200, 60 }, { 950, 450, 50, 50 }, big, &verticalSides, CallOutSide::below, { 800, 496 } },
        // Right and left equally near: right.
        { "horizontal tie", { 100, 60 }, { 450, 450, 100, 100 }, big, &horizontalSides, CallOutSide::right, { 546, 470 } },
        // Below would be nearest held inside the area, but its line misses it: above.
        { "miss penalty", { 100, 60 }, { 450, 560, 100, 40 }, { 0, 0, 1000, 620 }, &allSides, CallOutSide::above, { 450, 504 } },
    };
    // Boxes are held inside the area. Centred on x 975, a box 200 wide would start at 875 and is
    // moved to 800. In the last case, below would start at 596 and be moved up to 560, over the
    // target, so above wins with 560 - 60 + 4 = 504.
    for (auto& c : cases)
    {
        const auto placement = placeCallOut (c.box, 20, 16.0f, c.target, c.available, *c.sides);
        EXPECT_EQ (placement.side, c.side) << c.what;
        EXPECT_EQ (placement.bounds.getPosition(), c.position) << c.what;
        EXPECT_EQ (placement.bounds.getWidth(), c.box.x) << c.what;
    }
}

namespace
{
struct CloseRecorder : SxControlChangedCallback
{
    void controlChanged (juce::Component*) override { ++closes; }
    int closes = 0;
};

struct WindowFixture
{
    WindowFixture()
    {
        // Being large compared with the box, the window leaves free space where a press can land
        // outside both box and target.
        window.setBounds (40, 40, 800, 600);
        // One component plays both the host's window and its application area.
        host.window = &window;
        host.application = &window;
        window.addToDesktop (0);
        window.setVisible (true);
        content.setSize (120, 80);
    }
    // Takes the window off the desktop while the host and all the members still exist.
    ~WindowFixture() { window.removeFromDesktop(); }

    // The caller owns the returned box, which keeps a plain pointer to the recorder. The tests
    // declare the recorder first, so it is destroyed after the box.
    std::unique_ptr<SxCallOutBox> openBox (CloseRecorder& recorder)
    {
        // The same content goes into one box after another, which works because a box only borrows
        // it.
        auto box = std::make_unique<SxCallOutBox> (content, juce::Rectangle<int> (380, 100, 40, 20), &window, false);
        box->closeListener = &recorder;
        host.beginModalPanel (box.get(), false);
        return box;
    }

    // Declared first and so destroyed last: the host is still there while the window and the
    // content are being torn down.
    FakeToolkitHost host;
    SxComponent window { "mainWindow" };
    juce::Component content;
};
}

TEST (SxCallOutBox, ClosesOnceByEscapePressOrHidingAndNotWhileQuitting)
{
    if (! widget_test::haveDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    WindowFixture f;

    {
        CloseRecorder recorder;
        auto box = f.openBox (recorder);
        EXPECT_EQ (f.content.getParentComponent(), box.get());
        EXPECT_TRUE (box->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        // Other keys are reported as unused, so they can be passed on. The box is already closed
        // at this point, and the count of 1 below covers both keys.
        EXPECT_FALSE (box->keyPressed (juce::KeyPress ('a')));
        EXPECT_EQ (recorder.closes, 1);
        EXPECT_FALSE (box->isVisible());
        EXPECT_FALSE (box->isCurrentlyModal (false));
        EXPECT_TRUE (f.host.interfaceEnabled);
        // Hiding counts as closing, so showing and hiding the box again would report a second time
        // if it did not remember that it had been dismissed.
        box->setVisible (true);
        box->setVisible (false); // closed already: not told again
        box->closeComponent();
        EXPECT_EQ (recorder.closes, 1);
    }
    {
        CloseRecorder recorder;
        auto box = f.openBox (recorder);
        auto* peer = f.window.getPeer();
        widget_test::injectMouse (*peer, { 700, 500 }, true); // outside the box and its target
        // By the end of the release the box must be dismissed, the owner told once and the
        // interface enabled again.
        widget_test::injectMouse (*peer, { 700, 500 }, false);
        EXPECT_EQ (recorder.closes, 1);
        EXPECT_TRUE (box->dismissed);
        EXPECT_TRUE (f.host.interfaceEnabled);
    }
    {
        CloseRecorder recorder;
        auto box = f.openBox (recorder);
        // No close method is called here: hiding alone has to end the modal state and tell the
        // owner, or the window would stay blocked by an invisible box.
        box->setVisible (false);
        EXPECT_EQ (recorder.closes, 1);
        EXPECT_FALSE (box->isCurrentlyModal (false));
    }
    {
        CloseRecorder recorder;
        auto box = f.openBox (recorder);
        // While the application quits, closing only marks the box as dismissed. It stays visible
        // and the owner hears nothing, so callbacks do not run into an interface that is being
        // taken down.
        f.host.quitting = true;
        box->closeComponent();
        EXPECT_TRUE (box->dismissed);
        EXPECT_TRUE (box->isVisible());
        EXPECT_EQ (recorder.closes, 0);
        f.host.quitting = false;
        // The close above did not end the modal state, so it is ended by hand before the box is
        // destroyed.
        f.host.endModalPanel (box.get());
    }
    // The box never owned its content.
    EXPECT_EQ (f.content.getParentComponent(), nullptr);
}

TEST (SxCallOutBox, PaintsTheOutlineAndLetsDocumentPressesThroughWhenAsked)
{
    if (! widget_test::haveDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    WindowFixture f;
    juce::Component document;
    // The document is never added to the window; being the host's document is what the modal check
    // goes by.
    f.host.document = &document;
    CloseRecorder recorder;
    auto box = f.openBox (recorder);
    EXPECT_FALSE (box->canModalEventBeSentToComponent (&document));
    box->passDocumentClicks = true;
    EXPECT_TRUE (box->canModalEventBeSentToComponent (&document));
    // The flag opens the way for the document alone, and the window behind the box remains
    // blocked.
    EXPECT_FALSE (box->canModalEventBeSentToComponent (&f.window));

    // Content at the border; outline grey inside, clear outside it.
    EXPECT_EQ (f.content.getPosition(), juce::Point<int> (20, 20));
    // With the content hidden, the middle pixel shows the box's own fill.
    f.content.setVisible (false);
    const auto image = widget_test::paintComponent (*box);
    EXPECT_TRUE (widget_test::colourNear (image.getPixelAt (box->getWidth() / 2, box->getHeight() / 2), juce::Colour (58, 58, 58), 1));
    EXPECT_EQ (image.getPixelAt (1, box->getHeight() - 2).getAlpha(), 0);
    // The margin near the corner is clear and also fails the hit test, so a press there counts as
    // outside although it is within the component's bounds.
    EXPECT_FALSE (box->hitTest (1, box->getHeight() - 2));
    f.host.endModalPanel (box.get());
}

//==============================================================================
namespace
{
// Choices and closings are kept apart because a popover reports one or the other, and the test
// checks that a choice does not also count as a closing.
struct PopoverRecorder : SxPopoverComboBoxCallback
{
    void popoverItemSelected (SxPopoverComboBox*, int index) override { chosen.add (index); }
    void popoverClosed (SxPopoverComboBox*) override { ++closed; }
    juce::Array<int> chosen;
    int closed = 0;
};
}

TEST (SxPopoverComboBox, ChoicesClosingsAndReshowing)
{
    if (! widget_test::haveDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    WindowFixture f;
    juce::Component anchor;
    f.window.addAndMakeVisible (anchor);
    anchor.setBounds (300, 50, 60, 24);

    PopoverRecorder recorder;
    // The 125 is the row width and the 200 limits the visible height, as the bounds checked below
    // show.
    SxPopoverComboBox popover ("addLayerButtonComboBox", 125, 200, true);
    popover.callback = &recorder;
    for (int i = 0; i < 9; ++i)
        popover.addItem ("Layer " + juce::String (i), 13, juce::Colours::white);
    popover.addDisabledItem ("Heading", 13, juce::Colours::white);
    EXPECT_EQ (popover.getItemText (9), "Heading");
    // Each button is named after its index. The heading takes index 9, so disabled rows count in
    // the numbering too.
    EXPECT_EQ (popover.getItemButton (3)->getName(), "3");

    popover.showPopover (&anchor);
    ASSERT_NE (popover.getCallOutBox(), nullptr);
    EXPECT_TRUE (popover.getCallOutBox()->isCurrentlyModal (false));
    // Ten rows need 350 pixels, more than the limit, so the scroller stops at 200 and the content
    // inside keeps its full height.
    EXPECT_EQ (popover.getScroller()->getHeight(), 200);
    EXPECT_EQ (popover.getContent()->getHeight(), 350); // 10 x (32 + 3)
    EXPECT_EQ (popover.getItemButton (1)->getBounds(), juce::Rectangle<int> (0, 35, 125, 32));

    // Closed without a choice: told once; shown again, each item and separator once.
    popover.getCallOutBox()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (recorder.closed, 1);
    EXPECT_TRUE (f.host.interfaceEnabled);
    popover.showPopover (&anchor);
    // Ten buttons and ten separators make 20. Adding separators again without removing the old
    // ones would raise the count on the second showing.
    EXPECT_EQ (popover.getContent()->getNumChildComponents(), 20);
    for (int i = 0; i < popover.getNumItems(); ++i)
        EXPECT_EQ (popover.getItemButton (i)->getParentComponent(), popover.getContent());

    // A disabled row: no click, full-colour caption.
    auto* heading = popover.getItemButton (9);
    EXPECT_FALSE (heading->isEnabled());
    auto* caption = dynamic_cast<juce::Label*> (heading->getChildComponent (0));
    ASSERT_NE (caption, nullptr);
    // The caption has the shared look that does not dim disabled components, which lets a heading
    // be unclickable and still keep its full colour.
    EXPECT_EQ (&caption->getLookAndFeel(), static_cast<juce::LookAndFeel*> (SxNoDisableButton::getShared()));
    heading->triggerClick();
    // In JUCE, triggerClick only posts a message. Without running the loop, the empty list below
    // would prove nothing, because no click could have arrived yet.
    widget_test::runMessageLoop();
    EXPECT_TRUE (recorder.chosen.isEmpty());

    // A choice: reported once, the box goes, no close report.
    popover.buttonClicked (popover.getItemButton (4));
    EXPECT_EQ (recorder.chosen, juce::Array<int> ({ 4 }));
    EXPECT_EQ (recorder.closed, 1);
    EXPECT_EQ (popover.getCallOutBox(), nullptr);
    EXPECT_TRUE (f.host.interfaceEnabled);

    f.window.removeChildComponent (&anchor);
}
