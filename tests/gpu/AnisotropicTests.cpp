/*
 * Checks a GPU filter that smooths an image along the directions of a tensor field, by walking
 * from each pixel through the field and averaging the colours met, once for each of several
 * angles. The helpers build tensor fields and test images, and smoothOnProcessor repeats the
 * filter step by step as the reference for the GPU result. Other tests cover the encoding of
 * directions, the split into tiles and the arguments that are refused. The texture limit and the
 * processor count are forced for some tests and must be released afterwards, since they decide the
 * tiling.
 */
#include "GpuTestSupport.h"

#include "gpu/GPUImageAnisotropic.h"
#include "gpu/PassTileRects.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
// A field of one tensor everywhere, in the GPU's form.
std::unique_ptr<SxImageRgbaFloat> uniformTensors (int w, int h, float xx, float xy, float yy)
{
    // The tensor's xx, xy and yy go in the last three channels, and the first is left at 0.
    auto tensors = std::make_unique<SxImageRgbaFloat> (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            tensors->setPixel (x, y, 0.0f, xx, xy, yy);
    return tensors;
}

// Smoothly varying tensors, none of them zero, turning by up to turn radians a texel.
std::unique_ptr<SxImageRgbaFloat> swirlingTensors (int w, int h, float turn = 0.3f)
{
    auto tensors = std::make_unique<SxImageRgbaFloat> (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // The angle grows by turn for each texel in x and by 0.57 of it in y, so neighbours
            // differ on both axes and swapped axes would show.
            const float a = turn * (float) x + turn * 0.57f * (float) y;
            const float c = std::cos (a), s = std::sin (a);
            // This is the outer product of the direction (c, s) with itself plus 0.1 on the
            // diagonal. Its strengths are 1.1 along the direction and 0.1 across it, so no angle
            // meets a zero tensor.
            tensors->setPixel (x, y, 0.0f, c * c + 0.1f, c * s, s * s + 0.1f);
        }
    return tensors;
}

// GL_LINEAR sampling of one byte channel with clamp to edge, at a texture coordinate.
float sampleLinear (const SxImageRgbaBytes& image, float u, float v, int channel)
{
    // Texel centres lie at half positions, so the half is taken off to make whole numbers fall on
    // centres: in a width of 4, u = 0.5 gives x = 1.5, midway between texels 1 and 2.
    const float x = u * (float) image.width - 0.5f;
    const float y = v * (float) image.height - 0.5f;
    // floor is needed because x can be as low as -0.5 at the left edge. A plain cast would give 0
    // instead of -1 and leave a negative fraction.
    const int x0 = (int) std::floor (x), y0 = (int) std::floor (y);
    const float fx = x - (float) x0, fy = y - (float) y0;
    const auto at = [&] (int px, int py) {
        px = std::clamp (px, 0, image.width - 1);
        py = std::clamp (py, 0, image.height - 1);
        return (float) image.getRow (py)[px * 4 + channel] / 255.0f;
    };
    const float top = at (x0, y0) * (1.0f - fx) + at (x0 + 1, y0) * fx;
    const float bottom = at (x0, y0 + 1) * (1.0f - fx) + at (x0 + 1, y0 + 1) * fx;
    return top * (1.0f - fy) + bottom * fy;
}

// The smoothing of one tile worked out on the processor, pass by pass, each pass rounded to
// bytes as the framebuffer does.
SxImageRgbaBytes smoothOnProcessor (const SxImageRgbaBytes& source, const SxImageRgbaFloat& tensors,
                                    float strength, float step, float angleStep, float scale)
{
    // Every pass reads the untouched source, so the passes do not build on each other's smoothing;
    // running only gathers their shares.
    const int w = source.width, h = source.height;
    // The cast drops a part pass: an angle step of 100 gives 3 passes, not 3.6.
    const int passes = (int) (360.0f / angleStep);
    const float walkScale = std::sqrt (2.0f * strength) * scale;
    SxImageRgbaBytes running (w, h);
    for (int p = 0; p < passes; ++p)
    {
        const auto directions = directionFieldForAngle (tensors, (float) p * angleStep);
        const auto directionAt = [&] (float u, float v, float& dx, float& dy) {
            // Undoes the byte encoding, in which 0.5 stands for no step and the full range for -2
            // .. 2 texels. Byte 198 gives (198 / 255 - 0.5) * 4 = 1.1. Zero is stored as 128,
            // which decodes to a drift of about 0.008 texels.
            dx = (sampleLinear (*directions, u, v, 0) - 0.5f) * 4.0f;
            dy = (sampleLinear (*directions, u, v, 1) - 0.5f) * 4.0f;
        };
        SxImageRgbaBytes next (w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const float u0 = ((float) x + 0.5f) / (float) w, v0 = ((float) y + 0.5f) / (float) h;
                float dx = 0, dy = 0;
                directionAt (u0, v0, dx, dy);
                // The source's alpha scales the length of the walk, which is how a mask limits the
                // smoothing.
                const float weight = sampleLinear (source, u0, v0, 0);
                // The floor of 1 guarantees one sample, so count is never 0 in the division below.
                // With strength 2, scale 1.25, full alpha and a direction of 1.1 texels, the
                // length is 2 * 1.25 * 1.1 = 2.75, and steps of 1.1 sample at 0, 1.1 and 2.2.
                const float length = std::max (walkScale * std::sqrt (0.000001f + dx * dx + dy * dy) * weight, 1.0f);
                float u = u0, v = v0, sum[3] = { 0, 0, 0 }, count = 0;
                for (float l = 0.0f; l < length; l += step)
                {
                    // The direction is read again at each position so that the walk bends with the
                    // field. The first sample is the pixel itself.
                    directionAt (u, v, dx, dy);
                    for (int ch = 0; ch < 3; ++ch)
                        sum[ch] += sampleLinear (source, u, v, ch + 1);
                    count += 1.0f;
                    u += dx / (float) w;
                    v += dy / (float) h;
                }
                uint8_t* out = next.getRow (y) + x * 4;
                const uint8_t* before = running.getRow (y) + x * 4;
                // Alpha is not smoothed but set to opaque, whatever the source held.
                out[0] = 255;
                for (int ch = 0; ch < 3; ++ch)
                {
                    // Each pass adds its mean divided by the number of passes, so the total is the
                    // average over all angles. Rounding after every pass lets small errors add up,
                    // which is why the comparisons allow one level for each pass.
                    const float value = (float) before[ch + 1] / 255.0f + sum[ch] / count / (float) passes;
                    out[ch + 1] = (uint8_t) std::lround (std::clamp (value, 0.0f, 1.0f) * 255.0f);
                }
            }
        running.copyPixelsFrom (next);
    }
    return running;
}

// Compares alpha as well as colour. Both images must have the same size, as only a's byte count
// bounds the loop.
int largestDifference (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    int worst = 0;
    for (size_t i = 0; i < a.getNumBytes(); ++i)
        worst = std::max (worst, std::abs (a.getPixels()[i] - b.getPixels()[i]));
    return worst;
}

// Alpha is the first byte of each pixel, so the loop steps by 4 from 0.
bool allOpaque (const SxImageRgbaBytes& image)
{
    for (size_t i = 0; i < image.getNumBytes(); i += 4)
        if (image.getPixels()[i] != 255)
            return false;
    return true;
}

// Rows in bands of two, dark and light, with noise along every row.
SxImageRgbaBytes noisyStripes (int size)
{
    SxImageRgbaBytes image (size, size);
    // The fixed seed gives the same noise on every run, so the limits tested against it hold or
    // fail repeatably.
    juce::Random random (7);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const int level = (y / 2) % 2 == 0 ? 70 : 180;
            // The noise runs from -20 to 20, so dark rows stay within 50 .. 90 and light ones
            // within 160 .. 200, and the bands never overlap.
            const auto v = (uint8_t) std::clamp (level + random.nextInt (41) - 20, 0, 255);
            uint8_t* p = image.getRow (y) + x * 4;
            p[0] = 255;
            p[1] = p[2] = p[3] = v;
        }
    return image;
}

// The mean step between neighbours along the rows, and the mean light band less the mean dark one.
void measureStripes (const SxImageRgbaBytes& image, float& alongRows, float& acrossBands)
{
    // Needs a width of at least 2 and a height of at least 3, or a divisor below is 0. One channel
    // is enough because the stripes are grey.
    double along = 0, light = 0, dark = 0;
    int lightCount = 0, darkCount = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const int v = image.getRow (y)[x * 4 + 1];
            if (x > 0)
                along += std::abs (v - image.getRow (y)[(x - 1) * 4 + 1]);
            ((y / 2) % 2 == 0 ? dark : light) += v;
            ++((y / 2) % 2 == 0 ? darkCount : lightCount);
        }
    // The first pixel of a row has no left neighbour, which leaves width - 1 steps a row.
    alongRows = (float) (along / (image.height * (image.width - 1)));
    acrossBands = (float) (light / lightCount - dark / darkCount);
}
}

TEST (AnisotropicSmoothing, DirectionEncoding)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The tensor is applied to the angle's unit vector and the result brought to about 1.1 texels.
    // For 2, 1, 1 at angle 0 that is (2, 1), shortened to (0.98, 0.49), and 0.98 / 4 + 0.5 in
    // bytes is 190. A result of zero or one that is not a number becomes the neutral 128.
    const struct { float xx, xy, yy, angle; int x, y; } cases[] = {
        { 0, 0, 0, 0, 128, 128 },       // no structure: no step
        { 0, 0, 0, 135, 128, 128 },
        { 1, 0, 1, 0, 198, 128 },       // 1.1 texels along x
        { 1, 0, 1, 180, 57, 128 },
        { 1, 0, 1, 45, 177, 177 },
        { 1, 0, 0, 60, 198, 128 },      // a field along x turns every angle toward x
        { 1, 0, 0, 90, 128, 128 },
        { 2, 1, 1, 0, 190, 159 },
        { 0.0001f, 0, 0.0001f, 0, 130, 128 }, // a faint field gives a short step
        { nan, 0, 1, 0, 128, 128 },
    };
    // The tested tensor sits in the second texel, so a value written to the wrong place would
    // show.
    SxImageRgbaFloat tensors (2, 1);
    for (const auto& c : cases)
    {
        tensors.setPixel (1, 0, 0.0f, c.xx, c.xy, c.yy);
        const auto field = directionFieldForAngle (tensors, c.angle);
        ASSERT_EQ (field->width, 2);
        const uint8_t* p = field->getRow (0) + 4;
        EXPECT_EQ (p[0], c.x) << c.xx << ", " << c.xy << ", " << c.yy << " at " << c.angle;
        EXPECT_EQ (p[1], c.y) << c.xx << ", " << c.xy << ", " << c.yy << " at " << c.angle;
        // The or of both bytes is 0 only when each of them is.
        EXPECT_EQ (p[2] | p[3], 0);
    }
}

TEST (AnisotropicSmoothing, TilesAndMargins)
{
    // Where the texture limit decides, the edge is 2048 - 2 * 97 = 1854, and 4000 / 1854 rounds up
    // to 3 columns. A field a quarter of the image's width gets a quarter of the edge and margin:
    // 2000 becomes 500, and 97 becomes 24.
    const struct { int w, h, tensorWidth, processors, maxTexture, edge, margin, tensorEdge, tensorMargin, columns, rows; } cases[] = {
        { 4000, 3000, 4000, 2, 16384, 2000, 97, 2000, 97, 2, 2 },
        { 4000, 3000, 1000, 2, 16384, 2000, 97, 500, 24, 2, 2 },
        { 4000, 3000, 1000, 1, 16384, 1000, 97, 250, 24, 4, 3 },
        { 4000, 3000, 4000, 2, 2048, 1854, 97, 1854, 97, 3, 2 }, // a tile with its margins fits a texture
        { 96, 96, 96, 2, 52, 48, 2, 48, 2, 2, 2 },
    };
    for (const auto& c : cases)
    {
        const gpu_test::ScopedMaxTextureSize forced (c.maxTexture);
        setTilingProcessorCountOverride (c.processors);
        const auto t = anisotropicTiling (c.w, c.h, c.tensorWidth);
        // Set back before the checks, so the forced count reaches no further than this one call.
        setTilingProcessorCountOverride (0);
        EXPECT_EQ (t.tileEdge, c.edge) << c.w << " x " << c.h << ", " << c.processors << " processors";
        EXPECT_EQ (t.margin, c.margin);
        EXPECT_EQ (t.tensorTileEdge, c.tensorEdge) << "field " << c.tensorWidth;
        EXPECT_EQ (t.tensorMargin, c.tensorMargin) << "field " << c.tensorWidth;
        EXPECT_EQ (t.grid.columns, c.columns);
        EXPECT_EQ (t.grid.rows, c.rows);
    }

    const gpu_test::ScopedMaxTextureSize forced (16384);
    setTilingProcessorCountOverride (2);
    const auto t = anisotropicTiling (4000, 3000, 1000);
    setTilingProcessorCountOverride (0);
    const SxRect inner = tileRect (4000, 3000, t.tileEdge, 1, 0);
    // The tile itself is x 2000 .. 3999 and y 0 .. 1999. Growing it by 97 moves only the left and
    // bottom sides, as the other two already lie on the image's border.
    EXPECT_EQ (growTileRect (inner, t.margin, 4000, 3000), SxRect (1903, 0, 3999, 2096));
    // The same tile in the field is x 500 .. 999 and y 0 .. 499, grown by 24 and held inside the
    // field.
    EXPECT_EQ (anisotropicTensorRect (t, 1, 0, 1000, 750), SxRect (476, 0, 999, 523));
    EXPECT_EQ (anisotropicTensorRect (t, 1, 1, 1000, 750), SxRect (476, 476, 999, 749));
}

TEST (AnisotropicSmoothing, MatchesTheProcessorWalk)
{
    const ScopedGpuRender gpu;
    ASSERT_TRUE (gpu.isReady());
    const int size = 16;
    SxImageRgbaBytes original (size, size);
    gpu_test::fillPattern (original, 3); // alphas of every value scale the walks

    // A smaller field is stretched over the tile, so its directions between texels are
    // interpolated; walks of a length close to a whole number of steps could then end one
    // sample apart, so those cases keep their lengths well between two counts.
    const struct { float strength, step, angleStep, scale; int tensorSize; bool opaque, zeroMask; } cases[] = {
        { 2.0f, 1.1f, 120.0f, 1.5f, 16, false, false }, // 3 passes, walks of up to eight samples
        { 0.5f, 1.1f, 180.0f, 1.0f, 16, false, false },
        { 2.0f, 1.1f, 120.0f, 1.25f, 7, true, false },  // three samples a walk
        { 2.0f, 1.1f, 120.0f, 1.5f, 16, false, true },  // no walk at all: the colours stay
    };
    for (const auto& c : cases)
    {
        // The small field turns more slowly per texel because each of its texels is stretched over
        // more than two pixels.
        const auto tensors = swirlingTensors (c.tensorSize, c.tensorSize, c.tensorSize == size ? 0.3f : 0.1f);
        SxImageRgbaBytes source (original);
        if (c.opaque)
            for (size_t i = 0; i < source.getNumBytes(); i += 4)
                source.getPixels()[i] = 255;
        SxImageAlphaByte mask (size, size);
        // The reference takes no mask, so the mask is written into the alpha it reads its weights
        // from. The filter gets the same mask as an argument.
        if (c.zeroMask)
            source.insertChannel (mask, 0);
        const SxImageRgbaBytes expected = smoothOnProcessor (source, *tensors, c.strength, c.step, c.angleStep, c.scale);

        SxImageRgbaBytes image (c.zeroMask ? original : source); // the mask alone must stop the walks
        ASSERT_TRUE (applyAnisotropicFilter (image, *tensors, c.zeroMask ? &mask : nullptr,
                                             c.strength, c.step, c.angleStep, c.scale));
        const int passes = (int) (360.0f / c.angleStep);
        // Each pass rounds to a byte on both sides, so they may drift apart by about one level a
        // pass.
        EXPECT_LE (largestDifference (image, expected), passes)
            << "strength " << c.strength << ", " << passes << " passes, field " << c.tensorSize;
        EXPECT_TRUE (allOpaque (image));
        if (c.zeroMask)
        {
            // Walks of no length sample only their own pixel, so the colours must return to within
            // rounding while alpha still becomes 255.
            SxImageRgbaBytes opaqueOriginal (original);
            for (size_t i = 0; i < opaqueOriginal.getNumBytes(); i += 4)
                opaqueOriginal.getPixels()[i] = 255;
            EXPECT_LE (largestDifference (image, opaqueOriginal), passes);
        }
    }
}

TEST (AnisotropicSmoothing, SmoothsAlongStripesAndKeepsThemApart)
{
    const ScopedGpuRender gpu;
    ASSERT_TRUE (gpu.isReady());
    const SxImageRgbaBytes original = noisyStripes (32);
    float along0 = 0, across0 = 0;
    measureStripes (original, along0, across0);

    SxTensorField alongRows (32, 32, 1, 3, 0.0f);
    // Only the first of the three channels is filled, giving the tensor 1, 0, 0, which turns every
    // angle toward x, along the stripes.
    alongRows.get_shared_channel (0).fill (1.0f);
    // The casts give both entries one type, which the list needs, and keep the null entry a field
    // pointer when the overload is chosen. With null, the directions come from the image itself.
    for (const SxTensorField* field : { (const SxTensorField*) &alongRows, (const SxTensorField*) nullptr })
    {
        SxImageRgbaBytes image (original);
        // The walk is sqrt (2 * 8) * 2 * 1.1 = 8.8 texels long. None of the six angles 0, 60 ..
        // 300 is at right angles to the rows, so each pass of the given field has a direction to
        // follow.
        ASSERT_TRUE (applyAnisotropicFilter (image, field, nullptr, 8.0f, 1.1f, 60.0f, 2.0f));
        float along = 0, across = 0;
        measureStripes (image, along, across);
        const char* which = field != nullptr ? "given field" : "field of the image";
        EXPECT_LT (along, along0 * 0.6f) << which << ": " << along0 << " -> " << along;
        // Walks that crossed the bands would mix dark with light and lower this contrast, even
        // while the noise along the rows went down.
        EXPECT_GT (across, across0 * 0.75f) << which << ": " << across0 << " -> " << across;
    }
}

TEST (AnisotropicSmoothing, TiledAndWholeAgree)
{
    const int size = 96;
    SxImageRgbaBytes original (size, size);
    gpu_test::fillPattern (original, 11);
    for (size_t i = 0; i < original.getNumBytes(); i += 4)
        original.getPixels()[i] = 255;
    const auto tensors = swirlingTensors (size, size);

    SxImageRgbaBytes whole (original), tiled (original);
    {
        const ScopedGpuRender gpu;
        ASSERT_TRUE (applyAnisotropicFilter (whole, *tensors, nullptr, 1.5f, 1.1f, 180.0f, 1.0f));
    }
    {
        // The limit is forced before the GPU scope opens and, being declared first, is released
        // after it closes.
        const gpu_test::ScopedMaxTextureSize forced (52); // 2 x 2 tiles of 48 with margins of 2
        setTilingProcessorCountOverride (2);
        const ScopedGpuRender gpu;
        // The result is kept until the override is reset, because a failed ASSERT leaves the test
        // at once and would carry the forced count into later tests.
        const bool done = applyAnisotropicFilter (tiled, *tensors, nullptr, 1.5f, 1.1f, 180.0f, 1.0f);
        setTilingProcessorCountOverride (0);
        ASSERT_TRUE (done);
    }
    // Without this, two images that were both left untouched would pass as agreeing.
    EXPECT_GT (largestDifference (whole, original), 20) << "the smoothing shows";
    EXPECT_LE (largestDifference (whole, tiled), 1);
}

TEST (AnisotropicSmoothing, ZeroStrengthAndRefusedArgumentsLeaveTheImage)
{
    const ScopedGpuRender gpu;
    ASSERT_TRUE (gpu.isReady());
    SxImageRgbaBytes original (6, 5);
    gpu_test::fillPattern (original, 21);
    for (size_t i = 0; i < original.getNumBytes(); i += 4)
        original.getPixels()[i] = 0; // any pass at all would make these opaque
    const auto tensors = uniformTensors (3, 3, 1.0f, 0.0f, 1.0f);
    SxImageAlphaByte wrongMask (5, 5);

    // One image goes through all the calls up to the comparison, so a change made by any of them
    // would be seen there.
    SxImageRgbaBytes image (original);
    // Zero strength counts as success without running a pass, and it needs no field either.
    EXPECT_TRUE (applyAnisotropicFilter (image, *tensors, nullptr, 0.0f, 1.1f, 60.0f, 1.0f));
    EXPECT_TRUE (applyAnisotropicFilter (image, nullptr, nullptr, 0.0f, 1.1f, 60.0f, 1.0f));
    // Refused here are a negative strength, a zero step, which would never end a walk, a zero
    // angle step, which would be divided by, a mask of 5 x 5 for an image of 6 x 5, and an empty
    // field.
    EXPECT_FALSE (applyAnisotropicFilter (image, *tensors, nullptr, -1.0f, 1.1f, 60.0f, 1.0f));
    EXPECT_FALSE (applyAnisotropicFilter (image, *tensors, nullptr, 1.0f, 0.0f, 60.0f, 1.0f));
    EXPECT_FALSE (applyAnisotropicFilter (image, *tensors, nullptr, 1.0f, 1.1f, 0.0f, 1.0f));
    EXPECT_FALSE (applyAnisotropicFilter (image, *tensors, &wrongMask, 1.0f, 1.1f, 60.0f, 1.0f));
    EXPECT_FALSE (applyAnisotropicFilter (image, SxImageRgbaFloat(), nullptr, 1.0f, 1.1f, 60.0f, 1.0f));
    EXPECT_TRUE (gpu_test::sameBytes (image, original));

    ASSERT_TRUE (applyAnisotropicFilter (image, *tensors, nullptr, 0.004f, 1.1f, 100.0f, 1.0f));
    EXPECT_TRUE (allOpaque (image)) << "a faint strength still runs every pass";
    EXPECT_LE (largestDifference (image, original), 255);

    GPUImageAnisotropic pass;
    // The count is 360 over the angle step, cut to a whole number and at least 1: a step of 500
    // gives 0.72, which would otherwise mean no pass at all.
    for (const auto& [angleStep, passes] : { std::pair { 60.0f, 6 }, { 45.0f, 8 }, { 100.0f, 3 }, { 500.0f, 1 } })
    {
        ASSERT_TRUE (pass.setParameters (tensors.get(), 1.0f, 1.1f, angleStep, 1.0f));
        EXPECT_EQ (pass.getPasses(), passes) << angleStep;
    }
    // Called while gpu is still in scope, before the test's objects are destroyed.
    pass.cleanup();
}
