#pragma once

#include "document/SxEllipseToolCallback.h"
#include "document/SxTool.h"

// Moves, resizes and turns a layer's detail ellipses on the view: a press near one of
// the selected ellipse's four handles resizes and turns it, near its centre or inside it
// moves it, inside another ellipse selects that one.
class SxEllipseTool : public SxTool
{
public:
    SxEllipseTool (const juce::String& name, const juce::Image& normal, const juce::Image& over, const juce::Image& down);

    // Gesture modes.
    enum
    {
        modeTopHandle = 0, modeRightHandle = 1, modeBottomHandle = 2, modeLeftHandle = 3,
        modeMove = 5, modeIdle = 10, modeSelectionChanged = 12
    };

    // Not owned; set by the client after construction.
    SxEllipseToolCallback* callback = nullptr;
    // While set the tool draws nothing; clicks on empty space toggle it.
    bool overlayHidden = false;
    const int maximumEllipses = 4;

    // Appends the ellipse, selected alone, while there are fewer than the maximum.
    void addEllipse (SxEllipse ellipse);
    // Keeps the unselected ellipses and selects the first of them. Without force the last
    // ellipse stays.
    void removeSelectedEllipses (bool force);
    int getMode() const noexcept { return mode; }

    void setSelected (bool on) override;
    void paintOverlay (juce::Graphics& g, const SxRect& imageView) override;
    void toolMouseUp (const SxTouch& touch) override;
    void toolMouseDown (const SxTouch& touch) override;
    void toolMouseDrag (const SxTouch& touch) override;

private:
    // The ellipse a drag acts on: the last selected, else the first.
    static SxEllipse& dragTarget (std::vector<SxEllipse>& ellipses);
    static bool differs (const SxEllipse& a, const SxEllipse& b);
    // At the end of a drag: whether the grabbed ellipse changed since the press.
    bool grabbedEllipseChanged();

    SxPoint grabOffset;
    int mode = modeIdle;
    bool pinching = false;
    bool mouseIsDown = false;
    SxEllipse ellipseAtPress;
    SxPoint pointerPoint { 0.0f, 0.0f };
};
