/*
 * Checks the light model, the crack brush's tip and the in-place resize of alpha images, mostly
 * against fixed numbers. The shading tests start from PreparedModel, which sets up the material
 * first and then hands it with the reference image to prepare, the order that shading a height
 * field or a colour relies on. The stored form of the lights goes through a property set, once
 * intact and once damaged by hand. The brush and resize tests need no model and compare mask or
 * pixel bytes.
 */
#include "foundation/data/SxPropertySet.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/paint/SxCrackBrush.h"
#include "foundation/paint/SxShading.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// A default model prepared for a square image of side pixels, with the aged paint
// layer's material.
struct PreparedModel
{
    explicit PreparedModel (int side) : reference (side, 1)
    {
        material.specularWeight = 0.0f;
        material.setUp (nullptr, false);
        shading.prepare (reference, material, true);
    }
    SxImageRgbaBytes reference;
    SxMaterial material;
    SxShading shading;
};
} // namespace

TEST (Shading, TheDefaultModelGivesItsNumbers)
{
    PreparedModel model (1024);
    EXPECT_FLOAT_EQ (model.material.exponent, 17.015625f);
    EXPECT_FLOAT_EQ (model.material.highlightMultiplier, 1.875f);
    EXPECT_FLOAT_EQ (model.shading.brightness, 1.0322581f);
    EXPECT_FLOAT_EQ (model.shading.normalHeight, 0.2f);
    PreparedModel large (4096);
    // Four times the side gives a quarter of the normal height: 0.2 * 1024 / 4096 = 0.05.
    EXPECT_FLOAT_EQ (large.shading.normalHeight, 0.05f);

    // Flat paint, then one raised pixel: its upper and left neighbours face the light, the
    // lower and right ones face away.
    SxImageAlphaByte out (9, 7);
    // A null field stands for flat paint, and a default SxRect shades the whole image, so one
    // value is expected throughout.
    model.shading.shadeHeightField (out, nullptr, model.material, SxRect());
    for (size_t i = 0; i < out.getNumBytes(); ++i)
        ASSERT_EQ (out.pixels[i], 125);
    AgedPaintFloatMask field (9, 7);
    field.getRow (3)[4] = 1.0f;
    model.shading.shadeHeightField (out, &field, model.material, SxRect());
    EXPECT_EQ (out.getRow (3)[3], 107);
    EXPECT_EQ (out.getRow (2)[4], 107);
    EXPECT_EQ (out.getRow (3)[5], 0);
    EXPECT_EQ (out.getRow (4)[4], 0);
    // The raised pixel keeps the flat value 125: the neighbours on its opposite sides are equally
    // high.
    EXPECT_EQ (out.getRow (3)[4], 125);
    EXPECT_EQ (out.getRow (0)[0], 125);

    // A rectangle outside the image changes nothing.
    SxImageAlphaByte untouched (4, 4);
    // Shaded flat paint would read 125, so a 0 left in the new image shows that nothing was
    // written.
    model.shading.shadeHeightField (untouched, nullptr, model.material, SxRect (10.0f, 10.0f, 20.0f, 20.0f));
    EXPECT_EQ (untouched.pixels[0], 0);
}

TEST (Shading, OnlyTypeZeroLightsShade)
{
    PreparedModel model (1024);
    const float up[3] = { 0.0f, 0.0f, 1.0f };
    // Alpha comes first, so index 1 is the first colour byte. shadeColour changes the array in
    // place.
    std::array<uint8_t, 4> lit { 255, 64, 64, 64 };
    model.shading.shadeColour (lit, up);
    EXPECT_EQ (lit[1], 62);

    model.shading.lights.front()->type = 1;
    // The light's type changed after the constructor had prepared the shading, so prepare runs
    // again before the next colour.
    model.shading.prepare (model.reference, model.material, false);
    std::array<uint8_t, 4> ambientOnly { 255, 64, 64, 64 };
    model.shading.shadeColour (ambientOnly, up);
    // A light of type 1 must give the same colour as no light at all, and both must be darker than
    // the 62 of the lit case.
    model.shading.lights.clear();
    std::array<uint8_t, 4> noLights { 255, 64, 64, 64 };
    model.shading.shadeColour (noLights, up);
    EXPECT_EQ (ambientOnly, noLights);
    EXPECT_LT (ambientOnly[1], 62);
}

TEST (Shading, LightsRoundTripAndAStoredCountIsNotTrusted)
{
    SxShading saved;
    // A new SxShading already holds one light, so the added one has index 1.
    saved.lights.push_back (std::make_unique<SxLight>());
    saved.lights[1]->type = 1;
    saved.lights[1]->azimuth = 0.125f;
    saved.lights[1]->colour = { 10, 20, 30, 40 };
    saved.lights[1]->elevationUpperModifier = 0.5f;
    saved.lights[0]->selected = true;
    saved.lights[1]->selected = false;
    SxPropertySet set;
    saved.save (set, "shading");

    SxShading loaded;
    // Without the default light, both lights found after loading must come from the property set.
    loaded.lights.clear();
    loaded.load (set, "shading");
    ASSERT_EQ (loaded.lights.size(), 2u);
    EXPECT_EQ (loaded.lights[1]->type, 1);
    EXPECT_FLOAT_EQ (loaded.lights[1]->azimuth, 0.125f);
    EXPECT_EQ (loaded.lights[1]->colour, (std::array<uint8_t, 4> { 10, 20, 30, 40 }));
    EXPECT_FLOAT_EQ (loaded.lights[1]->elevationUpperModifier, 0.5f);
    EXPECT_TRUE (loaded.lights[0]->selected);
    EXPECT_FALSE (loaded.lights[1]->selected);

    // A claimed count far beyond the lights stored reads the one light present.
    SxPropertySet inner;
    // The stored shading is a nested property set in XML. It is unpacked so that its count can be
    // raised to the largest int and its second light removed, then packed again.
    inner.restoreFromXml (*set.getXmlValue ("shading"));
    inner.setIntValue ("lightCount", 2147483647);
    inner.removeValue ("light1");
    SxPropertySet damaged;
    damaged.setValue ("shading", inner.createXml ("shading").get());
    // loaded still holds two lights here, so a size of 1 also shows that load replaces the list.
    loaded.load (damaged, "shading");
    EXPECT_EQ (loaded.lights.size(), 1u);

    // Missing: nothing changes.
    loaded.load (SxPropertySet(), "shading");
    EXPECT_EQ (loaded.lights.size(), 1u);
}

TEST (CrackBrush, SidesAndBytes)
{
    struct Case { float diameter; int side; std::vector<uint8_t> row; };
    const Case cases[] = {
        { 0.0f, 1, { 0 } },          // an empty tip: the layer never asks for one
        { 1.0f, 1, { 255 } },        // a 1-pixel tip is not empty
        { 5.0f, 5, { 10, 91, 255, 91, 10 } },
    };
    for (const auto& c : cases)
    {
        SxCrackBrush brush (c.diameter, 1.0f, 1.0f);
        brush.updateMask();
        const auto* mask = brush.getMask();
        ASSERT_NE (mask, nullptr);
        EXPECT_EQ (mask->width, c.side) << c.diameter;
        EXPECT_EQ (mask->height, c.side) << c.diameter;
        // Integer division gives the centre row of an odd side: 5 / 2 = 2.
        const int mid = c.side / 2;
        for (int x = 0; x < c.side; ++x)
            EXPECT_EQ (mask->getRow (mid)[x], c.row[(size_t) x]) << c.diameter << " at " << x;
    }
    SxCrackBrush five (5.0f, 1.0f, 1.0f);
    five.updateMask();
    // Pixel (1, 1) lies about 1.41 from the centre, so its 48 falls between the 91 at distance 1
    // and the 10 at distance 2. The corner, at about 2.83, is outside the radius of 2.5.
    EXPECT_EQ (five.getMask()->getRow (1)[1], 48);
    EXPECT_EQ (five.getMask()->getRow (0)[0], 0);
}

TEST (AlphaResizeTo, ModesAndIdentity)
{
    auto pattern = [] (SxImageAlphaByte& image)
    {
        // The bytes wrap at 251: index 7 gives 259 % 251 = 8.
        for (size_t i = 0; i < image.getNumBytes(); ++i)
            image.pixels[i] = (uint8_t) (i * 37 % 251);
    };
    // Mode 4 takes area average when growing and bilinear when shrinking.
    using Mode = SxImageAlphaByte::Resampling;
    struct Case { int w, h, mode; Mode expected; };
    for (const Case c : { Case { 12, 9, 4, Mode::areaAverage }, Case { 3, 2, 4, Mode::bilinear }, Case { 12, 9, 0, Mode::nearest } })
    {
        // resizeTo overwrites image, so source keeps the same pattern for the expected drawing.
        SxImageAlphaByte image (6, 4), source (6, 4), expected (c.w, c.h);
        pattern (image);
        pattern (source);
        const SxImageAlphaByte* identity = &image;
        image.resizeTo (c.w, c.h, c.mode);
        // The rectangles end on the last pixel rather than one past it: 6 by 4 pixels become 0 to
        // 5 and 0 to 3.
        expected.drawImageScaled (source, SxRect (0.0f, 0.0f, 5.0f, 3.0f),
                                  SxRect (0.0f, 0.0f, (float) c.w - 1.0f, (float) c.h - 1.0f), c.expected);
        EXPECT_EQ (identity, &image);
        ASSERT_EQ (image.width, c.w);
        ASSERT_EQ (image.height, c.h);
        EXPECT_EQ (std::memcmp (image.pixels, expected.pixels, image.getNumBytes()), 0) << c.w;
    }
    SxImageAlphaByte same (6, 4);
    pattern (same);
    same.resizeTo (6, 4, 4);
    EXPECT_EQ (same.pixels[7], (uint8_t) (7 * 37 % 251));   // equal sizes keep their pixels
    // Mode 50 still changes the size but samples nothing here: the pattern holds 0 at index 0
    // alone, yet pixel 1 reads 0.
    same.resizeTo (2, 1, 50);
    EXPECT_EQ (same.width, 2);
    EXPECT_EQ (same.pixels[1], 0);
}
