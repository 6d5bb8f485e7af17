#include "foundation/image/ImageFiles.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "platform/ImageDecoder.h"
#include "platform/PlatformImage.h"
#include "platform/UserDefaults.h"
#include "support/TestHome.h"

#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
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

    static platform::DecodedImage picture()
    {
        const uint8_t argb[] = { 255, 1, 2, 3, 128, 4, 5, 6 };
        platform::DecodedImage decoded;
        decoded.image = PlatformImage (2, 1, argb);
        return decoded;
    }
};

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

        StandInDecoder decoder;
        juce::Result status = juce::Result::fail ("unset");
        const auto image = loadImageFile (file.getFullPathName(), decoder, &status);
        EXPECT_EQ (decoder.calls, juce::StringArray (c.expectedCall));
        EXPECT_TRUE (status.wasOk());
        ASSERT_NE (image, nullptr);
        ASSERT_EQ (image->width, 2);
        ASSERT_EQ (image->height, 1);
        EXPECT_EQ (image->getPixel (1, 0), 0x06050480u);
    }
}

TEST (ImageFiles, FailuresKeepTheirResultAndSayWhy)
{
    const auto folder = freshFolder();

    // An unreadable camera-raw file gives null without asking the decoder.
    StandInDecoder decoder;
    juce::Result status = juce::Result::ok();
    EXPECT_EQ (loadImageFile (folder.getChildFile ("missing.NEF").getFullPathName(), decoder, &status), nullptr);
    EXPECT_TRUE (decoder.calls.isEmpty());
    EXPECT_TRUE (status.failed());
    EXPECT_TRUE (status.getErrorMessage().contains ("missing.NEF"));

    // A file the decoder refuses, raw or not, gives an empty image and the decoder's reason.
    FailingDecoder failing;
    for (const char* name : { "broken.jpg", "broken.nef", "absent.png" })
    {
        SCOPED_TRACE (name);
        const auto file = folder.getChildFile (name);
        if (juce::String (name) != "absent.png")
        {
            ASSERT_TRUE (file.replaceWithText ("bytes"));
        }
        status = juce::Result::ok();
        const auto image = loadImageFile (file.getFullPathName(), failing, &status);
        ASSERT_NE (image, nullptr);
        EXPECT_EQ (image->width, 0);
        EXPECT_EQ (image->height, 0);
        EXPECT_EQ (image->getPixels(), nullptr);
        EXPECT_EQ (status.getErrorMessage(), "not a picture");
    }
}

TEST (ImageFiles, LoadsARealFileAsStraightArgb)
{
    const auto file = freshFolder().getChildFile ("photo.png");
    const auto path = file.getFullPathName().toStdString();
    // Red at half alpha beside opaque blue: straight colour must survive unchanged.
    const uint8_t rgba[] = { 255, 0, 0, 128, 0, 0, 255, 255 };
    OIIO::ImageSpec spec (2, 1, 4, OIIO::TypeDesc::UINT8);
    spec.attribute ("oiio:UnassociatedAlpha", 1);
    auto out = OIIO::ImageOutput::create (path);
    ASSERT_TRUE (out != nullptr && out->open (path, spec) && out->write_image (OIIO::TypeDesc::UINT8, rgba) && out->close());

    juce::Result status = juce::Result::fail ("unset");
    const auto image = loadImageFile (file.getFullPathName(), &status);
    ASSERT_TRUE (status.wasOk()) << status.getErrorMessage();
    ASSERT_NE (image, nullptr);
    ASSERT_EQ (image->width, 2);
    EXPECT_EQ (image->getPixels()[0], 128);
    EXPECT_EQ (image->getPixels()[1], 255);
    EXPECT_EQ (image->getPixels()[2], 0);
    EXPECT_EQ (image->getPixel (1, 0), 0xff0000ffu);
    EXPECT_TRUE (image->getOwnsPixels());
    EXPECT_EQ (image->getRefCount(), 1);

    // Garbage under an image name: an empty image and the decoder's reason.
    const auto garbage = file.getSiblingFile ("garbage.jpg");
    ASSERT_TRUE (garbage.replaceWithText ("this is not a JPEG file at all"));
    const auto empty = loadImageFile (garbage.getFullPathName(), &status);
    ASSERT_NE (empty, nullptr);
    EXPECT_EQ (empty->width, 0);
    EXPECT_TRUE (status.getErrorMessage().contains ("garbage.jpg"));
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
    const SxImageRgbaBytes fromEmpty { PlatformImage() };
    EXPECT_EQ (fromEmpty.width, 0);
    EXPECT_EQ (fromEmpty.getPixels(), nullptr);
    EXPECT_EQ (SxImageRgbaBytes::copyCGImagePixels (PlatformImage()), nullptr);
}

TEST (ImageFileChooser, OffersTheTypesInOrderInBothCases)
{
    EXPECT_EQ (getImageFileTypes(), juce::StringArray ({ "NEF", "CR2", "jpeg", "jpg", "png", "tiff", "tif", "psd" }));
    EXPECT_EQ (getImageFilePatterns(),
               "*.NEF;*.nef;*.CR2;*.cr2;*.jpeg;*.JPEG;*.jpg;*.JPG;*.png;*.PNG;*.tiff;*.TIFF;*.tif;*.TIF;*.psd;*.PSD");
}

TEST (ImageFileChooser, RemembersTheLastFolderAcrossRestarts)
{
    const auto home = testing_support::useFreshHome();
    const auto photos = home.getChildFile (juce::CharPointer_UTF8 ("My Photos \xc3\xa9t\xc3\xa9"));
    ASSERT_TRUE (photos.createDirectory());

    {
        platform::UserDefaults defaults ("Quellaro Pro");
        EXPECT_EQ (getImageChooserStartFolder (defaults), home);
        ASSERT_TRUE (rememberImageChooserFolder (defaults, photos.getChildFile ("picture.jpg")));

        const auto stored = defaults.getString (lastDirectoryKey);
        EXPECT_TRUE (stored.startsWith ("file:///")) << stored;
        EXPECT_TRUE (stored.contains ("My%20Photos")) << stored;
    }

    platform::UserDefaults restarted ("Quellaro Pro");
    EXPECT_EQ (getImageChooserStartFolder (restarted), photos);

    // A plain path is accepted; a folder that has gone, or text that names none, gives home.
    ASSERT_TRUE (restarted.setString (lastDirectoryKey, photos.getFullPathName()));
    EXPECT_EQ (getImageChooserStartFolder (restarted), photos);
    ASSERT_TRUE (photos.deleteRecursively());
    ASSERT_TRUE (restarted.setString (lastDirectoryKey, "file://" + photos.getFullPathName()));
    EXPECT_EQ (getImageChooserStartFolder (restarted), home);
    ASSERT_TRUE (restarted.setString (lastDirectoryKey, "not a folder"));
    EXPECT_EQ (getImageChooserStartFolder (restarted), home);
}
