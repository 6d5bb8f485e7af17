#pragma once

#include "document/SxPlacementTool.h"

// The signature's placement tool: one current placement, moved by dragging inside it and
// scaled about its centre (and turned) by dragging a corner; Shift only scales. The centre
// never leaves the displayed image. Every release reports, and with reportWhileDragging
// every drag and nudge step reports as well. Two or more selected placements (with
// multiSelectEnabled) behave as in the base tool.
class SxCenterResizePlacementTool : public SxPlacementTool
{
public:
    enum ResizeMode { resizeIdle = 0, resizeMove = 1, resizeCorner = 2 };

    static constexpr int resizeNudgeReportDelayMs = 1500;

    SxCenterResizePlacementTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                                 const juce::Image& down);
    ~SxCenterResizePlacementTool() override;

    bool reportWhileDragging = false;
    // The placement presses and keys act on; not owned.
    SxPlacement* currentPlacement = nullptr;
    SxPlacement placementPrevious;
    bool resizeNudgeInProgress = false;
    int resizeNudgeRepeatCount = 0;
    bool keepCentreInImage = true;
    int resizeMode = resizeIdle;
    SxPoint grabPoint;
    float resizeGrabDistance = 0.0f;
    float resizeOrientationAtPress = 0.0f;
    float resizeGrabAngle = 0.0f;
    bool resizePinchInProgress = false;

    void timerCallback (int timerId) override;
    // On: the client's first placement becomes current and selected. Off during a drag:
    // the release will not come, so the final report goes out here.
    void setSelected (bool on) override;
    bool toolKeyPressed (const juce::KeyPress& key) override;
    bool toolKeyStateChanged (bool isKeyDown) override;
    void toolMouseUp (const SxTouch& touch) override;
    void toolMouseDown (const SxTouch& touch) override;
    void toolMouseDrag (const SxTouch& touch) override;
    void paintEdgeHandles (juce::Graphics&, const SxRect&, SxPlacement&) override {}
    void paintRotationHandle (juce::Graphics&, const SxRect&, SxPlacement&) override {}
    virtual void placementHook() {}

private:
    bool groupSelected();
    bool isListed (const SxPlacement* p);
    // Recomposites dirty during a gesture, or only repaints it, as the client asks.
    void refreshDuringGesture (const SxRect& dirty);
    // The step's report with the previous step's state, then the step becomes the previous.
    void reportStep();

    // The placement the running nudge moves: its final report names it even when a press
    // changed the current placement meanwhile.
    SxPlacement* nudgedPlacement = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxCenterResizePlacementTool)
};
