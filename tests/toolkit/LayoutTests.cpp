/*
 * Checks the column layout: SxLayoutController stacks rows, queues rows to be shown or hidden and
 * works the queue off at once or through a chain of timers, while SxLayoutComponent puts a
 * controller in a scroller and adapts the inner height. Rows come from the heap and pass to the
 * controller when a layout makes them its children; a row taken out again is deleted by the test.
 * Timers are fired by hand and animations are finished with cancelAllAnimations (true), which
 * moves components to their final places, so a sequence runs without waiting.
 */
#include "toolkit/FakeToolkitHost.h"
#include "toolkit/WidgetTestSupport.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/widgets/SxLayoutComponent.h"
#include "toolkit/widgets/SxLayoutController.h"
#include "toolkit/widgets/SxScroller.h"
#include "toolkit/widgets/SxSlider.h"

namespace
{
// The caller owns the row until a layout adopts it. The width of 100 is provisional, since a plain
// row takes the controller's width, while the height feeds the stacking sums.
juce::Component* makeRow (const juce::String& name, int height)
{
    auto* row = new juce::Component (name);
    row->setSize (100, height);
    return row;
}

// Five rows: plain with space after, kept expression (with a tab in it), unsized, at alpha
// 0, and a last row with space after.
struct ControllerFixture
{
    ControllerFixture()
    {
        controller.setSize (253, 400);
        plain = makeRow ("plain", 30);
        kept = makeRow ("kept", 10);
        // Left 48, top 0, right 50 further and bottom 27 further: the row is 50 by 27, whatever
        // size makeRow gave it. The tab lets a test see that the text is kept as written.
        setBoundsExpression (*kept, "48, 0, left + 50, top +\t27");
        unsized = makeRow ("unsized", 0);
        transparent = makeRow ("transparent", 20);
        // Set before the row is added, so that the first layout already finds it transparent and
        // hides it.
        transparent->setAlpha (0.0f);
        last = makeRow ("last", 10);
        controller.addRow (plain, false);
        controller.addRow (kept, true);
        controller.addSizedRow (unsized, false);
        controller.addRow (transparent, false);
        controller.addRow (last, false);
        // These come on top of the spacing of 10 between rows, so 15 pixels follow the plain row.
        controller.setSpaceAfter (plain, 5);
        controller.setSpaceAfter (last, 7);
    }

    // Looks at the four ids that the sequences in AnimatedSequences pass through; false means that
    // no step is outstanding.
    bool anyTimerRunning()
    {
        for (int id : { 105, 106, 110, 120 })
            if (controller.isTimerRunning (id))
                return true;
        return false;
    }

    SxLayoutController controller { 10 };
    juce::Component *plain, *kept, *unsized, *transparent, *last;
};
}

TEST (SxLayoutController, RelayoutStacksRowsAndSkipsTheLastSpacing)
{
    ControllerFixture f;
    EXPECT_EQ (f.unsized->getBounds(), juce::Rectangle<int> (0, 0, 253, 45)); // sized row: full width, 45 high
    // 30 + 5 + 10 puts the kept row at 45, 27 + 10 the sized row at 82, and 45 + 10 the last row
    // at 137. Its height of 10 ends the content at 147, without its space after or a spacing.
    EXPECT_EQ (f.controller.relayout(), 147);
    EXPECT_EQ (f.controller.contentHeight, 147);

    EXPECT_EQ (f.plain->getBounds(), juce::Rectangle<int> (0, 0, 253, 30));
    EXPECT_EQ (f.kept->getBounds(), juce::Rectangle<int> (48, 45, 50, 27)); // only y replaced
    EXPECT_TRUE (getBoundsExpression (*f.kept).contains ("\t27"));
    EXPECT_EQ (f.unsized->getBounds(), juce::Rectangle<int> (0, 82, 253, 45));
    EXPECT_EQ (f.transparent->getY(), 137);
    EXPECT_FALSE (f.transparent->isVisible()); // at alpha 0 it takes neither space nor clicks
    EXPECT_EQ (f.last->getBounds(), juce::Rectangle<int> (0, 137, 253, 10));
    EXPECT_EQ (f.plain->getParentComponent(), &f.controller);

    // The width follows the controller.
    f.controller.setSize (300, 400);
    EXPECT_EQ (f.plain->getWidth(), 300);

    // animatedRelayout counts the last row's space after and spacing, and skips hidden rows.
    f.controller.animatedRelayout (0, 9);
    // 147 + 7 + 10: the last row's space after and one more spacing are counted here.
    EXPECT_EQ (f.controller.contentHeight, 164);
    EXPECT_EQ (f.last->getY(), 137);

    // Measuring counts every row and leaves the last spacing out.
    f.controller.computeContentHeight (false);
    // The sum is 177. The hidden row's 20 and its spacing are in it, the last row's space after of
    // 7 is not.
    EXPECT_EQ (f.controller.contentHeight, 30 + 5 + 10 + 27 + 10 + 45 + 10 + 20 + 10 + 10);
}

TEST (SxLayoutController, RowListOperations)
{
    SxLayoutController controller (10);
    auto* a = makeRow ("a", 10);
    auto* b = makeRow ("b", 10);
    auto* c = makeRow ("c", 10);
    auto* d = makeRow ("d", 10);
    auto* e = makeRow ("e", 10);
    auto* outsider = makeRow ("outsider", 10);
    controller.addRow (a, false);
    controller.addRow (b, false);
    // The list grows from a, b to a, c, b, then a, d, c, b, then e, a, d, c, b, before the
    // outsider goes to the end.
    controller.insertRowBefore (c, b, false);      // at b's index
    controller.insertRowAfter (d, a, false);       // right after a
    controller.insertRowAtTop (e, false);
    controller.insertRowBefore (outsider, nullptr, false); // not listed: appended
    EXPECT_EQ (controller.getRows(), juce::Array<juce::Component*> ({ e, a, d, c, b, outsider }));

    controller.removeRow (outsider);
    EXPECT_FALSE (controller.getRows().contains (outsider));
    // Once removed, and not yet adopted by a layout, the row has no other owner.
    delete outsider;

    // findSlider skips a row of that name that is not a slider.
    auto* impostor = makeRow ("opacity", 10);
    auto* slider = new SxSlider ("opacity", nullptr);
    // The impostor goes in first, so the search by name alone stops at it and the search for a
    // slider has to go on.
    controller.addRow (impostor, false);
    controller.addRow (slider, false);
    EXPECT_EQ (controller.findSlider ("opacity"), slider);
    EXPECT_EQ (controller.findRow ("opacity"), impostor);
    EXPECT_EQ (controller.findSlider ("missing"), nullptr);

    // Two and three controls to a row.
    auto* left = makeRow ("left", 20);
    auto* right = makeRow ("right", 30);
    controller.addTwoColumnRow (left, right, false);
    auto* combined = left->getParentComponent();
    ASSERT_NE (combined, nullptr);
    // The shared parent is as high as the taller of the two, 30.
    EXPECT_EQ (combined->getBounds().getHeight(), 30);
    // (253 - 10) / 2 = 121.5. The right half starts at 131.5 and is widened to the pixels from 131
    // to 253, also 122.
    EXPECT_EQ (left->getBounds(), juce::Rectangle<int> (0, 0, 122, 20)); // 121.5 wide: the whole pixels holding it
    EXPECT_EQ (right->getBounds(), juce::Rectangle<int> (131, 0, 122, 30));

    auto* first = makeRow ("1", 34);
    auto* second = makeRow ("2", 34);
    auto* third = makeRow ("3", 34);
    controller.addThreeColumnRow (first, second, third, false);
    // The height makeRow gave the control, 34, has been written into its expression, so later
    // layouts keep it.
    EXPECT_TRUE (getBoundsExpression (*second).contains ("top +\t34"));
    EXPECT_EQ (second->getBounds(), juce::Rectangle<int> (89, 10, 80, 34));

    controller.setSize (253, 600);
    controller.relayout(); // rows become children: the controller deletes them
}

TEST (SxLayoutController, QueueRules)
{
    ControllerFixture f;
    f.controller.relayout();

    // A request for the state a row is already in queues no change. Hiding a hidden row still puts
    // it on the hiding list, which the measuring reads.
    f.controller.queueVisibilityChange (f.plain, true); // visible and opaque already
    EXPECT_EQ (f.controller.getNumQueuedChanges(), 0);
    f.controller.queueVisibilityChange (f.transparent, false); // hidden already: listed only
    EXPECT_EQ (f.controller.getNumQueuedChanges(), 0);
    EXPECT_TRUE (f.controller.isQueuedForHiding (f.transparent));
    f.controller.queueVisibilityChange (nullptr, true);
    EXPECT_EQ (f.controller.getNumQueuedChanges(), 0);

    f.controller.queueVisibilityChange (f.plain, false);
    f.controller.queueVisibilityChange (f.transparent, true);
    EXPECT_EQ (f.controller.getNumQueuedChanges(), 2);
    f.controller.computeContentHeight (true); // the rows queued for hiding are skipped
    // The sum is 102. The plain row is out, and so is the transparent one, which was listed for
    // hiding above before it was queued to be shown.
    EXPECT_EQ (f.controller.contentHeight, 27 + 10 + 45 + 10 + 10);

    // Empties the list of rows to hide along with the queue.
    f.controller.clearQueuedVisibilityChanges();
    EXPECT_EQ (f.controller.getNumQueuedChanges(), 0);
    EXPECT_FALSE (f.controller.isQueuedForHiding (f.plain));
}

TEST (SxLayoutController, ImmediateApplicationSetsVisibilityWithAlpha)
{
    ControllerFixture f;
    f.controller.relayout();

    f.controller.queueVisibilityChange (f.plain, false);
    f.controller.queueVisibilityChange (f.transparent, true);
    // A duration of 0 applies the whole queue inside this call and starts no timer.
    f.controller.applyQueuedVisibilityChanges (0, false);
    EXPECT_FALSE (f.anyTimerRunning());
    EXPECT_EQ (f.plain->getAlpha(), 0.0f);
    EXPECT_FALSE (f.plain->isVisible()); // no invisible row left to take clicks
    EXPECT_EQ (f.transparent->getAlpha(), 1.0f);
    EXPECT_TRUE (f.transparent->isVisible());
    // Final places at once: kept row first now.
    EXPECT_EQ (f.kept->getY(), 0);
    // 27 + 10 + 45 + 10 = 92, with the plain row gone from the top.
    EXPECT_EQ (f.transparent->getY(), 92);

    // A row hidden by the animated path, then shown at once, comes back.
    f.controller.clearQueuedVisibilityChanges();
    f.controller.queueVisibilityChange (f.kept, false);
    f.controller.applyQueuedVisibilityChanges (400, false);
    f.controller.timerCallback (SxLayoutController::slideUpTimerId);
    // Finishes the slide started by the timer before, so the queue is cleared with the rows in
    // their final places.
    f.controller.getAnimator().cancelAllAnimations (true);
    f.controller.timerCallback (SxLayoutController::clearQueueTimerId);
    EXPECT_FALSE (f.kept->isVisible());

    f.controller.queueVisibilityChange (f.kept, true);
    f.controller.applyQueuedVisibilityChanges (0, false);
    EXPECT_TRUE (f.kept->isVisible());
    EXPECT_EQ (f.kept->getAlpha(), 1.0f);
}

TEST (SxLayoutController, AnimatedSequences)
{
    struct Case
    {
        bool hide, show;
        std::vector<int> timers; // the sequence of timers, each fired in turn
    };
    // With a row to show the chain is the same whether or not another is hidden. Hiding alone
    // takes the shorter chain, which starts with the slide up.
    const Case cases[] = {
        { true, true, { 105, 106, 120 } },
        { false, true, { 105, 106, 120 } },
        { true, false, { 110, 120 } },
    };
    for (auto& c : cases)
    {
        ControllerFixture f;
        f.controller.relayout();
        if (c.hide)
            f.controller.queueVisibilityChange (f.plain, false);
        if (c.show)
            f.controller.queueVisibilityChange (f.transparent, true);
        f.controller.applyQueuedVisibilityChanges (400, false);
        if (c.hide)
        {
            EXPECT_FALSE (f.plain->isVisible()); // fading through its snapshot
        }
        if (c.show)
        {
            // The row stays transparent until the timers have made room and started its fade.
            EXPECT_EQ (f.transparent->getAlpha(), 0.0f);
        }

        for (int id : c.timers)
        {
            // Each callback stops its own timer and starts the next in the list, which the next
            // round asserts before firing it. Firing them out of turn would fail here.
            ASSERT_TRUE (f.controller.isTimerRunning (id)) << id;
            f.controller.timerCallback (id);
            EXPECT_FALSE (f.controller.isTimerRunning (id));
        }
        EXPECT_FALSE (f.anyTimerRunning());
        EXPECT_EQ (f.controller.getNumQueuedChanges(), 0);

        // Ends the fade and the slide that the timers started, so alpha and positions can be
        // compared exactly.
        f.controller.getAnimator().cancelAllAnimations (true);
        if (c.show)
        {
            EXPECT_TRUE (f.transparent->isVisible());
            EXPECT_EQ (f.transparent->getAlpha(), 1.0f);
        }
        // With the plain row hidden the kept row moves to the top; otherwise it stays at 30 + 5 +
        // 10 = 45.
        EXPECT_EQ (f.kept->getY(), c.hide ? 0 : 45);
    }

    // An empty queue still slides the rows when asked to.
    ControllerFixture f;
    f.controller.relayout();
    f.controller.applyQueuedVisibilityChanges (400, false);
    EXPECT_FALSE (f.anyTimerRunning());
    // The flag asks for the slide even when nothing is queued; without it the call above started
    // no timer.
    f.controller.applyQueuedVisibilityChanges (400, true);
    EXPECT_TRUE (f.controller.isTimerRunning (SxLayoutController::slideUpTimerId));
}

TEST (SxLayoutComponent, WidthsHeightsAndResizing)
{
    for (int style : { 1, 0 })
    {
        SxLayoutComponent page (style, 1);
        page.setSize (256, 300);
        auto* scroller = page.getScroller();
        EXPECT_EQ (scroller->getBounds(), juce::Rectangle<int> (0, 0, 256, 300));
        auto* first = makeRow ("first", 40);
        auto* second = makeRow ("second", 60);
        page.addRow (first, false);
        page.addRow (second, false);
        page.relayout();

        auto* controller = page.getController();
        // The 120 includes 10 above the first row, which a bare controller does not add. The inner
        // component is 5 higher again, 125.
        EXPECT_EQ (controller->contentHeight, 10 + 40 + 10 + 60);
        EXPECT_EQ (page.getInner()->getHeight(), controller->contentHeight + 5);
        if (style == 1)
        {
            EXPECT_EQ (controller->getBounds(), juce::Rectangle<int> (0, 0, 256, 125));
        }
        else
        {
            // In this style the inner component is 8 narrower than the page. The controller starts
            // 5 in and ends at 240, 8 short of the inner width.
            EXPECT_EQ (page.getInner()->getWidth(), 248);
            EXPECT_EQ (controller->getBounds(), juce::Rectangle<int> (5, 0, 235, 125));
        }

        // Shrinking is eased over duration + 400 ms ...
        controller->queueVisibilityChange (second, false);
        page.applyVisibilityChanges (400, false);
        EXPECT_TRUE (page.getAnimator().isAnimating (page.getInner()));
        // The animation has just begun, so the old height still holds. Finishing it below brings
        // the height to 65.
        EXPECT_EQ (page.getInner()->getHeight(), 125);
        page.getAnimator().cancelAllAnimations (true);
        // The first row keeps its spacing: the hidden row is still listed after it.
        EXPECT_EQ (page.getInner()->getHeight(), 10 + 40 + 10 + 5);

        // ... growing happens at once.
        controller->clearQueuedVisibilityChanges();
        // The controller and the page have separate animators, and both must be at rest before the
        // next change.
        controller->getAnimator().cancelAllAnimations (true);
        controller->queueVisibilityChange (second, true);
        page.applyVisibilityChanges (400, false);
        EXPECT_FALSE (page.getAnimator().isAnimating (page.getInner()));
        EXPECT_EQ (page.getInner()->getHeight(), 125);
    }
}

TEST (SxLayoutComponent, UpdateReachesRegisteredRowsOnly)
{
    SxLayoutComponent page (1, 1);
    page.setSize (256, 300);
    auto* slider = new SxSlider ("strokeSize", nullptr);
    float field = 0.8f;
    slider->setValuePointer (&field);
    page.addRow (slider, false);
    page.relayout();

    page.updateComponent();
    // 0.8f is about 0.800000012 as a double, off by more than the tolerance of 1.0e-9. The slider
    // therefore has to hold the rounded decimal, not the widened float.
    EXPECT_NEAR (slider->slider->getValue(), 0.8, 1.0e-9);

    page.removeRow (slider);
    // The pointer to the field is still set, so a slider that was still registered would move to
    // 0.1.
    field = 0.1f;
    page.updateComponent();
    EXPECT_NEAR (slider->slider->getValue(), 0.8, 1.0e-9);

    // Children added to the page itself are registered too.
    auto* direct = new SxSlider ("direct", nullptr);
    direct->setValuePointer (&field);
    page.addAndMakeVisible (direct);
    page.updateComponent();
    EXPECT_NEAR (direct->slider->getValue(), 0.1, 1.0e-9);
    // Lays the list out once more without the removed slider before that is deleted.
    page.getController()->relayout();
    delete slider; // out of the list and out of the tree
}
