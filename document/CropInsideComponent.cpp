/*
 * Fits a photo into the drawing area, paints it with the crop rectangle on top and turns drags
 * into changes of that rectangle. layoutPhoto sets the image rectangle once, and the other steps
 * measure against it: the normalised form, the preset of setMode and the limits of a drag. A press
 * chooses what is grabbed, and a drag then moves that corner or the whole rectangle and repaints
 * the part affected. The grab stays set after release until the next press.
 */
#include "document/CropInsideComponent.h"

#include "document/CropController.h"
#include "foundation/image/SxImageRgbaBytes.h"

#include <content/BinaryData.h>

#include <algorithm>
#include <cmath>

SxPoint CropInsideComponent::lastPointer;

namespace
{
// The share of the photo's height (or width) a fixed-aspect crop starts with.
constexpr float startShare = 0.79999995f;

juce::Image cornerPicture (int k)
{
    switch (k)
    {
        case 0:  return juce::ImageCache::getFromMemory (BinaryData::cropCornerTopLeft_png, BinaryData::cropCornerTopLeft_pngSize);
        case 1:  return juce::ImageCache::getFromMemory (BinaryData::cropCornerTopRight_png, BinaryData::cropCornerTopRight_pngSize);
        case 2:  return juce::ImageCache::getFromMemory (BinaryData::cropCornerBottomLeft_png, BinaryData::cropCornerBottomLeft_pngSize);
        default: return juce::ImageCache::getFromMemory (BinaryData::cropCornerBottomRight_png, BinaryData::cropCornerBottomRight_pngSize);
    }
}

// right and bottom name the last pixel inside, hence the 1: 20 to 379 gives a width of 360.
// Everything is cut towards zero, so the result can start up to a pixel before a fractional edge.
juce::Rectangle<int> wholePixels (const SxRect& r)
{
    return { (int) r.left, (int) r.top, (int) (r.right - r.left + 1.0f), (int) (r.bottom - r.top + 1.0f) };
}
}

CropInsideComponent::CropInsideComponent() : SxComponent ("cropInsideComponent") {}

CropInsideComponent::~CropInsideComponent() = default;

float CropInsideComponent::spanX() const
{
    return std::max (1.0f, wholeWidth (imageRect) - 1.0f);
}

float CropInsideComponent::spanY() const
{
    return std::max (1.0f, wholeHeight (imageRect) - 1.0f);
}

// Can be called repeatedly: without a photo or a size it leaves the rectangle unset, so a later
// call tries again. An area of 400 by 300 and a photo of 800 by 600 give margins of 10 and 7.5, a
// fit of 399 by 299 steps and an image rectangle from (20, 14.5) to (379, 283.5), which is 360 by
// 270 pixels.
void CropInsideComponent::layoutPhoto()
{
    if (! isUnsetRect (imageRect))
        return;
    const SxImageRgbaBytes* photo = panel != nullptr ? panel->photo : nullptr;
    if (photo == nullptr || photo->width < 1 || photo->height < 1 || getWidth() < 1 || getHeight() < 1)
        return;

    const int pw = photo->width, ph = photo->height;
    const float w = (float) pw, h = (float) ph;
    const int areaW = getWidth(), areaH = getHeight();
    const float s = std::min ((float) areaW / w, (float) areaH / h);
    const float a = w / h;
    const float mx = a < 1.0f ? 10.0f * a : 10.0f;
    const float my = a < 1.0f ? 10.0f : 10.0f / a;

    const int sw = (int) (s * w) - 1, sh = (int) (s * h) - 1;
    int fw = pw - 1, fh = ph - 1, ox = 0, oy = 0;
    // A photo one pixel wide or high has no steps to divide by and skips the aspect fit.
    if (pw > 1 && ph > 1)
    {
        const int t = sw * (ph - 1) / (pw - 1);
        if (t > sh)
        {
            fw = sh * (pw - 1) / (ph - 1);
            fh = sh;
        }
        else
        {
            fw = sw;
            fh = t;
        }
        ox = (sw - fw) / 2;
        oy = (sh - fh) / 2;
    }

    const int ew = (int) ((float) fw - 2.0f * mx + 1.0f);
    const int eh = (int) ((float) fh - 2.0f * my + 1.0f);
    SxRect r;
    r.left = (float) ((areaW - ew) / 2) + mx;
    r.top = (float) ((areaH - eh) / 2) + my;
    r.right = r.left + (float) ew - 1.0f - 2.0f * mx;
    r.bottom = r.top + (float) eh - 1.0f - 2.0f * my;

    if (r.left > r.right || r.top > r.bottom)
    {
        // Too small for the margin: 85 percent of the fit, without margin.
        const int ew85 = (int) (0.85f * (float) (fw + ox) - 0.85f * (float) ox + 1.0f);
        const int eh85 = (int) (0.85f * (float) (fh + oy) - 0.85f * (float) oy + 1.0f);
        r.left = (float) ((areaW - ew85) / 2);
        r.top = (float) ((areaH - eh85) / 2);
        r.right = r.left + (float) ew85 - 1.0f;
        r.bottom = r.top + (float) eh85 - 1.0f;
    }
    imageRect = r;
    cropRect = r;

    juce::Image full;
    photo->toJuceImage (full);
    // The copy has one and a half times the rectangle's pixels per side. The full photo is resized
    // once here, and paint works from this copy.
    const int dw = std::max (1, (int) (wholeWidth (r) * 1.5f)), dh = std::max (1, (int) (wholeHeight (r) * 1.5f));
    displayImage = full.rescaled (dw, dh, juce::Graphics::highResamplingQuality);
}

void CropInsideComponent::setCropRectNormalised (const SxRect& n)
{
    // A crop may be restored when the area had no size at the first layout; this gives the layout
    // another try, as the fractions need the image rectangle.
    layoutPhoto();
    const float dx = spanX(), dy = spanY();
    // Right and bottom are measured from the image's right and bottom, as the normalised
    // form reads them, so a crop given back is the crop that was read: from the left they
    // drift by the image rectangle's fractional size at every round trip.
    cropRect = SxRect (n.left * dx + imageRect.left, n.top * dy + imageRect.top,
                       imageRect.right - (1.0f - n.right) * dx, imageRect.bottom - (1.0f - n.bottom) * dy);
    repaint();
}

SxRect CropInsideComponent::getCropRectNormalised()
{
    const float dx = spanX(), dy = spanY();
    return { (cropRect.left - imageRect.left) / dx, (cropRect.top - imageRect.top) / dy,
             1.0f - (imageRect.right - cropRect.right) / dx, 1.0f - (imageRect.bottom - cropRect.bottom) / dy };
}

float CropInsideComponent::getAspectRatio() const
{
    switch (mode)
    {
        case 0:  return wholeWidth (imageRect) / std::max (1.0f, wholeHeight (imageRect));
        case 1:  return 1.0f;
        case 2:  return 0.6666667f;
        case 3:  return 1.5f;
        case 4:  return 0.75f;
        case 5:  return 1.25f;
        case 6:  return 1.777777f;
        default: return 1.0f;
    }
}

void CropInsideComponent::setMode (int newMode)
{
    mode = newMode;
    if (mode == 0)
        return;
    const float imageAspect = wholeWidth (imageRect) / std::max (1.0f, wholeHeight (imageRect));
    // g compares the wanted aspect with the photo's. For Square on a 200 by 100 image rectangle g
    // is 0.5 and q 0.2, so the crop spans 0.3 to 0.7 across and 0.1 to 0.9 down, about 80 by 80
    // pixels.
    const float g = imageAspect > 0.0f ? getAspectRatio() / imageAspect : 1.0f;
    if (g >= 1.0f)
    {
        const float k = startShare / g;
        setCropRectNormalised (SxRect (0.1f, 0.5f - k / 2.0f, 0.9f, 0.5f + k / 2.0f));
    }
    else
    {
        const float q = startShare * g * 0.5f;
        setCropRectNormalised (SxRect (0.5f - q, 0.1f, 0.5f + q, 0.9f));
    }
}

juce::Point<float> CropInsideComponent::constrainSize (float width, float height) const
{
    if (mode == 0)
        return { width, height };
    const float r = getAspectRatio();
    if (width < height)
        height = r * width;
    else
        width = r * height;
    return { width, height };
}

// ---- painting ----

void CropInsideComponent::paint (juce::Graphics& g)
{
    if (isUnsetRect (imageRect) || ! displayImage.isValid())
        return;
    const auto image = wholePixels (imageRect);
    const auto crop = wholePixels (cropRect);

    {
        juce::Graphics::ScopedSaveState state (g);
        // The photo is first drawn without the crop's area, then the dark film is laid over the
        // whole photo and the crop is drawn on top, so the film does not dim it. The film's alpha
        // is 160 times 0.6, about 96 of 255.
        g.excludeClipRegion (crop);
        g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
        g.setOpacity (1.0f);
        g.drawImage (displayImage, image.toFloat());
    }
    g.setColour (juce::Colour ((juce::uint8) 15, (juce::uint8) 15, (juce::uint8) 15, (juce::uint8) 160).withMultipliedAlpha (0.6f));
    g.fillRect (image);
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (crop);
        g.setOpacity (1.0f);
        g.drawImage (displayImage, image.toFloat());
    }

    const float l = cropRect.left, t = cropRect.top;
    const float r = l + wholeWidth (cropRect), b = t + wholeHeight (cropRect);
    g.setColour (juce::Colours::white);
    g.drawLine (l, t, r, t, 3.0f);
    g.drawLine (r, t, r, b, 3.0f);
    g.drawLine (r, b, l, b, 3.0f);
    g.drawLine (l, b, l, t, 3.0f);

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    const juce::Point<float> corners[4] = { { l, t }, { r, t }, { l, b }, { r, b } };
    for (int k = 0; k < 4; ++k)
        g.drawImage (cornerPicture (k), juce::Rectangle<float> ((float) (int) (corners[k].x - 10.0f),
                                                                (float) (int) (corners[k].y - 10.0f), 20.0f, 20.0f));
}

// ---- the mouse ----

void CropInsideComponent::mouseDown (const juce::MouseEvent& e)
{
    lastPointer = SxPoint ((float) e.x, (float) e.y);
    const float r = cropRect.left + wholeWidth (cropRect) - 1.0f;
    const float b = cropRect.top + wholeHeight (cropRect) - 1.0f;
    // The order matches the Grab values, so k + 1 names the corner. The first corner within 20
    // pixels wins, and corners are tried before the inside, so on a small crop a press in the
    // middle may take a corner.
    const SxPoint corners[4] = { { cropRect.left, cropRect.top }, { r, cropRect.top }, { cropRect.left, b }, { r, b } };
    grab = grabNothing;
    for (int k = 0; k < 4 && grab == grabNothing; ++k)
        if (distanceBetween (lastPointer, corners[k]) <= 20.0f)
            grab = k + 1;
    if (grab == grabNothing && ! isUnsetRect (cropRect) && lastPointer.x >= cropRect.left && lastPointer.x <= cropRect.right
        && lastPointer.y >= cropRect.top && lastPointer.y <= cropRect.bottom)
        grab = grabRectangle;
    repaint();
}

void CropInsideComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (grab == grabNothing || isUnsetRect (imageRect))
        return;
    const float lastX = imageRect.left + wholeWidth (imageRect) - 1.0f;
    const float lastY = imageRect.top + wholeHeight (imageRect) - 1.0f;
    // The pointer is limited twice because the image rectangle can start at a fraction: with a top
    // of 14.5 the whole-pixel limit still allows 14, which the second one brings to 14.5.
    int xi = juce::jlimit ((int) imageRect.left, (int) lastX, e.x);
    int yi = juce::jlimit ((int) imageRect.top, (int) lastY, e.y);
    const float x = juce::jlimit (imageRect.left, lastX, (float) xi);
    const float y = juce::jlimit (imageRect.top, lastY, (float) yi);

    const SxRect before = cropRect;
    if (grab == grabRectangle)
        moveRectangle (x, y);
    else
        dragCorner (x, y);
    lastPointer = SxPoint (x, y);

    const SxRect span (std::min (before.left, cropRect.left), std::min (before.top, cropRect.top),
                       std::max (before.right, cropRect.right), std::max (before.bottom, cropRect.bottom));
    // The area covers the crop before and after the move; 45 pixels more take in the corner
    // pictures, which reach 10 pixels out.
    repaint (wholePixels (span).expanded (45));
}

void CropInsideComponent::dragCorner (float x, float y)
{
    const float lastX = imageRect.left + wholeWidth (imageRect) - 1.0f;
    const float lastY = imageRect.top + wholeHeight (imageRect) - 1.0f;
    const bool left = grab == grabTopLeft || grab == grabBottomLeft;
    const bool top = grab == grabTopLeft || grab == grabTopRight;
    // Keeps the dragged corner on its own side: with the right edge at 200 the left one stops at
    // 180. The image limits come after this, and the aspect last, as it works on the final
    // distances.
    x = left ? std::min (x, cropRect.right - smallestSide) : std::max (x, cropRect.left + smallestSide);
    y = top ? std::min (y, cropRect.bottom - smallestSide) : std::max (y, cropRect.top + smallestSide);
    x = juce::jlimit (imageRect.left, lastX, x);
    y = juce::jlimit (imageRect.top, lastY, y);

    // The opposite corner stays; the moved one is placed at the constrained size from it.
    const float fixedX = left ? cropRect.right : cropRect.left;
    const float fixedY = top ? cropRect.bottom : cropRect.top;
    const auto size = constrainSize (std::abs (fixedX - x), std::abs (fixedY - y));
    if (left)
        cropRect.left = fixedX - size.x;
    else
        cropRect.right = fixedX + size.x;
    if (top)
        cropRect.top = fixedY - size.y;
    else
        cropRect.bottom = fixedY + size.y;
}

void CropInsideComponent::moveRectangle (float x, float y)
{
    const float lastX = imageRect.left + wholeWidth (imageRect) - 1.0f;
    const float lastY = imageRect.top + wholeHeight (imageRect) - 1.0f;
    // The pointer is already inside the image, but the rectangle's edges can be further out than
    // the pressed point, so the step itself is shortened. With the left edge at 55, an image
    // starting at 20 and a step of -50, dx becomes -35. Adding one step to both opposite edges
    // keeps the size.
    float dx = x - lastPointer.x, dy = y - lastPointer.y;
    if (cropRect.left + dx < imageRect.left)
        dx = imageRect.left - cropRect.left;
    if (cropRect.right + dx > lastX)
        dx = lastX - cropRect.right;
    if (cropRect.top + dy < imageRect.top)
        dy = imageRect.top - cropRect.top;
    if (cropRect.bottom + dy > lastY)
        dy = lastY - cropRect.bottom;
    cropRect.left += dx;
    cropRect.right += dx;
    cropRect.top += dy;
    cropRect.bottom += dy;
}
