#pragma once

#include "foundation/data/AppEnvironment.h"
#include "foundation/data/ResourceArchive.h"
#include "effects/painting/MaskStrokes.h"
#include "effects/painting/PaintingLinks.h"
#include "layers/Layer.h"

#include <juce_core/juce_core.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Points the resource archive at the one the build packed beside the program for the
// lifetime of the object.
class BuiltArchive : public AppEnvironment
{
public:
    BuiltArchive()
    {
        AppEnvironment::install (this);
        loadResourceArchiveIndex();
    }

    ~BuiltArchive() override
    {
        AppEnvironment::install (nullptr);
        forgetResourceArchiveIndex();
    }

    std::unique_ptr<juce::InputStream> openResourceArchiveStream() override
    {
        const juce::File file = juce::File (QUELLARO_BINARY_DIR).getChildFile ("bin").getChildFile (getResourceArchiveName() + ".bin");
        auto stream = std::make_unique<juce::FileInputStream> (file);
        return stream->openedOk() ? std::move (stream) : nullptr;
    }
};

// The first component of that name in the tree under root, root included.
inline juce::Component* findNamed (juce::Component& root, const juce::String& name)
{
    if (root.getName() == name)
        return &root;
    for (auto* child : root.getChildren())
        if (auto* found = findNamed (*child, name))
            return found;
    return nullptr;
}

inline juce::Component* findOnPages (Layer& layer, const juce::String& name)
{
    for (auto* page : layer.getSettingsPages())
        if (auto* found = findNamed (*page, name))
            return found;
    return nullptr;
}

// The state every layer shares (the painting links and the mask brushes' settings) fresh
// for a test, and fresh again after it.
struct FreshShared
{
    FreshShared() { reset(); }
    ~FreshShared() { reset(); }
    static void reset()
    {
        getPaintingLinks() = PaintingLinks();
        getMaskBrushSettings() = MaskBrushSettings();
        getSoftMaskBrushSettings() = MaskBrushSettings();
        getAgedMaskBrushSettings() = MaskBrushSettings();
    }
};

// A control as the pages name it, holding value: what a layer's controlChanged is handed.
inline std::unique_ptr<juce::Component> control (const juce::String& name, double value = 0.0)
{
    auto slider = std::make_unique<juce::Slider> (name);
    slider->setRange (0.0, 1000.0);
    slider->setValue (value, juce::dontSendNotification);
    return slider;
}
