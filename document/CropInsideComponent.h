#pragma once

#include "foundation/geometry/SxPoint.h"
#include "foundation/geometry/SxRect.h"
#include "toolkit/core/SxComponent.h"

class CropController;

// The crop panel's drawing area: the photo fitted with a margin, the part outside the crop
// darkened, the crop's white edges and corner marks; presses grab a corner or the whole
// rectangle. Rectangles are in this component's pixels; the normalised form gives the
// crop as fractions 0..1 of the photo (left, top, right, bottom).
class CropInsideComponent : public SxComponent
{
public:
    enum Grab { grabNothing = 0, grabTopLeft = 1, grabTopRight = 2, grabBottomLeft = 3, grabBottomRight = 4, grabRectangle = 5 };
    // Corners never come closer to the opposite corner than this.
    static constexpr float smallestSide = 20.0f;

    CropInsideComponent();
    ~CropInsideComponent() override;

    virtual void setCropRectNormalised (const SxRect& normalised);
    virtual SxRect getCropRectNormalised();
    // 0 Custom (free), 1 Square; modes 2 to 6 keep fixed aspects. Any mode but 0 sets a
    // centred rectangle of its aspect.
    virtual void setMode (int newMode);
    virtual int getMode() const { return mode; }
    // Width : height of the mode; mode 0 the image rectangle's own.
    virtual float getAspectRatio() const;
    // Mode 0: unchanged; otherwise the longer side is cut to the aspect of the shorter.
    virtual juce::Point<float> constrainSize (float width, float height) const;

    // Fits the photo into the area, once (while the image rectangle is unset).
    void layoutPhoto();

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent&) override {}

    const SxRect& getImageRect() const noexcept { return imageRect; }
    const SxRect& getCropRect() const noexcept { return cropRect; }
    int getGrab() const noexcept { return grab; }
    const juce::Image& getDisplayImage() const noexcept { return displayImage; }

    // Not owned; set by the panel.
    CropController* panel = nullptr;

private:
    // trunc(right - left + 1) of a rectangle, the width painting and hits use.
    static float wholeWidth (const SxRect& r) { return (float) (int) (r.right - r.left + 1.0f); }
    static float wholeHeight (const SxRect& r) { return (float) (int) (r.bottom - r.top + 1.0f); }
    // The steps between the image rectangle's first and last pixel, at least 1 so a photo
    // one pixel across gives finite fractions.
    float spanX() const;
    float spanY() const;
    void dragCorner (float x, float y);
    void moveRectangle (float x, float y);

    juce::Image displayImage;
    SxRect imageRect { 0.0f, 0.0f, 0.0f, 0.0f };
    SxRect cropRect { 0.0f, 0.0f, 0.0f, 0.0f };
    int grab = grabNothing;
    int mode = 0;

    // The last pointer position between a press and its drags, shared by every drawing area.
    static SxPoint lastPointer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CropInsideComponent)
};
