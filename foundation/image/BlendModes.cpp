#include "foundation/image/BlendModes.h"
#include "foundation/image/PixelArithmetic.h"
#include "foundation/image/RectVisit.h"
#include "foundation/image/RowBands.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
struct CompositeModeInfo
{
    const char* name;
    bool takesClip;
};

const CompositeModeInfo compositeModes[numCompositeModes] = {
    { "Normal", true },
    { "Darken", false },
    { "Multiply", true },
    { "Color Burn", false },
    { "Lighten", false },
    { "Screen", false },
    { "Color Dodge", false },
    { "Overlay", true },
    { "Soft Light", true },
    { "Hard Light", false },
    { "Vivid Light", false },
    { "Linear Light", false },
};

// The base-alpha mix weights per base alpha: e = 1 - Ba / 255 and 1 - e, both single.
struct BaseAlphaMix
{
    float e[256];
    float keep[256];

    BaseAlphaMix()
    {
        for (int i = 0; i < 256; ++i)
        {
            e[i] = 1.0f - (float) i / 255.0f;
            keep[i] = 1.0f - e[i];
        }
    }
};

const BaseAlphaMix baseAlphaMix;

// The shape every mode but Lighten shares: a blend value per colour channel, mixed toward
// the layer's own colour where the base is transparent, then laid over the base with the
// layer's alpha. blend (s, b, layer alpha) gives the value for one channel.
template <typename Blend>
void blendCommon (SxImageRgbaBytes& output, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                  const SxRect* clip, bool sampleScaledLayer, Blend blend) noexcept
{
    const int w = std::min (base.width, output.width);
    const int h = std::min (base.height, output.height);
    if (w < 1 || h < 1)
        return;

    VisitBox box;
    box.right = w - 1;
    box.bottom = h - 1;
    if (clip != nullptr && ! visitRect (*clip, w, h, box))
        return;

    const bool scaled = sampleScaledLayer && layer.width > 0 && layer.height > 0
                     && (layer.width != base.width || layer.height != base.height);
    const float xRatio = scaled ? (float) layer.width / (float) base.width : 1.0f;
    const float yRatio = scaled ? (float) layer.height / (float) base.height : 1.0f;

    forEachRowInBands (box.top, box.bottom, (int64_t) box.columns() * 12, [&] (int y)
    {
        const int ly = scaled ? (int) ((float) y * yRatio) : y;
        const uint8_t* layerRow = ly < layer.height ? layer.getRow (ly) : nullptr;
        // Pixels go in chunks: the blend values of a chunk first, as pixels of alpha sa and
        // colour m (alpha 0 where the layer leaves the base alone), then one source-over pass
        // over the chunk, which can take several pixels at a time. When the output is the
        // layer, a pixel's layer value may be one the chunk's copy of the base has just
        // replaced: such calls go a pixel at a time, as they always did.
        constexpr int maxChunk = 64;
        const int chunk = &output == &layer ? 1 : maxChunk;
        uint8_t blended[maxChunk * 4];
        for (int first = box.left; first <= box.right; first += chunk)
        {
            const int n = std::min (chunk, box.right - first + 1);
            const uint8_t* b = base.getRow (y) + (size_t) first * 4;
            uint8_t* o = output.getRow (y) + (size_t) first * 4;
            if (o != b)
                std::memcpy (o, b, (size_t) n * 4);

            for (int i = 0; i < n; ++i, b += 4)
            {
                uint8_t* v = blended + i * 4;
                std::memset (v, 0, 4);
                const int x = first + i;
                const int lx = scaled ? (int) ((float) x * xRatio) : x;
                if (layerRow == nullptr || lx >= layer.width)
                    continue;
                const uint8_t* s = layerRow + (size_t) lx * 4;
                const uint32_t sa = s[0];
                if (sa == 0)
                    continue;

                v[0] = (uint8_t) sa;
                if (b[0] == 255)
                {
                    // Over an opaque base the mix keeps the blend value whole (f x 1 + s x 0 = f).
                    for (int c = 0; c < 3; ++c)
                        v[c + 1] = limitByte (blend ((int) s[c + 1], (int) b[c + 1], (int) sa));
                }
                else
                {
                    const float e = baseAlphaMix.e[b[0]];
                    const float keep = baseAlphaMix.keep[b[0]];
                    for (int c = 0; c < 3; ++c)
                    {
                        const int f = blend ((int) s[c + 1], (int) b[c + 1], (int) sa);
                        v[c + 1] = limitByte ((int) ((float) f * keep + (float) s[c + 1] * e));
                    }
                }
            }
            sourceOverRun (o, blended, n);
        }
    });
}

// The blend value of every (s, b) pair, for the modes whose value does not depend on the
// layer alpha: one lookup per channel instead of the arithmetic, with the same bytes.
template <typename Blend>
const uint8_t* valueTable (Blend blend) noexcept
{
    static const std::array<uint8_t, 65536> table = [blend]
    {
        std::array<uint8_t, 65536> t {};
        for (int s = 0; s < 256; ++s)
            for (int b = 0; b < 256; ++b)
                t[(size_t) (s * 256 + b)] = (uint8_t) blend (s, b, 255);
        return t;
    }();
    return table.data();
}

template <typename Blend>
void blendByTable (SxImageRgbaBytes& output, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                   const SxRect* clip, bool sampleScaledLayer, Blend blend) noexcept
{
    const uint8_t* table = valueTable (blend);
    blendCommon (output, base, layer, clip, sampleScaledLayer,
                 [table] (int s, int b, int) { return (int) table[s * 256 + b]; });
}

// The Color Dodge value, which Vivid Light and Linear Light build on.
inline int colourDodge (int s, int b) noexcept
{
    return std::min (255, (b * 256) / (256 - s));
}

// 2 s b / 255 below the middle, the screen-like 255 - 2 (255 - s)(255 - b) / 255 above.
inline int overlayValue (bool lower, int s, int b) noexcept
{
    if (lower)
        return std::min (255, (2 * s * b) / 255);
    return std::max (0, 255 - (2 * (255 - s) * (255 - b)) / 255);
}
}

const char* getCompositeModeName (int index) noexcept
{
    return index >= 0 && index < numCompositeModes ? compositeModes[index].name : "";
}

bool compositeModeTakesClip (int index) noexcept
{
    return index >= 0 && index < numCompositeModes && compositeModes[index].takesClip;
}

bool compositeLayerImage (SxImageRgbaBytes& canvas, const SxImageRgbaBytes& layer, int index,
                          const SxRect* dirty) noexcept
{
    switch (index)
    {
        case compositeNormal:      canvas.drawImage (layer, dirty); return true;
        case compositeDarken:      blendDarken (canvas, canvas, layer); return true;
        case compositeMultiply:    blendMultiply (canvas, canvas, layer, dirty); return true;
        case compositeColorBurn:   blendColorBurn (canvas, canvas, layer); return true;
        case compositeLighten:     blendLighten (canvas, canvas, layer, 1.0f); return true;
        case compositeScreen:      blendScreen (canvas, canvas, layer); return true;
        case compositeColorDodge:  blendColorDodge (canvas, canvas, layer); return true;
        case compositeOverlay:     blendOverlay (canvas, canvas, layer, dirty); return true;
        case compositeSoftLight:   blendSoftLight (canvas, canvas, layer, dirty); return true;
        case compositeHardLight:   blendHardLight (canvas, canvas, layer); return true;
        case compositeVividLight:  blendVividLight (canvas, canvas, layer); return true;
        case compositeLinearLight: blendLinearLight (canvas, canvas, layer); return true;
        default:                   return false;
    }
}

void blendDarken (SxImageRgbaBytes& output, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer) noexcept
{
    blendByTable (output, base, layer, nullptr, false, [] (int s, int b, int) { return std::min (s, b); });
}

void blendMultiply (SxImageRgbaBytes& output, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                    const SxRect* clip) noexcept
{
    // A shift rather than a division by 255: 255 on 255 gives 254.
    blendByTable (output, base, layer, clip, false, [] (int s, int b, int) { return (s * b) >> 8; });
}

void blendColorBurn (SxImageRgbaBytes& output, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer) noexcept
{
    blendByTable (output, base, layer, nullptr, false, [] (int s, int b, int)
    {
        if (s == 0)
            return 0;
        const double q = 1.0 - (1.0 - (double) ((float) b / 255.0f)) / (double) ((float) s / 255.0f);
        return q > 0.0 ? std::min (255, (int) (q * 255.0)) : 0;
    });
}

void blendLighten (SxImageRgbaBytes& output, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                   float colourFactor) noexcept
{
    const int w = std::min (output.width, base.width);
    const int h = std::min (output.height, base.height);
    if (output.width < 1 || output.height < 1)
        return;
    // A factor far outside 0..1 could take s x factor beyond int range.
    if (! (colourFactor >= -1.0e6f && colourFactor <= 1.0e6f))
        colourFactor = colourFactor > 0.0f ? 1.0e6f : (colourFactor < 0.0f ? -1.0e6f : 0.0f);
    const ByteFractions& fractions = getByteFractions();

    forEachRowInBands (0, std::min (h, layer.height) - 1, (int64_t) w * 12, [&] (int y)
    {
        uint8_t* o = output.getRow (y);
        const uint8_t* b = base.getRow (y);
        const uint8_t* s = layer.getRow (y);
        const int n = std::min (w, layer.width);
        for (int x = 0; x < n; ++x, o += 4, b += 4, s += 4)
        {
            if (s[0] == 0)
                continue;
            if (s[0] == 255)
            {
                // Full coverage: keep 0 and weight 1 leave alpha as it is and the lighter value whole.
                for (int c = 1; c < 4; ++c)
                    o[c] = limitByte (std::max ((int) b[c], (int) ((float) s[c] * colourFactor)));
                continue;
            }
            const float a = fractions.values[s[0]];
            const float keep = 1.0f - a;
            const uint8_t oa = o[0];
            // Every value here lies well inside int range: a plain cast truncates as truncToInt.
            o[0] = limitByte ((int) ((float) oa * keep + (float) oa * a));
            for (int c = 1; c < 4; ++c)
            {
                const int lighter = std::max ((int) b[c], (int) ((float) s[c] * colourFactor));
                o[c] = limitByte ((int) ((float) o[c] * keep + (float) lighter * a));
            }
        }
    });
}

void blendScreen (SxImageRgbaBytes& output, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer) noexcept
{
    blendByTable (output, base, layer, nullptr, false, [] (int s, int b, int)
    {
        return (int) (255.0f - (float) ((255 - s) * (255 - b)) / 255.0f);
    });
}

void blendColorDodge (SxImageRgbaBytes& output, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer) noexcept
{
    blendByTable (output, base, layer, nullptr, false, [] (int s, int b, int) { return colourDodge (s, b); });
}

void blendOverlay (SxImageRgbaBytes& output, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                   const SxRect* clip) noexcept
{
    blendByTable (output, base, layer, clip, true, [] (int s, int b, int) { return overlayValue (b < 128, s, b); });
}

void blendSoftLight (SxImageRgbaBytes& output, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                     const SxRect* clip) noexcept
{
    blendByTable (output, base, layer, clip, false, [] (int s, int b, int)
    {
        const uint32_t p = div255 ((uint32_t) (s * b));
        const uint32_t c = 255u - div255 ((uint32_t) ((255 - s) * (255 - b)));
        return (int) (div255 ((uint32_t) (255 - b) * p) + div255 ((uint32_t) b * c));
    });
}

void blendHardLight (SxImageRgbaBytes& output, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer) noexcept
{
    blendByTable (output, base, layer, nullptr, false, [] (int s, int b, int) { return overlayValue (s < 128, s, b); });
}

void blendVividLight (SxImageRgbaBytes& output, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer) noexcept
{
    blendByTable (output, base, layer, nullptr, false, [] (int s, int b, int)
    {
        if (s >= 128)
            return colourDodge (2 * (s - 128), b);
        // The burn mirrors the dodge: 255 - (255 - b) / (2s / 256), and 0 for a black layer.
        const int s2 = 2 * s;
        return s2 == 0 ? 0 : std::max (0, 255 - ((255 - b) * 256) / s2);
    });
}

void blendLinearLight (SxImageRgbaBytes& output, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer) noexcept
{
    // The two values it weighs by the layer alpha depend on s and b alone: the dodge value,
    // and b - (255 - b)(1 - s / 255) limited to 0..255.
    const uint8_t* dodged = valueTable ([] (int s, int b, int) { return colourDodge (s, b); });
    const uint8_t* lowered = valueTable ([] (int s, int b, int)
    {
        const float w = (float) s / 255.0f;
        return (int) limitByte ((int) (((1.0f - (float) b / 255.0f) * -255.0f) * (1.0f - w) + (float) b));
    });

    // The layer alpha weighs this value here and again in the source-over step; stored
    // compositions depend on that.
    const ByteFractions& fractions = getByteFractions();
    // At full layer alpha the weighing by it drops out: one lookup gives the value.
    const uint8_t* opaque = valueTable ([] (int s, int b, int)
    {
        const uint8_t* d = valueTable ([] (int s2, int b2, int) { return colourDodge (s2, b2); });
        const uint8_t* l = valueTable ([] (int s2, int b2, int)
        {
            const float w2 = (float) s2 / 255.0f;
            return (int) limitByte ((int) (((1.0f - (float) b2 / 255.0f) * -255.0f) * (1.0f - w2) + (float) b2));
        });
        const float w = (float) s / 255.0f;
        const int t = limitByte ((int) ((float) d[s * 256 + b] * 1.0f));
        const int v = limitByte ((int) ((float) l[s * 256 + b] * 1.0f));
        return (int) ((float) t * w + (float) v * (1.0f - w));
    });
    // Both weighed values are a byte times the layer alpha, limited: one lookup each by
    // (alpha, value), the same expression evaluated once per pair.
    static const std::array<uint8_t, 65536> weighed = []
    {
        const ByteFractions& f = getByteFractions();
        std::array<uint8_t, 65536> t {};
        for (int sa = 0; sa < 256; ++sa)
            for (int x = 0; x < 256; ++x)
                t[(size_t) (sa * 256 + x)] = limitByte ((int) ((float) x * f.values[sa]));
        return t;
    }();
    blendCommon (output, base, layer, nullptr, false, [dodged, lowered, opaque, &fractions] (int s, int b, int sa)
    {
        if (sa == 255)
            return (int) opaque[s * 256 + b];
        const float w = fractions.values[s];
        const uint8_t* byAlpha = weighed.data() + sa * 256;
        const int t = byAlpha[dodged[s * 256 + b]];
        const int v = byAlpha[lowered[s * 256 + b]];
        return (int) ((float) t * w + (float) v * (1.0f - w));
    });
}
