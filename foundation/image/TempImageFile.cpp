/*
 * Saves an image to a file in the product's folder and loads it back. The layout is width and
 * height as little-endian 32-bit integers, then the rows without gaps. Writer and reader must
 * change together.
 */
#include "foundation/image/TempImageFile.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/data/AppEnvironment.h"

namespace
{
constexpr size_t headerBytes = 8;
}

juce::File getTempImageFile (const juce::String& fileName)
{
    return AppEnvironment::get().getProductFolder().getChildFile (fileName);
}

void deleteTempImageFile (const juce::String& fileName)
{
    getTempImageFile (fileName).deleteFile();
}

bool SxImageRgbaBytes::writeToTempFile (const juce::String& fileName) const
{
    const auto file = getTempImageFile (fileName);
    // juce::FileOutputStream appends to an existing file, so the old one has to go first.
    file.deleteFile();
    if (pixels == nullptr || width <= 0 || height <= 0)
        return false;

    bool ok;
    {
        juce::FileOutputStream out (file, 16384);
        // The file is private to this program, so the sizes take 32 bits and any image fits.
        ok = out.openedOk() && out.writeInt (width) && out.writeInt (height);
        const size_t rowBytes = (size_t) width * 4;
        for (int y = 0; y < height && ok; ++y)
            ok = out.write (getRow (y), rowBytes);
        // Buffered bytes may fail only on reaching the disk, so the status is read after the
        // flush.
        out.flush();
        ok = ok && out.getStatus().wasOk();
    }
    if (! ok)
        file.deleteFile();
    return ok;
}

bool SxImageRgbaBytes::readFromTempFile (const juce::String& fileName)
{
    // Emptied first, so each early return below leaves 0 x 0.
    adoptBuffer (nullptr, 0, 0);

    juce::FileInputStream in (getTempImageFile (fileName));
    if (! in.openedOk())
        return false;

    char header[headerBytes];
    if (in.read (header, (int) headerBytes) != (int) headerBytes)
        return false;
    const int w = (int) juce::ByteOrder::littleEndianInt (header);
    const int h = (int) juce::ByteOrder::littleEndianInt (header + 4);
    if (w <= 0 || h <= 0)
        return false;

    // The whole image must be in the file before anything is allocated for it.
    const auto count = (juce::uint64) w * (juce::uint64) h * 4;
    // A 100 x 50 image needs exactly 20000 bytes here; a longer file is refused too.
    if ((juce::uint64) in.getNumBytesRemaining() != count)
        return false;

    std::unique_ptr<uint8_t[]> data (new uint8_t[count]);
    for (juce::uint64 done = 0; done < count;)
    {
        // read() takes an int count, so large images arrive in requests of at most 2^30 bytes.
        const int want = (int) juce::jmin (count - done, (juce::uint64) 1 << 30);
        const int n = in.read (data.get() + done, want);
        if (n <= 0)
            return false;
        done += (juce::uint64) n;
    }

    adoptBuffer (std::move (data), w, h);
    return true;
}
