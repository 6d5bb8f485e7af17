// Stored mask strokes and point lists (six-float, two-float and XML forms) inside a
// property-set record. Strokes that load must save and load back to the same points, and
// the layer mask is built from them as a painting layer builds it.

#include "FuzzSupport.h"
#include "effects/painting/MaskStrokes.h"
#include "foundation/data/SxPropertySet.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    SxPropertySet set;
    juce::MemoryInputStream in (data, size, false);
    set.readFromStream (in);

    std::vector<SxPoint> points;
    if (readPointList (points, set, "pointList0").failed())
        FUZZ_CHECK (points.empty());

    std::vector<MaskStroke> strokes;
    loadMaskStrokes (set, strokes, 1.0f, 1.0f);
    for (const auto& stroke : strokes)
    {
        FUZZ_CHECK (stroke.brushOpacity >= 0.0f && stroke.brushOpacity <= 1.0f);
        for (const auto& p : stroke.points)
            FUZZ_CHECK (p.z >= 0.0f && p.z <= 1.0f);
    }
    SxImageAlphaByte mask (64, 48);
    buildStrokeMask (mask, strokes, (size & 1) != 0);

    SxPropertySet saved;
    saveMaskStrokes (saved, strokes);
    std::vector<MaskStroke> again;
    loadMaskStrokes (saved, again, 1.0f, 1.0f);
    FUZZ_CHECK (again.size() == strokes.size());
    for (size_t i = 0; i < strokes.size(); ++i)
    {
        FUZZ_CHECK (again[i].points.size() == strokes[i].points.size());
        for (size_t j = 0; j < strokes[i].points.size(); ++j)
        {
            const auto& a = strokes[i].points[j];
            const auto& b = again[i].points[j];
            FUZZ_CHECK ((a.x == b.x || (std::isnan (a.x) && std::isnan (b.x)))
                        && (a.y == b.y || (std::isnan (a.y) && std::isnan (b.y))));
        }
    }
    return 0;
}
