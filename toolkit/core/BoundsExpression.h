#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Layout by relative-rectangle expressions: "x, y, right, bottom", each an expression of
// integers, "parent.width", "parent.height", this rectangle's "left", "top", "width" and
// "height", and siblings' edges by component ID ("topBar.height"), with + - * / and
// parentheses.

// Remembers expression as the component's last bounds expression and applies it: an
// expression that names the parent or siblings keeps the component positioned as they
// move or resize; a constant one sets the bounds once and drops any positioner.
void setBoundsExpression (juce::Component& component, const juce::String& expression);

// The expression most recently given to setBoundsExpression; empty when there was none.
// Bounds set in any other way leave it unchanged.
juce::String getBoundsExpression (const juce::Component& component);
