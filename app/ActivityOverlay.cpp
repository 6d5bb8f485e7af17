#include "app/ActivityOverlay.h"

namespace
{
// A translucent box with one line of status text.
class StatusOverlay final : public juce::Component
{
public:
    StatusOverlay()
    {
        setName ("activityOverlay");
        label.setJustificationType (juce::Justification::centred);
        label.setColour (juce::Label::textColourId, juce::Colour (0xfffafafa));
        addAndMakeVisible (label);
        setSize (220, 90);
        setInterceptsMouseClicks (true, true);
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (juce::Colour (0xcc202020));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 10.0f);
    }

    void resized() override { label.setBounds (getLocalBounds().reduced (10)); }

    juce::Label label;
};
}

std::unique_ptr<juce::Component> createActivityOverlay()
{
    return std::make_unique<StatusOverlay>();
}

void setActivityOverlayMessage (juce::Component& overlay, const juce::String& text, bool)
{
    if (auto* o = dynamic_cast<StatusOverlay*> (&overlay))
        o->label.setText (text, juce::dontSendNotification);
}

void stopActivityOverlayIndicator (juce::Component&)
{
}

void placeActivityOverlay (juce::Component& overlay, juce::Component& parent)
{
    if (overlay.getParentComponent() != &parent)
        parent.addChildComponent (overlay);
    overlay.setCentreRelative (0.5f, 0.5f);
    overlay.setVisible (true);
    overlay.toFront (false);
}
