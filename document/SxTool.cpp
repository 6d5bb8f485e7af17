/*
 * Runs a canvas tool's button, its selection state and the two-finger zoom it inherits. A click
 * toggles the tool through ToolkitHost, and setSelected then tells the callbacks, swaps the images
 * and detaches from the document. Press, drag and release share pinchCentre and pinchDistance: the
 * press records them, each accepted drag step moves them on, and the release clears them. Tools
 * with their own drag ask pointersForOwnDrag and lastPointerReleased whether a gesture is theirs
 * or belongs to the zoom.
 */
#include "document/SxTool.h"

#include "document/GenericAppDocument.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "toolkit/core/ToolkitHost.h"

#include <algorithm>

SxTool::SxTool (const juce::String& name, const juce::Image& normal, const juce::Image& over, const juce::Image& down)
    : normalImage (normal), overImage (over), downImage (down)
{
    optionsPanel = std::make_unique<SxComponent> ("toolUIComponent");
    optionsPanel->setBounds ("0, 0, left + parent.width, top + parent.height");
    setName (name);
    applyButtonImages();
    // The button listens to itself, so its own click reaches toggleActive through buttonClicked.
    addListener (this);
}

SxTool::~SxTool()
{
    callbacks[0] = callbacks[1] = nullptr;
    removeListener (this);
    deleteAllChildren();
}

void SxTool::applyButtonImages()
{
    const juce::Colour clear = juce::Colours::transparentBlack;
    // While selected, the down image also stands in for normal and over, so hovering does not make
    // the tool look unselected.
    const auto& n = selected ? downImage : normalImage;
    const auto& o = selected ? downImage : overImage;
    setImages (false, true, true, n, 1.0f, clear, o, 1.0f, clear, downImage, 1.0f, clear, 0.0f);
}

void SxTool::setSelected (bool on)
{
    // Kept because selected is overwritten before the document check below, which must act only on
    // a real change from on to off.
    const bool wasSelected = selected;
    selected = on;

    // The callbacks run before currentTool is cleared, so during a deselection they can still find
    // this tool there.
    for (auto* c : callbacks)
        if (c != nullptr)
            c->toolSelected (this, on);

    applyButtonImages();

    if (document != nullptr)
    {
        if (document->currentTool == this && wasSelected && ! on)
            document->currentTool = nullptr;
        if (! on)
            document->setMouseCursor (juce::MouseCursor::NormalCursor);
    }
}

void SxTool::setToolCallback (int slot, SxToolCallback* callback)
{
    if (slot == 0 || slot == 1)
        callbacks[slot] = callback;
}

SxToolCallback* SxTool::getToolCallback (int slot) const
{
    return (slot == 0 || slot == 1) ? callbacks[slot] : nullptr;
}

void SxTool::updateMouseCursor() {}

void SxTool::toggleActive (juce::Button*)
{
    ToolkitHost::get().setCurrentTool (selected ? nullptr : this);
}

void SxTool::refreshOptionsPanel()
{
    for (auto* child : optionsPanel->getChildren())
        if (auto* bound = dynamic_cast<SxUpdateComponent*> (child))
            bound->updateComponent();
}

void SxTool::repaintDocument()
{
    if (document != nullptr)
        document->repaint();
}

void SxTool::timerCallback (int) {}
void SxTool::paintUnderlay (juce::Graphics&) {}
void SxTool::paintOverlay (juce::Graphics&, const SxRect&) {}
bool SxTool::toolKeyPressed (const juce::KeyPress&) { return false; }
bool SxTool::toolKeyStateChanged (bool) { return false; }
void SxTool::beginStrokeAt (int, int) {}
void SxTool::continueStrokeAt (int, int) {}
void SxTool::endStrokeAt (int, int) {}
void SxTool::toolMouseMove (const SxTouch&) {}
void SxTool::toolMouseEnter (const SxTouch&) {}
void SxTool::toolMouseExit (const SxTouch&) {}

// ---- two-finger zoom, only where a host with touch surfaces started us ----

bool SxTool::pinchAllowed() const
{
    return document != nullptr && document->getHost().isHost (7);
}

void SxTool::toolMouseDown (const SxTouch&)
{
    if (! pinchAllowed())
        return;

    // A press with other than two touches leaves the centre at (0, 0), which makes toolMouseDrag
    // ignore the gesture.
    pinchCentre = SxPoint (0.0f, 0.0f);
    const auto touches = document->getActiveTouches();
    if (touches.size() == 2)
    {
        pinchCentre = midPoint (SxPoint ((float) touches[0].getX(), (float) touches[0].getY()),
                                SxPoint ((float) touches[1].getX(), (float) touches[1].getY()));
        pinchDistance = distanceBetween (SxPoint ((float) touches[0].getPressX(), (float) touches[0].getPressY()),
                                         SxPoint ((float) touches[1].getPressX(), (float) touches[1].getPressY()));
    }
}

void SxTool::toolMouseDrag (const SxTouch& touch)
{
    if (! pinchAllowed())
        return;

    const auto touches = document->getActiveTouches();
    // Both fingers send drag events; only those of source 0 step the zoom, and each step reads
    // both positions.
    if (touches.size() != 2 || touch.sourceIndex != 0 || (pinchCentre.x == 0.0f && pinchCentre.y == 0.0f))
        return;

    const SxPoint a ((float) touches[0].getX(), (float) touches[0].getY());
    const SxPoint b ((float) touches[1].getX(), (float) touches[1].getY());
    const float d = distanceBetween (a, b);

    // Two presses on one point give no scale to start from.
    if (pinchDistance > 0.0f && document->image != nullptr && document->image->width > 0 && document->image->height > 0)
    {
        const float fit = std::min ((float) document->getWidth() / (float) document->image->width,
                                    (float) document->getHeight() / (float) document->image->height);
        // The ratio is taken against the previous step and applied to the current zoom: fingers
        // going from 100 to 120 pixels apart turn zoom 1 into 1.2.
        float z = d / pinchDistance * document->zoom;
        if (z > 3.0f)
            z = 3.0f;
        // The floor is half the zoom that fits the picture: a 1600 x 1000 image in an 800 x 600
        // view fits at 0.5, so zoom stops at 0.25. Tested after the ceiling, it wins for tiny
        // images: 50 x 50 in that view gives a floor of 6.
        if (z < 0.5f * fit)
            z = 0.5f * fit;
        document->setZoom (z, false);
    }
    pinchDistance = d;

    const SxPoint m ((float) ((touches[0].getX() + touches[1].getX()) / 2), (float) ((touches[0].getY() + touches[1].getY()) / 2));
    SxPoint delta (m.x - pinchCentre.x, m.y - pinchCentre.y);
    document->panBy (&delta);
    pinchCentre = m;
}

void SxTool::toolMouseUp (const SxTouch&)
{
    if (! pinchAllowed())
        return;

    pinchDistance = 0.0f;
    pinchCentre = SxPoint (0.0f, 0.0f);
}

size_t SxTool::pointersForOwnDrag (const SxTouch& touch, bool pinching)
{
    if (document == nullptr)
        return 0;

    const size_t pointers = document->getActiveTouches().size();
    if (pointers == 2 && pinching)
    {
        // The qualified call reaches the base zoom directly; a virtual call would enter a derived
        // tool's own drag handler, which may be the caller.
        SxTool::toolMouseDrag (touch);
        return 0;
    }
    return pointers;
}

bool SxTool::lastPointerReleased (const SxTouch& touch)
{
    if (document == nullptr)
        return false;

    const size_t pointers = document->getActiveTouches().size();
    if (pointers == 1)
    {
        // Clearing the pinch here keeps the finger still down from continuing the zoom.
        SxTool::toolMouseUp (touch);
        return false;
    }
    return pointers == 0;
}
