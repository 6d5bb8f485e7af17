#pragma once

#include "toolkit/core/SxComponent.h"

#include <memory>

class SxImageComponent;
class SxLabel;

// The bubble that shows a tab's title above it after a click: it fades in, holds, fades
// out and deletes itself (with its picture). Its picture lies in the application
// component, kept inside it. Create it with new.
class SxTabTextAnimationComponent : public SxComponent, public juce::MultiTimer
{
public:
    enum TimerIds
    {
        fadeOutTimerId = 101,
        deleteTimerId = 103
    };

    SxTabTextAnimationComponent();
    ~SxTabTextAnimationComponent() override;

    void timerCallback (int timerId) override;
    virtual void setMessageText (const juce::String& text);
    // Fades in over milliseconds, then starts the fade-out holdTime later.
    virtual void fadeInAndHold (int milliseconds);
    virtual void startFadeOut (int milliseconds);
    // Centred above component (dy pixels further down), kept inside the application
    // component.
    virtual void positionAbove (juce::Component* component, int dy);

    SxImageComponent* getPicture() const noexcept { return picture.get(); }
    SxLabel* getLabel() const noexcept { return label; }

    int holdTime = 1000;

private:
    juce::Component* reference (juce::Component* near) const;

    juce::ComponentAnimator animator;
    std::unique_ptr<SxImageComponent> picture;
    SxLabel* label = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxTabTextAnimationComponent)
};
