// Paints a photo with the default stack (canvas, then the "Alla Prima" layer) at the working
// size and at full size (or a given long side) with fixed settings and seed, prints where
// the time goes, and writes both paintings as PNG files into the current folder.
//
//     bench_PaintBench [photo] [long side]
//
// Without arguments it paints ../shared/photos/lake.jpg beside the project. It times, with
// one line per layer and per step:
// - the first paint of the working photo in a fresh process (the tensor field, the archive
//   entries, the sheets and the GPU programs included);
// - warm re-renders of the same stack after one change each (brush size, colour enhance,
//   the canvas layer's strength), and whether the last equals a cold render of the same
//   settings byte for byte;
// - the full-size render;
// - export24: the photo enlarged to 6000 x 4000, rendered at that size and written as a
//   JPEG, timed as a whole.
// With gmic on the path it also times gmic's brush filter on the same working image for
// comparison. The last line is for scripts:
// PaintBench working=<W>x<H> <s>s full=<W>x<H> <s>s stamps=<n> gmic=<s or none>
//            first=<s> rerender=<s> export24=<s> peak=<MB>
// where rerender is the slowest of the three re-renders and peak the process's peak
// resident memory. The machine's load shows in every figure: compare steps, not runs.

#include "effects/painting/PaintingLinks.h"
#include "effects/painting/PhotoTensorField.h"
#include "effects/painting/QuellaroEffect.h"
#include "effects/finishing/CanvasEffectV2.h"
#include "layers/LayerManager.h"
#include "layers/StaticImageLayer.h"

#include "foundation/data/AppEnvironment.h"
#include "foundation/data/ResourceArchive.h"
#include "foundation/data/ResourceArchiveNames.h"
#include "foundation/image/ImageFiles.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/paint/TensorField.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteRenderer.h"
#include "platform/ImageWriter.h"
#include "platform/PlatformImage.h"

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

// The canvas layer draws its edge when it is made; the bench takes the first real edge of the
// archive, so that every run does the same work.
void fixCanvasEdge (CanvasEffectV2& canvas)
{
    canvas.paintedEdgeStyleMode = CanvasEffectV2::artisticEdgeStyle;
    canvas.artisticEdge = 0.3f;
    for (const auto& edge : getResourceNames (archiveGroups::edgeThumbnails, false))
    {
        if (edge != "aNone")
        {
            canvas.edgeImageName = edge;
            break;
        }
    }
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
        fixCanvasEdge (*canvas);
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

// One line per layer of the stack's last render, with its steps.
void printLayerSteps (BenchStack& stack)
{
    const auto& times = stack.manager.getLastLayerTimes();
    for (size_t i = 0; i < times.size(); ++i)
    {
        const auto& steps = stack.manager.getLayer ((int) i)->getRenderSteps();
        std::printf ("  %-12s %.3f s%s%s\n", times[i].name.toRawUTF8(), times[i].seconds,
                     steps.getSteps().empty() ? " (kept its image)" : ": ", steps.describe().toRawUTF8());
    }
}

Painted paint (BenchStack& stack, const SxImageRgbaBytes& photo, bool fullSize, const juce::File& output)
{
    Painted result { photo.width, photo.height };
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
    printLayerSteps (stack);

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

// One setting change of the kind a user makes between two renders, made the way its control
// makes it.
struct BenchChange
{
    const char* what;
    void (*apply) (BenchStack& stack);
};

const BenchChange benchChanges[] = {
    { "brush size", [] (BenchStack& s) { s.painting->mBrushSize = 0.45f; s.painting->notifyChanged(); } },
    { "colour enhance", [] (BenchStack& s) { *s.painting->getColorEnhanceField() = 0.4f; s.painting->notifyChanged(); } },
    { "canvas strength", [] (BenchStack& s)
      {
          s.canvas->canvasDepth = 0.7f;
          juce::Component slider ("canvasSlider");
          s.canvas->controlChanged (&slider);
      } },
};

// Each change on the warm stack, rendered and timed as the preview renders it; then a cold
// stack with every change rendered once for the byte comparison. The slowest re-render.
double timeRerenders (BenchStack& stack, const SxImageRgbaBytes& photo)
{
    stack.manager.setHighResolution (false);
    double slowest = 0.0;
    for (const auto& change : benchChanges)
    {
        change.apply (stack);
        const auto start = std::chrono::steady_clock::now();
        stack.manager.renderLayers (nullptr, false);
        const double seconds = secondsSince (start);
        slowest = std::max (slowest, seconds);
        std::printf ("re-render after a %s change: %.3f s\n", change.what, seconds);
        printLayerSteps (stack);
    }

    const auto warm = SxRef<SxImageRgbaBytes>::adopt (stack.manager.renderLayers (nullptr, true));
    // The layers draw some settings at random when they are made: the cold stack takes the
    // warm one's.
    BenchStack cold (photo);
    cold.canvas->copySettingsFrom (stack.canvas);
    cold.painting->copySettingsFrom (stack.painting);
    for (Layer* layer : { (Layer*) cold.canvas, (Layer*) cold.painting })
        layer->setLayerManager (&cold.manager);
    const auto coldPicture = SxRef<SxImageRgbaBytes>::adopt (cold.manager.renderLayers (nullptr, true));
    std::printf ("  warm re-render %s the cold render of the same settings\n",
                 warm != nullptr && coldPicture != nullptr && warm->hasSamePixels (*coldPicture) ? "equals" : "DIFFERS FROM");
    return slowest;
}

// The photo enlarged to 6000 x 4000 (its field computed first, as opening it would), then the
// export as the user waits for it: the full-size render of the stack and the JPEG written.
double timeExport24 (const SxImageRgbaBytes& original, const juce::File& output)
{
    auto big = original.clone();
    big->resize (6000, 4000, SxImageRgbaBytes::Resampling::bilinearWhenEnlarging);
    auto start = std::chrono::steady_clock::now();
    setPhotoTensorField (computeTensorField (*big, false, 1.75f, 1.0f));
    std::printf ("field of 6000 x 4000 (when the photo opens): %.3f s\n", secondsSince (start));

    start = std::chrono::steady_clock::now();
    juce::Result written = juce::Result::fail ("no picture");
    {
        BenchStack stack (*big);
        stack.manager.setHighResolution (true);
        const auto picture = SxRef<SxImageRgbaBytes>::adopt (stack.manager.renderLayers (nullptr, true));
        std::printf ("export24 render: %.3f s\n", secondsSince (start));
        printLayerSteps (stack);
        if (picture != nullptr)
        {
            const auto writeStart = std::chrono::steady_clock::now();
            written = platform::ImageWriter (platform::ImageFileType::jpeg, output, {}).write (picture->createCGImage());
            std::printf ("  JPEG write: %.3f s\n", secondsSince (writeStart));
        }
    }
    const double seconds = secondsSince (start);
    if (written.failed())
        std::printf ("  export24 failed: %s\n", written.getErrorMessage().toRawUTF8());
    return seconds;
}

// The process's peak resident memory in megabytes; 0 where /proc does not tell.
double peakMegabytes()
{
    const auto status = juce::File ("/proc/self/status").loadFileAsString();
    for (const auto& line : juce::StringArray::fromLines (status))
        if (line.startsWith ("VmHWM:"))
            return line.fromFirstOccurrenceOf (":", false, false).trim().getDoubleValue() / 1024.0;
    return 0.0;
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
    const auto firstStart = std::chrono::steady_clock::now();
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

    // The first paint: what opening the photo and its first render cost, the archive's index
    // and the photo's field included (the photo's decoding and scaling are not).
    const double archiveSeconds = secondsSince (firstStart);
    auto start = std::chrono::steady_clock::now();
    setPhotoTensorField (computeTensorField (*full, false, 1.75f, 1.0f));
    const double fieldSeconds = secondsSince (start);
    std::printf ("archive index: %.3f s; field of %d x %d: %.3f s\n", archiveSeconds, full->width, full->height,
                 fieldSeconds);

    const juce::String name = photoFile.getFileNameWithoutExtension();
    const auto folder = juce::File::getCurrentWorkingDirectory();
    const auto workingFile = folder.getChildFile (name + "-working.png");
    BenchStack workingStack (*working);
    const Painted w = paint (workingStack, *working, false, workingFile);
    const double first = archiveSeconds + fieldSeconds + w.seconds;
    const double rerender = timeRerenders (workingStack, *working);
    BenchStack fullStack (*full);
    const Painted f = paint (fullStack, *full, true, folder.getChildFile (name + "-full.png"));

    juce::String gmic = "none";
    if (workingFile.existsAsFile())
    {
        gmic = timeGmic (workingFile, folder.getChildFile (name + "-gmic.png"));
        if (gmic != "none")
            std::printf ("gmic brushify: %s s (%.2f x the working painting, %.2f x the first paint)\n",
                         gmic.toRawUTF8(), gmic.getDoubleValue() / std::max (w.seconds, 1e-9),
                         gmic.getDoubleValue() / std::max (first, 1e-9));
    }

    const double export24 = timeExport24 (original, folder.getChildFile (name + "-export24.jpg"));

    std::printf ("PaintBench working=%dx%d %.3fs full=%dx%d %.3fs stamps=%zu gmic=%s first=%.3f rerender=%.3f "
                 "export24=%.3f peak=%.0f\n",
                 w.width, w.height, w.seconds, f.width, f.height, f.seconds, f.stamps, gmic.toRawUTF8(), first,
                 rerender, export24, peakMegabytes());
    AppEnvironment::install (nullptr);
    return 0;
}
