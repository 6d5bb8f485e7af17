/*
 * Ties a juce::Slider to a float field in both directions. A notified change runs valueChanged,
 * which writes the field; updateFromModel reads the field back without notifying, so a refresh
 * does not turn into another write. The two text methods share showsPercent and so stay each
 * other's inverse, apart from rounding.
 */
#include "toolkit/widgets/SxSliderBase.h"
#include "toolkit/lookandfeel/SxSliderLookAndFeel.h"

#include <cmath>

SxSliderBase::SxSliderBase (const juce::String& name)
    : juce::Slider (name), lookAndFeel (getSliderLookAndFeel())
{
    setSliderStyle (juce::Slider::LinearHorizontal);
    setLookAndFeel (lookAndFeel);
    setScrollWheelEnabled (false);
}

void SxSliderBase::valueChanged()
{
    if (valuePointer != nullptr)
    {
        const float value = (float) getValue();
        if (fieldLock != nullptr)
        {
            // Covers just the assignment: the lock is released before juce::Slider::valueChanged
            // runs.
            const juce::ScopedLock held (*fieldLock);
            *valuePointer = value;
        }
        else
        {
            *valuePointer = value;
        }
    }
    juce::Slider::valueChanged();
}

bool SxSliderBase::showsPercent()
{
    return getMaximum() - getMinimum() < 3.0;
}

juce::String SxSliderBase::getTextFromValue (double value)
{
    // With a range of 0 to 1, 0.256 shows as 26; with 0 to 10, 2.6 shows as 3.
    const double shown = showsPercent() ? 100.0 * value : value;
    return juce::String ((juce::int64) std::nearbyint (shown)) + getTextValueSuffix();
}

double SxSliderBase::getValueFromText (const juce::String& text)
{
    auto t = text.trimStart();
    const auto suffix = getTextValueSuffix();
    if (suffix.isNotEmpty() && t.endsWith (suffix))
        t = t.dropLastCharacters (suffix.length());
    while (t.startsWith ("+"))
        t = t.substring (1).trimStart();

    // Parsing stops at the first other character: "45 x" gives 45, or 0.45 for a percent range.
    // Text without a leading number gives 0.
    double value = t.initialSectionContainingOnly ("0123456789.,-").getDoubleValue();
    if (showsPercent())
        value /= 100.0;
    return value;
}

void SxSliderBase::setSliderEnabled (bool shouldBeEnabled)
{
    setLookAndFeel (lookAndFeel);
    setEnabled (shouldBeEnabled);
}

void SxSliderBase::updateFromModel()
{
    if (valuePointer != nullptr)
        setValue ((double) *valuePointer, juce::dontSendNotification);
}
