/*
 * Turns pointer gestures into pan, zoom and fit calls on the document. The press records a start
 * position and, for two pointers, their spacing; each drag step applies only the change since the
 * step before and then moves these marks on. A drag does nothing unless the press set gesture, and
 * the release clears all the state.
 */
#include "document/SxPanTool.h"

#include "document/GenericAppDocument.h"
#include "foundation/image/SxImageRgbaBytes.h"

#include <content/BinaryData.h>

#include <algorithm>
#include <cmath>

namespace
{
// A drag starts to pan once it is farther than this from its press (whole pixels).
constexpr int panThreshold = 8;

float touchDistanceBetween (juce::Point<int> a, juce::Point<int> b)
{
    return distanceBetween (SxPoint ((float) a.x, (float) a.y), SxPoint ((float) b.x, (float) b.y));
}

juce::Point<int> positionOf (const SxTouch& t) { return { t.getX(), t.getY() }; }
juce::Point<int> pressOf (const SxTouch& t) { return { t.getPressX(), t.getPressY() }; }

// The midpoint of two touches, halved toward zero per axis.
juce::Point<int> middleOf (const SxTouch& a, const SxTouch& b)
{
    return { (a.getX() + b.getX()) / 2, (a.getY() + b.getY()) / 2 };
}
}

SxPanTool::SxPanTool (const juce::String& name, const juce::Image& normal, const juce::Image& over, const juce::Image& down)
    : SxTool (name, normal, over, down)
{
}

std::unique_ptr<SxPanTool> SxPanTool::createWithArrowPictures (const juce::String& name)
{
    const auto normal = juce::ImageCache::getFromMemory (BinaryData::panToolNormal_png, BinaryData::panToolNormal_pngSize);
    const auto active = juce::ImageCache::getFromMemory (BinaryData::panToolActive_png, BinaryData::panToolActive_pngSize);
    return std::make_unique<SxPanTool> (name, normal, active, active);
}

float SxPanTool::fit85() const
{
    // Returning 0 here keeps the divisions below away from a missing or empty picture.
    if (document == nullptr || document->image == nullptr || document->image->width <= 0 || document->image->height <= 0)
        return 0.0f;
    // The tighter side decides: a 1000 x 800 view and a 2000 x 1000 picture give min (0.425, 0.68)
    // = 0.425.
    return std::min (0.85f * (float) document->getWidth() / (float) document->image->width,
                     0.85f * (float) document->getHeight() / (float) document->image->height);
}

void SxPanTool::toolMouseDown (const SxTouch& touch)
{
    lastPosition = {};
    gesture = false;
    if (document == nullptr)
        return;

    const auto touches = document->getActiveTouches();
    if (touches.size() == 2)
    {
        lastPosition = middleOf (touches[0], touches[1]);
        touchDistance = touchDistanceBetween (pressOf (touches[0]), pressOf (touches[1]));
        gesture = true;
    }
    else if (touches.size() == 1 && singlePointerPan)
    {
        lastPosition = positionOf (touch);
        gesture = true;
    }
}

void SxPanTool::toolMouseDrag (const SxTouch& touch)
{
    if (! gesture || document == nullptr)
        return;

    const auto touches = document->getActiveTouches();
    // The cast drops the fraction, so 8.9 pixels still count as 8 and do not start a pan.
    const int moved = (int) touchDistanceBetween (positionOf (touch), pressOf (touch));

    if ((moved > panThreshold || panning) && touches.size() == 1)
    {
        // Once set, the pan goes on even when the pointer comes back near its press. The first
        // step covers the whole way from the press, as lastPosition has not moved until then.
        panning = true;
        SxPoint delta ((float) (touch.getX() - lastPosition.x), (float) (touch.getY() - lastPosition.y));
        document->panBy (&delta);
        lastPosition = positionOf (touch);
        return;
    }

    // Both fingers send drags; acting on the first one alone keeps a step from being applied
    // twice.
    if (touches.size() == 2 && touch.sourceIndex == 0)
    {
        const float d = touchDistanceBetween (positionOf (touches[0]), positionOf (touches[1]));
        // Two presses on one point give no scale to start from.
        if (touchDistance > 0.0f)
        {
            // Spacing that grows from 100 to 150 takes zoom 1.0 to 1.5; the result is held between
            // 0.125 and 3.
            const float z = std::max (std::min (d / touchDistance * document->zoom, 3.0f), 0.125f);
            document->setZoom (z, false);
        }
        touchDistance = d;

        const auto m = middleOf (touches[0], touches[1]);
        SxPoint delta ((float) (m.x - lastPosition.x), (float) (m.y - lastPosition.y));
        document->panBy (&delta);
        lastPosition = m;
    }
}

void SxPanTool::toolMouseUp (const SxTouch& touch)
{
    if (document != nullptr && document->image != nullptr)
    {
        const float fit = fit85();
        const float zoom = document->zoom;

        if (touch.clicks >= 2)
        {
            // With a fit of 0.4, a zoom of 0.45 is near enough to go to 0.8 at the clicked point,
            // while 0.6 returns to the fitted view.
            if (zoom >= fit + 0.1f || zoom <= fit - 0.1f)
            {
                document->fitInWindow (true);
            }
            else
            {
                const SxPoint at ((float) touch.getX(), (float) touch.getY());
                document->zoomAboutPoint (2.0f * fit, &at, true);
            }
        }
        else if (gesture && document->getActiveTouches().size() == 1 && ! (fit < zoom))
        {
            // One finger of a pinch lifted with the picture at or below the fit.
            document->fitInWindow (true);
        }
    }

    touchDistance = 0.0f;
    lastPosition = {};
    panning = false;
    // After a pinch, the finger still down cannot pan until a new press sets this again.
    gesture = false;
}
