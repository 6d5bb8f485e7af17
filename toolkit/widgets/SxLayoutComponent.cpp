/*
 * Runs a scrolling page of stacked rows. The page holds a scroller, the scroller views an inner
 * component, and the inner component holds the layout controller that positions the rows. Adding a
 * row notes it for updateComponent if it is a bound control and passes it to the controller; it is
 * placed only when relayout runs. Sizing goes the other way: the controller measures its content,
 * and the inner component and controller take that height plus 5. rebuildLayout replaces the whole
 * chain, so pointers to the old scroller, inner component or controller must not be kept across
 * it.
 */
#include "toolkit/widgets/SxLayoutComponent.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/widgets/SxLayoutController.h"
#include "toolkit/widgets/SxScroller.h"

SxLayoutComponent::SxLayoutComponent (int styleToUse, int isScrollable)
    : SxComponent ({}), style ((juce::uint8) styleToUse), scrollable (isScrollable)
{
    rebuildLayout (10, 10);
}

SxLayoutComponent::~SxLayoutComponent()
{
    // The animator may still be moving the inner component and the controller, so it has to let go
    // of them before they are deleted.
    animator.cancelAllAnimations (false);
    // The controller's rows may reach back into the scroller while they go, so the
    // controller goes first.
    delete controller;
    controller = nullptr;
}

void SxLayoutComponent::registerUpdatable (juce::Component* component)
{
    // Null and components that are not bound controls are passed over. The list does not own its
    // entries, so a registered component must leave it through removeRow before it is deleted on
    // its own.
    if (auto* updatable = dynamic_cast<SxUpdateComponent*> (component))
        updatables.add (updatable);
}

void SxLayoutComponent::addAndMakeVisibleChild (juce::Component* child, int zOrder)
{
    registerUpdatable (child);
    SxComponent::addAndMakeVisibleChild (child, zOrder);
}

void SxLayoutComponent::updateComponent()
{
    for (auto* updatable : updatables)
        updatable->updateComponent();
}

void SxLayoutComponent::rebuildLayout (int rowSpacing, int topOffset)
{
    animator.cancelAllAnimations (false);
    delete controller;
    controller = nullptr;
    if (scroller != nullptr)
    {
        // The scroller was registered as a listener on the inner component below, and must be
        // taken off before it is deleted.
        inner->removeMouseListener (scroller);
        delete scroller; // deletes the inner component's remaining children and the inner component
        scroller = nullptr;
        inner = nullptr;
    }
    // The controller deletes the rows it holds as children, so these pointers may be dangling by
    // now. Components added to the page itself lose their registration as well.
    updatables.clear();

    scroller = new SxScroller ("SxLayoutComponentScroller");
    scroller->addMouseListener (this, true);
    scroller->setInterceptsMouseClicks (true, true);
    // The base version is called on purpose: this class's override would try to register the
    // scroller as a bound control.
    SxComponent::addAndMakeVisibleChild (scroller, -1);
    setBoundsExpression (*scroller, "0, 0, left + parent.width, top +parent.height");
    scroller->setScrollBarsShown (scrollable != 0, false);
    scroller->setScrollBarThickness (10);
    scroller->horizontal = false;
    scroller->dragScrollEnabled = scrollable != 0;

    inner = new SxComponent ("SxLayoutComponentScrollerInsideComponent");
    scroller->setViewedComponent (inner, true);
    // Passes the mouse events of the inner component and everything nested in it to the scroller,
    // which would otherwise miss drags that begin on a row.
    inner->addMouseListener (scroller, true);

    controller = new SxLayoutController (rowSpacing);
    controller->topOffset = topOffset;
    inner->addAndMakeVisible (controller);

    sizeToContent();
}

void SxLayoutComponent::sizeInnerToContent()
{
    if (scroller == nullptr)
        return;

    // Sizes are set by hand from here on; a positioner left in place could move the components
    // back to its own bounds.
    inner->setPositioner (nullptr);
    controller->setPositioner (nullptr);
    const int w = scroller->getWidth();
    const int h = controller->contentHeight + 5;
    if (style == 1)
    {
        inner->setSize (w, h);
        controller->setBounds (0, 0, inner->getWidth(), inner->getHeight());
    }
    else
    {
        // With a scroller 300 wide the inner component is 292 and the controller spans x 5 to 284,
        // which leaves 8 free on its right.
        inner->setSize (w - 8, h);
        controller->setBounds (5, 0, inner->getWidth() - 13, inner->getHeight());
    }
}

void SxLayoutComponent::sizeToContent()
{
    // True leaves out rows waiting to be hidden, so the page takes the height it will have without
    // them.
    controller->computeContentHeight (true);
    sizeInnerToContent();
}

void SxLayoutComponent::relayout()
{
    controller->relayout();
    sizeToContent();
}

void SxLayoutComponent::applyVisibilityChanges (int duration, bool relayoutWhenNothingQueued)
{
    // Sends running animations to their end first, so the heights compared below are final ones
    // and not some point halfway.
    animator.cancelAllAnimations (true);
    controller->applyQueuedVisibilityChanges (duration, relayoutWhenNothingQueued);
    if (scroller == nullptr)
        return;

    controller->computeContentHeight (true);
    inner->setPositioner (nullptr);
    controller->setPositioner (nullptr);
    const int targetHeight = controller->contentHeight + 5;

    // A growing page gets its full height before the rows slide, since they would be clipped at
    // the old edge. For a shrink from 400 to 300 with duration 200, the height is eased over 600
    // ms instead.
    if (duration == 0 || inner->getHeight() < targetHeight)
    {
        sizeToContent();
        return;
    }

    // Shrinking: widths at once, heights eased so rows sliding up are not cut off.
    const int w = scroller->getWidth();
    if (style == 1)
    {
        inner->setSize (w, inner->getHeight());
        controller->setBounds (0, 0, inner->getWidth(), controller->getHeight());
    }
    else
    {
        inner->setSize (w - 8, inner->getHeight());
        controller->setBounds (5, 0, inner->getWidth() - 13, controller->getHeight());
    }

    const int ms = duration + 400;
    for (auto* c : { (juce::Component*) inner, (juce::Component*) controller })
    {
        const juce::Rectangle<int> target (c->getX(), c->getY(), c->getWidth(), targetHeight);
        if (ms > 5)
            animator.animateComponent (c, target, ms, false, 9, 1.0f, 0.5, 0.5);
        else
            c->setBounds (target);
    }
}

void SxLayoutComponent::addRow (juce::Component* row, bool keepExpression)
{
    registerUpdatable (row);
    controller->addRow (row, keepExpression);
}

void SxLayoutComponent::removeRow (juce::Component* row)
{
    // Unregistered before it leaves the controller, so the caller may delete the row afterwards
    // without updateComponent reaching it.
    if (auto* updatable = dynamic_cast<SxUpdateComponent*> (row))
        updatables.removeAllInstancesOf (updatable);
    controller->removeRow (row);
}

void SxLayoutComponent::addSizedRow (SxComponent* row, bool keepExpression)
{
    if (row != nullptr)
        updatables.add (row);
    controller->addSizedRow (row, keepExpression);
}

void SxLayoutComponent::addTwoColumnRow (juce::Component* left, juce::Component* right, bool keepExpression)
{
    // The controller wraps the two in a component of its own, which is not registered, so the
    // columns are registered one by one.
    registerUpdatable (left);
    registerUpdatable (right);
    controller->addTwoColumnRow (left, right, keepExpression);
}

void SxLayoutComponent::insertRowAfter (juce::Component* row, juce::Component* existing, bool keepExpression)
{
    registerUpdatable (row);
    controller->insertRowAfter (row, existing, keepExpression);
}

void SxLayoutComponent::insertRowBefore (juce::Component* row, juce::Component* existing, bool keepExpression)
{
    registerUpdatable (row);
    controller->insertRowBefore (row, existing, keepExpression);
}

void SxLayoutComponent::insertRowAtTop (juce::Component* row, bool keepExpression)
{
    registerUpdatable (row);
    controller->insertRowAtTop (row, keepExpression);
}

void SxLayoutComponent::clearRows()
{
    // Empties only the controller's list. The rows stay registered for updateComponent, and stay
    // children of the controller until the next relayout detaches them.
    controller->clearRows();
}

void SxLayoutComponent::setSpaceBefore (juce::Component* row, int pixels)
{
    controller->setSpaceBefore (row, pixels);
}

void SxLayoutComponent::setSpaceAfter (juce::Component* row, int pixels)
{
    controller->setSpaceAfter (row, pixels);
}
