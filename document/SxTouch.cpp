/*
 * Flattens a JUCE mouse event into a plain SxTouch, replacing pen readings the event marks invalid
 * with neutral values.
 */
#include "document/SxTouch.h"

SxTouch SxTouch::fromEvent (const juce::MouseEvent& event)
{
    SxTouch t;
    t.sourceIndex = event.source.getIndex();
    t.position = event.position;
    t.pressPosition = event.mouseDownPosition;
    t.clicks = event.getNumberOfClicks();
    t.wasDragged = event.mouseWasDraggedSinceMouseDown();
    t.pressure = event.isPressureValid() ? event.pressure : 1.0f;
    t.orientation = event.isOrientationValid() ? event.orientation : 0.0f;
    // The x and y tilt are validated separately, so one can be kept while the other falls back to
    // 0.
    t.tiltX = event.isTiltValid (true) ? event.tiltX : 0.0f;
    t.tiltY = event.isTiltValid (false) ? event.tiltY : 0.0f;
    t.modifiers = event.mods;
    return t;
}
