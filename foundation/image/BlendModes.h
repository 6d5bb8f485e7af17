#pragma once

#include "foundation/image/SxImageRgbaBytes.h"

// The layer composite modes. Every blend reads the base pixel and the layer pixel at each
// position and writes the result to the same position of the output; output and base may
// be the same image (the layer stack passes the running composite as both). The layer
// image has the base's size; where a smaller layer image has no pixel it counts as
// transparent and the base stays. Blends take no opacity: it is in the layer's alpha.
// A base (for Lighten: an output) without pixels is left untouched.

// Index of each mode as stored in the layer setting "compositeMode".
enum CompositeModeIndex
{
    compositeNormal = 0,
    compositeDarken,
    compositeMultiply,
    compositeColorBurn,
    compositeLighten,
    compositeScreen,
    compositeColorDodge,
    compositeOverlay,
    compositeSoftLight,
    compositeHardLight,
    compositeVividLight,
    compositeLinearLight,
    numCompositeModes
};

// The name shown in the mode list ("Normal" ... "Linear Light"); empty out of range.
const char* getCompositeModeName (int index) noexcept;
// Whether the mode composites only the dirty rectangle (the others cover the whole canvas).
bool compositeModeTakesClip (int index) noexcept;

// Lays a layer image onto the canvas by the mode, as the layer stack does: the modes that
// take a clip visit the dirty rectangle (null: everything), the rest the whole canvas.
// An index out of range draws nothing and gives false.
bool compositeLayerImage (SxImageRgbaBytes& canvas, const SxImageRgbaBytes& layer, int index,
                          const SxRect* dirty) noexcept;

// min(s, b).
void blendDarken (SxImageRgbaBytes& output, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer) noexcept;
// (s x b) >> 8; the clip (null: the whole base) is limited to the base.
void blendMultiply (SxImageRgbaBytes& output, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                    const SxRect* clip) noexcept;
void blendColorBurn (SxImageRgbaBytes& output, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer) noexcept;
// Moves each colour of the output toward max(base, layer x colourFactor) by the layer alpha.
void blendLighten (SxImageRgbaBytes& output, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                   float colourFactor) noexcept;
void blendScreen (SxImageRgbaBytes& output, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer) noexcept;
void blendColorDodge (SxImageRgbaBytes& output, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer) noexcept;
// Also accepts a layer image of another size, sampled at the nearest scaled position.
void blendOverlay (SxImageRgbaBytes& output, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                   const SxRect* clip) noexcept;
void blendSoftLight (SxImageRgbaBytes& output, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer,
                     const SxRect* clip) noexcept;
void blendHardLight (SxImageRgbaBytes& output, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer) noexcept;
// Colour burn by 2s below the middle, colour dodge by 2(s - 128) from it.
void blendVividLight (SxImageRgbaBytes& output, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer) noexcept;
void blendLinearLight (SxImageRgbaBytes& output, const SxImageRgbaBytes& base, const SxImageRgbaBytes& layer) noexcept;
