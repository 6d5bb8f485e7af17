/*
 * Carries a placement from one frame to another, either along with a changing parent or onto an
 * image of another size. Following and loading set centre, size and rotation first and call update
 * last, since it derives the corners and mapping terms from them. Saving and loading share their
 * key names, so the two lists must change together.
 */
#include "foundation/geometry/SxPlacement.h"

#include "foundation/data/SxPropertySet.h"


void SxPlacement::followTransform (const SxTransform& newParent, const SxTransform& oldParent)
{
    // A parent widened from 200 to 300 turns a width of 50 into 75. The old parent's size must not
    // be zero on either axis.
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
        // On a 2000 x 500 image the factors are 0.5 and 2, so a centre of (500, 250) is stored as
        // (250, 500): a quarter across and half down.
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
    const float cx = stored.getFloatValue ("transform.center.x");
    const float cy = stored.getFloatValue ("transform.center.y");
    const float sx = stored.getFloatValue ("transform.scale.x");
    const float sy = stored.getFloatValue ("transform.scale.y");

    // These are still in the frame they were saved in; the rescale below converts both. In mode 4
    // a centre of (1000, 500) and a width of 400 from a 2000 x 1000 image become (500, 500) and
    // 200 on a 1000 x 1000 one.
    center = withUnitThird (cx, cy);
    scale = withUnitThird (sx, sy);

    // A stored image size lets every mode but the relative one refit the placement as it
    // was made; without one, the values are taken as relative to the thousand frame.
    if (mode != 1 && origWidth != 0.0f && origHeight != 0.0f)
        SxTransform::rescale (toSize (imageSize), fromSize (origWidth, origHeight), 4);
    else
        SxTransform::rescale (toSize (imageSize), fromSize (relativeFrame, relativeFrame), mode);

    orientation = stored.getFloatValue ("transform.orientation");
    isSelected = stored.getIntValue ("isSelected") != 0;
    update();
    return xml != nullptr;
}
