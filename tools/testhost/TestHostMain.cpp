// quellaro-test-host plays a host. With --plugin it is a filter host for trying the plug-in
// the way a host runs it: loads the bundle's library,
// runs the filter once on an image read from a file, and writes the image it got back and
// the parameters the filter recorded.
//   quellaro-test-host --plugin <bundle> --image <in> --output <out.png>
//       [--mode 1|3|10|11] [--planes 1-5] [--mask <grey image>] [--descriptor <text file>]
//       [--record <text file>] [--dialog] [--host-signature <four characters>]
//       [--fail-above-three-planes] [--max-continue <n>]
// Prints the selectors' results; exits 0 when the filter ran, 2 when it was cancelled, 1 otherwise.
// Without --plugin it is in host mode (tools/testhost/HostMode.h): it starts the application
// the way the plug-in does and checks what comes back.

#include "platform/ImageDecoder.h"
#include "platform/ImageFileWriters.h"
#include "tools/testhost/HostMode.h"
#include "tools/testhost/TestFilterHost.h"

#include <dlfcn.h>

#include <cstdio>
#include <map>

namespace
{
// Returns the failure status, so that callers can report and leave in one statement.
int usage (const char* problem)
{
    std::fprintf (stderr, "quellaro-test-host: %s\n"
                          "usage: quellaro-test-host --plugin <bundle> --image <in> --output <out.png> [--mode 1|3|10|11]\n"
                          "       [--planes 1-5] [--mask <image>] [--descriptor <text file>] [--record <text file>] [--dialog]\n"
                          "       [--host-signature XXXX] [--fail-above-three-planes] [--max-continue <n>]\n",
                  problem);
    return 1;
}

// The upper bound of 5 matters beyond the rules of each mode: toHostImage indexes an array of five
// values by plane.
bool validLayout (int mode, int planes)
{
    switch (mode)
    {
        case 1: return planes == 1 || planes == 2;
        case 3: case 11: return planes >= 3 && planes <= 5;
        case 10: return planes == 1;
        default: return false;
    }
}

// index counts samples, not bytes. At 16 bits a value of 255 becomes 32768, stored low byte first
// as 0x00, 0x80, the layout hostSampleToByte reads.
void putSample (TestFilterHost::Image& image, size_t index, uint8_t value)
{
    if (image.bytesPerSample() == 1)
    {
        image.samples[index] = value;
        return;
    }
    const int v = value * 32768 / 255;
    image.samples[2 * index] = (uint8_t) v;
    image.samples[2 * index + 1] = (uint8_t) (v >> 8);
}

// Needs a mode and plane count that validLayout accepts, since they size the samples and choose
// the values.
TestFilterHost::Image toHostImage (const PlatformImage& picture, int mode, int planes)
{
    TestFilterHost::Image image;
    image.width = picture.getWidth();
    image.height = picture.getHeight();
    image.mode = (int16_t) mode;
    image.planes = planes;
    image.samples.assign ((size_t) image.width * (size_t) image.height * (size_t) planes * (size_t) image.bytesPerSample(), 0);
    const uint8_t* argb = picture.getPixels();
    for (size_t i = 0; i < (size_t) image.width * (size_t) image.height; ++i)
    {
        const uint8_t* p = argb + i * 4;
        const bool grey = mode == 1 || mode == 10;
        // Pixels come as alpha, red, green, blue and planes go out as red, green, blue, alpha,
        // then a constant 255. Grey is the plain mean: 30, 60 and 90 give 60.
        const uint8_t values[5] = { grey ? (uint8_t) ((p[1] + p[2] + p[3]) / 3) : p[1], p[2], p[3], p[0], 255 };
        for (int k = 0; k < planes; ++k)
        {
            // Grey with alpha: the second plane is the alpha.
            const uint8_t v = grey ? (k == 0 ? values[0] : p[0]) : values[k];
            putSample (image, i * (size_t) planes + (size_t) k, v);
        }
    }
    return image;
}

// The reverse of toHostImage: alpha comes from the second grey plane or the fourth colour plane
// and is opaque when there is none. A fifth plane is not carried over.
PlatformImage toPicture (const TestFilterHost::Image& image)
{
    std::vector<uint8_t> argb ((size_t) image.width * (size_t) image.height * 4);
    const bool grey = image.mode == 1 || image.mode == 10;
    for (size_t i = 0; i < (size_t) image.width * (size_t) image.height; ++i)
    {
        auto sample = [&] (int k) { return hostSampleToByte (image, i * (size_t) image.planes + (size_t) k); };
        uint8_t* p = argb.data() + i * 4;
        if (grey)
        {
            p[0] = image.planes > 1 ? sample (1) : 255;
            p[1] = p[2] = p[3] = sample (0);
        }
        else
        {
            p[0] = image.planes > 3 ? sample (3) : 255;
            p[1] = sample (0);
            p[2] = sample (1);
            p[3] = sample (2);
        }
    }
    return PlatformImage (image.width, image.height, std::move (argb));
}
}

int main (int argc, char** argv)
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::CharPointer_UTF8 (argv[i]));
    // Looked for before any parsing, because host mode takes other arguments that the loop below
    // would refuse.
    if (! arguments.contains ("--plugin"))
        return runHostMode (arguments);

    std::map<std::string, std::string> options;
    for (int i = 1; i < argc; ++i)
    {
        // The two switches stand alone; any other option takes the next argument as its value,
        // whatever it looks like. An option left last without a value is reported as unknown, and
        // a repeated one keeps its last value.
        const std::string key = argv[i];
        if (key == "--dialog" || key == "--fail-above-three-planes")
            options[key] = "1";
        else if (key.rfind ("--", 0) == 0 && i + 1 < argc)
            options[key] = argv[++i];
        else
            return usage (("unknown argument " + key).c_str());
    }
    if (options["--plugin"].empty() || options["--image"].empty() || options["--output"].empty())
        return usage ("--plugin, --image and --output are needed");
    // count is asked first because operator[] would add an empty entry. Text that is not a number
    // becomes 0, which validLayout refuses.
    const int mode = options.count ("--mode") ? std::atoi (options["--mode"].c_str()) : 3;
    // Without --planes the default is the fewest the mode accepts: 1 for grey, 3 for colour.
    const int planes = options.count ("--planes") ? std::atoi (options["--planes"].c_str()) : (mode == 1 || mode == 10 ? 1 : 3);
    if (! validLayout (mode, planes))
        return usage ("no such mode and plane count");

    platform::ImageDecoder decoder;
    const auto decoded = decoder.decodeFile (juce::File (juce::String (options["--image"])));
    if (! decoded.succeeded())
        return usage (decoded.error.toRawUTF8());
    // run casts both sizes to int16_t, which ends at 32767.
    if (decoded.image.getWidth() > 30000 || decoded.image.getHeight() > 30000)
        return usage ("the image is larger than a filter host's coordinates");

    TestFilterHost host (toHostImage (decoded.image, mode, planes));
    if (! options["--mask"].empty())
    {
        const auto mask = decoder.decodeFile (juce::File (juce::String (options["--mask"])));
        // The sizes must match because the host finds mask rows by the image's width.
        if (! mask.succeeded() || mask.image.getWidth() != decoded.image.getWidth() || mask.image.getHeight() != decoded.image.getHeight())
            return usage ("the mask cannot be read or has another size");
        // Byte 1 of each pixel is red, which equals the other two channels in a grey picture.
        for (size_t i = 0; i < (size_t) mask.image.getWidth() * (size_t) mask.image.getHeight(); ++i)
            host.mask.push_back (mask.image.getPixels()[i * 4 + 1]);
    }
    host.iccProfile = decoded.iccProfile;
    if (! options["--descriptor"].empty())
    {
        // The whole file becomes the text of a single item. A missing file reads as empty text,
        // and the item is still handed over.
        const auto text = juce::File (juce::String (options["--descriptor"])).loadFileAsString();
        host.descriptorItems.emplace_back (recordedTextKey, text.toStdString());
    }
    if (options.count ("--dialog"))
        host.playInfo = playInfoDisplayDialog;
    // A signature of any other length is passed over and the host keeps its default.
    if (const auto& sig = options["--host-signature"]; sig.size() == 4)
        host.hostSignature = makeOSType (sig[0], sig[1], sig[2], sig[3]);
    host.failAboveThreePlanes = options.count ("--fail-above-three-planes") > 0;
    // At least one call, so 0 or text that is not a number still lets the filter continue once.
    if (options.count ("--max-continue"))
        host.maxContinueCalls = std::max (1, std::atoi (options["--max-continue"].c_str()));

    const auto library = options["--plugin"] + "/Contents/Linux/QuellaroPlugin.so";
    // RTLD_NOW resolves the library's symbols here, so a missing function is reported at load and
    // not in the middle of a run.
    void* module = ::dlopen (library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        return usage (::dlerror());
    auto pluginMain = reinterpret_cast<PluginMainProc> (::dlsym (module, "PluginMain"));
    if (pluginMain == nullptr)
        return usage ("the library has no PluginMain");

    const auto result = host.run (pluginMain);
    std::printf ("prepare=%d start=%d continue=%d finish=%d continueCalls=%d%s recorded=%d\n", result.prepare, result.start,
                 result.lastContinue, result.finish, result.continueCalls, result.continueCapped ? " (capped)" : "",
                 host.recorded ? 1 : 0);

    // JUCE opens an existing file for appending, so the stream goes back to the start and cuts off
    // the old content. The picture is written even after a failed or cancelled run and then shows
    // what had been committed.
    juce::FileOutputStream out { juce::File (juce::String (options["--output"])) };
    out.setPosition (0);
    out.truncate();
    if (! out.openedOk() || platform::writePngImage (toPicture (host.getImage()), {}, out).failed())
        return usage ("the output image cannot be written");
    if (! options["--record"].empty())
    {
        const juce::File record { juce::String (options["--record"]) };
        // Deleted first, so that a run that records nothing does not leave an earlier run's
        // parameters to be taken for its own.
        record.deleteFile();
        for (const auto& [key, text] : host.recordedItems)
            if (key == recordedTextKey)
                record.replaceWithText (juce::String::fromUTF8 (text.data(), (int) text.size()));
    }
    if (result.prepare != noErr || result.start != noErr || result.continueCapped)
        return 1;
    // Only a cancel from Continue gives 2; one from Prepare or Start has already returned 1 above.
    // The result of Finish is printed but does not affect the status.
    return result.lastContinue == userCanceledErr ? 2 : result.lastContinue == noErr ? 0 : 1;
}
