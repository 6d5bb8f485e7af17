// Stored stacks come from other people's machines (presets, projects, exchange files): every
// number in them is checked before it sizes or indexes anything. Each layer kind loads any
// stored number as a value the user could have set and renders a small photo with it.

#include "FinishingTestSupport.h"

#include "effects/LayerKinds.h"
#include "effects/painting/PaintingLinks.h"
#include "effects/painting/PhotoTensorField.h"
#include "effects/painting/QuellaroEffect.h"
#include "foundation/data/SharedHelpers.h"
#include "foundation/data/SxPropertySet.h"
#include "foundation/paint/TensorField.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "layers/LayerRegistry.h"

#include <gtest/gtest.h>

namespace
{
constexpr int photoWidth = 64, photoHeight = 48;

void registerEveryLayerKind()
{
    static const bool registered = []
    {
        for (auto& kind : makeEveryLayerKind())
            registerEffectPrototype (std::move (kind));
        return true;
    }();
    (void) registered;
}

// A stack of one layer as a project stores it: the layer's settings as XML text.
SxPropertySet stackOf (const juce::String& className, const SxPropertySet& settings)
{
    SxPropertySet stack;
    stack.setIntValue ("LayerCount", 1);
    stack.setIntValue ("SelectedLayer", 1);
    stack.setStringValue ("ClassName1", className);
    stack.setStringValue ("EffectDictionary1", settings.createXml ("plist")->toString());
    return stack;
}

// The photo, its structure field and the stack's owner, with a stored stack loaded above.
struct LoadedStack
{
    explicit LoadedStack (const SxPropertySet& stack) : photo (photoWidth, photoHeight)
    {
        registerEveryLayerKind();
        getPaintingLinks() = PaintingLinks();
        for (int y = 0; y < photoHeight; ++y)
            for (int x = 0; x < photoWidth; ++x)
                photo.image->setPixel (packColour (255, (uint8_t) (x * 4), (uint8_t) (y * 5), (uint8_t) (200 - x - y)), x, y);
        setPhotoTensorField (computeTensorField (*photo.image, false, 1.75f, 1.0f));
        shell.factor = (float) photoWidth / 1024.0f;
        appendPhotoLayer (manager, shell, photo.image);
        manager.loadLayers (stack, &shell, {}, false);
    }
    ~LoadedStack() { setPhotoTensorField (SxTensorField()); }

    Layer* layer() const { return manager.getNumLayers() > 1 ? manager.getLayer (1) : nullptr; }

    void expectRenders()
    {
        manager.markAllNeedRender();
        const auto picture = manager.renderLayers (nullptr, false);
        ASSERT_NE (picture, nullptr);
        EXPECT_EQ (picture->width, photoWidth);
        EXPECT_EQ (picture->height, photoHeight);
    }

    BuiltArchive archive;
    TestPhotoHolder photo;
    FinishingShell shell;
    LayerManager manager;
};

// Every declared number within its range, and no number anywhere that is not finite.
void expectSettableValues (const Layer& layer)
{
    for (const auto& row : layer.getSettingsTable().getRows())
    {
        SCOPED_TRACE (row.key);
        if (row.kind == LayerSettingRow::Kind::number)
        {
            ASSERT_TRUE (std::isfinite (*row.floatField)) << *row.floatField;
            if (row.hasRange)
            {
                EXPECT_GE (*row.floatField, row.rangeMin);
                EXPECT_LE (*row.floatField, row.rangeMax);
            }
        }
        if (row.kind == LayerSettingRow::Kind::integer && row.hasRange)
        {
            EXPECT_GE (*row.intField, row.rangeMin);
            EXPECT_LE (*row.intField, row.rangeMax);
        }
    }
    if (auto* painting = dynamic_cast<const QuellaroEffect*> (&layer))
        for (const auto& stroke : painting->copyMaskStrokes())
        {
            EXPECT_TRUE (stroke.brushOpacity >= 0.0f && stroke.brushOpacity <= 1.0f) << stroke.brushOpacity;
            for (const auto& p : stroke.points)
                EXPECT_TRUE (p.z >= 0.0f && p.z <= 1.0f) << p.z;
        }
}

bool isNumber (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789.-+e");
}

class StoredStack : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (useSharedContext()) << "no offscreen GPU context";
        releaseSharedContext();
    }
};
}

TEST_F (StoredStack, EveryLayerKindHoldsEveryDamagedNumberAndRenders)
{
    for (auto& kind : makeEveryLayerKind())
    {
        const auto className = getClassNameOf (*kind);
        // A stroke and an ellipse, so that their stored numbers are there to be damaged.
        if (auto* painting = dynamic_cast<QuellaroEffect*> (kind.get()))
        {
            MaskStroke stroke;
            stroke.points = { SxPoint (10.0f, 10.0f), SxPoint (40.0f, 30.0f) };
            stroke.brushSize = 12.0f;
            painting->setMaskStrokes ({ stroke });
            SxEllipse ellipse;
            ellipse.center = SxPoint (30.0f, 20.0f);
            ellipse.radii = SxPoint (15.0f, 10.0f);
            ellipse.updateRotation();
            painting->setEllipses ({ ellipse });
        }
        SxPropertySet saved;
        kind->saveSettings (saved, {});

        for (const char* damaged : { "nan", "inf", "-inf", "1e30", "-1e30" })
        {
            SCOPED_TRACE (className + " " + damaged);
            SxPropertySet settings = saved;
            const auto keys = settings.getAllProperties().getAllKeys();
            for (const auto& key : keys)
                if (isNumber (settings.getValue (key)) && key != "layerName")
                    settings.setValue (key, damaged);

            LoadedStack stack (stackOf (className, settings));
            ASSERT_NE (stack.layer(), nullptr);
            // The older canvas class loads as its successor.
            EXPECT_EQ (getClassNameOf (*stack.layer()), getClassNameOf (*createLayerByClassName (className)));
            expectSettableValues (*stack.layer());
            stack.expectRenders();
        }
    }
}

TEST_F (StoredStack, DamagedStacksFoundByFuzzingLoadHeldValuesAndRender)
{
    // Each once gave undefined float-to-int conversions, a 57.6 GB allocation or a render
    // of many seconds.
    struct Case
    {
        const char* file;
        const char* key;
        float held;
    };
    const Case cases[] = {
        { "stack-painting-brush-size-nan.bin", "mBrushSize", 0.0f },
        { "stack-background-paint-brush-size-1e8.bin", "mBrushSize", 1.0f },
        { "stack-painting-colour-shift-nan.bin", "strokeColorShift", 0.0f },
        { "stack-painting-thickness-1.8e28.bin", "brushThickness", 1.0f },
        { "stack-painting-bristle-strength-2575.bin", "bristleStrength", 1.0f },
        { "stack-painting-stroke-opacity-nan-pressure-inf.bin", "mBrushSize", 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        juce::FileInputStream in (juce::File (QUELLARO_TEST_DATA_DIR).getChildFile (c.file));
        ASSERT_TRUE (in.openedOk());
        SxPropertySet set;
        ASSERT_GT (set.readFromStream (in), 0);

        LoadedStack stack (set);
        ASSERT_NE (stack.layer(), nullptr);
        auto* field = stack.layer()->getSettingsTable().findFloat (c.key);
        ASSERT_NE (field, nullptr);
        EXPECT_EQ (*field, c.held);
        expectSettableValues (*stack.layer());
        stack.expectRenders();
    }

    // The stroke's opacity read as not a number is the stored default; its pressure is full.
    juce::FileInputStream in (juce::File (QUELLARO_TEST_DATA_DIR).getChildFile ("stack-painting-stroke-opacity-nan-pressure-inf.bin"));
    SxPropertySet set;
    set.readFromStream (in);
    LoadedStack stack (set);
    const auto strokes = dynamic_cast<QuellaroEffect&> (*stack.layer()).copyMaskStrokes();
    ASSERT_EQ (strokes.size(), 1u);
    EXPECT_EQ (strokes[0].brushOpacity, 0.5f);
    ASSERT_EQ (strokes[0].points.size(), 2u);
    EXPECT_EQ (strokes[0].points[0].z, 1.0f);
}
