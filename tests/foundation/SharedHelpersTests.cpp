/*
 * Checks small helpers: class names taken from compiler type names, minimum and maximum with a
 * NaN, the processor count, and the replaceable application environment.
 */
#include "foundation/data/AppEnvironment.h"
#include "foundation/data/SharedHelpers.h"

#include <gtest/gtest.h>
#include <cmath>

// Declared outside any namespace so that its type name is just the length and the name,
// 14QuellaroEffect, the form the helper takes apart.
class QuellaroEffect {};

TEST (SharedHelpers, ClassNameFromTypeName)
{
    struct Case { const char* typeName; const char* expected; };
    const Case cases[] = {
        { "9AgedPaint", "AgedPaint" },
        { "14QuellaroEffect", "QuellaroEffect" },
        { "5Layer", "Layer" },
        { "22QuellaroSignatureLayer", "QuellaroSignatureLayer" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (getClassNameFromTypeName (c.typeName), juce::String (c.expected)) << c.typeName;

    // Long names: 3 characters dropped beyond 101 characters.
    const juce::String longName = juce::String ("102") + juce::String::repeatedString ("a", 102);
    // The input has 3 digits and 102 letters, 105 characters, so dropping 3 leaves 102.
    EXPECT_EQ (getClassNameFromTypeName (longName).length(), 102);

    EXPECT_EQ (getClassNameOf (QuellaroEffect()), juce::String ("QuellaroEffect"));
}

TEST (SharedHelpers, MinMaxAndNotANumber)
{
    EXPECT_EQ (maxInt (2, 2), 2);
    EXPECT_EQ (minInt (-1, 3), -1);
    // A comparison with NaN is false, so a NaN as first argument yields the second.
    EXPECT_EQ (minFloat (std::nanf (""), 3.0f), 3.0f);
    EXPECT_EQ (maxFloat (std::nanf (""), 3.0f), 3.0f);
    EXPECT_EQ (maxFloat (4.0f, 3.0f), 4.0f);
    EXPECT_EQ (getCachedNumCpus(), getCachedNumCpus());
    EXPECT_GE (getCachedNumCpus(), 1);
    EXPECT_FALSE (isHandheldDevice());
}

TEST (SharedHelpers, DefaultEnvironmentAnswers)
{
    auto& env = AppEnvironment::get();
    EXPECT_EQ (env.getProductName(), juce::String ("Quellaro Pro"));
    EXPECT_EQ (env.getResourceArchiveName(), juce::String ("MirvaleQuellaro"));
    EXPECT_EQ (env.openResourceArchiveStream(), nullptr);

    // Only the product name is overridden. The inherited getProductFolder must pick it up.
    struct Other : AppEnvironment
    {
        juce::String getProductName() const override { return "Other"; }
    } other;
    AppEnvironment::install (&other);
    EXPECT_EQ (AppEnvironment::get().getProductFolder().getFileName(), juce::String ("Other"));
    // Null brings the default environment back, which must happen before the local one is
    // destroyed.
    AppEnvironment::install (nullptr);
    EXPECT_EQ (AppEnvironment::get().getProductName(), juce::String ("Quellaro Pro"));
}
