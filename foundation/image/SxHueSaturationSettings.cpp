/*
 * Precomputes the adjusted hue, lightness and saturation for the 256 byte values in each range, so
 * they can be looked up; a changed setting takes effect only after another build.
 */
#include "foundation/image/SxHueSaturationSettings.h"

#include <algorithm>

void SxHueSaturationSettings::buildTables()
{
    for (int i = 0; i < numRanges; ++i)
    {
        const int shift = (int) ((rangeHue[i] + hue) * 255.0 / 360.0);
        const int lv = std::clamp ((int) ((rangeLightness[i] + lightness) * 127.0 / 100.0), -255, 255);
        const int sv = std::clamp ((int) ((rangeSaturation[i] + saturation) * 255.0 / 100.0), -255, 255);

        for (int k = 0; k < 256; ++k)
        {
            // Wrapping steps by 255: 30 degrees shift by 21, taking 250 to 271 and then 16.
            int h = k + shift;
            if (h < 0)
                h += 255;
            else if (h > 255)
                h -= 255;
            hueTable[i][k] = h;

            lightnessTable[i][k] = lv >= 0 ? k + lv * (255 - k) / 255
                                           : k * (lv + 255) / 255;
            saturationTable[i][k] = std::min (255, k * (sv + 255) / 255);
        }
    }
}
