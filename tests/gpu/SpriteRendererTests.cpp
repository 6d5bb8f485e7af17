#include "GpuTestSupport.h"

#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "gpu/SpriteRendererTextured.h"

#include <cmath>
#include <functional>
#include <future>
#include <optional>
#include <thread>

namespace
{
constexpr float halfTurn = 3.14159265358979f;

// A one-frame sheet over a whole atlas; coverage (x, y) gives the alpha of each pixel.
// A sheet of one frame, the whole square atlas.
std::unique_ptr<SpriteSheet> sheetOf (SxRef<SxImageRgbaBytes> atlas)
{
    const int size = atlas->width;
    auto sheet = std::make_unique<SpriteSheet>();
    sheet->setImage (std::move (atlas), true);
    SpriteSheetFrame frame;
    frame.x1 = frame.y1 = (float) (size - 1);
    sheet->addFrame (frame, 0);
    return sheet;
}

std::unique_ptr<SpriteSheet> makeSheet (int size, uint32_t argb, const std::function<uint8_t (int, int)>& coverage = {})
{
    auto atlas = makeSxRef<SxImageRgbaBytes> (size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            atlas->setPixel ((argb & ~255u) | (coverage ? coverage (x, y) : packedAlpha (argb)), x, y);
    return sheetOf (std::move (atlas));
}

// A disc that fades out towards its rim: its relief tilts the light.
uint8_t softDisc (int x, int y)
{
    const float d = std::hypot ((float) x - 7.5f, (float) y - 7.5f) / 8.0f;
    return (uint8_t) (255.0f * juce::jlimit (0.0f, 1.0f, 1.2f - d));
}

// A round stamp of paint, size texels square: full coverage inside, falling off over
// falloff texels to none at radius from the centre; the height (the atlas red) that the light
// reads comes from the texel's column.
std::unique_ptr<SpriteSheet> roundStamp (int size, float radius, float falloff, uint32_t tint,
                                         const std::function<uint8_t (int column)>& heightAt)
{
    const float centre = ((float) size - 1.0f) * 0.5f;
    auto atlas = makeSxRef<SxImageRgbaBytes> (size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float d = std::hypot ((float) x - centre, (float) y - centre);
            const auto coverage = (uint8_t) (255.0f * juce::jlimit (0.0f, 1.0f, (radius - d) / falloff));
            atlas->setPixel (packColour (coverage, heightAt (x), packedGreen (tint), packedBlue (tint)), x, y);
        }
    return sheetOf (std::move (atlas));
}

// A stamp of paint: a level body of full coverage, falling off over a few pixels all round,
// with a groove down its middle in the height that the light reads.
std::unique_ptr<SpriteSheet> groovedStamp (uint32_t tint)
{
    return roundStamp (32, 14.5f, 4.0f, tint, [] (int x) -> uint8_t { return std::abs ((float) x - 15.5f) < 2.0f ? 120 : 255; });
}

SpriteSheetList listOf (SpriteSheet& sheet)
{
    SpriteSheetList list;
    list.sheets.push_back (&sheet);
    return list;
}

struct Stamp
{
    float x, y, w, h, rotation;
    uint32_t colour;
    float opacity = 1.0f;
    float canvasStrength = 0.0f;
    Sprite::Pair pivotOffset {};
};

struct Stamps
{
    std::vector<std::unique_ptr<Sprite>> owned;
    std::vector<Sprite*> list;

    Stamps (const SpriteSheet& sheet, std::initializer_list<Stamp> stamps)
    {
        for (const auto& s : stamps)
        {
            auto sprite = std::make_unique<Sprite>();
            sprite->setPosition (s.x, s.y);
            sprite->setSize (s.w, s.h);
            sprite->setRotation (s.rotation);
            sprite->colour = s.colour;
            sprite->setOpacity (s.opacity);
            sprite->setCanvasStrength (s.canvasStrength);
            sprite->pivotOffset = s.pivotOffset;
            sprite->setFrame (sheet, 0);
            list.push_back (sprite.get());
            owned.push_back (std::move (sprite));
        }
    }
};

// Renders into a w x h target that starts out as garbage: whatever a pass starts from must
// not depend on it.
SxImageRgbaBytes render (SpriteRenderer& renderer, int w, int h, const std::vector<Sprite*>& sprites,
                         bool greyScale = true, const SxImageRgbaBytes* source = nullptr, bool erase = false)
{
    SxImageRgbaBytes target (w, h);
    target.fill (packColour (9, 99, 199, 249));
    const ScopedGpuRender gpu;
    EXPECT_TRUE (gpu.isReady());
    EXPECT_TRUE (renderer.renderSprites (target, sprites, greyScale, source, true, true, erase));
    return target;
}

// Every pixel inside the inclusive box has the colour, every other is transparent black.
void expectBox (const SxImageRgbaBytes& image, int x0, int y0, int x1, int y1, uint32_t colour, const char* label)
{
    int wrong = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const bool inside = x >= x0 && x <= x1 && y >= y0 && y <= y1;
            if (image.getPixel (x, y) != (inside ? colour : 0u) && wrong++ < 3)
                ADD_FAILURE() << label << ": pixel " << x << ", " << y << " is 0x" << std::hex << image.getPixel (x, y);
        }
    EXPECT_EQ (wrong, 0) << label;
}

SxImageRgbaBytes opaquePattern (int w, int h, uint32_t seed)
{
    SxImageRgbaBytes image (w, h);
    gpu_test::fillPattern (image, seed);
    for (size_t i = 0; i < image.getNumBytes(); i += 4)
        image.getPixels()[i] = 255;
    return image;
}

// Counts the passes the tiling makes.
template <typename Base>
class CountingRenderer : public Base
{
public:
    using Base::Base;
    int passes = 0;

    bool drawSprites (SxImageRgbaBytes& target, const std::vector<Sprite*>& sprites, bool greyScale,
                      const SxImageRgbaBytes* source, SxRect& dirty, bool fresh, bool finish, bool erase,
                      const SxPoint& offset) override
    {
        ++passes;
        return Base::drawSprites (target, sprites, greyScale, source, dirty, fresh, finish, erase, offset);
    }
};
}

TEST (SpriteRenderer, StampsCoverTheirBoxTurnedAboutThePivot)
{
    const uint32_t colour = packColour (255, 10, 200, 30);
    auto sheet = makeSheet (4, colour);
    const struct { const char* label; Stamp stamp; int x0, y0, x1, y1; } cases[] = {
        { "axis-aligned", { 3, 2, 5, 4, 0.0f, colour }, 3, 2, 7, 5 },
        { "below the rotation threshold", { 3, 2, 5, 4, 0.000005f, colour }, 3, 2, 7, 5 },
        { "quarter turn about the centre", { 2, 4, 6, 2, halfTurn / 2, colour }, 4, 2, 5, 7 },
        // Pivot at the top-left corner: a turn towards +y swings the quad to the left of it.
        { "quarter turn about a corner", { 8, 8, 4, 2, halfTurn / 2, colour, 1.0f, 0.0f, { -2.0f, -1.0f } }, 6, 8, 7, 11 },
    };
    for (const auto& c : cases)
    {
        SpriteRenderer renderer (listOf (*sheet));
        Stamps stamps (*sheet, { c.stamp });
        expectBox (render (renderer, 16, 14, stamps.list), c.x0, c.y0, c.x1, c.y1, colour, c.label);
    }
}

TEST (SpriteRenderer, StartsClearedOrFromTheSourceAndErases)
{
    SxImageRgbaBytes source = opaquePattern (9, 7, 5);
    source.setPixel (packColour (0, 40, 50, 60), 8, 6); // transparent keeps no colour
    auto sheet = makeSheet (4, packColour (255, 255, 255, 255));
    SpriteRenderer renderer (listOf (*sheet));
    const Stamps none (*sheet, {});

    expectBox (render (renderer, 9, 7, none.list), 0, 0, -1, -1, 0, "no sprites, no source");

    const SxImageRgbaBytes copied = render (renderer, 9, 7, none.list, true, &source);
    SxImageRgbaBytes expected (source);
    expected.setPixel (0, 8, 6);
    EXPECT_TRUE (gpu_test::sameBytes (copied, expected));

    // A full-opacity stamp cuts everything it covers away.
    const Stamps eraser (*sheet, { { 2, 1, 3, 4, 0.0f, packColour (255, 0, 0, 0) } });
    const SxImageRgbaBytes erased = render (renderer, 9, 7, eraser.list, true, &source, true);
    for (int x = 2; x <= 4; ++x)
        for (int y = 1; y <= 4; ++y)
            expected.setPixel (0, x, y);
    EXPECT_TRUE (gpu_test::sameBytes (erased, expected));

    // A source of another size is refused, leaving the target alone.
    SxImageRgbaBytes target (4, 4);
    const ScopedGpuRender gpu;
    EXPECT_FALSE (renderer.renderSprites (target, none.list, true, &source, true, true, false));
}

TEST (SpriteRenderer, HeightStampsReadBackInFramebufferOrder)
{
    // The atlas red 200 becomes the height; framebuffer R, G, B, A land in bytes 0 to 3.
    auto sheet = makeSheet (4, packColour (255, 200, 50, 25));
    SpriteRenderer renderer (listOf (*sheet));
    const Stamps stamps (*sheet, { { 1, 1, 2, 2, 0.0f, packColour (255, 0, 0, 0) } });
    const SxImageRgbaBytes heights = render (renderer, 4, 4, stamps.list, false);
    const uint8_t expected[4] = { 200, 200, 200, 255 };
    EXPECT_EQ (0, std::memcmp (heights.getRow (1) + 4, expected, 4));
    EXPECT_EQ (heights.getPixel (0, 0), 0u);
}

// Atlas textures are kept from one render to the next, found by the atlas's bytes: an atlas
// changed in place draws its new bytes (a texture found by the atlas's address would still
// give the old), and a texture a renderer still holds outlasts many others coming and going.
TEST (SpriteRenderer, KeptAtlasTexturesFollowTheAtlasBytes)
{
    auto sheet = makeSheet (4, packColour (255, 200, 50, 25));
    const Stamps stamps (*sheet, { { 1, 1, 2, 2, 0.0f, packColour (255, 0, 0, 0) } });
    const auto heightOf = [] (const SxImageRgbaBytes& heights) { return (int) heights.getRow (1)[4]; };
    {
        SpriteRenderer renderer (listOf (*sheet));
        EXPECT_EQ (heightOf (render (renderer, 4, 4, stamps.list, false)), 200);
    }
    for (size_t i = 0; i < sheet->image->getNumBytes(); i += 4)
        sheet->image->getPixels()[i] = 90; // red, the sheet holding its atlas as R, G, B, A
    {
        SpriteRenderer renderer (listOf (*sheet));
        EXPECT_EQ (heightOf (render (renderer, 4, 4, stamps.list, false)), 90);
    }

    SpriteRenderer holder (listOf (*sheet));
    SxImageRgbaBytes held (4, 4);
    {
        const ScopedGpuRender gpu;
        ASSERT_TRUE (holder.renderSprites (held, stamps.list, false, nullptr, true, false, false));
    }
    for (int red = 10; red < 80; red += 10)
    {
        auto other = makeSheet (4, packColour (255, (uint8_t) red, 50, 25));
        const Stamps otherStamps (*other, { { 1, 1, 2, 2, 0.0f, packColour (255, 0, 0, 0) } });
        SpriteRenderer renderer (listOf (*other));
        EXPECT_EQ (heightOf (render (renderer, 4, 4, otherStamps.list, false)), red);
    }
    // The held pass goes on with its own texture.
    const ScopedGpuRender gpu;
    SxRect dirty;
    ASSERT_TRUE (holder.drawSprites (held, stamps.list, false, nullptr, dirty, false, true, false, SxPoint (0.0f, 0.0f)));
    EXPECT_EQ (heightOf (held), 90);
}

// Each lane keeps its own programs and atlas textures: the side lane, drawing while the main
// lane draws and after the main lane has kept both, paints what the main lane paints.
TEST (SpriteRenderer, BothGpuLanesDrawAtOnceWithTheBytesOfOneAfterTheOther)
{
    auto sheet = groovedStamp (packColour (255, 0, 120, 200));
    const Stamps stamps (*sheet, { { 3, 2, 20, 14, 0.4f, packColour (255, 200, 90, 30), 0.8f },
                                   { 10, 8, 18, 18, 1.1f, packColour (255, 40, 160, 90) } });
    std::optional<SxImageRgbaBytes> alone, onMain, onSide;
    {
        SpriteRenderer renderer (listOf (*sheet));
        alone.emplace (render (renderer, 32, 24, stamps.list));
    }

    std::promise<void> sideHolds, mainHolds;
    auto mainHeld = mainHolds.get_future();
    bool bothHeld = false;
    std::thread side ([&]
    {
        const ScopedGpuRender lane (GpuLane::side);
        sideHolds.set_value();
        // With one lock for both lanes the main lane would wait for this one: give up then.
        bothHeld = mainHeld.wait_for (std::chrono::seconds (60)) == std::future_status::ready;
        SpriteRenderer renderer (listOf (*sheet));
        onSide.emplace (render (renderer, 32, 24, stamps.list));
    });
    sideHolds.get_future().wait();
    {
        const ScopedGpuRender lane;
        mainHolds.set_value();
        SpriteRenderer renderer (listOf (*sheet));
        onMain.emplace (render (renderer, 32, 24, stamps.list));
    }
    side.join();

    EXPECT_TRUE (bothHeld);
    EXPECT_TRUE (gpu_test::sameBytes (*onMain, *alone));
    EXPECT_TRUE (gpu_test::sameBytes (*onSide, *alone));
}

TEST (SpriteRenderer, SheetIndicesWithoutATextureAreLeftOut)
{
    const uint32_t colour = packColour (255, 90, 80, 70);
    auto sheet = makeSheet (4, colour);
    SpriteRenderer renderer (listOf (*sheet));
    Stamps stamps (*sheet, { { 1, 1, 2, 2, 0.0f, colour }, { 4, 4, 2, 2, 0.0f, colour }, { 4, 1, 2, 2, 0.0f, colour } });
    stamps.list[1]->sheetIndex = 1;
    stamps.list[2]->sheetIndex = -1;
    expectBox (render (renderer, 8, 8, stamps.list), 1, 1, 2, 2, colour, "only the stamp of sheet 0");
}

TEST (SpriteRenderer, OwnSheetDrawsASoftDisc)
{
    SpriteSheetList noSheets;
    SpriteRenderer renderer (noSheets);
    EXPECT_EQ (renderer.getOwnSheet().frames[0].name, "Brush");
    Stamps stamps (renderer.getOwnSheet(), { { 0, 0, 24, 24, 0.0f, packColour (255, 0, 0, 255) } });
    stamps.list[0]->sheetIndex = 7; // the own sheet's pass ignores the list
    SxImageRgbaBytes target (24, 24);
    SxRect dirty;
    const ScopedGpuRender gpu;
    ASSERT_TRUE (renderer.drawSpritesWithOwnSheet (target, stamps.list, true, nullptr, dirty, true, true, false,
                                                   SxPoint (0.0f, 0.0f), 24, 24));
    EXPECT_EQ (target.getPixel (12, 12), packColour (255, 0, 0, 255));
    EXPECT_EQ (packedAlpha (target.getPixel (0, 0)), 0);
    EXPECT_EQ (dirty, SxRect (0, 0, 23, 23));
}

TEST (SpriteRenderer, TilesGiveTheBytesOfOnePass)
{
    auto sheet = makeSheet (8, packColour (255, 255, 255, 255));
    SxImageRgbaBytes photo = opaquePattern (33, 33, 17);
    for (int y = 0; y < photo.height; ++y)
        for (int x = 16; x < photo.width; ++x)
            photo.setPixel (packColour (255, 240, 240, 240), x, y);

    // Sprites straddle the tile edge at 32 and land off pixel centres.
    const auto scene = [&sheet]
    {
        return Stamps (*sheet, { { 20.25f, 3.25f, 20.0f, 6.0f, 0.4f, packColour (255, 200, 30, 40), 0.6f },
                                 { 28.3f, 10.1f, 8.0f, 15.0f, -1.1f, packColour (200, 20, 180, 90), 0.8f },
                                 { -3.4f, 25.7f, 40.0f, 5.0f, 0.05f, packColour (255, 60, 60, 250), 0.5f },
                                 { 30.6f, 29.6f, 4.0f, 4.0f, 0.0f, packColour (255, 250, 250, 10) } });
    };
    const struct { int w, h, passes; bool spill; } cases[] = {
        { 32, 20, 1, false }, { 33, 20, 2, false }, { 33, 33, 4, false }, { 33, 33, 4, true },
    };
    for (const auto& c : cases)
    {
        const Stamps stamps = scene();
        SxImageRgbaBytes tiled, whole;
        SxImageAlphaByte canvas (4, 4);
        for (int forced : { 128, 0 }) // 128 gives tiles of 32
        {
            const gpu_test::ScopedMaxTextureSize size (forced);
            std::unique_ptr<SpriteRenderer> renderer;
            int* passes = nullptr;
            if (c.spill)
            {
                auto r = std::make_unique<CountingRenderer<SpriteRendererTextured_Spill>> (
                    listOf (*sheet), &canvas, 1.0f, &photo, 0xFFFFFFFFu, 1.0f, -0.375f, 0.5f, 0.0f);
                passes = &r->passes;
                renderer = std::move (r);
            }
            else
            {
                auto r = std::make_unique<CountingRenderer<SpriteRenderer>> (listOf (*sheet));
                passes = &r->passes;
                renderer = std::move (r);
            }
            SxImageRgbaBytes result = render (*renderer, c.w, c.h, stamps.list);
            if (forced != 0)
            {
                EXPECT_EQ (*passes, c.passes) << c.w << " x " << c.h;
                tiled.reallocate (c.w, c.h);
                tiled.copyPixelsFrom (result);
            }
            else
            {
                EXPECT_EQ (*passes, 1);
                whole.reallocate (c.w, c.h);
                whole.copyPixelsFrom (result);
            }
        }
        EXPECT_TRUE (gpu_test::sameBytes (tiled, whole)) << c.w << " x " << c.h << (c.spill ? " spill" : "");
        EXPECT_NE (whole.getPixel (31, 6), 0u);
        EXPECT_NE (whole.getPixel (c.w - 1, 6), 0u);
    }
}

TEST (SpriteRendererTextured, CanvasHeightModulatesCoverageByStrength)
{
    auto sheet = makeSheet (4, packColour (255, 255, 255, 255));
    const uint32_t colour = packColour (255, 40, 80, 120);
    const struct { uint8_t height; float strength; int alpha; } cases[] = {
        { 0, 1.0f, 255 },      // deep canvas everywhere: the contrast term saturates
        { 255, 1.0f, 0 },      // raised canvas: the term goes below 0
        { 128, 1.0f, 190 },    // (0.498 - 0.5) x 1.125 + 0.5, times 1.5
        { 255, 0.175f, 125 },  // half blend: 0.5 + 0.5 x -0.0209
        { 77, 0.0f, 255 },     // no strength: coverage unchanged
    };
    for (const auto& c : cases)
    {
        SxImageAlphaByte canvas (3, 3);
        std::memset (canvas.pixels, c.height, canvas.getNumBytes());
        SpriteRendererTextured renderer (listOf (*sheet), &canvas, 1.0f);
        const Stamps stamps (*sheet, { { 1, 1, 4, 4, 0.0f, colour, 1.0f, c.strength } });
        const uint32_t p = render (renderer, 6, 6, stamps.list).getPixel (2, 2);
        EXPECT_NEAR (packedAlpha (p), c.alpha, 1) << (int) c.height << " at " << c.strength;
        if (c.alpha > 0)
        {
            EXPECT_NEAR (packedBlue (p), 120, 2) << (int) c.height << " at " << c.strength;
        }
    }
}

TEST (SpriteRendererTextured, NeutralSettingsDrawExactlyAsTheBaseRenderer)
{
    const uint32_t colour = packColour (230, 180, 90, 40);
    auto sheet = makeSheet (16, colour, softDisc);
    SxImageAlphaByte canvas (5, 3);
    for (size_t i = 0; i < canvas.getNumBytes(); ++i)
        canvas.pixels[i] = (uint8_t) (i * 37);
    SxImageRgbaBytes samePhoto (12, 12), otherPhoto (12, 12);
    samePhoto.fill (colour | 255u);
    otherPhoto.fill (packColour (255, 20, 20, 20));

    const auto draw = [&sheet, colour] (SpriteRenderer& renderer, float strength)
    {
        const Stamps stamps (*sheet, { { 1.5f, 1.5f, 8.0f, 8.0f, 0.3f, colour, 0.9f, strength },
                                       { 3.0f, 2.0f, 9.0f, 7.0f, -0.7f, colour, 0.7f, strength } });
        return render (renderer, 12, 12, stamps.list);
    };
    SpriteRenderer base (listOf (*sheet));
    const SxImageRgbaBytes reference = draw (base, 0.0f);

    const auto spill = [&] (const SxImageAlphaByte* map, const SxImageRgbaBytes& photo, float amount, float depth)
    {
        return std::make_unique<SpriteRendererTextured_Spill> (listOf (*sheet), map, 2.0f, &photo, 0xFFFFFFFFu,
                                                               amount, -0.375f, 0.5f, depth);
    };
    const SxImageAlphaByte emptyMap;
    const struct { const char* label; std::function<std::unique_ptr<SpriteRenderer>()> make; float strength; bool same; } cases[] = {
        { "textured, strength 0", [&] { return std::make_unique<SpriteRendererTextured> (listOf (*sheet), &canvas, 2.0f); }, 0.0f, true },
        { "textured, no map", [&] { return std::make_unique<SpriteRendererTextured> (listOf (*sheet), nullptr, 2.0f); }, 1.0f, true },
        { "textured, empty map", [&] { return std::make_unique<SpriteRendererTextured> (listOf (*sheet), &emptyMap, 2.0f); }, 1.0f, true },
        { "spill 0", [&] { return spill (&canvas, otherPhoto, 0.0f, 0.0f); }, 0.0f, true },
        { "equal brightness", [&] { return spill (&canvas, samePhoto, 1.0f, 0.0f); }, 0.0f, true },
        { "spill, no map", [&] { return spill (nullptr, otherPhoto, 1.0f, 1.0f); }, 1.0f, true },
        // Controls: each effect switched on does change the stamps.
        { "textured, strength 1", [&] { return std::make_unique<SpriteRendererTextured> (listOf (*sheet), &canvas, 2.0f); }, 1.0f, false },
        { "spill 1 over a darker photo", [&] { return spill (&canvas, otherPhoto, 1.0f, 0.0f); }, 0.0f, false },
    };
    for (const auto& c : cases)
    {
        auto renderer = c.make();
        EXPECT_EQ (gpu_test::sameBytes (draw (*renderer, c.strength), reference), c.same) << c.label;
    }

    // Depth lights a stamp with a body (the soft disc above is all rim, which the light
    // leaves alone); beyond 1 it is held at 1.
    auto body = groovedStamp (colour);
    SxImageRgbaBytes bodyPhoto (32, 32);
    bodyPhoto.fill (colour | 255u);
    const auto drawBody = [&] (float depth)
    {
        SpriteRendererTextured_Spill renderer (listOf (*body), &canvas, 2.0f, &bodyPhoto, 0xFFFFFFFFu, 1.0f, -0.375f,
                                               0.5f, depth);
        const Stamps stamps (*body, { { 0, 0, 32, 32, 0.0f, colour, 1.0f, 0.0f } });
        return render (renderer, 32, 32, stamps.list);
    };
    EXPECT_FALSE (gpu_test::sameBytes (drawBody (0.0f), drawBody (1.0f)));
    EXPECT_TRUE (gpu_test::sameBytes (drawBody (1.0f), drawBody (2.5f)));
}

//==============================================================================
namespace
{
// The light values the painting layer gives its main pass.
std::unique_ptr<SpriteRendererTextured_Spill> paintingPass (SpriteSheet& sheet, const SxImageAlphaByte& canvas,
                                                            float canvasScale, const SxImageRgbaBytes& photo)
{
    return std::make_unique<SpriteRendererTextured_Spill> (listOf (sheet), &canvas, canvasScale, &photo, 0xFFFFFFFFu,
                                                           0.0f, -0.375f, 0.5f, 1.0f);
}
}

TEST (SpriteRendererTextured, LightChangesOnlyTheSlopesInAStampsBody)
{
    const uint32_t tint = packColour (255, 120, 100, 80);
    auto sheet = groovedStamp (tint);
    SxImageAlphaByte canvas (8, 8);
    std::memset (canvas.pixels, 128, canvas.getNumBytes());
    SxImageRgbaBytes photo (32, 32);
    photo.fill (tint);
    auto renderer = paintingPass (*sheet, canvas, 0.15625f, photo);
    const Stamps stamps (*sheet, { { 0, 0, 32, 32, 0.0f, tint, 1.0f, 0.25f } });
    const SxImageRgbaBytes image = render (*renderer, 32, 32, stamps.list);

    // The level body beside the groove keeps its tint.
    for (int y = 14; y <= 17; ++y)
        for (int x : { 9, 10, 22, 23 })
        {
            const uint32_t p = image.getPixel (x, y);
            ASSERT_NEAR (packedRed (p), 120, 2) << x << ", " << y;
            ASSERT_NEAR (packedGreen (p), 100, 2) << x << ", " << y;
            ASSERT_NEAR (packedBlue (p), 80, 2) << x << ", " << y;
        }

    // The groove takes light on one side and shadow on the other, and on the whole it does
    // not lighten the stamp (a light from below the paint brightened every slope). The rim,
    // where the paint thins out, takes at most a faint catch of light: a lit rim drew a line
    // round every stamp.
    int lighter = 0, darker = 0, strongestInBody = 0, strongestOnRim = 0;
    double change = 0.0, weight = 0.0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const uint32_t p = image.getPixel (x, y);
            const float d = std::hypot ((float) x - 15.5f, (float) y - 15.5f);
            // Too faint a pixel reads back its colour only roughly.
            if (packedAlpha (p) < 96)
                continue;
            const int delta = (int) packedGreen (p) - 100;
            if (d >= 11.5f)
            {
                strongestOnRim = std::max (strongestOnRim, std::abs (delta));
                continue;
            }
            strongestInBody = std::max (strongestInBody, std::abs (delta));
            lighter += delta > 3 ? 1 : 0;
            darker += delta < -3 ? 1 : 0;
            change += delta * packedAlpha (p);
            weight += packedAlpha (p);
        }
    EXPECT_GT (lighter, 6);
    EXPECT_GT (darker, 6);
    EXPECT_LT (change / weight, 3.0);
    EXPECT_LT (strongestOnRim * 3, strongestInBody * 2) << strongestOnRim << " on the rim, " << strongestInBody << " in the body";
}

TEST (SpriteRendererTextured, ALargerRenderLightsItsStampsAsTheWorkingSizeDoes)
{
    // The same grooved stamp drawn at 20 pixels (the working size) and at 30 (an export half
    // as large again, its light read log2 1.5 levels coarser): the grooves take the same
    // light, only larger. Read as drawn, the larger stamp's finer mipmap level lit it harder.
    const uint32_t tint = packColour (255, 120, 100, 80);
    // A 64-texel stamp with fine grooves three texels wide every eight: bristle grooves,
    // which the mipmap levels of a small stamp soften.
    auto sheet = roundStamp (64, 30.0f, 6.0f, tint, [] (int x) -> uint8_t { return x % 8 < 3 ? 140 : 255; });
    SxImageAlphaByte canvas (8, 8);
    std::memset (canvas.pixels, 128, canvas.getNumBytes());
    const auto contrast = [&] (int size, float bias)
    {
        SxImageRgbaBytes photo (size, size);
        photo.fill (tint);
        auto renderer = paintingPass (*sheet, canvas, 0.15625f, photo);
        renderer->lightLevelBias = bias;
        const Stamps stamps (*sheet, { { 0, 0, (float) size, (float) size, 0.0f, tint, 1.0f, 0.25f } });
        const SxImageRgbaBytes image = render (*renderer, size, size, stamps.list);
        // The light's mean change of the colour over the body.
        double change = 0.0;
        int n = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const float d = std::hypot ((float) x + 0.5f - (float) size * 0.5f, (float) y + 0.5f - (float) size * 0.5f);
                if (d > 0.3f * (float) size)
                    continue;
                change += std::abs ((int) packedGreen (image.getPixel (x, y)) - 100);
                ++n;
            }
        return change / std::max (n, 1);
    };
    const double working = contrast (20, 0.0f);
    ASSERT_GT (working, 1.0) << "the grooves are lit";
    EXPECT_NEAR (contrast (30, std::log2 (1.5f)), working, working * 0.1);
    // The fixture shows the difference: read as drawn, the larger stamp is lit harder.
    EXPECT_GT (contrast (30, 0.0f), working * 1.15);
}

TEST (SpriteRendererTextured, CanvasDrawnSmallerThanItsMapAveragesInsteadOfAliasing)
{
    // Threads one texel wide shown at a quarter of their size. A mipmapped map gives an even
    // half-deep canvas: (0.5 - 0.5) x 1.04 + 0.5, times 2 - 0.175, is 0.9125 of the coverage.
    // Sampled at its full size it picks one phase of the threads (0.53 here) instead.
    auto sheet = makeSheet (4, packColour (255, 255, 255, 255));
    SxImageAlphaByte canvas (64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            canvas.pixels[y * 64 + x] = (x & 1) != 0 ? 255 : 0;
    SpriteRendererTextured renderer (listOf (*sheet), &canvas, 0.25f);
    // Wider than the map repeats (16 pixels), so its seam is crossed as well.
    const Stamps stamps (*sheet, { { 0.3f, 0.3f, 40, 40, 0.0f, packColour (255, 40, 80, 120), 1.0f, 0.35f } });
    const SxImageRgbaBytes image = render (renderer, 41, 41, stamps.list);
    for (int y = 2; y < 38; ++y)
        for (int x = 2; x < 38; ++x)
            ASSERT_NEAR (packedAlpha (image.getPixel (x, y)), 233, 4) << x << ", " << y;
}

TEST (SpriteRendererTextured, AtlasTexturesCarryMipmaps)
{
    SpriteSheet sheet;
    sheet.setImage (makeSxRef<SxImageRgbaBytes> (64, 32), true);
    SpriteSheetFrame frame;
    frame.x1 = 63.0f;
    frame.y1 = 31.0f;
    sheet.addFrame (frame, 0);
    SpriteSheetList list = listOf (sheet);

    const ScopedGpuRender gpu;
    ASSERT_TRUE (gpu.isReady());
    list.createTextures (true);
    ASSERT_TRUE (list.bindTexture (0));
    GLint filter = 0, quarterWidth = 0, quarterHeight = 0;
    glGetTexParameteriv (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    glGetTexLevelParameteriv (GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH, &quarterWidth);
    glGetTexLevelParameteriv (GL_TEXTURE_2D, 2, GL_TEXTURE_HEIGHT, &quarterHeight);
    list.releaseTextures();
    EXPECT_EQ (filter, GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ (quarterWidth, 16);
    EXPECT_EQ (quarterHeight, 8);
}

//==============================================================================
namespace
{
// One level of a texture as floats (R, G, B, A a texel) and its size.
struct TextureLevel
{
    int width = 0, height = 0;
    std::vector<float> texels;

    float at (int x, int y, int channel) const
    {
        x = juce::jlimit (0, width - 1, x);
        y = juce::jlimit (0, height - 1, y);
        return texels[(size_t) ((y * width + x) * 4 + channel)];
    }
    // Linear between the texel centres, clamped to the edge, as the sampler reads it.
    float bilinear (float u, float v, int channel) const
    {
        const float x = u * (float) width - 0.5f, y = v * (float) height - 0.5f;
        const int x0 = (int) std::floor (x), y0 = (int) std::floor (y);
        const float fx = x - (float) x0, fy = y - (float) y0;
        const float top = at (x0, y0, channel) * (1.0f - fx) + at (x0 + 1, y0, channel) * fx;
        const float bottom = at (x0, y0 + 1, channel) * (1.0f - fx) + at (x0 + 1, y0 + 1, channel) * fx;
        return top * (1.0f - fy) + bottom * fy;
    }
};

TextureLevel readLevel (GLuint texture, int level)
{
    TextureLevel read;
    glActiveTexture (GL_TEXTURE1);
    glBindTexture (GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv (GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &read.width);
    glGetTexLevelParameteriv (GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &read.height);
    read.texels.resize ((size_t) (read.width * read.height * 4));
    glPixelStorei (GL_PACK_ALIGNMENT, 4);
    glGetTexImage (GL_TEXTURE_2D, level, GL_RGBA, GL_FLOAT, read.texels.data());
    glBindTexture (GL_TEXTURE_2D, 0);
    return read;
}

// The lit stamps' former per-fragment stencil, for comparing with the light map: eight
// height reads 1.5 first-level texels apart and the coverage two levels coarser.
juce::String stencilLitFragment()
{
    juce::String text = juce::String ("#define SPILL_AND_RELIEF 1\n") + kSwizzleFunctions + kSpriteTexturedFragmentShader;
    const juce::String lookup = "vec3 light = texture2D (u_brushLightMap, textureCoordinate, u_lightLevelBias).rgb;";
    if (! text.contains (lookup))
        return {};
    const juce::String stencil = R"(
        vec2 texelStep = vec2 (1.5, 1.5) / u_brush_tex_resolution;
        float h[9];
        for (int i = 0; i < 9; ++i)
        {
            vec4 texel = texture2D (u_brushTexture, textureCoordinate + vec2 (float (i - (i / 3) * 3) - 1.0, float (i / 3) - 1.0) * texelStep, u_lightLevelBias);
            h[i] = texel.r * texel.a;
        }
        vec3 light = vec3 ((h[0] + h[3] + h[6]) - (h[2] + h[5] + h[8]), (h[0] + h[1] + h[2]) - (h[6] + h[7] + h[8]),
                           texture2D (u_brushTexture, textureCoordinate, 2.0 + u_lightLevelBias).a);
)";
    return text.replace (lookup, stencil).replace ("uniform float u_depth;", "uniform float u_depth;\nuniform vec2 u_brush_tex_resolution;");
}

class StencilLitRenderer : public SpriteRendererTextured_Spill
{
public:
    using SpriteRendererTextured_Spill::SpriteRendererTextured_Spill;
    juce::String getFragmentShaderSource() override { return stencilLitFragment(); }
    void setPassUniforms (const SxImageRgbaBytes& target, bool fresh, SpriteUniformMap& uniforms) override
    {
        SpriteRendererTextured_Spill::setPassUniforms (target, fresh, uniforms);
        const auto& atlas = *getSheets().sheets[0]->image;
        glUniform2f (program->uniformIndex ("u_brush_tex_resolution"), (float) atlas.width, (float) atlas.height);
    }
};
}

TEST (SpriteRendererTextured, LightMapHoldsTheStencilOfEveryAtlasLevel)
{
    // A ramp in the height across x and a ridge across y, each over a coverage that fades
    // at the rim: every slope the stencil sees, steep and shallow, at every level.
    auto atlas = makeSxRef<SxImageRgbaBytes> (32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const auto height = (uint8_t) (y < 16 ? 40 + x * 6 : 255 - std::abs (x - 15) * 14);
            const auto coverage = (uint8_t) juce::jlimit (0, 255, 60 + std::min ({ x, y, 31 - x, 31 - y }) * 40);
            atlas->setPixel (packColour (coverage, height, 50, 50), x, y);
        }
    auto sheet = sheetOf (std::move (atlas));
    SpriteSheetList list = listOf (*sheet);
    list.withLightMaps = true;

    const ScopedGpuRender gpu;
    ASSERT_TRUE (gpu.isReady());
    list.createTextures (true);
    ASSERT_EQ (list.lightMaps.size(), 1u);
    ASSERT_NE (list.lightMaps[0], 0u);
    const int levels = 6;
    std::vector<TextureLevel> atlasLevels, mapLevels;
    for (int level = 0; level < levels; ++level)
    {
        atlasLevels.push_back (readLevel (list.textures[0], level));
        mapLevels.push_back (readLevel (list.lightMaps[0], level));
    }
    // A later render of the same atlas takes the kept map; the atlas's new bytes a new one
    // (level here: no slope anywhere).
    const GLuint derived = list.lightMaps[0];
    list.releaseTextures();
    list.createTextures (true);
    EXPECT_EQ (list.lightMaps[0], derived);
    list.releaseTextures();
    sheet->image->fill (packColour (255, 90, 50, 50));
    list.createTextures (true);
    const TextureLevel level = readLevel (list.lightMaps[0], 0);
    list.releaseTextures();
    for (size_t i = 0; i < level.texels.size(); i += 4)
        ASSERT_NEAR (std::abs (level.texels[i]) + std::abs (level.texels[i + 1]), 0.0f, 1.0e-3f) << i / 4;

    // The stencil as the lit stamps read it at each level's texel centres; the half floats
    // and the sampler's fixed-point weights keep the difference within 0.01 (slopes here
    // reach about 2).
    float largest = 0.0f;
    for (int level = 0; level < levels; ++level)
    {
        const auto& a = atlasLevels[(size_t) level];
        const auto& m = mapLevels[(size_t) level];
        ASSERT_EQ (m.width, a.width);
        ASSERT_EQ (m.height, a.height);
        const auto& coarser = atlasLevels[(size_t) std::min (level + 2, levels - 1)];
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
            {
                const float u = ((float) x + 0.5f) / (float) a.width, v = ((float) y + 0.5f) / (float) a.height;
                float h[9];
                for (int i = 0; i < 9; ++i)
                {
                    const float du = (float) (i % 3 - 1) * 1.5f / 32.0f, dv = (float) (i / 3 - 1) * 1.5f / 32.0f;
                    h[i] = a.bilinear (u + du, v + dv, 0) * a.bilinear (u + du, v + dv, 3);
                }
                const float sx = (h[0] + h[3] + h[6]) - (h[2] + h[5] + h[8]);
                const float sy = (h[0] + h[1] + h[2]) - (h[6] + h[7] + h[8]);
                largest = std::max ({ largest, std::abs (sx), std::abs (sy) });
                ASSERT_NEAR (m.at (x, y, 0), sx, 0.01f) << "level " << level << " at " << x << ", " << y;
                ASSERT_NEAR (m.at (x, y, 1), sy, 0.01f) << "level " << level << " at " << x << ", " << y;
                ASSERT_NEAR (m.at (x, y, 2), coarser.bilinear (u, v, 3), 0.005f) << "level " << level;
            }
    }
    EXPECT_GT (largest, 1.0f) << "the fixture has steep slopes";
}

TEST (SpriteRendererTextured, LightMapLightsAsTheStencilDid)
{
    // Grooved stamps at several sizes and turns (so at several levels and between them),
    // drawn through the light map and through the former per-fragment stencil.
    const uint32_t tint = packColour (255, 160, 110, 70);
    auto sheet = roundStamp (64, 30.0f, 6.0f, tint, [] (int x) -> uint8_t { return x % 8 < 3 ? 140 : 255; });
    SxImageAlphaByte canvas (8, 8);
    std::memset (canvas.pixels, 128, canvas.getNumBytes());
    SxImageRgbaBytes photo (96, 96);
    photo.fill (tint);
    const Stamps stamps (*sheet, { { 2, 2, 60, 60, 0.3f, tint, 1.0f, 0.25f },
                                   { 40, 8, 23, 23, 1.1f, tint, 1.0f, 0.25f },
                                   { 10, 55, 37, 37, 2.0f, tint, 1.0f, 0.25f },
                                   { 60, 60, 14, 14, 0.0f, tint, 1.0f, 0.25f } });
    ASSERT_FALSE (stencilLitFragment().isEmpty()) << "the lit pass reads its light elsewhere now";
    for (float bias : { 0.0f, std::log2 (1.5f) })
    {
        SpriteRendererTextured_Spill mapped (listOf (*sheet), &canvas, 0.15625f, &photo, 0xFFFFFFFFu, 0.0f, -0.375f,
                                             0.5f, 1.0f);
        StencilLitRenderer stencil (listOf (*sheet), &canvas, 0.15625f, &photo, 0xFFFFFFFFu, 0.0f, -0.375f, 0.5f, 1.0f);
        mapped.lightLevelBias = stencil.lightLevelBias = bias;
        const SxImageRgbaBytes a = render (mapped, 96, 96, stamps.list);
        const SxImageRgbaBytes b = render (stencil, 96, 96, stamps.list);
        double total = 0.0;
        int largest = 0, lit = 0, n = 0;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x)
            {
                const uint32_t p = a.getPixel (x, y), q = b.getPixel (x, y);
                ASSERT_EQ (packedAlpha (p), packedAlpha (q)) << x << ", " << y;
                if (packedAlpha (p) < 96)
                    continue;
                for (auto channel : { packedRed, packedGreen, packedBlue })
                {
                    const int d = std::abs ((int) channel (p) - (int) channel (q));
                    total += d;
                    largest = std::max (largest, d);
                    ++n;
                }
                lit += packedRed (q) != 160 ? 1 : 0;
            }
        EXPECT_GT (lit, 500) << "the light shows in the fixture";
        // The map holds the stencil at its texels' centres and interpolates between them (and
        // between two levels), where the stencil was read at each point: on grooves one texel
        // sharp and on the rims of the smallest stamps single pixels differ by a few levels of
        // 255 (at most 10 here); on the whole well under one (0.7 to 0.8 here).
        EXPECT_LT (total / n, 1.0) << "bias " << bias;
        EXPECT_LE (largest, 12) << "bias " << bias;
    }
}
