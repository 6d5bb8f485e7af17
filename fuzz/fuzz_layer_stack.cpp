// A stored layer stack and a layer preset, as projects, presets and undo states hold them:
// a property-set record of class names and each layer's settings as XML text. Every layer
// kind the application registers is here, over a small photo, and what loads is rendered
// through the real layers and GPU passes as a preset thumbnail is: stored numbers reach the
// stroke generators, the mask and the finishing passes. The lighting model's stored form
// ("shading") is read from the same record.

#include "FuzzSupport.h"
#include "effects/LayerKinds.h"
#include "effects/painting/PhotoTensorField.h"
#include "foundation/data/AppEnvironment.h"
#include "foundation/data/ResourceArchive.h"
#include "foundation/data/SxPropertySet.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/paint/SxShading.h"
#include "foundation/paint/TensorField.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "layers/StaticImageLayer.h"

namespace
{
constexpr int photoWidth = 64, photoHeight = 48;

// The archive the fuzz build packed, so the layers find their brushes and grounds.
class FuzzArchive : public AppEnvironment
{
public:
    std::unique_ptr<juce::InputStream> openResourceArchiveStream() override
    {
        const auto file = juce::File (QUELLARO_BINARY_DIR).getChildFile ("bin").getChildFile (getResourceArchiveName() + ".bin");
        auto stream = std::make_unique<juce::FileInputStream> (file);
        return stream->openedOk() ? std::move (stream) : nullptr;
    }
};

class Shell : public LayerCallback, public LayerManagerCallback
{
public:
    SxImageRgbaBytes* getSourceImage() override { return photo; }
    float getResolutionFactor() override { return (float) photoWidth / 1024.0f; }
    void recordUndoState() override {}
    SxImageRgbaBytes* photo = nullptr;
};

SxImageRgbaBytes* photo = nullptr;
bool rendersOnGpu = false;

SxImageRgbaBytes* makePhoto()
{
    auto* image = new SxImageRgbaBytes (photoWidth, photoHeight);
    for (int y = 0; y < photoHeight; ++y)
        for (int x = 0; x < photoWidth; ++x)
            image->setPixel (packColour (255, (uint8_t) (x * 4), (uint8_t) (y * 5), (uint8_t) ((x + y) * 2)), x, y);
    return image;
}
}

// The layer kinds registered as the application registers them.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz_support::useTemporaryHome();
    static FuzzArchive archive;
    AppEnvironment::install (&archive);
    loadResourceArchiveIndex();

    for (auto& kind : makeEveryLayerKind())
        registerEffectPrototype (std::move (kind));

    photo = makePhoto();
    setPhotoTensorField (computeTensorField (*photo, false, 1.75f, 1.0f));
    rendersOnGpu = useSharedContext();
    if (rendersOnGpu)
        releaseSharedContext();
    else
        std::fprintf (stderr, "fuzz_layer_stack: no offscreen GPU context; stacks load but do not render\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    SxPropertySet set;
    juce::MemoryInputStream in (data, size, false);
    set.readFromStream (in);

    Shell shell;
    shell.photo = photo;
    LayerManager manager;
    manager.setCallback (&shell);
    auto base = std::make_unique<StaticImageLayer>();
    base->photo = photo;
    manager.appendLayer (std::move (base));

    manager.loadLayers (set, &shell, LayerSettingsContext(), false);
    manager.appendLayersFromPreset (set, &shell, false);
    if (rendersOnGpu)
    {
        // As a preset thumbnail renders: a full-size painting samples its colours from an
        // image 2000 pixels wide whatever the photo, many seconds per input under the
        // sanitizers. The normal suite renders stored stacks at full size.
        LayerRenderInfo info;
        info.resolutionFactor = shell.getResolutionFactor();
        info.smallPreview = true;
        manager.setPendingRenderInfo (info);
        manager.markAllNeedRender();
        const auto picture = manager.renderLayers (nullptr, false);
        FUZZ_CHECK (picture == nullptr || (picture->width == photoWidth && picture->height == photoHeight));
    }

    // The aged paint layer's lighting model stores itself in the same kind of record.
    SxShading shading;
    shading.load (set, "shading");
    SxPropertySet lit;
    shading.save (lit, "shading");
    SxShading reread;
    reread.load (lit, "shading");
    FUZZ_CHECK (reread.lights.size() == shading.lights.size());

    // What loaded must save and load again.
    SxPropertySet saved;
    manager.saveLayers (saved, LayerSettingsContext());
    LayerManager again;
    again.loadLayers (saved, nullptr, LayerSettingsContext(), false);
    return 0;
}
