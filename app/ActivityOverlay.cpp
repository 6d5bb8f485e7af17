/*
 * The overlay is handed around as a plain juce::Component; the two functions that need its real
 * type cast back to SxActivityContainer and leave any other component as it is.
 */
#include "app/ActivityOverlay.h"

#include "toolkit/widgets/SxActivityContainer.h"

std::unique_ptr<juce::Component> createActivityOverlay()
{
    auto overlay = std::make_unique<SxActivityContainer>();
    overlay->setName ("activityOverlay");
    return overlay;
}

void setActivityOverlayMessage (juce::Component& overlay, const juce::String& text, bool spinning)
{
    if (auto* o = dynamic_cast<SxActivityContainer*> (&overlay))
    {
        o->setMessage (text);
        o->setIndicatorStatic (! spinning);
        if (spinning)
            o->startIndicator();
    }
}

void stopActivityOverlayIndicator (juce::Component& overlay)
{
    if (auto* o = dynamic_cast<SxActivityContainer*> (&overlay))
        o->stopIndicator();
}

void placeActivityOverlay (juce::Component& overlay, juce::Component& parent)
{
    // The parent test keeps a repeated call from adding the overlay again; a newly added one stays
    // hidden until it is centred.
    if (overlay.getParentComponent() != &parent)
        parent.addChildComponent (overlay);
    overlay.setCentreRelative (0.5f, 0.5f);
    overlay.setVisible (true);
    overlay.toFront (false);
}
