/*
 * Makes the panel modal through the toolkit host when built, and ends that state before deleting
 * it.
 */
#include "toolkit/widgets/SxInputCloseComponent.h"
#include "toolkit/core/ToolkitHost.h"

SxInputCloseComponent::SxInputCloseComponent (const juce::String& name)
    : SxComponent (name)
{
    ToolkitHost::get().beginModalPanel (this, false);
}

void SxInputCloseComponent::closeComponent()
{
    ToolkitHost::get().endModalPanel (this);
    delete this;
}
