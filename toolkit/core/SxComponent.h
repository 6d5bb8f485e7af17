#pragma once

#include "toolkit/core/SxCallbackInterfaces.h"
#include "toolkit/core/SxComponentHooks.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The base of most toolkit widgets, panels and dialogs. It owns its children: its
// destructor deletes every child still attached, including children others added. A
// child taken out before the parent dies is the remover's to delete.
class SxComponent : public juce::Component,
                    public SxUpdateComponent,
                    public SxModelInputCallback,
                    public SxComponentHooks
{
public:
    explicit SxComponent (const juce::String& name);
    ~SxComponent() override;

    // Bounds from a relative-rectangle expression, remembered for the layout controller.
    using juce::Component::setBounds;
    void setBounds (const juce::String& expression);
    juce::String getBoundsExpression() const;

    // These reach the overridable operations of SxComponentHooks when called on an
    // SxComponent; through a juce::Component use the dispatchers of SxComponentHooks.h.
    void setEnabled (bool shouldBeEnabled) { setComponentEnabled (shouldBeEnabled); }
    void setSize (int width, int height) { setComponentSize (width, height); }
    void addAndMakeVisible (juce::Component* child, int zOrder = -1) { addAndMakeVisibleChild (child, zOrder); }
    void addAndMakeVisible (juce::Component& child, int zOrder = -1) { addAndMakeVisibleChild (&child, zOrder); }

    // A refused press closes this component once the mouse is released (while it is
    // still modal), after JUCE's default of bringing modal components to the front and
    // sounding the alert.
    void inputAttemptWhenModal() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxComponent)
};
