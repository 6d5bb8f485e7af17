/*
 * Checks the byte, alpha and float image buffers: their memory layout, bounds handling, copying,
 * reference counting and conversion to and from JUCE images. Pixels in the byte image are stored
 * unpremultiplied as A, R, G, B, while JUCE's ARGB images hold premultiplied B, G, R, A, so most
 * conversion tests follow single bytes across that change. Some conversions copy and others share
 * or rewrite the buffer, which decides what a later change to either side shows.
 */
#include "foundation/image/ImageRGBAPixelData.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/image/SxImageRgbaFloat.h"

#include <gtest/gtest.h>
#include <cstring>

namespace
{
// A 3 x 2 image whose pixel i holds the bytes 4i+1, 4i+2, 4i+3, 4i+4 (A, R, G, B).
SxImageRgbaBytes makeCounting3x2()
{
    SxImageRgbaBytes img (3, 2);
    for (int i = 0; i < 24; ++i)
        img.getPixels()[i] = (uint8_t) (i + 1);
    return img;
}
}

TEST (ImageBuffers, NewImageIsZeroAndBoundsQueriesAreSafe)
{
    SxImageRgbaBytes img (4, 3);
    EXPECT_TRUE (img.getOwnsPixels());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ (img.getPixel (x, y), 0u);

    img.fill (0x11223344u);
    // The fill colour is non-zero, so a 0 here proves that the position was rejected and no
    // neighbouring pixel was read.
    EXPECT_EQ (img.getPixel (-1, 0), 0u);
    EXPECT_EQ (img.getPixel (4, 0), 0u);
    EXPECT_EQ (img.getPixel (0, 3), 0u);
    uint8_t out[4] = { 9, 9, 9, 9 };
    // Outside the image readPixel leaves the caller's bytes alone, unlike getPixel, which returns
    // 0.
    img.readPixel (out, 4, 0);
    EXPECT_EQ (out[0], 9);
    img.readPixel (out, 3, 2);
    // Bytes come out in memory order, lowest byte of the packed value first.
    EXPECT_EQ (out[0], 0x44);
    EXPECT_EQ (out[3], 0x11);

    SxImageRgbaBytes big (640, 480);
    const SxRect b = big.getBounds();
    // Right and bottom are the width and height, one past the last pixel, not the inclusive edges
    // that clipping works with.
    EXPECT_EQ (b, SxRect (0, 0, 640, 480));

    SxImageRgbaBytes empty;
    EXPECT_EQ (empty.getPixels(), nullptr);
    EXPECT_FALSE (empty.getOwnsPixels());
}

TEST (ImageBuffers, ByteLayoutPackedValuesAndRotationsOn3x2)
{
    SxImageRgbaBytes img = makeCounting3x2();
    // A = 1, R = 2, G = 3, B = 4 reads with 1 in the lowest byte and 4 in the highest.
    EXPECT_EQ (img.getPixel (0, 0), 0x04030201u);
    EXPECT_EQ (packedAlpha (img.getPixel (0, 0)), 1);
    EXPECT_EQ (packedBlue (img.getPixel (0, 0)), 4);
    // Pixel (2, 1) is number 1 * 3 + 2 = 5, so its bytes start at 4 * 5 + 1 = 21.
    EXPECT_EQ (img.getPixel (2, 1), packColour (21, 22, 23, 24));
    EXPECT_EQ (img.getRow (1), img.getPixels() + 12);

    img.convertArgbToRgba();
    const uint8_t expectFirst[] = { 2, 3, 4, 1 };
    EXPECT_EQ (std::memcmp (img.getPixels(), expectFirst, 4), 0);
    const uint32_t v = 0x04030201u;
    // Moving alpha from the first byte to the last is a rotation right by 8 bits: 0x04030201
    // becomes 0x01040302.
    EXPECT_EQ (img.getPixel (0, 0), (v << 24) | (v >> 8));

    img.convertRgbaToArgb();
    const SxImageRgbaBytes original = makeCounting3x2();
    EXPECT_EQ (std::memcmp (img.getPixels(), original.getPixels(), 24), 0);

    // The caller supplies one value per row, here two.
    uint32_t column[2];
    img.readColumn (column, 1);
    EXPECT_EQ (column[1], img.getPixel (1, 1));
    img.writeColumn (column, 0);
    EXPECT_EQ (img.getPixel (0, 1), img.getPixel (1, 1));
}

TEST (ImageBuffers, CopiesAndCopyPixelsFrom)
{
    SxImageRgbaBytes src = makeCounting3x2();
    const auto copy = src.clone();
    // The clone starts with a count of its own and does not take over the source's holders.
    EXPECT_EQ (copy->getRefCount(), 1);
    EXPECT_NE (copy->getPixels(), src.getPixels());
    EXPECT_EQ (std::memcmp (copy->getPixels(), src.getPixels(), 24), 0);

    SxImageRgbaBytes larger (5, 4);
    // Images are aligned at the top left and only the overlap is copied. The remainder keeps its
    // old content, here the zeros of a new image.
    larger.copyPixelsFrom (src);
    EXPECT_EQ (larger.getPixel (2, 1), src.getPixel (2, 1));
    EXPECT_EQ (larger.getPixel (3, 1), 0u);
    EXPECT_EQ (larger.getPixel (0, 2), 0u);

    // A larger source fills only what the smaller image holds, never past its buffer.
    SxImageRgbaBytes narrow (2, 1);
    narrow.copyPixelsFrom (larger);
    EXPECT_EQ (narrow.getPixel (1, 0), src.getPixel (1, 0));
    SxImageRgbaBytes shorter (5, 1);
    shorter.copyPixelsFrom (larger);
    EXPECT_EQ (shorter.getPixel (2, 0), src.getPixel (2, 0));
    EXPECT_EQ (shorter.getPixel (4, 0), 0u);
}

TEST (ImageBuffers, ReleaseDeletesOnLastHolder)
{
    // The destructor reports through a flag outside the object, since the object cannot be asked
    // after its deletion.
    struct Probe : SxImageAlphaByte
    {
        explicit Probe (bool* f) : SxImageAlphaByte (1, 1), flag (f) {}
        ~Probe() override { *flag = true; }
        bool* flag;
    };
    bool destroyed = false;
    // A new object already counts its creator as a holder, so one retain gives 2 and two releases
    // are needed. The last release deletes the object, which therefore has to come from new.
    auto* p = new Probe (&destroyed);
    p->retain();
    EXPECT_EQ (p->getRefCount(), 2);
    p->release();
    EXPECT_FALSE (destroyed);
    EXPECT_EQ (p->getRefCount(), 1);
    p->release();
    EXPECT_TRUE (destroyed);
}

// Each of the three premultiply rules, on a table of alpha values.
TEST (ImageBuffers, JuceConversionRulesOnAlphaTable)
{
    const uint8_t alphas[] = { 0, 1, 64, 127, 128, 200, 254, 255 };
    const uint8_t colours[] = { 0, 1, 64, 128, 200, 255 };

    for (uint8_t a : alphas)
        for (uint8_t c : colours)
        {
            SCOPED_TRACE (testing::Message() << "alpha " << (int) a << " colour " << (int) c);
            SxImageRgbaBytes img (1, 1);
            // Green is 255 - c and blue is fixed at 7, so swapped channels would show up as wrong
            // values.
            img.setPixel (packColour (a, c, (uint8_t) (255 - c), 7), 0, 0);

            // Snapshot: trunc(c * (A / 255f)), memory order B, G, R, A.
            juce::Image snap;
            img.toJuceImage (snap);
            {
                // The inner scope ends this access to the pixels before the image is used again
                // below.
                const juce::Image::BitmapData bd (snap, juce::Image::BitmapData::readOnly);
                const float t = (float) a / 255.0f;
                EXPECT_EQ (bd.data[0], (uint8_t) (7.0f * t));
                EXPECT_EQ (bd.data[1], (uint8_t) ((float) (255 - c) * t));
                EXPECT_EQ (bd.data[2], (uint8_t) ((float) c * t));
                EXPECT_EQ (bd.data[3], a);
                // For every pair in the table the float product cuts to the same value as integer
                // division.
                EXPECT_EQ ((int) bd.data[2], (int) c * a / 255);
            }

            // Back from JUCE: min(255, floor(c * 255 / a)), 0 for alpha 0, copy for 255.
            SxImageRgbaBytes back (snap);
            // The round trip can lose a step: colour 200 at alpha 128 is stored as 100, and 100 *
            // 255 / 128 comes back as 199.
            const unsigned stored = (unsigned) ((float) c * ((float) a / 255.0f));
            const unsigned expect = a == 0 ? 0u : (a == 255 ? stored : std::min (255u, stored * 255u / a));
            EXPECT_EQ (packedRed (back.getPixel (0, 0)), expect);
            EXPECT_EQ (packedAlpha (back.getPixel (0, 0)), a);

            // In place: the buffer itself now holds JUCE's layout and is shown through the image.
            juce::Image wrapped;
            // This has to come last, since it rewrites img's own bytes as premultiplied B, G, R,
            // A. Red is therefore read at index 2 afterwards.
            img.wrapAsJuceImage (wrapped);
            EXPECT_EQ (img.getPixels()[2], (uint8_t) ((float) c * ((float) a / 255.0f)));
            EXPECT_EQ (wrapped.getPixelAt (0, 0).getAlpha(), a);
        }
}

TEST (ImageBuffers, CloneOfAWrappedImageIsARealCopy)
{
    // img is declared before wrapped and so outlives it, which matters because wrapped shows img's
    // buffer.
    SxImageRgbaBytes img (2, 2);
    // Alpha 255 leaves the colours unchanged by premultiplying, so they can be compared directly.
    img.fill (packColour (255, 10, 20, 30));
    juce::Image wrapped;
    img.wrapAsJuceImage (wrapped);

    // JUCE clones before drawing into a shared image; the clone must not reach the buffer.
    juce::Image copy = wrapped.createCopy();
    copy.setPixelAt (1, 1, juce::Colours::white);
    EXPECT_EQ (copy.getPixelAt (1, 1), juce::Colour (juce::Colours::white));
    EXPECT_EQ (copy.getPixelAt (0, 0), wrapped.getPixelAt (0, 0));
    EXPECT_EQ (wrapped.getPixelAt (1, 1), juce::Colour (10, 20, 30));
    EXPECT_NE (copy.getPixelData(), wrapped.getPixelData());
}

TEST (ImageBuffers, FromJuceImageEdgeValues)
{
    juce::Image argb (juce::Image::ARGB, 3, 1, true);
    {
        // The scope closes the write access before the constructors below read the image.
        juce::Image::BitmapData bd (argb, juce::Image::BitmapData::writeOnly);
        const uint8_t px[] = { 9, 9, 9, 0,          // alpha 0 with colour bytes: all zero
                               64, 64, 64, 128,     // 64 * 255 / 128 = 127.5 -> 127
                               200, 10, 10, 100 };  // blue above alpha: limited to 255
        std::memcpy (bd.data, px, sizeof (px));
    }
    SxImageRgbaBytes img (argb);
    EXPECT_EQ (img.getPixel (0, 0), 0u);
    EXPECT_EQ (img.getPixel (1, 0), packColour (128, 127, 127, 127));
    EXPECT_EQ (packedBlue (img.getPixel (2, 0)), 255);

    juce::Image mask (juce::Image::SingleChannel, 1, 1, true);
    mask.setPixelAt (0, 0, juce::Colour::fromRGBA (0, 0, 0, 200));
    SxImageRgbaBytes grey (mask);
    // A single-channel value turns into an opaque grey: the 200 goes to the three colours and
    // alpha becomes 255.
    EXPECT_EQ (grey.getPixel (0, 0), packColour (255, 200, 200, 200));

    SxImageAlphaByte alphaFromRgb (juce::Image (juce::Image::RGB, 1, 1, true));
    // The cleared RGB image gives 0, not 255, although it has no transparency.
    EXPECT_EQ (alphaFromRgb.pixels[0], 0);
    SxImageAlphaByte a2 (argb);
    EXPECT_EQ (a2.pixels[0], 0);
    // The result is 64 and not the pixel's alpha of 128, so this constructor does not simply copy
    // the alpha byte.
    EXPECT_EQ (a2.pixels[1], 64);
}

TEST (ImageBuffers, SnapshotCloneSeesLaterChanges)
{
    SxImageRgbaBytes img (1, 1);
    img.setPixel (packColour (255, 10, 20, 30), 0, 0);
    // The pixel data copies img when it is built, so first keeps red 10. Its clone reads img again
    // and finds 99. The juce::Image takes a counted reference to the raw pointer and frees it.
    auto* data = new ImageRGBAPixelData (img);
    juce::Image first (data);
    img.setPixel (packColour (255, 99, 20, 30), 0, 0);
    juce::Image second (data->clone());
    EXPECT_EQ (first.getPixelAt (0, 0).getRed(), 10);
    EXPECT_EQ (second.getPixelAt (0, 0).getRed(), 99);
}

TEST (ImageBuffers, AlphaToJuceIsOpaqueGrey)
{
    SxImageAlphaByte mask (2, 1);
    mask.pixels[1] = 77;
    juce::Image out;
    mask.toJuceImage (out);
    EXPECT_EQ (out.getPixelAt (1, 0), juce::Colour (77, 77, 77));
    // A mask value of 0 becomes opaque black, not a transparent pixel.
    EXPECT_EQ (out.getPixelAt (0, 0), juce::Colour (0, 0, 0));
}

TEST (ImageBuffers, FloatCopyRectFrom)
{
    SxImageRgbaFloat src (4, 4), dst (4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            src.setPixel (x, y, (float) x, (float) y, 1.0f, 2.0f);
    // The source rectangle includes both edges, so 2 by 2 pixels move to column 0, row 2. Source
    // pixel (2, 2) lands on (1, 3).
    dst.copyRectFrom (src, SxRect (1, 1, 2, 2), SxPoint (0, 2));
    EXPECT_EQ (dst.getRow (2)[0], 1.0f);
    EXPECT_EQ (dst.getRow (2)[1], 1.0f);
    // Rows are indexed in floats, four to a pixel, so elements 4 and 5 are the first two channels
    // of the second pixel.
    EXPECT_EQ (dst.getRow (3)[4], 2.0f);
    EXPECT_EQ (dst.getRow (3)[5], 2.0f);
    // Row 1 lies above the target area and must stay zero.
    EXPECT_EQ (dst.getRow (1)[3], 0.0f);
}

TEST (PackedColour, RoundTripsThroughJuceColour)
{
    const uint32_t v = packColour (0x80, 0x11, 0x22, 0x33);
    const juce::Colour c = juceColourFromPacked (v);
    // JUCE holds alpha in the highest byte and the packed form in the lowest, so the same colour
    // is 0x33221180 when packed.
    EXPECT_EQ (c.getARGB(), 0x80112233u);
    EXPECT_EQ (packedFromJuceColour (c), v);
}

TEST (ImageBuffers, AlphaFromRgbaAverageReadsColourBytesOnly)
{
    SxImageRgbaBytes image (2, 2);
    const uint8_t bytes[16] = { 7, 255, 255, 255,    200, 1, 1, 0,    0, 10, 20, 31,    255, 0, 0, 0 };
    // All 16 bytes go in through row 0, which relies on row 1 following it directly in memory.
    std::copy (bytes, bytes + 16, image.getRow (0));
    SxImageAlphaByte mask (5, 1);   // replaced by the source's size
    mask.setFromRgbaAverage (image);
    // The pixel checks below assume a 2 by 2 mask, so a wrong size ends the test here.
    ASSERT_EQ (mask.width, 2);
    ASSERT_EQ (mask.height, 2);
    EXPECT_EQ (mask.pixels[0], 255);
    // Counting the alpha byte 200 would give 202 / 4 = 50 instead of 0.
    EXPECT_EQ (mask.pixels[1], 0);     // 2 / 3, the alpha byte is not read
    EXPECT_EQ (mask.pixels[2], 20);    // 61 / 3
    EXPECT_EQ (mask.pixels[3], 0);
}
