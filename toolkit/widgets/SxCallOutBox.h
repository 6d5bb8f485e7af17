#pragma once

#include "toolkit/core/SxCallbackInterfaces.h"
#include "toolkit/core/SxComponentHooks.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

// The sides a call-out box may open on, relative to its target.
enum class CallOutSide
{
    below,
    right,
    left,
    above
};

struct CallOutPlacement
{
    juce::Rectangle<int> bounds;
    juce::Point<float> targetPoint;
    CallOutSide side = CallOutSide::below;
};

// Where a box of boxSize (content plus borders) goes to point at target within available:
// for each side in order, the line of possible centres is held inside the available area,
// the point on it nearest the target's centre is taken, and the side whose point lies
// strictly nearest its arrow point wins (1000 more for a side whose line misses the area).
CallOutPlacement placeCallOut (juce::Point<int> boxSize, int border, float arrowSize, juce::Rectangle<int> target,
                               juce::Rectangle<int> available, const std::vector<CallOutSide>& sides);

// The toolkit's call-out box: a dark translucent rounded panel whose arrow points at a
// target. It closes on Escape and when it stops being shown (JUCE hides it on a refused
// press outside it), then tells closeListener once. It never owns its content. While
// modal it can let presses through to the document view.
class SxCallOutBox : public juce::CallOutBox,
                     public SxControlChangedCallback,
                     public SxComponentHooks,
                     private juce::ComponentMovementWatcher
{
public:
    // target is in parent's coordinates; verticalOnly opens it only below or above.
    SxCallOutBox (juce::Component& content, juce::Rectangle<int> target, juce::Component* parent, bool verticalOnly);
    ~SxCallOutBox() override;

    // Also sets the border to the larger of 20 and the size.
    void setArrowSize (float newSize);
    float getArrowSize() const noexcept { return arrowSize; }
    int getBorder() const noexcept { return border; }

    // Places the box for target within available.
    virtual void updatePosition (const juce::Rectangle<int>& target, const juce::Rectangle<int>& available);
    // Places it again for the stored target and area.
    virtual void refreshPosition();

    // Marks it dismissed; unless the application is quitting, ends its modal state, hides
    // it and tells closeListener (once).
    void closeComponent() override;

    void paint (juce::Graphics& g) override;
    bool hitTest (int x, int y) override;
    void resized() override;
    void moved() override;
    void childBoundsChanged (juce::Component*) override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool canModalEventBeSentToComponent (const juce::Component* target) override;

    juce::Point<float> getTargetPoint() const noexcept { return targetPoint; }
    const juce::Path& getOutline() const noexcept { return outline; }

    SxControlChangedCallback* closeListener = nullptr;
    float backgroundAlpha = 1.0f;
    bool dismissed = false;
    bool passDocumentClicks = false;

protected:
    virtual std::vector<CallOutSide> candidateSides() const;

private:
    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override {}
    void componentVisibilityChanged() override;
    void refreshOutline();

    juce::Component& contentComponent;
    juce::Rectangle<int> targetArea, availableArea;
    juce::Point<float> targetPoint;
    juce::Path outline;
    float arrowSize = 16.0f;
    int border = 20;
    bool verticalOnly;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxCallOutBox)
};

// A call-out box that opens only to the right or the left of its target.
class SxHorizontalCallOutBox : public SxCallOutBox
{
public:
    SxHorizontalCallOutBox (juce::Component& content, juce::Rectangle<int> target, juce::Component* parent);

    void updatePosition (const juce::Rectangle<int>& target, const juce::Rectangle<int>& available) override;
    void refreshPosition() override;

protected:
    std::vector<CallOutSide> candidateSides() const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxHorizontalCallOutBox)
};
