/*
 * Smooths an image on the GPU along the directions given by a tensor field. applyAnisotropicFilter
 * checks the arguments, derives tensors from the image when none are given, and splits the work
 * into tiles. For each tile, smoothTile feeds a cleared image into a GPUImageAnisotropic filter,
 * which draws one pass per angle and adds to a running sum that alternates between two
 * framebuffers. The directions for each pass are worked out on the CPU and uploaded as a texture.
 * The filter keeps plain pointers to the tensors and source pixels, so both must outlive the
 * drawing.
 */
#include "gpu/GPUImageAnisotropic.h"

#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/GPUImageRawDataInput.h"
#include "gpu/GpuImageTransfer.h"
#include "gpu/GpuTiledPass.h"
#include "gpu/PassTileRects.h"
#include "gpu/ShaderSources.h"
#include "platform/SystemLog.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// Packs a component into a byte with 128 as zero: 1 becomes 192 and -1 becomes 64. Values below
// about -2 or above about 1.98 are clamped. The negated test also sends NaN to 0, as converting it
// to an integer would be undefined.
uint8_t encodeDirection (float v)
{
    const float stored = v * 64.0f + 128.0f;
    if (! (stored >= 1.0f))
        return 0;
    return stored > 255.0f ? 255 : (uint8_t) (int) stored;
}
}

std::unique_ptr<SxImageRgbaBytes> directionFieldForAngle (const SxImageRgbaFloat& tensors, float angle)
{
    auto field = std::make_unique<SxImageRgbaBytes> (tensors.width, tensors.height);
    // In double, so that the quarter turns give exact zeros' sign (cos 90 and sin 180 are
    // tiny positive numbers) and a field without that component encodes as 128.
    const double radians = (double) angle * juce::MathConstants<double>::pi / 180.0;
    const auto sn = (float) std::sin (radians);
    const auto cs = (float) std::cos (radians);
    for (int y = 0; y < tensors.height; ++y)
    {
        const float* tensor = tensors.getRow (y);
        uint8_t* out = field->getRow (y);
        for (int x = 0; x < tensors.width; ++x, tensor += 4, out += 4)
        {
            // Floats 1 to 3 of a pixel hold the xx, xy and yy parts of a symmetric 2 x 2 tensor,
            // as tensorImageOf lays them out. These two lines multiply it by the unit vector (cos,
            // sin) of the angle.
            const float vx = tensor[1] * cs + tensor[2] * sn;
            const float vy = tensor[2] * cs + tensor[3] * sn;
            if (! std::isfinite (vx) || ! std::isfinite (vy))
            {
                out[0] = out[1] = 128; // no direction rather than a wild one
                continue;
            }
            // Brings the vector to a length of about 1.1. The small added term avoids a division
            // by zero and lets very short vectors fade to none. A vector (1, 0) becomes 1.1 and is
            // stored as 198 and 128.
            const float f = 1.1f / std::sqrt (vx * vx + vy * vy + 0.00001f);
            out[0] = encodeDirection (vx * f);
            out[1] = encodeDirection (vy * f);
        }
    }
    return field;
}

//==============================================================================
GPUImageAnisotropic::~GPUImageAnisotropic()
{
    // With none of these names held there is nothing to delete, so the context is not touched. The
    // four names belong to this class and must go here, because the overrides below no longer
    // apply once the base destructor runs.
    if (secondFramebuffer == 0 && secondOutputTexture == 0 && directionTexture == 0 && sourceTexture == 0)
        return;
    // Balanced, so that a pass destroyed without cleanup leaves the context released.
    if (useSharedContext())
    {
        if (secondFramebuffer != 0)
            glDeleteFramebuffers (1, &secondFramebuffer);
        deleteTexture (secondOutputTexture);
        deleteTexture (directionTexture);
        deleteTexture (sourceTexture);
    }
    releaseSharedContext();
}

void GPUImageAnisotropic::deleteTexture (GLuint& texture)
{
    if (texture != 0)
        glDeleteTextures (1, &texture);
    texture = 0;
}

bool GPUImageAnisotropic::createOutputTexture()
{
    if (! useSharedContext())
    {
        reportFailure ("no context for the output textures");
        return false;
    }
    // Selecting unit 1 first keeps the new textures from replacing what the other units hold.
    glActiveTexture (GL_TEXTURE1);
    outputTexture = createImageTexture (false);
    secondOutputTexture = createImageTexture (false);
    releaseSharedContext();
    if (outputTexture == 0 || secondOutputTexture == 0)
    {
        reportFailure ("could not create the output textures");
        return false;
    }
    return true;
}

// Also drops the direction and source textures. With sourceTexture back at 0, the next preparePass
// uploads the source image again.
void GPUImageAnisotropic::deleteOutputTexture()
{
    GPUImageFilter::deleteOutputTexture();
    if (! useSharedContext())
        return;
    deleteTexture (secondOutputTexture);
    deleteTexture (directionTexture);
    deleteTexture (sourceTexture);
}

bool GPUImageAnisotropic::createFramebuffer (const SxPoint& size)
{
    // A leftover of either pair is removed first, so that both pairs are made together and for the
    // same size.
    if (framebuffer != 0 || secondFramebuffer != 0)
        destroyFramebuffer();
    if (! GPUImageFilter::createFramebuffer (size))
        return false;

    // The second pair is made by the same steps with its members in the first pair's place.
    std::swap (framebuffer, secondFramebuffer);
    std::swap (outputTexture, secondOutputTexture);
    const bool made = GPUImageFilter::createFramebuffer (size);
    // Swapped back before the result is looked at, so each name returns to its own member on
    // failure too.
    std::swap (framebuffer, secondFramebuffer);
    std::swap (outputTexture, secondOutputTexture);
    // One pair alone is of no use to the alternating passes, so if the second cannot be made the
    // first goes as well.
    if (! made)
        destroyFramebuffer();
    return made;
}

void GPUImageAnisotropic::destroyFramebuffer()
{
    GPUImageFilter::destroyFramebuffer();
    if (secondFramebuffer == 0)
        return;
    if (useSharedContext())
    {
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers (1, &secondFramebuffer);
    }
    // Zeroed with or without a context, so that the code which tests this name sees no second
    // framebuffer.
    secondFramebuffer = 0;
}

// A texel is the step from one pixel to the next in texture coordinates: a width of 500 gives
// 0.002. The steps are stored before the early return because preparePass sends them again for
// each pass. Neither side of size may be 0.
void GPUImageAnisotropic::setupForSize (const SxPoint& size)
{
    texelWidth = 1.0f / size.x;
    texelHeight = 1.0f / size.y;
    if (program == nullptr || ! useSharedContext())
        return;
    program->use();
    glUniform1f (texelWidthUniform, texelWidth);
    glUniform1f (texelHeightUniform, texelHeight);
}

// Even passes write the first pair and odd passes the second, the opposite of the pair that
// renderQuad reads from. Both places must change together, or a pass would read the texture it is
// drawing into.
bool GPUImageAnisotropic::bindOutputFramebuffer()
{
    return (passCounter % 2) == 1 ? bindSecondFramebuffer() : bindFramebuffer();
}

bool GPUImageAnisotropic::bindSecondFramebuffer()
{
    // Binding the first pair makes both when they are missing and sets the viewport, which
    // both share.
    if (framebuffer != 0 && secondFramebuffer == 0)
        destroyFramebuffer();
    if (! bindFramebuffer())
        return false;
    glBindFramebuffer (GL_FRAMEBUFFER, secondFramebuffer);
    return true;
}

//==============================================================================
bool GPUImageAnisotropic::setParameters (const SxImageRgbaFloat* tensors, float strengthValue, float stepValue,
                                         float angleStepValue, float scaleValue)
{
    // Written as a negated test so that NaN is refused along with zero and negative steps, before
    // the division below.
    if (! (angleStepValue > 0.0f))
    {
        reportFailure ("the angle step must be positive");
        return false;
    }
    // Only the pointer is kept. The tensors must stay alive and unchanged until the last pass has
    // been drawn.
    tensorTile = tensors;
    strength = strengthValue;
    step = stepValue;
    angleStep = angleStepValue;
    scale = scaleValue;
    // A step of 30 gives 12 passes, 50 gives 7 because the fraction is dropped, and 400 gives 1.
    // The cap of 360 is applied before the conversion to int, so a tiny step cannot overflow it.
    passes = std::max (1, (int) std::min (360.0f / angleStep, 360.0f));
    if (! initWithShaders (kAnisotropicVertexShader, juce::String (kSwizzleFunctions) + kAnisotropicFragmentShader))
        return false;
    passCounter = 0;
    // Asked after initWithShaders has succeeded, because the locations belong to the program built
    // there.
    tensorImageUniform = program->uniformIndex ("tensorImageTexture");
    texelWidthUniform = program->uniformIndex ("texelWidth");
    texelHeightUniform = program->uniformIndex ("texelHeight");
    sourceImageUniform = program->uniformIndex ("srcImageTexture");
    totalPassesUniform = program->uniformIndex ("totalPasses");
    stepUniform = program->uniformIndex ("dl");
    walkScaleUniform = program->uniformIndex ("gauss_prec");
    return true;
}

std::unique_ptr<SxImageRgbaBytes> GPUImageAnisotropic::directionFieldForAngle (float angle) const
{
    if (tensorTile == nullptr)
        return std::make_unique<SxImageRgbaBytes>();
    // The leading :: reaches the free function of the same name, which this member would otherwise
    // hide.
    return ::directionFieldForAngle (*tensorTile, angle);
}

// Keeps the pointer without copying. The pixels are read in the first pass that finds no source
// texture, so they must live until then, and a later call does not replace a texture already
// uploaded.
void GPUImageAnisotropic::setSourceImage (const uint8_t* bytes, int width, int height)
{
    sourceBytes = bytes;
    sourceWidth = width;
    sourceHeight = height;
}

// Draws all angles within one call of the chain, where an ordinary filter draws once. A missing
// program, context, tensor tile or source is reported as a failure, whereas preventRendering
// returns quietly.
void GPUImageAnisotropic::renderQuad (const GLfloat* vertices, const GLfloat* textureCoordinates, GLuint chainTexture)
{
    if (preventRendering)
        return;
    if (program == nullptr || ! useSharedContext())
    {
        reportFailure ("no program or context to draw with");
        return;
    }
    if (tensorTile == nullptr || tensorTile->width <= 0 || tensorTile->height <= 0 || sourceBytes == nullptr)
    {
        reportFailure ("drawing without a tensor tile or a source image");
        return;
    }

    // The first pass reads the chain's (cleared) input; each later one the other pair's output.
    float angle = 0.0f;
    for (int p = 0; p < passes && ! failed; ++p)
    {
        // Set before the draw, because bindOutputFramebuffer picks its target from it. Passes 0,
        // 1, 2 read the chain input, the first and the second texture, and write the first, second
        // and first. After the loop it still holds the last pass: 12 passes leave 11, so the
        // second pair, which holds the result, stays selected.
        passCounter = p;
        const GLuint running = p == 0 ? chainTexture : (p % 2 == 1 ? outputTexture : secondOutputTexture);
        if (! preparePass (angle))
            return;
        // The filter's draw binds this pass's framebuffer and the running sum, then draws.
        GPUImageFilter::renderQuad (vertices, textureCoordinates, running);
        glFinish();
        glActiveTexture (GL_TEXTURE4);
        glBindTexture (GL_TEXTURE_2D, 0);
        // The directions hold for one angle only, while the source texture is kept for the passes
        // that follow.
        deleteTexture (directionTexture);
        glActiveTexture (GL_TEXTURE0);
        angle += angleStep;
    }
}

// Puts the directions on unit 4 and the source on unit 3, then sets the uniforms. Unit 0 is
// selected again before either return.
bool GPUImageAnisotropic::preparePass (float angle)
{
    program->use();

    glActiveTexture (GL_TEXTURE4);
    // A pass that failed before its draw can leave its texture behind, so any old one is deleted
    // first.
    deleteTexture (directionTexture);
    directionTexture = createImageTexture (true);
    const auto directions = directionFieldForAngle (angle);
    const bool directionsUp = uploadTextureBytes (directionTexture, directions->getPixels(), directions->width, directions->height);
    glUniform1i (tensorImageUniform, 4);

    glActiveTexture (GL_TEXTURE3);
    // Starts as true because passes after the first reuse the texture and have no upload that
    // could fail.
    bool sourceUp = true;
    if (sourceTexture == 0)
    {
        sourceTexture = createImageTexture (true);
        sourceUp = uploadTextureBytes (sourceTexture, sourceBytes, sourceWidth, sourceHeight);
    }
    glBindTexture (GL_TEXTURE_2D, sourceTexture);
    glUniform1i (sourceImageUniform, 3);
    glActiveTexture (GL_TEXTURE0);
    if (! directionsUp || ! sourceUp)
    {
        reportFailure ("could not upload the directions or the source tile");
        return false;
    }

    glUniform1f (texelWidthUniform, texelWidth);
    glUniform1f (texelHeightUniform, texelHeight);
    glUniform1f (totalPassesUniform, (float) passes);
    glUniform1f (stepUniform, step);
    // Strength 50 with scale 1 gives 10. The root needs a strength that is not negative, which
    // applyAnisotropicFilter has checked.
    glUniform1f (walkScaleUniform, std::sqrt (2.0f * strength) * scale);
    return true;
}

//==============================================================================
AnisotropicTiling anisotropicTiling (int width, int height, int tensorWidth)
{
    AnisotropicTiling tiling;
    const int longer = std::max (width, height);
    const int maxTexture = getMaxTextureSize();
    // 25 pixels for each 1024 of the longer side, rounded down: 4096 gives 100 and 3000 gives 73.
    tiling.margin = (int) ((float) longer / 1024.0f * 25.0f);
    // The edge leaves room for both margins within one texture. With a margin of 100 and at least
    // two processors, a texture limit of 4096 gives 2000, and a limit of 2048 gives 1848.
    const int edge = getTilingProcessorCount() >= 2 ? std::min (2000, maxTexture) : 1000;
    tiling.tileEdge = std::max (1, std::min (edge, maxTexture - 2 * tiling.margin));

    // The ratio of the widths serves both directions, so the tensor field must have the
    // proportions of the image. A field of half the width turns a tile edge of 2000 into 1000 and
    // a margin of 100 into 50.
    const float ratio = width > 0 ? (float) tensorWidth / (float) width : 0.0f;
    tiling.tensorTileEdge = std::max (1, (int) ((float) tiling.tileEdge * ratio));
    tiling.tensorMargin = (int) (ratio * 25.0f * (float) longer / 1024.0f);
    tiling.grid = tileCount ((float) width, (float) height, tiling.tileEdge);
    return tiling;
}

// Finds the part of the tensor field that belongs to an image tile, by the tile's column and row.
// With an edge of 1000, column 2 covers 2000 to 2999 before the margin is added.
SxRect anisotropicTensorRect (const AnisotropicTiling& tiling, int column, int row, int tensorWidth, int tensorHeight)
{
    const int edge = tiling.tensorTileEdge;
    // Rounding can place the last tile's start past the field, so it is held at the last pixel: in
    // a field 2 wide with an edge of 1, column 2 starts at 1.
    const float left = (float) std::min (column * edge, tensorWidth - 1);
    const float top = (float) std::min (row * edge, tensorHeight - 1);
    return growTileRect (SxRect (left, top, left + (float) edge - 1.0f, top + (float) edge - 1.0f),
                         tiling.tensorMargin, tensorWidth, tensorHeight);
}

namespace
{
// Smooths the working rectangle (outer, in image pixels) in place.
bool smoothTile (SxImageRgbaBytes& working, const SxRect& outer,
                 const SxImageRgbaFloat& tensors, const SxRect& tensorRect, const SxImageAlphaByte* mask,
                 float strength, float step, float angleStep, float scale)
{
    const int width = working.width;
    const int height = working.height;
    const SxPoint size ((float) width, (float) height);
    const SxPoint origin (0.0f, 0.0f);

    // The walks read the unsmoothed pixels (and the mask in the alpha) from their own copy.
    SxImageRgbaBytes source (working);
    if (mask != nullptr)
    {
        // The mask has the size of the image, so the tile's outer rectangle can be used on it
        // directly. Only the copy receives the mask; the alpha of working is not touched here.
        SxImageAlphaByte maskTile (width, height);
        maskTile.copyImage (*mask, outer, origin);
        source.insertChannel (maskTile, 0);
    }
    // The rectangle includes its right and bottom pixels, hence the + 1.
    SxImageRgbaFloat tensorTile ((int) (tensorRect.right - tensorRect.left) + 1, (int) (tensorRect.bottom - tensorRect.top) + 1);
    tensorTile.copyRectFrom (tensors, tensorRect, origin);

    GPUImageRawDataInput input;
    GPUImageAnisotropic pass;
    bool done = false;
    {
        // The chain starts from an empty sum, not from the picture, which reaches the shader
        // through setSourceImage instead.
        const SxImageRgbaBytes cleared (width, height);
        done = input.uploadBytes (cleared.getPixels(), size);
    }
    if (done && pass.setParameters (&tensorTile, strength, step, angleStep, scale))
    {
        // The parameters and the source must be set before processData, which draws the passes.
        // source and tensorTile are locals that outlive that call, as the kept pointers need.
        pass.setSourceImage (source.getPixels(), width, height);
        input.addTarget (&pass);
        input.processData();
        // working is read back only if the chain did not fail.
        done = ! input.hasFailed() && pass.readPixelsInto (working);
    }
    else
    {
        done = false;
    }
    input.cleanup();
    pass.cleanup();
    return done;
}

// Returns false so that a caller can log the reason and leave in a single statement.
bool refuse (const juce::String& why)
{
    platform::writeToSystemLog ("GPU: anisotropic smoothing refused: " + why);
    return false;
}
}

bool applyAnisotropicFilter (SxImageRgbaBytes& image, const SxImageRgbaFloat& tensorImage, const SxImageAlphaByte* mask,
                             float strength, float step, float angleStep, float scale)
{
    // A strength of zero means no change and succeeds before the other arguments are checked.
    if (strength == 0.0f)
        return true;
    if (image.getPixels() == nullptr || image.width <= 0 || image.height <= 0)
        return true;
    // The negated comparisons here and below also catch NaN, which would pass a plain test for
    // zero or less.
    if (! (strength > 0.0f) || ! std::isfinite (strength))
        return refuse ("the strength must be positive");
    if (! (step > 0.0f) || ! std::isfinite (step) || ! (angleStep > 0.0f) || ! std::isfinite (scale))
        return refuse ("the step and the angle step must be positive");
    if (tensorImage.pixels == nullptr || tensorImage.width <= 0 || tensorImage.height <= 0)
        return refuse ("the tensor field is empty");
    if (mask != nullptr && (mask->width != image.width || mask->height != image.height || mask->pixels == nullptr))
        return refuse ("the mask does not have the image's size");

    bool done = useSharedContext();
    if (done)
    {
        const AnisotropicTiling tiling = anisotropicTiling (image.width, image.height, tensorImage.width);
        // A tile's margin overlaps the tiles done before it: the walks there must see the
        // pixels as they were, or every seam would show.
        std::unique_ptr<SxImageRgbaBytes> unsmoothed;
        // A single tile overlaps no other, so the cost of a full copy is spared and pass.source
        // stays null.
        if (tiling.grid.columns * tiling.grid.rows > 1)
            unsmoothed = std::make_unique<SxImageRgbaBytes> (image);

        GpuTiledPass pass;
        pass.tileEdge = tiling.tileEdge;
        pass.margin = tiling.margin;
        pass.source = unsmoothed.get();
        // Captures by reference, which holds because the tiling, the tensors and the mask outlive
        // runGpuTiledPass. The tile's column and row match the tensor rectangles because both
        // sides use the edges from the same tiling.
        pass.renderTile = [&] (const GpuTile& tile, SxImageRgbaBytes& working)
        {
            const SxRect tensorRect = anisotropicTensorRect (tiling, tile.column, tile.row,
                                                             tensorImage.width, tensorImage.height);
            return smoothTile (working, tile.outer, tensorImage, tensorRect, mask, strength, step, angleStep, scale);
        };
        done = runGpuTiledPass (image, pass);
    }
    if (! done)
        platform::writeToSystemLog ("GPU: the anisotropic smoothing failed on an image of "
                                    + juce::String (image.width) + " x " + juce::String (image.height));
    releaseSharedContext();
    return done;
}

// Interleaves the separate xx, xy and yy planes into floats 1 to 3 of each pixel, the layout
// directionFieldForAngle reads. Float 0 is not written.
std::unique_ptr<SxImageRgbaFloat> tensorImageOf (const SxTensorField& tensors)
{
    // A field with fewer than three components or more than one slice gives an empty image, which
    // the filter then refuses.
    if (tensors.is_empty() || tensors.spectrum() < 3 || tensors.depth() != 1)
        return std::make_unique<SxImageRgbaFloat>();
    const int width = tensors.width();
    const int height = tensors.height();
    auto image = std::make_unique<SxImageRgbaFloat> (width, height);
    const float* xx = tensors.data (0, 0, 0, 0);
    const float* xy = tensors.data (0, 0, 0, 1);
    const float* yy = tensors.data (0, 0, 0, 2);
    float* out = image->pixels;
    // One index runs through all rows, which relies on the planes and the image having no gaps
    // between rows.
    for (size_t i = 0, n = (size_t) width * (size_t) height; i < n; ++i, out += 4)
    {
        out[1] = xx[i];
        out[2] = xy[i];
        out[3] = yy[i];
    }
    return image;
}

bool applyAnisotropicFilter (SxImageRgbaBytes& image, const SxTensorField* tensors, const SxImageAlphaByte* mask,
                             float strength, float step, float angleStep, float scale)
{
    // Tested here as well, so that no tensors are worked out for a call that changes nothing.
    if (strength == 0.0f || image.getPixels() == nullptr || image.width <= 0 || image.height <= 0)
        return true;

    std::unique_ptr<SxImageRgbaFloat> tensorImage;
    if (tensors != nullptr)
    {
        tensorImage = tensorImageOf (*tensors);
    }
    else
    {
        SxImageAlphaByte grey (image.width, image.height);
        for (int y = 0; y < image.height; ++y)
        {
            const uint8_t* pixel = image.getRow (y);
            uint8_t* out = grey.getRow (y);
            // Averages the three colour bytes and skips byte 0, the alpha: 10, 20 and 31 give 20.
            // The largest sum, 765, gives 255, so the result fits a byte.
            for (int x = 0; x < image.width; ++x, pixel += 4)
                out[x] = (uint8_t) ((pixel[1] + pixel[2] + pixel[3]) / 3);
        }
        tensorImage = tensorImageOf (computeAlphaTensors (grey));
    }
    // The tensor image selects the other overload, which checks the remaining arguments and does
    // the work.
    return applyAnisotropicFilter (image, *tensorImage, mask, strength, step, angleStep, scale);
}
