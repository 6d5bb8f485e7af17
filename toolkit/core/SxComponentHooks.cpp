/*
 * Routes close, enable, size and child operations to a component's hooks when a dynamic_cast finds
 * them, and to plain JUCE otherwise. The member versions are the end of that route and apply
 * JUCE's behaviour to the object itself.
 */
#include "toolkit/core/SxComponentHooks.h"

juce::Component& SxComponentHooks::hookedComponent()
{
    // Every class with the hooks is also a juce::Component; this cross-cast finds it.
    auto* component = dynamic_cast<juce::Component*> (this);
    // Checked in debug builds only; a class with the hooks must also derive from juce::Component.
    jassert (component != nullptr);
    return *component;
}

void SxComponentHooks::setComponentEnabled (bool shouldBeEnabled)
{
    // Calling through juce::Component avoids SxComponent's setEnabled, which would call this hook
    // again without end.
    hookedComponent().juce::Component::setEnabled (shouldBeEnabled);
}

void SxComponentHooks::setComponentSize (int width, int height)
{
    hookedComponent().juce::Component::setSize (width, height);
}

void SxComponentHooks::addAndMakeVisibleChild (juce::Component* child, int zOrder)
{
    if (child != nullptr)
        hookedComponent().juce::Component::addAndMakeVisible (child, zOrder);
}

void closeComponent (juce::Component* component)
{
    // The cast gives null for a null component too, so no separate check is needed.
    if (auto* hooks = dynamic_cast<SxComponentHooks*> (component))
        hooks->closeComponent();
}

void setComponentEnabled (juce::Component& component, bool shouldBeEnabled)
{
    if (auto* hooks = dynamic_cast<SxComponentHooks*> (&component))
        hooks->setComponentEnabled (shouldBeEnabled);
    else
        component.setEnabled (shouldBeEnabled);
}

void setComponentSize (juce::Component& component, int width, int height)
{
    if (auto* hooks = dynamic_cast<SxComponentHooks*> (&component))
        hooks->setComponentSize (width, height);
    else
        component.setSize (width, height);
}

void addAndMakeVisibleChild (juce::Component& parent, juce::Component* child, int zOrder)
{
    // Checked before the dispatch, so overrides reached from here get a non-null child.
    if (child == nullptr)
        return;
    if (auto* hooks = dynamic_cast<SxComponentHooks*> (&parent))
        hooks->addAndMakeVisibleChild (child, zOrder);
    else
        parent.addAndMakeVisible (child, zOrder);
}
