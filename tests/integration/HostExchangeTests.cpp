/*
 * Follows a picture from a host's request file to the result file that answers it. Most tests
 * build a HostRequest, write and read it back into a PluginImageInfo, turn that into a working
 * image and host mask, and convert both into the host's pixel layout again. That order matters,
 * since info carries the layout, and later the result, from one step to the next. Other tests
 * cover damaged requests, path joining, the exchange folder, colour profiles, recorded parameters
 * and a result write that fails.
 */
#include "integration/ExchangePaths.h"
#include "integration/HostRequestWriter.h"
#include "integration/HostResult.h"
#include "integration/PluginExchangeFile.h"
#include "integration/PluginImageInfo.h"
#include "platform/SupportFolders.h"
#include "support/TestHome.h"

#include "foundation/data/SxPropertySet.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int W = 3, H = 2;

// A 3 x 2 request in the given layout, rows padded by 3 bytes of 0xEE; samples from the table.
HostRequest makeRequest (int mode, int planes, const std::vector<int>& samples, int sampleBytes)
{
    HostRequest r;
    r.imageMode = mode;
    r.inLoPlane = 0;
    r.inHiPlane = planes - 1;
    r.left = 10; r.top = 20; r.right = 10 + W; r.bottom = 20 + H;
    const int bpp = getHostBytesPerPixel (mode, planes);
    r.inRowBytes = W * bpp + 3;
    std::vector<uint8_t> bytes ((size_t) (H * r.inRowBytes), 0xEE);
    // The sample list runs on from pixel to pixel and wraps round: one pixel's samples repeat
    // everywhere, while eight samples with four planes make two alternating pixels.
    size_t k = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            for (int p = 0; p < planes; ++p)
            {
                const int v = samples[k++ % samples.size()];
                auto* d = bytes.data() + (size_t) y * (size_t) r.inRowBytes + (size_t) (x * bpp + p * sampleBytes);
                // Samples of two bytes go in low byte first, the same order in which the round
                // trip test puts them together again.
                d[0] = (uint8_t) v;
                if (sampleBytes == 2)
                    d[1] = (uint8_t) (v >> 8);
            }
    r.pixels.replaceAll (bytes.data(), bytes.size());
    return r;
}

juce::Result readRequest (const HostRequest& request, PluginImageInfo& info)
{
    const auto bytes = writeHostRequest (request);
    return readHostRequest (bytes.getData(), bytes.getSize(), info);
}

std::vector<uint8_t> argbOf (const SxImageRgbaBytes& image, int x, int y)
{
    // The working image keeps alpha first in memory, then red, green and blue, whatever layout the
    // request came in.
    const uint8_t* p = image.getRow (y) + x * 4;
    return { p[0], p[1], p[2], p[3] };
}
}

// Each convertible layout: the first pixel's working bytes after reading, and the whole
// round trip back, padding zero.
TEST (HostExchange, EveryLayoutReadsAndWritesBack)
{
    struct Row
    {
        int mode, planes, sampleBytes;
        std::vector<int> samples;                 // the first pixel's samples (repeated)
        std::vector<uint8_t> argb;                // its working pixel
        std::vector<int> back;                    // its samples written back
        int maskByte;                             // its host mask byte
    };
    // Without an alpha plane alpha is 255. A fifth plane is inverted into the host mask: 200
    // becomes 255 - 200 = 55 and returns as 200. Samples of two bytes reach 32768 and lose
    // precision: 16384 x 255 / 32768 = 127.5 becomes 127, which returns as 127 x 32768 / 255 =
    // 16319. The grey of mode 10 goes by 128 a step, so 12800 is 100, while 32768 is held at 255
    // and returns as 255 x 128 = 32640.
    const Row rows[] = {
        { 1, 1, 1, { 77 }, { 255, 77, 77, 77 }, { 77 }, 0 },
        { 1, 2, 1, { 90, 128 }, { 128, 90, 90, 90 }, { 90, 128 }, 0 },
        { 3, 3, 1, { 10, 20, 30 }, { 255, 10, 20, 30 }, { 10, 20, 30 }, 0 },
        { 3, 4, 1, { 10, 20, 30, 40 }, { 40, 10, 20, 30 }, { 10, 20, 30, 40 }, 0 },
        { 3, 5, 1, { 10, 20, 30, 40, 200 }, { 40, 10, 20, 30 }, { 10, 20, 30, 40, 200 }, 55 },
        { 11, 3, 2, { 32768, 16384, 0 }, { 255, 255, 127, 0 }, { 32768, 16319, 0 }, 0 },
        { 11, 4, 2, { 32768, 0, 32768, 32768 }, { 255, 255, 0, 255 }, { 32768, 0, 32768, 32768 }, 0 },
        { 11, 5, 2, { 0, 0, 0, 32768, 32768 }, { 255, 0, 0, 0 }, { 0, 0, 0, 32768, 32768 }, 0 },
        { 10, 1, 2, { 32768 }, { 255, 255, 255, 255 }, { 32640 }, 0 },
        { 10, 2, 2, { 12800, 32768 }, { 255, 100, 100, 100 }, { 12800, 32768 }, 0 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.mode) + "/" + juce::String (row.planes));
        const auto request = makeRequest (row.mode, row.planes, row.samples, row.sampleBytes);
        PluginImageInfo info;
        ASSERT_TRUE (readRequest (request, info).wasOk());
        const auto images = convertHostRequest (info);
        ASSERT_EQ (images.image->width, W);
        EXPECT_EQ (argbOf (*images.image, 0, 0), row.argb);
        EXPECT_EQ (images.hostMask->getRow (0)[0], row.maskByte);

        ASSERT_TRUE (convertResultForHost (info, *images.image, *images.hostMask).wasOk());
        ASSERT_EQ (info.result.getSize(), (size_t) (H * info.inRowBytes));
        const auto* out = static_cast<const uint8_t*> (info.result.getData());
        for (size_t p = 0; p < row.back.size(); ++p)
        {
            const int v = row.sampleBytes == 2 ? out[p * 2] | (out[p * 2 + 1] << 8) : out[p];
            EXPECT_EQ (v, row.back[p]) << "sample " << p;
        }
        // The request's padding was 0xEE, so zeros here show that the padding is written afresh
        // and not carried over from the input.
        for (int y = 0; y < H; ++y)
            for (int pad = 1; pad <= 3; ++pad)
                EXPECT_EQ (out[(size_t) ((y + 1) * info.inRowBytes - pad)], 0);
    }
}

TEST (HostExchange, CompositesOverBlackAndKeepsSelections)
{
    // Three planes drop alpha by compositing over black: A 0 gives black, A 128 halves.
    auto request = makeRequest (3, 4, { 255, 255, 255, 128, 200, 100, 50, 0 }, 1);
    PluginImageInfo info;
    ASSERT_TRUE (readRequest (request, info).wasOk());
    auto images = convertHostRequest (info);
    // Both fields change after convertHostRequest, because reading needs the four-plane layout and
    // writing the three-plane one. The row length must follow the plane count: 3 pixels x 3 bytes
    // = 9, without padding.
    info.inHiPlane = 2; // write back as three planes
    info.inRowBytes = W * 3;
    ASSERT_TRUE (convertResultForHost (info, *images.image, *images.hostMask).wasOk());
    const auto* out = static_cast<const uint8_t*> (info.result.getData());
    // The first pixel gives 255 x 128 / 255 = 128. The second has alpha 0, so its red 200 and blue
    // 50 both vanish.
    EXPECT_EQ (out[0], 128);
    EXPECT_EQ (out[3], 0);
    EXPECT_EQ (out[5], 0);

    // A fifth plane with a selection mask gets the mask back; the mask sits at its offset.
    auto masked = makeRequest (3, 5, { 1, 2, 3, 255, 9 }, 1);
    masked.haveMask = 1;
    masked.maskLeft = 11; masked.maskTop = 21; masked.maskRight = 13; masked.maskBottom = 22; // 2 x 1 at (1, 1)
    masked.maskRowBytes = 4;
    const uint8_t maskBytes[] = { 100, 150, 0xEE, 0xEE };
    masked.mask.replaceAll (maskBytes, sizeof (maskBytes));
    PluginImageInfo maskedInfo;
    ASSERT_TRUE (readRequest (masked, maskedInfo).wasOk());
    images = convertHostRequest (maskedInfo);
    // The selection wins over the fifth plane, whose sample 9 would have given 255 - 9 = 246.
    EXPECT_EQ (images.hostMask->getRow (0)[0], 255); // outside the mask: 0, inverted
    EXPECT_EQ (images.hostMask->getRow (1)[0], 255);
    EXPECT_EQ (images.hostMask->getRow (1)[1], 155);
    EXPECT_EQ (images.hostMask->getRow (1)[2], 105);
    ASSERT_TRUE (convertResultForHost (maskedInfo, *images.image, *images.hostMask).wasOk());
    const auto* back = static_cast<const uint8_t*> (maskedInfo.result.getData());
    // This is row 1, pixel 1, fifth sample: five bytes for the pixel before it, then four samples
    // in. The stored 155 is inverted again to 100, and the 255 outside the mask to 0.
    EXPECT_EQ (back[maskedInfo.inRowBytes + 5 + 4], 100);
    EXPECT_EQ (back[4], 0);

    // No mask and no fifth plane: the host mask stays 0 (the painting shows everywhere).
    PluginImageInfo plain;
    ASSERT_TRUE (readRequest (makeRequest (3, 3, { 1, 2, 3 }, 1), plain).wasOk());
    EXPECT_EQ (convertHostRequest (plain).hostMask->getRow (1)[2], 0);

    // A painting of another size is refused with the user's reason.
    SxImageRgbaBytes cropped (2, 2);
    const auto refused = convertResultForHost (plain, cropped, *convertHostRequest (plain).hostMask);
    EXPECT_TRUE (refused.getErrorMessage().contains ("original image dimensions"));
}

TEST (HostExchange, DamagedRequestsAreRefusedWithAReason)
{
    const auto valid = makeRequest (3, 4, { 1, 2, 3, 4 }, 1);
    const auto bytes = writeHostRequest (valid);
    PluginImageInfo info;
    // The undamaged request has to pass first, or the failures below would prove nothing.
    ASSERT_TRUE (readHostRequest (bytes.getData(), bytes.getSize(), info).wasOk());

    // Every truncation, and one byte too many.
    for (size_t cut = 0; cut < bytes.getSize(); ++cut)
        EXPECT_TRUE (readHostRequest (bytes.getData(), cut, info).failed()) << "cut at " << cut;
    juce::MemoryBlock longer (bytes);
    longer.append ("x", 1);
    EXPECT_TRUE (readHostRequest (longer.getData(), longer.getSize(), info).failed());

    struct Case
    {
        const char* what;
        std::function<void (HostRequest&)> damage;
    };
    // Each damage is done to a fresh copy of a good request. 11 bytes cannot hold a row of three
    // four-byte pixels, and 70000 lies above the int16 limit of 32767. Block lengths have to match
    // exactly: one byte over is as wrong as one byte under.
    const Case cases[] = {
        { "short rows", [] (HostRequest& r) { r.inRowBytes = W * 4 - 1; } },
        { "empty rectangle", [] (HostRequest& r) { r.right = r.left; } },
        { "upside-down rectangle", [] (HostRequest& r) { std::swap (r.top, r.bottom); } },
        { "planes reversed", [] (HostRequest& r) { r.inLoPlane = 3; r.inHiPlane = 0; } },
        { "negative plane", [] (HostRequest& r) { r.inLoPlane = -1; } },
        { "no such mode", [] (HostRequest& r) { r.imageMode = 7; } },
        { "six planes", [] (HostRequest& r) { r.inHiPlane = 5; } },
        { "grey 16 with three planes", [] (HostRequest& r) { r.imageMode = 10; r.inHiPlane = 2; } },
        { "outside int16", [] (HostRequest& r) { r.right = 70000; } },
        { "pixel block one byte short", [] (HostRequest& r) { r.pixels.setSize (r.pixels.getSize() - 1); } },
        { "pixel block one byte long", [] (HostRequest& r) { r.pixels.append ("x", 1); } },
        { "mask not announced", [] (HostRequest& r) { r.mask.setSize (4, true); } },
        { "mask rows too short", [] (HostRequest& r) {
              r.haveMask = 1; r.maskRight = 3; r.maskBottom = 1; r.maskRowBytes = 2; r.mask.setSize (2, true); } },
        { "mask block off by one", [] (HostRequest& r) {
              r.haveMask = 1; r.maskRight = 3; r.maskBottom = 1; r.maskRowBytes = 3; r.mask.setSize (4, true); } },
    };
    for (const auto& c : cases)
    {
        auto damaged = valid;
        c.damage (damaged);
        const auto result = readRequest (damaged, info);
        EXPECT_TRUE (result.failed()) << c.what;
        EXPECT_TRUE (result.getErrorMessage().startsWith ("The host's request is damaged")) << c.what;
    }

    // Lengths read from the file: negative and huge ones are refused before anything is allocated.
    auto patched = [&] (size_t offset, int32_t value) {
        // Works on a copy and puts the value in low byte first, so a call has one bad length and
        // the rest as written.
        juce::MemoryBlock b (bytes);
        auto* p = static_cast<uint8_t*> (b.getData()) + offset;
        for (int i = 0; i < 4; ++i)
            p[i] = (uint8_t) ((uint32_t) value >> (8 * i));
        return readHostRequest (b.getData(), b.getSize(), info);
    };
    // The offsets below hold because action data and profile are empty here: the name block is 13
    // bytes, then come a 4-byte length and 14 fields of 4 bytes, which puts the profile length at
    // 73 and the pixel length at 77.
    const size_t nameBlock = 4 + 9; // "Quellaro" + NUL
    // 0x7fffffff is the largest int32, so adding it to a read position in 32 bits would overflow,
    // and -1 would become a huge size if made unsigned.
    for (int32_t length : { -1, -100000, 0x7fffffff })
    {
        EXPECT_TRUE (patched (0, length).failed());
        EXPECT_TRUE (patched (nameBlock, length).failed());                  // action data
        EXPECT_TRUE (patched (nameBlock + 4 + 14 * 4, length).failed());     // profile
        EXPECT_TRUE (patched (nameBlock + 4 + 14 * 4 + 4, length).failed()); // pixels
    }
}

TEST (HostExchange, RecordedParametersAreSkipped)
{
    auto request = makeRequest (3, 3, { 5, 6, 7 }, 1);
    request.actionText = "<plist>recorded</plist>";
    PluginImageInfo info;
    ASSERT_TRUE (readRequest (request, info).wasOk());
    EXPECT_EQ (info.effectName, "Quellaro");
    // The stored length counts the closing NUL: 23 characters give 24. The last pixel then shows
    // that the reader found the pixels behind this block.
    EXPECT_EQ (info.actionDataLength, request.actionText.length() + 1);
    EXPECT_EQ (argbOf (*convertHostRequest (info).image, 2, 1), (std::vector<uint8_t> { 255, 5, 6, 7 }));
}

TEST (HostExchange, JoinsNamesToTheFolder)
{
    // One slash joins the parts, whether the base ends in none, one or two. A leading slash or
    // backslash does not make the name absolute, backslashes become slashes, ./ is dropped, and
    // ../ takes one folder off: /h/f with ../x.dat gives /h/x.dat.
    const struct
    {
        const char* relative;
        const char* base;
        const char* joined;
    } rows[] = {
        { "/.TeskImg.dat", "/h/.config/TeskLabCommon", "/h/.config/TeskLabCommon/.TeskImg.dat" },
        { "/.TeskImg.dat", "/h/.config/TeskLabCommon/", "/h/.config/TeskLabCommon/.TeskImg.dat" },
        { "x.dat", "/h/f", "/h/f/x.dat" },
        { "x.dat", "/h/f/", "/h/f/x.dat" },
        { "../x.dat", "/h/f", "/h/x.dat" },
        { "../x.dat", "/h/f//", "/h/x.dat" },
        { "./x.dat", "/h/f", "/h/f/x.dat" },
        { "./x.dat", "/h/f/", "/h/f/x.dat" },
        { "\\sub\\x.dat", "/h/f", "/h/f/sub/x.dat" },
        { "\\\\x.dat", "/h/f/", "/h/f/x.dat" },
    };
    for (const auto& row : rows)
        EXPECT_EQ (FrRelativeToAbsolutePath (row.relative, row.base), juce::String (row.joined))
            << row.relative << " in " << row.base;
}

TEST (HostExchange, ExchangeFolderFollowsHomeOnly)
{
    const auto home = testing_support::useFreshHome();
    // XDG_CONFIG_HOME points elsewhere, yet the folder must still come from HOME.
    setenv ("XDG_CONFIG_HOME", "/nowhere/config", 1);
    EXPECT_EQ (platform::getSharedExchangeFolder(), home.getChildFile (".config/TeskLabCommon"));
    unsetenv ("XDG_CONFIG_HOME");

    // Without HOME, the password entry's home folder.
    const auto saved = juce::String (std::getenv ("HOME"));
    unsetenv ("HOME");
    const auto folder = platform::getSharedExchangeFolder().getFullPathName();
    setenv ("HOME", saved.toRawUTF8(), 1);
    EXPECT_TRUE (folder.endsWith ("/.config/TeskLabCommon")) << folder;
    EXPECT_FALSE (folder.startsWith (saved));
}

TEST (HostExchange, ColoursRoundTripThroughTheHostProfile)
{
    SxImageRgbaBytes image (16, 1);
    for (int x = 0; x < 16; ++x)
    {
        uint8_t* p = image.getRow (0) + x * 4;
        // Four ramps that stay inside a byte for x up to 15: the steepest ends at 240, the falling
        // one at 200 - 135 = 65.
        p[0] = (uint8_t) (x * 16); p[1] = (uint8_t) (x * 15 + 10); p[2] = (uint8_t) (200 - x * 9); p[3] = (uint8_t) (x * 7 + 40);
    }
    const SxImageRgbaBytes original (image);
    auto same = [&] (const SxImageRgbaBytes& a) { return std::memcmp (a.getPixels(), original.getPixels(), original.getNumBytes()) == 0; };

    // An empty profile, unreadable bytes and the profile made with false each leave the pixels
    // exactly as they were.
    convertFromHostProfile (image, {});
    EXPECT_TRUE (same (image));
    const char garbage[] = "not a colour profile at all";
    convertFromHostProfile (image, juce::MemoryBlock (garbage, sizeof (garbage)));
    EXPECT_TRUE (same (image));

    convertFromHostProfile (image, makeHostProfile (2.2, false));
    EXPECT_TRUE (same (image));

    const auto rgbProfile = makeHostProfile (1.8);
    convertFromHostProfile (image, rgbProfile);
    EXPECT_FALSE (same (image));
    convertToHostProfile (image, rgbProfile);
    // Alpha must come back unchanged. The colours are rounded to 8 bits on the way in and again on
    // the way out, so they may be off by up to 2.
    for (int x = 0; x < 16; ++x)
    {
        const uint8_t* a = image.getRow (0) + x * 4;
        const uint8_t* b = original.getRow (0) + x * 4;
        EXPECT_EQ (a[0], b[0]);
        for (int c = 1; c < 4; ++c)
            EXPECT_NEAR (a[c], b[c], 2) << "pixel " << x << " channel " << c;
    }
}

TEST (HostExchange, ResultRecordThenFlag)
{
    const auto folder = testing_support::useFreshHome().getChildFile ("exchange");
    folder.createDirectory();
    PluginImageInfo info;
    ASSERT_TRUE (readRequest (makeRequest (1, 1, { 9 }, 1), info).wasOk());
    const auto images = convertHostRequest (info);
    ASSERT_TRUE (convertResultForHost (info, *images.image, *images.hostMask).wasOk());

    SxPropertySet stack;
    stack.setIntValue ("numLayers", 1);
    const auto action = makePluginActionText (stack, "QuellaroEffect");
    EXPECT_TRUE (action.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (action.contains ("EffectName"));

    ASSERT_TRUE (writeHostResult (folder, "Quellaro Pro", action, info).wasOk());
    juce::MemoryBlock written;
    ASSERT_TRUE (folder.getChildFile (".TeskImg.dat").loadFileAsData (written));
    // The record is three blocks, each led by its length in bytes. 13 is the 12 characters of the
    // name and a NUL, the action text counts its NUL too, and the pixels are 2 rows of 3 + 3
    // bytes, 12 in all, without one.
    juce::MemoryOutputStream expected;
    expected.writeInt (13);
    expected.write ("Quellaro Pro", 13);
    expected.writeInt ((int) action.getNumBytesAsUTF8() + 1);
    expected.write (action.toRawUTF8(), action.getNumBytesAsUTF8() + 1);
    expected.writeInt (H * (W + 3));
    expected.write (info.result.getData(), info.result.getSize());
    EXPECT_EQ (written, expected.getMemoryBlock());
    juce::MemoryBlock flag;
    ASSERT_TRUE (folder.getChildFile (".TeskData.dat").loadFileAsData (flag));
    // The length is passed separately because the flag contains zero bytes, at which a plain
    // string would end.
    EXPECT_EQ (flag, juce::MemoryBlock ("\x20\0\0\0", 4));
}

TEST (HostExchange, AFailedResultWriteLeavesNoFlag)
{
    const auto folder = testing_support::useFreshHome().getChildFile ("exchange");
    folder.createDirectory();
    PluginImageInfo info;
    ASSERT_TRUE (readRequest (makeRequest (3, 3, { 1, 2, 3 }, 1), info).wasOk());
    const auto images = convertHostRequest (info);
    ASSERT_TRUE (convertResultForHost (info, *images.image, *images.hostMask).wasOk());

    // The result file leads to a device that is always full, whoever writes it.
    ASSERT_TRUE (juce::File ("/dev/full").createSymbolicLink (folder.getChildFile (".TeskImg.dat"), true));
    const auto result = writeHostResult (folder, "Quellaro Pro", "<plist/>", info);
    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains ("could not be written"));
    // The flag must not appear beside a failed result, and the result file goes as well: exists
    // would still be true if the link were left, since its target is there.
    EXPECT_FALSE (folder.getChildFile (".TeskData.dat").exists());
    EXPECT_FALSE (folder.getChildFile (".TeskImg.dat").exists());

    // A result never converted is not written either.
    PluginImageInfo unconverted;
    EXPECT_TRUE (writeHostResult (folder, "Quellaro Pro", "", unconverted).failed());
    EXPECT_FALSE (folder.getChildFile (".TeskData.dat").exists());
}

TEST (HostExchange, RecordedParametersReadBackOrFailWithAReason)
{
    SxPropertySet stack;
    stack.setIntValue ("LayerCount", 1);
    stack.setStringValue ("ClassName1", "QuellaroEffect");
    const auto text = makePluginActionText (stack, "QuellaroEffect").toStdString();

    SxPropertySet read;
    ASSERT_TRUE (readPluginActionText (text.data(), text.size(), read).wasOk());
    EXPECT_EQ (read.getIntValue ("LayerCount", 0), 1);
    // stack never had this key; makePluginActionText adds it from its second argument.
    EXPECT_EQ (read.getValue ("EffectName", {}), "QuellaroEffect");

    struct Case { const char* name; std::string bytes; };
    // Well-formed XML is not enough: a dict without values is refused, and so is text that
    // declares its own entity.
    const Case cases[] = {
        { "empty", "" },
        { "cut short", text.substr (0, text.size() / 2) },
        { "not XML", "LayerCount=1" },
        { "no values", "<?xml version=\"1.0\"?><plist><dict/></plist>" },
        { "an entity", "<!DOCTYPE p [<!ENTITY e \"x\">]><plist>&e;</plist>" },
    };
    for (const auto& c : cases)
    {
        SxPropertySet untouched;
        // A value set beforehand shows that a failed read leaves the caller's set as it was,
        // neither cleared nor half filled.
        untouched.setIntValue ("Kept", 7);
        const auto result = readPluginActionText (c.bytes.data(), c.bytes.size(), untouched);
        EXPECT_TRUE (result.failed()) << c.name;
        EXPECT_TRUE (result.getErrorMessage().isNotEmpty()) << c.name;
        EXPECT_EQ (untouched.getIntValue ("Kept", 0), 7) << c.name;
    }
}
