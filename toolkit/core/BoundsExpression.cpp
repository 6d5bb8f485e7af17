/*
 * Keeps the expression text in the component's own property set, beside the positioning JUCE
 * derives from it, so reading it back needs no separate table.
 */
#include "toolkit/core/BoundsExpression.h"

namespace
{
const juce::Identifier boundsExpressionProperty ("sxBoundsExpression");
}

void setBoundsExpression (juce::Component& component, const juce::String& expression)
{
    component.getProperties().set (boundsExpressionProperty, expression);
    juce::RelativeRectangle (expression).applyToComponent (component);
}

juce::String getBoundsExpression (const juce::Component& component)
{
    return component.getProperties()[boundsExpressionProperty].toString();
}
