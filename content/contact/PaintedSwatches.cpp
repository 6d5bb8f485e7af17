/*
 * Paints small sample pictures on the GPU and hands them back as juce images. paintSwatch turns an
 * atlas into a sprite sheet, lays a broad pass and an edge pass of stamps over a synthetic
 * picture, renders them, presses the canvas into the result and blends it over that same picture.
 * canvasSwatch applies only the relief, to a plain two-tone ground, and enlargedCrop works on the
 * CPU alone. Bad input or a failed GPU step gives an invalid image, so callers have to test
 * isValid.
 */
#include "content/contact/PaintedSwatches.h"

#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "gpu/CanvasRelief.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteRendererTextured.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace swatches
{
namespace
{
constexpr float pi = 3.14159265358979f;

// The painting's light for its stamps and its canvas relief.
constexpr float lightAzimuth = -0.375f, lightElevation = 0.5f;
// Used by both paintSwatch and canvasSwatch, so the relief is equally deep in each.
constexpr float canvasDepth = 0.45f;

// Size multipliers of the eleven styles, and the larger stroke of the comma styles.
constexpr float sizeMultiplier[11] = { 1.0f, 0.85f, 0.7f, 1.0f, 0.85f, 0.85f, 0.5f, 0.5f, 1.5f, 0.7f, 0.7f };

// Copies pixel by pixel into the packed layout the renderer's sheets use. The colour is stored
// without being multiplied by its alpha.
SxImageRgbaBytes toRgba (const juce::Image& image)
{
    SxImageRgbaBytes out (image.getWidth(), image.getHeight());
    const juce::Image::BitmapData bits (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const juce::Colour c = bits.getPixelColour (x, y);
            out.setPixel (packColour (c.getAlpha(), c.getRed(), c.getGreen(), c.getBlue()), x, y);
        }
    return out;
}

// Only the red channel is read, which is enough for a grey map; in a coloured one green and blue
// have no effect.
std::unique_ptr<SxImageAlphaByte> toGrey (const juce::Image& image)
{
    auto out = std::make_unique<SxImageAlphaByte> (image.getWidth(), image.getHeight());
    const juce::Image::BitmapData bits (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            out->getRow (y)[x] = bits.getPixelColour (x, y).getRed();
    return out;
}

// Laid over the ground, as the painting's strokes are laid over the layers below them.
juce::Image toImage (const SxImageRgbaBytes& image, const SxImageRgbaBytes& ground)
{
    juce::Image out (juce::Image::RGB, image.width, image.height, false);
    juce::Image::BitmapData bits (out, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            // Both images are read at the same coordinates, so the ground must be at least as
            // large as the image.
            const uint32_t p = image.getPixel (x, y);
            const uint32_t under = ground.getPixel (x, y);
            const float a = (float) packedAlpha (p) / 255.0f;
            // Ordinary blending of a colour that isn't premultiplied: 200 over 100 at alpha 51 (a
            // = 0.2) gives 40 + 80 = 120. The ground's own alpha is ignored and the result is
            // opaque.
            const auto over = [a] (uint32_t c, uint32_t u) { return (juce::uint8) std::lround ((float) c * a + (float) u * (1.0f - a)); };
            bits.setPixelColour (x, y, juce::Colour (over (packedRed (p), packedRed (under)), over (packedGreen (p), packedGreen (under)),
                                                     over (packedBlue (p), packedBlue (under))));
        }
    return out;
}

// The test picture: a warm-to-cool gradient with a pale disc, a dark bar and a thin dark
// line, so strokes show on smooth ground, along hard edges and on thin lines.
struct TestPicture
{
    // The colours, the stroke directions and the edge distances all use these numbers, so moving a
    // shape here moves its edge strokes with it.
    static constexpr float discX = 150.0f, discY = 100.0f, discR = 58.0f;
    static constexpr float barLeft = 400.0f, barRight = 440.0f;

    // Signed distance from the line through (200, 30) with slope 0.25. The factor 0.97 is about 1
    // / sqrt (1 + 0.25 * 0.25) and turns the vertical offset into a perpendicular one.
    static float lineDistance (float x, float y) { return (y - (30.0f + 0.25f * (x - 200.0f))) * 0.97f; }

    static juce::Colour colourAt (float x, float y)
    {
        const float u = x / (float) swatchWidth, v = y / (float) swatchHeight;
        // The blend to red is complete at u = 0.625, while the blend to blue starts at 0.375 and
        // is complete at the right edge, so the two overlap in the middle.
        juce::Colour c = juce::Colour (196, 140, 60).interpolatedWith (juce::Colour (170, 48, 40), juce::jlimit (0.0f, 1.0f, u * 1.6f))
                             .interpolatedWith (juce::Colour (40, 70, 150), juce::jlimit (0.0f, 1.0f, u * 1.6f - 0.6f));
        c = c.interpolatedWith (juce::Colour (20, 24, 30), v * 0.35f);
        if (std::hypot (x - discX, y - discY) < discR)
            c = juce::Colour (236, 226, 200).interpolatedWith (juce::Colour (220, 190, 120), v);
        if (x >= barLeft && x < barRight)
            c = juce::Colour (28, 30, 36);
        if (x > 200.0f && x < 380.0f && std::abs (lineDistance (x, y)) < 2.5f)
            c = juce::Colour (30, 26, 24);
        return c;
    }

    // The direction strokes follow: along the edges near them, a gentle sweep elsewhere.
    static float angleAt (float x, float y)
    {
        // Negative inside the disc, zero on its rim and positive outside, so the test below
        // catches a band on both sides of the edge.
        const float toDisc = std::hypot (x - discX, y - discY) - discR;
        // atan2 gives the direction out from the centre, and the quarter turn makes it the
        // tangent: just right of the disc the angle is pi / 2, which is vertical.
        if (std::abs (toDisc) < 14.0f)
            return std::atan2 (y - discY, x - discX) + pi * 0.5f;
        if (std::abs (x - barLeft) < 12.0f || std::abs (x - barRight) < 12.0f || (x >= barLeft && x < barRight))
            return pi * 0.5f;
        if (x > 200.0f && x < 380.0f && std::abs (lineDistance (x, y)) < 10.0f)
            return std::atan (0.25f);
        // The two waves add up to at most 0.6 radians either way, so these strokes stay closer to
        // horizontal than to vertical.
        return 0.35f * std::sin (x / 70.0f) + 0.25f * std::cos (y / 45.0f);
    }

    static float edgeCloseness (float x, float y)
    {
        const float toDisc = std::abs (std::hypot (x - discX, y - discY) - discR);
        const float toBar = std::min (std::abs (x - barLeft), std::abs (x - barRight));
        // Beyond the ends of the line the huge value keeps it from ever being the nearest edge.
        const float toLine = (x > 200.0f && x < 380.0f) ? std::abs (lineDistance (x, y)) : 1.0e6f;
        return std::min (toDisc, std::min (toBar, toLine));
    }
};

SxImageRgbaBytes testPicture()
{
    SxImageRgbaBytes photo (swatchWidth, swatchHeight);
    for (int y = 0; y < swatchHeight; ++y)
        for (int x = 0; x < swatchWidth; ++x)
        {
            // Mottled like a real scene, so neighbouring strokes pick different colours.
            const juce::Colour c = TestPicture::colourAt ((float) x + 0.5f, (float) y + 0.5f);
            // Shifts a channel by at most 28 either way. Red takes all of it, green 0.8 and blue
            // 0.6: a mottle of 20 adds 20, 16 and 12.
            const float mottle = 28.0f * (std::sin ((float) x * 0.11f + std::sin ((float) y * 0.07f) * 2.0f)
                                          * std::cos ((float) y * 0.13f + (float) x * 0.02f));
            const auto shift = [mottle] (juce::uint8 v, float k) { return (uint8_t) juce::jlimit (0, 255, (int) std::lround ((float) v + mottle * k)); };
            photo.setPixel (packColour (255, shift (c.getRed(), 1.0f), shift (c.getGreen(), 0.8f), shift (c.getBlue(), 0.6f)), x, y);
        }
    return photo;
}

// owned keeps the sprites alive and list holds plain pointers to them in drawing order, the form
// renderSprites takes. Each sprite has its own heap block, so the pointers stay valid when owned
// grows.
struct Stamps
{
    std::vector<std::unique_ptr<Sprite>> owned;
    std::vector<Sprite*> list;
};

// A grid of stamps over the picture as the painting lays them: jittered centres, a random
// frame, colour from the picture under the centre, turned along the direction there; then a
// pass of smaller stamps along the edges, each pass shuffled.
void layStamps (Stamps& stamps, const SpriteSheet& sheet, const SxImageRgbaBytes& photo, float size, float cellScale,
                juce::Random& random, bool edgesOnly)
{
    // The floor of 2 pixels keeps the cell size above zero, which the divisions below rely on.
    const float extent = std::max (sheet.getSmallestFrameExtent (SxPoint (size, size)), 2.0f);
    const float cell = extent * cellScale;
    // The two extra cells make up for the truncation and carry the grid past the far edge. With a
    // width of 600 and a cell of 17 there are 37 columns, the last starting at 612.
    const int columns = (int) ((float) photo.width / cell) + 2, rows = (int) ((float) photo.height / cell) + 2;
    std::vector<std::unique_ptr<Sprite>> pass;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
        {
            const float x = (float) i * cell + size * (random.nextFloat() - 0.5f);
            const float y = (float) j * cell + size * (random.nextFloat() - 0.5f);
            // The test uses the jittered centre, so at size 14 a stamp is kept only within 8.4
            // pixels of an edge.
            if (edgesOnly && TestPicture::edgeCloseness (x, y) > size * 0.6f)
                continue;
            const int frame = random.nextInt (sheet.getNumFrames());
            const SxPoint box = sheet.getFrameSize (frame, SxPoint (size, size));
            const float grow = 1.0f + 0.2f * random.nextFloat();
            auto sprite = std::make_unique<Sprite>();
            sprite->setFrame (sheet, frame);
            sprite->setSize (box.x * grow, box.y * grow);
            // Uses the enlarged size, so the growth of up to a fifth spreads evenly around the
            // centre instead of pushing the stamp aside.
            sprite->setPosition (x - box.x * grow * 0.5f, y - box.y * grow * 0.5f);
            sprite->setRotation (TestPicture::angleAt (x, y) + pi * 0.5f);
            // Jitter can put a centre outside the picture; such a stamp takes the colour of the
            // nearest border pixel.
            const int px = juce::jlimit (0, photo.width - 1, (int) x), py = juce::jlimit (0, photo.height - 1, (int) y);
            sprite->colour = photo.getPixel (px, py) | 255u;
            sprite->setCanvasStrength ((0.75f * random.nextFloat() + 0.15f) * 0.35f);
            pass.push_back (std::move (sprite));
        }
    // Without the shuffle, overlaps would follow the grid row by row and show as a regular
    // pattern. For an empty pass the loop body never runs, so nextInt is not called with 0.
    for (size_t i = 0; i < pass.size(); ++i)
        std::swap (pass[i], pass[(size_t) random.nextInt ((int) pass.size())]);
    for (auto& sprite : pass)
    {
        // The pointer has to be taken before the move on the next line empties the unique_ptr.
        stamps.list.push_back (sprite.get());
        stamps.owned.push_back (std::move (sprite));
    }
}
}

// The stamps are prepared on the CPU first, and the GPU is taken only for rendering and relief.
// The result has the size of the test picture, whatever the size of the sheet.
juce::Image paintSwatch (const juce::Image& sheetImage, const juce::String& atlasText, const juce::Image& canvasMap, int style)
{
    if (! sheetImage.isValid() || ! canvasMap.isValid())
        return {};
    SpriteSheet sheet;
    // A sheet without frames is turned away here because layStamps picks a random index below the
    // frame count.
    if (sheet.loadFrames (makeSxRef<SxImageRgbaBytes> (toRgba (sheetImage)), atlasText, 1.0f).failed() || sheet.getNumFrames() == 0)
        return {};
    SpriteSheetList list;
    list.sheets.push_back (&sheet);
    list.normalizeSheetSizes();

    const SxImageRgbaBytes photo = testPicture();
    const auto canvas = toGrey (canvasMap);
    const int s = juce::jlimit (0, 10, style);
    // The two sums give 47 for styles 9 and 10 and 30 for the others, before the multiplier. Style
    // 0 thus gets 30, style 8 gets 45 and style 9 gets 32.9.
    const float size = (s >= 9 ? 45.0f * 0.6f + 20.0f : 25.0f * 0.6f + 15.0f) * sizeMultiplier[s];

    // The seed depends only on the style, so a style gets the same sequence each time while
    // different styles get different layouts.
    juce::Random random (1234 + style);
    Stamps stamps;
    layStamps (stamps, sheet, photo, size, 0.85f, random, false);
    // Comes second so the small stamps lie on top of the broad ones; both passes draw from one
    // generator, so swapping them would also change the layout. The base size is 14, and the
    // multiplier applies from style 3 on: style 2 keeps 14, style 6 gets 7.
    layStamps (stamps, sheet, photo, (15.0f * 0.4f + 8.0f) * (s >= 3 ? sizeMultiplier[s] : 1.0f), 0.9f, random, true);

    const ScopedGpuRender gpu;
    if (! gpu.isReady())
        return {};
    SxImageRgbaBytes painted (photo.width, photo.height);
    // The renderer is given pointers to the canvas and the photo, both of which live until the
    // function returns.
    SpriteRendererTextured_Spill renderer (list, canvas.get(), paintingCanvasScale, &photo, 0xFFFFFFFFu, 0.3f,
                                           lightAzimuth, lightElevation, 1.0f);
    if (! renderer.renderSprites (painted, stamps.list, true, nullptr, true, true, false))
        return {};
    // Works in place on the finished stamps, so it has to follow the rendering and come before the
    // blend over the photo.
    if (! applyCanvasReliefDefaultLight (painted, *canvas, paintingCanvasScale, canvasDepth, 1.0f, 1.0f))
        return {};
    return toImage (painted, photo);
}

// Needs no sprite sheet; the canvas map is the only input that changes the picture.
juce::Image canvasSwatch (const juce::Image& canvasMap)
{
    if (! canvasMap.isValid())
        return {};
    const auto canvas = toGrey (canvasMap);
    SxImageRgbaBytes ground (swatchWidth, swatchHeight);
    // The left half is pale and the right half dark, so the relief can be judged on both.
    for (int y = 0; y < swatchHeight; ++y)
        for (int x = 0; x < swatchWidth; ++x)
            ground.setPixel (x < swatchWidth / 2 ? packColour (255, 232, 226, 212) : packColour (255, 92, 70, 58), x, y);
    const ScopedGpuRender gpu;
    if (! gpu.isReady() || ! applyCanvasReliefDefaultLight (ground, *canvas, paintingCanvasScale, canvasDepth, 1.0f, 1.0f))
        return {};
    // With the same image as paint and ground, the blend returns each colour unchanged whatever
    // its alpha.
    return toImage (ground, ground);
}

juce::Image enlargedCrop (const juce::Image& image, juce::Rectangle<int> area)
{
    if (! image.isValid())
        return {};
    // Pixel for pixel, so single stamp pixels can be judged.
    const juce::Image crop = image.getClippedImage (area);
    // Sized from the crop rather than from area, because clipping shortens an area that reaches
    // past the image.
    juce::Image out (juce::Image::RGB, crop.getWidth() * 2, crop.getHeight() * 2, false);
    const juce::Image::BitmapData from (crop, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (out, juce::Image::BitmapData::writeOnly);
    // Halving the coordinates repeats each source pixel in a 2 x 2 block: output columns 0 and 1
    // read column 0, and 2 and 3 read column 1.
    for (int y = 0; y < out.getHeight(); ++y)
        for (int x = 0; x < out.getWidth(); ++x)
            to.setPixelColour (x, y, from.getPixelColour (x / 2, y / 2));
    return out;
}
}
