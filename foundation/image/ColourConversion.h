#pragma once

#include "foundation/image/SxHueSaturationSettings.h"

#include <cstdint>
#include <vector>

class SxImageRgbaBytes;

// Colour models with the exact rounding that the painting layers rely on. Integer channels
// are 0..255; a pixel is the four bytes A, R, G, B.

// (red, green, blue) -> (hue 0..359 degrees, saturation 0..255, value 0..255), in place.
void rgbToHsv (int32_t& r, int32_t& g, int32_t& b);
// (hue, saturation, value) -> (red, green, blue), in place. A hue outside 0..360 leaves the
// three values unchanged.
void hsvToRgb (int32_t& h, int32_t& s, int32_t& v);

// (red, green, blue) -> (hue in degrees, saturation 0..255, lightness 0..255), in place.
// A hue just below 360 may come out as 360.
void rgbToHsl (int32_t& r, int32_t& g, int32_t& b);
// (hue in degrees, saturation, lightness) -> (red, green, blue), in place.
void hslToRgb (int32_t& h, int32_t& s, int32_t& l);

// Bytes 1, 2, 3 of the pixel (red, green, blue) become hue, lightness, saturation, each on a
// 0..255 scale, in that order; byte 0 (alpha) is untouched.
void rgbToHsl255 (uint8_t* pixel);
// The inverse of rgbToHsl255: bytes 1, 2, 3 (hue, lightness, saturation) become red, green, blue.
void hslToRgb255 (uint8_t* pixel);

// Shifts the hue of the pixel by amount x 100 on the 0..255 hue circle (wrapping).
void shiftPixelHue (uint8_t* pixel, float amount);
// The same on a packed pixel.
void shiftPixelHue (uint32_t& packed, float amount);

// The entry of hues (degrees) nearest to hue around the circle; the first of equally near
// entries wins. An empty list gives hue itself.
int32_t findNearestHue (const std::vector<int32_t>& hues, int32_t hue);

// sRGB (D65) to CIE L*a*b* of a packed pixel, alpha ignored: lab[1], lab[2], lab[3] become
// L*, a*, b*; lab[0] is left as it is.
void argbToLab (uint32_t packed, float* lab);

// Writes the source, adjusted by the settings (whose tables are rebuilt), into the
// destination at the same positions. The destination is at least as large as the source and
// may be the source itself.
void applyHueSaturation (SxHueSaturationSettings& settings, const SxImageRgbaBytes& source,
                         SxImageRgbaBytes& destination);

// applyHueSaturation with only the master saturation set, to amount x 100 percent.
void adjustSaturation (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float amount);
// applyHueSaturation with only the master lightness set, to amount x 100 percent.
void adjustLightness (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float amount);
