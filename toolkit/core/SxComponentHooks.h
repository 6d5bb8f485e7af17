#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the toolkit adds to every JUCE component it builds: a close request and enable,
// size and child operations that subclasses can override (JUCE's own are not virtual).
// A class takes part by deriving from juce::Component (or a JUCE control) and from this
// interface; toolkit code reaches these operations through the dispatchers below, which
// fall back to JUCE's behaviour for any other component.
class SxComponentHooks
{
public:
    virtual ~SxComponentHooks() = default;

    // A request to dismiss the component; nothing by default.
    virtual void closeComponent() {}

    // JUCE's setEnabled, setSize and addAndMakeVisible on this component. Overrides call
    // these base versions for JUCE's behaviour.
    virtual void setComponentEnabled (bool shouldBeEnabled);
    virtual void setComponentSize (int width, int height);
    virtual void addAndMakeVisibleChild (juce::Component* child, int zOrder = -1);

private:
    juce::Component& hookedComponent();
};

// The toolkit call sites for the operations above: they use the component's override
// when it has one, else JUCE's operation; closeComponent does nothing on a component
// without the hooks (and on null).
void closeComponent (juce::Component* component);
void setComponentEnabled (juce::Component& component, bool shouldBeEnabled);
void setComponentSize (juce::Component& component, int width, int height);
void addAndMakeVisibleChild (juce::Component& parent, juce::Component* child, int zOrder = -1);
