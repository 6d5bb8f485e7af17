/*
 * Renders a thumbnail for each preset file on a background thread. The constructor takes its own
 * small copy of the photo and a copy of the first effect, so run() does not work on the originals.
 * For each preset, run() fills a private LayerManager, renders it, empties it and posts the
 * picture as a message. The message reaches the main component on the message thread, if that
 * component still exists.
 */
#include "app/RenderPresetImagePreviewsThread.h"

#include "app/GenericAppComponent.h"
#include "foundation/data/PresetContainer.h"
#include "foundation/data/PresetFolders.h"
#include "foundation/geometry/ClipRect.h"
#include "layers/LayerManager.h"
#include "layers/PresetRenderingLayerCallback.h"
#include "layers/StaticImageLayer.h"

namespace
{
// Hands one finished thumbnail to the main component.
class RenderPresetImagePreviewsCallbackMessage final : public juce::CallbackMessage
{
public:
    RenderPresetImagePreviewsCallbackMessage (juce::Component::SafePointer<GenericAppComponent> o, const juce::String& p,
                                              SxRef<SxImageRgbaBytes> i)
        : owner (o), path (p), image (std::move (i)) {}

    // Runs on the message thread, where components are deleted, so the owner cannot go between the
    // test and the call. run() posts no null image.
    void messageCallback() override
    {
        if (owner != nullptr)
            owner->presetPreviewRendered (path, *image);
    }

private:
    juce::Component::SafePointer<GenericAppComponent> owner;
    const juce::String path;
    SxRef<SxImageRgbaBytes> image;
};

// Despite the name, the copy keeps the layer's settings; run() randomizes it afterwards.
std::unique_ptr<Layer> randomisedCopyOf (const Layer& layer)
{
    auto copy = layer.clone();
    copy->copySettingsFrom (&layer);
    return copy;
}
}

RenderPresetImagePreviewsThread::RenderPresetImagePreviewsThread (GenericAppComponent& o, const SxImageRgbaBytes& workingPhoto,
                                                                  const Layer* firstEffect, juce::StringArray presetFiles,
                                                                  juce::StringArray alreadyRendered)
    : juce::Thread ({}), owner (&o), source (workingPhoto.clone()), files (std::move (presetFiles)),
      rendered (std::move (alreadyRendered))
{
    source->resizeToFit (imageBoundsRect (previewSize, previewSize), SxImageRgbaBytes::Resampling::boxAverage);
    if (firstEffect != nullptr)
        firstEffectCopy = randomisedCopyOf (*firstEffect);
}

RenderPresetImagePreviewsThread::~RenderPresetImagePreviewsThread()
{
    // A negative timeout waits without limit. run() uses this object's members, so they must stay
    // until it has returned, even if a render has to finish first.
    stopThread (-1);
}

void RenderPresetImagePreviewsThread::run()
{
    // The scale relative to a photo 1024 long: a longest side of 128 gives 0.125.
    const float factor = (float) juce::jmax (source->width, source->height) / 1024.0f;
    PresetRenderingLayerCallback callback (source.get(), factor);
    LayerManager manager;
    manager.setCallback (&callback);
    LayerSettingsContext context;
    context.thumbnailRender = true;

    for (const auto& path : files)
    {
        const juce::File file (path);
        if (isLayerPresetFile (file) || rendered.contains (path))
            continue;

        // The photo is put back as the bottom layer only when the stack is empty.
        if (manager.getNumLayers() == 0)
        {
            auto base = std::make_unique<StaticImageLayer>();
            base->photo = source.get();
            base->setLayerCallback (&callback);
            manager.appendLayer (std::move (base));
        }
        if (firstEffectCopy != nullptr)
        {
            // Each preset starts from a fresh random copy, not from the layer the preset before it
            // worked on.
            auto layer = randomisedCopyOf (*firstEffectCopy);
            layer->randomizeSettings();
            layer->setLayerCallback (&callback);
            auto* added = layer.get();
            manager.appendLayer (std::move (layer));
            manager.selectLayer (added, true);
        }
        PresetContents contents;
        // If the file cannot be read, the layers already in place are rendered as they are.
        if (readPresetFile (file, false, contents).wasOk())
            manager.loadLayers (contents.settings, &callback, context, false);

        LayerRenderInfo info;
        info.resolutionFactor = factor;
        info.smallPreview = true;
        manager.markAllNeedRender();
        manager.setPendingRenderInfo (info);
        auto image = manager.renderLayers (nullptr, true);
        manager.removeAllLayers (false, true);

        // Checked after the render, so a stop request waits for one picture at most, and that
        // picture is dropped.
        if (threadShouldExit())
            return;
        // The message queue takes over the message and deletes it after delivery, hence the bare
        // new.
        if (image != nullptr)
            (new RenderPresetImagePreviewsCallbackMessage (owner, path, std::move (image)))->post();
    }
}
