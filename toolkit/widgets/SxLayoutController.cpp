/*
 * Stacks rows from top to bottom and animates rows that are shown or hidden. Adding, inserting and
 * removing only edit the row list; relayout makes the rows children and places them. For animated
 * changes, callers queue them with queueVisibilityChange, and applyQueuedVisibilityChanges then
 * starts a chain of one-shot timers that slide and fade the rows. Alpha carries the hidden state,
 * so a row at alpha 0 counts as hidden. The hide list has to last until the chain ends, because
 * height measurements use it to leave out rows on their way out.
 */
#include "toolkit/widgets/SxLayoutController.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/widgets/SxLayoutComponent.h"
#include "toolkit/widgets/SxSlider.h"

bool isShownRow (const juce::Component& row)
{
    // Both tests are needed: a row can be hidden by alpha alone or by its visible flag alone. Only
    // the row's own flag is looked at, not whether its parents are showing.
    return row.isVisible() && row.getAlpha() > 0.0f;
}

namespace
{
// A row placed across the full width drops its expression-driven positioner, and an
// unsized row gets the default height.
void prepareFullWidthRow (juce::Component& row)
{
    row.setPositioner (nullptr);
    if (row.getHeight() == 0)
        row.setSize (row.getWidth(), 45);
}
}

SxLayoutController::SxLayoutController (int rowSpacing)
    : spacing (rowSpacing)
{
}

SxLayoutController::~SxLayoutController()
{
    // Timers go first, so that no step can start on rows about to be deleted, then the animations,
    // then the rows. Only rows that are children by now, through relayout, are deleted here.
    for (int id : { slideInTimerId, fadeInTimerId, slideUpTimerId, clearQueueTimerId })
        stopTimer (id);
    animator.cancelAllAnimations (true);
    deleteAllChildren();
}

SxLayoutController::RowSettings SxLayoutController::settingsOf (const juce::Component* row) const
{
    // Returns a copy, or the defaults for a row without an entry. An entry whose row is gone
    // yields null, so the null test keeps a null row from matching it.
    for (auto& [component, settings] : rowSettings)
        if (component.getComponent() == row && row != nullptr)
            return settings;
    return {};
}

SxLayoutController::RowSettings& SxLayoutController::settingsFor (juce::Component* row)
{
    // The reference is for immediate use: a later call may erase or add entries and so move them.
    // Callers check for null first, as null would match the entry of a deleted row.
    for (auto& [component, settings] : rowSettings)
        if (component.getComponent() == row)
            return settings;
    // Forget entries of rows that no longer exist before adding one.
    rowSettings.erase (std::remove_if (rowSettings.begin(), rowSettings.end(),
                                       [] (auto& entry) { return entry.first.getComponent() == nullptr; }),
                       rowSettings.end());
    rowSettings.emplace_back (row, RowSettings {});
    return rowSettings.back().second;
}

void SxLayoutController::setKeepExpression (juce::Component* row, bool keepExpression)
{
    // Only ever switches the setting on; false leaves an earlier true in place.
    if (keepExpression && row != nullptr)
        settingsFor (row).keepExpression = true;
}

void SxLayoutController::addChild (juce::Component* row)
{
    if (row != nullptr)
        rows.add (row);
}

void SxLayoutController::addRow (juce::Component* row, bool keepExpression)
{
    if (row == nullptr)
        return;
    rows.add (row);
    setKeepExpression (row, keepExpression);
}

void SxLayoutController::removeRow (juce::Component* row)
{
    // The component is not deleted, and stays a child with its settings until the next relayout
    // detaches it.
    rows.removeAllInstancesOf (row);
}

void SxLayoutController::addSizedRow (juce::Component* row, bool keepExpression)
{
    if (row == nullptr)
        return;
    row->setPositioner (nullptr);
    if (row->getHeight() == 0)
        row->setSize (getWidth(), 45);
    row->setSize (getWidth(), row->getHeight());
    addRow (row, keepExpression);
}

void SxLayoutController::addTwoColumnRow (juce::Component* left, juce::Component* right, bool keepExpression)
{
    if (left == nullptr || right == nullptr)
        return;
    auto* combined = new SxLayoutControllerCombinedComponent();
    // The children's current heights decide the row's, so both need a size beforehand: 44 and 30
    // give a row of 44. The width of 253 lasts until a layout stretches the row.
    combined->setSize (253, juce::jmax (left->getHeight(), right->getHeight()));
    combined->addAndMakeVisible (left);
    combined->addAndMakeVisible (right);
    // In a row 300 wide the left column spans 0 to 145 and the right one 155 to 300, with a gap of
    // 10 in the middle.
    setBoundsExpression (*left, "0, 0, left + (parent.width/2) - 5, top + " + juce::String (left->getHeight()));
    setBoundsExpression (*right, "(parent.width/2) + 5, 0, left + parent.width - left, top + " + juce::String (right->getHeight()));
    addRow (combined, keepExpression);
}

void SxLayoutController::addThreeColumnRow (juce::Component* first, juce::Component* second, juce::Component* third,
                                            bool keepExpression)
{
    if (first == nullptr || second == nullptr || third == nullptr)
        return;
    auto* combined = new SxLayoutControllerCombinedComponent();
    combined->setSize (253, juce::jmax (first->getHeight(), second->getHeight(), third->getHeight()));
    for (auto* c : { first, second, third })
        combined->addAndMakeVisible (c);
    // In a row 300 wide the columns span 0 to 105, 105 to 200 and 200 to 300. They are 34 high and
    // start 10 down, whatever heights they came with.
    setBoundsExpression (*first, "0, 10, left + parent.width - (parent.width / 3 * 2) + 5, top + 34");
    // The tab is part of the expression as it is stored.
    setBoundsExpression (*second, "5 + (parent.width / 3), 10, left + parent.width - 5 - (parent.width / 3 * 2), top +\t34");
    setBoundsExpression (*third, "(parent.width / 3 * 2), 10, left + parent.width - (parent.width / 3 * 2), top + 34");
    addRow (combined, keepExpression);
}

void SxLayoutController::insertRowNear (juce::Component* row, juce::Component* existing, int offset, bool keepExpression)
{
    if (row == nullptr)
        return;
    const int index = rows.indexOf (existing);
    // If existing is not in the list, the row goes to the end. With existing at index 2, offset 1
    // inserts at 3, while offset 0 inserts at 2 and pushes existing to 3.
    if (index < 0)
        rows.add (row);
    else
        rows.insert (index + offset, row);
    setKeepExpression (row, keepExpression);
}

void SxLayoutController::insertRowAfter (juce::Component* row, juce::Component* existing, bool keepExpression)
{
    insertRowNear (row, existing, 1, keepExpression);
}

void SxLayoutController::insertRowBefore (juce::Component* row, juce::Component* existing, bool keepExpression)
{
    insertRowNear (row, existing, 0, keepExpression);
}

void SxLayoutController::insertRowAtTop (juce::Component* row, bool keepExpression)
{
    if (row == nullptr)
        return;
    rows.insert (0, row);
    setKeepExpression (row, keepExpression);
}

void SxLayoutController::clearRows()
{
    rows.clear();
    // Only the spacing is reset; a row added again later still has its keepExpression setting.
    for (auto& entry : rowSettings)
        entry.second.spaceBefore = entry.second.spaceAfter = 0;
}

void SxLayoutController::setSpaceBefore (juce::Component* row, int pixels)
{
    if (row != nullptr)
        settingsFor (row).spaceBefore = pixels;
}

void SxLayoutController::setSpaceAfter (juce::Component* row, int pixels)
{
    if (row != nullptr)
        settingsFor (row).spaceAfter = pixels;
}

SxSlider* SxLayoutController::findSlider (const juce::String& name) const
{
    // Looks at the rows themselves, not inside combined ones, so a slider in a column is not
    // found. A row with the right name but another type does not end the search.
    for (auto* row : rows)
        if (row->getName() == name)
            if (auto* slider = dynamic_cast<SxSlider*> (row))
                return slider;
    return nullptr;
}

juce::Component* SxLayoutController::findRow (const juce::String& name) const
{
    for (auto* row : rows)
        if (row->getName() == name)
            return row;
    return nullptr;
}

int SxLayoutController::relayout()
{
    // Detaches without deleting. Adding the rows back in list order below drops the ones taken off
    // the list and makes the stacking order match it.
    removeAllChildren();
    contentHeight = 0;
    // The total is replaced at the end, but measuring also makes nested pages size their inner
    // components to their content.
    computeContentHeight (true);
    int y = topOffset;

    for (int i = 0; i < rows.size(); ++i)
    {
        auto* row = rows.getUnchecked (i);
        const int yBefore = y;
        // A row at alpha 0 is hidden: it takes no space and, being invisible, no clicks.
        addChildComponent (row);
        // Alpha decides here and overrides the visible flag, so a row hidden by setVisible alone
        // comes back at the next relayout.
        row->setVisible (row->getAlpha() > 0.0f);

        const auto settings = settingsOf (row);
        // With topOffset 10, spacing 10 and rows 44 and 30 high, the second with 5 before it, the
        // first row sits at 10 and the second at 54 + 10 + 5 = 69. The content height is 99.
        const int rowY = y + settings.spaceBefore;
        row->setTopLeftPosition (0, rowY);

        const auto expression = getBoundsExpression (*row);
        if (! settings.keepExpression || expression.isEmpty())
        {
            prepareFullWidthRow (*row);
            setBoundsExpression (*row, "0, " + juce::String (rowY) + ", left + parent.width, top + " + juce::String (row->getHeight()));
        }
        else
        {
            // Split at commas only: stored expressions may hold tabs.
            const auto parts = juce::StringArray::fromTokens (expression, ",", {});
            // Only the top is replaced: "5, 0, left + parent.width - 5, top + 34" at rowY 64
            // becomes "5, 64, left + parent.width - 5, top + 34", and the bottom follows. An
            // expression that does not split into four parts stays as it is.
            if (parts.size() == 4)
                setBoundsExpression (*row, parts[0] + ", " + juce::String (rowY) + ", " + parts[2] + ", " + parts[3]);
        }

        y = rowY + row->getHeight();
        if (i != rows.size() - 1)
            y += settings.spaceAfter + spacing;

        // Takes back the row's height together with its spacing, so a hidden row leaves no gap.
        if (row->getAlpha() == 0.0f)
            y = yBefore;
    }

    contentHeight = y;
    return y;
}

int SxLayoutController::measuredHeight (juce::Component* row) const
{
    // A nested page is measured by its rows, not by its own bounds, and is sized to them along the
    // way. Without rows it counts with its current height.
    if (auto* page = dynamic_cast<SxLayoutComponent*> (row))
    {
        auto* controller = page->getController();
        if (controller == nullptr || controller->getRows().isEmpty())
            return page->getHeight();
        page->sizeToContent();
        return controller->contentHeight;
    }
    if (auto* controller = dynamic_cast<SxLayoutController*> (row))
    {
        controller->computeContentHeight (true);
        return controller->contentHeight;
    }
    return row->getHeight();
}

void SxLayoutController::computeContentHeight (bool skipQueuedHides)
{
    contentHeight = 0;
    int y = topOffset;
    for (int i = 0; i < rows.size(); ++i)
    {
        auto* row = rows.getUnchecked (i);
        // Leaves out rows by the hide list, not by alpha, so a row still fading out is already
        // missing from the total.
        if (skipQueuedHides && hideList.contains (row))
            continue;
        const auto settings = settingsOf (row);
        y += settings.spaceBefore + measuredHeight (row);
        if (i != rows.size() - 1)
            y += settings.spaceAfter + spacing;
    }
    contentHeight = y;
}

bool SxLayoutController::takesPartInAnimatedLayout (juce::Component* row) const
{
    // A row takes part if it is about to appear, or is shown and not about to fade.
    const bool general = showList.contains (row) || (isShownRow (*row) && ! fadeList.contains (row));

    if (dynamic_cast<SxLayoutControllerCombinedComponent*> (row) != nullptr)
    {
        bool anyShown = false, anyComing = false, anyFading = false;
        for (auto* child : row->getChildren())
        {
            anyShown = anyShown || isShownRow (*child);
            anyComing = anyComing || showList.contains (child);
            anyFading = anyFading || fadeList.contains (child);
        }
        // A combined row can be visible itself while its columns are not. With both columns
        // hidden, or one of them fading, it keeps its place in the stack only if another column is
        // about to appear.
        if (! anyShown || anyFading)
            return anyComing && general;
    }
    return general;
}

void SxLayoutController::animatedRelayout (int duration, int easingType)
{
    contentHeight = 0;
    computeContentHeight (true);
    int y = topOffset;

    for (auto* row : rows)
    {
        // Rows left out are not moved, so a fading row fades where it stands while the others
        // close up.
        if (! takesPartInAnimatedLayout (row))
            continue;

        const auto settings = settingsOf (row);
        const int rowY = y + settings.spaceBefore;
        juce::Rectangle<int> target;
        if (! settings.keepExpression || getBoundsExpression (*row).isEmpty())
        {
            prepareFullWidthRow (*row);
            // A row added since the last relayout may have no parent yet; the controller's own
            // width stands in.
            const int parentWidth = row->getParentComponent() != nullptr ? row->getParentComponent()->getWidth() : getWidth();
            target = { 0, rowY, parentWidth, row->getHeight() };
        }
        else
        {
            // A row that keeps its expression moves only vertically; its x and width stay as they
            // are.
            target = { row->getX(), rowY, row->getWidth(), row->getHeight() };
        }

        // The row's current alpha is passed along. In the animated case rows about to appear are
        // at 0, so they slide unseen and fade in at a later step.
        if (duration > 5)
            animator.animateComponent (row, target, duration, false, easingType, row->getAlpha(), 0.5, 0.5);
        else
            row->setBounds (target);

        y = rowY + settings.spaceAfter + row->getHeight() + spacing;
    }

    contentHeight = y;
}

void SxLayoutController::queueVisibilityChange (juce::Component* row, bool show)
{
    if (row == nullptr)
        return;
    // Listed even when the row is already hidden and nothing gets queued, because
    // computeContentHeight would otherwise count its height.
    if (! show)
        hideList.addIfNotAlreadyThere (row);
    if (show != isShownRow (*row))
        queue.push_back ({ row, show });
}

void SxLayoutController::clearQueuedVisibilityChanges()
{
    queue.clear();
    hideList.clear();
}

int SxLayoutController::stepDelay() const
{
    // From 300 ms up, a step starts 250 ms before the previous one would be over: 400 gives 150.
    // Shorter durations are waited out in full: 200 gives 200.
    return animationDuration < 300 ? animationDuration : animationDuration - 250;
}

void SxLayoutController::applyQueuedVisibilityChanges (int duration, bool relayoutWhenNothingQueued)
{
    // A chain still running from an earlier call is dropped, or its steps would mix with the new
    // ones.
    for (int id : { slideInTimerId, fadeInTimerId, slideUpTimerId, clearQueueTimerId })
        stopTimer (id);
    animationDuration = duration;
    const int delay = stepDelay();

    if (queue.empty())
    {
        if (relayoutWhenNothingQueued)
            startTimer (slideUpTimerId, juce::jmax (1, delay));
        return;
    }

    showList.clear();
    fadeList.clear();
    bool hasShows = false, hasHides = false;
    for (auto& change : queue)
    {
        // Sorted by the state the rows have now, so a change already reached lands in neither list
        // and starts no animation by itself.
        if (change.show && ! isShownRow (*change.row))
        {
            showList.add (change.row);
            // Starts from 0 even if only the visible flag was off, so the row cannot flash up
            // before its fade.
            change.row->setAlpha (0.0f);
            hasShows = true;
        }
        else if (! change.show && isShownRow (*change.row))
        {
            fadeList.add (change.row);
            hasHides = true;
        }
    }

    if (duration <= 5)
    {
        // Visibility goes with the alpha, so a row hidden here takes no clicks and a row
        // that an earlier animated hide made invisible comes back.
        for (auto& change : queue)
        {
            change.row->setAlpha (change.show ? 1.0f : 0.0f);
            change.row->setVisible (change.show);
        }
        // The hide list stays filled on return, since SxLayoutComponent measures the page right
        // afterwards and must not count the rows hidden here.
        animatedRelayout (0, 9);
        return;
    }

    if (hasHides)
    {
        for (auto& change : queue)
            if (! change.show)
                animator.fadeOut (change.row, duration);
        // Rows coming in wait until the fade out is nearly done. With duration 400 the slide
        // starts at 350 ms, the fade in at 500 and the clean-up at 650.
        if (hasShows)
            startTimer (slideInTimerId, juce::jmax (1, duration - 50));
        else
            startTimer (slideUpTimerId, delay + 5);
    }
    else
    {
        // Nothing has to fade out first, so with rows to show the slide starts almost at once: at
        // duration 400 it begins at 1 ms and the fade in at about 151.
        startTimer (hasShows ? slideInTimerId : slideUpTimerId, hasShows ? 1 : delay + 5);
    }
}

void SxLayoutController::timerCallback (int timerId)
{
    // These timers repeat until stopped, so stopping first makes a step run once. The slide in
    // leads to the fade in and then the clean-up; the slide up leads straight to the clean-up.
    stopTimer (timerId);
    const int delay = juce::jmax (1, stepDelay());

    switch (timerId)
    {
        case slideInTimerId:
            animatedRelayout (animationDuration, 10);
            startTimer (fadeInTimerId, delay);
            break;
        case fadeInTimerId:
            for (auto& change : queue)
                if (change.show)
                    animator.fadeIn (change.row, animationDuration);
            // The queue is needed up to here, as the loop above reads it; fades already started do
            // not depend on it.
            startTimer (clearQueueTimerId, delay);
            break;
        case slideUpTimerId:
            animatedRelayout (animationDuration, 9);
            startTimer (clearQueueTimerId, delay);
            break;
        case clearQueueTimerId:
            clearQueuedVisibilityChanges();
            break;
        default:
            break;
    }
}
