/*
 * Checks what opening a photo does to the application component: the working size, the resolution,
 * the files a drop accepts, and the state that has to survive a failed load or be reset by a good
 * one. The tests drive a component subclass that records alerts instead of showing them and counts
 * requests for a default stack, with picture files written into a fresh home folder. That folder
 * is set up before a component is constructed, and setup() runs before the first load. The last
 * test hands a layer stack from one component to the next through the settings files.
 */
#include "app/PhotoRules.h"
#include "app/QuellaroAppComponent.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/TempImageFile.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "platform/ImageDecoder.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <cmath>

// Layer classes the stored start-up stack names (global, as stored class names require).
class ShellStartupLayerA : public Layer
{
public:
    std::unique_ptr<Layer> clone() const override { return std::make_unique<ShellStartupLayerA>(); }
    juce::String getTypeName() const override { return "Startup A"; }
};

// Derives from Layer and not from ShellStartupLayerA, so a dynamic_cast tells the two apart both
// ways and a stack restored in the wrong order fails the test.
class ShellStartupLayerB : public Layer
{
public:
    std::unique_ptr<Layer> clone() const override { return std::make_unique<ShellStartupLayerB>(); }
    juce::String getTypeName() const override { return "Startup B"; }
};

namespace
{
// Records alerts and counts how often the default stack is built.
class OpeningComponent : public QuellaroAppComponent
{
public:
    void showAlert (const juce::String& title, const juce::String& message) override
    {
        alerts.add (title + ": " + message);
    }
    // Counts the call and adds no layer, so after a fallback to the default the stack holds just
    // what loading the photo put there.
    void buildDefaultStack() override { ++defaultStacks; }
    juce::String choosePhotoFile() override { return chosen; }

    juce::StringArray alerts;
    int defaultStacks = 0;
    juce::String chosen;
};

// Hands back a fixed picture with the given resolution, whatever the file.
class StandInDecoder : public platform::ImageDecoder
{
public:
    platform::DecodedImage decodeFile (const juce::File&) override
    {
        platform::DecodedImage d;
        // 8 x 6 pixels of four bytes make 192 bytes, all 255: opaque white in whatever order the
        // channels lie.
        std::vector<uint8_t> argb ((size_t) 8 * 6 * 4, 255);
        d.image = PlatformImage (8, 6, std::move (argb));
        d.horizontalResolution = dpi;
        d.verticalResolution = dpi;
        return d;
    }
    float dpi = 0.0f;
};

// A JUCE file stream opens an existing file at its end, so the name must be new in the folder or
// the picture would be appended to the old one. The stream closes as the function returns, so the
// caller gets a complete file.
juce::File writePng (const juce::File& folder, const juce::String& name, int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), juce::Colours::darkorange);
    auto file = folder.getChildFile (name);
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return file;
}
}

TEST (OpenPhoto, WorkingSizeFitsTheExtentsIntoTwoThousand)
{
    struct Case { int w, h, ww, wh; };
    // The sizes are scaled by extents, that is size minus one, with the fraction dropped. For 1000
    // x 500 the long side becomes 2000 and the short one 499 x 1999 / 999 + 1 = 999, not 1000. A
    // side of one pixel has extent 0 and stays 1, as in 3000 x 1; 1 x 1 has no extent to divide by
    // and is expected to fill the whole square.
    const Case cases[] = {
        { 6000, 4000, 2000, 1333 }, { 4000, 6000, 1333, 2000 }, { 1000, 500, 2000, 999 },
        { 2000, 2000, 2000, 2000 }, { 3000, 1, 2000, 1 },       { 1, 1, 2000, 2000 },
    };
    for (const auto& c : cases)
    {
        const auto size = computeWorkingSize (c.w, c.h);
        EXPECT_EQ (size.x, c.ww) << c.w << "x" << c.h;
        EXPECT_EQ (size.y, c.wh) << c.w << "x" << c.h;
    }
}

TEST (OpenPhoto, MissingOrImpossibleResolutionsBecomeSeventyTwo)
{
    const auto home = testing_support::useFreshHome();
    const auto file = writePng (home, "photo.png", 4, 4);
    // Declared before the component, which is given its address, so it is destroyed after it.
    StandInDecoder decoder;
    OpeningComponent component;
    component.setup();
    component.setImageDecoder (&decoder);

    // Each pair is the decoder's value and the one expected from the component. Zero, negative,
    // NaN and infinite values all turn into 72; since the expected side is never NaN, a plain
    // equality check works.
    const float cases[][2] = { { 300.0f, 300.0f }, { 0.0f, 72.0f }, { -5.0f, 72.0f }, { NAN, 72.0f }, { INFINITY, 72.0f } };
    for (const auto& c : cases)
    {
        decoder.dpi = c[0];
        ASSERT_TRUE (component.loadImage (file.getFullPathName(), false));
        EXPECT_EQ (component.getHorizontalResolution(), c[1]) << c[0];
        EXPECT_EQ (component.getVerticalResolution(), c[1]) << c[0];
    }
}

TEST (OpenPhoto, DropsTakeTheFirstPhotoOrProject)
{
    const auto home = testing_support::useFreshHome();
    OpeningComponent component;
    component.setup();

    // The names belong to no files on disk, so the answer comes from the names alone. The
    // extension's case doesn't matter, one suitable name in the list is enough, and an empty list
    // is refused.
    struct Case { juce::StringArray files; bool interested; };
    const Case cases[] = {
        { { "a.bmp" }, true },     { { "A.JPG" }, true },  { { "notes.txt" }, false },
        { { "x.qzpr" }, true },    { { "y.QZPR" }, true }, { { "y.QZB" }, false }, { {}, false },
        { { "notes.txt", "b.png" }, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (component.isInterestedInFileDrag (c.files), c.interested) << c.files.joinIntoString (",");

    const auto photo = writePng (home, "b.png", 30, 20);
    // notes.txt comes first and was never written, so the drop has to pass over it by its name and
    // go on to the photo.
    component.filesDropped ({ home.getChildFile ("notes.txt").getFullPathName(), photo.getFullPathName() }, 0, 0);
    EXPECT_EQ (component.getPhotoFile(), photo);
    ASSERT_NE (component.getFullPhoto(), nullptr);
    EXPECT_EQ (component.getFullPhoto()->width, 30);
}

TEST (OpenPhoto, AnUndecodableFileChangesNothing)
{
    const auto home = testing_support::useFreshHome();
    const auto good = writePng (home, "good.png", 40, 30);
    const auto bad = home.getChildFile ("broken.jpg");
    ASSERT_TRUE (bad.replaceWithText ("this is not a picture"));

    OpeningComponent component;
    component.setup();
    ASSERT_TRUE (component.loadImage (good.getFullPathName(), false));
    // Keeping the pointers lets the test see that the same image objects stay in place after the
    // failure, not just images of equal size.
    auto* photo = component.getFullPhoto();
    auto* working = component.getWorkingPhoto();
    const int layers = component.getLayerManager()->getNumLayers();
    const int undoState = component.getUndoController()->getHistory().getCurrent();
    EXPECT_EQ (working->width, 2000);
    EXPECT_EQ (working->height, 1487); // 29 x 1999 / 39 + 1

    EXPECT_FALSE (component.loadImage (bad.getFullPathName(), false));
    ASSERT_EQ (component.alerts.size(), 1);
    EXPECT_TRUE (component.alerts[0].contains ("broken.jpg")) << component.alerts[0];
    EXPECT_EQ (component.getFullPhoto(), photo);
    EXPECT_EQ (component.getWorkingPhoto(), working);
    EXPECT_EQ (component.getLayerManager()->getNumLayers(), layers);
    EXPECT_EQ (component.getUndoController()->getHistory().getCurrent(), undoState);
    EXPECT_EQ (component.getSettings()->getValue ("ImagePath"), good.getFullPathName());
    EXPECT_EQ (component.getPhotoFile(), good);

    // Through the open panel too: a damaged file, then a cancelled panel.
    for (const auto& choice : { bad.getFullPathName(), juce::String() })
    {
        component.chosen = choice;
        component.openImageChooser();
        EXPECT_EQ (component.getSettings()->getValue ("ImagePath"), good.getFullPathName()) << choice;
        EXPECT_EQ (component.getFullPhoto(), photo);
    }
}

TEST (OpenPhoto, ASecondLoadEmptiesTheUndoHistoryAndKeepsThePhotoBeforeEditing)
{
    const auto home = testing_support::useFreshHome();
    const auto first = writePng (home, "first.png", 40, 30);
    const auto second = writePng (home, "second.png", 20, 50);
    OpeningComponent component;
    component.setup();

    ASSERT_TRUE (component.loadImage (first.getFullPathName(), false));
    // Moves the history off step 0 first; without this, the check for 0 after the second load
    // would prove nothing.
    component.recordUndoState();
    component.recordUndoState();
    EXPECT_GT (component.getUndoController()->getHistory().getCurrent(), 0);

    ASSERT_TRUE (component.loadImage (second.getFullPathName(), false));
    EXPECT_EQ (component.getUndoController()->getHistory().getCurrent(), 0);
    // The 1 x 1 size is a placeholder that reading replaces. 20 x 50 is the second photo at its
    // own size; the working copy would be 2000 high.
    SxImageRgbaBytes kept (1, 1);
    ASSERT_TRUE (kept.readFromTempFile ("origBeforeEdit.tmp"));
    EXPECT_EQ (kept.width, 20);
    EXPECT_EQ (kept.height, 50);
    EXPECT_EQ (component.getSettings()->getIntValue ("freshProject"), 1);
    // The fallback "x" tells a missing key from an empty value: the check passes if the key is
    // stored with nothing in it.
    EXPECT_TRUE (component.getSettings()->getValue ("NeedsToLoadImagePath", "x").isEmpty());
}

TEST (OpenPhoto, TheStoredStartupStackIsRestoredElseTheDefaultIsBuilt)
{
    // A local static is initialised once per process, so the prototypes aren't registered again
    // when the test is repeated in the same run.
    static const bool registered = [] {
        registerEffectPrototype (std::make_unique<ShellStartupLayerA>());
        registerEffectPrototype (std::make_unique<ShellStartupLayerB>());
        return true;
    }();
    juce::ignoreUnused (registered);

    const auto home = testing_support::useFreshHome();
    const auto photo = writePng (home, "p.png", 16, 16);
    {
        // This component lives in its own scope, so it is gone before the next one is created and
        // the stack can reach that one through the saved files.
        OpeningComponent component;
        component.setup();
        ASSERT_TRUE (component.loadImage (photo.getFullPathName(), false));
        EXPECT_EQ (component.defaultStacks, 1);

        // Two layers stored as the start-up stack.
        auto* manager = component.getLayerManager();
        manager->appendLayer (std::make_unique<ShellStartupLayerA>());
        manager->appendLayer (std::make_unique<ShellStartupLayerB>());
        SxPropertySet set;
        manager->saveLayers (set, LayerSettingsContext{});
        auto xml = set.createXml ("plist");
        component.getDefaultLayerSettings()->setValue ("startupLayerSettings", xml.get());
        component.saveSettingsFiles();
    }

    OpeningComponent next;
    next.setup();
    ASSERT_TRUE (next.loadImage (photo.getFullPathName(), false));
    EXPECT_EQ (next.defaultStacks, 0);
    auto* manager = next.getLayerManager();
    // Layer 0 comes from the photo, and the two restored layers follow at 1 and 2 in the order
    // they were appended.
    ASSERT_EQ (manager->getNumLayers(), 3);
    EXPECT_NE (dynamic_cast<ShellStartupLayerA*> (manager->getLayer (1)), nullptr);
    EXPECT_NE (dynamic_cast<ShellStartupLayerB*> (manager->getLayer (2)), nullptr);
    next.finishPreviewRender();
}
