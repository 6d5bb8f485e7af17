/*
 * Ties the base widget to bounds expressions, ownership of its children and closing after a
 * refused press.
 */
#include "toolkit/core/SxComponent.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/core/ModalInputRefusal.h"

SxComponent::SxComponent (const juce::String& name)
{
    setName (name);
}

SxComponent::~SxComponent()
{
    // JUCE's own destructor only detaches children, so without this call they would leak.
    deleteAllChildren();
}

void SxComponent::setBounds (const juce::String& expression)
{
    setBoundsExpression (*this, expression);
}

juce::String SxComponent::getBoundsExpression() const
{
    return ::getBoundsExpression (*this);
}

void SxComponent::inputAttemptWhenModal()
{
    juce::Component::inputAttemptWhenModal();
    closeAfterRefusedInput (*this);
}
