#include "effects/EffectsTestSupport.h"
#include "effects/painting/MaskStrokes.h"
#include "effects/painting/PaintingLinks.h"
#include "effects/painting/QuellaroEffect.h"
#include "effects/painting/SharedLayerState.h"

#include "foundation/data/SxPropertySet.h"
#include "layers/LayerRenderInfo.h"
#include "toolkit/widgets/SxLabelSlider.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// One stored state of the three links, every link on.
struct LinkedState
{
    float canvas, enhance, finish;
    const char* name;
};

SxPropertySet storedLinks (const LinkedState& state)
{
    SxPropertySet set;
    for (const char* key : { "canvasStrengthLinked", "colorEnhanceLinked", "artisticFinishLinked" })
        set.setBoolValue (key, true);
    set.setFloatValue ("canvasStrengthGlobal", state.canvas);
    set.setFloatValue ("colorEnhanceStrengthGlobal", state.enhance);
    set.setFloatValue ("artisticFinishStrengthGlobal", state.finish);
    set.setStringValue ("artisticFinishFilenameGlobal", state.name);
    return set;
}

} // namespace

// The message thread writes the links the ways the application does (stored sets loaded,
// the linked slider dragged) and the mask brush through its controls,
// while a worker reads them as renders do. Every read is one of the written states, never
// a mix, and one render sees the same values in every step. Torn strings and mixed states
// show here without a lock; the sanitizer run sees any access that is not guarded.
TEST (SharedLayerState, RendersReadWholeWrittenStatesWhileTheMessageThreadWrites)
{
    FreshShared shared;
    const LinkedState states[] = { { 0.25f, 0.125f, 0.375f, "Artistic_02" }, { 0.75f, 0.625f, 0.875f, "Artistic_07" } };
    const SxPropertySet sets[] = { storedLinks (states[0]), storedLinks (states[1]) };
    const LayerSettingsContext document;

    QuellaroEffect layer;
    layer.buildSettingsInterface();
    float ownCanvas = 0.5f, ownEnhance = 0.5f, ownFinish = 0.5f;
    juce::String ownName ("Artistic_03");
    LinkedLayerValues writer (ownCanvas, ownEnhance, ownFinish, ownName, {});
    writer.load (sets[0], document);
    layer.refreshControls();
    auto* canvasSlider = dynamic_cast<SxLabelSlider*> (findOnPages (layer, "canvasStrengthSlider"));
    ASSERT_NE (canvasSlider, nullptr);
    ASSERT_EQ (canvasSlider->slider->valuePointer, &getPaintingLinks().canvasStrength);

    const float brushSizes[] = { 40.0f, 160.0f };
    getMaskBrushSettings().size = brushSizes[0];

    std::atomic<bool> started { false }, finished { false };
    std::atomic<int> renders { 0 }, mixed { 0 }, changedWithinRender { 0 }, strangeBrush { 0 };
    std::thread render ([&]
    {
        float canvas = 0.0f, enhance = 0.0f, finish = 0.0f;
        juce::String name;
        LinkedLayerValues values (canvas, enhance, finish, name, {});
        auto isState = [&states] (const LinkedLayerValues::Values& v)
        {
            for (const auto& s : states)
                if (v.colorEnhance == s.enhance && v.artisticFinishStrength == s.finish && v.artisticFinishName == s.name)
                    return v.canvasStrength == states[0].canvas || v.canvasStrength == states[1].canvas;
            return false;
        };
        auto sameValues = [] (const LinkedLayerValues::Values& a, const LinkedLayerValues::Values& b)
        {
            return a.canvasStrength == b.canvasStrength && a.colorEnhance == b.colorEnhance
                   && a.artisticFinishStrength == b.artisticFinishStrength && a.artisticFinishName == b.artisticFinishName;
        };
        started = true;
        for (bool last = false; ! last;)
        {
            last = finished.load();
            {
                const LinkedLayerValues::ScopedRenderValues oneRender (values);
                const auto first = values.resolve();
                if (! isState (first))
                    ++mixed;
                // The render's later steps read the values one at a time.
                const LinkedLayerValues::Values later { values.getCanvasStrength(), values.getColorEnhance(),
                                                        values.getArtisticFinishStrength(), values.getArtisticFinishName() };
                if (! sameValues (first, later))
                    ++changedWithinRender;
            }
            // The painting layer's own getters, as its render steps call them.
            if (layer.getArtisticFinishName().isEmpty() || layer.getCanvasStrength() < 0.0f)
                ++mixed;
            const auto brush = readShared (getMaskBrushSettings());
            if (brush.size != brushSizes[0] && brush.size != brushSizes[1])
                ++strangeBrush;
            ++renders;
        }
    });

    while (! started)
        std::this_thread::yield();
    for (int i = 0; i < 20000; ++i)
    {
        const int k = i % 2;
        writer.load (sets[k], document);
        if (i % 40 == 0)
        {
            canvasSlider->slider->setValue (states[1 - k].canvas, juce::sendNotificationSync);
            layer.controlChanged (control ("manualBrushSizeSlider", brushSizes[(i / 40) % 2]).get());
        }
    }
    finished = true;
    render.join();

    EXPECT_GT (renders.load(), 0);
    EXPECT_EQ (mixed.load(), 0);
    EXPECT_EQ (changedWithinRender.load(), 0);
    EXPECT_EQ (strangeBrush.load(), 0);
    layer.destroyControls();
}

// A layer copy (also made off the message thread, for preset thumbnails) takes the links it
// was saved with; loading it must not write them back over a change made in between.
TEST (SharedLayerState, ACopyLeavesTheLinksAsTheMessageThreadLeftThem)
{
    FreshShared shared;
    float canvas = 0.2f, enhance = 0.3f, finish = 0.4f;
    juce::String name ("Artistic_03");
    LinkedLayerValues source (canvas, enhance, finish, name, {});
    ASSERT_TRUE (source.toggleLink ("canvasStrengthLinkButton"));
    SxPropertySet saved;
    source.save (saved, true);

    ASSERT_TRUE (source.toggleLink ("canvasStrengthLinkButton"));   // unlinked meanwhile
    float copyCanvas = 0.0f, copyEnhance = 0.0f, copyFinish = 0.0f;
    juce::String copyName;
    LinkedLayerValues copy (copyCanvas, copyEnhance, copyFinish, copyName, {});
    LayerSettingsContext copying;
    copying.copyBetweenLayers = true;
    copy.load (saved, copying);
    EXPECT_FALSE (getPaintingLinks().canvasStrengthLinked);

    // A document load still sets them.
    copy.load (saved, LayerSettingsContext {});
    EXPECT_TRUE (getPaintingLinks().canvasStrengthLinked);
    EXPECT_EQ (getPaintingLinks().canvasStrength, 0.2f);
}
