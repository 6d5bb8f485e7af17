/*
 * Turns stored mask strokes into an alpha mask and back into settings, and shows a line while it
 * is still being drawn. Saving writes numbered keys with encoded point lists; loading accepts
 * three point forms, then scales and bounds the values. buildStrokeMask replays the strokes in
 * order over the initial fill. A line in progress stays in a separate live mask, which
 * compositeWhileBrushing blends for display and commitLiveStrokeMask folds into the mask and then
 * zeroes. The add and remove arithmetic appears in all three places, so a change to one has to be
 * matched in the others.
 */
#include "effects/painting/MaskStrokes.h"

#include "foundation/data/CheckedNumbers.h"
#include "foundation/data/StoredText.h"
#include "foundation/data/SxPropertySet.h"
#include "foundation/data/XmlParsing.h"
#include "foundation/geometry/ClipRect.h"
#include "foundation/image/PixelArithmetic.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/paint/BrushStamping.h"
#include "foundation/paint/SxBrush.h"
#include "platform/SystemLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int32_t sixFloatTag = 258;

// Built byte by byte, lowest first, so neither the alignment of p nor the byte order of the
// machine matters: 2, 1, 0, 0 reads as 258.
int32_t readInt32 (const uint8_t* p) noexcept
{
    return (int32_t) ((uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24));
}

// The bits are copied with memcpy because reading an integer through a float pointer is undefined
// in C++.
float readFloat32 (const uint8_t* p) noexcept
{
    const uint32_t bits = (uint32_t) readInt32 (p);
    float value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

// JUCE offers the pair list only through a non-const accessor; it is only counted here.
int countPairs (const SxPropertySet& set) noexcept
{
    return const_cast<SxPropertySet&> (set).getAllProperties().size();
}

void appendFloat32 (juce::MemoryOutputStream& out, float value)
{
    out.writeFloat (value);   // JUCE streams write little-endian
}

// A stored pen pressure: 0 .. 1, and full pressure when not a number.
float storedPressure (float z) noexcept
{
    return (float) limitNumber (z, 0.0, 1.0, 1.0);
}

// The older XML form: a property set with "Count" and "Item=<i>ValueX" / "Item=<i>ValueY".
juce::Result readXmlPointList (std::vector<SxPoint>& points, const juce::String& text)
{
    auto xml = parseXmlText (text);
    if (xml == nullptr)
        return juce::Result::fail ("the point list is not readable XML");
    SxPropertySet items;
    items.restoreFromXml (*xml);
    // A negative count ends up as an empty list and counts as success, since only a count above
    // the usable one fails below.
    const int stored = items.getIntValue ("Count", 0);
    // Each point needs its two items; a count beyond them cannot be honoured.
    const int present = countPairs (items);
    // "Count" is itself one of the pairs and the integer division drops it: three points make 7
    // pairs, and 7 / 2 gives 3.
    const int count = std::clamp (stored, 0, present / 2);
    points.reserve ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        const juce::String prefix = "Item=" + juce::String (i);
        points.emplace_back (items.getFloatValue (prefix + "ValueX", 0.0f), items.getFloatValue (prefix + "ValueY", 0.0f));
    }
    // The points read so far are still in the vector here; readPointList empties it on failure.
    if (stored > count)
        return juce::Result::fail ("the point list names " + juce::String (stored) + " points and holds "
                                   + juce::String (count));
    return juce::Result::ok();
}

// The first integer picks the form: the tag means six floats per point, anything else is the count
// of the two-float form. Sizes are checked in 64 bits before any allocation, so a huge count
// cannot overflow the sum or reserve memory. Surplus bytes at the end are accepted.
juce::Result readBlockPointList (std::vector<SxPoint>& points, const juce::MemoryBlock& block)
{
    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    const int64_t size = (int64_t) block.getSize();
    if (size < 4)
        return juce::Result::fail ("the point list is too short to hold a count");

    if (readInt32 (bytes) == sixFloatTag)
    {
        if (size < 8)
            return juce::Result::fail ("the point list is too short to hold a count");
        const int64_t count = readInt32 (bytes + 4);
        // Eight bytes of header and 24 per point, so two points need at least 56 bytes.
        if (count < 0 || 8 + 24 * count > size)
            return juce::Result::fail ("the point list names " + juce::String (count) + " points in "
                                       + juce::String (size) + " bytes");
        points.resize ((size_t) count);
        for (int64_t i = 0; i < count; ++i)
        {
            const uint8_t* p = bytes + 8 + 24 * i;
            auto& point = points[(size_t) i];
            point.x = readFloat32 (p);
            point.y = readFloat32 (p + 4);
            point.z = storedPressure (readFloat32 (p + 8));
            point.extra1 = readFloat32 (p + 12);
            point.extra2 = readFloat32 (p + 16);
            point.extra3 = readFloat32 (p + 20);
        }
        return juce::Result::ok();
    }

    // The two-float form: count, the points, then two floats the reader does not use.
    const int64_t count = readInt32 (bytes);
    // Four bytes of count, 8 per point and 8 unused at the end, so two points need at least 28
    // bytes and even an empty list needs 12.
    if (count < 0 || 12 + 8 * count > size)
        return juce::Result::fail ("the point list names " + juce::String (count) + " points in "
                                   + juce::String (size) + " bytes");
    points.reserve ((size_t) count);
    for (int64_t i = 0; i < count; ++i)
        points.emplace_back (readFloat32 (bytes + 4 + 8 * i), readFloat32 (bytes + 8 + 8 * i));
    return juce::Result::ok();
}

// Visits the integer pixels of an inclusive rectangle already clipped to the image.
template <typename Visit>
void forEachPixel (const SxRect& box, Visit&& visit)
{
    for (int y = (int) box.top; (float) y <= box.bottom; ++y)
        for (int x = (int) box.left; (float) x <= box.right; ++x)
            visit (x, y);
}

void clearWithin (SxImageAlphaByte& image, const SxRect& box)
{
    forEachPixel (box, [&] (int x, int y) { image.getRow (y)[x] = 0; });
}
} // namespace

// Always writes the six-float form, whichever form the points were read from. An empty list still
// gets its 8-byte header.
void writePointList (const std::vector<SxPoint>& points, SxPropertySet& set, const juce::String& key)
{
    juce::MemoryOutputStream out;
    out.writeInt (sixFloatTag);
    out.writeInt ((int) points.size());
    for (const auto& p : points)
        for (float v : { p.x, p.y, p.z, p.extra1, p.extra2, p.extra3 })
            appendFloat32 (out, v);
    // JUCE's MemoryBlock text puts the byte count and a dot before the data and uses its own
    // alphabet, so standard base64 tools cannot read it.
    set.setStringValue (key, out.getMemoryBlock().toBase64Encoding());
}

// Empty text is success with no points. On failure the list is empty too, so callers never see
// part of a line; only the result tells the two apart.
juce::Result readPointList (std::vector<SxPoint>& points, const SxPropertySet& set, const juce::String& key)
{
    points.clear();
    const juce::String text = set.getValue (key).trim();
    if (text.isEmpty())
        return juce::Result::ok();

    juce::Result result = juce::Result::ok();
    if (text.startsWithChar ('<'))
    {
        result = readXmlPointList (points, text);
    }
    else
    {
        juce::MemoryBlock block;
        result = decodeStoredText (text, block);
        if (result)
            result = readBlockPointList (points, block);
    }
    if (result.failed())
        points.clear();
    return result;
}

// Key names and numbering must match loadMaskStrokes. Keys left in the set from a longer list are
// not removed, but the count keeps them from being read.
void saveMaskStrokes (SxPropertySet& set, const std::vector<MaskStroke>& strokes)
{
    set.setIntValue ("pointMaskListCount", (int) strokes.size());
    for (size_t i = 0; i < strokes.size(); ++i)
    {
        const juce::String n ((int) i);
        writePointList (strokes[i].points, set, "pointList" + n);
        set.setIntValue ("shouldRemove" + n, strokes[i].remove ? 1 : 0);
        set.setFloatValue ("brushSize" + n, strokes[i].brushSize);
        set.setFloatValue ("brushOpacity" + n, strokes[i].brushOpacity);
    }
}

void loadMaskStrokes (const SxPropertySet& set, std::vector<MaskStroke>& strokes, float scaleX, float scaleY,
                      float missingOpacity)
{
    strokes.clear();
    // A stroke is at least its point-list key; a larger count is damage, not strokes.
    const int count = std::clamp (set.getIntValue ("pointMaskListCount", 0), 0, countPairs (set));
    strokes.reserve ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        const juce::String n (i);
        MaskStroke stroke;
        // The result is dropped on purpose of position: an unreadable list yields a stroke without
        // points, which buildStrokeMask skips, and the other strokes keep their order.
        readPointList (stroke.points, set, "pointList" + n);
        for (auto& p : stroke.points)
        {
            p.x *= scaleX;
            p.y *= scaleY;
        }
        stroke.remove = set.getIntValue ("shouldRemove" + n, 0) != 0;
        // Sizes are held to the image when the mask is built; opacities are 0 .. 1 here.
        stroke.brushSize = set.getFloatValue ("brushSize" + n, 0.0f) * scaleX;
        if (std::isnan (stroke.brushSize))
            stroke.brushSize = 0.0f;
        stroke.brushOpacity = (float) limitNumber (set.getFloatValue ("brushOpacity" + n, missingOpacity), 0.0, 1.0, missingOpacity);
        strokes.push_back (std::move (stroke));
    }
}

// The limit is twice the longer side, so an 800 by 600 image allows up to 1600. NaN is handled
// first because clamp would pass it through, and converting it to an integer later is undefined.
float limitMaskBrushSize (float size, int imageWidth, int imageHeight) noexcept
{
    if (std::isnan (size))
        return 0.0f;
    const float largest = 2.0f * (float) std::max (1, std::max (imageWidth, imageHeight));
    return std::clamp (size, 0.0f, largest);
}

// Each stroke is stamped into scratch at full strength, scaled once by its opacity and then merged
// into the mask. Order matters, because a removing stroke only affects what was laid before it.
// Scratch has to be blank again before the next stroke.
void buildStrokeMask (SxImageAlphaByte& mask, const std::vector<MaskStroke>& strokes, bool initialFill)
{
    if (mask.pixels == nullptr)
        return;
    std::fill (mask.pixels, mask.pixels + mask.getNumBytes(), (uint8_t) (initialFill ? 255 : 0));

    SxImageAlphaByte scratch (mask.width, mask.height);
    const SxRect bounds (0.0f, 0.0f, (float) mask.width - 1.0f, (float) mask.height - 1.0f);
    // Stored strokes may ask for any number of dabs of any size: the dab pixels laid are held
    // to a fixed number per mask pixel, and strokes beyond it are left out and logged.
    int64_t budget = maskDabPixelsPerPixel * (int64_t) mask.width * (int64_t) mask.height;
    for (size_t k = 0; k < strokes.size(); ++k)
    {
        const auto& stroke = strokes[k];
        if (stroke.points.empty())
            continue;
        const float size = limitMaskBrushSize (stroke.brushSize, mask.width, mask.height);
        // A dab never lays more pixels than the mask holds.
        const int64_t side = (int64_t) size + 1;
        // The cost is an estimate from the full square of each dab, taken before anything is
        // stamped. On a 100 by 50 mask a size of 60 has side 61, so each point costs 61 * 50 =
        // 3050.
        budget -= (int64_t) stroke.points.size() * std::min<int64_t> (side, mask.width) * std::min<int64_t> (side, mask.height);
        if (budget < 0)
        {
            platform::writeToSystemLog ("Mask: the strokes ask for more brush dabs than the mask allows; "
                                        + juce::String ((int) (strokes.size() - k)) + " of "
                                        + juce::String ((int) strokes.size()) + " strokes left out");
            // Later strokes are dropped as well, even small ones that would fit, so the mask is
            // the result of an unbroken run from the first stroke.
            break;
        }
        SxBrush brush ((float) (int) size, 1.0f, 1.0f);
        // Half the size plus a margin of 3 pixels, so size 20 reaches 13. The box must cover every
        // pixel the dabs touch, since only the box is merged and cleared.
        const float reach = size / 2.0f + 3.0f;
        SxRect box;
        for (const auto& p : stroke.points)
        {
            stampBrushAlpha (scratch, p, 255, brush);
            box.left = std::min (box.left, p.x - reach);
            box.top = std::min (box.top, p.y - reach);
            box.right = std::max (box.right, p.x + reach);
            box.bottom = std::max (box.bottom, p.y + reach);
        }
        if (! std::isfinite (box.left + box.top + box.right + box.bottom) || ! clipRectToBounds (box, bounds))
        {
            // Without a usable box there is no telling where dabs landed, so the whole of scratch
            // is cleared to keep them out of the next stroke.
            std::fill (scratch.pixels, scratch.pixels + scratch.getNumBytes(), (uint8_t) 0);
            continue;
        }

        const float opacity = (float) limitNumber (stroke.brushOpacity, 0.0, 1.0, 0.5);
        // With s at 255 and opacity 0.5, s becomes 127. Over m = 100, adding gives 100 + 127 * 155
        // / 255 = 177 and removing gives 128 / 255 * 100, cut to 50. Neither can leave 0 .. 255.
        forEachPixel (box, [&] (int x, int y) {
            uint8_t& s = scratch.getRow (y)[x];
            s = limitByte ((int) ((float) s * opacity));
            uint8_t& m = mask.getRow (y)[x];
            if (stroke.remove)
                m = (uint8_t) (int) ((float) (255 - s) / 255.0f * (float) m);
            else
                m = (uint8_t) (m + s * (255 - m) / 255);
        });
        clearWithin (scratch, box);
    }
}

// Merges the live line as buildStrokeMask merges a stroke, with the opacity applied here and not
// in the live pixels. A live value of 200 at opacity 0.5 counts as 100, turning a mask value of 50
// into 130 when adding or 30 when removing.
void commitLiveStrokeMask (SxImageAlphaByte& mask, SxImageAlphaByte& live, float opacity, bool adds)
{
    const size_t n = std::min (mask.getNumBytes(), live.getNumBytes());
    if (mask.width == live.width && mask.height == live.height && mask.pixels != nullptr)
    {
        for (size_t i = 0; i < n; ++i)
        {
            int t = live.pixels[i];
            if (t != 0)
                t = limitByte ((int) ((float) t * opacity));
            const int m = mask.pixels[i];
            if (adds)
                mask.pixels[i] = (uint8_t) (m + t * (255 - m) / 255);
            else
                mask.pixels[i] = (uint8_t) (int) ((float) (255 - t) / 255.0f * (float) m);
        }
    }
    // This runs even when the sizes differ and nothing was merged, so a line that could not be
    // kept does not show up in the next one.
    if (live.pixels != nullptr)
        std::fill (live.pixels, live.pixels + live.getNumBytes(), (uint8_t) 0);
}

// One image for the whole program: every caller of ensureLiveStrokeMask gets a reference to it, so
// two lines drawn at once would mix.
SxImageAlphaByte gLiveStrokeMask;

// At an unchanged size the pixels are kept, including a line already begun. After a size change,
// pixel pointers taken earlier must be fetched again.
SxImageAlphaByte& ensureLiveStrokeMask (int w, int h)
{
    if (gLiveStrokeMask.pixels == nullptr || gLiveStrokeMask.width != w || gLiveStrokeMask.height != h)
        gLiveStrokeMask.reallocate (w, h);
    return gLiveStrokeMask;
}

// Gives the mask value as if the live line were already committed, without changing the mask. The
// opacity must not be negative: a product of -1 would wrap to a huge unsigned number and be cut to
// 255, full strength.
uint32_t liveMaskWeight (uint32_t m, uint8_t live, bool brushOn, float toolOpacity) noexcept
{
    const uint32_t t = std::min ((uint32_t) (int) ((float) live * toolOpacity), 255u);
    return brushOn ? m + div255 (t * (255u - m)) : div255 ((255u - t) * m);
}

// Blends strokeCanvas over destination inside area, weighted by the mask with the live line in it.
// Byte 0 of a pixel is its alpha and the colours are not premultiplied. All four images must have
// the same size, otherwise nothing is drawn. Destination is changed in place, so repeating the
// call over the same area blends again.
void compositeWhileBrushing (SxImageRgbaBytes& destination, const SxImageRgbaBytes& strokeCanvas,
                             const SxImageAlphaByte& mask, const SxImageAlphaByte& live, const SxRect& area,
                             bool brushOn, float toolOpacity, float layerOpacity, BrushingDivision division)
{
    const int w = destination.width, h = destination.height;
    if (strokeCanvas.width != w || strokeCanvas.height != h || mask.width != w || mask.height != h
        || live.width != w || live.height != h || mask.pixels == nullptr || live.pixels == nullptr)
        return;
    SxRect box = area;
    if (! clipRectToBounds (box, SxRect (0.0f, 0.0f, (float) w - 1.0f, (float) h - 1.0f)))
        return;

    forEachPixel (box, [&] (int x, int y) {
        const uint32_t o = liveMaskWeight (mask.getRow (y)[x], live.getRow (y)[x], brushOn, toolOpacity);
        const uint8_t* s = strokeCanvas.getRow (y) + (size_t) x * 4;
        uint8_t* d = destination.getRow (y) + (size_t) x * 4;
        const uint32_t a = (uint8_t) (int) ((float) o * layerOpacity);
        const uint32_t v = a * s[0];
        // 127 gives 127 + 0 and is skipped, while 128 gives 128 + 1 and goes on. A zero weight or
        // clear source therefore never reaches the divisions by sum.
        if (v + ((v + 128u) >> 8) <= 127u)
            return;
        const uint32_t cover = div255 (v);
        if (cover == 255u)
        {
            std::memcpy (d, s, 4);
            return;
        }
        // The destination keeps what the source leaves uncovered. With cover 128 over an opaque
        // pixel, below is 127 and sum 255; colours 200 over 100 then give (200 * 128 + 100 * 127)
        // / 255 = 150.
        const uint32_t below = div255 ((uint32_t) d[0] * (255u - cover));
        const uint32_t sum = cover + below;
        d[0] = (uint8_t) sum;
        // Both branches cut off the fraction, but the float product can fall just under a whole
        // number where the integer division does not, so they are not interchangeable when exact
        // pixels matter.
        if (division == BrushingDivision::reciprocal)
        {
            const float q = getSourceOverReciprocals().values[sum];
            for (int c = 1; c < 4; ++c)
                d[c] = (uint8_t) (int) ((float) (s[c] * cover + d[c] * below) * q);
            return;
        }
        for (int c = 1; c < 4; ++c)
            d[c] = (uint8_t) ((s[c] * cover + d[c] * below) / sum);
    });
}
