#pragma once

#include "document/SxTool.h"

// The hand tool: a drag moves the picture, a double click toggles between the fitted view
// and a closer look at the clicked point, and two fingers pan and zoom together.
class SxPanTool : public SxTool
{
public:
    SxPanTool (const juce::String& name, const juce::Image& normal, const juce::Image& over, const juce::Image& down);

    // The pan tool's pictures: the four-way arrow, grey normally, cyan under the pointer
    // and when pressed.
    static std::unique_ptr<SxPanTool> createWithArrowPictures (const juce::String& name);

    void toolMouseUp (const SxTouch& touch) override;
    void toolMouseDown (const SxTouch& touch) override;
    void toolMouseDrag (const SxTouch& touch) override;

private:
    // min (0.85 view width / image width, 0.85 view height / image height); 0 without a
    // picture.
    float fit85() const;

    const bool singlePointerPan = true;
    juce::Point<int> lastPosition;
    // A press started a gesture; kept apart from lastPosition, which may be 0 anywhere
    // on the view's left or top edge.
    bool gesture = false;
    bool panning = false;
    float touchDistance = 0.0f;
};
