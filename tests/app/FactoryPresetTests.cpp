/*
 * Compares the factory presets built into the program with a fixed table of names and layer
 * classes, and checks that they work. One test looks at the files a first start writes, one takes
 * each container apart, loads it, saves it again and paints with it, and one reads the presets
 * from the packed resource archive and lets the random button pick one. The archive is reached
 * through the installed application environment, which is shared by the whole process, so it is
 * put in place before a test reads from it and removed afterwards. Rendering also relies on a
 * photo tensor field set beforehand.
 */
#include "app/QuellaroAppComponent.h"
#include "effects/LayerKinds.h"
#include "effects/painting/PhotoTensorField.h"
#include "foundation/data/AppEnvironment.h"
#include "foundation/data/PresetContainer.h"
#include "foundation/data/ResourceArchive.h"
#include "foundation/data/SharedHelpers.h"
#include "foundation/image/PackedColour.h"
#include "foundation/paint/TensorField.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "layers/PresetRenderingLayerCallback.h"
#include "layers/StaticImageLayer.h"
#include "platform/ImageDecoder.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

namespace
{
juce::File builtArchive()
{
    return juce::File (QUELLARO_BINARY_DIR).getChildFile ("bin/MirvaleQuellaro.bin");
}

// Every factory preset in the order a fresh start writes them, with its layers above the
// photo, bottom to top.
struct ExpectedPreset
{
    const char* fileName;
    juce::StringArray classes;
};

const juce::String canvas = "CanvasEffectV2", painting = "QuellaroEffect", tache = "ImpressionEffect",
                   pleinAir = "GardenQuellaroEffect", background = "SmudgeEffect", softPaint = "OriginalLayer",
                   aged = "AgedPaint";

// The list is built on the first call, by which time the class-name strings above, which it
// copies, have been constructed. Its order is significant: tests compare it by index with the
// embedded files.
const std::vector<ExpectedPreset>& expectedPresets()
{
    static const std::vector<ExpectedPreset> presets {
        { "24 Ultra Prima.pre", { canvas, painting, tache } },
        { "12 Meringue.pre", { canvas, background } },
        { "21 Tache Dabs.pre", { canvas, painting, tache } },
        { "00 Aged Paint Dark.pre", { canvas, background, aged } },
        { "28 Portrait Light.pre", { canvas, painting } },
        { "01 Artistic Touch.pre", { canvas, painting } },
        { "30 Portrait Warm.pre", { canvas, background, softPaint } },
        { "26 Field Flowers.pre", { canvas, pleinAir } },
        { "25 Color Strokes.pre", { canvas, painting } },
        { "16 Natural Light.pre", { canvas, background } },
        { "02 Brushed Light.pre", { canvas, painting, painting } },
        { "23 Ultra Tache.pre", { canvas, tache } },
        { "04 Dazzle Light.pre", { canvas, painting } },
        { "19 Sunset.pre", { canvas, pleinAir } },
        { "00 Aged Paint Light.pre", { canvas, background, aged } },
        { "05 Fairy Lights.pre", { canvas, painting } },
        { "10 Dusty Lilac.pre", { canvas, pleinAir } },
        { "20 Tache of Light.pre", { canvas, tache } },
        { "11 Fading Light.pre", { canvas, background } },
        { "27 Portrait.pre", { canvas, painting } },
        { "09 Thick Paint.pre", { canvas, painting, painting } },
        { "03 Silver Lining.pre", { canvas, painting } },
        { "15 Midnight Magic.pre", { canvas, pleinAir } },
        { "13 Lemonade.pre", { canvas, pleinAir } },
        { "14 Little Blue.pre", { canvas, pleinAir } },
        { "29 Portrait Medium.pre", { canvas, painting } },
        { "22 Tachism.pre", { canvas, painting, tache } },
        { "18 Somber Day.pre", { canvas, background } },
        { "17 Poignant Purple.pre", { canvas, pleinAir } },
        { "08 Mottled Strokes.pre", { canvas, painting } },
        { "06 Light Depth.pre", { canvas, painting } },
        { "07 Mottled Light.pre", { canvas, painting } },
    };
    return presets;
}

// Starts at 1 because layer 0 is the photo itself, which the expected lists leave out. A stack of
// photo, canvas and painting gives two names.
juce::StringArray classesOf (const LayerManager& manager)
{
    juce::StringArray classes;
    for (int i = 1; i < manager.getNumLayers(); ++i)
        classes.add (getClassNameOf (*manager.getLayer (i)));
    return classes;
}

// The archive the build packed: the materials the presets paint with, and the presets.
class BuiltArchiveEnvironment : public AppEnvironment
{
public:
    // Installing an environment and forgetting the archive index belong together, here and in the
    // destructor: an index read from one archive must not be used to look things up in another.
    BuiltArchiveEnvironment()
    {
        AppEnvironment::install (this);
        forgetResourceArchiveIndex();
    }
    ~BuiltArchiveEnvironment() override
    {
        AppEnvironment::install (nullptr);
        forgetResourceArchiveIndex();
    }
    std::unique_ptr<juce::InputStream> openResourceArchiveStream() override
    {
        auto stream = std::make_unique<juce::FileInputStream> (builtArchive());
        // A file that cannot be opened yields null instead of a stream in an error state.
        return stream->openedOk() ? std::move (stream) : nullptr;
    }
};

// A small photo with soft and hard parts, so that every kind of layer changes it.
SxRef<SxImageRgbaBytes> smallPhoto()
{
    auto photo = makeSxRef<SxImageRgbaBytes> (96, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x)
        {
            // The block covers columns 51 to 79 and rows 21 to 49, a hard edge within a soft
            // gradient. The gradient stays within a byte: its components reach at most 190, 163
            // and 220.
            const bool block = x > 50 && x < 80 && y > 20 && y < 50;
            photo->setPixel (block ? packColour (255, 200, 40, 30)
                                   : packColour (255, (uint8_t) (x * 2), (uint8_t) (100 + y), (uint8_t) (220 - x)), x, y);
        }
    return photo;
}

// A stack of its own over the photo, as the preset thumbnails use.
struct PresetStack
{
    // The scale is the photo's longer side over 1024, so the 96 x 64 photo gives 96 / 1024 =
    // 0.09375. The photo goes in as the bottom layer, and presets are then loaded above it.
    explicit PresetStack (SxImageRgbaBytes& photo)
        : callback (&photo, (float) std::max (photo.width, photo.height) / 1024.0f)
    {
        manager.setCallback (&callback);
        auto base = std::make_unique<StaticImageLayer>();
        base->photo = &photo;
        base->setLayerCallback (&callback);
        manager.appendLayer (std::move (base));
    }

    // Declared before the manager, so it is destroyed after it: the manager and its layers hold a
    // pointer to this callback.
    PresetRenderingLayerCallback callback;
    LayerManager manager;
};

SxPropertySet saved (LayerManager& manager)
{
    SxPropertySet set;
    manager.saveLayers (set, {});
    return set;
}
}

TEST (FactoryPresets, AFreshStartInstallsEveryPresetInOrderAsItsEmbeddedBytes)
{
    const auto home = testing_support::useFreshHome();
    const auto embedded = getEmbeddedFactoryPresetFiles();
    // An assertion rather than an expectation, since the loop below uses the same index for both
    // lists.
    ASSERT_EQ (embedded.size(), expectedPresets().size());
    for (size_t i = 0; i < embedded.size(); ++i)
        EXPECT_STREQ (embedded[i].fileName, expectedPresets()[i].fileName);

    { QuellaroAppComponent component; component.setup(); }
    // The component above existed only within its braces, so all its set-up had ended before the
    // folder is examined.
    const auto folder = home.getChildFile (".config/Quellaro Pro/EffectPresets");
    // Counts files of every kind, so a stray extra file fails the test as surely as an absent
    // preset.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), (int) embedded.size());
    for (const auto& preset : embedded)
    {
        juce::MemoryBlock written;
        ASSERT_TRUE (folder.getChildFile (preset.fileName).loadFileAsData (written)) << preset.fileName;
        EXPECT_TRUE (written == juce::MemoryBlock (preset.data, preset.size)) << preset.fileName;
    }
}

TEST (FactoryPresets, EachIsAWholeContainerThatLoadsItsStackAndPaintsItsOwnPicture)
{
    const BuiltArchiveEnvironment archive;
    layerTypes();
    auto photo = smallPhoto();
    // Set once for the whole test, because every stack in the loop paints the same photo.
    setPhotoTensorField (computeTensorField (*photo, false, 1.75f, 1.0f));

    std::vector<SxRef<SxImageRgbaBytes>> pictures;
    const auto embedded = getEmbeddedFactoryPresetFiles();
    ASSERT_EQ (embedded.size(), expectedPresets().size());
    for (size_t i = 0; i < embedded.size(); ++i)
    {
        const auto& file = embedded[i];
        SCOPED_TRACE (file.fileName);
        const auto* bytes = static_cast<const uint8_t*> (file.data);
        // The header is three little-endian 32-bit words: the tag, then the thumbnail's offset and
        // its length. The size is checked before any of those 12 bytes is read.
        ASSERT_GT (file.size, 12u);
        EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), (juce::uint32) presetContainerTag);
        const auto offset = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);
        const auto length = (size_t) juce::ByteOrder::littleEndianInt (bytes + 8);
        // The thumbnail must end exactly where the file ends, with no bytes cut off and none
        // trailing.
        EXPECT_EQ (offset + length, file.size);


        platform::ImageDecoder decoder;
        const auto thumbnail = decoder.decodeMemory (bytes + offset, length, file.fileName);
        ASSERT_TRUE (thumbnail.succeeded()) << thumbnail.error;
        EXPECT_EQ (thumbnail.image.getWidth(), presetThumbnailSize);
        EXPECT_EQ (thumbnail.image.getHeight(), presetThumbnailSize);
        // A JPEG stream begins with the bytes FF D8, so the thumbnail is a JPEG and not merely
        // something the decoder can read.
        EXPECT_EQ (bytes[offset], 0xff);
        EXPECT_EQ (bytes[offset + 1], 0xd8);

        PresetContents contents;
        ASSERT_TRUE (readPresetContainer (file.data, file.size, false, contents).wasOk());
        EXPECT_EQ (contents.form, PresetContents::Form::ver3);
        // The body, written again, fills exactly the bytes before the thumbnail.
        juce::MemoryOutputStream body;
        ASSERT_TRUE (contents.settings.writeToStream (body));
        EXPECT_TRUE (juce::MemoryBlock (bytes + 12, offset - 12) == body.getMemoryBlock());
        PresetStack stack (*photo);
        stack.manager.loadLayers (contents.settings, &stack.callback, {}, false);
        EXPECT_EQ (classesOf (stack.manager), expectedPresets()[i].classes);

        // Saved and loaded again, every layer keeps every setting.
        auto first = saved (stack.manager);
        PresetStack again (*photo);
        again.manager.loadLayers (first, &again.callback, {}, false);
        EXPECT_EQ (saved (again.manager).getAllProperties(), first.getAllProperties());

        stack.manager.markAllNeedRender();
        auto picture = stack.manager.renderLayers (nullptr, true);
        ASSERT_NE (picture, nullptr);
        // A picture equal to the photo would mean that the layers had loaded but painted nothing.
        EXPECT_FALSE (picture->hasSamePixels (*photo));
        // Each picture is compared with all earlier ones, so every pair is met once: 32 presets
        // make 32 x 31 / 2 = 496 comparisons.
        for (size_t j = 0; j < pictures.size(); ++j)
            EXPECT_FALSE (picture->hasSamePixels (*pictures[j])) << "the same picture as " << embedded[j].fileName;
        pictures.push_back (picture);
    }
}

TEST (FactoryPresets, TheArchiveCarriesThemForTheDice)
{
    const BuiltArchiveEnvironment archive;
    const auto names = getResourceNames ("Layer_Presets", true);
    ASSERT_EQ (names.size(), (int) expectedPresets().size());
    for (const auto& preset : expectedPresets())
    {
        const auto bytes = readResourceBytes ("Layer_Presets", juce::String ("Layer_Presets/") + preset.fileName);
        ASSERT_TRUE (bytes.has_value()) << preset.fileName;
        PresetContents contents;
        EXPECT_TRUE (readPresetContainer (bytes->getData(), bytes->getSize(), false, contents).wasOk()) << preset.fileName;
    }

    // The dice loads one of their stacks (its settings randomised).
    struct Component : public QuellaroAppComponent
    {
        std::unique_ptr<juce::InputStream> openResourceArchiveStream() override
        {
            auto stream = std::make_unique<juce::FileInputStream> (builtArchive());
            return stream->openedOk() ? std::move (stream) : nullptr;
        }
    };
    testing_support::useFreshHome();
    Component component;
    component.setup();
    // No preview is started, so nothing renders in the background while the random button swaps
    // the stack.
    component.setPreviewSuppressed (true);
    component.replacePhotos (smallPhoto(), smallPhoto());
    component.buildDefaultStack();
    // The index is dropped once the component exists, so the next lookup reads the archive afresh.
    forgetResourceArchiveIndex();
    // This button is not one of the component's own, so its name is what ties the click to the
    // random choice.
    juce::TextButton dice ("randomizeButton");
    component.buttonClicked (&dice);
    const auto stack = classesOf (*component.getLayerManager());
    bool known = false;
    // Both conditions must hold for the same preset. The classes alone would say little, since
    // many presets share a stack such as canvas and painting; the pending path names the one that
    // was picked.
    for (const auto& preset : expectedPresets())
        known = known || (preset.classes == stack && component.getPendingPresetPath().endsWith (preset.fileName));
    EXPECT_TRUE (known) << stack.joinIntoString (" ") << " from " << component.getPendingPresetPath();
}
