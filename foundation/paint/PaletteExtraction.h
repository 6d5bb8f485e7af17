#pragma once

#include "foundation/image/SxImageRgbaBytes.h"

#include <juce_core/juce_core.h>
#include <cstdint>
#include <vector>

// The dominant colours of an image by colour quantisation, as packed colours (bytes in memory
// A, R, G, B) with alpha 255. The quantiser averages in its own linear-light form, so each
// channel is reported as trunc(255 * (c / 255)^(0.5499 / 0.45455)) of the cluster's colour c:
// darker than the image's own (128 gives 110; 0 and 255 stay). The image is not changed.

// Up to maxColours colours of the whole image at the quantiser's speed (1 slowest and best,
// 10 fastest). Fails with the reason when the image is empty, the speed is out of range or
// the quantiser fails; result is then empty. maxColours below 1 gives an empty list.
juce::Result extractPaletteChecked (std::vector<uint32_t>& result, const SxImageRgbaBytes& image,
                                    int maxColours, int speed);

// As above; a failure leaves result empty. Replaces and returns result.
std::vector<uint32_t>& extractPalette (std::vector<uint32_t>& result, const SxImageRgbaBytes& image,
                                       int maxColours, int speed);

// Up to count colours; an image with a side above 499 is first drawn into 250 x 250 by area
// averaging, unless fullSize.
std::vector<uint32_t> extractPalette (const SxImageRgbaBytes& image, int count, bool fullSize = false, int speed = 3);
