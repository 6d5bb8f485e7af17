#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The busy wheel: turns by a sixteenth every 50 ms once started, or shows its still
// picture while static.
class ActivityIndicator : public juce::Component, private juce::Timer
{
public:
    ActivityIndicator();

    // Starts turning from the upright position.
    void startSpinning();
    void stopSpinning();
    // Chooses the still picture; neither repaints nor touches the timer.
    void setStatic (bool shouldBeStatic) noexcept { isStatic = shouldBeStatic; }

    bool isSpinning() const { return isTimerRunning(); }
    bool getStatic() const noexcept { return isStatic; }
    int getStep() const noexcept { return step; }

    void paint (juce::Graphics& g) override;
    // One tick: rotate to the current step about the centre, then advance the step.
    void timerCallback() override;

private:
    juce::Image turningImage, stillImage;
    int step = 0;
    bool isStatic = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ActivityIndicator)
};
