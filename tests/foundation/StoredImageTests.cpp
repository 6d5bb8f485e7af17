/*
 * Checks the ways an image is stored: as compressed text in a property set, as an older binary
 * record in a stream, and as a raw temporary file. The helpers build the bytes by hand, layer by
 * layer: payload adds the header to the pixels, zlib compresses that, and storedText or
 * imageRecord wraps the result. Since no helper checks that sizes and contents agree, the same
 * ones make both the good input and the damaged input. Readers must return the exact pixels, or
 * fail with no image and, where a status is passed, a failed one.
 */
#include "foundation/data/SxPropertySet.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/image/TempImageFile.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

Bytes concat (Bytes a, const Bytes& b)
{
    for (auto byte : b)
        a.push_back (byte);
    return a;
}

// The sides are written low byte first in 16 bits: 32767 becomes ff 7f. A side of -1 becomes ff
// ff, which reads back as a negative int16.
Bytes payload (uint8_t flag, int w, int h, const Bytes& pixels)
{
    return concat ({ flag, (uint8_t) w, (uint8_t) (w >> 8), (uint8_t) h, (uint8_t) (h >> 8) }, pixels);
}

Bytes zlib (const Bytes& bytes)
{
    juce::MemoryOutputStream out;
    {
        // The inner scope ends the compressor before out is read, because its destructor writes
        // the last compressed bytes.
        juce::GZIPCompressorOutputStream z (out, 9);
        z.write (bytes.data(), bytes.size());
    }
    auto* d = static_cast<const uint8_t*> (out.getData());
    return Bytes (d, d + out.getDataSize());
}

juce::String storedText (const Bytes& bytes)
{
    // JUCE's own base64 form starts with the byte count and a dot and uses its own alphabet, so a
    // standard encoder could not replace it.
    return juce::MemoryBlock (bytes.data(), bytes.size()).toBase64Encoding();
}

// The count is passed apart from the body so that a test can make it lie. It is stored low byte
// first, so -1 becomes four ff bytes.
Bytes imageRecord (int count, const Bytes& body)
{
    return concat ({ 'I', 'M', 'A', 'G', (uint8_t) count, (uint8_t) (count >> 8), (uint8_t) (count >> 16), (uint8_t) (count >> 24) }, body);
}

Bytes pixelsOf (const SxImageRgbaBytes& image)
{
    return Bytes (image.getPixels(), image.getPixels() + image.getNumBytes());
}

SxRef<SxImageRgbaBytes> readRecord (const Bytes& bytes, juce::Result* status = nullptr)
{
    // The stream refers to bytes without copying them, so it must not outlive this call.
    juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
    return SxImageRgbaBytes::readFromStream (in, status);
}

SxRef<SxImageRgbaBytes> makeTestImage (int w, int h)
{
    auto image = makeSxRef<SxImageRgbaBytes> (w, h);
    // The step of 37 is odd, so the bytes repeat only after 256 and a swapped or shifted byte
    // shows. Index 7 gives 259 + 11 = 270, stored as 14.
    for (size_t i = 0; i < image->getNumBytes(); ++i)
        image->getPixels()[i] = (uint8_t) (i * 37 + 11);
    return image;
}
}

TEST (StoredImage, RoundTripOfBothKinds)
{
    auto colour = makeTestImage (3, 2);
    auto alpha = makeSxRef<SxImageAlphaByte> (5, 3);
    for (size_t i = 0; i < alpha->getNumBytes(); ++i)
        alpha->pixels[i] = (uint8_t) (255 - i * 13);

    SxPropertySet set;
    ASSERT_TRUE (colour->saveToPropertySet (set, "pic").wasOk());
    ASSERT_TRUE (alpha->saveToPropertySet (set, "mask").wasOk());
    // The order of the keys is checked too: width, height and data for one image, then for the
    // next.
    EXPECT_EQ (set.getAllProperties().getAllKeys().joinIntoString (","),
               "pic_width,pic_height,pic_data,mask_width,mask_height,mask_data");
    EXPECT_EQ (set.getIntValue ("pic_width"), 3);
    EXPECT_EQ (set.getIntValue ("pic_height"), 2);
    EXPECT_EQ (set.getIntValue ("mask_width"), 5);
    EXPECT_EQ (set.getIntValue ("mask_height"), 3);

    // The payload inside is the flag byte, the int16 sides and the pixels.
    juce::MemoryBlock zipped;
    ASSERT_TRUE (zipped.fromBase64Encoding (set.getValue ("pic_data")));
    // 78 da is the zlib header of the strongest compression level.
    EXPECT_EQ (juce::String::toHexString (zipped.getData(), 2, 0), "78da");
    juce::MemoryInputStream zin (zipped, false);
    // The false leaves ownership of zin with the test, so zin must outlive the decompressor.
    juce::GZIPDecompressorInputStream inflated (&zin, false);
    juce::MemoryBlock inner;
    inflated.readIntoMemoryBlock (inner);
    EXPECT_EQ (Bytes ((const uint8_t*) inner.getData(), (const uint8_t*) inner.getData() + inner.getSize()),
               payload (0, 3, 2, pixelsOf (*colour)));

    // The sizes are read from the payload, not from the extra keys.
    set.setIntValue ("pic_width", 99);
    auto colourBack = SxImageRgbaBytes::createFromPropertySet (set, "pic");
    auto alphaBack = SxImageAlphaByte::createFromPropertySet (set, "mask");
    ASSERT_NE (colourBack, nullptr);
    ASSERT_NE (alphaBack, nullptr);
    EXPECT_EQ (colourBack->width, 3);
    EXPECT_EQ (colourBack->height, 2);
    EXPECT_EQ (pixelsOf (*colourBack), pixelsOf (*colour));
    EXPECT_EQ (alphaBack->width, 5);
    EXPECT_EQ (alphaBack->height, 3);
    EXPECT_EQ (std::memcmp (alphaBack->pixels, alpha->pixels, alpha->getNumBytes()), 0);
    // The returned reference must be the only one, or the image would never be freed.
    EXPECT_EQ (colourBack->getRefCount(), 1);
}

// Flag 1 means that the four bytes of a colour pixel are stored in reverse, so 4 3 2 1 reads as 1
// 2 3 4. An alpha pixel is a single byte with nothing to reverse, so its row keeps its order.
TEST (StoredImage, ReversedByteOrderFlag)
{
    SxPropertySet set;
    set.setStringValue ("c_data", storedText (zlib (payload (1, 1, 1, { 4, 3, 2, 1 }))));
    set.setStringValue ("a_data", storedText (zlib (payload (1, 4, 1, { 4, 3, 2, 1 }))));

    auto colour = SxImageRgbaBytes::createFromPropertySet (set, "c");
    ASSERT_NE (colour, nullptr);
    EXPECT_EQ (pixelsOf (*colour), (Bytes { 1, 2, 3, 4 }));

    auto alpha = SxImageAlphaByte::createFromPropertySet (set, "a");
    ASSERT_NE (alpha, nullptr);
    EXPECT_EQ (Bytes (alpha->pixels, alpha->pixels + 4), (Bytes { 4, 3, 2, 1 }));
}

TEST (StoredImage, DamagedStoredTextYieldsNoImage)
{
    // Two colour pixels: 5 header bytes and 8 pixel bytes before compression.
    const auto good = zlib (payload (0, 2, 1, { 1, 2, 3, 4, 5, 6, 7, 8 }));
    struct Case { const char* name; juce::String text; };
    // Both image kinds must refuse each text. The case with missing pixels therefore has a single
    // byte, too few for 2 alpha pixels as well as for the 8 bytes of 2 colour pixels.
    const Case cases[] = {
        { "missing", {} },
        { "no byte count", "3o8XfQFXjg" },
        { "negative byte count", "-5.3o8X" },
        { "huge byte count", "99999999999.3o8X" },
        { "byte count beyond the characters", juce::String ((int) good.size() + 3) + "." + storedText (good).fromFirstOccurrenceOf (".", false, false) },
        { "characters beyond the byte count", storedText (good) + "AAAA" },
        { "character outside the alphabet", storedText (good).replaceSection (5, 1, "*") },
        { "not zlib", storedText ({ 1, 2, 3, 4, 5, 6, 7, 8, 9 }) },
        { "zlib cut short", storedText (Bytes (good.begin(), good.begin() + 8)) },
        { "header only", storedText (zlib ({ 0, 2, 0 })) },
        { "zero width", storedText (zlib (payload (0, 0, 1, { 1, 2, 3, 4 }))) },
        { "zero height", storedText (zlib (payload (0, 1, 0, { 1, 2, 3, 4 }))) },
        { "negative width", storedText (zlib (payload (0, -1, 1, { 1, 2, 3, 4 }))) },
        { "pixels missing", storedText (zlib (payload (0, 2, 1, { 1 }))) },
        // Promises 4 GiB of pixels in a few bytes: refused without allocating them.
        { "largest size, no pixels", storedText (zlib (payload (0, 32767, 32767, { 1, 2, 3, 4 }))) },
    };

    for (const auto& c : cases)
    {
        SxPropertySet set;
        // The empty text stands for a key that is not set at all.
        if (c.text.isNotEmpty())
            set.setStringValue ("p_data", c.text);
        // The status starts as ok, so a failure seen below was set by the reader.
        juce::Result status = juce::Result::ok();
        EXPECT_EQ (SxImageRgbaBytes::createFromPropertySet (set, "p", &status), nullptr) << c.name;
        EXPECT_TRUE (status.failed()) << c.name;
        EXPECT_EQ (SxImageAlphaByte::createFromPropertySet (set, "p"), nullptr) << c.name;
    }

    // Images that cannot be stored are refused and store nothing.
    SxPropertySet set;
    // The sides are stored as int16, so 32768 is one too many and 32767, tried last, is the
    // largest that fits.
    SxImageRgbaBytes wide (32768, 1), empty;
    SxImageAlphaByte tall (1, 32768);
    EXPECT_TRUE (wide.saveToPropertySet (set, "w").failed());
    EXPECT_TRUE (tall.saveToPropertySet (set, "t").failed());
    EXPECT_TRUE (empty.saveToPropertySet (set, "e").failed());
    // A refused save must not leave its width or height key behind either.
    EXPECT_EQ (set.getAllProperties().size(), 0);
    SxImageRgbaBytes widest (32767, 1);
    EXPECT_TRUE (widest.saveToPropertySet (set, "w").wasOk());
}

TEST (StoredImage, OlderImageRecord)
{
    const Bytes pixels { 9, 8, 7, 6, 5, 4, 3, 2 };
    const auto body = zlib (payload (1, 1, 2, pixels)); // this record ignores the flag

    const auto expectImage = [&] (SxRef<SxImageRgbaBytes> image, const char* name)
    {
        // A failed assertion leaves only this lambda, so the checks after the call still run.
        ASSERT_NE (image, nullptr) << name;
        EXPECT_EQ (image->width, 1) << name;
        EXPECT_EQ (image->height, 2) << name;
        EXPECT_EQ (pixelsOf (*image), pixels) << name;
    };
    expectImage (readRecord (imageRecord ((int) body.size(), body)), "tagged");
    // A bare record is the zlib stream alone, without tag or count.
    expectImage (readRecord (body), "bare");

    // A bare stream is read from the stream's own position.
    const auto shifted = concat ({ 'x', 'y', 'z' }, body);
    juce::MemoryInputStream in (shifted.data(), shifted.size(), false);
    // Skips the three letters in front. A reader that went back to position 0 after looking for
    // the tag would find them instead of the zlib stream.
    in.setPosition (3);
    expectImage (SxImageRgbaBytes::readFromStream (in), "bare at an offset");

    struct Case { const char* name; Bytes bytes; };
    // The first cases set the count against the bytes that follow. In the later tagged ones the
    // count is right, so the fault lies in the payload: a cut stream or a bad side. The last case
    // needs 1 * 3 * 4 = 12 pixel bytes and has 8.
    const Case cases[] = {
        { "empty", {} },
        { "tag only", { 'I', 'M', 'A', 'G' } },
        { "negative count", imageRecord (-1, body) },
        { "zero count", imageRecord (0, body) },
        { "count beyond the bytes left", imageRecord ((int) body.size() + 1, body) },
        { "huge count", imageRecord (0x7fffffff, body) },
        { "count cuts the stream", imageRecord ((int) body.size() / 2, Bytes (body.begin(), body.begin() + (long) body.size() / 2)) },
        { "zero width", imageRecord ((int) zlib (payload (0, 0, 2, pixels)).size(), zlib (payload (0, 0, 2, pixels))) },
        { "negative height", imageRecord ((int) zlib (payload (0, 1, -2, pixels)).size(), zlib (payload (0, 1, -2, pixels))) },
        { "bare, zero width", zlib (payload (0, 0, 2, pixels)) },
        { "bare, not zlib", { 1, 2, 3, 4, 5, 6, 7, 8 } },
        { "bare, pixels missing", zlib (payload (0, 1, 3, pixels)) },
    };
    for (const auto& c : cases)
    {
        juce::Result status = juce::Result::ok();
        EXPECT_EQ (readRecord (c.bytes, &status), nullptr) << c.name;
        EXPECT_TRUE (status.failed()) << c.name;
    }
}

TEST (StoredImage, TemporaryFileRoundTrip)
{
    // The fresh home keeps the temporary file out of the user's real folders.
    const auto home = testing_support::useFreshHome();
    const juce::String name ("origBeforeEdit.tmp");
    const auto file = getTempImageFile (name);
    EXPECT_TRUE (file.isAChildOf (home));
    EXPECT_EQ (file.getParentDirectory().getFileName(), "Quellaro Pro");

    auto image = makeTestImage (3, 2);
    ASSERT_TRUE (image->writeToTempFile (name));
    // Two 32-bit sides, then the pixels uncompressed: 8 + 24 = 32 bytes.
    EXPECT_EQ (file.getSize(), 8 + 3 * 2 * 4);

    // The 7 by 7 start shows that reading replaces the size as well as the pixels.
    SxImageRgbaBytes back (7, 7);
    ASSERT_TRUE (back.readFromTempFile (name));
    EXPECT_EQ (back.width, 3);
    EXPECT_EQ (back.height, 2);
    EXPECT_EQ (pixelsOf (back), pixelsOf (*image));
    EXPECT_TRUE (file.existsAsFile()); // reading leaves the file in place

    // Damaged files fail and leave the image empty.
    juce::MemoryBlock whole;
    ASSERT_TRUE (file.loadFileAsData (whole));
    const auto rewrite = [&] (const void* data, size_t size)
    {
        ASSERT_TRUE (file.replaceWithData (data, size));
    };
    // A header alone, low byte first: width -1, height 1.
    const uint8_t negative[] = { 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0 };
    struct Case { const char* name; const void* data; size_t size; };
    // The sizes are set against the 32 bytes of the good file. A null pointer marks the case whose
    // data the loop builds, one byte longer than the file.
    const Case cases[] = {
        { "one byte short", whole.getData(), whole.getSize() - 1 },
        { "one byte long", nullptr, 0 },
        { "header only", whole.getData(), 8 },
        { "short header", whole.getData(), 3 },
        { "negative width", negative, sizeof (negative) },
    };
    for (const auto& c : cases)
    {
        if (c.data != nullptr)
        {
            rewrite (c.data, c.size);
        }
        else
        {
            juce::MemoryBlock longer (whole);
            longer.append ("!", 1);
            rewrite (longer.getData(), longer.getSize());
        }
        // It starts with pixels of its own, so the null pointer and zero sides below show that a
        // failed read clears them.
        SxImageRgbaBytes damaged (2, 2);
        EXPECT_FALSE (damaged.readFromTempFile (name)) << c.name;
        EXPECT_EQ (damaged.getPixels(), nullptr) << c.name;
        EXPECT_EQ (damaged.width, 0) << c.name;
        EXPECT_EQ (damaged.height, 0) << c.name;
    }

    deleteTempImageFile (name);
    EXPECT_FALSE (file.exists());
    deleteTempImageFile (name); // a missing file is no error
    SxImageRgbaBytes missing (2, 2);
    EXPECT_FALSE (missing.readFromTempFile (name));
    EXPECT_EQ (missing.width, 0);
    EXPECT_EQ (missing.getPixels(), nullptr);

    SxImageRgbaBytes empty;
    // The file was deleted above, so its absence afterwards shows that a refused write creates
    // nothing.
    EXPECT_FALSE (empty.writeToTempFile (name));
    EXPECT_FALSE (file.exists());
}
