#pragma once

#include "toolkit/core/EaseComponentAnimator.h"
#include "toolkit/core/SxComponent.h"

class SxPanelComponent;
class SxThreeImageButton;

// A side panel that slides in over the right-hand column (or the main tab area), modal
// while open, and slides out and deletes itself when closed: by its close button
// (slideInClosed) or by a close request such as a click outside it (slideInDismissed).
// Create it with new and call slideIn; never delete it yourself.
class SxSlideInComponent : public SxComponent, public juce::Button::Listener, public juce::MultiTimer
{
public:
    enum TimerIds
    {
        slideInTimerId = 50,
        pinTimerId = 51,
        dismissedTimerId = 200,
        closedTimerId = 201
    };

    // callback is required and not owned.
    SxSlideInComponent (const juce::String& name, SxSlideInComponentCallback* callback);
    ~SxSlideInComponent() override;

    void timerCallback (int timerId) override;
    void buttonClicked (juce::Button* button) override;
    // Opens the panel with title, content (may be null; owned by the panel once given) and
    // a close button, over the main tab area or the right-hand column.
    virtual void slideIn (const juce::String& title, juce::Component* content, const juce::String& closeButtonText,
                          bool useMainTabArea);
    // As the close button does.
    virtual void slideOut();
    // Dismisses the panel.
    void closeComponent() override;

    SxPanelComponent* getPanel() const noexcept { return panel; }
    SxComponent* getInner() const noexcept { return inner; }
    SxThreeImageButton* getCloseButton() const noexcept { return closeButton; }
    EaseComponentAnimator& getAnimator() noexcept { return animator; }

private:
    void slideAway (int timerId);

    EaseComponentAnimator animator;
    SxSlideInComponentCallback* callback;
    SxPanelComponent* panel = nullptr;
    SxComponent* inner = nullptr;
    SxThreeImageButton* closeButton = nullptr;
    bool closing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxSlideInComponent)
};

// The same panel, letting presses through to the document view while it is open.
class SxSlideInComponentDocumentActive : public SxSlideInComponent
{
public:
    using SxSlideInComponent::SxSlideInComponent;

    bool canModalEventBeSentToComponent (const juce::Component* target) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxSlideInComponentDocumentActive)
};
