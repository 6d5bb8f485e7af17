#include "foundation/geometry/SxPlacement.h"

#include "foundation/data/SxPropertySet.h"

#include <algorithm>

void SxPlacement::followTransform (const SxTransform& newParent, const SxTransform& oldParent)
{
    scale.x = scale.x * newParent.scale.x / oldParent.scale.x;
    scale.y = scale.y * newParent.scale.y / oldParent.scale.y;

    float u = center.x, v = center.y;
    oldParent.mapToLocal (u, v);
    newParent.mapFromLocal (u, v);
    center.x = u;
    center.y = v;

    orientation = newParent.orientation - oldParent.orientation + orientation;
    update();
}

namespace
{
// The frame that mode 1 stores positions and sizes in.
constexpr float relativeFrame = 1000.0f;

SxPoint withUnitThird (float x, float y)
{
    SxPoint p (x, y);
    p.z = 1.0f;
    return p;
}
}

void SxPlacement::saveToPropertySet (SxPropertySet& set, juce::StringRef key,
                                     SxSize imageSize, int mode) const
{
    float fx = 1.0f, fy = 1.0f;
    if (mode == 1)
    {
        fx = relativeFrame / imageSize.width;
        fy = relativeFrame / imageSize.height;
    }

    SxPropertySet stored;
    stored.setFloatValue ("origImageSize.x", imageSize.width);
    stored.setFloatValue ("origImageSize.y", imageSize.height);
    stored.setFloatValue ("transform.center.x", center.x * fx);
    stored.setFloatValue ("transform.center.y", center.y * fy);
    stored.setFloatValue ("transform.scale.x", scale.x * fx);
    stored.setFloatValue ("transform.scale.y", scale.y * fy);
    stored.setFloatValue ("transform.orientation", (float) orientation);
    stored.setIntValue ("isSelected", isSelected ? 1 : 0);

    const auto xml = stored.createXml ("placement");
    set.setValue (key, xml.get());
}

bool SxPlacement::loadFromPropertySet (const SxPropertySet& set, juce::StringRef key,
                                       SxSize imageSize, int mode)
{
    SxPropertySet stored;
    const auto xml = set.getXmlValue (key);
    if (xml != nullptr)
        stored.restoreFromXml (*xml);

    const float origWidth = stored.getFloatValue ("origImageSize.x");
    const float origHeight = stored.getFloatValue ("origImageSize.y");
    float cx = stored.getFloatValue ("transform.center.x");
    float cy = stored.getFloatValue ("transform.center.y");
    float sx = stored.getFloatValue ("transform.scale.x");
    float sy = stored.getFloatValue ("transform.scale.y");

    if (mode != 1 && origWidth != 0.0f && origHeight != 0.0f)
    {
        const float m = std::min (imageSize.width / origWidth, imageSize.height / origHeight);
        cx = cx * m + (imageSize.width - m * origWidth) / 2.0f;
        cy = cy * m + (imageSize.height - m * origHeight) / 2.0f;
        sx *= m;
        sy *= m;
    }
    else
    {
        const float rx = imageSize.width / relativeFrame;
        const float ry = imageSize.height / relativeFrame;
        switch (mode)
        {
            case 1:
                cx *= rx; sx *= rx;
                cy *= ry; sy *= ry;
                break;

            case 2:
            case 3:
            {
                const float m = mode == 2 ? std::max (rx, ry) : std::min (rx, ry);
                cx *= m; cy *= m; sx *= m; sy *= m;
                break;
            }

            case 4:
            {
                const float m = std::min (rx, ry);
                cx = cx * m + (imageSize.width - relativeFrame * m) / 2.0f;
                cy = cy * m + (imageSize.height - relativeFrame * m) / 2.0f;
                sx *= m;
                sy *= m;
                break;
            }

            default:
                break;
        }
    }

    center = withUnitThird (cx, cy);
    scale = withUnitThird (sx, sy);
    orientation = stored.getFloatValue ("transform.orientation");
    isSelected = stored.getIntValue ("isSelected") != 0;
    update();
    return xml != nullptr;
}
