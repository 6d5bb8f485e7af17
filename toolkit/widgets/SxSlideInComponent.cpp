/*
 * Builds a panel just outside the right edge of its host, slides it into view and deletes it after
 * it has slid out. One-shot timers chain the stages: slideIn starts the entry, the entry starts
 * the pinning, and either way of closing starts a timer that reports to the callback, ends the
 * modal state and deletes the object. Owners must therefore drop their pointer when the callback
 * arrives.
 */
#include "toolkit/widgets/SxSlideInComponent.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/core/ToolkitHost.h"
#include "toolkit/widgets/SxMainTabController.h"
#include "toolkit/widgets/SxPanelComponent.h"
#include "toolkit/widgets/SxThreeImageButton.h"

SxSlideInComponent::SxSlideInComponent (const juce::String& name, SxSlideInComponentCallback* callbackToUse)
    : SxComponent ({}), callback (callbackToUse)
{
    setName (name);
}

SxSlideInComponent::~SxSlideInComponent()
{
    for (int id : { slideInTimerId, pinTimerId, dismissedTimerId, closedTimerId })
        stopTimer (id);
    // False leaves the component where it is instead of jumping to its final position.
    animator.cancelAllAnimations (false);
}

void SxSlideInComponent::slideIn (const juce::String& title, juce::Component* content,
                                  const juce::String& closeButtonText, bool useMainTabArea)
{
    auto& host = ToolkitHost::get();
    juce::Component* hostComponent = useMainTabArea ? (juce::Component*) host.mainTabController() : host.rightPanel();
    if (hostComponent != nullptr)
        ::addAndMakeVisibleChild (*hostComponent, this);
    // Starts hidden: in a host 400 wide it spans 400 to 800 until the animation moves it.
    setBoundsExpression (*this, "parent.width, 0, left + parent.width, top+parent.height");

    panel = new SxPanelComponent (false, true);
    addAndMakeVisible (panel);
    setBoundsExpression (*panel, "0, 0, left + parent.width, top + parent.height");
    panel->setTitle (title);
    panel->createPanelFrame();

    inner = new SxComponent ("PanelInsideComponent");
    addAndMakeVisible (inner);
    // The last two values are edges, not sizes: at a height of 500 the content runs from 33 to
    // 467, clear of the title above and the close button, which starts at 470.
    setBoundsExpression (*inner, "0, 33, parent.width, parent.height - 33");
    if (content != nullptr)
        inner->addAndMakeVisible (content);

    closeButton = new SxThreeImageButton ("closeButton", closeButtonText, true);
    addAndMakeVisible (closeButton);
    setBoundsExpression (*closeButton, "(parent.width / 2) - (100 / 2), parent.height - 30, left + 100, top + 23");
    closeButton->addListener (this);

    startTimer (slideInTimerId, 100);
    host.beginModalPanel (this, false);
}

void SxSlideInComponent::buttonClicked (juce::Button* button)
{
    if (button != nullptr && button->getName() == "closeButton")
        slideOut();
}

void SxSlideInComponent::slideAway (int timerId)
{
    // A second request while sliding out changes nothing: the first decides the report.
    if (closing)
        return;
    closing = true;
    // A slide-in or pin step still pending would pull the panel back into view.
    stopTimer (slideInTimerId);
    stopTimer (pinTimerId);
    animator.animateComponent (this, { getWidth() + 1, 0, getWidth(), getHeight() }, 500, false, 10, 1.0f, 0.5, 0.5);
    // Fires 50 ms after the 500 ms animation is due to end, since that call deletes the panel.
    startTimer (timerId, 550);
}

void SxSlideInComponent::slideOut()
{
    // Differs from closeComponent only in the timer, which selects slideInClosed rather than
    // slideInDismissed as the report.
    slideAway (closedTimerId);
}

void SxSlideInComponent::closeComponent()
{
    slideAway (dismissedTimerId);
}

void SxSlideInComponent::timerCallback (int timerId)
{
    stopTimer (timerId);
    auto& host = ToolkitHost::get();

    switch (timerId)
    {
        case slideInTimerId:
            animator.animateComponent (this, { 0, 0, getWidth(), getHeight() }, 300, false, 10, 1.0f, 0.5, 0.5);
            startTimer (pinTimerId, 350);
            break;
        case pinTimerId:
        {
            // The animation leaves fixed numbers as bounds; the expression ties both sides to the
            // parent's right edge, so the panel follows later resizes.
            const int width = host.rightPanel() != nullptr ? host.rightPanel()->getWidth() : getWidth();
            setBoundsExpression (*this, "parent.width - " + juce::String (width) + ", 0, left + parent.width, top+parent.height");
            break;
        }
        case dismissedTimerId:
        case closedTimerId:
            // The callback runs while the object is still whole; after the delete no member may be
            // touched.
            if (callback != nullptr)
            {
                if (timerId == dismissedTimerId)
                    callback->slideInDismissed (this);
                else
                    callback->slideInClosed (this);
            }
            host.endModalPanel (this);
            delete this;
            break;
        default:
            break;
    }
}

bool SxSlideInComponentDocumentActive::canModalEventBeSentToComponent (const juce::Component* target)
{
    auto* document = ToolkitHost::get().documentView();
    // The null test matters when there is no document view, as two null pointers would compare
    // equal.
    return target != nullptr && target == document;
}
