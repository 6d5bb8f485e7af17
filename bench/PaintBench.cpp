// Paints a photo with the default stack (canvas, then the "Alla Prima" layer) at the working
// size and at full size (or a given long side) with fixed settings and seed, prints where
// the time goes, and writes both paintings as PNG files into the current folder.
//
//     bench_PaintBench [photo] [long side]
//
// Without arguments it paints ../shared/photos/lake.jpg beside the project. With gmic on
// the path it also times gmic's brush filter on the same working image for comparison. The
// last line is for scripts:
// PaintBench working=<W>x<H> <s>s full=<W>x<H> <s>s stamps=<n> gmic=<s or none>

#include "effects/painting/PaintingLinks.h"
#include "effects/painting/PhotoTensorField.h"
#include "effects/painting/QuellaroEffect.h"
#include "effects/finishing/CanvasEffectV2.h"
#include "layers/LayerManager.h"
#include "layers/StaticImageLayer.h"

#include "foundation/data/AppEnvironment.h"
#include "foundation/data/ResourceArchive.h"
#include "foundation/image/ImageFiles.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/paint/TensorField.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteRenderer.h"

#include <chrono>
#include <cstdio>

namespace
{
double secondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

// The archive is packed into the build's bin folder; the bench runs from bench/.
class BenchEnvironment : public AppEnvironment
{
public:
    std::unique_ptr<juce::InputStream> openResourceArchiveStream() override
    {
        const auto exe = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
        for (const auto& folder : { exe, exe.getSiblingFile ("bin") })
        {
            auto stream = std::make_unique<juce::FileInputStream> (folder.getChildFile (getResourceArchiveName() + ".bin"));
            if (stream->openedOk())
                return stream;
        }
        return nullptr;
    }
};

juce::File defaultPhoto()
{
    const auto project = juce::File (__FILE__).getParentDirectory().getParentDirectory();
    const juce::File candidates[] = { project.getSiblingFile ("shared").getChildFile ("photos/lake.jpg"),
                                      juce::File::getCurrentWorkingDirectory().getChildFile ("../shared/photos/lake.jpg") };
    for (const auto& file : candidates)
        if (file.existsAsFile())
            return file;
    return {};
}

void fixSettings (QuellaroEffect& layer)
{
    layer.seed = 42.0f;
    layer.mBrushSize = 0.3f;
    layer.brushThickness = 0.75f;
    layer.brushStyle = 1;
    layer.mVariation = 0.3f;
    layer.canvasDepth = 0.25f;
    layer.overlayStrength = 0.0f;
    layer.saturation = 0.15f;
    layer.strokeColorShift = 0.0f;
    layer.bristleStrength = 0.35f;
    layer.bristleDepth = 0.4f;
    layer.bristleStyle = 0;
    layer.spill = 0.35f;
    layer.detailBrushSize = 0.15f;
    layer.initialFill = true;
}

SxRef<SxImageRgbaBytes> scaledCopy (const SxImageRgbaBytes& photo, int longSide)
{
    const float k = (float) longSide / (float) std::max (photo.width, photo.height);
    const int w = std::max (1, (int) std::lround (photo.width * k)), h = std::max (1, (int) std::lround (photo.height * k));
    auto copy = photo.clone();
    if (w != photo.width || h != photo.height)
        copy->resize (w, h, SxImageRgbaBytes::Resampling::bilinearWhenEnlarging);
    return copy;
}

bool writePng (const SxImageRgbaBytes& image, const juce::File& file)
{
    juce::Image out;
    image.toJuceImage (out);
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (out, stream);
}

struct Painted
{
    int width = 0, height = 0;
    double seconds = 0.0;
    size_t stamps = 0;
};

// The stack the application starts with: the photo, the canvas layer, the painting layer.
class BenchStack : public LayerManagerCallback
{
public:
    explicit BenchStack (const SxImageRgbaBytes& photo)
        : factor ((float) std::max (photo.width, photo.height) / 1024.0f)
    {
        manager.setCallback (this);
        auto base = std::make_unique<StaticImageLayer>();
        base->photo = const_cast<SxImageRgbaBytes*> (&photo);
        manager.appendLayer (std::move (base));
        auto canvasLayer = std::make_unique<CanvasEffectV2>();
        canvas = canvasLayer.get();
        canvas->canvasDepth = 0.5f;
        canvas->canvasScale = 0.5f;
        canvas->canvasStyle = 0;
        canvas->paintedEdgeStrength = 0.0f;
        canvas->strokeSizeStrength = 0.75f;
        canvas->canvasBlendStrength = 0.75f;
        manager.appendLayer (std::move (canvasLayer));
        auto paintingLayer = std::make_unique<QuellaroEffect>();
        painting = paintingLayer.get();
        fixSettings (*painting);
        manager.appendLayer (std::move (paintingLayer));
    }
    float getResolutionFactor() override { return factor; }

    LayerManager manager;
    CanvasEffectV2* canvas = nullptr;
    QuellaroEffect* painting = nullptr;
    float factor;
};

Painted paint (const SxImageRgbaBytes& photo, bool fullSize, const juce::File& output)
{
    Painted result { photo.width, photo.height };
    BenchStack stack (photo);
    stack.manager.setHighResolution (fullSize);
    const auto start = std::chrono::steady_clock::now();
    const SxRef<SxImageRgbaBytes> painting = SxRef<SxImageRgbaBytes>::adopt (stack.manager.renderLayers (nullptr, true));
    result.seconds = secondsSince (start);
    const auto& t = stack.painting->getLastRenderTimes();
    result.stamps = t.stamps;
    std::printf ("%s %d x %d: %.3f s for the stack (painting: colours %.3f, generation %.3f, draw %.3f, depth %.3f, "
                 "relief %.3f); %zu stamps (+%zu depth), %.0f stamps/s drawn\n",
                 fullSize ? "full" : "working", photo.width, photo.height, result.seconds, t.colours, t.generation,
                 t.draw, t.depth, t.relief, t.stamps, t.depthStamps, t.draw > 0.0 ? (double) t.stamps / t.draw : 0.0);

    {
        // A read-back of a framebuffer of the painting's size on its own.
        const ScopedGpuRender gpu;
        GLuint framebuffer = 0, texture = 0;
        const int edge = getSpriteTileEdge();
        const int w = std::min (photo.width, edge), h = std::min (photo.height, edge);
        SxImageRgbaBytes probe (w, h);
        if (gpu.isReady() && createFramebufferTexture (w, h, framebuffer, texture) == GL_FRAMEBUFFER_COMPLETE)
        {
            const auto readStart = std::chrono::steady_clock::now();
            readTextureIntoImage (texture, probe);
            const double tiles = std::ceil ((double) photo.width / edge) * std::ceil ((double) photo.height / edge);
            std::printf ("  read-back of %d x %d: %.1f ms (x %.0f tiles)\n", w, h, secondsSince (readStart) * 1000.0, tiles);
        }
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
        if (texture != 0)
            glDeleteTextures (1, &texture);
        if (framebuffer != 0)
            glDeleteFramebuffers (1, &framebuffer);
    }

    if (painting != nullptr && writePng (*painting, output))
        std::printf ("  wrote %s\n", output.getFullPathName().toRawUTF8());
    else
        std::printf ("  could not write %s\n", output.getFullPathName().toRawUTF8());
    return result;
}

// gmic's brush filter on the working painting's photo, as an outside yardstick.
juce::String timeGmic (const juce::File& working, const juce::File& output)
{
    juce::StringArray command { "gmic", working.getFullPathName(), "40,40", "gaussian[-1]", "10,4", "spread[-1]",
                                "10,0", "brushify[0]", "[1],1", "rm[1]", "o", output.getFullPathName() };
    juce::ChildProcess gmic;
    const auto start = std::chrono::steady_clock::now();
    if (! gmic.start (command))
        return "none";
    gmic.readAllProcessOutput();   // drained so that it never blocks on a full pipe
    gmic.waitForProcessToFinish (600000);
    if (gmic.getExitCode() != 0)
        return "none";
    return juce::String (secondsSince (start), 3);
}
} // namespace

int main (int argc, char** argv)
{
    juce::File photoFile = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]) : defaultPhoto();
    if (argc <= 1 && ! photoFile.existsAsFile())
    {
        std::printf ("PaintBench: no photo given and ../shared/photos/lake.jpg is not beside the project; nothing to do\n");
        return 0;
    }
    const LoadedImage loaded = loadImageFile (photoFile.getFullPathName());
    if (loaded.image == nullptr || loaded.status.failed())
    {
        std::printf ("PaintBench: cannot read %s: %s\n", photoFile.getFullPathName().toRawUTF8(),
                     loaded.status.getErrorMessage().toRawUTF8());
        return 1;
    }

    BenchEnvironment environment;
    AppEnvironment::install (&environment);
    loadResourceArchiveIndex();
    if (getResourceGroupCount ("Brushes_02") == 0)
    {
        std::printf ("PaintBench: the resource archive is missing; build the project first\n");
        return 1;
    }
    getPaintingLinks() = PaintingLinks();

    const SxImageRgbaBytes& original = *loaded.image;
    const int longSide = argc > 2 ? juce::String (argv[2]).getIntValue() : std::max (original.width, original.height);
    auto full = scaledCopy (original, std::max (16, longSide));
    auto working = scaledCopy (original, std::min (2000, std::max (original.width, original.height)));

    auto start = std::chrono::steady_clock::now();
    setPhotoTensorField (computeTensorField (*full, false, 1.75f, 1.0f));
    std::printf ("field of %d x %d: %.3f s\n", full->width, full->height, secondsSince (start));

    const juce::String name = photoFile.getFileNameWithoutExtension();
    const auto folder = juce::File::getCurrentWorkingDirectory();
    const auto workingFile = folder.getChildFile (name + "-working.png");
    const Painted w = paint (*working, false, workingFile);
    const Painted f = paint (*full, true, folder.getChildFile (name + "-full.png"));

    juce::String gmic = "none";
    if (workingFile.existsAsFile())
    {
        gmic = timeGmic (workingFile, folder.getChildFile (name + "-gmic.png"));
        if (gmic != "none")
            std::printf ("gmic brushify: %s s (%.2f x the working painting)\n", gmic.toRawUTF8(),
                         gmic.getDoubleValue() / std::max (w.seconds, 1e-9));
    }

    std::printf ("PaintBench working=%dx%d %.3fs full=%dx%d %.3fs stamps=%zu gmic=%s\n", w.width, w.height, w.seconds,
                 f.width, f.height, f.seconds, f.stamps, gmic.toRawUTF8());
    AppEnvironment::install (nullptr);
    return 0;
}
