#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <functional>

namespace test_support
{
// The first component of Type below root (depth first) that matches.
template <typename Type>
Type* findIn (juce::Component& root, const std::function<bool (Type&)>& matches)
{
    for (auto* child : root.getChildren())
    {
        if (auto* typed = dynamic_cast<Type*> (child); typed != nullptr && matches (*typed))
            return typed;
        if (auto* found = findIn<Type> (*child, matches))
            return found;
    }
    return nullptr;
}

// Runs the message loop until done says so, for at most about four seconds.
inline void pumpUntil (const std::function<bool()>& done)
{
    for (int i = 0; i < 200 && ! done(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

// Clicks the text button below root whose caption is text (in any case).
inline void clickButton (juce::Component& root, const juce::String& text)
{
    auto* button = findIn<juce::TextButton> (root, [&text] (juce::TextButton& b) { return b.getButtonText().equalsIgnoreCase (text); });
    ASSERT_NE (button, nullptr) << text;
    button->triggerClick();
}
}
