/*
 * Holds the process's shared lock, painting links and three separate sets of mask-brush settings
 * as function-local statics, each built on the first call to its accessor; the references returned
 * do not take the lock.
 */
#include "effects/painting/SharedLayerState.h"

#include "effects/painting/MaskStrokes.h"
#include "effects/painting/PaintingLinks.h"

juce::CriticalSection& getSharedLayerLock()
{
    static juce::CriticalSection lock;
    return lock;
}

PaintingLinks& getPaintingLinks()
{
    static PaintingLinks links;
    return links;
}

MaskBrushSettings& getMaskBrushSettings()
{
    static MaskBrushSettings settings;
    return settings;
}

MaskBrushSettings& getSoftMaskBrushSettings()
{
    static MaskBrushSettings settings;
    return settings;
}

MaskBrushSettings& getAgedMaskBrushSettings()
{
    static MaskBrushSettings settings;
    return settings;
}
