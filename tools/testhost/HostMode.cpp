/*
 * Plays the host's part against the application under test and checks what comes back. In the
 * exchange mode it builds a request from the options, writes it with its flag into the exchange
 * folder, starts the application, waits for it and reads the result from the same request file.
 * With --file it just starts the application with those files and checks the exit status. The
 * order matters: old flags go first, the request is written before its flag, and the result is
 * read only after the application has ended.
 */
#include "tools/testhost/HostMode.h"

#include "integration/ExchangePaths.h"
#include "integration/HostRequestWriter.h"
#include "integration/PluginExchangeFile.h"
#include "platform/ImageDecoder.h"
#include "platform/SupportFolders.h"

#include <chrono>
#include <csignal>
#include <iostream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

// The current environment, which the child inherits unchanged through posix_spawn.
extern char** environ;

namespace
{
struct Options
{
    juce::String app;
    juce::File folder;
    int width = 3, height = 3, mode = 3, planes = 3, padding = 0;
    juce::String mask;          // "left,top,right,bottom" of a selection, empty for none
    juce::File image;           // a photo for the pixels (8-bit RGB modes), else a gradient
    juce::File profile, action;
    juce::File resultPixels, resultAction, requestPixels;
    juce::StringArray files;    // a file host's files
    bool flag = true, damaged = false;
    int timeoutSeconds = 120;
    int expectStatus = 0;
};

// Returns 2, also for set-up problems such as an unreadable profile, so they can be told from a
// failed check, which gives 1.
int usage (const juce::String& problem)
{
    std::cerr << "quellaro-test-host: " << problem << "\n"
              << "usage: quellaro-test-host --app PATH [--folder DIR] [--size WxH] [--mode 1|3|10|11] [--planes N]\n"
              << "       [--padding N] [--mask L,T,R,B] [--image PHOTO] [--profile ICC] [--action TEXT]\n"
              << "       [--no-flag] [--damaged] [--timeout S] [--expect-status N]\n"
              << "       [--request-pixels OUT] [--result-pixels OUT] [--result-action OUT] [--file PATH]...\n";
    return 2;
}

// Leaves the defaults for options not given. False means that problem holds the text to print, and
// --help takes this same way out.
bool parse (const juce::StringArray& args, Options& o, juce::String& problem)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        // Takes the following argument as the value and moves i past it, so the loop does not read
        // it as an option. When there is none, it sets problem, which is tested once after the
        // whole chain.
        const auto next = [&] () -> juce::String
        {
            if (i + 1 >= args.size())
            {
                problem = a + " needs a value";
                return {};
            }
            return args[++i];
        };
        if (a == "--help")
        {
            problem = "the host's options";
            return false;
        }
        if (a == "--app") o.app = next();
        else if (a == "--folder") o.folder = juce::File (next());
        else if (a == "--size")
        {
            // "640x480" gives 640 and 480. Without an "x" the height comes out as 0 and the range
            // check below rejects it.
            const auto v = next();
            o.width = v.upToFirstOccurrenceOf ("x", false, false).getIntValue();
            o.height = v.fromFirstOccurrenceOf ("x", false, false).getIntValue();
        }
        else if (a == "--mode") o.mode = next().getIntValue();
        else if (a == "--planes") o.planes = next().getIntValue();
        else if (a == "--padding") o.padding = next().getIntValue();
        else if (a == "--mask") o.mask = next();
        else if (a == "--image") o.image = juce::File (next());
        else if (a == "--profile") o.profile = juce::File (next());
        else if (a == "--action") o.action = juce::File (next());
        else if (a == "--no-flag") o.flag = false;
        else if (a == "--damaged") o.damaged = true;
        else if (a == "--timeout") o.timeoutSeconds = next().getIntValue();
        else if (a == "--expect-status") o.expectStatus = next().getIntValue();
        else if (a == "--request-pixels") o.requestPixels = juce::File (next());
        else if (a == "--result-pixels") o.resultPixels = juce::File (next());
        else if (a == "--result-action") o.resultAction = juce::File (next());
        else if (a == "--file") o.files.add (next());
        else problem = "unknown option " + a;
        if (problem.isNotEmpty())
            return false;
    }
    if (o.app.isEmpty())
        problem = "--app is needed";
    else if (o.width < 1 || o.height < 1 || o.width > 30000 || o.height > 30000)
        problem = "the size must be 1x1 to 30000x30000";
    return problem.isEmpty();
}

int bytesPerSample (int mode) { return mode == 10 || mode == 11 ? 2 : 1; }

// The host's pixels: the photo's, or a gradient, in the request's layout.
bool fillPixels (const Options& o, HostRequest& r, juce::String& problem)
{
    const int sample = bytesPerSample (o.mode);
    const int pixelBytes = o.planes * sample;
    // The padding is in bytes and follows each row: 3 pixels of 3 one-byte planes with a padding
    // of 2 make 11 bytes. The block is zeroed, so the padding stays 0.
    r.inRowBytes = o.width * pixelBytes + o.padding;
    r.pixels.setSize ((size_t) r.inRowBytes * (size_t) o.height, true);
    PlatformImage photo;
    if (o.image != juce::File())
    {
        photo = platform::ImageDecoder().decodeFile (o.image).image;
        if (photo.isEmpty())
        {
            problem = "cannot read " + o.image.getFullPathName();
            return false;
        }
    }
    auto* p = static_cast<uint8_t*> (r.pixels.getData());
    for (int y = 0; y < o.height; ++y)
        for (int x = 0; x < o.width; ++x)
        {
            // Both sources deliver 8-bit red, green and blue here; the planes are derived from
            // these three afterwards.
            uint8_t rgb[3];
            if (! photo.isEmpty())
            {
                // Nearest pixel of the photo, stretched over the request.
                const auto* q = photo.getPixels()
                                + 4 * ((size_t) (y * photo.getHeight() / o.height) * (size_t) photo.getWidth()
                                       + (size_t) (x * photo.getWidth() / o.width));
                // The photo has four bytes a pixel, and the first one is not used.
                rgb[0] = q[1]; rgb[1] = q[2]; rgb[2] = q[3];
            }
            else
            {
                // Dividing by the size keeps the ramp within a byte at any width: for 3 pixels red
                // is 20, 90 and 160, and it never exceeds 230.
                rgb[0] = (uint8_t) (20 + (x * 211) / o.width);
                rgb[1] = (uint8_t) (40 + (y * 190) / o.height);
                rgb[2] = (uint8_t) ((x + y) * 7 % 256);
            }
            // The weights 3, 6 and 1 add up to 10, so white stays 255 and pure red becomes 76.
            const uint8_t grey = (uint8_t) ((rgb[0] * 3 + rgb[1] * 6 + rgb[2]) / 10);
            const uint8_t channels[] = { rgb[0], rgb[1], rgb[2], 255, 255 };
            for (int s = 0; s < o.planes; ++s)
            {
                // One or two planes mean grey, then 255. From three up they are red, green and
                // blue, with 255 in every further plane; the limit of 4 keeps higher plane numbers
                // inside the array.
                const uint8_t v = o.planes <= 2 ? (s == 0 ? grey : (uint8_t) 255) : channels[juce::jmin (s, 4)];
                auto* at = p + (size_t) y * (size_t) r.inRowBytes + (size_t) (x * pixelBytes + s * sample);
                if (sample == 1)
                    at[0] = v;
                else
                {
                    const int wide = (v * 32768) / 255; // the host's full scale is 32768
                    // The low byte goes first. A value of 255 becomes 32768, stored as 0x00 0x80,
                    // and 128 becomes 16448, stored as 0x40 0x40.
                    at[0] = (uint8_t) (wide & 0xff);
                    at[1] = (uint8_t) (wide >> 8);
                }
            }
        }
    return true;
}

bool fillMask (const Options& o, HostRequest& r, juce::String& problem)
{
    if (o.mask.isEmpty())
        return true;
    const auto v = juce::StringArray::fromTokens (o.mask, ",", "");
    if (v.size() != 4)
    {
        problem = "--mask takes left,top,right,bottom";
        return false;
    }
    r.haveMask = 1;
    // The mask's bounds span the whole image and only its bytes tell what is selected. Its rows
    // carry no padding, unlike the pixel rows.
    r.maskLeft = 0; r.maskTop = 0; r.maskRight = o.width; r.maskBottom = o.height;
    r.maskRowBytes = o.width;
    r.mask.setSize ((size_t) o.width * (size_t) o.height, true);
    auto* m = static_cast<uint8_t*> (r.mask.getData());
    const int l = v[0].getIntValue(), t = v[1].getIntValue(), rt = v[2].getIntValue(), b = v[3].getIntValue();
    // Clipped to the image, with right and bottom exclusive: "1,1,3,2" on a 3x3 image selects two
    // pixels in the middle row. An empty or outside rectangle selects nothing.
    for (int y = juce::jmax (0, t); y < juce::jmin (o.height, b); ++y)
        for (int x = juce::jmax (0, l); x < juce::jmin (o.width, rt); ++x)
            m[(size_t) y * (size_t) o.width + (size_t) x] = 255; // selected
    return true;
}

// Starts the program with an argument vector (never a shell); -1 when it cannot start.
pid_t spawn (const juce::StringArray& argv)
{
    std::vector<std::string> kept;
    for (const auto& a : argv)
        kept.push_back (a.toStdString());
    // Collected only once kept is complete: adding a string can move the others, and short ones
    // store their text inside the object, so earlier pointers would dangle.
    std::vector<char*> pointers;
    for (auto& k : kept)
        pointers.push_back (k.data());
    // The argument vector has to end with a null pointer.
    pointers.push_back (nullptr);
    pid_t pid = -1;
    // The first argument is used as the path as it stands, without a search through PATH.
    return posix_spawn (&pid, pointers[0], nullptr, nullptr, pointers.data(), environ) == 0 ? pid : -1;
}

// The child's exit status; -1 after the time-out (the child is then ended), -2 for a signal.
int waitFor (pid_t pid, int timeoutSeconds)
{
    // The steady clock keeps the time-out right when the system time is changed.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (timeoutSeconds);
    for (;;)
    {
        int status = 0;
        // WNOHANG returns 0 while the child is running. Asking before looking at the clock means
        // that a child which has just finished is not reported as timed out.
        const pid_t done = waitpid (pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED (status) ? WEXITSTATUS (status) : -2;
        if (done < 0)
            return -2;
        if (std::chrono::steady_clock::now() > end)
        {
            kill (pid, SIGKILL);
            // Waits without WNOHANG to collect the killed child, which would otherwise remain as a
            // zombie.
            waitpid (pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }
}

// The result as the plug-in reads it: the application's name, the action text, the pixels.
bool readResult (const Options& o, const HostRequest& request, juce::String& problem)
{
    // Looked at first, because without the flag the file may still hold the request.
    const auto flag = getExchangeFile (o.folder, exchangeFiles::resultFlag);
    if (! flag.existsAsFile())
    {
        problem = "no result flag";
        return false;
    }
    auto file = PluginExchangeFile::open (getExchangeFile (o.folder, exchangeFiles::request), "rb");
    juce::String application;
    juce::MemoryBlock action, pixels;
    // The reads run in record order and stop at the first failure. Bytes left over fail too, so a
    // record that is too long is caught as well as a short one.
    if (! file->isOpen() || ! file->readString (application) || ! file->readBlock (action) || ! file->readBlock (pixels)
        || file->getBytesLeft() != 0)
    {
        problem = "the result is not a whole record";
        return false;
    }
    // The result must match the request's whole block, row padding included.
    if (pixels.getSize() != request.pixels.getSize())
    {
        problem = "the result has " + juce::String ((juce::int64) pixels.getSize()) + " bytes, the request "
                  + juce::String ((juce::int64) request.pixels.getSize());
        return false;
    }
    std::cout << "result from " << application << ": " << o.width << "x" << o.height << ", "
              << pixels.getSize() << " bytes, action text " << action.getSize() << " bytes" << std::endl;
    if (o.resultPixels != juce::File())
        o.resultPixels.replaceWithData (pixels.getData(), pixels.getSize());
    if (o.resultAction != juce::File())
        o.resultAction.replaceWithText (action.toString());
    return true;
}
}

int runHostMode (const juce::StringArray& arguments)
{
    Options o;
    juce::String problem;
    if (! parse (arguments, o, problem))
        return usage (problem);

    juce::StringArray argv { o.app };
    HostRequest request;
    const bool fileHost = ! o.files.isEmpty();
    if (fileHost)
        argv.addArray (o.files);
    else
    {
        if (o.folder == juce::File())
            o.folder = platform::getSharedExchangeFolder();
        o.folder.createDirectory();
        request.imageMode = o.mode;
        // The index of the highest plane, so three planes give 2.
        request.inHiPlane = o.planes - 1;
        request.right = o.width;
        request.bottom = o.height;
        if (o.profile != juce::File() && ! o.profile.loadFileAsData (request.iccProfile))
            return usage ("cannot read " + o.profile.getFullPathName());
        if (o.action != juce::File())
        {
            request.actionText = o.action.loadFileAsString();
            if (! getExchangeFile (o.folder, exchangeFiles::actionData).replaceWithText (request.actionText))
                return usage ("cannot write the action file");
        }
        if (! fillPixels (o, request, problem) || ! fillMask (o, request, problem))
            return usage (problem);
        if (o.requestPixels != juce::File())
            o.requestPixels.replaceWithData (request.pixels.getData(), request.pixels.getSize());

        // Flags from an earlier run must go before the application starts, or an old result flag
        // could pass for a new one.
        getExchangeFile (o.folder, exchangeFiles::resultFlag).deleteFile();
        getExchangeFile (o.folder, exchangeFiles::requestFlag).deleteFile();
        auto bytes = writeHostRequest (request);
        // Keeps just the first half of the record, to try the application on a truncated request.
        if (o.damaged)
            bytes.setSize (bytes.getSize() / 2);
        // The flag is written after the data, so whoever sees it finds the complete request. With
        // --no-flag the request lies there without one.
        if (! getExchangeFile (o.folder, exchangeFiles::request).replaceWithData (bytes.getData(), bytes.getSize())
            || (o.flag && ! getExchangeFile (o.folder, exchangeFiles::requestFlag).replaceWithText ("1")))
            return usage ("cannot write the request into " + o.folder.getFullPathName());
        // The plug-in's word and its folder, which the application does not use.
        argv.add ("Photoshop" + o.folder.getFullPathName() + "/");
    }

    const pid_t pid = spawn (argv);
    if (pid < 0)
        return usage ("cannot start " + o.app);
    std::cout << "started " << (int) pid << std::endl;
    const int status = waitFor (pid, o.timeoutSeconds);
    std::cout << "status " << status << std::endl;
    // The special values count too: --expect-status -1 makes a time-out the expected outcome.
    if (status != o.expectStatus)
    {
        std::cerr << "quellaro-test-host: exit status " << status << ", expected " << o.expectStatus << std::endl;
        return 1;
    }
    // An expected non-zero status is already a pass, and no result is looked for.
    if (fileHost || status != 0)
        return 0;
    if (! readResult (o, request, problem))
    {
        std::cerr << "quellaro-test-host: " << problem << std::endl;
        return 1;
    }
    return 0;
}
