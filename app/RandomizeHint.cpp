/*
 * Multiplies a repeating triangle wave by a fade: frame 225 gives 1 x 15/40 = 0.375.
 */
#include "app/RandomizeHint.h"

float randomizeHintEnvelope (int n)
{
    if (n <= 19)
        return (float) n / 20.0f;
    if (n <= 200)
        return 1.0f;
    return (float) (240 - n) / 40.0f;
}

float randomizeHintPulse (int n)
{
    // Peaks at 25 and falls from there: 26 gives 24/25.
    const int m = n % 50;
    return (float) (m < 26 ? m : 50 - m) / 25.0f;
}

float randomizeHintProportion (int n)
{
    return randomizeHintPulse (n) * randomizeHintEnvelope (n);
}
