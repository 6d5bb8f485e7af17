/*
 * Drives the model behind the save panel directly, then the real dialog on top of it. The model
 * takes a file name, is configured and then receives menu choices; the tests compare the name,
 * type, extension and quality control it derives after those calls. Further tests cover the write
 * properties handed to a writer, the folder to start in and the proposed name. The last test
 * launches the dialog in a window, so a choice runs from the widgets through the completion into a
 * writer queue and onto disk, which needs the message loop to be pumped.
 */
#include "platform/ImageDecoder.h"
#include "platform/ImageSavePanel.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

using platform::ImageFileType;
using platform::ImageSavePanelModel;

TEST (ImageSavePanelModel, NameTypeAndControlsFollowTheFormat)
{
    // Rows run in order against one shared model, so a row with a null name builds on the one
    // above. The second row, for example, has just a menu choice of 2, which turns the "IMG_1.jpg"
    // left by the first row into "IMG_1.png".
    struct Step
    {
        const char* name;      // given to the name field first (null: keep)
        bool configure;        // then configure
        // The rows below fix the menu order: 0 is JPEG, 1 JPEG 2000, 2 PNG and 3 TIFF.
        int pick;              // then choose this menu index (-2: none)
        const char* expectName;
        ImageFileType expectType;
        const char* expectExtension;
        bool expectQuality;
        const char* expectBest;
    };
    const Step steps[] = {
        // The photo's name picks the type; configuring writes the format's extension.
        { "IMG_1.JPG", true, -2, "IMG_1.jpg", ImageFileType::jpeg, "jpg", true, "Best" },
        { nullptr, false, 2, "IMG_1.png", ImageFileType::png, "png", false, "Best" },
        { nullptr, false, 1, "IMG_1.jp2", ImageFileType::jpeg2000, "jp2", true, "Lossless" },
        { nullptr, false, 0, "IMG_1.jpg", ImageFileType::jpeg, "jpg", true, "Best" },
        { nullptr, false, 3, "IMG_1.tiff", ImageFileType::tiff, "tiff", false, "Best" },
        // "jpeg" keeps JPEG, "TIF" selects TIFF, an unknown extension leaves the type.
        { "scan.TIF", true, -2, "scan.tiff", ImageFileType::tiff, "tiff", false, "Best" },
        { "photo.jpeg", true, -2, "photo.jpg", ImageFileType::jpeg, "jpg", true, "Best" },
        { "photo.cr2", true, -2, "photo.jpg", ImageFileType::jpeg, "jpg", true, "Best" },
        // A name without an extension keeps having none.
        { "untitled", true, 2, "untitled", ImageFileType::png, "png", false, "Best" },
        // An index outside the menu allows "jpg" and keeps the type.
        { "shot.png", true, 7, "shot.jpg", ImageFileType::png, "jpg", false, "Best" },
    };
    // Sharing the model also sets what an unknown extension keeps: "photo.cr2" ends as JPEG
    // because "photo.jpeg" came just before it. Moved to follow "scan.TIF", the same row would
    // have to expect TIFF.
    ImageSavePanelModel model;
    EXPECT_EQ (model.getTitle(), "Save Image");
    EXPECT_EQ (model.getImageType(), ImageFileType::jpeg);
    EXPECT_EQ (model.getQuality(), 80);
    for (const auto& s : steps)
    {
        // The three calls must stay in this order. For "shot.png", configuring first makes the
        // type PNG; choosing index 7 then changes the extension to "jpg" but leaves that PNG type,
        // so the quality control stays hidden.
        if (s.name != nullptr)
            model.setNameFieldStringValue (s.name);
        if (s.configure)
            model.configureSavePanel();
        if (s.pick != -2)
            model.fileTypeChanged (s.pick);
        // Rows that keep the name are labelled by their menu choice alone, such as " / 2". Those
        // choices differ from row to row, so a failure still points to a single row.
        const juce::String label = juce::String (s.name != nullptr ? s.name : "") + " / " + juce::String (s.pick);
        EXPECT_EQ (model.getNameFieldStringValue(), s.expectName) << label;
        EXPECT_EQ (model.getImageType(), s.expectType) << label;
        EXPECT_EQ (model.getAllowedExtension(), s.expectExtension) << label;
        EXPECT_EQ (model.isQualityVisible(), s.expectQuality) << label;
        EXPECT_EQ (model.getBestLabel(), s.expectBest) << label;
    }
}

TEST (ImageSavePanelModel, PropertiesAndDestinationOfTheChosenType)
{
    ImageSavePanelModel model;
    model.setNameFieldStringValue ("a.jpg");
    model.configureSavePanel();
    // The panel counts quality from 0 to 100 while the writer takes a fraction: the default 80
    // becomes 0.8.
    EXPECT_FLOAT_EQ (model.getImageProperties().quality, 0.8f);
    model.setQuality (35);
    // Changing the format after setting the quality must not reset it, so 35 still comes out as
    // 0.35 for JPEG 2000.
    model.fileTypeChanged (1);
    EXPECT_FLOAT_EQ (model.getImageProperties().quality, 0.35f);

    // The resolution and EXIF bytes come from the photo, the quality from the panel. The photo's
    // own quality is left at its default here, so finding 0.35 in the writer shows that the
    // panel's value replaced it.
    platform::ImageWriteProperties photo;
    photo.horizontalResolution = 300.0;
    photo.verticalResolution = 240.0;
    photo.exif = { 'I', 'I', 42, 0 };
    // The writer follows the chosen type, not the extension the user typed.
    const auto writer = model.getImageDestination (juce::File ("/tmp/typed-name.jpg"), photo);
    ASSERT_NE (writer, nullptr);
    EXPECT_EQ (writer->getType(), ImageFileType::jpeg2000);
    EXPECT_FLOAT_EQ (writer->getProperties().quality, 0.35f);
    EXPECT_EQ (writer->getProperties().verticalResolution, 240.0);
    EXPECT_EQ (writer->getProperties().exif, photo.exif);
    // Without a path the result is null instead of a writer, so this case has to be told apart
    // before the result is used.
    EXPECT_EQ (model.getImageDestination (juce::File(), photo), nullptr);
}

TEST (ImageSavePanelModel, StartFolder)
{
    const juce::File photo ("/photos/trip/IMG_1.JPG");
    // The photo's folder wins when the flag is set and there is a photo. With either missing, the
    // folder in the first argument is used, and if that is empty too the result is an empty File.
    EXPECT_EQ (ImageSavePanelModel::startFolder ("/exports", true, photo), juce::File ("/photos/trip"));
    EXPECT_EQ (ImageSavePanelModel::startFolder ("/exports", false, photo), juce::File ("/exports"));
    EXPECT_EQ (ImageSavePanelModel::startFolder ("", false, photo), juce::File());
    EXPECT_EQ (ImageSavePanelModel::startFolder ("", true, juce::File()), juce::File());
    EXPECT_EQ (ImageSavePanelModel::startFolder ("/exports", true, juce::File()), juce::File ("/exports"));
}

TEST (ImageSavePanelModel, ProposedNameIsNewAndBesideThePhoto)
{
    const auto folder = testing_support::getTestHome().getChildFile ("proposed-names");
    // Leftovers from an earlier run would change the numbering, so the folder starts out empty and
    // gets exactly the four names below.
    folder.deleteRecursively();
    folder.createDirectory();
    for (const char* existing : { "trip.jpg", "trip painting.jpg", "trip painting 2.jpg", "scan.tif" })
        ASSERT_TRUE (folder.getChildFile (existing).replaceWithText ("x"));
    // "trip painting.jpg" and "trip painting 2.jpg" are taken, so "trip.jpg" gets number 3; a name
    // that is free gets no number. "scan.tif" takes the format's own extension, "tiff", and
    // "raw.NEF" falls back to JPEG.
    const struct { const char* photo; const char* proposed; ImageFileType type; } cases[] = {
        { "trip.jpg", "trip painting 3.jpg", ImageFileType::jpeg },
        { "IMG_1.JPG", "IMG_1 painting.jpg", ImageFileType::jpeg },
        { "scan.tif", "scan painting.tiff", ImageFileType::tiff },
        { "shot.png", "shot painting.png", ImageFileType::png },
        { "raw.NEF", "raw painting.jpg", ImageFileType::jpeg },
        { "", "Painting.jpg", ImageFileType::jpeg },
    };
    for (const auto& c : cases)
    {
        // A new model for each case starts at JPEG. With a shared one, the PNG type from
        // "shot.png" could carry over into "raw.NEF", whose extension names no format in the menu.
        ImageSavePanelModel model;
        model.setDirectory (folder);
        // An empty entry stands for having no photo. It must become an empty File, as getChildFile
        // with an empty name would give the folder itself.
        model.proposeNameFor (*c.photo != 0 ? folder.getChildFile (c.photo) : juce::File());
        EXPECT_EQ (model.getNameFieldStringValue(), juce::String (c.proposed)) << c.photo;
        EXPECT_EQ (model.getImageType(), c.type) << c.photo;
        EXPECT_FALSE (folder.getChildFile (model.getNameFieldStringValue()).exists()) << c.photo;
    }
}

namespace
{
// Searches depth first and returns the first match, testing a child before its descendants; the
// root itself is not tested. The result is null when nothing matches, and otherwise points into
// the component tree, which still owns it.
template <typename Type>
Type* findChild (juce::Component& root, const std::function<bool (Type&)>& matches)
{
    for (auto* child : root.getChildren())
    {
        if (auto* typed = dynamic_cast<Type*> (child); typed != nullptr && matches (*typed))
            return typed;
        if (auto* found = findChild<Type> (*child, matches))
            return found;
    }
    return nullptr;
}

// Blocks the test while queued messages, such as button clicks, are delivered. It has to be called
// on the message thread.
void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

struct DialogRun
{
    // Stays at -1 until the completion has run, which then stores 1 for a save or 0 for a cancel.
    // The waiting loop in the test relies on no real result being negative.
    int result = -1;
    juce::File file;
    ImageFileType type = ImageFileType::jpeg;
};
}

TEST (ImageSaveDialog, TypedNameAndFormatThenSaveOrCancel)
{
    const auto folder = testing_support::getTestHome().getChildFile ("save-dialog");
    // The file count at the end expects exactly one file, so nothing may remain from an earlier
    // run.
    folder.deleteRecursively();
    folder.createDirectory();
    juce::Component window;
    window.setBounds (0, 0, 900, 700);
    window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    window.setVisible (true);

    // The completion as the application's: a saved choice queues a writer of the panel's
    // type for the chosen file.
    platform::ImageWriterQueue queue;
    const auto runDialog = [&] (bool save)
    {
        ImageSavePanelModel model;
        model.setDirectory (folder);
        model.setNameFieldStringValue ("IMG_1.JPG");
        DialogRun run;
        platform::ImageSaveDialog::launch (model, &window, [&run, &queue] (int result, const juce::File& file, const ImageSavePanelModel& m)
        {
            run.result = result;
            run.file = file;
            run.type = m.getImageType();
            // Cancelling queues nothing, which keeps the second run from writing. The picture is 3
            // by 2 pixels at four bytes each, 24 bytes in all.
            if (result == 1)
                queue.enqueue (m.getImageDestination (file, {}), PlatformImage (3, 2, std::vector<uint8_t> (4 * 3 * 2, 255)));
        });
        // The launch returns while the dialog is still open; the result arrives later, through the
        // completion, once the loop runs.
        auto* dialog = platform::ImageSaveDialog::getShowingDialog();
        EXPECT_NE (dialog, nullptr);
        if (dialog == nullptr)
            return run;
        pump (50);

        // Type a name, then pick PNG: the name takes ".png" and the quality goes.
        auto* name = findChild<juce::TextEditor> (*dialog, [] (juce::TextEditor& e) { return e.getText() == "IMG_1.jpg"; });
        EXPECT_NE (name, nullptr);
        if (name != nullptr)
            name->setText ("harbour.jpg", true);
        auto* formats = findChild<juce::ComboBox> (*dialog, [] (juce::ComboBox& c) { return c.getName() == "Format"; });
        auto* quality = findChild<juce::Slider> (*dialog, [] (juce::Slider& s) { return s.getName() == "Quality"; });
        EXPECT_NE (formats, nullptr);
        EXPECT_NE (quality, nullptr);
        if (formats == nullptr || quality == nullptr || name == nullptr)
            return run;
        EXPECT_TRUE (quality->isVisible());
        // The synchronous notification runs the change handler inside this call, so the next two
        // checks need no pumping.
        formats->setSelectedItemIndex (2, juce::sendNotificationSync);
        EXPECT_EQ (name->getText(), "harbour.png");
        EXPECT_FALSE (quality->isVisible());

        auto* button = findChild<juce::TextButton> (*dialog, [save] (juce::TextButton& b)
                                                    { return b.getButtonText().equalsIgnoreCase (save ? "save" : "cancel"); });
        EXPECT_NE (button, nullptr);
        if (button != nullptr)
            button->triggerClick();
        // A triggered click is delivered by the message loop, not inside the call. This waits at
        // most 40 times 25 ms, one second, and stops as soon as the completion has stored a
        // result.
        for (int i = 0; i < 40 && run.result < 0; ++i)
            pump (25);
        return run;
    };

    const DialogRun saved = runDialog (true);
    EXPECT_EQ (saved.result, 1);
    EXPECT_EQ (saved.file, folder.getChildFile ("harbour.png"));
    EXPECT_EQ (saved.type, ImageFileType::png);

    // The completion merely queues the write, so the file can be read back only after the queue
    // has gone idle.
    ASSERT_TRUE (queue.waitUntilIdle (5000));
    EXPECT_TRUE (platform::ImageDecoder().decodeFile (saved.file).succeeded());

    const DialogRun cancelled = runDialog (false);
    EXPECT_EQ (cancelled.result, 0);
    ASSERT_TRUE (queue.waitUntilIdle (5000));
    // The cancelled run typed the same name and format, so the single file is the one from the
    // first run. A leftover temporary file would raise the count.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
    window.removeFromDesktop();
}
