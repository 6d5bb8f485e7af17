/*
 * Computes one eased value from a curve number, elapsed time t, start b, change c and duration d.
 * The switch holds the sine, quadratic, circular and back formulas itself, while elastic and
 * bounce cases go through the helpers. No state is kept between calls, so a frame does not depend
 * on the one before. The formulas divide by d, so d must not be 0, and they expect t from 0 to d.
 */
#include "toolkit/core/Easing.h"

#include <cmath>

namespace
{
constexpr float pi = 3.14159265358979323846f;
// Sends the back curves about 10 percent of c past an end before they settle.
constexpr float backOvershoot = 1.70158f;

// Four parabolas of the same steepness that meet at b + c, each later one dipping less: to 0.75,
// 0.9375 and 0.984375 of c. At t = d / 2 the second applies: 0.5 - 1.5 / 2.75 is about -0.045,
// giving 0.765625 c.
float bounceOut (float t, float b, float c, float d)
{
    t /= d;
    if (t < 1.0f / 2.75f)
        return c * (7.5625f * t * t) + b;
    if (t < 2.0f / 2.75f)
    {
        t -= 1.5f / 2.75f;
        return c * (7.5625f * t * t + 0.75f) + b;
    }
    // This one break point is compared in double precision.
    if ((double) t < 2.5 / 2.75)
    {
        t -= 2.25f / 2.75f;
        return c * (7.5625f * t * t + 0.9375f) + b;
    }
    t -= 2.625f / 2.75f;
    return c * (7.5625f * t * t + 0.984375f) + b;
}

// The elastic oscillation a 2^exponent sin((t d - s) 2 pi / p), s = p / 4, for the
// normalised (and shifted) time t.
float elasticWave (float a, float exponent, float t, float d, float p)
{
    // The quarter-period shift makes the sine -1 at t = 0, which is what joins the wave to the
    // curve's resting value there.
    const float s = p / 4.0f;
    return a * std::pow (2.0f, exponent) * std::sin ((t * d - s) * (2.0f * pi) / p);
}

// Bounce out run backwards and flipped: halfway it gives c - 0.765625 c = 0.234375 c.
float bounceIn (float t, float b, float c, float d)
{
    return c - bounceOut (d - t, 0.0f, c, d) + b;
}
}

float computeEasing (int easingType, float t, float b, float c, float d)
{
    switch (easingType)
    {
        case 0: return -c * std::cos (t / d * (pi / 2.0f)) + c + b;
        case 1: return c * std::sin (t / d * (pi / 2.0f)) + b;
        case 2: return -c / 2.0f * (std::cos (pi * t / d) - 1.0f) + b;

        case 3: t /= d; return c * t * t + b;
        case 4: t /= d; return -c * t * (t - 2.0f) + b;
        case 5:
            t /= d / 2.0f;
            if (t < 1.0f)
                return c / 2.0f * t * t + b;
            t -= 1.0f;
            return -c / 2.0f * (t * (t - 2.0f) - 1.0f) + b;

        // A t beyond d would make the root's argument negative and the result NaN.
        case 6: t /= d; return -c * (std::sqrt (1.0f - t * t) - 1.0f) + b;
        case 7: t = t / d - 1.0f; return c * std::sqrt (1.0f - t * t) + b;
        case 8:
            t /= d / 2.0f;
            if (t < 1.0f)
                return -c / 2.0f * (std::sqrt (1.0f - t * t) - 1.0f) + b;
            t -= 2.0f;
            return c / 2.0f * (std::sqrt (1.0f - t * t) + 1.0f) + b;

        case 9:
        {
            const float s = backOvershoot;
            t /= d;
            return c * t * t * ((s + 1.0f) * t - s) + b;
        }
        case 10:
        {
            const float s = backOvershoot;
            t = t / d - 1.0f;
            return c * (t * t * ((s + 1.0f) * t + s) + 1.0f) + b;
        }
        case 11:
        {
            const float s = backOvershoot * 1.525f;
            t /= d / 2.0f;
            if (t < 1.0f)
                return c / 2.0f * (t * t * ((s + 1.0f) * t - s)) + b;
            t -= 2.0f;
            return c / 2.0f * (t * t * ((s + 1.0f) * t + s) + 2.0f) + b;
        }

        case 12:
            // The end points are returned exactly because 2^-10 is not 0: the wave alone would
            // start about 0.0005 c away from b.
            if (t == 0.0f)
                return b;
            t /= d;
            if (t == 1.0f)
                return b + c;
            t -= 1.0f;
            return -elasticWave (c, 10.0f * t, t, d, d * 0.3f) + b;
        case 13:
            if (t == 0.0f)
                return b;
            t /= d;
            if (t == 1.0f)
                return b + c;
            return elasticWave (c, -10.0f * t, t, d, d * 0.3f) + c + b;
        case 14:
            if (t == 0.0f)
                return b;
            t /= d / 2.0f;
            if (t == 2.0f)
                return b + c;
            // Time now runs from -1 to 1, and both halves reach b + c / 2 at 0.
            t -= 1.0f;
            if (t < 0.0f)
                return -0.5f * elasticWave (c, 10.0f * t, t, d, d * (0.3f * 1.5f)) + b;
            return elasticWave (c, -10.0f * t, t, d, d * (0.3f * 1.5f)) * 0.5f + c + b;

        case 15: return bounceIn (t, b, c, d);
        case 16: return bounceOut (t, b, c, d);
        case 17:
            if (t < d / 2.0f)
                return bounceIn (t * 2.0f, 0.0f, c, d) * 0.5f + b;
            return bounceOut (t * 2.0f - d, 0.0f, c, d) * 0.5f + c * 0.5f + b;

        default: return 0.0f;
    }
}
