#pragma once

#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"

#include <CImg.h>

// Fields of 2 x 2 symmetric diffusion tensors that steer strokes along an image's structure.
// A field is a float image of depth 1 with three channels stored one after the other: the
// components xx, xy and yy of the tensor at each pixel. Its principal direction runs along
// the image's edges and stripes. An empty image gives an empty field.
using SxTensorField = cimg_library::CImg<float>;

// The reduced working size of an image of w x h: the aspect-keeping fit into 1000 x 1000
// (integer arithmetic) plus one pixel each way, so the longer side is 1001.
void getTensorFieldWorkingSize (int w, int h, int& fieldWidth, int& fieldHeight);

// The field of an image's red, green and blue (alpha is not used), at the working size or,
// with fullResolution, at the image's size. smoothing + 1 is the spread of the tensor blur,
// preBlur that of the blur before the gradients. Values are scaled by max(w, h) / 1024.
// Replaces and returns result.
SxTensorField& computeTensorField (SxTensorField& result, const SxImageRgbaBytes& image,
                                   bool fullResolution, float smoothing, float preBlur);
SxTensorField computeTensorField (const SxImageRgbaBytes& image, bool fullResolution,
                                  float smoothing, float preBlur);

// The same from a one-channel image, always at the working size.
SxTensorField& computeTensorFieldFromAlpha (SxTensorField& result, const SxImageAlphaByte& alpha,
                                            float smoothing, float preBlur);
SxTensorField computeTensorFieldFromAlpha (const SxImageAlphaByte& alpha, float smoothing, float preBlur);

// The unscaled field of a one-channel image at its own size, with blurs that grow with
// max(w, h) / 1024.
SxTensorField& computeAlphaTensors (SxTensorField& result, const SxImageAlphaByte& alpha);
SxTensorField computeAlphaTensors (const SxImageAlphaByte& alpha);
