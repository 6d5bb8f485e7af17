/*
 * Edits the client's ellipses in place: a press picks an ellipse and a mode, drag steps change
 * that ellipse, and the release compares it with the copy taken at the press to decide whether to
 * report. The array belongs to the client and is shared with renders, so it is touched under the
 * client's lock, and ellipsesChanged goes out after that lock is released. Drag steps and the
 * release's report depend on mouseIsDown, which a press with one pointer sets and a second pointer
 * clears. Painting works on copies and leaves the array as it is.
 */
#include "document/SxEllipseTool.h"

#include "document/GenericAppDocument.h"

#include <algorithm>
#include <cmath>

namespace
{
// Handles and the centre are caught within this many view pixels.
constexpr float handleReach = 30.0f;
// Dragging never makes a radius this small or smaller (document pixels).
constexpr float smallestDraggedRadius = 20.0f;
}

SxEllipseTool::SxEllipseTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                              const juce::Image& down)
    : SxTool (name, normal, over, down)
{
}

SxEllipse& SxEllipseTool::dragTarget (std::vector<SxEllipse>& ellipses)
{
    for (auto it = ellipses.rbegin(); it != ellipses.rend(); ++it)
        if (it->isSelected)
            return *it;
    // front() needs a non-empty array, so callers test for empty before they come here.
    return ellipses.front();
}

bool SxEllipseTool::differs (const SxEllipse& a, const SxEllipse& b)
{
    // Compares exactly and leaves isSelected out, so a click that only changes the selection does
    // not count as an edit.
    return a.center.x != b.center.x || a.center.y != b.center.y || a.radii.x != b.radii.x
           || a.radii.y != b.radii.y || a.angle != b.angle;
}

bool SxEllipseTool::grabbedEllipseChanged()
{
    // Takes the lock itself. The mutex is not recursive, so a caller must not hold it already, and
    // callback must not be null.
    std::lock_guard<std::mutex> lock (callback->getEllipseLock());
    auto& ellipses = callback->getEllipses();
    return ! ellipses.empty() && differs (dragTarget (ellipses), ellipseAtPress);
}

void SxEllipseTool::addEllipse (SxEllipse ellipse)
{
    if (callback == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock (callback->getEllipseLock());
        auto& ellipses = callback->getEllipses();
        // At four ellipses the call ends here, with the old selection kept and no report sent.
        if ((int) ellipses.size() >= maximumEllipses)
            return;
        for (auto& e : ellipses)
            e.isSelected = false;
        ellipse.isSelected = true;
        ellipses.push_back (ellipse);
    }
    callback->ellipsesChanged();
}

void SxEllipseTool::removeSelectedEllipses (bool force)
{
    if (callback == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock (callback->getEllipseLock());
        auto& ellipses = callback->getEllipses();
        // An empty array, or a single ellipse without force, is left alone and nothing is
        // reported.
        if (ellipses.empty() || (! force && ellipses.size() < 2))
            return;
        ellipses.erase (std::remove_if (ellipses.begin(), ellipses.end(), [] (const SxEllipse& e) { return e.isSelected; }),
                        ellipses.end());
        // The erase took out the selected ones, so the first survivor is selected to give drags
        // and handles a target again.
        if (! ellipses.empty())
            ellipses.front().isSelected = true;
    }
    callback->ellipsesChanged();
}

void SxEllipseTool::setSelected (bool on)
{
    if (on != selected)
        overlayHidden = false;

    // A drag cut short by a tool change still reports what it changed.
    const bool cutMidDrag = ! on && mouseIsDown && mode <= modeMove;
    // Cleared before the report, so a release that still arrives finds no drag and cannot report
    // it a second time.
    mouseIsDown = false;
    if (cutMidDrag && callback != nullptr && grabbedEllipseChanged())
        callback->ellipsesChanged();

    SxTool::setSelected (on);
}

void SxEllipseTool::toolMouseDown (const SxTouch& touch)
{
    if (document == nullptr)
        return;

    const auto touches = document->getActiveTouches();
    if (touches.size() == 2)
    {
        // From the second pointer on, the base tool handles the gesture. The flag stays set until
        // the last pointer lifts, so the remaining finger does not go on dragging an ellipse.
        pinching = true;
        mouseIsDown = false;
        SxTool::toolMouseDown (touch);
        return;
    }
    if (touches.size() != 1 || pinching || callback == nullptr)
        return;

    mouseIsDown = true;
    mode = modeIdle;
    pointerPoint = SxPoint ((float) touch.getX(), (float) touch.getY());
    const SxPoint at = document->viewToDocument (pointerPoint);

    std::lock_guard<std::mutex> lock (callback->getEllipseLock());
    auto& ellipses = callback->getEllipses();

    for (auto& e : ellipses)
    {
        if (! e.isSelected)
        {
            mode = modeIdle;
            continue;
        }

        ellipseAtPress = e;
        e.updateRotation();

        // Slots 0 to 3 hold the handles, numbered like their modes, and slot 4 the centre.
        // Distances are taken in view pixels, so the reach feels the same at every zoom.
        float distances[5];
        for (int k = 0; k < 4; ++k)
            distances[k] = distanceBetween (pointerPoint, document->documentToView (e.getHandlePosition (k)));
        distances[4] = distanceBetween (pointerPoint, document->documentToView (e.center));

        if (std::any_of (std::begin (distances), std::end (distances), [] (float d) { return d < handleReach; }))
        {
            const float nearest = std::min (5000.0f, *std::min_element (std::begin (distances), std::end (distances)));
            // The exact search works because nearest is copied from the array. Distances 40, 12,
            // 50, 44 and 25 give k = 1, modeRightHandle; on a tie the lower slot wins, so a handle
            // beats the centre.
            const int k = (int) (std::find (std::begin (distances), std::end (distances), nearest) - std::begin (distances));
            mode = k < 4 ? k : (int) modeMove;
        }
        else
        {
            mode = e.containsPoint (at) ? (int) modeMove : (int) modeIdle;
        }

        // Kept in document units so the ellipse does not jump to the pointer. With the centre at
        // (100, 80), a press at (90, 85) stores (10, -5), and a drag to (120, 95) puts the centre
        // at (130, 90).
        grabOffset = SxPoint (e.center.x - at.x, e.center.y - at.y);
        if (mode != modeIdle)
            break;
    }

    if (mode != modeIdle)
        return;

    for (auto& e : ellipses)
    {
        e.updateRotation();
        if (! e.containsPoint (at))
            continue;

        // A press inside an unselected ellipse moves the selection there. modeSelectionChanged
        // then keeps the rest of this gesture from moving the ellipse, reporting an edit or hiding
        // the overlay.
        for (auto& other : ellipses)
        {
            if (&other != &e && other.isSelected)
            {
                other.isSelected = false;
                mode = modeSelectionChanged;
            }
        }
        e.isSelected = true;
        ellipseAtPress = e;
        break;
    }
}

void SxEllipseTool::toolMouseDrag (const SxTouch& touch)
{
    if (pointersForOwnDrag (touch, pinching) != 1 || pinching || ! mouseIsDown || callback == nullptr)
        return;

    {
        std::lock_guard<std::mutex> lock (callback->getEllipseLock());
        auto& ellipses = callback->getEllipses();
        if (! ellipses.empty() && mode != modeIdle && mode != modeSelectionChanged)
        {
            SxEllipse& target = dragTarget (ellipses);
            const SxPoint c = document->documentToView (target.center);
            const SxPoint p ((float) touch.getX(), (float) touch.getY());

            if (mode <= modeLeftHandle)
            {
                // With x passed first, the angle counts from the view's downward axis, and each
                // handle adds its own offset. A right handle pulled straight to the right has a =
                // pi / 2 and so gives angle 0.
                const double a = std::atan2 ((double) (p.x - c.x), (double) (p.y - c.y));
                const double pi = juce::MathConstants<double>::pi;
                const double angles[4] = { -a, pi / 2.0 - a, pi - a, pi / 2.0 - a + pi };

                const float d = distanceBetween (document->viewToDocument (p), target.center);
                const bool vertical = mode == modeTopHandle || mode == modeBottomHandle;
                float& radius = vertical ? target.radii.y : target.radii.x;
                float& other = vertical ? target.radii.x : target.radii.y;
                // The radius before this step is needed for Shift: a radius going from 50 to 100
                // turns another radius of 30 into 30 / (50 / 100) = 60. When d is too small the
                // radius stays, but the angle still follows the pointer.
                const float old = radius;
                if (d > smallestDraggedRadius)
                    radius = d;
                // Keeping the proportions only makes sense when the dragged radius moved.
                if (touch.modifiers.isShiftDown() && radius != old)
                    other = other / (old / d);

                target.angle = angles[mode];
            }
            else if (mode == modeMove)
            {
                const SxPoint at = document->viewToDocument (p);
                target.center = SxPoint (at.x + grabOffset.x, at.y + grabOffset.y);
                pointerPoint = p;
            }
            target.updateRotation();
        }
    }
    document->repaint();
}

void SxEllipseTool::toolMouseUp (const SxTouch& touch)
{
    if (! lastPointerReleased (touch))
        return;
    if (pinching)
    {
        pinching = false;
        return;
    }
    if (! mouseIsDown || callback == nullptr)
        return;
    mouseIsDown = false;

    bool changed = false;
    {
        std::lock_guard<std::mutex> lock (callback->getEllipseLock());
        auto& ellipses = callback->getEllipses();

        // A plain click that hit nothing flips the overlay's visibility; other releases bring the
        // overlay back.
        if (mode == modeIdle && ! touch.wasDragged)
            overlayHidden = ! overlayHidden;
        else
            overlayHidden = false;

        if (mode != modeIdle && mode != modeSelectionChanged && ! ellipses.empty())
        {
            // Measured against the state at the press, so a click on a handle that moved nothing
            // sends no report.
            changed = differs (dragTarget (ellipses), ellipseAtPress);
            pointerPoint = SxPoint (0.0f, 0.0f);
        }
    }

    document->repaint();
    if (changed)
        callback->ellipsesChanged();
}

void SxEllipseTool::paintOverlay (juce::Graphics& g, const SxRect&)
{
    if (overlayHidden || document == nullptr || callback == nullptr)
        return;

    std::lock_guard<std::mutex> lock (callback->getEllipseLock());
    const auto& ellipses = callback->getEllipses();

    for (const auto& e : ellipses)
    {
        // addEllipse can only make an upright shape, so the box is read from a copy turned to
        // angle 0, and the finished path is then rotated about the centre in view space.
        SxEllipse upright = e;
        upright.angle = 0.0;
        upright.updateRotation();
        const SxPoint top = document->documentToView (upright.getHandlePosition (0));
        const SxPoint right = document->documentToView (upright.getHandlePosition (1));
        const SxPoint bottom = document->documentToView (upright.getHandlePosition (2));
        const SxPoint left = document->documentToView (upright.getHandlePosition (3));
        const SxPoint centre = document->documentToView (e.center);

        juce::Path outline;
        outline.addEllipse (left.x, top.y, right.x - left.x, bottom.y - top.y);
        outline.applyTransform (juce::AffineTransform::rotation ((float) e.angle, centre.x, centre.y));

        // The 3 pixel grey line under the 2 pixel white one leaves a half-pixel rim on each side,
        // which keeps the outline visible on bright pictures.
        g.setColour (juce::Colour ((juce::uint8) 128, (juce::uint8) 128, (juce::uint8) 128, (juce::uint8) 150));
        g.strokePath (outline, juce::PathStrokeType (3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 150));
        g.strokePath (outline, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    // A second pass, so the handles lie above all the outlines, including those of ellipses later
    // in the array.
    for (const auto& e : ellipses)
    {
        if (! e.isSelected)
            continue;

        SxEllipse turned = e;
        turned.updateRotation();
        SxPoint points[5];
        for (int k = 0; k < 4; ++k)
            points[k] = document->documentToView (turned.getHandlePosition (k));
        points[4] = document->documentToView (turned.center);

        for (const auto& p : points)
        {
            g.setColour (juce::Colour (128, 128, 128));
            g.fillEllipse (p.x - 8.0f, p.y - 8.0f, 16.0f, 16.0f);
            g.setColour (juce::Colours::white);
            g.fillEllipse (p.x - 7.0f, p.y - 7.0f, 14.0f, 14.0f);
        }
    }
}
