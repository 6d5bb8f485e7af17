/*
 * Checks how a placement is saved into a property set, loaded for an image of another size, and
 * carried along by a parent placement. Saving puts a nested set, as XML text, under one key; the
 * tests unpack that text to check the stored numbers and then load it again through the placement
 * itself. The last argument of save and load picks the mode: 1 works in a frame of 1000 by 1000,
 * while 4 keeps pixel values beside the image size they belong to.
 */
#include "foundation/data/SxPropertySet.h"
#include "foundation/geometry/SxPlacement.h"

#include <gtest/gtest.h>
#include <cmath>

namespace
{
SxPlacement makePlacement (float cx, float cy, float w, float h, double orientation = 0.0)
{
    SxPlacement p;
    p.center = SxPoint (cx, cy);
    p.scale = SxPoint (w, h);
    p.orientation = orientation;
    // Runs after all fields are written, so that what it derives from them matches.
    p.update();
    return p;
}

// A missing or unparsable key leaves the result empty, so a later comparison fails on an empty
// text.
SxPropertySet nestedSet (const SxPropertySet& set, const char* key)
{
    SxPropertySet nested;
    if (const auto xml = set.getXmlValue (key))
        nested.restoreFromXml (*xml);
    return nested;
}
}

TEST (Placements, RelativeModeStoresAThousandFrameAndStretches)
{
    auto p = makePlacement (1000, 500, 200, 100, 0.25);
    p.isSelected = true;

    SxPropertySet set;
    p.saveToPropertySet (set, "edgePlacement", SxSize (2000, 1000), 1);

    const auto stored = nestedSet (set, "edgePlacement");
    // Each axis is scaled by itself: 1000 of 2000 across gives 500, 200 of 2000 gives 100, and 100
    // of 1000 down gives 100.
    EXPECT_EQ (stored.getValue ("origImageSize.x"), "2000");
    EXPECT_EQ (stored.getValue ("transform.center.x"), "500");
    EXPECT_EQ (stored.getValue ("transform.center.y"), "500");
    EXPECT_EQ (stored.getValue ("transform.scale.x"), "100");
    EXPECT_EQ (stored.getValue ("transform.scale.y"), "100");
    EXPECT_EQ (stored.getValue ("transform.orientation"), "0.25");
    EXPECT_EQ (stored.getValue ("isSelected"), "1");

    SxPlacement loaded;
    ASSERT_TRUE (loaded.loadFromPropertySet (set, "edgePlacement", SxSize (4000, 2000), 1));
    // The way back uses the new size: 500 / 1000 * 4000 = 2000 and 100 / 1000 * 4000 = 400.
    EXPECT_FLOAT_EQ (loaded.center.x, 2000);
    EXPECT_FLOAT_EQ (loaded.center.y, 1000);
    EXPECT_FLOAT_EQ (loaded.scale.x, 400);
    EXPECT_FLOAT_EQ (loaded.scale.y, 200);
    EXPECT_EQ (loaded.scale.z, 1.0f);
    EXPECT_FLOAT_EQ ((float) loaded.orientation, 0.25f);
    EXPECT_TRUE (loaded.isSelected);
    // Loading updates the corners.
    EXPECT_NEAR (loaded.getHandlePoint (4).x, 2000 - 100 * std::sin (0.25), 0.05);
}

TEST (Placements, AbsoluteModeRefitsThroughTheStoredImageSize)
{
    const auto p = makePlacement (500, 500, 700, 250);
    SxPropertySet set;
    p.saveToPropertySet (set, "edgePlacement", SxSize (1000, 1000), 4);
    EXPECT_EQ (nestedSet (set, "edgePlacement").getValue ("transform.center.x"), "500");

    SxPlacement wider;
    // The smaller of 2000 / 1000 and 1000 / 1000 is 1, so the size stays, while the middle of the
    // stored image moves to the middle of the new one.
    wider.loadFromPropertySet (set, "edgePlacement", SxSize (2000, 1000), 4);
    EXPECT_FLOAT_EQ (wider.center.x, 1000);
    EXPECT_FLOAT_EQ (wider.center.y, 500);
    EXPECT_FLOAT_EQ (wider.scale.x, 700);
    EXPECT_FLOAT_EQ (wider.scale.y, 250);
    EXPECT_FALSE (wider.isSelected);

    SxPlacement half;
    // Here the ratios are 0.5 and 0.8; the smaller one turns a width of 700 into 350.
    half.loadFromPropertySet (set, "edgePlacement", SxSize (500, 800), 4);
    EXPECT_FLOAT_EQ (half.center.x, 250);
    EXPECT_FLOAT_EQ (half.center.y, 400);
    EXPECT_FLOAT_EQ (half.scale.x, 350);
}

TEST (Placements, MissingOrDamagedKeyGivesTheZeroPlacement)
{
    SxPropertySet set;
    set.setValue ("broken", "<plist><dict");

    for (const char* key : { "missing", "broken" })
    {
        SCOPED_TRACE (key);
        // Starts with values other than zero, so that a failed load has something to clear.
        auto p = makePlacement (10, 10, 5, 5, 1.0);
        p.isSelected = true;
        EXPECT_FALSE (p.loadFromPropertySet (set, key, SxSize (100, 100), 4));
        EXPECT_EQ (p.center.x, 0.0f);
        EXPECT_EQ (p.scale.x, 0.0f);
        EXPECT_EQ (p.scale.y, 0.0f);
        EXPECT_EQ (p.orientation, 0.0);
        EXPECT_FALSE (p.isSelected);
    }

    // Absolute mode without a stored image size falls back to the thousand frame.
    SxPropertySet stored;
    stored.setFloatValue ("transform.center.x", 500);
    stored.setFloatValue ("transform.scale.x", 100);
    const auto xml = stored.createXml ("p");
    set.setValue ("old", xml.get());
    SxPlacement p;
    // The centre becomes 500 / 1000 * 2000 = 1000, but the width stays 100 because the smaller
    // ratio, 1000 / 1000, applies to sizes.
    p.loadFromPropertySet (set, "old", SxSize (2000, 1000), 4);
    EXPECT_FLOAT_EQ (p.center.x, 1000);
    EXPECT_FLOAT_EQ (p.scale.x, 100);
}

TEST (Placements, FollowTransformKeepsAChildAttached)
{
    const auto oldParent = makePlacement (100, 100, 200, 100);
    const auto newParent = makePlacement (300, 200, 400, 100, 0.5);
    auto child = makePlacement (150, 100, 20, 10, 0.1);   // u = 0.75, v = 0.5

    // The new parent comes first. Width grows by 400 / 200, height by 100 / 100, and the parent's
    // turn of 0.5 is added to 0.1.
    child.followTransform (newParent, oldParent);
    EXPECT_FLOAT_EQ (child.scale.x, 40);
    EXPECT_FLOAT_EQ (child.scale.y, 10);
    EXPECT_NEAR (child.orientation, 0.6, 1e-6);

    float u = child.center.x, v = child.center.y;
    // Overwrites u and v with fractions of the parent's box, which must equal those the child had
    // in the old parent.
    newParent.mapToLocal (u, v);
    EXPECT_NEAR (u, 0.75f, 1e-5f);
    EXPECT_NEAR (v, 0.5f, 1e-5f);
    // The corners follow.
    EXPECT_NEAR (child.getHandlePoint (7).x, child.center.x + 20 * std::cos (0.6), 1e-3);
}
