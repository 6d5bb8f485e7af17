#pragma once

#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"

#include <cstdint>
#include <vector>

// Processor blurs of colour images and masks. Source and destination may be the same image:
// the operation then reads from a copy taken first. Images of different sizes are handled
// on their common width and height; destination pixels outside it are left alone.

// Box blur of all four channels. The window is the (2r + 1) square, r = trunc(radius + 0.5),
// cut to the image; each byte is trunc(sum / count) over the pixels inside (edges are
// renormalised, not padded). A radius below 1 copies.
void blurRgbaImage (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float radius);

// The same box blur of a mask.
void blurAlphaImage (const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius);

// Mask blur for any radius: 3 or more runs two box passes of half the radius; below 3 a
// whole radius is one box pass and a fractional one blends the box blurs of the two whole
// radii around it by the fraction in 256ths. A radius of 0 or less copies.
void blurAlphaImageSmooth (const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius);

// As above; with keepHigher every destination byte is at least the source byte, so the
// blur only softens outward and never eats into the mask.
void blurAlphaImageSmooth (const SxImageAlphaByte& source, SxImageAlphaByte& destination,
                           bool keepHigher, float radius);

// Marks the edge pixels of one mask row: 255 where the pixel is set (at least threshold)
// and one of its existing neighbours in the three rows is not, 0 elsewhere. above and below
// may be null when there is no such row.
void markMaskEdgeRow (uint8_t* out, const uint8_t* above, const uint8_t* row, const uint8_t* below,
                      int width, int threshold = 128);

// Grows the mask by a soft cone of the given radius around its edge pixels; no byte is ever
// lowered. passes repeats the growth on its own result; with edgesOnly the destination holds
// only the cone of the last pass, without the mask. A radius or pass count below 1 copies.
void findMaskEdges (const SxImageAlphaByte& source, SxImageAlphaByte& destination, int radius,
                    int passes = 1, bool edgesOnly = false, int threshold = 128);

// Gaussian unsharp mask of all four channels: each byte becomes (o - b) * amount + o,
// truncated and limited to 0..255, with o the source byte and b the Gaussian blur of
// standard deviation |sigma| + 1. Amount -1 gives the plain blur, 0 the source.
void gaussianBlur (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, double sigma, double amount);

// The normalised 1-D kernel gaussianBlur filters with (odd length, centre in the middle),
// with at most maxHalfLength taps either side of the centre.
std::vector<double> makeGaussianBlurKernel (double sigma, int maxHalfLength = 65536);
