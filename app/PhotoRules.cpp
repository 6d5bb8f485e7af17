/*
 * Holds the rules for a photo's working size, its resolution and the file types told by extension.
 */
#include "app/PhotoRules.h"

#include <cmath>

juce::Point<int> computeWorkingSize (int w, int h, int maxExtent)
{
    // 64-bit values keep the products below from overflowing. For 4000 x 3000, 2999 * 1999 / 3999
    // gives 1499, so the result is 2000 x 1500.
    const juce::int64 ew = juce::jmax (0, w - 1);
    const juce::int64 eh = juce::jmax (0, h - 1);
    if (ew == 0 && eh == 0)
        return { maxExtent + 1, maxExtent + 1 };
    if (ew >= eh)
        return { maxExtent + 1, (int) (eh * maxExtent / ew) + 1 };
    return { (int) (ew * maxExtent / eh) + 1, maxExtent + 1 };
}

float normaliseResolution (float dotsPerInch)
{
    return std::isfinite (dotsPerInch) && dotsPerInch > 0.0f ? dotsPerInch : 72.0f;
}

bool hasExtension (const juce::String& path, const juce::String& extension)
{
    return path.endsWithIgnoreCase ("." + extension);
}

bool isDroppableImageFile (const juce::String& path)
{
    // The whole extension must match, hence both spellings of JPEG and TIFF.
    for (auto* ext : { "JPG", "PNG", "JPEG", "TIF", "TIFF", "NEF", "CR2", "PSD", "BMP" })
        if (hasExtension (path, ext))
            return true;
    return false;
}

bool isProjectFile (const juce::String& path, const juce::String& projectExtension)
{
    return hasExtension (path, "qzb") || hasExtension (path, "qzd") || hasExtension (path, projectExtension);
}
