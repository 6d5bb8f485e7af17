#include "foundation/image/ImageFiles.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "platform/ImageDecoder.h"
#include "platform/PlatformImage.h"
#include "support/TestHome.h"

#include <OpenImageIO/imageio.h>
#include <OpenImageIO/tiffutils.h>
#include <lcms2.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Takes a name not yet in use under the test home, so files left by an earlier call cannot be
// mistaken for this test's. The folder is created here because the tests write into it straight
// away.
juce::File freshFolder()
{
    auto folder = testing_support::getTestHome().getNonexistentChildFile ("image-files", "", false);
    folder.createDirectory();
    return folder;
}

// Answers every request with a small picture and notes which path was asked.
struct StandInDecoder : platform::ImageDecoder
{
    juce::StringArray calls;

    platform::DecodedImage decodeFile (const juce::File& file) override
    {
        calls.add ("decode " + file.getFileName());
        return picture();
    }

    platform::DecodedImage decodeCameraRawFile (const juce::File& file) override
    {
        calls.add ("raw " + file.getFileName());
        return picture();
    }

    // Two pixels that differ in every byte, so a swapped channel or column shows up in a
    // comparison.
    static platform::DecodedImage picture()
    {
        const uint8_t argb[] = { 255, 1, 2, 3, 128, 4, 5, 6 };
        platform::DecodedImage decoded;
        decoded.image = PlatformImage (2, 1, argb);
        return decoded;
    }
};

// Refuses every request by filling in the error and leaving the image unset; both entry points
// share one body.
struct FailingDecoder : platform::ImageDecoder
{
    platform::DecodedImage decodeFile (const juce::File&) override
    {
        platform::DecodedImage decoded;
        decoded.error = "not a picture";
        return decoded;
    }
    platform::DecodedImage decodeCameraRawFile (const juce::File& file) override { return decodeFile (file); }
};
}

TEST (ImageFiles, CameraRawFilesTakeTheRawPathByExtension)
{
    const auto folder = freshFolder();
    struct Case { const char* name; const char* expectedCall; };
    // The last extension decides, whatever its case: f.nef.png counts as png, and a bare NEF has
    // no extension at all. CR3 is expected on the ordinary path.
    const Case cases[] = {
        { "a.NEF", "raw a.NEF" },
        { "b.nef", "raw b.nef" },
        { "c.CR2", "raw c.CR2" },
        { "d.cR2", "raw d.cR2" },
        { "e.jpg", "decode e.jpg" },
        { "f.nef.png", "decode f.nef.png" },
        { "NEF", "decode NEF" },
        { "g.CR3", "decode g.CR3" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile (c.name);
        ASSERT_TRUE (file.replaceWithText ("bytes"));

        // A new decoder for each case, so the list holds this file's call alone and a second call
        // would fail the comparison.
        StandInDecoder decoder;
        const auto loaded = loadImageFile (file.getFullPathName(), decoder);
        EXPECT_EQ (decoder.calls, juce::StringArray (c.expectedCall));
        EXPECT_TRUE (loaded.status.wasOk());
        const auto& image = loaded.image;
        ASSERT_NE (image, nullptr);
        ASSERT_EQ (image->width, 2);
        ASSERT_EQ (image->height, 1);
        // The packed value holds alpha in its lowest byte: bytes 128, 4, 5, 6 read back as
        // 0x06050480.
        EXPECT_EQ (image->getPixel (1, 0), 0x06050480u);
    }
}

TEST (ImageFiles, FailuresKeepTheirResultAndSayWhy)
{
    const auto folder = freshFolder();

    // An unreadable camera-raw file gives no image without asking the decoder.
    StandInDecoder decoder;
    const auto missing = loadImageFile (folder.getChildFile ("missing.NEF").getFullPathName(), decoder);
    EXPECT_FALSE (missing.succeeded());
    EXPECT_EQ (missing.image, nullptr);
    EXPECT_TRUE (decoder.calls.isEmpty());
    EXPECT_TRUE (missing.status.failed());
    EXPECT_TRUE (missing.status.getErrorMessage().contains ("missing.NEF"));

    // A file the decoder refuses, raw or not, fails the same way with the decoder's reason.
    FailingDecoder failing;
    // absent.png is deliberately not created: a missing file that is not raw still reaches the
    // decoder, so the decoder's message comes back instead of one naming the file.
    for (const char* name : { "broken.jpg", "broken.nef", "absent.png" })
    {
        SCOPED_TRACE (name);
        const auto file = folder.getChildFile (name);
        if (juce::String (name) != "absent.png")
        {
            ASSERT_TRUE (file.replaceWithText ("bytes"));
        }
        const auto loaded = loadImageFile (file.getFullPathName(), failing);
        EXPECT_FALSE (loaded.succeeded());
        EXPECT_EQ (loaded.image, nullptr);
        EXPECT_EQ (loaded.status.getErrorMessage(), "not a picture");
    }
}

TEST (ImageFiles, LoadsARealFileAsStraightArgb)
{
    const auto file = freshFolder().getChildFile ("photo.png");
    const auto path = file.getFullPathName().toStdString();
    // Red at half alpha beside opaque blue: straight colour must survive unchanged.
    const uint8_t rgba[] = { 255, 0, 0, 128, 0, 0, 255, 255 };
    OIIO::ImageSpec spec (2, 1, 4, OIIO::TypeDesc::UINT8);
    // Tells the writer that the colours are not premultiplied, so it has no reason to convert them
    // on the way out.
    spec.attribute ("oiio:UnassociatedAlpha", 1);
    auto out = OIIO::ImageOutput::create (path);
    // The checks run left to right and stop at the first failure, so a null writer is not used.
    // Closing finishes the file, which must happen before it is loaded.
    ASSERT_TRUE (out != nullptr && out->open (path, spec) && out->write_image (OIIO::TypeDesc::UINT8, rgba) && out->close());

    const auto loaded = loadImageFile (file.getFullPathName());
    ASSERT_TRUE (loaded.status.wasOk()) << loaded.status.getErrorMessage();
    // A reference, not a copy, so this name adds no holder to the count of 1 expected below.
    const auto& image = loaded.image;
    ASSERT_NE (image, nullptr);
    ASSERT_EQ (image->width, 2);
    EXPECT_EQ (image->getPixels()[0], 128);
    // Premultiplied red would be 128 here; 255 shows straight colour.
    EXPECT_EQ (image->getPixels()[1], 255);
    EXPECT_EQ (image->getPixels()[2], 0);
    EXPECT_EQ (image->getPixel (1, 0), 0xff0000ffu);
    EXPECT_TRUE (image->getOwnsPixels());
    EXPECT_EQ (image->getRefCount(), 1);

    // Garbage under an image name: no image and the decoder's reason.
    const auto garbage = file.getSiblingFile ("garbage.jpg");
    ASSERT_TRUE (garbage.replaceWithText ("this is not a JPEG file at all"));
    const auto empty = loadImageFile (garbage.getFullPathName());
    EXPECT_EQ (empty.image, nullptr);
    EXPECT_TRUE (empty.status.getErrorMessage().contains ("garbage.jpg"));
}

TEST (ImageFiles, TheLoadedImageKeepsResolutionProfileAndExif)
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    // With no buffer the first call just reports the size needed; the second fills a vector of
    // that length.
    cmsSaveProfileToMem (srgb, nullptr, &size);
    std::vector<uint8_t> profile (size);
    cmsSaveProfileToMem (srgb, profile.data(), &size);
    cmsCloseProfile (srgb);

    const auto file = freshFolder().getChildFile ("camera.jpg");
    const auto path = file.getFullPathName().toStdString();
    std::vector<uint8_t> rgb (8 * 4 * 3, 90);
    OIIO::ImageSpec spec (8, 4, 3, OIIO::TypeDesc::UINT8);
    spec.attribute ("ICCProfile", OIIO::TypeDesc (OIIO::TypeDesc::UINT8, (int) profile.size()), profile.data());
    // With the unit set to inches below, 240 is dots per inch, and the loaded result is expected
    // in the same measure.
    spec.attribute ("XResolution", 240.0f);
    spec.attribute ("YResolution", 240.0f);
    spec.attribute ("ResolutionUnit", "in");
    spec.attribute ("Make", "TestCam");
    spec.attribute ("Exif:ISOSpeedRatings", 400);
    auto out = OIIO::ImageOutput::create (path);
    ASSERT_TRUE (out != nullptr && out->open (path, spec) && out->write_image (OIIO::TypeDesc::UINT8, rgb.data()) && out->close());

    const auto loaded = loadImageFile (file.getFullPathName());
    ASSERT_TRUE (loaded.succeeded()) << loaded.status.getErrorMessage();
    EXPECT_EQ (loaded.image->width, 8);
    EXPECT_FLOAT_EQ (loaded.horizontalResolution, 240.0f);
    EXPECT_FLOAT_EQ (loaded.verticalResolution, 240.0f);
    EXPECT_EQ (loaded.iccProfile, profile);
    ASSERT_FALSE (loaded.exif.empty());
    OIIO::ImageSpec exif;
    ASSERT_TRUE (OIIO::decode_exif (OIIO::cspan<uint8_t> (loaded.exif.data(), loaded.exif.size()), exif));
    EXPECT_EQ (exif.get_string_attribute ("Make"), "TestCam");
    // The sensitivity tag is written under its older Exif name and read under its newer one; both
    // stand for the same tag.
    EXPECT_EQ (exif.get_int_attribute ("Exif:PhotographicSensitivity"), 400);
}

TEST (ImageFiles, PlatformImagesAreStraightIndependentCopies)
{
    SxImageRgbaBytes image (1, 1);
    const uint8_t pixel[] = { 128, 255, 0, 0 };
    std::memcpy (image.getPixels(), pixel, 4);

    // The round trip keeps straight colour: red stays 255 at alpha 128.
    const auto made = image.createCGImage();
    const auto copied = SxImageRgbaBytes::copyCGImagePixels (made);
    ASSERT_NE (copied, nullptr);
    EXPECT_EQ (std::vector<uint8_t> (copied.get(), copied.get() + 4), std::vector<uint8_t> (pixel, pixel + 4));

    // Later changes to the image do not reach what was made from it.
    image.fill (0);
    EXPECT_EQ (made.getPixels()[1], 255);

    const SxImageRgbaBytes back (made);
    EXPECT_EQ (back.width, 1);
    EXPECT_TRUE (back.getOwnsPixels());
    EXPECT_NE (back.getPixels(), made.getPixels());
    EXPECT_EQ (std::memcmp (back.getPixels(), pixel, 4), 0);

    SxImageRgbaBytes large (640, 480);
    const auto printable = large.createNSImage();
    EXPECT_EQ (printable.getWidth(), 640);
    EXPECT_EQ (printable.getHeight(), 480);
    EXPECT_EQ (large.createBitmapImageRep().getNumBytes(), (size_t) 640 * 480 * 4);

    const SxImageRgbaBytes none;
    EXPECT_TRUE (none.createCGImage().isEmpty());
    // Braces are needed: with round brackets this line would declare a function. An empty platform
    // image gives width 0 and null pixels.
    const SxImageRgbaBytes fromEmpty { PlatformImage() };
    EXPECT_EQ (fromEmpty.width, 0);
    EXPECT_EQ (fromEmpty.getPixels(), nullptr);
    EXPECT_EQ (SxImageRgbaBytes::copyCGImagePixels (PlatformImage()), nullptr);
}
