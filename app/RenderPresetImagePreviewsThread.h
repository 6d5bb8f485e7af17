#pragma once

#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/image/SxSmartPtr.h"
#include "layers/Layer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class GenericAppComponent;

// Renders 300 x 300 thumbnails of the presets that have none yet, each over a copy of the
// working photo with a stack of its own, and hands each finished one to the main
// component on the message thread (presetPreviewRendered). Layer presets are skipped.
// Everything it renders from is copied when it is made, so the worker never touches the
// document's stack. Checks for a stop request after each preset.
class RenderPresetImagePreviewsThread : public juce::Thread
{
public:
    // firstEffect: the document's first effect layer (null: none); each preset starts
    // from a copy of it with random settings, so one that loads nothing previews as that.
    RenderPresetImagePreviewsThread (GenericAppComponent& owner, const SxImageRgbaBytes& workingPhoto,
                                     const Layer* firstEffect, juce::StringArray presetFiles,
                                     juce::StringArray alreadyRendered);
    ~RenderPresetImagePreviewsThread() override;

    void run() override;

    static constexpr int previewSize = 300;

private:
    juce::Component::SafePointer<GenericAppComponent> owner;
    SxRef<SxImageRgbaBytes> source;
    std::unique_ptr<Layer> firstEffectCopy;
    const juce::StringArray files, rendered;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenderPresetImagePreviewsThread)
};
