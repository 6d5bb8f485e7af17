#pragma once

#include "toolkit/core/SxComponent.h"

// A panel that is modal from its construction and deletes itself when it is closed, for
// example by a click outside it. Create it with new; nothing may use it after its close.
class SxInputCloseComponent : public SxComponent
{
public:
    explicit SxInputCloseComponent (const juce::String& name);

    // Ends the modal state and deletes this component.
    void closeComponent() override;
    void updateComponent() override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxInputCloseComponent)
};
