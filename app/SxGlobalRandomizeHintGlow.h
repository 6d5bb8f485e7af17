#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

class SxRoundRectangleButton;

// Draws the eye to a randomize button for 12 s: it pulses the button's fill, outline and
// caption colours (a text button; others only run the time out) and then restores them.
// Paints nothing itself and takes no clicks.
class SxGlobalRandomizeHintGlow : public juce::Component,
                                  private juce::Timer
{
public:
    SxGlobalRandomizeHintGlow();
    ~SxGlobalRandomizeHintGlow() override;

    void paint (juce::Graphics&) override {}
    // Restores the previous target, then pulses this button from frame 0.
    void startOn (juce::Component* button);
    // Stops, restores the target and hides.
    void stop();
    // One frame (the timer's work, every 50 ms).
    virtual void tick();

    int getFrame() const noexcept { return frame; }
    float cornerRadius = 8.0f;

    static constexpr int lastFrame = 239;

private:
    void timerCallback() override { tick(); }
    void updateColours (int n);
    void restoreTarget();

    int frame = 0;
    juce::Component::SafePointer<SxRoundRectangleButton> target;
    uint32_t savedFill = 0, savedOutline = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxGlobalRandomizeHintGlow)
};
