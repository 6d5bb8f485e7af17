// Images stored in property sets: the base-64 "_data" text of both image kinds, and the
// older 'IMAG' stream record. An image that reads must store and read back to the same
// bytes.

#include "FuzzSupport.h"
#include "foundation/data/SxPropertySet.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"

#include <cstring>

namespace
{
template <typename Image>
void checkRoundTrip (const Image& image, int bytesPerPixel)
{
    SxPropertySet set;
    FUZZ_CHECK (image.saveToPropertySet (set, "image").wasOk());
    juce::Result status = juce::Result::ok();
    const auto again = Image::createFromPropertySet (set, "image", &status);
    FUZZ_CHECK (again != nullptr);
    FUZZ_CHECK (again->width == image.width && again->height == image.height);
    for (int y = 0; y < image.height; ++y)
        FUZZ_CHECK (std::memcmp (again->getRow (y), image.getRow (y), (size_t) image.width * (size_t) bytesPerPixel) == 0);
}

template <typename Image>
void fromText (const juce::String& text, int bytesPerPixel)
{
    SxPropertySet set;
    set.setValue ("image_data", juce::var (text));
    juce::Result status = juce::Result::ok();
    if (const auto image = Image::createFromPropertySet (set, "image", &status))
    {
        FUZZ_CHECK (image->width > 0 && image->height > 0);
        checkRoundTrip (*image, bytesPerPixel);
    }
    else
    {
        FUZZ_CHECK (status.failed());
    }
}
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    // The first byte chooses the form, so one corpus serves all three.
    const uint8_t form = data[0] % 3;
    ++data;
    --size;

    if (form == 2)
    {
        juce::MemoryInputStream in (data, size, false);
        juce::Result status = juce::Result::ok();
        if (const auto image = SxImageRgbaBytes::readFromStream (in, &status))
        {
            FUZZ_CHECK (image->width > 0 && image->height > 0);
            checkRoundTrip (*image, 4);
        }
        return 0;
    }

    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);
    if (form == 0)
        fromText<SxImageRgbaBytes> (text, 4);
    else
        fromText<SxImageAlphaByte> (text, 1);
    return 0;
}
