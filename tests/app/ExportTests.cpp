/*
 * Drives the application's component through its commands, saving, printing and quitting, with
 * real files in a fresh home folder. The fixture gives it a large photo and a small working copy,
 * so a file's size tells which of them was rendered. A save goes from the dialog through the
 * full-size render to the export queue; the tests follow it by pumping messages until the dialog
 * has gone, then waiting for the queue. Alerts and quit requests are recorded instead of acted on,
 * and flat-coloured layers make the painted pixels predictable.
 */
#include "app/QuellaroAppComponent.h"
#include "foundation/geometry/ClipRect.h"
#include "foundation/image/PackedColour.h"
#include "layers/LayerManager.h"
#include "platform/ImageDecoder.h"
#include "platform/PhotoExport.h"
#include "support/ComponentSearch.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>
#include <lcms2.h>

namespace
{
// Paints its colour over the whole composite.
class FillLayer : public Layer
{
public:
    std::unique_ptr<Layer> clone() const override { return std::make_unique<FillLayer>(); }
    juce::String getTypeName() const override { return "Export fill"; }

    void render (LayerRenderInfo& info) override
    {
        Layer::render (info);
        // A copy, because clipRectToBounds changes the rectangle it is given and info belongs to
        // the caller.
        SxRect r = info.dirtyRect;
        clipRectToBounds (r, imageBoundsRect (renderBuffer->width, renderBuffer->height));
        renderBuffer->fillRect (r, packColour (255, 30, 120, 200));
    }
};

// Keeps alerts as "title: message" lines and counts quit requests, so a test can assert that
// neither happened, or how often, without a window to dismiss or the test program ending.
class RecordingComponent : public QuellaroAppComponent
{
public:
    void showAlert (const juce::String& title, const juce::String& message) override { alerts.add (title + ": " + message); }
    // A light stack for an opened photo: these tests are about the file, not the painting.
    void buildDefaultStack() override { getLayerManager()->appendLayer (std::make_unique<FillLayer>()); }
    void requestQuit() override { ++quitRequests; }
    juce::StringArray alerts;
    int quitRequests = 0;
};

// While the full-size render runs (on its worker), has the message thread run during, and
// waits until it has.
class DuringRenderLayer : public FillLayer
{
public:
    // The clone does not carry the callback over, so only the very layer a test configured can
    // call back; a copied stack renders like a plain fill.
    std::unique_ptr<Layer> clone() const override { return std::make_unique<DuringRenderLayer>(); }
    juce::String getTypeName() const override { return "During render"; }

    void render (LayerRenderInfo& info) override
    {
        FillLayer::render (info);
        // Previews pass through here as well. Only a full-size render calls back, so a preview
        // started earlier cannot use up the callback.
        if (! during || ! info.highResolution)
            return;
        juce::WaitableEvent done;
        // callAsync queues the function for the message thread while this thread blocks, for at
        // most ten seconds. That needs a render on another thread: on the message thread itself
        // the wait would hold up the very queue that has to run the callback.
        juce::MessageManager::callAsync ([this, &done] { during(); done.signal(); });
        done.wait (10000);
        // One call per test: a later full-size render of the same layer finds no callback and goes
        // straight on.
        during = nullptr;
    }

    std::function<void()> during;
};

// Offers one printer with one paper size and "prints" by decoding the file it is handed. Only the
// pixel size and the requested orientation are kept, which is all the print test compares.
class FakePrinting : public platform::PrintSystem
{
public:
    std::vector<platform::PrintDestination> getDestinations() override { return { { "Office", "", true } }; }
    std::vector<platform::PaperChoice> getPapers (const platform::PrintDestination&) override { return { { "iso_a4_210x297mm", "A4" } }; }
    juce::Result printFile (const platform::PrintDestination&, const juce::File& file, const juce::String&,
                            const platform::PrintOptions& options) override
    {
        // Decoded during the call, so the test does not depend on the file still being there
        // afterwards.
        const auto decoded = platform::ImageDecoder().decodeFile (file);
        printedSize = { decoded.image.getWidth(), decoded.image.getHeight() };
        for (const auto& o : options)
            if (o.first == "orientation-requested")
                orientation = o.second;
        return juce::Result::ok();
    }
    juce::Point<int> printedSize;
    juce::String orientation;
};

SxRef<SxImageRgbaBytes> solidImage (int w, int h)
{
    auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
    SxRect all = imageBoundsRect (w, h);
    image->fillRect (all, packColour (255, 0, 0, 200));
    return image;
}

using test_support::findIn;
using test_support::pumpUntil;
using test_support::clickButton;

// Builds a visible component over its own "exports" folder. Set-up order matters: the component is
// set up and on the desktop before it gets its photos, and the interface is enabled last, with the
// stack complete.
struct ExportFixture : public ::testing::Test
{
    void SetUp() override
    {
        testing_support::useFreshHome();
        folder = testing_support::getTestHome().getChildFile ("exports");
        // Emptied first, since tests count the files in this folder and expect exactly one.
        folder.deleteRecursively();
        folder.createDirectory();
        component = std::make_unique<RecordingComponent>();
        component->setup();
        component->setSize (900, 700);
        component->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        component->setVisible (true);
        // The full photo is ten times the working copy in each direction. An export of 40 x 30
        // would therefore betray a render from the working copy, where 400 x 300 is expected.
        component->replacePhotos (solidImage (400, 300), solidImage (40, 30));
        component->getLayerManager()->appendLayer (std::make_unique<FillLayer>());
        component->enableInterface();
    }

    void TearDown() override
    {
        // Exports write on their own, so the queue gets up to five seconds to finish before the
        // component that owns it is destroyed.
        component->getExportQueue().waitUntilIdle (5000);
        component->removeFromDesktop();
        component.reset();
    }

    juce::File folder;
    std::unique_ptr<RecordingComponent> component;
};
}

TEST_F (ExportFixture, CommandsAreSavePrintUndoAndRedoWhileTheInterfaceIsEnabled)
{
    const int command = juce::ModifierKeys::commandModifier;
    // Undo and Redo share the letter z and differ only in the shift modifier, so the whole key
    // press is compared, not just its character.
    const struct { juce::CommandID id; const char* name; juce::juce_wchar key; int modifiers; } cases[] = {
        { 0x2001, "Save Photo...", 's', command },
        { 0x2012, "Print", 'p', command },
        { 0x2002, "Undo", 'z', command },
        { 0x2003, "Redo", 'z', command | juce::ModifierKeys::shiftModifier },
    };
    juce::Array<juce::CommandID> all;
    component->getAllCommands (all);
    for (const auto& c : cases)
    {
        EXPECT_TRUE (all.contains (c.id)) << c.name;
        juce::ApplicationCommandInfo info (c.id);
        component->getCommandInfo (c.id, info);
        EXPECT_EQ (info.shortName, c.name);
        ASSERT_EQ (info.defaultKeypresses.size(), 1);
        EXPECT_EQ (info.defaultKeypresses[0], juce::KeyPress (c.key, c.modifiers, 0));
        EXPECT_EQ ((info.flags & juce::ApplicationCommandInfo::isDisabled) == 0, true) << c.name;
        component->disableInterface();
        // A second, fresh info object: the flags read while the interface was enabled cannot leak
        // into the disabled check. The interface is enabled again afterwards because the next case
        // starts by expecting an enabled command.
        juce::ApplicationCommandInfo off (c.id);
        component->getCommandInfo (c.id, off);
        EXPECT_NE (off.flags & juce::ApplicationCommandInfo::isDisabled, 0) << c.name;
        component->enableInterface();
    }
    juce::ApplicationCommandInfo save (0x2001);
    component->getCommandInfo (0x2001, save);
    EXPECT_EQ (save.description, "Saves your current photo");

    // The keys step through the history as the top bar's buttons do.
    component->recordUndoState();
    component->recordUndoState();
    const auto& history = component->getUndoController()->getHistory();
    const int recorded = history.getCurrent();
    EXPECT_TRUE (component->perform (juce::ApplicationCommandTarget::InvocationInfo (0x2002)));
    EXPECT_EQ (history.getCurrent(), recorded - 1);
    // Any render started by the undo is allowed to end before Redo changes the stack again.
    pumpUntil ([this] { return ! component->isRendering(); });
    EXPECT_TRUE (component->perform (juce::ApplicationCommandTarget::InvocationInfo (0x2003)));
    EXPECT_EQ (history.getCurrent(), recorded);
}

TEST_F (ExportFixture, SavePhotoWritesTheFullSizePaintingAndRemembersTheFolder)
{
    // With the photo's own location switched off, the dialog falls back to the remembered folder,
    // which the next line points at the test's folder.
    component->setUseImageLocation (false);
    component->getSettings()->setValue ("LastDirectoryForSave", folder.getFullPathName());
    component->recordUndoState();
    component->recordUndoState();
    ASSERT_TRUE (component->hasUnsavedChanges());
    // The panel opens before anything is rendered; the render follows the choice.
    juce::String renderStatus;
    int rendersBeforeChoice = -1;
    // The status text is caught from inside the after-render action, while the save is still under
    // way; the string staying empty also shows that no render has finished yet.
    component->setAfterRenderAction ([&] { renderStatus = component->getFullSizeRenderStatus(); });
    component->saveOrApplyPhoto();
    auto* dialog = platform::ImageSaveDialog::getShowingDialog();
    ASSERT_NE (dialog, nullptr);
    // An empty status means the after-render action has not run, giving 0; any text would give 1.
    // It is taken here, with the dialog open and nothing chosen, and compared further down.
    rendersBeforeChoice = renderStatus.isEmpty() ? 0 : 1;
    auto* formats = findIn<juce::ComboBox> (*dialog, [] (juce::ComboBox& c) { return c.getName() == "Format"; });
    ASSERT_NE (formats, nullptr);
    // The synchronous notification lets the dialog react to the new format before "save" is
    // clicked. The third entry is PNG, as the search for *.png below confirms.
    formats->setSelectedItemIndex (2, juce::sendNotificationSync);
    clickButton (*dialog, "save");
    // The dialog must be gone before the queue is asked: an idle queue right after the click might
    // only mean that nothing had been queued yet.
    pumpUntil ([] { return platform::ImageSaveDialog::getShowingDialog() == nullptr; });
    ASSERT_TRUE (component->getExportQueue().waitUntilIdle (5000));
    EXPECT_EQ (rendersBeforeChoice, 0);
    EXPECT_EQ (renderStatus, "Saving...");
    // Polled with messages running instead of read once, because an idle queue alone does not
    // promise that the component has already noted the save.
    pumpUntil ([this] { return ! component->hasUnsavedChanges(); });
    EXPECT_FALSE (component->hasUnsavedChanges());

    const auto files = folder.findChildFiles (juce::File::findFiles, false, "*.png");
    ASSERT_EQ (files.size(), 1);
    const auto decoded = platform::ImageDecoder().decodeFile (files[0]);
    ASSERT_TRUE (decoded.succeeded()) << decoded.error;
    // The full photo's width, not the working copy's 40.
    EXPECT_EQ (decoded.image.getWidth(), 400);
    EXPECT_EQ (decoded.image.getHeight(), 300);
    EXPECT_EQ (decoded.image.getPixels()[1], 30);   // the layer's red over the photo
    EXPECT_EQ (component->getSettings()->getValue ("LastDirectoryForSave"), folder.getFullPathName());
    EXPECT_TRUE (component->alerts.isEmpty()) << component->alerts.joinIntoString ("\n");
}

TEST_F (ExportFixture, PrintSendsTheFullSizePaintingAsOnePage)
{
    FakePrinting printing;
    component->setPrintSystem (&printing);
    juce::String renderStatus;
    component->setAfterRenderAction ([&] { renderStatus = component->getFullSizeRenderStatus(); });
    component->printImage();
    // Printing renders first and asks afterwards, the reverse of saving: the status is already set
    // when printImage returns, and the dialog is looked up only then.
    EXPECT_EQ (renderStatus, "Printing...");
    auto* dialog = platform::PrintDialog::getShowingDialog();
    ASSERT_NE (dialog, nullptr);
    clickButton (*dialog, "print");
    // The size starts at 0 x 0 and changes only inside printFile, so a positive width means that
    // the job reached the printer.
    pumpUntil ([&printing] { return printing.printedSize.x > 0; });
    EXPECT_EQ (printing.printedSize, juce::Point<int> (400, 300));
    // In the Internet Printing Protocol, orientation-requested 4 means landscape, which suits a
    // picture of 400 x 300.
    EXPECT_EQ (printing.orientation, "4");
    EXPECT_TRUE (component->alerts.isEmpty()) << component->alerts.joinIntoString ("\n");
}

TEST_F (ExportFixture, QuittingWaitsForExportsStillBeingWritten)
{
    // Holds the encoding back by 300 ms and then writes a normal file, so the export is still
    // running when the quit is asked for a moment later.
    class SlowWriter : public platform::ImageWriter
    {
    public:
        using ImageWriter::ImageWriter;

    protected:
        juce::Result encode (const PlatformImage& image, juce::OutputStream& out) const override
        {
            juce::Thread::sleep (300);
            return ImageWriter::encode (image, out);
        }
    };
    const auto target = folder.getChildFile ("slow.png");
    // The image needs four bytes a pixel: 3 x 2 x 4 = 24.
    component->getExportQueue().enqueue (std::make_unique<SlowWriter> (platform::ImageFileType::png, target, platform::ImageWriteProperties()),
                                         PlatformImage (3, 2, std::vector<uint8_t> (24, 255)));
    // The first quit is turned down and a saving window appears instead. Once that window has
    // gone, the file must be complete, and a second request is granted.
    EXPECT_FALSE (component->confirmQuit());
    EXPECT_NE (platform::getSavingWindow(), nullptr);
    pumpUntil ([] { return platform::getSavingWindow() == nullptr; });
    EXPECT_TRUE (platform::ImageDecoder().decodeFile (target).succeeded());
    EXPECT_TRUE (component->confirmQuit());
}

TEST_F (ExportFixture, QuittingDuringTheSavesRenderWaitsForTheFile)
{
    auto layer = std::make_unique<DuringRenderLayer>();
    // The manager takes ownership of the layer, so a plain pointer is kept for setting the
    // callback afterwards.
    auto* during = layer.get();
    component->getLayerManager()->appendLayer (std::move (layer));
    // Starts as true, the wrong answer, so the test also fails if the callback never runs.
    bool agreedDuringRender = true;
    // Runs on the message thread while the worker is inside the full-size render: the save has
    // begun, but its file is not in the queue yet.
    during->during = [&] { agreedDuringRender = component->confirmQuit(); };
    component->setUseImageLocation (false);
    component->getSettings()->setValue ("LastDirectoryForSave", folder.getFullPathName());

    component->saveOrApplyPhoto();
    auto* dialog = platform::ImageSaveDialog::getShowingDialog();
    ASSERT_NE (dialog, nullptr);
    clickButton (*dialog, "save");
    pumpUntil ([] { return platform::ImageSaveDialog::getShowingDialog() == nullptr; });
    EXPECT_FALSE (agreedDuringRender);
    // Asked again once the file is queued; that quit then waits for the write.
    pumpUntil ([this] { return component->quitRequests > 0; });
    // Exactly one: the refused quit is repeated once on its own, not once for each stage of the
    // save.
    EXPECT_EQ (component->quitRequests, 1);
    ASSERT_TRUE (component->getExportQueue().waitUntilIdle (5000));
    const auto files = folder.findChildFiles (juce::File::findFiles, false, "*.jpg");
    ASSERT_EQ (files.size(), 1);
    EXPECT_TRUE (platform::ImageDecoder().decodeFile (files[0]).succeeded());
    pumpUntil ([this] { return ! component->hasUnsavedChanges(); });
    EXPECT_TRUE (component->confirmQuit());
}

TEST_F (ExportFixture, QuittingWithUnsavedChangesAsksFirst)
{
    EXPECT_FALSE (component->hasUnsavedChanges());
    component->recordUndoState();
    component->recordUndoState();
    ASSERT_TRUE (component->hasUnsavedChanges());

    // "Cancel" comes first because it must leave everything as it was: the second round finds the
    // same unsaved changes and must get the same question again.
    for (const char* answer : { "Cancel", "Quit" })
    {
        SCOPED_TRACE (answer);
        EXPECT_FALSE (component->confirmQuit());
        auto* question = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (question->getName(), "Quit without saving?");
        clickButton (*question, answer);
        pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; });
    }
    pumpUntil ([this] { return component->quitRequests > 0; });
    // Two answers but one quit request, so "Cancel" added none.
    EXPECT_EQ (component->quitRequests, 1);
    // The quit asked for after "Quit" goes through.
    EXPECT_TRUE (component->confirmQuit());
}

TEST_F (ExportFixture, TheOpenedPhotosResolutionExifAndProfileGoIntoTheSavedFile)
{
    // A component of its own: the photo is opened, as a user does.
    component->removeFromDesktop();
    // The new component is constructed before the assignment destroys the old one. It gets no
    // photo by hand, so loading the file below has to supply the photo, its properties and the
    // default stack.
    component = std::make_unique<RecordingComponent>();
    component->setup();
    component->setSize (900, 700);
    component->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    component->setVisible (true);

    // A photo with 300 dpi, Exif and a profile, opened the usual way.
    // Little-endian: the main directory points to an Exif directory holding
    // DateTimeOriginal.
    std::vector<uint8_t> exif { 'I', 'I', 42, 0, 8, 0, 0, 0,
                                1, 0, 0x69, 0x87, 4, 0, 1, 0, 0, 0, 26, 0, 0, 0, 0, 0, 0, 0,
                                1, 0, 0x03, 0x90, 2, 0, 20, 0, 0, 0, 44, 0, 0, 0, 0, 0, 0, 0 };
    for (char c : std::string ("2024:05:06 07:08:09"))
        exif.push_back ((uint8_t) c);
    // The date has 19 characters; the closing zero brings it to the 20 bytes Exif prescribes for a
    // date and time.
    exif.push_back (0);
    platform::ImageWriteProperties photoProperties;
    photoProperties.horizontalResolution = photoProperties.verticalResolution = 300.0;
    photoProperties.exif = exif;
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsUInt32Number profileSize = 0;
    // Called without a buffer, Little CMS only reports the size. The vector is then resized and
    // the second call fills it, so the profile handle can be closed while the bytes live on.
    cmsSaveProfileToMem (srgb, nullptr, &profileSize);
    photoProperties.iccProfile.resize (profileSize);
    cmsSaveProfileToMem (srgb, photoProperties.iccProfile.data(), &profileSize);
    cmsCloseProfile (srgb);
    const auto photo = folder.getChildFile ("holiday.jpg");
    ASSERT_TRUE (platform::ImageWriter (platform::ImageFileType::jpeg, photo, photoProperties)
                     .write (PlatformImage (40, 30, std::vector<uint8_t> (40 * 30 * 4, 255))).wasOk());
    ASSERT_TRUE (component->loadImage (photo.getFullPathName(), false));

    // Proposed beside the photo under a new name (never the photo's); PNG chosen.
    component->saveOrApplyPhoto();
    auto* dialog = platform::ImageSaveDialog::getShowingDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_NE (findIn<juce::TextEditor> (*dialog, [] (juce::TextEditor& e) { return e.getText() == "holiday painting.jpg"; }), nullptr);
    auto* formats = findIn<juce::ComboBox> (*dialog, [] (juce::ComboBox& c) { return c.getName() == "Format"; });
    ASSERT_NE (formats, nullptr);
    formats->setSelectedItemIndex (2, juce::sendNotificationSync);
    clickButton (*dialog, "save");
    pumpUntil ([] { return platform::ImageSaveDialog::getShowingDialog() == nullptr; });
    ASSERT_TRUE (component->getExportQueue().waitUntilIdle (10000));

    const auto saved = folder.getChildFile ("holiday painting.png");
    const auto decoded = platform::ImageDecoder().decodeFile (saved);
    ASSERT_TRUE (decoded.succeeded()) << decoded.error;
    EXPECT_EQ (decoded.iccProfile, photoProperties.iccProfile);
    // PNG keeps pixels per metre: 11811 is 299.9994 dpi.
    EXPECT_NEAR (decoded.horizontalResolution, 300.0f, 0.01f);
    EXPECT_NEAR (decoded.verticalResolution, 300.0f, 0.01f);
    // The opened photo's Exif block (as the decoder hands it on) is the saved file's.
    const auto opened = platform::ImageDecoder().decodeFile (photo).exif;
    ASSERT_FALSE (opened.empty());
    EXPECT_NE (std::string (opened.begin(), opened.end()).find (std::string ("2024:05:06 07:08:09")), std::string::npos);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (saved.loadFileAsData (bytes));
    const std::string file (static_cast<const char*> (bytes.getData()), bytes.getSize());
    // In a PNG a chunk's data follows its four-letter type directly, so finding "eXIf" joined to
    // the block proves that the block sits whole at the start of its chunk, not merely somewhere
    // in the file.
    EXPECT_NE (file.find (std::string ("eXIf", 4) + std::string (opened.begin(), opened.end())), std::string::npos);
    EXPECT_TRUE (component->alerts.isEmpty()) << component->alerts.joinIntoString ("\n");
}

TEST (SavePhoto, RightAfterOpeningWaitsForThePreviewsBeforeTheFullSizeRender)
{
    // Opening starts a preview, and showing it starts another for the changes made
    // meanwhile; "Save Photo..." at once must not render beside either of them.
    testing_support::useFreshHome();
    const auto photo = testing_support::getTestHome().getChildFile ("quick.jpg");
    ASSERT_TRUE (platform::ImageWriter (platform::ImageFileType::jpeg, photo, {})
                     .write (PlatformImage (40, 30, std::vector<uint8_t> (40 * 30 * 4, 200))).wasOk());
    QuellaroAppComponent component;
    component.setup();
    component.setSize (900, 700);
    ASSERT_TRUE (component.loadImage (photo.getFullPathName(), false));
    // Called straight after loadImage, with no message pumped in between, so the previews started
    // by opening cannot have been waited for by the test; renderHiRes has to deal with them
    // itself.
    const auto result = component.renderHiRes();
    ASSERT_NE (result, nullptr);
    EXPECT_EQ (result->width, 40);
}
