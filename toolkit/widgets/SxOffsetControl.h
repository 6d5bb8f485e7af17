#pragma once

#include "toolkit/core/SxComponent.h"

#include <memory>

class SxOffsetControl;

// The degree bubble shown beside an offset pad while its knob is dragged.
class OffsetControlPopupDisplayComponent : public juce::BubbleComponent, private juce::Timer
{
public:
    explicit OffsetControlPopupDisplayComponent (SxOffsetControl& owner);

    void getContentSize (int& width, int& height) override;
    void paintContent (juce::Graphics& g, int width, int height) override;

    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

private:
    void timerCallback() override;

    SxOffsetControl& owner;
    juce::Font font { 15.0f, juce::Font::bold };
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OffsetControlPopupDisplayComponent)
};

// A round pad with a knob dragged around it: writes a direction (radians, 0 right, pi/2
// down) and, when bound, an amount (0 at the centre, 1 on the circle) into its owner's
// fields during the drag, and tells callback once on release. Unbound fields are neither
// read nor written.
class SxOffsetControl : public SxComponent, public juce::SettableTooltipClient
{
public:
    explicit SxOffsetControl (const juce::String& name);
    ~SxOffsetControl() override;

    void setAmountPointer (float* amount) { amountPointer = amount; }
    void setAnglePointer (float* angle) { anglePointer = angle; }
    // The direction of the knob from the pad's centre.
    float getKnobAngle() const;
    // Puts the knob at angle, amount x the radius from the centre (on the circle when
    // rimOnly).
    void placeKnob (float angle, float amount);

    void updateComponent() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    juce::Point<float> getKnobCentre() const;
    OffsetControlPopupDisplayComponent* getPopup() const noexcept { return popup.get(); }
    // Called by the bubble when it goes by itself.
    void popupGone() { popup.release(); }

    float knobX = 0.0f, knobY = 0.0f;
    float knobScale = 1.0f;
    bool rimOnly = false;
    SxControlChangedCallback* callback = nullptr;
    bool showPopup = false;
    juce::Component* popupParent = nullptr;

private:
    float knobSize() const;
    float radius() const;
    void moveKnobTo (juce::Point<float> centre);
    void writeModel();
    void updatePopup();

    juce::Image knobImage;
    float* amountPointer = nullptr;
    float* anglePointer = nullptr;
    std::unique_ptr<OffsetControlPopupDisplayComponent> popup;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxOffsetControl)
};
