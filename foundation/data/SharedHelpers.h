#pragma once

#include <juce_core/juce_core.h>

int maxInt (int a, int b);
int minInt (int a, int b);
// a when a > b, else b (so a not-a-number a gives b).
float maxFloat (float a, float b);
// a when a < b, else b (so a not-a-number a gives b).
float minFloat (float a, float b);

// Two debug stopwatches, A and B. Stopping logs "Total: <seconds> <label>" to the system
// log and leaves the start time as it was.
void startStopwatch();
void stopStopwatch (const juce::String& label);
void startStopwatchB();
void stopStopwatchB (const juce::String& label);

// The processor count, asked once.
int getCachedNumCpus();

// The class name inside a type-information name of a class outside any namespace
// ("14QuellaroEffect" -> "QuellaroEffect").
juce::String getClassNameFromTypeName (const juce::String& typeName);

// Convenience: the stored class name of an object's dynamic type.
template <typename T>
juce::String getClassNameOf (const T& object)
{
    return getClassNameFromTypeName (typeid (object).name());
}

// The desktop build is never a handheld device.
bool isHandheldDevice();
