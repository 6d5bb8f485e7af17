/*
 * Checks the slot that holds a picture of the user's own: loading from a path, a dialog or a drop,
 * showing a square thumbnail, clearing, and refusing files that cannot be read. Pictures with
 * coloured bands are written as PNG files and loaded through the slot. Recorders registered as
 * callbacks write what they hear into one shared list, so the order between callbacks can be
 * checked too. Alert sheets opened by failed loads land in the fixture's application component,
 * and the fixture removes those left over.
 */
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "support/TestHome.h"
#include "toolkit/FakeToolkitHost.h"
#include "toolkit/WidgetTestSupport.h"
#include "toolkit/widgets/SxAlertComponents.h"
#include "toolkit/widgets/SxCustomImageComponent.h"
#include "toolkit/widgets/SxImageButton.h"

namespace
{
const juce::Colour red (255, 0, 0), green (0, 200, 0), blue (0, 0, 255);

// Three bands along the long side: a quarter red, the middle half green, a quarter blue.
juce::Image bandedPicture (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    // A square picture counts as wide, so its bands run from left to right.
    const bool wide = width >= height;
    const int length = wide ? width : height;
    const auto band = [&] (int from, int to, juce::Colour colour)
    {
        g.setColour (colour);
        if (wide)
            g.fillRect (from, 0, to - from, height);
        else
            g.fillRect (0, from, width, to - from);
    };
    // Neighbouring bands use the same expression for their shared edge, so whole-number division
    // leaves neither gap nor overlap. A picture 400 x 200 is red up to 100, green up to 300 and
    // blue up to 400.
    band (0, length / 4, red);
    band (length / 4, length * 3 / 4, green);
    band (length * 3 / 4, length, blue);
    return image;
}

juce::File writePng (const juce::Image& image, const juce::String& name)
{
    auto file = testing_support::getTestHome().getChildFile (name);
    // A JUCE file stream continues at the end of an existing file, so a picture left by an earlier
    // run would stay in front of the new one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return file;
}

// Writes each event as a line with the recorder's tag, such as "B chosen 400x200 'wide.png'". It
// says "none" when no image is passed and '' when the path is empty. It notes the image's size and
// does not keep the pointer.
struct Recorder : SxCustomImageComponentCallback
{
    Recorder (juce::String name, bool wantsImage = true) : tag (std::move (name)), wants (wantsImage) {}

    bool wantsLoadedImage() override { return wants; }
    void customImageChosen (SxImageRgbaBytes* image, const juce::String& path) override
    {
        events.add (tag + " chosen " + (image != nullptr ? juce::String (image->width) + "x" + juce::String (image->height)
                                                         : juce::String ("none"))
                    + " '" + juce::File (path).getFileName() + "'");
    }
    void customImageCancelled() override { events.add (tag + " cancelled"); }
    void customImageRemoving() override { events.add (tag + " removing"); }

    juce::String tag;
    bool wants;
    // Shared by all recorders so that events from different callbacks stay in the order they
    // happened. It outlives a single test, so the fixture clears it at the start.
    static inline juce::StringArray events;
};

juce::Colour thumbnailPixel (SxCustomImageComponent& slot, int x, int y)
{
    return slot.imageButton->getNormalImage().getPixelAt (x, y);
}

// Gives the slot a fake host and an application component in which alert sheets can appear. The
// host is declared first and destroyed last, so it is still there while the sheets and the slot
// are taken down.
struct CustomImageSlot : ::testing::Test
{
    CustomImageSlot()
    {
        Recorder::events.clear();
        application.setSize (1000, 700);
        host.application = &application;
    }
    ~CustomImageSlot() override
    {
        // Failure sheets stay until "OK"; the test takes them down.
        for (int i = application.getNumChildComponents(); --i >= 0;)
            if (auto* sheet = dynamic_cast<SxAlertComponent*> (application.getChildComponent (i)))
            {
                // The host ends the modal state while the sheet still exists; only then is the
                // sheet deleted.
                host.endModalPanel (sheet);
                delete sheet;
            }
    }

    // Returns the first alert sheet in the application, or null when none is open. A test that
    // expects a new sheet must remove the old one first, or it would find that one again.
    SxAlertComponent* findAlert()
    {
        for (auto* child : application.getChildren())
            if (auto* sheet = dynamic_cast<SxAlertComponent*> (child))
                return sheet;
        return nullptr;
    }

    FakeToolkitHost host;
    juce::Component application;
    SxCustomImageComponent slot { "customEdge", "Custom Edge" };
};
}

TEST_F (CustomImageSlot, ThumbnailsShowTheMiddleOfThePicture)
{
    // Both shapes have a middle square of 200 x 200 that is entirely green: along the long side it
    // runs from 100 to 300, exactly the green band.
    for (auto size : { juce::Point<int> (400, 200), juce::Point<int> (200, 400) })
    {
        SCOPED_TRACE (size.toString());
        SxImageRgbaBytes picture (bandedPicture (size.x, size.y));
        slot.setImage (&picture);
        EXPECT_TRUE (slot.getHasImage());
        EXPECT_TRUE (slot.getCloseButton()->isVisible());
        const auto thumbnail = slot.imageButton->getNormalImage();
        ASSERT_EQ (thumbnail.getWidth(), 200);
        ASSERT_EQ (thumbnail.getHeight(), 200);
        // Three of the points lie near the edges. If the whole picture were squeezed into the
        // thumbnail, the outer quarters of it would be red and blue and some of these points would
        // miss green.
        for (auto p : { juce::Point<int> (1, 1), juce::Point<int> (198, 100), juce::Point<int> (100, 198),
                        juce::Point<int> (100, 100) })
            EXPECT_TRUE (widget_test::colourNear (thumbnailPixel (slot, p.x, p.y), green, 2)) << p.toString();
    }

    // A mask shows as opaque grey.
    SxImageAlphaByte mask (50, 50);
    mask.fillRect ({ 0, 0, 49, 49 }, 100);
    slot.setImage (&mask);
    EXPECT_TRUE (widget_test::colourNear (thumbnailPixel (slot, 100, 100), juce::Colour (100, 100, 100), 1));

    // The cast picks one of the two setImage versions; a bare nullptr would fit both and not
    // compile.
    slot.setImage (static_cast<const SxImageRgbaBytes*> (nullptr));
    EXPECT_FALSE (slot.getHasImage());
    // The thumbnail was 200 wide, so another width shows that the button has gone back to a
    // different picture.
    EXPECT_NE (slot.imageButton->getNormalImage().getWidth(), 200);
}

TEST_F (CustomImageSlot, LoadingTellsEachCallbackWhatItAskedFor)
{
    Recorder pathOnly ("A", false), wantsImage ("B");
    slot.callbacks.add (&pathOnly);
    slot.callbacks.add (&wantsImage);
    const auto file = writePng (bandedPicture (400, 200), "wide.png");

    slot.loadPicture (file.getFullPathName(), true);
    // The callback that asked for the image gets it at full size, 400 x 200, not as the thumbnail.
    // The other one gets the path alone, though the slot still loads and shows the picture.
    EXPECT_EQ (Recorder::events, juce::StringArray ({ "A chosen none 'wide.png'", "B chosen 400x200 'wide.png'" }));
    EXPECT_TRUE (slot.getHasImage());
    EXPECT_TRUE (widget_test::colourNear (thumbnailPixel (slot, 100, 100), green, 2));

    // The close badge: everyone hears of the removal first, then of the empty slot.
    Recorder::events.clear();
    slot.buttonClicked (slot.getCloseButton());
    EXPECT_EQ (Recorder::events, juce::StringArray ({ "A removing", "B removing", "A chosen none ''", "B chosen none ''" }));
    EXPECT_FALSE (slot.getHasImage());
    EXPECT_FALSE (slot.getCloseButton()->isVisible());

    // The dialog: a cancel tells everyone, a choice loads.
    Recorder::events.clear();
    // The hook stands in for the file dialog, so nothing has to be clicked. An empty path means
    // that the user cancelled.
    slot.chooseImageFile = [] { return juce::String(); };
    slot.buttonClicked (slot.imageButton);
    EXPECT_EQ (Recorder::events, juce::StringArray ({ "A cancelled", "B cancelled" }));
    EXPECT_FALSE (slot.getHasImage());
    Recorder::events.clear();
    slot.chooseImageFile = [file] { return file.getFullPathName(); };
    slot.buttonClicked (slot.imageButton);
    EXPECT_EQ (Recorder::events.size(), 2);
    EXPECT_TRUE (slot.getHasImage());
}

TEST_F (CustomImageSlot, DroppedFilesUseTheFirst)
{
    Recorder recorder ("B");
    slot.callbacks.add (&recorder);
    const auto first = writePng (bandedPicture (40, 20), "first.PNG");
    const auto second = writePng (bandedPicture (20, 40), "second.png");

    EXPECT_FALSE (slot.isInterestedInFileDrag ({ "/tmp/notes.txt", "/tmp/archive.zip" }));
    const juce::StringArray dropped { first.getFullPathName(), second.getFullPathName(), "/tmp/third.jpg" };
    EXPECT_TRUE (slot.isInterestedInFileDrag (dropped));
    // One usable name among the files is enough to accept the drag, and the letter case of the
    // extension does not matter.
    EXPECT_TRUE (slot.isInterestedInFileDrag ({ "/tmp/a.txt", "/tmp/b.Tiff" }));
    // The third file is not created by this test, which does no harm because the first path alone
    // is loaded. A single event shows that the second was left alone as well.
    slot.filesDropped (dropped, 10, 10);
    EXPECT_EQ (Recorder::events, juce::StringArray ({ "B chosen 40x20 'first.PNG'" }));
}

TEST_F (CustomImageSlot, AnUnreadableFileKeepsTheSlotAndTellsTheUser)
{
    Recorder pathOnly ("A", false), wantsImage ("B");
    slot.callbacks.add (&pathOnly);
    slot.callbacks.add (&wantsImage);
    auto corrupt = testing_support::getTestHome().getChildFile ("broken.png");
    // The name and the opening bytes look like a PNG, but no picture data follows, so the failure
    // has to come from decoding.
    corrupt.replaceWithText ("\x89PNG\r\n\x1a\n but not really a picture");

    // From the empty slot: it stays empty.
    slot.loadPicture (corrupt.getFullPathName(), true);
    EXPECT_FALSE (slot.getHasImage());
    EXPECT_FALSE (slot.getCloseButton()->isVisible());
    // A failed load is reported as cancelled to the callback that wanted the image. The path-only
    // callback hears nothing, whereas a cancelled dialog tells both.
    EXPECT_EQ (Recorder::events, juce::StringArray ({ "B cancelled" }));
    auto* sheet = findAlert();
    ASSERT_NE (sheet, nullptr);
    bool namesTheFile = false;
    for (auto* child : sheet->getChildren())
        if (auto* message = dynamic_cast<SxAlertPaintComponent*> (child))
            namesTheFile = message->text.contains ("broken.png") && message->text.length() > 30;
    EXPECT_TRUE (namesTheFile);
    // This sheet is removed so that the search after the second failure can find nothing but a new
    // one.
    host.endModalPanel (sheet);
    delete sheet;

    // From a filled slot: the old picture stays.
    const auto good = writePng (bandedPicture (400, 200), "good.png");
    slot.loadPicture (good.getFullPathName(), false);
    EXPECT_TRUE (slot.getHasImage());
    // The events of the good load are dropped here, so the list below holds the failure alone.
    Recorder::events.clear();
    slot.loadPicture (corrupt.getFullPathName(), true);
    EXPECT_TRUE (slot.getHasImage());
    EXPECT_TRUE (slot.getCloseButton()->isVisible());
    EXPECT_TRUE (widget_test::colourNear (thumbnailPixel (slot, 100, 100), green, 2));
    EXPECT_EQ (Recorder::events, juce::StringArray ({ "B cancelled" }));
    EXPECT_NE (findAlert(), nullptr);

    // A missing file is refused the same way.
    Recorder::events.clear();
    // The sheets from this load and the one before stay open until the fixture's destructor takes
    // them down.
    slot.loadPicture ("/nonexistent/folder/photo.jpg", true);
    EXPECT_EQ (Recorder::events, juce::StringArray ({ "B cancelled" }));
}
