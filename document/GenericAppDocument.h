#pragma once

#include "document/GenericAppDocumentHost.h"
#include "document/GenericAppDocumentPaintCallback.h"
#include "document/SxTouch.h"
#include "foundation/geometry/SxPoint.h"
#include "foundation/geometry/SxRect.h"
#include "foundation/image/SxSmartPtr.h"
#include "toolkit/core/SxToolkitModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class SxImageAlphaByte;
class SxImageRgbaBytes;
class SxTool;
class SxTransform;

// The canvas: shows the current picture over a drop shadow and a transparency
// checkerboard, zooms and pans it, converts between document pixels (of the shown
// picture) and view pixels, and routes canvas input to the current tool or to a
// component that has taken over the mouse.
//
// A document point (x, y) appears at the view point (offsetX + zoom x, offsetY + zoom y).
class GenericAppDocument : public juce::Component,
                           public juce::Button::Listener,
                           public juce::MultiTimer,
                           public SxToolkitDocument
{
public:
    // The timer of the zoom animation.
    static constexpr int zoomAnimationTimerId = 100;

    // The main document is the one the process-wide getMainDocument returns; outside host
    // sessions it shows the drag-here picture until the first setImage.
    GenericAppDocument (bool isMainDocument, GenericAppDocumentHost& host);
    ~GenericAppDocument() override;

    // While set, the current tool's paint hooks are not called (full-size renders).
    bool suspendToolPainting = false;
    // The tool that receives canvas input; not owned. Written by the tool switch and
    // cleared by SxTool::setSelected.
    SxTool* currentTool = nullptr;
    float zoom = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    // The picture shown; neither owned nor retained: the owner keeps it alive while it is
    // shown. The owner may swap the pointer without setImage (painting then keeps the
    // display copy, everything else reads the new picture).
    SxImageRgbaBytes* image = nullptr;

    // ---- pictures (safe to call from any thread) ----
    // Painted in place of the picture while set; retained. setImage and updateImageArea
    // remove it.
    virtual void setAlternateImage (SxImageRgbaBytes* alternate);
    // Painted over the picture at the same place; retained. With the same picture again
    // only area (the whole picture when null) is copied to the display.
    virtual void setOverlayImage (SxImageRgbaBytes* overlay, const SxRect* area = nullptr);
    // A mask shown as a translucent red film over the picture; not retained.
    virtual void setMaskOverlay (SxImageAlphaByte* mask, const SxRect* area = nullptr);

    // (0, 0, width - 1, height - 1), all zero without a picture.
    virtual SxRect getImageBounds() const;
    // The view area the picture is painted into (unrounded offset); all zero without one.
    virtual SxRect getImageViewRect() const;
    // max (width, height) / 1024; needs a picture.
    virtual float getImageScale() const;
    // (width, height), (0, 0) without a picture.
    virtual SxPoint getImageSize() const;
    // Shows the picture (null clears the view). The first call of any kind removes the
    // drag-here picture for good.
    virtual void setImage (SxImageRgbaBytes* newImage);
    // The caller changed the picture inside area (document pixels, inclusive edges).
    virtual void updateImageArea (const SxRect& area);

    // ---- zoom and pan ----
    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerId) override;
    virtual void zoomOut();
    virtual void zoomIn();
    // Snaps z up through the zoom-in steps (a step moves to the next one).
    virtual void setZoom (float z, bool animate);
    virtual SxPoint getOffsetForZoom (float z) const;
    virtual void zoomAboutPoint (float z, const SxPoint* viewPoint, bool animate);
    virtual void fitInWindow (bool animate);
    virtual void actualSize();
    // delta in view pixels; a blocked axis comes back as 0.
    virtual void panBy (SxPoint* delta);

    // The animation's clock in milliseconds (the system's millisecond counter by default).
    void setClock (std::function<uint32_t()> clock);

    // ---- coordinates ----
    SxPoint documentToView (const SxPoint& p) const;
    SxPoint viewToDocument (const SxPoint& p) const;
    juce::Point<float> viewToDocument (float x, float y) const override;
    SxRect documentRectToView (const SxRect& r) const;
    // Draws picture into the placement on the view: its size filled, turned about the
    // placement's centre.
    juce::AffineTransform getPlacementTransform (const SxTransform& placement, const SxImageRgbaBytes& picture) const;
    // The shown picture's packed pixel under a view point; 0 outside it or without one.
    uint32_t getPixelColourAt (juce::Point<float> viewPoint) const override;
    // The pointers currently down on the canvas.
    std::vector<SxTouch> getActiveTouches() const { return activeTouches; }
    static GenericAppDocument* getMainDocument();

    GenericAppDocumentHost& getHost() const noexcept { return host; }

    // ---- input ----
    void setMouseInterceptCallback (GenericAppDocumentMouseInterceptCallback* callback) override;
    GenericAppDocumentMouseInterceptCallback* getMouseInterceptCallback() const override;
    void setPaintCallback (GenericAppDocumentPaintCallback* callback) { paintCallback = callback; }
    GenericAppDocumentPaintCallback* getPaintCallback() const noexcept { return paintCallback; }

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    // The same routing for pointer records (what the mouse handlers do without an intercept).
    void touchDown (const SxTouch& touch);
    void touchDrag (const SxTouch& touch);
    void touchUp (const SxTouch& touch);
    void touchMove (const SxTouch& touch);
    void touchEnter (const SxTouch& touch);
    void touchExit (const SxTouch& touch);

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The drag-here picture, while it is shown.
    juce::Component* getPlaceholder() const noexcept { return placeholder.get(); }
    // The copies painting uses.
    const juce::Image& getDisplayImage() const noexcept { return displayImage; }

private:
    struct ZoomAnimation
    {
        float startZoom = 1.0f, startOffsetX = 0.0f, startOffsetY = 0.0f;
        float zoomChange = 0.0f, offsetXChange = 0.0f, offsetYChange = 0.0f;
        int32_t startTime = 0, elapsed = 0, duration = 400;
        bool started = false;
        float targetZoom = 1.0f, targetOffsetX = 0.0f, targetOffsetY = 0.0f;
    };

    // The painted rectangle for an offset (inclusive edges).
    SxRect computeImageViewRect (float originX, float originY) const;
    bool toolTakesInput() const;
    using InterceptHandler = void (GenericAppDocumentMouseInterceptCallback::*) (const juce::MouseEvent&);
    using TouchHandler = void (GenericAppDocument::*) (const SxTouch&);
    using ToolHandler = void (SxTool::*) (const SxTouch&);
    // A mouse event goes to the intercept when one is set, else through the pointer routing.
    void routeMouse (const juce::MouseEvent& e, InterceptHandler intercept, TouchHandler touch);
    // Hands a pointer event to the current tool while it takes input.
    void passToTool (ToolHandler handler, const SxTouch& touch);
    bool toolPaints() const;
    void updateToolCursor();
    void clampOffsetToView();
    void startZoomAnimation (float targetZoom, float targetOffsetX, float targetOffsetY);
    void paintShadow (juce::Graphics& g, const SxRect& view);
    void paintBackdrop (juce::Graphics& g, const juce::Rectangle<int>& area);
    void paintSelectedLayer (juce::Graphics& g, const SxRect& view);
    // Retains, releases and refreshes one of the held pictures and its display copy.
    void setHeldImage (SxImageRgbaBytes*& held, juce::Image& copy, SxImageRgbaBytes* picture,
                       const SxRect* area, bool wholeOnSame);
    void releaseHeldImage (SxImageRgbaBytes*& held, juce::Image& copy);
    void tintMask (const SxRect* area);

    // Draws a display copy into area; below 100 % through a cached copy reduced by
    // averaging, since scaled drawing alone would alias fine paint and canvas texture.
    void drawDisplayCopy (juce::Graphics& g, const juce::Image& copy, const juce::Rectangle<int>& area);

    struct ReducedCopy
    {
        juce::Image source;
        int version = -1;
        juce::Image image;
    };

    GenericAppDocumentHost& host;
    bool isMain;
    juce::Image displayImage;
    // Counts changes of the display copies, so reduced copies know when they are stale.
    int displayVersion = 0;
    ReducedCopy reducedCopies[3];
    std::unique_ptr<juce::ImageComponent> placeholder;
    SxImageRgbaBytes* alternateImage = nullptr;
    juce::Image alternateDisplay;
    SxImageRgbaBytes* overlayImage = nullptr;
    juce::Image overlayDisplay;
    SxImageAlphaByte* maskOverlay = nullptr;
    SxRef<SxImageRgbaBytes> maskOverlayTint;
    juce::Image maskOverlayDisplay;
    ZoomAnimation animation;
    std::vector<SxTouch> activeTouches;
    GenericAppDocumentMouseInterceptCallback* mouseInterceptCallback = nullptr;
    GenericAppDocumentPaintCallback* paintCallback = nullptr;
    juce::Point<float> previousSize;
    // A fit asked for before the view had an area, done when it gets one.
    bool fitWhenSized = false;
    // Whether zoom and offset are what fitInWindow gives in a view of that size.
    bool showsFittedAt (juce::Point<float> viewSize) const;
    std::function<uint32_t()> clock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericAppDocument)
};
