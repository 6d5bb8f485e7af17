/*
 * Shows a picture in a view that can be zoomed and panned, and hands pointer input and part of the
 * painting to the current tool. Pictures arrive through the setters, which keep juce::Image copies
 * for display; paint draws from these copies and not from the pictures. Zoom and the two offsets
 * place the document in the view, and the coordinate methods and painting rely on them. Zoom
 * commands set them at once or start a timer that moves them step by step. The picture setters
 * take the message manager lock, so a worker thread can call them.
 */
#include "document/GenericAppDocument.h"

#include "document/SxTool.h"
#include "foundation/geometry/ClipRect.h"
#include "foundation/geometry/SxTransform.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "layers/LayerManager.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/core/Easing.h"

#include <algorithm>
#include <vector>

#include <content/BinaryData.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// The view last built as the main one. The destructor clears it when it still points to the dying
// view, so getMainDocument does not return a deleted view and a newer main view is not forgotten.
GenericAppDocument* mainDocument = nullptr;

// Zoom steps of the buttons and menu commands.
constexpr std::array<float, 9> zoomSteps { 0.125f, 0.25f, 0.5f, 0.75f, 1.0f, 2.0f, 4.0f, 8.0f, 16.0f };

// The step above z; from 4 up it is 8.
float zoomStepAbove (float z)
{
    // The largest step not above z decides, and the one after it is the answer: 0.6 finds 0.5 and
    // gives 0.75, and 1 gives 2. Below 0.125 no step fits and the first is returned.
    for (int i = 6; i >= 0; --i)
        if (z >= zoomSteps[(size_t) i])
            return zoomSteps[(size_t) i + 1];
    return zoomSteps[0];
}

// The step below z; above 16 it is 16.
float zoomStepBelow (float z)
{
    // The first step from 0.25 up that is not below z decides, and the one before it is the
    // answer: 0.6 finds 0.75 and gives 0.5. At 0.125 the answer is 0.125 again, so zooming out
    // stops there.
    for (size_t i = 1; i < zoomSteps.size(); ++i)
        if (z <= zoomSteps[i])
            return zoomSteps[i - 1];
    return zoomSteps.back();
}

// Whole view pixels of the picture that must stay inside the view on each axis.
constexpr float panMargin = 45.0f;
constexpr int animationStepMs = 30;
constexpr int animationDurationMs = 400;
constexpr float shadowOpacity = 0.7f;
// The tint of the mask film: alpha 0x59, red 255.
const uint32_t maskTintColour = packColour (0x59, 255, 0, 0);

// The eight shadow pieces, decoded once for the process, in drawing order: four corners
// (top-left, top-right, bottom-left, bottom-right), then the top, bottom, left and right
// edges.
const std::array<juce::Image, 8>& shadowPieces()
{
    static const std::array<juce::Image, 8> pieces {
        juce::ImageFileFormat::loadFrom (BinaryData::documentShadowTopLeft_png, (size_t) BinaryData::documentShadowTopLeft_pngSize),
        juce::ImageFileFormat::loadFrom (BinaryData::documentShadowTopRight_png, (size_t) BinaryData::documentShadowTopRight_pngSize),
        juce::ImageFileFormat::loadFrom (BinaryData::documentShadowBottomLeft_png, (size_t) BinaryData::documentShadowBottomLeft_pngSize),
        juce::ImageFileFormat::loadFrom (BinaryData::documentShadowBottomRight_png, (size_t) BinaryData::documentShadowBottomRight_pngSize),
        juce::ImageFileFormat::loadFrom (BinaryData::documentShadowTop_png, (size_t) BinaryData::documentShadowTop_pngSize),
        juce::ImageFileFormat::loadFrom (BinaryData::documentShadowBottom_png, (size_t) BinaryData::documentShadowBottom_pngSize),
        juce::ImageFileFormat::loadFrom (BinaryData::documentShadowLeft_png, (size_t) BinaryData::documentShadowLeft_pngSize),
        juce::ImageFileFormat::loadFrom (BinaryData::documentShadowRight_png, (size_t) BinaryData::documentShadowRight_pngSize),
    };
    return pieces;
}

const juce::Image& placeholderPicture()
{
    static const juce::Image picture = juce::ImageFileFormat::loadFrom (BinaryData::dragImageHere_png,
                                                                        (size_t) BinaryData::dragImageHere_pngSize);
    return picture;
}

bool hasPixels (const SxImageRgbaBytes* picture)
{
    return picture != nullptr && picture->width > 0 && picture->height > 0 && picture->getRow (0) != nullptr;
}

// A display copy of the picture (premultiplied ARGB); empty for a picture without pixels.
juce::Image makeDisplayCopy (const SxImageRgbaBytes& picture)
{
    juce::Image copy;
    if (hasPixels (&picture))
        picture.toJuceImage (copy);
    return copy;
}

bool sameSize (const juce::Image& copy, int width, int height)
{
    return copy.isValid() && copy.getWidth() == width && copy.getHeight() == height;
}

// The source pixels a reduced pixel covers, each with the share of its area.
struct ReductionTap
{
    int index;
    float weight;
};

// Splits the source into targetSize equal stretches and lists the pixels under each. Five pixels
// onto two give stretches of 2.5: the first takes pixels 0 and 1 at 0.4 each and half of pixel 2
// at 0.2, the second the other half and pixels 3 and 4. The weights of a stretch add up to 1, so
// brightness is kept.
std::vector<std::vector<ReductionTap>> reductionTaps (int sourceSize, int targetSize)
{
    std::vector<std::vector<ReductionTap>> taps ((size_t) targetSize);
    const double ratio = (double) sourceSize / (double) targetSize;
    for (int t = 0; t < targetSize; ++t)
    {
        const double from = t * ratio, to = std::min ((double) sourceSize, (t + 1) * ratio);
        for (int s = (int) from; s < sourceSize && (double) s < to; ++s)
        {
            const double covered = std::min (to, s + 1.0) - std::max (from, (double) s);
            if (covered > 0.0)
                taps[(size_t) t].push_back ({ s, (float) (covered / ratio) });
        }
    }
    return taps;
}

// The copy at width x height, each pixel the area-weighted mean of the source pixels it
// covers (the premultiplied bytes average correctly). width and height are at most the
// source's.
juce::Image reduceByAveraging (const juce::Image& source, int width, int height)
{
    juce::Image reduced (source.getFormat(), width, height, false);
    const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData out (reduced, juce::Image::BitmapData::writeOnly);
    const size_t stride = (size_t) in.pixelStride;
    const auto columns = reductionTaps (source.getWidth(), width);
    const auto rows = reductionTaps (source.getHeight(), height);

    // The mean is taken in two steps: the source rows under y are first summed at full source
    // width, then each target pixel gathers its columns from those sums. Bytes are handled one by
    // one, so the order of the colour channels does not matter.
    std::vector<float> rowSums ((size_t) source.getWidth() * stride);
    for (int y = 0; y < height; ++y)
    {
        std::fill (rowSums.begin(), rowSums.end(), 0.0f);
        for (const auto& tap : rows[(size_t) y])
        {
            const uint8_t* row = in.getLinePointer (tap.index);
            for (size_t i = 0; i < rowSums.size(); ++i)
                rowSums[i] += tap.weight * (float) row[i];
        }
        uint8_t* target = out.getLinePointer (y);
        for (int x = 0; x < width; ++x)
            for (size_t c = 0; c < stride; ++c)
            {
                float sum = 0.0f;
                for (const auto& tap : columns[(size_t) x])
                    sum += tap.weight * rowSums[(size_t) tap.index * stride + c];
                target[(size_t) x * (size_t) out.pixelStride + c] = (uint8_t) juce::jlimit (0, 255, (int) (sum + 0.5f));
            }
    }
    return reduced;
}
}

GenericAppDocument::GenericAppDocument (bool isMainDocument, GenericAppDocumentHost& documentHost)
    : host (documentHost),
      isMain (isMainDocument),
      clock ([] { return juce::Time::getMillisecondCounter(); })
{
    setName ("GenericAppDocument");

    if (isMain)
    {
        mainDocument = this;

        if (host.isHost (0))
        {
            placeholder = std::make_unique<juce::ImageComponent>();
            placeholder->setImage (placeholderPicture(), juce::RectanglePlacement::stretchToFit);
            // Clicks on the placeholder fall through to the view. setImage removes it at its first
            // call, even for a null picture.
            placeholder->setInterceptsMouseClicks (false, false);
            addAndMakeVisible (*placeholder);
            setBoundsExpression (*placeholder, "(parent.width / 2) - (width / 2), (parent.height / 2) - (height / 2), left + 273, top + 273");
        }
    }
}

GenericAppDocument::~GenericAppDocument()
{
    stopTimer (zoomAnimationTimerId);
    releaseHeldImage (alternateImage, alternateDisplay);
    releaseHeldImage (overlayImage, overlayDisplay);
    // The placeholder is a child and is also owned by the unique_ptr. Resetting it takes it out of
    // the child list before deleteAllChildren, which would otherwise delete it and leave the
    // unique_ptr to delete it again.
    placeholder.reset();
    deleteAllChildren();

    if (mainDocument == this)
        mainDocument = nullptr;
}

GenericAppDocument* GenericAppDocument::getMainDocument()
{
    return mainDocument;
}

void GenericAppDocument::setClock (std::function<uint32_t()> newClock)
{
    clock = std::move (newClock);
}

// ---- pictures ----

void GenericAppDocument::releaseHeldImage (SxImageRgbaBytes*& held, juce::Image& copy)
{
    if (held != nullptr)
        held->release();
    held = nullptr;
    copy = juce::Image();
}

// Brings a held picture and its display copy to a new state together. Null releases both, and does
// nothing at all if none was held; a different picture is retained and copied; the same picture
// has its copy refreshed, within area if one is given and wholeOnSame is false, or rebuilt if its
// size has changed.
void GenericAppDocument::setHeldImage (SxImageRgbaBytes*& held, juce::Image& copy, SxImageRgbaBytes* picture,
                                       const SxRect* area, bool wholeOnSame)
{
    if (picture == nullptr)
    {
        if (held == nullptr)
            return;
        releaseHeldImage (held, copy);
    }
    else if (picture != held)
    {
        picture->retain();
        if (held != nullptr)
            held->release();
        held = picture;
        copy = makeDisplayCopy (*picture);
    }
    else if (sameSize (copy, picture->width, picture->height))
    {
        SxRect r = (area != nullptr && ! wholeOnSame) ? *area : SxRect::unset();
        picture->copyToJuceImage (copy, r, true);
    }
    else
    {
        copy = makeDisplayCopy (*picture);
    }

    // An in-place refresh leaves the juce::Image object the same, so drawDisplayCopy can tell by
    // this number alone that its reduced copies are out of date.
    ++displayVersion;
    repaint();
}

void GenericAppDocument::setAlternateImage (SxImageRgbaBytes* alternate)
{
    // A worker thread waits here for the message manager. The lock is not gained when that thread
    // is told to exit while waiting; the call then returns with nothing changed. On the message
    // thread it is gained at once.
    const juce::MessageManagerLock lock (juce::Thread::getCurrentThread());
    if (! lock.lockWasGained())
        return;
    setHeldImage (alternateImage, alternateDisplay, alternate, nullptr, true);
}

void GenericAppDocument::setOverlayImage (SxImageRgbaBytes* overlay, const SxRect* area)
{
    const juce::MessageManagerLock lock (juce::Thread::getCurrentThread());
    if (! lock.lockWasGained())
        return;
    setHeldImage (overlayImage, overlayDisplay, overlay, area, false);
}

void GenericAppDocument::tintMask (const SxRect* area)
{
    if (area == nullptr)
    {
        maskOverlayTint->clear();
        maskOverlayTint->fillColourThroughMask (maskTintColour, *maskOverlay);
        return;
    }

    // fillRect clips r to the tint in place; the tint is redone over the same pixels.
    SxRect r = *area;
    maskOverlayTint->fillRect (r, 0);
    maskOverlayTint->fillColourThroughMask (maskTintColour, *maskOverlay, &r);
}

// A mask has no colour to draw, so the view keeps a tinted picture made from it and a display copy
// of that picture. The same mask at the same size is redone in place, within area if given;
// otherwise the whole tint is made anew, reusing the tint picture when its size fits.
void GenericAppDocument::setMaskOverlay (SxImageAlphaByte* mask, const SxRect* area)
{
    const juce::MessageManagerLock lock (juce::Thread::getCurrentThread());
    if (! lock.lockWasGained())
        return;

    if (mask == nullptr)
    {
        maskOverlay = nullptr;
        maskOverlayTint.reset();
        maskOverlayDisplay = juce::Image();
    }
    else if (mask == maskOverlay && maskOverlayTint != nullptr
             && sameSize (maskOverlayDisplay, mask->width, mask->height))
    {
        SxRect whole = SxRect::unset();
        SxRect r = area != nullptr ? *area : whole;
        tintMask (area);
        maskOverlayTint->copyToJuceImage (maskOverlayDisplay, r, true);
    }
    else
    {
        maskOverlay = mask;
        if (maskOverlayTint == nullptr || maskOverlayTint->width != mask->width || maskOverlayTint->height != mask->height)
            maskOverlayTint = makeSxRef<SxImageRgbaBytes> (mask->width, mask->height);
        tintMask (nullptr);
        maskOverlayDisplay = makeDisplayCopy (*maskOverlayTint);
    }

    repaint();
}

SxRect GenericAppDocument::getImageBounds() const
{
    if (image == nullptr)
        return SxRect (0.0f, 0.0f, 0.0f, 0.0f);
    return imageBoundsRect (image->width, image->height);
}

SxRect GenericAppDocument::getImageViewRect() const
{
    if (image == nullptr || ! displayImage.isValid())
        return SxRect (0.0f, 0.0f, 0.0f, 0.0f);
    return computeImageViewRect (offsetX, offsetY);
}

float GenericAppDocument::getImageScale() const
{
    jassert (image != nullptr);
    if (image == nullptr)
        return 1.0f;
    return (float) std::max (image->width, image->height) / 1024.0f;
}

SxPoint GenericAppDocument::getImageSize() const
{
    if (image == nullptr)
        return SxPoint (0.0f, 0.0f);
    return SxPoint ((float) image->width, (float) image->height);
}

void GenericAppDocument::setImage (SxImageRgbaBytes* newImage)
{
    const juce::MessageManagerLock lock (juce::Thread::getCurrentThread());
    if (! lock.lockWasGained())
        return;

    // paint prefers the alternate to the picture, so it has to go for the new picture to be seen.
    // The overlay and the mask are left as they are.
    setHeldImage (alternateImage, alternateDisplay, nullptr, nullptr, true);
    placeholder.reset();

    if (newImage == nullptr)
    {
        image = nullptr;
        displayImage = juce::Image();
    }
    else
    {
        image = newImage;
        if (hasPixels (newImage) && sameSize (displayImage, newImage->width, newImage->height))
        {
            SxRect whole = SxRect::unset();
            newImage->copyToJuceImage (displayImage, whole, true);
        }
        else
        {
            displayImage = makeDisplayCopy (*newImage);
        }
    }

    ++displayVersion;
    repaint();
}

void GenericAppDocument::updateImageArea (const SxRect& area)
{
    if (image == nullptr)
        return;

    const juce::MessageManagerLock lock (juce::Thread::getCurrentThread());
    if (! lock.lockWasGained())
        return;

    setHeldImage (alternateImage, alternateDisplay, nullptr, nullptr, true);

    SxRect clipped = area;
    if (clipRectToBounds (clipped, imageBoundsRect (image->width, image->height)))
        image->copyToJuceImage (displayImage, clipped, true);
    ++displayVersion;

    // The repaint covers the unclipped area, rounded outwards to whole pixels.
    const float x0 = std::floor (area.left) * zoom + offsetX;
    const float y0 = std::floor (area.top) * zoom + offsetY;
    // right and bottom name the last pixel, so 1 is added to reach its far edge. At zoom 2 and an
    // offset of 10.5, a right of 99 gives 200 + 10.5, rounded up to 211.
    const float x1 = std::ceil (std::ceil (area.right + 1.0f) * zoom + offsetX);
    const float y1 = std::ceil (std::ceil (area.bottom + 1.0f) * zoom + offsetY);
    repaint ((int) x0, (int) y0, (int) (x1 - x0), (int) (y1 - y0));
}

// ---- coordinates ----

SxPoint GenericAppDocument::documentToView (const SxPoint& p) const
{
    SxPoint v = p;
    v.x = offsetX + zoom * p.x;
    v.y = offsetY + zoom * p.y;
    return v;
}

// Undoes documentToView: with zoom 2 and offset 30, document 100 shows at view 230, and 230 / 2 -
// 30 / 2 is 100 again. zoom must not be 0.
SxPoint GenericAppDocument::viewToDocument (const SxPoint& p) const
{
    SxPoint d = p;
    d.x = p.x / zoom - offsetX / zoom;
    d.y = p.y / zoom - offsetY / zoom;
    return d;
}

juce::Point<float> GenericAppDocument::viewToDocument (float x, float y) const
{
    const SxPoint d = viewToDocument (SxPoint (x, y));
    return { d.x, d.y };
}

SxRect GenericAppDocument::documentRectToView (const SxRect& r) const
{
    return SxRect (offsetX + zoom * r.left, offsetY + zoom * r.top, offsetX + zoom * r.right, offsetY + zoom * r.bottom);
}

// Maps the picture's own pixels to the view. They are first scaled so that the picture covers
// scale.x by scale.y document units, then turned about its middle, then moved so that the middle
// lies on center. With zoom 1, no offset and no turn, a 100 by 50 picture with scale (200, 100)
// and center (300, 300) starts at (200, 250).
juce::AffineTransform GenericAppDocument::getPlacementTransform (const SxTransform& placement,
                                                                 const SxImageRgbaBytes& picture) const
{
    const float sx = placement.scale.x, sy = placement.scale.y;
    const float cx = placement.center.x, cy = placement.center.y;
    const float pw = (float) std::max (1, picture.width), ph = (float) std::max (1, picture.height);

    return juce::AffineTransform()
        .scaled (sx / pw * zoom, sy / ph * zoom)
        .translated (-sx * zoom / 2.0f, -sy * zoom / 2.0f)
        .rotated ((float) -placement.orientation)
        .translated (sx * zoom / 2.0f, sy * zoom / 2.0f)
        .translated (offsetX + (cx - sx / 2.0f) * zoom, offsetY + (cy - sy / 2.0f) * zoom);
}

// Reads the picture itself, so an alternate, overlay or mask shown in the view does not count.
uint32_t GenericAppDocument::getPixelColourAt (juce::Point<float> viewPoint) const
{
    if (! hasPixels (image))
        return 0;

    const juce::Point<float> d = viewToDocument (viewPoint.x, viewPoint.y);
    // Because the test is negated, a coordinate that is not a number also gives 0 and never
    // reaches the cast to int.
    if (! (d.x >= 0.0f && d.y >= 0.0f && d.x < (float) image->width && d.y < (float) image->height))
        return 0;

    return image->getPixel ((int) d.x, (int) d.y);
}

// ---- input ----

void GenericAppDocument::setMouseInterceptCallback (GenericAppDocumentMouseInterceptCallback* callback)
{
    mouseInterceptCallback = callback;
}

GenericAppDocumentMouseInterceptCallback* GenericAppDocument::getMouseInterceptCallback() const
{
    return mouseInterceptCallback;
}

// Input needs a picture as well as a selected tool. suspendToolPainting plays no part here: it
// stops a tool's painting, while its input goes on.
bool GenericAppDocument::toolTakesInput() const
{
    return currentTool != nullptr && currentTool->isSelected() && image != nullptr;
}

void GenericAppDocument::passToTool (ToolHandler handler, const SxTouch& touch)
{
    if (toolTakesInput())
    {
        // A tool keeps one document pointer, so it is set again before the call; a tool that was
        // bound to another view then works on this one.
        currentTool->document = this;
        (currentTool->*handler) (touch);
    }
}

// An installed interceptor takes the whole event: neither the tool nor activeTouches hears of it.
// Otherwise the event becomes a touch, and mouse and touch input share one path from there on.
void GenericAppDocument::routeMouse (const juce::MouseEvent& e, InterceptHandler intercept, TouchHandler touch)
{
    if (mouseInterceptCallback != nullptr)
        (mouseInterceptCallback->*intercept) (e);
    else
        (this->*touch) (SxTouch::fromEvent (e));
}

void GenericAppDocument::mouseMove (const juce::MouseEvent& e)
{
    routeMouse (e, &GenericAppDocumentMouseInterceptCallback::mouseMove, &GenericAppDocument::touchMove);
}

void GenericAppDocument::mouseEnter (const juce::MouseEvent& e)
{
    routeMouse (e, &GenericAppDocumentMouseInterceptCallback::mouseEnter, &GenericAppDocument::touchEnter);
}

void GenericAppDocument::mouseExit (const juce::MouseEvent& e)
{
    routeMouse (e, &GenericAppDocumentMouseInterceptCallback::mouseExit, &GenericAppDocument::touchExit);
}

void GenericAppDocument::mouseDown (const juce::MouseEvent& e)
{
    routeMouse (e, &GenericAppDocumentMouseInterceptCallback::mouseDown, &GenericAppDocument::touchDown);
}

void GenericAppDocument::mouseDrag (const juce::MouseEvent& e)
{
    routeMouse (e, &GenericAppDocumentMouseInterceptCallback::mouseDrag, &GenericAppDocument::touchDrag);
}

void GenericAppDocument::mouseUp (const juce::MouseEvent& e)
{
    routeMouse (e, &GenericAppDocumentMouseInterceptCallback::mouseUp, &GenericAppDocument::touchUp);
}

void GenericAppDocument::touchDown (const SxTouch& touch)
{
    // The list changes before the tool is called: during toolMouseDown it already holds the new
    // press, and during toolMouseUp the released one is gone.
    activeTouches.push_back (touch);
    passToTool (&SxTool::toolMouseDown, touch);
}

void GenericAppDocument::touchDrag (const SxTouch& touch)
{
    for (auto& t : activeTouches)
    {
        if (t.sourceIndex == touch.sourceIndex)
        {
            t = touch;
            break;
        }
    }

    passToTool (&SxTool::toolMouseDrag, touch);
}

void GenericAppDocument::touchUp (const SxTouch& touch)
{
    if (activeTouches.size() >= 2)
    {
        activeTouches.erase (std::remove_if (activeTouches.begin(), activeTouches.end(),
                                             [&] (const SxTouch& t) { return t.sourceIndex == touch.sourceIndex; }),
                             activeTouches.end());
    }
    else if (! activeTouches.empty())
    {
        // One pointer: whatever its source, it is the one that went up.
        activeTouches.pop_back();
    }

    passToTool (&SxTool::toolMouseUp, touch);
}

void GenericAppDocument::touchMove (const SxTouch& touch)
{
    passToTool (&SxTool::toolMouseMove, touch);
}

void GenericAppDocument::touchEnter (const SxTouch& touch)
{
    passToTool (&SxTool::toolMouseEnter, touch);
}

void GenericAppDocument::touchExit (const SxTouch& touch)
{
    passToTool (&SxTool::toolMouseExit, touch);
}

// ---- painting ----

SxRect GenericAppDocument::computeImageViewRect (float originX, float originY) const
{
    const int w = displayImage.getWidth(), h = displayImage.getHeight();
    const int a = w - 1, b = h - 1;
    // A picture one pixel wide or high has a span of 0, which the aspect division below cannot
    // take; zoom is left out for it.
    if (a == 0 || b == 0)
        return SxRect (originX, originY, originX + (float) a, originY + (float) b);

    // The picture's aspect fitted into the zoomed box in whole pixels; 64-bit products so
    // that large pictures at high zoom do not overflow.
    const int64_t W = (int64_t) (zoom * (float) w) - 1;
    const int64_t H = (int64_t) (zoom * (float) h) - 1;
    // Spans count the steps between first and last pixel. A 100 by 50 picture at zoom 2 has a box
    // of 199 by 99 steps; the full width needs 199 * 49 / 99 = 98 steps of height, which fits, so
    // the rectangle is 199 by 98 steps. When the height does not fit, the box's height is used in
    // full and the width is shortened instead.
    int64_t fw = W;
    int64_t fh = W * b / a;
    if (fh > H)
    {
        fw = H * a / b;
        fh = H;
    }
    const int64_t sx = (W - fw) / 2, sy = (H - fh) / 2;
    return SxRect (originX + (float) sx, originY + (float) sy, originX + (float) (sx + fw), originY + (float) (sy + fh));
}

bool GenericAppDocument::toolPaints() const
{
    return currentTool != nullptr && currentTool->isSelected() && ! suspendToolPainting;
}

// Frames the picture with 22-pixel pieces that reach under it, by 5 pixels at the left and top and
// about 3 at the right and bottom. With a left of 100, xl is 105 and the left pieces cover 83 to
// 105. It has to be painted before the picture, which covers the inner part.
void GenericAppDocument::paintShadow (juce::Graphics& g, const SxRect& view)
{
    const auto& pieces = shadowPieces();
    const float pw = 22.0f, ph = 22.0f;
    const int xl = (int) (view.left + 5.0f), xr = (int) (view.right - 3.0f);
    const int yt = (int) (view.top + 5.0f), yb = (int) (view.bottom - 3.0f);
    const int w = (int) pw, h = (int) ph;

    // Same order as shadowPieces, since the loop pairs them by index. Corners keep their size; the
    // edges are stretched to the length between them.
    const juce::Rectangle<int> targets[8] {
        { (int) ((float) xl - pw), (int) ((float) yt - ph), w, h },
        { xr, (int) ((float) yt - ph), w, h },
        { (int) ((float) xl - pw), yb, w, h },
        { xr, yb, w, h },
        { xl, (int) ((float) yt - ph), xr - xl, h },
        { xl, yb, xr - xl, h },
        { (int) ((float) xl - pw), yt, w, yb - yt },
        { xr, yt, w, yb - yt },
    };

    g.setOpacity (shadowOpacity);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        const auto& piece = pieces[i];
        const auto& t = targets[i];
        if (piece.isValid() && t.getWidth() > 0 && t.getHeight() > 0)
            g.drawImage (piece, t.getX(), t.getY(), t.getWidth(), t.getHeight(), 0, 0, piece.getWidth(), piece.getHeight());
    }
}

// Shows through where the picture is transparent. The configured colour goes over the
// checkerboard, and with its default alpha of 0 the board stays visible; settings outside 0 to 255
// are cut to that range.
void GenericAppDocument::paintBackdrop (juce::Graphics& g, const juce::Rectangle<int>& area)
{
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (area);

    g.setColour (juce::Colour (120, 120, 120));
    g.fillRect (area);

    const juce::Colour light = juce::Colour::fromFloatRGBA (0.9f, 0.9f, 0.9f, 0.4f);
    const juce::Colour dark = juce::Colour::fromFloatRGBA (0.5f, 0.5f, 0.5f, 0.4f);
    g.fillCheckerBoard (area.toFloat(), 8.0f, 8.0f, light, dark);

    const int red = host.getIntSetting ("backgroundColor.red", 255);
    const int green = host.getIntSetting ("backgroundColor.green", 255);
    const int blue = host.getIntSetting ("backgroundColor.blue", 255);
    const int alpha = host.getIntSetting ("backgroundColor.alpha", 0);
    auto byte = [] (int v) { return (juce::uint8) juce::jlimit (0, 255, v); };
    g.setColour (juce::Colour (byte (red), byte (green), byte (blue), byte (alpha)));
    g.fillRect (area);
}

void GenericAppDocument::drawDisplayCopy (juce::Graphics& g, const juce::Image& copy, const juce::Rectangle<int>& area)
{
    if (! copy.isValid() || area.isEmpty())
        return;

    // Sizes are compared in physical pixels: an area 300 wide on a display with factor 2 takes
    // 600. Averaging is used when the copy shrinks on both axes; otherwise JUCE scales it
    // directly.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int width = juce::roundToInt ((float) area.getWidth() * scale);
    const int height = juce::roundToInt ((float) area.getHeight() * scale);
    if (width <= 0 || height <= 0 || width >= copy.getWidth() || height >= copy.getHeight())
    {
        g.drawImage (copy, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                     0, 0, copy.getWidth(), copy.getHeight());
        return;
    }

    // Reduced copies are kept between paints. The slot already made for this copy is used if there
    // is one; otherwise a free slot, or the first when none is free, which then loses its old
    // picture. juce::Image compares by shared pixel data, not by content.
    ReducedCopy* slot = nullptr;
    for (auto& candidate : reducedCopies)
        if (candidate.source == copy)
            slot = &candidate;
    if (slot == nullptr)
    {
        for (auto& candidate : reducedCopies)
            if (slot == nullptr || ! candidate.source.isValid())
                slot = &candidate;
        slot->source = copy;
        // Forces the rebuild below, even if the slot's old image happens to have the wanted size.
        slot->version = -1;
    }
    if (slot->version != displayVersion || slot->image.getWidth() != width || slot->image.getHeight() != height)
    {
        slot->image = reduceByAveraging (copy, width, height);
        slot->version = displayVersion;
    }
    g.drawImage (slot->image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0, width, height);
}

void GenericAppDocument::paint (juce::Graphics& g)
{
    if (image == nullptr)
        return;

    if (toolPaints())
    {
        currentTool->document = this;
        currentTool->paintUnderlay (g);
    }

    // Offsets are cut to whole pixels here, and this one rectangle serves the shadow, the
    // pictures, the selected layer and the tool's overlay, so they stay aligned.
    const SxRect view = computeImageViewRect ((float) (int) offsetX, (float) (int) offsetY);
    paintShadow (g, view);

    g.setOpacity (1.0f);
    const juce::Rectangle<int> area ((int) view.left, (int) view.top,
                                     (int) (view.right - view.left + 1.0f), (int) (view.bottom - view.top + 1.0f));
    paintBackdrop (g, area);

    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    // The alternate stands in for the picture; the overlay and the mask film are laid over
    // whichever is shown, and draw nothing when empty.
    drawDisplayCopy (g, alternateImage != nullptr ? alternateDisplay : displayImage, area);
    drawDisplayCopy (g, overlayDisplay, area);
    drawDisplayCopy (g, maskOverlayDisplay, area);

    paintSelectedLayer (g, view);

    if (toolPaints())
    {
        currentTool->document = this;
        currentTool->paintOverlay (g, view);
    }

    if (paintCallback != nullptr)
        paintCallback->paintOnDocument (*this, g);
}

void GenericAppDocument::paintSelectedLayer (juce::Graphics& g, const SxRect& view)
{
    LayerManager* layers = host.getLayerManager();
    if (layers == nullptr || layers->getSelectedLayers().size() != 1)
        return;

    if (Layer* selectedLayer = layers->getSelectedLayer())
        selectedLayer->paintOverDocument (g, this, view,
                                          SxRect (0.0f, 0.0f, (float) (getWidth() - 1), (float) (getHeight() - 1)));
}

// ---- zoom and pan ----

void GenericAppDocument::updateToolCursor()
{
    if (currentTool != nullptr)
        currentTool->updateMouseCursor();
}

void GenericAppDocument::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    if (button->getName() == "zoomOutButton")
        zoomOut();
    else if (button->getName() == "zoomInButton")
        zoomIn();
}

void GenericAppDocument::zoomOut()
{
    const float newZoom = zoomStepBelow (zoom);
    // Worked out before zoom changes, since getOffsetForZoom relates the new zoom to the current
    // one. zoomIn and setZoom keep the same order.
    const SxPoint o = getOffsetForZoom (newZoom);
    zoom = newZoom;
    offsetX = o.x;
    offsetY = o.y;
    repaint();
    updateToolCursor();
}

void GenericAppDocument::zoomIn()
{
    const float newZoom = zoomStepAbove (zoom);
    const SxPoint o = getOffsetForZoom (newZoom);
    zoom = newZoom;
    offsetX = o.x;
    offsetY = o.y;
    repaint();
    updateToolCursor();
}

void GenericAppDocument::setZoom (float z, bool animate)
{
    const float snapped = zoomStepAbove (z);
    const float iw = image != nullptr ? (float) image->width : 0.0f;
    const float ih = image != nullptr ? (float) image->height : 0.0f;

    if (animate)
    {
        startZoomAnimation (snapped, ((float) getWidth() - iw * snapped) / 2.0f, ((float) getHeight() - ih * snapped) / 2.0f);
        return;
    }

    const SxPoint o = getOffsetForZoom (snapped);
    zoom = snapped;
    offsetX = o.x;
    offsetY = o.y;
    clampOffsetToView();
    repaint();
    updateToolCursor();
}

// Keeps the document point at the view's centre where it is. In a view 400 wide with offset 100,
// going from zoom 1 to 2 gives 200 + (100 - 200) * 2 = 0, and document 100 is at the centre before
// and after. The current zoom must not be 0.
SxPoint GenericAppDocument::getOffsetForZoom (float z) const
{
    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;
    return SxPoint (cx + (offsetX - cx) * z / zoom, cy + (offsetY - cy) * z / zoom);
}

void GenericAppDocument::zoomAboutPoint (float z, const SxPoint* viewPoint, bool animate)
{
    if (! animate || viewPoint == nullptr)
    {
        setZoom (z, false);
        return;
    }

    const SxPoint o = getOffsetForZoom (z);
    const float cx = (float) (getWidth() / 2), cy = (float) (getHeight() / 2);
    // The point ends at the centre plus half the zoom ratio times its old distance from it. When
    // the zoom doubles it stays where it was: 300 in a view 400 wide remains at 300. When the zoom
    // halves it ends at a quarter of the distance.
    const float k = 0.5f * (z / zoom);
    startZoomAnimation (z, o.x + k * (cx - viewPoint->x), o.y + k * (cy - viewPoint->y));
}

void GenericAppDocument::fitInWindow (bool animate)
{
    if (image == nullptr || ! (displayImage.isValid() || hasPixels (image)))
        return;
    // A view without area would give zoom 0, which later steps divide by: the fit waits
    // for the view's first size, so that the picture is never first shown unfitted.
    fitWhenSized = getWidth() <= 0 || getHeight() <= 0;
    if (fitWhenSized)
        return;

    const float w = (float) getWidth(), h = (float) getHeight();
    // The display copy's size where there is one: see showsFittedAt.
    const float iw = (float) (displayImage.isValid() ? displayImage.getWidth() : image->width);
    const float ih = (float) (displayImage.isValid() ? displayImage.getHeight() : image->height);
    // The picture takes at most 95 percent of the view on either axis, and small ones are enlarged
    // to that. A 2000 by 1000 picture in a view of 1000 by 800 gets min(0.475, 0.76) = 0.475 and
    // offsets of 25 and 162.5.
    const float z = std::min (0.95f * w / iw, 0.95f * h / ih);
    const float ox = (w - iw * z) / 2.0f, oy = (h - ih * z) / 2.0f;

    if (animate)
    {
        startZoomAnimation (z, ox, oy);
        return;
    }

    zoom = z;
    offsetX = ox;
    offsetY = oy;
    repaint();
    updateToolCursor();
}

void GenericAppDocument::actualSize()
{
    if (! hasPixels (image))
        return;

    zoom = 1.0f;
    offsetX = ((float) getWidth() - (float) image->width) / 2.0f;
    offsetY = ((float) getHeight() - (float) image->height) / 2.0f;
    repaint();
    updateToolCursor();
}

// Moves the picture but stops it at a margin of 45 view pixels, so it can be caught and pulled
// back. In a view 400 wide, a 100-pixel picture at zoom 1 keeps its offset between -55 and 355. At
// a limit that axis of delta is set to 0 in the caller's point, which shows that the step was not
// taken as asked.
void GenericAppDocument::panBy (SxPoint* delta)
{
    if (delta == nullptr)
        return;

    const float iw = image != nullptr ? (float) image->width : 0.0f;
    const float ih = image != nullptr ? (float) image->height : 0.0f;

    auto panAxis = [this] (float& offset, float& d, float viewSize, float imageSize) {
        if (offset + d >= viewSize - panMargin)
        {
            d = 0.0f;
            offset = viewSize - panMargin;
        }
        if (offset + d + imageSize * zoom <= panMargin)
        {
            d = 0.0f;
            offset = panMargin - imageSize * zoom;
        }
        offset += d;
    };

    panAxis (offsetX, delta->x, (float) getWidth(), iw);
    panAxis (offsetY, delta->y, (float) getHeight(), ih);
    repaint();
}

// The same limits as panBy, for a zoom or view size that changed without a pan. An invalid display
// copy counts as size 0.
void GenericAppDocument::clampOffsetToView()
{
    const float iw = displayImage.isValid() ? (float) displayImage.getWidth() : 0.0f;
    const float ih = displayImage.isValid() ? (float) displayImage.getHeight() : 0.0f;
    auto clampAxis = [this] (float& offset, float viewSize, float imageSize) {
        if (offset >= viewSize - panMargin)
            offset = viewSize - panMargin;
        if (offset + imageSize * zoom <= panMargin)
            offset = panMargin - imageSize * zoom;
    };
    clampAxis (offsetX, (float) getWidth(), iw);
    clampAxis (offsetY, (float) getHeight(), ih);
}

// Compares zoom and offsets with what fitInWindow would set for viewSize, so the 0.95 share and
// the centring have to match there. resized passes the size before the change.
bool GenericAppDocument::showsFittedAt (juce::Point<float> viewSize) const
{
    // The display copy's size: the picture itself may already have gone with the layer that
    // rendered it when a resize arrives (its owner keeps it alive only while it is shown).
    if (image == nullptr || ! displayImage.isValid() || viewSize.x <= 0.0f || viewSize.y <= 0.0f)
        return false;
    const float iw = (float) displayImage.getWidth(), ih = (float) displayImage.getHeight();
    const float z = std::min (0.95f * viewSize.x / iw, 0.95f * viewSize.y / ih);
    // Half a view pixel either way still reads as fitted: offsets are whole pixels after an
    // animated fit.
    return std::abs (zoom - z) <= 1.0e-4f * z && std::abs (offsetX - (viewSize.x - iw * z) / 2.0f) <= 0.5f
        && std::abs (offsetY - (viewSize.y - ih * z) / 2.0f) <= 0.5f;
}

void GenericAppDocument::resized()
{
    const juce::Point<float> size ((float) getWidth(), (float) getHeight());
    // The new size is stored and the old one returned in one step, so the early returns below
    // cannot leave previousSize out of date.
    const juce::Point<float> before = std::exchange (previousSize, size);
    if (fitWhenSized)
    {
        fitInWindow (false);
        return;
    }
    if (before == juce::Point<float>() || before == size)
        return;
    // A fitted picture stays fitted; any other view keeps the picture's place about the
    // view centre, with a part of it left inside the view to pan back by.
    if (showsFittedAt (before) && ! isTimerRunning (zoomAnimationTimerId))
    {
        fitInWindow (false);
        return;
    }
    // Half the growth on each side keeps the same document point at the view's centre: a width
    // going from 400 to 500 adds 50 to offsetX.
    offsetX += (size.x - before.x) / 2.0f;
    offsetY += (size.y - before.y) / 2.0f;
    if (image != nullptr && displayImage.isValid())
        clampOffsetToView();
}

// Starts from the current zoom and offsets, so a new animation can take over from a running one
// without a jump. started stays false until the first timer step, which sets the start time; a
// late first step therefore shortens nothing.
void GenericAppDocument::startZoomAnimation (float targetZoom, float targetOffsetX, float targetOffsetY)
{
    animation = ZoomAnimation();
    animation.startZoom = zoom;
    animation.startOffsetX = offsetX;
    animation.startOffsetY = offsetY;
    animation.zoomChange = targetZoom - zoom;
    animation.offsetXChange = targetOffsetX - offsetX;
    animation.offsetYChange = targetOffsetY - offsetY;
    animation.duration = animationDurationMs;
    animation.targetZoom = targetZoom;
    animation.targetOffsetX = targetOffsetX;
    animation.targetOffsetY = targetOffsetY;
    startTimer (zoomAnimationTimerId, animationStepMs);
}

void GenericAppDocument::timerCallback (int timerId)
{
    if (timerId != zoomAnimationTimerId)
        return;

    // One step per timer start: the timer is set again at the end as long as time is left, so the
    // animation ends by not starting it.
    stopTimer (zoomAnimationTimerId);
    const int32_t now = (int32_t) clock();
    if (! animation.started)
    {
        animation.started = true;
        animation.startTime = now;
    }
    animation.elapsed = std::min (now - animation.startTime, animation.duration);

    if (animation.elapsed >= animation.duration)
    {
        // The last step lands on the target itself, not on start plus change.
        zoom = animation.targetZoom;
        offsetX = (float) (int) animation.targetOffsetX;
        offsetY = (float) (int) animation.targetOffsetY;
    }
    else
    {
        const float t = (float) animation.elapsed, d = (float) animation.duration;
        zoom = computeEasing (1, t, animation.startZoom, animation.zoomChange, d);
        offsetX = (float) (int) computeEasing (1, t, animation.startOffsetX, animation.offsetXChange, d);
        offsetY = (float) (int) computeEasing (1, t, animation.startOffsetY, animation.offsetYChange, d);
    }

    repaint();
    updateToolCursor();

    if (animation.elapsed < animation.duration)
        startTimer (zoomAnimationTimerId, animationStepMs);
}
