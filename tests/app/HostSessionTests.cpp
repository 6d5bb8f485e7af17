/*
 * Follows a plug-in session from recognising the host to handing the picture back. Detection works
 * from the arguments, the parent process and exchange files; the session tests then place a
 * request or a photo on disk, start the component and look at the files it leaves and the exit
 * status it reports. Process lookup and process exit are replaced by recorders, so a session that
 * would end the program runs on in the test. A status of 0 goes with a finished or abandoned
 * session, and 174 with a request that cannot be carried out.
 */
#include "app/HostDetection.h"
#include "app/QuellaroAppComponent.h"
#include "foundation/data/PresetContainer.h"
#include "foundation/data/SxPropertySet.h"
#include "integration/ExchangePaths.h"
#include "integration/HostRequestWriter.h"
#include "integration/HostResult.h"
#include "integration/PluginExchangeFile.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "platform/ImageDecoder.h"
#include "platform/ImageWriter.h"
#include "platform/ProcessExit.h"
#include "platform/ProcessInfo.h"
#include "platform/SupportFolders.h"
#include "support/TestHome.h"
#include "toolkit/widgets/SxAlertComponents.h"

#include <gtest/gtest.h>

namespace
{
// The processes as a table: the parent's identifier and the running ones.
class TableProcessInfo : public platform::ProcessInfo
{
public:
    juce::String getParentBundleIdentifier() const override { return parent; }
    bool isRunning (const juce::String& id) const override { return running.contains (id); }
    juce::String parent;
    juce::StringArray running;
};

// Returns to its caller, unlike a real exit, so the code after exitNow goes on running. Tests read
// the list of statuses and clear it before the next session.
class RecordingExit : public platform::ProcessExit
{
public:
    void exitNow (int status) override { statuses.push_back (status); }
    std::vector<int> statuses;
};

class HostComponent : public QuellaroAppComponent
{
public:
    void showAlert (const juce::String& title, const juce::String& message) override { alerts.add (title + ": " + message); }
    juce::StringArray alerts;
};

// The assertion can only leave this function, not the calling test; it still marks that test as
// failed.
void touch (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText ("x"));
}

TEST (HostDetection, FindsTheHostFromArgumentsParentAndContainers)
{
    struct Case
    {
        const char* name;
        juce::StringArray arguments;
        const char* parent;
        bool affinityRunning;
        int containerFiles; // 0 none, 1 the request alone, 2 request and flag
        int hostType;
        juce::StringArray keptArguments;
    };
    // A plug-in word counts only at the start of the first argument. "Photoshop/x/" is taken out
    // whole, while "PHOTOS/p" loses just the word and keeps "/p". Affinity needs three things, the
    // running process, the request and the flag, and then outranks the word: 10 instead of 2. With
    // any of them absent, the other rules decide.
    const Case cases[] = {
        { "plug-in word and folder", { "Photoshop/x/" }, "", false, 0, 2, {} },
        { "the word inside a photo's path", { "/p/Photoshop exports/a.jpg" }, "", false, 0, 0, { "/p/Photoshop exports/a.jpg" } },
        { "the word not first", { "/p/a.jpg", "Photoshop/x/" }, "", false, 0, 0, { "/p/a.jpg", "Photoshop/x/" } },
        { "Photos word keeps the path", { "PHOTOS/p" }, "", false, 0, 0, { "/p" } },
        { "Lightroom parent, other case, more text", {}, "com.Adobe.LightroomClassic", false, 0, 4, {} },
        { "Affinity with the request alone", {}, "", true, 1, 0, {} },
        { "Affinity with both files and the plug-in's word", { "Photoshop/x/" }, "", true, 2, 10, {} },
        { "both files but Affinity not running", { "Photoshop/x/" }, "", false, 2, 2, {} },
        { "Photos container path", { "/h/Container/PhotosPlugin/x.jpg" }, "", false, 0, 8, { "/h/Container/PhotosPlugin/x.jpg" } },
        { "nothing", {}, "bash", false, 0, 0, {} },
    };
    for (const auto& c : cases)
    {
        // A new home for each case, so exchange files made for an earlier case cannot influence a
        // later one.
        testing_support::useFreshHome();
        const auto container = platform::getContainerDocumentsFolder (hostIdentifiers::affinity);
        // The two thresholds build on each other: 1 creates the request alone, 2 creates the
        // request and its flag.
        if (c.containerFiles >= 1)
            touch (getExchangeFile (container, exchangeFiles::request));
        if (c.containerFiles >= 2)
            touch (getExchangeFile (container, exchangeFiles::requestFlag));
        TableProcessInfo processes;
        processes.parent = c.parent;
        if (c.affinityRunning)
            processes.running.add (hostIdentifiers::affinity);

        const auto found = detectHost (c.arguments, processes);
        EXPECT_EQ (found.hostType, c.hostType) << c.name;
        EXPECT_EQ (found.arguments, c.keptArguments) << c.name;
    }
}

TEST (HostDetection, IsHostAnswersByKind)
{
    HostComponent component;
    for (int type = 0; type <= 11; ++type)
    {
        component.setHostType (type);
        const bool anyHost = type == 1 || type == 2 || type == 3 || type == 4 || type == 8 || type == 9 || type == 10 || type == 11;
        // Two of the questions are about groups. isHost (1) asks for any host and is false for 0
        // and for 5 to 7; isHost (7) is true for the whole range 5 to 7. Type 5 therefore answers
        // no to 1 and yes to 7.
        EXPECT_EQ (component.isHost (1), anyHost) << type;
        EXPECT_EQ (component.isHost (0), type == 0) << type;
        EXPECT_EQ (component.isHost (7), type >= 5 && type <= 7) << type;
        // Asked for its own number every type says yes, including 1 and 7, because each belongs to
        // the group its number asks for.
        EXPECT_EQ (component.isHost (type), type != 1 || anyHost) << type;
    }
}

TEST (HostDetection, CommandLineIdentifierIsTheFirstArgumentsLastElement)
{
    struct Case { std::string bytes; const char* id; };
    // Strings with embedded zeros are given with an explicit length, since the constructor would
    // otherwise stop at the first zero. An empty first argument, a trailing slash and bytes that
    // are not valid UTF-8 all give an empty identifier.
    const Case cases[] = {
        { std::string ("/opt/host/com.adobe.lightroom.test\0--flag\0", 42), "com.adobe.lightroom.test" },
        { std::string ("bash\0", 5), "bash" },
        { std::string ("no-terminator"), "no-terminator" },
        { std::string ("\0rest\0", 6), "" },
        { std::string ("/dir/\0", 6), "" },
        { std::string ("\xff\xfe\0", 3), "" },
        // An overlong zero (found by fuzzing: JUCE counted it as the end and copied past it).
        { std::string ("/opt/a\xc0\x80" "bc/host\0", 15), "" },
        { std::string(), "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (platform::bundleIdentifierFromCmdline (c.bytes.data(), c.bytes.size()), juce::String (c.id)) << c.bytes;
}

// A 3 x 3 RGB request with two bytes of padding a row.
HostRequest smallRequest()
{
    HostRequest r;
    r.right = 3;
    r.bottom = 3;
    // Three pixels of three bytes make 9, and two bytes of padding make 11; three such rows give
    // the 33 bytes allocated below. The padding stays zero because setSize clears the block.
    r.inRowBytes = 11;
    r.pixels.setSize (33, true);
    auto* p = static_cast<uint8_t*> (r.pixels.getData());
    // All 27 values differ and fit in a byte: the rows run from 20 to 76, 80 to 136 and 140 to
    // 196. A swapped row, pixel or channel therefore changes the data.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x)
            p[y * 11 + x] = (uint8_t) (20 + y * 60 + x * 7);
    return r;
}

// Gives each test a fresh home with its shared exchange folder and catches process exits.
// startSession is separate from SetUp because the request files have to be in place first, and
// because some tests start several sessions.
struct HostSessionFixture : public ::testing::Test
{
    void SetUp() override
    {
        testing_support::useFreshHome();
        platform::ProcessExit::install (&exits);
        folder = platform::getSharedExchangeFolder();
    }

    void TearDown() override
    {
        // The component goes before the exit recorder is uninstalled, so an exit asked for while
        // it closes would still be caught.
        if (component != nullptr)
            component->removeFromDesktop();
        component.reset();
        platform::ProcessExit::install (nullptr);
    }

    // A plug-in session as the application starts it: set-up, window, the reload timer.
    void startSession (int hostType = hostTypes::photoshop)
    {
        component = std::make_unique<HostComponent>();
        component->setHostType (hostType);
        component->setup();
        // A real exit would have ended the program within setup. Here it returns, so the function
        // stops by itself and builds no interface for a failed request.
        if (! exits.statuses.empty())
            return;
        component->buildInterface();
        component->setSize (900, 700);
        component->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        component->setVisible (true);
        // Called directly, so the test does not have to wait for the timer to fire.
        component->timerCallback (8300);
    }

    juce::File file (const char* name) const { return getExchangeFile (folder, name); }

    RecordingExit exits;
    juce::File folder;
    std::unique_ptr<HostComponent> component;
};

TEST_F (HostSessionFixture, AMissingFlagOrADamagedRequestEndsWith174BeforeAnyWindow)
{
    auto request = writeHostRequest (smallRequest());
    // Only the request is written. It is complete, but without its flag the session must still
    // refuse it.
    ASSERT_TRUE (file (exchangeFiles::request).replaceWithData (request.getData(), request.getSize()));
    startSession();
    EXPECT_EQ (exits.statuses, std::vector<int> { 174 });

    exits.statuses.clear();
    ASSERT_TRUE (file (exchangeFiles::requestFlag).replaceWithText ("1"));
    // Now the flag exists but the request is five bytes short, so the refusal comes from reading
    // the data.
    ASSERT_TRUE (file (exchangeFiles::request).replaceWithData (request.getData(), request.getSize() - 5));
    startSession();
    EXPECT_EQ (exits.statuses, std::vector<int> { 174 });
}

TEST_F (HostSessionFixture, ApplyHandsThePaintingBackAndARefusedSizeWritesNothing)
{
    ASSERT_TRUE (writeHostRequestFiles (folder, smallRequest()));
    startSession();
    ASSERT_TRUE (exits.statuses.empty());
    ASSERT_NE (component->getFullPhoto(), nullptr);
    EXPECT_EQ (component->getFullPhoto()->width, 3);
    EXPECT_FALSE (file (exchangeFiles::request).exists()) << "the request is read and removed";

    // A painting of another size is refused with the host's message; nothing is written.
    // (The first preview renders the photos being replaced: it ends first.)
    while (component->isPreviewThreadRunning())
        component->finishPreviewRender();
    // One column wider than the 3 x 3 request, the smallest difference that has to be refused.
    auto full = makeSxRef<SxImageRgbaBytes> (4, 3);
    auto working = makeSxRef<SxImageRgbaBytes> (4, 3);
    component->replacePhotos (full, working);
    component->getLayerManager()->markAllNeedRender();
    component->saveOrApplyPhoto();
    ASSERT_EQ (component->alerts.size(), 1);
    EXPECT_TRUE (component->alerts[0].startsWith ("Quellaro Studio Plugin: The host requires the original image dimensions."));
    EXPECT_FALSE (file (exchangeFiles::resultFlag).exists());
    // No exit either: after the refusal the session stays open with its painting.
    EXPECT_TRUE (exits.statuses.empty());
}

TEST_F (HostSessionFixture, TwoQuitRequestsShowOneSheetWhoseApplyWritesAndQuitWritesNothing)
{
    ASSERT_TRUE (writeHostRequestFiles (folder, smallRequest()));
    startSession();
    ASSERT_TRUE (exits.statuses.empty());

    EXPECT_FALSE (component->confirmQuit());
    auto* sheet = component->getQuitAlert();
    ASSERT_NE (sheet, nullptr);
    EXPECT_EQ (sheet->getName(), "pluginQuitAlert");
    EXPECT_FALSE (component->confirmQuit());
    EXPECT_EQ (component->getQuitAlert(), sheet) << "no second sheet";

    // The button's event is delivered by hand. Quitting reports status 0 just as applying does, so
    // the result flag is the only thing that tells the host whether there is a picture to fetch.
    component->controlChanged (sheet->quitButton);
    EXPECT_EQ (exits.statuses, std::vector<int> { 0 });
    EXPECT_FALSE (file (exchangeFiles::resultFlag).exists());

    exits.statuses.clear();
    // The recorded exit left the component and its sheet alive, so the same sheet can be used to
    // try the other answer.
    component->controlChanged (sheet->applyButton);
    EXPECT_EQ (exits.statuses, std::vector<int> { 0 });
    EXPECT_TRUE (file (exchangeFiles::resultFlag).existsAsFile());
    // The result travels in the file of the same name that brought the request. The session had
    // removed the request on reading it, so a file found here was written by the apply.
    EXPECT_TRUE (file (exchangeFiles::request).existsAsFile()) << "the result";
    EXPECT_EQ (component->getQuitAlert(), nullptr);
}

TEST_F (HostSessionFixture, RecordedParametersReplayUnattendedAndBadOnesCancel)
{
    // An interactive session's apply returns the picture and the parameters it was painted with.
    ASSERT_TRUE (writeHostRequestFiles (folder, smallRequest()));
    startSession();
    ASSERT_TRUE (exits.statuses.empty());
    // The photo and at least one layer above it: with the photo alone there would be no parameters
    // to record.
    ASSERT_GE (component->getLayerManager()->getNumLayers(), 2);
    component->saveOrApplyPhoto();
    ASSERT_EQ (exits.statuses, std::vector<int> { 0 });
    const auto readResult = [this]
    {
        juce::MemoryBlock bytes;
        file (exchangeFiles::request).loadFileAsData (bytes);
        // The reads must follow the order in the file: the application's name, the parameters, the
        // pixels. The byte block is declared before the reader, so the memory behind fmemopen
        // outlives it.
        PluginExchangeFile result (fmemopen (bytes.getData(), bytes.getSize(), "rb"));
        juce::String application;
        juce::MemoryBlock action, pixels;
        result.readString (application);
        result.readBlock (action);
        result.readBlock (pixels);
        return std::make_pair (action.toString(), pixels);
    };
    const auto [actionText, painted] = readResult();
    ASSERT_TRUE (actionText.contains ("EffectName"));
    // 33 bytes, as in the request: the result keeps the host's padded rows of 11 bytes.
    ASSERT_EQ (painted.getSize(), 33u);
    component->removeFromDesktop();
    component.reset();

    struct Case { const char* name; juce::String actionFile; int status; };
    const Case cases[] = {
        { "recorded stack", actionText, 0 },
        { "not XML", "<plist><dict><key>", 174 },
        { "no layers above the photo", "<?xml version=\"1.0\"?><plist><dict><key>EffectName</key><string>x</string></dict></plist>", 174 },
        { "no action file", {}, 174 },
    };
    for (const auto& c : cases)
    {
        exits.statuses.clear();
        // Removed before each case, or a flag left by an earlier apply would pass for a result of
        // this one.
        file (exchangeFiles::resultFlag).deleteFile();
        auto request = smallRequest();
        // The request itself carries the recorded text in every case. What varies is the separate
        // action file: it is deleted after the request files are written, and put back only when
        // the case has contents for it.
        request.actionText = actionText;
        ASSERT_TRUE (writeHostRequestFiles (folder, request));
        file (exchangeFiles::actionData).deleteFile();
        if (c.actionFile.isNotEmpty())
        {
            ASSERT_TRUE (file (exchangeFiles::actionData).replaceWithText (c.actionFile));
        }

        startSession();
        ASSERT_FALSE (exits.statuses.empty()) << c.name;
        // The first status decides, whatever the session does after the recorded exit returned.
        EXPECT_EQ (exits.statuses.front(), c.status) << c.name;
        EXPECT_EQ (file (exchangeFiles::resultFlag).existsAsFile(), c.status == 0) << c.name;
        // The replay paints the same picture unattended.
        if (c.status == 0)
        {
            // Compared byte for byte, padding included, so the same parameters must paint the same
            // pixels without anyone at the window.
            EXPECT_EQ (readResult().second, painted);
        }
        component->removeFromDesktop();
        component.reset();
    }
}

// A small photo file with 300 dpi and an Exif block.
void writePhoto (platform::ImageFileType type, const juce::File& target)
{
    platform::ImageWriteProperties properties;
    properties.horizontalResolution = properties.verticalResolution = 300.0;
    // The main directory points to an Exif directory holding DateTimeOriginal.
    properties.exif = { 'I', 'I', 42, 0, 8, 0, 0, 0,
                        1, 0, 0x69, 0x87, 4, 0, 1, 0, 0, 0, 26, 0, 0, 0, 0, 0, 0, 0,
                        1, 0, 0x03, 0x90, 2, 0, 20, 0, 0, 0, 44, 0, 0, 0, 0, 0, 0, 0 };
    for (char c : std::string ("2024:05:06 07:08:09"))
        properties.exif.push_back ((uint8_t) c);
    properties.exif.push_back (0);
    // The image is 8 x 6 pixels of four bytes, every byte 200.
    ASSERT_TRUE (platform::ImageWriter (type, target, properties)
                     .write (PlatformImage (8, 6, std::vector<uint8_t> (8 * 6 * 4, 200))).wasOk());
}

TEST_F (HostSessionFixture, FileHostsGetTheirFilesBackInTheirFormat)
{
    using T = platform::ImageFileType;
    // The type expected back is optional so that it can be compared directly with the content
    // check, which may recognise no type at all.
    struct Case { const char* name; T written; std::optional<T> back; };
    const Case cases[] = {
        { "a.JPG", T::jpeg, T::jpeg }, { "a.jpeg", T::jpeg, T::jpeg }, { "a.TIF", T::tiff, T::tiff },
        { "a.tiff", T::tiff, T::tiff }, { "a.png", T::png, T::png },
        { "a.psd", T::png, T::png }, // by its content
    };
    const auto photos = testing_support::getTestHome().getChildFile ("lightroom");
    photos.createDirectory();
    for (const auto& c : cases)
    {
        exits.statuses.clear();
        const auto photo = photos.getChildFile (c.name);
        writePhoto (c.written, photo);
        // No interface is built and no window shown, so loading and applying must work on set-up
        // alone.
        component = std::make_unique<HostComponent>();
        component->setHostType (hostTypes::lightroom);
        component->setup();
        ASSERT_TRUE (component->loadImage (photo.getFullPathName(), false)) << c.name;
        component->saveOrApplyPhoto();
        EXPECT_EQ (exits.statuses, std::vector<int> { 0 }) << c.name;
        EXPECT_TRUE (component->alerts.isEmpty()) << c.name << component->alerts.joinIntoString ("; ");

        juce::MemoryBlock bytes;
        ASSERT_TRUE (photo.loadFileAsData (bytes));
        // Judged by the bytes and not by the name: "a.psd" holds a PNG and must come back as a PNG
        // under its old name.
        EXPECT_EQ (platform::imageFileTypeOfContent (bytes.getData(), bytes.getSize()), c.back) << c.name;
        const auto decoded = platform::ImageDecoder().decodeFile (photo);
        EXPECT_EQ (decoded.image.getWidth(), 8) << c.name;
        // The tolerance leaves room for formats that store the resolution in other units, such as
        // the whole pixels per metre of PNG.
        EXPECT_NEAR (decoded.horizontalResolution, 300.0, 0.5) << c.name;
        EXPECT_FALSE (decoded.exif.empty()) << c.name;
        component.reset();
    }
}

TEST_F (HostSessionFixture, AFileWithoutAWriterIsKeptAndTheSessionStays)
{
    const auto photos = testing_support::getTestHome().getChildFile ("Container/PhotosPlugin");
    photos.createDirectory();
    // A BMP: readable, but there is no writer for it.
    const auto bmp = photos.getChildFile ("a.psd");
    juce::MemoryOutputStream b;
    // Two pixels of three bytes make 6, and BMP pads each row to a multiple of four, hence 8.
    const int w = 2, h = 2, row = 8;
    b.write ("BM", 2);
    // The file header's 14 bytes and the info header's 40 put the pixels at offset 54; with two
    // rows of 8 the file is 70 bytes long. writeInt writes little-endian, as BMP requires.
    b.writeInt (54 + row * h); b.writeInt (0); b.writeInt (54);
    b.writeInt (40); b.writeInt (w); b.writeInt (h); b.writeShort (1); b.writeShort (24);
    b.writeInt (0); b.writeInt (row * h); b.writeInt (2835); b.writeInt (2835); b.writeInt (0); b.writeInt (0);
    for (int i = 0; i < row * h; ++i)
        b.writeByte ((char) 90);
    ASSERT_TRUE (bmp.replaceWithData (b.getData(), b.getDataSize()));
    juce::MemoryBlock original;
    ASSERT_TRUE (bmp.loadFileAsData (original));

    component = std::make_unique<HostComponent>();
    component->setHostType (hostTypes::photos);
    component->setup();
    component->buildInterface();
    ASSERT_TRUE (component->openFilesFromHost ({ bmp.getFullPathName() }));
    ASSERT_NE (component->getFullPhoto(), nullptr);
    component->saveOrApplyPhoto();
    EXPECT_TRUE (exits.statuses.empty());
    ASSERT_EQ (component->alerts.size(), 1);
    EXPECT_TRUE (component->alerts[0].startsWith ("Cannot Apply"));
    juce::MemoryBlock after;
    ASSERT_TRUE (bmp.loadFileAsData (after));
    // The whole file is compared, so even a rewrite that still decodes to the same picture would
    // fail.
    EXPECT_EQ (after, original);
}

TEST_F (HostSessionFixture, PhotosGetsItsJpegAndAStateFileThatTheNextSessionRestores)
{
    const auto photos = testing_support::getTestHome().getChildFile ("Library/Container/PhotosPlugin");
    photos.createDirectory();
    const auto jpeg = photos.getChildFile ("x.jpg");
    writePhoto (platform::ImageFileType::jpeg, jpeg);
    const auto state = photos.getChildFile ("x.photosData");
    ASSERT_TRUE (state.replaceWithText ("")); // Photos hands over an empty one the first time

    component = std::make_unique<HostComponent>();
    component->setHostType (hostTypes::photos);
    component->setup();
    component->buildInterface();
    // Both paths arrive in one list. The state file has to be recognised and set aside, and only
    // the JPEG opened as a photo.
    ASSERT_TRUE (component->openFilesFromHost ({ jpeg.getFullPathName(), state.getFullPathName() }));
    EXPECT_EQ (component->getHostType(), hostTypes::photos);
    EXPECT_EQ (component->getPhotosStateFile(), state);
    // Counted before the apply, so the stored number can be checked against the stack that was
    // painted.
    const int layersPainted = component->getLayerManager()->getNumLayers();
    component->saveOrApplyPhoto();
    EXPECT_EQ (exits.statuses, std::vector<int> { 0 });

    juce::MemoryBlock bytes;
    ASSERT_TRUE (jpeg.loadFileAsData (bytes));
    EXPECT_EQ (platform::imageFileTypeOfContent (bytes.getData(), bytes.getSize()), platform::ImageFileType::jpeg);
    PresetContents contents;
    // The state file is read with the flag set to true, where the factory presets pass false, and
    // it comes back in the ver2 form instead of ver3.
    ASSERT_TRUE (readPresetFile (state, true, contents).wasOk());
    EXPECT_EQ (contents.form, PresetContents::Form::ver2);
    // One fewer than in the manager, because the photo at the bottom is not counted among the
    // stored layers: a stack of three gives two.
    EXPECT_EQ (LayerManager::countStoredLayers (contents.settings), layersPainted - 1);
}
}
