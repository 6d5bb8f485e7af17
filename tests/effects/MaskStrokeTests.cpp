/*
 * Checks how point lists and mask strokes are stored, read back and turned into mask pixels. The
 * point list tests write or hand-build stored texts and read them through readPointList, including
 * older forms and damaged ones. The stroke tests then follow the drawing side: stored strokes are
 * scaled on loading, buildStrokeMask lays them over a base of 0 or 255, and a line still being
 * drawn is held in a mask of its own until it is committed. Expected pixels are worked out by hand
 * or stamped separately.
 */
#include "effects/painting/MaskStrokes.h"

#include "foundation/data/SxPropertySet.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/paint/BrushStamping.h"
#include "foundation/paint/SxBrush.h"

#include <gtest/gtest.h>

namespace
{
// The constructor is given x and y alone, so the other four fields are set afterwards, in the
// order the round trip compares them.
SxPoint point6 (float x, float y, float z, float a, float b, float c)
{
    SxPoint p (x, y);
    p.z = z;
    p.extra1 = a;
    p.extra2 = b;
    p.extra3 = c;
    return p;
}

// Builds a stored text by hand: the ints first, then the floats, four bytes apiece. JUCE's
// encoding puts the byte count and a dot before the characters, so { 2 } with six floats gives 28
// bytes and a text starting with \"28.\".
juce::String blockText (const std::vector<int32_t>& ints, const std::vector<float>& floats)
{
    juce::MemoryOutputStream out;
    for (int32_t v : ints)
        out.writeInt (v);
    for (float v : floats)
        out.writeFloat (v);
    return out.getMemoryBlock().toBase64Encoding();
}

bool allBytes (const SxImageAlphaByte& mask, uint8_t value)
{
    return std::all_of (mask.pixels, mask.pixels + mask.getNumBytes(), [=] (uint8_t b) { return b == value; });
}
} // namespace

TEST (PointLists, SixFloatFormRoundTripsAndHasTheStoredLength)
{
    const std::vector<SxPoint> points = { point6 (1.5f, 2.0f, 1.0f, 0.25f, -3.0f, 9.0f),
                                          point6 (100.0f, 200.0f, 0.5f, 0.0f, 0.0f, 1.0f),
                                          point6 (-4.0f, 1e6f, 1.0f, 2.0f, 3.0f, 4.0f) };
    SxPropertySet set;
    writePointList (points, set, "pointList0");
    const juce::String text = set.getValue ("pointList0");
    EXPECT_TRUE (text.startsWith ("80."));
    // Three points of six floats take 72 bytes, and 8 more come before them, which makes 80. At
    // six bits a character, 640 bits need 107 characters, and \"80.\" adds three.
    EXPECT_EQ (text.length(), 3 + 107);

    // Starts with a point of its own so that a reader which appended instead of replacing would
    // give four points.
    std::vector<SxPoint> back { SxPoint (7.0f, 7.0f) };
    ASSERT_TRUE (readPointList (back, set, "pointList0").wasOk());
    ASSERT_EQ (back.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (back[i].x, points[i].x);
        EXPECT_EQ (back[i].y, points[i].y);
        EXPECT_EQ (back[i].z, points[i].z);
        EXPECT_EQ (back[i].extra1, points[i].extra1);
        EXPECT_EQ (back[i].extra2, points[i].extra2);
        EXPECT_EQ (back[i].extra3, points[i].extra3);
    }
}

TEST (PointLists, OlderFormsFillTheOtherFieldsWithPointDefaults)
{
    SxPropertySet set;
    // Two-float form: count, the points, then the two document-size floats.
    set.setValue ("legacy", blockText ({ 2 }, { 10.0f, 20.0f, 30.0f, 40.0f, 1000.0f, 800.0f }));
    // The items are numbered from 0 and each coordinate has its own key. This form has no z or
    // extra values, so they must come from the point's defaults.
    set.setValue ("xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist><dict><key>Count</key><string>2</string>"
                         "<key>Item=0ValueX</key><string>1.5</string><key>Item=0ValueY</key><string>2.5</string>"
                         "<key>Item=1ValueX</key><string>3</string><key>Item=1ValueY</key><string>4</string>"
                         "</dict></plist>");
    set.setValue ("xmlEmpty", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist><dict><key>Count</key>"
                              "<string>0</string></dict></plist>");

    std::vector<SxPoint> points;
    ASSERT_TRUE (readPointList (points, set, "legacy").wasOk());
    ASSERT_EQ (points.size(), 2u);
    EXPECT_EQ (points[1].x, 30.0f);
    EXPECT_EQ (points[1].y, 40.0f);
    EXPECT_EQ (points[0].z, 1.0f);
    EXPECT_EQ (points[0].extra1, 0.0f);

    ASSERT_TRUE (readPointList (points, set, "xml").wasOk());
    ASSERT_EQ (points.size(), 2u);
    EXPECT_EQ (points[0].x, 1.5f);
    EXPECT_EQ (points[1].y, 4.0f);
    EXPECT_EQ (points[1].z, 1.0f);

    ASSERT_TRUE (readPointList (points, set, "xmlEmpty").wasOk());
    EXPECT_TRUE (points.empty());
    // A key that was not stored counts as an empty list and succeeds, unlike a text that is there
    // but cannot be read.
    ASSERT_TRUE (readPointList (points, set, "missing").wasOk());
    EXPECT_TRUE (points.empty());
}

TEST (PointLists, DamagedTextsGiveNoPointsAndNoLargeAllocation)
{
    // The counts are chosen to catch size arithmetic as well as short data. At 8 bytes a point,
    // 0x40000000 points need 0x200000000 bytes, which wraps to 0 in 32 bits and would pass a
    // careless length check. In the third text two points need twelve floats and nine are given,
    // so even the complete first point must not be returned.
    const juce::String texts[] = {
        blockText ({ 258, 0x7fffffff }, { 1.0f, 2.0f }),         // count far beyond the bytes
        blockText ({ 258, -1 }, {}),                              // negative count
        blockText ({ 258, 2 }, { 1, 2, 3, 4, 5, 6, 7, 8, 9 }),    // second point cut short
        blockText ({ 258 }, {}),                                  // no count at all
        blockText ({ 0x40000000 }, { 1.0f, 2.0f, 3.0f }),         // two-float count beyond the bytes
        blockText ({ 1 }, { 1.0f, 2.0f }),                        // two-float form without its trailer
        "2000000000.",                                            // declares bytes it does not carry
        "8.ABCDEFGH!",                                            // a character outside the alphabet
        "x.ABCD",
        "<plist><dict><key>Count</key>",                          // unreadable XML
    };
    for (const auto& text : texts)
    {
        SxPropertySet set;
        set.setValue ("p", text);
        // Holds a point beforehand, so the empty result shows that a failed read clears the list
        // and leaves nothing stale.
        std::vector<SxPoint> points { SxPoint (1.0f, 1.0f) };
        EXPECT_TRUE (readPointList (points, set, "p").failed()) << text;
        EXPECT_TRUE (points.empty()) << text;
    }

    // An XML count beyond its items reads only the items there are.
    SxPropertySet set;
    set.setValue ("p", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist><dict><key>Count</key>"
                       "<string>2147483647</string><key>Item=0ValueX</key><string>5</string>"
                       "<key>Item=0ValueY</key><string>6</string></dict></plist>");
    std::vector<SxPoint> points;
    // The result is not checked, since either answer will do here; what counts is that the huge
    // count does not decide how many points are made.
    readPointList (points, set, "p");
    EXPECT_LE (points.size(), 1u);
}

TEST (MaskStrokes, StoredStrokesRoundTripScaledAndTheirCountIsBounded)
{
    std::vector<MaskStroke> strokes (2);
    strokes[0].points = { SxPoint (10.0f, 20.0f), SxPoint (30.0f, 40.0f) };
    strokes[0].brushSize = 12.0f;
    strokes[0].brushOpacity = 0.75f;
    strokes[1].points = { SxPoint (5.0f, 5.0f) };
    strokes[1].brushSize = 8.0f;
    strokes[1].brushOpacity = 1.0f;
    strokes[1].remove = true;

    SxPropertySet set;
    saveMaskStrokes (set, strokes);
    std::vector<MaskStroke> back;
    // The factors are 4 across and 2 down, so the point (30, 40) becomes (120, 80). The brush size
    // has a single value and follows the 4: 12 becomes 48. Opacity and remove are not scaled.
    loadMaskStrokes (set, back, 4.0f, 2.0f);
    ASSERT_EQ (back.size(), 2u);
    EXPECT_EQ (back[0].points[1].x, 120.0f);
    EXPECT_EQ (back[0].points[1].y, 80.0f);
    EXPECT_EQ (back[0].brushSize, 48.0f);
    EXPECT_EQ (back[0].brushOpacity, 0.75f);
    EXPECT_FALSE (back[0].remove);
    EXPECT_TRUE (back[1].remove);

    SxPropertySet damaged;
    damaged.setIntValue ("pointMaskListCount", 2147483647);
    // back still holds the two strokes loaded above, so a size of at most 1 also shows that
    // loading replaces them.
    loadMaskStrokes (damaged, back, 1.0f, 1.0f);
    EXPECT_LE (back.size(), 1u);
    // A missing opacity reads 0.5.
    if (! back.empty())
    {
        EXPECT_EQ (back[0].brushOpacity, 0.5f);
    }

    // NaN compares false with everything and could slip through a plain range check, so it has to
    // end as 0. For a 100 by 50 mask the upper limit is 200, which infinity and 1e30 are both
    // brought down to.
    EXPECT_EQ (limitMaskBrushSize (std::nanf (""), 100, 50), 0.0f);
    EXPECT_EQ (limitMaskBrushSize (INFINITY, 100, 50), 200.0f);
    EXPECT_EQ (limitMaskBrushSize (1e30f, 100, 50), 200.0f);
    EXPECT_EQ (limitMaskBrushSize (-5.0f, 100, 50), 0.0f);
    EXPECT_EQ (limitMaskBrushSize (37.5f, 100, 50), 37.5f);
}

TEST (MaskStrokes, FillDecidesTheBaseAndABrushOffLineLeavesItsComplement)
{
    SxImageAlphaByte mask (60, 40);
    buildStrokeMask (mask, {}, false);
    EXPECT_TRUE (allBytes (mask, 0));
    buildStrokeMask (mask, {}, true);
    EXPECT_TRUE (allBytes (mask, 255));

    MaskStroke off;
    off.points = { SxPoint (20.0f, 20.0f), SxPoint (26.0f, 22.0f) };
    off.brushSize = 10.0f;
    off.brushOpacity = 1.0f;
    off.remove = true;
    buildStrokeMask (mask, { off }, true);

    // The line's own coverage s, stamped independently.
    SxImageAlphaByte coverage (60, 40);
    // One dab goes at each stored point with nothing between them. The equality below therefore
    // also holds buildStrokeMask to stamping the points as they are, without filling in the line
    // from (20, 20) to (26, 22).
    SxBrush brush (10.0f, 1.0f, 1.0f);
    for (const auto& p : off.points)
        stampBrushAlpha (coverage, p, 255, brush);
    // Over a base of 255, taking away a coverage of s leaves 255 - s: full coverage gives 0, none
    // gives 255, and the soft edge must match to the exact byte.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ (mask.getRow (y)[x], 255 - coverage.getRow (y)[x]) << x << ", " << y;
    EXPECT_EQ (mask.getRow (20)[20], 0);
    EXPECT_EQ (mask.getRow (0)[0], 255);

    // Laying the same line back on at full opacity brings the whole mask back up.
    MaskStroke on = off;
    on.remove = false;
    SxImageAlphaByte restored (60, 40);
    buildStrokeMask (restored, { on }, false);
    EXPECT_EQ (restored.getRow (20)[20], 255);
    EXPECT_EQ (restored.getRow (0)[0], 0);

    // A stroke without points or with a size no brush can take changes nothing.
    MaskStroke empty, huge = on;
    huge.brushSize = std::nanf ("");
    // The base is 255 and both strokes add, so a wrongly laid one could not show as a brighter
    // pixel; the check is that neither disturbs the full mask.
    buildStrokeMask (restored, { empty, huge }, true);
    EXPECT_TRUE (allBytes (restored, 255));
}

TEST (MaskStrokes, StoredStrokesBeyondTheDabBoundAreLeftOut)
{
    // A 40 x 30 mask allows 1024 x 1200 dab pixels; a full-mask brush lays 1200 a dab, so a
    // stroke of 1024 dabs fits and the brush-off stroke after it does not.
    SxImageAlphaByte mask (40, 30);
    MaskStroke fits;
    // 1024 dabs at 1200 pixels come to 1228800, exactly what the mask allows. This stroke must
    // still be laid, so the bound is inclusive.
    fits.points.assign ((size_t) maskDabPixelsPerPixel, SxPoint (20.0f, 15.0f));
    fits.brushSize = 200.0f;
    fits.brushOpacity = 1.0f;
    MaskStroke beyond = fits;
    beyond.points.resize (1);
    beyond.remove = true;
    // The single dab of beyond would be number 1025 and is dropped, which leaves the centre at
    // 255. Had it been laid, the centre would be 0, as in the shorter case below.
    buildStrokeMask (mask, { fits, beyond }, false);
    EXPECT_EQ (mask.getRow (15)[20], 255);

    // Within the bound the brush-off stroke is laid as usual.
    fits.points.resize (10);
    buildStrokeMask (mask, { fits, beyond }, false);
    EXPECT_EQ (mask.getRow (15)[20], 0);
}

TEST (MaskStrokes, LiveLineCommitsAndCompositesAsItsToolDraws)
{
    // Committing a brush-on line at 0.75 over an empty mask.
    SxImageAlphaByte mask (4, 1), live (4, 1);
    live.pixels[1] = 255;
    live.pixels[2] = 100;
    // The line's bytes are scaled by the opacity: 255 x 0.75 = 191.25 gives 191, and 100 x 0.75
    // gives 75. The live mask must end empty, or the next line would start with this one's pixels.
    commitLiveStrokeMask (mask, live, 0.75f, true);
    EXPECT_EQ (mask.pixels[0], 0);
    EXPECT_EQ (mask.pixels[1], 191);
    EXPECT_EQ (mask.pixels[2], 75);
    EXPECT_TRUE (allBytes (live, 0));

    // A brush-off line at 1.0 over a full mask.
    std::fill (mask.pixels, mask.pixels + 4, (uint8_t) 255);
    live.pixels[1] = 255;
    live.pixels[2] = 51;
    // Brushing off lowers the mask by the line's share: 255 with a line byte of 51 leaves 204, and
    // a full line byte leaves 0.
    commitLiveStrokeMask (mask, live, 1.0f, false);
    EXPECT_EQ (mask.pixels[0], 255);
    EXPECT_EQ (mask.pixels[1], 0);
    EXPECT_EQ (mask.pixels[2], 204);

    // While drawing with brush-on at 0.75 over m = 0 and t = 255 the layer shows at 191.
    SxImageRgbaBytes destination (2, 1), canvas (2, 1);
    SxImageAlphaByte m (2, 1), t (2, 1);
    canvas.fill (packColour (255, 200, 100, 50));
    t.pixels[0] = 255;
    // The mask and the line are passed separately, so the preview needs no commit. The opacity
    // ends up in the pixel's alpha, 191, while its colour values stay as they were.
    compositeWhileBrushing (destination, canvas, m, t, SxRect (0, 0, 1, 0), true, 0.75f, 1.0f);
    EXPECT_EQ (destination.getPixel (0, 0), packColour (191, 200, 100, 50));
    EXPECT_EQ (destination.getPixel (1, 0), 0u);   // neither mask nor line: unchanged

    // Brush-off over a full mask takes the line's pixels out.
    std::fill (m.pixels, m.pixels + 2, (uint8_t) 255);
    destination.clear();
    // t still covers just the first pixel. The second one being drawn shows that the rectangle
    // includes its right and bottom edges, since (0, 0, 1, 0) reaches x = 1.
    compositeWhileBrushing (destination, canvas, m, t, SxRect (0, 0, 1, 0), false, 1.0f, 1.0f);
    EXPECT_EQ (destination.getPixel (0, 0), 0u);
    EXPECT_EQ (destination.getPixel (1, 0), packColour (255, 200, 100, 50));
}
