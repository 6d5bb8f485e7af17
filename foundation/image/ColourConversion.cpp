/*
 * Converts pixels between RGB and the HSV, HSL and L*a*b* models, and applies hue, saturation and
 * lightness settings to whole images. The HSL code shares one set of helpers: extremesOf feeds the
 * hue and saturation formulas, and hslTerms followed by hslChannel leads back to RGB. The degree
 * versions and applyHueSaturation round to nearest, while the 255-scale pixel versions truncate,
 * so they are not interchangeable. applyHueSaturation rebuilds the settings' tables, looks up each
 * pixel's HSL in tables built once, maps the three values and converts back; adjustSaturation and
 * adjustLightness only fill in settings for it.
 */
#include "foundation/image/ColourConversion.h"
#include "foundation/data/CheckedNumbers.h"
#include "foundation/image/RowBands.h"

#include "foundation/image/PixelArithmetic.h"
#include "foundation/image/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>

namespace
{
struct Extremes
{
    // For channels 0..255, delta is 0..255 and sum 0..510; half the sum is the HSL lightness.
    int mx, mn, delta, sum;
};

Extremes extremesOf (int r, int g, int b)
{
    const int mx = std::max (r, std::max (g, b));
    const int mn = std::min (r, std::min (g, b));
    return { mx, mn, mx - mn, mx + mn };
}

// The hue sextant, -1..5, of a colour that is not grey (delta > 0).
double hueSextant (int r, int g, int b, const Extremes& e)
{
    // Red is tested first, then green, so ties go to the earlier channel: yellow (255, 255, 0)
    // takes the red branch and gives 1. RoundedHsl255Tables::of has to choose its branch in the
    // same order.
    if (r == e.mx)
        return (double) (g - b) / e.delta;
    if (g == e.mx)
        return (double) (b - r) / e.delta + 2.0;
    return (double) (r - g) / e.delta + 4.0;
}

// Saturation of the HSL models. The 511 (not 510) in the bright half is part of the stored
// look of every adjusted painting.
double hslSaturation (const Extremes& e, float lightness)
{
    // The divisor cannot be 0 when delta is above 0: the sum is then between 1 and 509. With 511 a
    // bright colour stays a little below full saturation: (255, 128, 128) has delta 127 and sum
    // 383, which gives 255 x 127 / 128 = 253.
    return 255.0 * e.delta / (lightness < 128.0f ? e.sum : 511 - e.sum);
}

// The two mixing terms of the HSL models from lightness and saturation (both 0..255).
void hslTerms (double l, double s, bool bright, double& m1, double& m2)
{
    // Both terms are on a 0..1 scale and average to l / 255. For l = 64 and s = 255, m2 is 510 x
    // 64 / 65025 = 0.502 and m1 is 0.
    m2 = bright ? (l + s - s * l / 255.0) / 255.0 : (s + 255.0) * l / 65025.0;
    m1 = l / 127.5 - m2;
}

// One channel of the HSL models at position a on a hue circle whose sixth is given (60 for
// degrees, 42.5 for the 0..255 scale).
double hslChannel (double m1, double m2, double a, double sixth)
{
    // Rises from m1 to m2 over the first sixth, holds m2 up to the half turn, falls back over the
    // fourth sixth and stays at m1. The position must already lie on the circle: a negative one
    // would extend the first ramp below m1.
    if (a < sixth)
        return m1 + (m2 - m1) * a / sixth;
    if (a < 3.0 * sixth)
        return m2;
    if (a < 4.0 * sixth)
        return m1 + (m2 - m1) * (4.0 * sixth - a) / sixth;
    return m1;
}

double hslChannelDegrees (double m1, double m2, double a) { return hslChannel (m1, m2, a, 60.0); }
double hslChannel255 (double m1, double m2, double a) { return hslChannel (m1, m2, a, 42.5); }

struct RoundedHsl
{
    int h, s, l;
};

// Hue, saturation and lightness in single precision, each rounded by adding 0.5 and
// truncating; the hue on a circle whose sixth is given (60 for degrees, 42.5 for 0..255).
RoundedHsl roundedHsl (int r, int g, int b, float sixth)
{
    const Extremes e = extremesOf (r, g, b);
    const float turn = 6.0f * sixth;
    const float L = (float) (0.5 * e.sum);

    float H = 0.0f, S = 0.0f;
    if (e.mx != e.mn)
    {
        // The casts to float at each step decide which way borderline values round; the table
        // constructor repeats them in the same places, so a change here has to be made there too.
        S = (float) hslSaturation (e, L);
        H = (float) hueSextant (r, g, b, e) * sixth;
        // Reds that lean to blue have a negative sextant. On the 42.5 scale (255, 0, 1) gives
        // -0.17, which becomes 254.83 and is rounded to 255 by the caller's scale, so a red hue
        // can appear as 0 or as 255.
        if (H < 0.0f)
            H += turn;
        else if (H > turn)
            H -= turn;
    }
    return { (int) ((double) H + 0.5), (int) ((double) S + 0.5), (int) ((double) L + 0.5) };
}

// roundedHsl (r, g, b, 42.5f) looked up: the rounded saturation depends only on the sum and
// difference of the largest and smallest channel, the lightness on the sum, and the hue on
// which channel is largest, the difference of the other two and that difference. Each entry
// is the function itself evaluated once on its inputs, so the results are the same bytes.
struct RoundedHsl255Tables
{
    // Indexed by sum, then delta. The tables take about half a megabyte together, which is why the
    // only instance is a static and not a local on the stack.
    uint8_t saturation[511][256] = {};
    // Indexed by branch (0 red, 1 green, 2 blue largest), by the difference of the other two
    // channels plus 255, and by delta.
    uint8_t hue[3][511][256] = {};
    uint8_t lightness[511] = {};

    RoundedHsl255Tables() noexcept
    {
        for (int sum = 0; sum <= 510; ++sum)
        {
            const float L = (float) (0.5 * sum);
            lightness[sum] = (uint8_t) (int) ((double) L + 0.5);
            // The bounds keep the smallest channel at 0 or above and the largest at 255 or below.
            // Entries outside them stay 0 and belong to no colour.
            for (int delta = 1; delta <= 255 && delta <= sum && delta <= 510 - sum; ++delta)
            {
                // Sum and delta of a real colour are both even or both odd. For other pairs the
                // halves are truncated, which does no harm because hslSaturation reads only delta
                // and sum.
                const Extremes e { (sum + delta) / 2, (sum - delta) / 2, delta, sum };
                saturation[sum][delta] = (uint8_t) (int) ((double) (float) hslSaturation (e, L) + 0.5);
            }
        }
        constexpr float sixth = 42.5f, turn = 6.0f * sixth;
        for (int branch = 0; branch < 3; ++branch)
            for (int difference = -255; difference <= 255; ++difference)
                for (int delta = std::max (1, std::abs (difference)); delta <= 255; ++delta)
                {
                    const double sextant = branch == 0 ? (double) difference / delta
                                                       : (double) difference / delta + (branch == 1 ? 2.0 : 4.0);
                    float H = (float) sextant * sixth;
                    if (H < 0.0f)
                        H += turn;
                    else if (H > turn)
                        H -= turn;
                    hue[branch][difference + 255][delta] = (uint8_t) (int) ((double) H + 0.5);
                }
    }

    RoundedHsl of (int r, int g, int b) const noexcept
    {
        // The channels must be 0..255, since they index the tables unchecked. Example: (200, 100,
        // 50) has sum 250, delta 150, branch 0 and difference 50, which gives hue 14, saturation
        // 153 and lightness 125.
        const Extremes e = extremesOf (r, g, b);
        if (e.mx == e.mn)
            return { 0, 0, lightness[e.sum] };
        const int branch = r == e.mx ? 0 : (g == e.mx ? 1 : 2);
        const int difference = branch == 0 ? g - b : (branch == 1 ? b - r : r - g);
        return { hue[branch][difference + 255][e.delta], saturation[e.sum][e.delta], lightness[e.sum] };
    }
};

const RoundedHsl255Tables& getRoundedHsl255Tables() noexcept
{
    // Built on the first call; C++ guarantees that concurrent first callers wait for that one
    // construction.
    static const RoundedHsl255Tables tables;
    return tables;
}

int roundedChannel (double value)
{
    // Narrowing to float before scaling is part of the rounding; 0.5 becomes 127.5 + 0.5 = 128.
    return (int) ((double) (float) value * 255.0 + 0.5);
}

// Brings a hue position back onto a circle of the given turn, once: from turn + 1 upwards it
// loses a turn, below 0 it gains one.
int wrapOnce (int a, int turn)
{
    // A value equal to turn stays as it is. One correction is enough for a hue on the circle moved
    // by a third of a turn: 300 + 120 = 420 becomes 60.
    if (a > turn)
        return a - turn;
    if (a < 0)
        return a + turn;
    return a;
}

float srgbToLinear (int channel)
{
    // The sRGB decoding curve, giving 0..1: channels up to 10 use the straight segment, from 11 on
    // the power applies.
    const float c = (float) channel / 255.0f;
    const double v = c <= 0.0404482362771076 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
    return (float) v;
}

float labCurve (float t)
{
    // The cube root of the L*a*b* definition, with a straight line near black where the root would
    // be too steep. At t = 0 the line gives 16 / 116, so that L* comes out as 0.
    if (t >= 0.008856451679035631)
        return powf (t, 0.33333334f);
    return (float) (t * 7.787037037037037 + 0.13793103448275862);
}
} // namespace

void rgbToHsv (int32_t& r, int32_t& g, int32_t& b)
{
    const Extremes e = extremesOf (r, g, b);
    // Black has no largest channel to divide by and counts as unsaturated; greys and black keep
    // hue 0.
    const float s = e.mx == 0 ? 0.0f : (float) e.delta / (float) e.mx;

    float h = 0.0f;
    if (s != 0.0f)
    {
        double hd;
        if (r == e.mx)
            hd = (double) (g - b) * 60.0 / e.delta;
        else if (g == e.mx)
            hd = (double) (b - r) * 60.0 / e.delta + 120.0;
        else
            hd = (double) (r - g) * 60.0 / e.delta + 240.0;

        h = (float) hd;
        if (h < 0.0f)
            h += 360.0f;
        if (h > 360.0f)
            h -= 360.0f;
    }

    // Rounding can reach 360, as (255, 0, 1) does from 359.76; it is folded to 0 so that the
    // result stays within 0..359.
    int hue = (int) std::round (h);
    if (hue == 360)
        hue = 0;

    r = hue;
    g = (int) std::round ((double) s * 255.0);
    b = e.mx;
}

void hsvToRgb (int32_t& h, int32_t& s, int32_t& v)
{
    if (s == 0)
    {
        h = v;
        s = v;
        return;
    }

    // 360 is the same hue as 0 and would otherwise land in a seventh sector and be refused.
    const float x = h == 360 ? 0.0f : (float) h / 60.0f;
    // floor, not truncation, sends a hue just below 0 to sector -1, so it is rejected instead of
    // being read as sector 0.
    const int i = (int) std::floor (x);
    if (i < 0 || i > 5)
        return;

    // f is the position within the sector; p is the lowest channel, q the falling one and t the
    // rising one. Hue 90 at full saturation and value gives sector 1, f = 0.5 and q = 0.5, so the
    // result is (128, 255, 0).
    const float f = x - (float) i;
    const float S = (float) (s / 255.0);
    const float V = (float) (v / 255.0);
    const float p = (float) ((1.0 - S) * V);
    const float sf = S * f;
    const float q = (float) ((1.0 - sf) * V);
    const float t = (float) ((1.0 - (1.0 - f) * S) * V);

    float rgb[3];
    switch (i)
    {
        case 0:  rgb[0] = V; rgb[1] = t; rgb[2] = p; break;
        case 1:  rgb[0] = q; rgb[1] = V; rgb[2] = p; break;
        case 2:  rgb[0] = p; rgb[1] = V; rgb[2] = t; break;
        case 3:  rgb[0] = p; rgb[1] = q; rgb[2] = V; break;
        case 4:  rgb[0] = t; rgb[1] = p; rgb[2] = V; break;
        default: rgb[0] = V; rgb[1] = p; rgb[2] = q; break;
    }

    h = (int) std::round ((double) rgb[0] * 255.0);
    s = (int) std::round ((double) rgb[1] * 255.0);
    v = (int) std::round ((double) rgb[2] * 255.0);
}

void rgbToHsl (int32_t& r, int32_t& g, int32_t& b)
{
    const RoundedHsl hsl = roundedHsl (r, g, b, 60.0f);
    r = hsl.h;
    g = hsl.s;
    b = hsl.l;
}

void hslToRgb (int32_t& h, int32_t& s, int32_t& l)
{
    if (s == 0)
    {
        h = l;
        s = l;
        return;
    }

    double m1, m2;
    hslTerms (l, s, l > 127, m1, m2);

    // The hue is needed for all three channels, but h receives red first, so it is saved. The
    // saturation and lightness are already contained in m1 and m2 when s and l are overwritten.
    const int hue = h;
    h = roundedChannel (hslChannelDegrees (m1, m2, wrapOnce (hue + 120, 360)));
    s = roundedChannel (hslChannelDegrees (m1, m2, wrapOnce (hue, 360)));
    l = roundedChannel (hslChannelDegrees (m1, m2, wrapOnce (hue - 120, 360)));
}

void rgbToHsl255 (uint8_t* pixel)
{
    const int r = pixel[1], g = pixel[2], b = pixel[3];
    const Extremes e = extremesOf (r, g, b);
    // Works in double and truncates at the end, unlike roundedHsl: a lightness of 127.5 is stored
    // as 127.
    const float L = (float) (e.sum * 0.5);

    double H = 0.0, S = 0.0;
    if (e.mx != e.mn)
    {
        S = hslSaturation (e, L);
        H = hueSextant (r, g, b, e) * 42.5;
        if (H < 0.0)
            H += 255.0;
        else if (H > 255.0)
            H -= 255.0;
    }

    pixel[1] = (uint8_t) (int) H;
    pixel[2] = (uint8_t) (int) L;
    pixel[3] = (uint8_t) (int) S;
}

void hslToRgb255 (uint8_t* pixel)
{
    const int H = pixel[1], L = pixel[2], S = pixel[3];
    if (S == 0)
    {
        pixel[1] = (uint8_t) L;
        pixel[3] = (uint8_t) L;
        return;
    }

    double m1, m2;
    hslTerms (L, S, L >= 128, m1, m2);

    // A third of the 255 circle is 85. Green needs no wrap because a byte is always on the circle.
    // Truncation makes the round trip inexact: (200, 100, 50) becomes hue 14, lightness 125,
    // saturation 153, and its green returns as 99.
    pixel[1] = (uint8_t) (int) (hslChannel255 (m1, m2, wrapOnce (H + 85, 255)) * 255.0);
    pixel[2] = (uint8_t) (int) (hslChannel255 (m1, m2, H) * 255.0);
    pixel[3] = (uint8_t) (int) (hslChannel255 (m1, m2, wrapOnce (H - 85, 255)) * 255.0);
}

void shiftPixelHue (uint8_t* pixel, float amount)
{
    // The pixel holds hue, lightness and saturation between the two conversions. The mask applied
    // to the new hue also folds negative values: hue 14 with amount -0.25 gives -11, which becomes
    // 245.
    rgbToHsl255 (pixel);
    // The amount comes from stored settings: a shift beyond int reads as the nearest int.
    pixel[1] = (uint8_t) (checkedInt (amount * 100.0f + (float) pixel[1], pixel[1]) & 255);
    hslToRgb255 (pixel);
}

void shiftPixelHue (uint32_t& packed, float amount)
{
    // Alpha is in the lowest byte and blue in the highest. Shifting keeps this layout independent
    // of the machine's byte order; argbToLab reads the same one.
    uint8_t px[4] = { (uint8_t) packed, (uint8_t) (packed >> 8), (uint8_t) (packed >> 16),
                      (uint8_t) (packed >> 24) };
    shiftPixelHue (px, amount);
    packed = (uint32_t) px[0] | ((uint32_t) px[1] << 8) | ((uint32_t) px[2] << 16)
           | ((uint32_t) px[3] << 24);
}

int32_t findNearestHue (const std::vector<int32_t>& hues, int32_t hue)
{
    int32_t best = hue;
    int bestDistance = 720;
    for (const int32_t c : hues)
    {
        // Compares directly and with one turn taken off or added: 350 and 10 are 340 apart
        // directly but 20 across 0. The strict comparison below keeps the first of equals.
        const int d = std::min (std::abs (hue - c),
                                std::min (std::abs (hue - c - 360), std::abs (hue - c + 360)));
        if (d < bestDistance)
        {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

void argbToLab (uint32_t packed, float* lab)
{
    const float R = srgbToLinear ((int) ((packed >> 8) & 255u));
    const float G = srgbToLinear ((int) ((packed >> 16) & 255u));
    const float B = srgbToLinear ((int) (packed >> 24));

    float X = (float) (0.41239558896741424 * R + 0.3575834307637148 * G + 0.18049264738170157 * B);
    const float Y = (float) (0.21258623078559555 * R + 0.7151703037034108 * G + 0.07220049864333623 * B);
    float Z = (float) (0.019297215491746945 * R + 0.11918386458084854 * G + 0.9504971251315798 * B);

    // X and Z are divided by those of the D65 white point, whose Y is 1, so white gives L* near
    // 100 and a*, b* near 0.
    X = (float) (X / 0.950456);
    Z = (float) (Z / 1.088754);

    const float fx = labCurve (X), fy = labCurve (Y), fz = labCurve (Z);
    // Results start at index 1, so the caller's array needs at least four floats.
    lab[1] = 116.0f * fy - 16.0f;
    lab[2] = (fx - fy) * 500.0f;
    lab[3] = (fy - fz) * 200.0f;
}

void applyHueSaturation (SxHueSaturationSettings& settings, const SxImageRgbaBytes& source,
                         SxImageRgbaBytes& destination)
{
    using Settings = SxHueSaturationSettings;
    settings.buildTables();
    // Half the width of the blend zone around each range end, in hue steps: an overlap of 100
    // gives 21.
    const float b = (float) (settings.overlap / 100.0 * 21.0);

    // A destination smaller than the source would be written past its end.
    const int w = std::min (source.width, destination.width);
    const int h = std::min (source.height, destination.height);
    if (source.getPixels() == nullptr || destination.getPixels() == nullptr)
        return;

    // Fetched once before the rows start, so the first-use construction is not repeated or awaited
    // inside them.
    const RoundedHsl255Tables& hslOf = getRoundedHsl255Tables();
    // Each pixel reads only its own source pixel: rows run in bands (in place as well).
    forEachRowInBands (0, h - 1, (int64_t) w * 64, [&] (int y)
    {
        const uint8_t* src = source.getRow (y);
        uint8_t* dst = destination.getRow (y);

        for (int x = 0; x < w; ++x, src += 4, dst += 4)
        {
            const RoundedHsl hsl = hslOf.of (src[1], src[2], src[3]);
            const int hi = hsl.h, si = hsl.s, li = hsl.l;

            // The first range whose end plus b lies above the hue is taken. A hue past all of them
            // falls back to range 0, unblended, as the ranges close into a circle.
            int range = 0;
            bool inRanges = false;
            for (int i = 0; i < Settings::numRanges; ++i)
            {
                if ((float) hi < (float) Settings::rangeEnds[i] + b)
                {
                    range = i;
                    inRanges = true;
                    break;
                }
            }

            int newHue, newSat, newLight;
            const int end = Settings::rangeEnds[range];
            if (inRanges && b > 1.0f && (float) hi > (float) end - b)
            {
                const int next = (range + 1) % Settings::numRanges;
                // The weight of the next range grows from 0 at end - b to 1 at end + b: with b =
                // 21 a hue on the end itself gets 0.5. Requiring b > 1 also keeps this divisor
                // away from 0.
                const float wt = (float) (((double) (hi - end) + b) / (2.0 * b));
                const float keep = 1.0f - wt;
                float h1 = (float) settings.hueTable[range][hi];
                float h2 = (float) settings.hueTable[next][hi];
                // Blend the short way round the hue circle.
                const bool wraps = std::abs (h1 - h2) > 127.0f;
                // With h1 = 250 and h2 = 10, h2 becomes 265; at equal weights that gives 257, and
                // the remainder below turns it into 2. Without this step the blend would be 130,
                // on the far side of the circle.
                if (h1 - h2 > 127.0f)
                    h2 += 255.0f;
                else if (h1 - h2 < -127.0f)
                    h1 += 255.0f;
                newHue = (int) (h1 * keep + h2 * wt);
                // Only a wrapped blend is reduced, so an ordinary hue of 255 is not turned into 0.
                if (wraps)
                    newHue %= 255;
                newSat = (int) ((float) settings.saturationTable[range][si] * keep
                                + (float) settings.saturationTable[next][si] * wt);
                newLight = (int) ((float) settings.lightnessTable[range][li] * keep
                                  + (float) settings.lightnessTable[next][li] * wt);
            }
            else
            {
                newHue = settings.hueTable[range][hi];
                newSat = settings.saturationTable[range][si];
                newLight = settings.lightnessTable[range][li];
            }

            // All source channels were read above, so writing is fine even when source and
            // destination are the same pixel.
            dst[0] = src[0];
            if (newSat == 0)
            {
                dst[1] = dst[2] = dst[3] = limitByte (newLight);
                continue;
            }

            double m1, m2;
            hslTerms (newLight, newSat, newLight >= 128, m1, m2);

            // The hue comes from the settings' tables or a blend here, so green is wrapped as
            // well, unlike in hslToRgb255.
            dst[1] = limitByte (roundedChannel (hslChannel255 (m1, m2, wrapOnce (newHue + 85, 255))));
            dst[2] = limitByte (roundedChannel (hslChannel255 (m1, m2, wrapOnce (newHue, 255))));
            dst[3] = limitByte (roundedChannel (hslChannel255 (m1, m2, wrapOnce (newHue - 85, 255))));
        }
    });
}

void adjustSaturation (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float amount)
{
    // The settings are local to the call, so the tables are built anew each time; an amount of
    // 0.25 means 25 percent.
    SxHueSaturationSettings settings;
    settings.saturation = amount * 100.0f;
    applyHueSaturation (settings, source, destination);
}

void adjustLightness (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float amount)
{
    SxHueSaturationSettings settings;
    settings.lightness = amount * 100.0f;
    applyHueSaturation (settings, source, destination);
}
