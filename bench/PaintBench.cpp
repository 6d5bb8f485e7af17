// Paints a photo with the default stack (canvas with its painted edge, then the "Alla Prima"
// layer) at the working size and at full size (or a given long side). Every setting of
// every layer is fixed and nothing is drawn from the system generator, so two runs write
// the same bytes. Prints where the time goes and writes, into the current folder:
// NAME-photo.png (the photo at the working size), NAME-photo-full.png (at full size, what
// the export is measured against), NAME-working.png (the preview),
// NAME-export.png (the full-size render), NAME-strip.png (photo | preview | export scaled
// down), NAME-crop.png (a 100 % crop of the photo beside the same crop of the preview) and
// NAME-styles.png (the same crop painted with every brush style and every variant).
//
//     bench_PaintBench [--no-edge] [--style N] [--timing] [photo] [long side]
//
// --no-edge paints without the painted edge (the painting alone, for measuring); --style N
// picks the painting layer's brush style; --timing leaves out what is only there to look at
// (the style strip, the quality figures and gmic), for timing runs in a row. Without a photo it paints ../shared/photos/lake.jpg
// beside the project. With ../shared/tools/paint_metrics.py beside the project it prints its
// figures for the preview and the export. With gmic on the path it also times gmic's brush
// filter on the working-size photo for comparison.
//
// It times, with one line per layer and per step:
// - the first paint of the working photo in a fresh process (the tensor field, the archive
//   entries, the sheets and the GPU programs included);
// - warm re-renders of the same stack after one change each (brush size, colour enhance,
//   the canvas layer's strength), and whether the last equals a cold render of the same
//   settings byte for byte;
// - the full-size render;
// - export24: the photo enlarged to 6000 x 4000, rendered at that size and written as a
//   JPEG, timed as a whole.
// The last line is for scripts:
// PaintBench working=<W>x<H> <s>s full=<W>x<H> <s>s stamps=<n> gmic=<s or none>
//            first=<s> rerender=<s> export24=<s> peak=<MB>
// where rerender is the slowest of the three re-renders and peak the process's peak
// resident memory. The canvas layer draws its ground and edge ("GPU lock" to "edge mix") on
// the GPU's side lane while the layers above render, and lays the edge ("edge mask" to
// "edge stamps") beside its ground, so its steps add up to more than its time; "edge wait"
// is what the drawing waited for the laying, "side wait" what the final-image step waited
// for the drawing. The machine's load shows in every wall time: compare steps, not runs.
// The renders also print the processor time the process spent on them (every thread, the
// software GL's included), which a loaded machine changes far less.

#include "effects/painting/GardenQuellaroEffect.h"
#include "effects/painting/ImpressionEffect.h"
#include "effects/painting/PaintingLinks.h"
#include "effects/painting/PhotoTensorField.h"
#include "effects/painting/QuellaroEffect.h"
#include "effects/painting/SmudgeEffect.h"
#include "effects/finishing/CanvasEffectV2.h"
#include "effects/finishing/AgedPaint.h"
#include "effects/finishing/OriginalLayer.h"
#include "effects/finishing/QuellaroSignatureLayer.h"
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
#include "platform/SystemLog.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace
{
double secondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

// User and system time of every thread of the process so far.
double processorSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec
         + ((double) usage.ru_utime.tv_usec + (double) usage.ru_stime.tv_usec) * 1e-6;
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

// A file of the shared folder beside the project (or beside the current folder).
juce::File sharedFile (const juce::String& path)
{
    // The bench runs from <project>/<build>/bench/.
    const auto project = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                             .getParentDirectory().getParentDirectory().getParentDirectory();
    // A worktree lies one folder deeper than the main checkout.
    const juce::File candidates[] = { project.getSiblingFile ("shared").getChildFile (path),
                                      project.getParentDirectory().getSiblingFile ("shared").getChildFile (path),
                                      juce::File::getCurrentWorkingDirectory().getChildFile ("../shared/" + path) };
    for (const auto& file : candidates)
        if (file.existsAsFile())
            return file;
    return {};
}

struct BenchOptions
{
    bool edge = true;
    int brushStyle = 1;
    juce::File photo;
    int longSide = 0;   // 0: the photo's own
    juce::String layer;   // one of benchLayers: also the stack with that layer over it
    bool timingOnly = false;
};

// The layers --layer can add over the default stack.
const juce::StringArray benchLayers { "softpaint", "agedpaint", "signature" };

// Flags first or anywhere; the photo and the long side in that order.
bool parseOptions (int argc, char** argv, BenchOptions& options)
{
    juce::StringArray positional;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (arg == "--no-edge")
            options.edge = false;
        else if (arg == "--style" && i + 1 < argc)
            options.brushStyle = juce::jlimit (0, 10, juce::String (argv[++i]).getIntValue());
        else if (arg == "--timing")
            options.timingOnly = true;
        else if (arg == "--layer" && i + 1 < argc && benchLayers.contains (juce::String (argv[i + 1])))
            options.layer = argv[++i];
        else if (arg.startsWith ("--"))
            return false;
        else
            positional.add (arg);
    }
    options.photo = positional.size() > 0 ? juce::File::getCurrentWorkingDirectory().getChildFile (positional[0])
                                          : sharedFile ("photos/lake.jpg");
    options.longSide = positional.size() > 1 ? positional[1].getIntValue() : 0;
    return true;
}

// Every setting of a painting layer, at the values the application starts with (the middle
// of its randomised ranges), so that nothing depends on the system generator.
void fixSettings (QuellaroEffect& layer, int brushStyle)
{
    layer.seed = 42.0f;
    layer.mBrushSize = 0.3f;
    layer.brushThickness = 0.75f;
    layer.brushStyle = brushStyle;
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

// The variants at the middle of the ranges they start with.
void fixTache (ImpressionEffect& layer)
{
    fixSettings (layer, 8);
    layer.mBrushSize = 0.825f;
    layer.brushThickness = 0.85f;
    layer.canvasDepth = 0.625f;
    layer.bristleDepth = 0.75f;
    layer.bristleStrength = 0.75f;
    layer.strokeAngleAdjust = 0.0f;
}

void fixEnPleinAir (GardenQuellaroEffect& layer)
{
    fixSettings (layer, 1);
    layer.effectStyle = 0;
    layer.overlayStrength = 0.5f;
    layer.choosePalette (1);
}

// Every setting of the canvas layer; without an edge the painting is framed by nothing.
void fixCanvasSettings (CanvasEffectV2& canvas, bool edge)
{
    canvas.canvasDepth = 0.5f;
    canvas.canvasScale = 0.5f;
    canvas.canvasStyle = 0;
    canvas.canvasColor[0] = canvas.canvasColor[1] = canvas.canvasColor[2] = canvas.canvasColor[3] = 255;
    canvas.canvasColorStrength = 1.0f;
    canvas.artisticEdge = 0.75f;
    canvas.paintedEdgeStrength = edge ? 0.75f : 0.0f;
    canvas.strokeSizeStrength = 0.75f;
    canvas.canvasBlendStrength = 0.75f;
    canvas.paintedEdgeStyleMode = CanvasEffectV2::artisticEdgeStyle;
    // The first edge of the archive (by name), or none.
    canvas.edgeImageName = "aNone";
    if (edge)
    {
        auto names = getResourceNames (archiveGroups::edges, false);
        names.sort (true);
        if (! names.isEmpty())
            canvas.edgeImageName = names[0];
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
    double seconds = 0.0, processor = 0.0;
    size_t stamps = 0;
    QuellaroEffect::RenderTimes times;
    SxRef<SxImageRgbaBytes> image;
};

using PaintingFactory = std::function<std::unique_ptr<QuellaroEffect>()>;

std::unique_ptr<QuellaroEffect> allaPrima (int brushStyle)
{
    auto layer = std::make_unique<QuellaroEffect>();
    fixSettings (*layer, brushStyle);
    return layer;
}

// The stack the application starts with: the photo, the canvas layer, a painting layer.
class BenchStack : public LayerManagerCallback
{
public:
    BenchStack (const SxImageRgbaBytes& photo, bool edge, std::unique_ptr<QuellaroEffect> paintingLayer)
        : photo (photo), factor ((float) std::max (photo.width, photo.height) / 1024.0f)
    {
        manager.setCallback (this);
        auto base = std::make_unique<StaticImageLayer>();
        base->photo = const_cast<SxImageRgbaBytes*> (&photo);
        manager.appendLayer (std::move (base));
        auto canvasLayer = std::make_unique<CanvasEffectV2>();
        canvas = canvasLayer.get();
        fixCanvasSettings (*canvas, edge);
        manager.appendLayer (std::move (canvasLayer));
        painting = paintingLayer.get();
        manager.appendLayer (std::move (paintingLayer));
    }
    // The bench's own painting layer: "Alla Prima" in the chosen style.
    BenchStack (const SxImageRgbaBytes& photo, const BenchOptions& options)
        : BenchStack (photo, options.edge, allaPrima (options.brushStyle))
    {
    }
    float getResolutionFactor() override { return factor; }

    const SxImageRgbaBytes& photo;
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

// The stack rendered whole, at the working size or at full size.
Painted render (BenchStack& stack, bool fullSize)
{
    Painted result;
    result.width = stack.photo.width;
    result.height = stack.photo.height;
    stack.manager.setHighResolution (fullSize);
    const auto start = std::chrono::steady_clock::now();
    const double processorStart = processorSeconds();
    result.image = stack.manager.renderLayers (nullptr, true);
    result.seconds = secondsSince (start);
    result.processor = processorSeconds() - processorStart;
    result.times = stack.painting->getLastRenderTimes();
    result.stamps = result.times.stamps;
    return result;
}

Painted render (const SxImageRgbaBytes& photo, bool fullSize, bool edge, std::unique_ptr<QuellaroEffect> layer)
{
    BenchStack stack (photo, edge, std::move (layer));
    return render (stack, fullSize);
}

Painted paint (BenchStack& stack, bool fullSize, const juce::File& output)
{
    const Painted result = render (stack, fullSize);
    const auto& photo = stack.photo;
    const auto& t = result.times;
    std::printf ("%s %d x %d: %.3f s for the stack (processor %.3f s; painting: colours %.3f, generation %.3f, "
                 "draw %.3f, depth %.3f, relief %.3f); %zu stamps (+%zu depth), %.0f stamps/s drawn\n",
                 fullSize ? "full" : "working", photo.width, photo.height, result.seconds, result.processor, t.colours,
                 t.generation,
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

    if (result.image != nullptr && writePng (*result.image, output))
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
double timeRerenders (BenchStack& stack, const BenchOptions& options)
{
    stack.manager.setHighResolution (false);
    double slowest = 0.0;
    for (const auto& change : benchChanges)
    {
        change.apply (stack);
        const auto start = std::chrono::steady_clock::now();
        const double processorStart = processorSeconds();
        stack.manager.renderLayers (nullptr, false);
        const double seconds = secondsSince (start);
        slowest = std::max (slowest, seconds);
        std::printf ("re-render after a %s change: %.3f s (processor %.3f s)\n", change.what, seconds,
                     processorSeconds() - processorStart);
        printLayerSteps (stack);
    }

    const auto warm = stack.manager.renderLayers (nullptr, true);
    // The cold stack takes the warm one's settings, the changes included.
    BenchStack cold (stack.photo, options);
    cold.canvas->copySettingsFrom (stack.canvas);
    cold.painting->copySettingsFrom (stack.painting);
    for (Layer* layer : { (Layer*) cold.canvas, (Layer*) cold.painting })
        layer->setLayerManager (&cold.manager);
    const auto coldPicture = cold.manager.renderLayers (nullptr, true);
    std::printf ("  warm re-render %s the cold render of the same settings\n",
                 warm != nullptr && coldPicture != nullptr && warm->hasSamePixels (*coldPicture) ? "equals" : "DIFFERS FROM");
    return slowest;
}

// The photo enlarged to 6000 x 4000 (its field computed first, as opening it would), then the
// export as the user waits for it: the full-size render of the stack and the JPEG written.
double timeExport24 (const SxImageRgbaBytes& original, const BenchOptions& options, const juce::File& output)
{
    auto big = original.clone();
    big->resize (6000, 4000, SxImageRgbaBytes::Resampling::bilinearWhenEnlarging);
    auto start = std::chrono::steady_clock::now();
    setPhotoTensorField (computeTensorField (*big, false, 1.75f, 1.0f));
    std::printf ("field of 6000 x 4000 (when the photo opens): %.3f s\n", secondsSince (start));

    start = std::chrono::steady_clock::now();
    const double processorStart = processorSeconds();
    juce::Result written = juce::Result::fail ("no picture");
    {
        BenchStack stack (*big, options);
        stack.manager.setHighResolution (true);
        const auto picture = stack.manager.renderLayers (nullptr, true);
        std::printf ("export24 render: %.3f s (processor %.3f s)\n", secondsSince (start),
                     processorSeconds() - processorStart);
        printLayerSteps (stack);
        if (picture != nullptr)
        {
            const auto writeStart = std::chrono::steady_clock::now();
            written = platform::ImageWriter (platform::ImageFileType::jpeg, output, {}).write (picture->createCGImage());
            std::printf ("  JPEG write: %.3f s\n", secondsSince (writeStart));
        }
    }
    const double seconds = secondsSince (start);
    std::printf ("export24: %.3f s (processor %.3f s)\n", seconds, processorSeconds() - processorStart);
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

// The default stack with one finishing layer over it; writes the picture and returns the
// stack's seconds. describe prints where the layer spent its time.
double paintWithLayer (const SxImageRgbaBytes& photo, bool fullSize, const BenchOptions& options, std::unique_ptr<Layer> layer,
                       const juce::File& output, const std::function<void (double seconds)>& describe)
{
    BenchStack stack (photo, options.edge, allaPrima (options.brushStyle));
    stack.manager.appendLayer (std::move (layer));
    stack.manager.setHighResolution (fullSize);
    const auto start = std::chrono::steady_clock::now();
    const auto image = stack.manager.renderLayers (nullptr, true);
    const double seconds = secondsSince (start);
    describe (seconds);
    if (image != nullptr && writePng (*image, output))
        std::printf ("  wrote %s\n", output.getFullPathName().toRawUTF8());
    return seconds;
}

// A filled soft paint layer.
double paintSoftPaint (const SxImageRgbaBytes& photo, bool fullSize, const BenchOptions& options, const juce::File& output)
{
    auto soft = std::make_unique<OriginalLayer>();
    auto* layer = soft.get();
    layer->canvasDepth = 0.425f;
    layer->saturation = 0.575f;
    layer->softPaintStrength = 0.85f;
    layer->overlayStrength = 0.0f;
    layer->initialFill = true;
    return paintWithLayer (photo, fullSize, options, std::move (soft), output, [&] (double seconds)
    {
        const auto& t = layer->getLastRenderTimes();
        std::printf ("soft paint %s %d x %d: %.3f s for the stack (field %.3f, pass %.3f, composite %.3f)\n",
                     fullSize ? "full" : "working", photo.width, photo.height, seconds, t.field, t.pass, t.composite);
    });
}

// Aged paint with its middle settings over the whole picture.
double paintAgedPaint (const SxImageRgbaBytes& photo, bool fullSize, const BenchOptions& options, const juce::File& output)
{
    auto aged = std::make_unique<AgedPaint>();
    auto* layer = aged.get();
    layer->crackStyle = 1;
    for (float* v : { &layer->spacing, &layer->branching, &layer->irregularity, &layer->alignment, &layer->paintSensitivity,
                      &layer->depth })
        *v = 0.45f;
    layer->variation = 0.25f;
    layer->shadowColorStrength = 0.45f;
    return paintWithLayer (photo, fullSize, options, std::move (aged), output, [&] (double seconds)
    {
        const auto& t = layer->getLastRenderTimes();
        std::printf ("aged paint %s %d x %d: %.3f s for the stack (%d walkers, %lld steps; walk and dabs %.3f, "
                     "shade %.3f, whole render %.3f, composite %.3f)\n",
                     fullSize ? "full" : "working", photo.width, photo.height, seconds, t.walkers, (long long) t.steps,
                     t.dabs, t.shade, t.render, t.composite);
    });
}

// A typed signature in the lower right.
double paintSignature (const SxImageRgbaBytes& photo, bool fullSize, const BenchOptions& options, const juce::File& output)
{
    auto signature = std::make_unique<QuellaroSignatureLayer>();
    auto* layer = signature.get();
    layer->text = "Quellaro";
    // A face with Latin letters wherever the machine has it; many installed faces have none.
    layer->fontName = "Noto Serif";
    layer->mBrushSize = 0.2f;
    layer->brushThickness = 0.5f;
    layer->sigColorStrength = 0.9f;
    layer->seedValue = 42.0f;
    layer->stampSizeVariation = 0.4f;
    const uint8_t dark[4] = { 255, 40, 30, 25 };
    std::copy (std::begin (dark), std::end (dark), layer->sigColor);
    const float w = (float) photo.width, h = (float) photo.height;
    layer->placement.center = SxPoint (w * 0.78f, h * 0.88f);
    layer->placement.scale = SxPoint (w * 0.3f, w * 0.3f * 250.0f / 700.0f);
    layer->placement.orientation = 0.0;
    layer->placement.update();
    return paintWithLayer (photo, fullSize, options, std::move (signature), output, [&] (double seconds)
    {
        const auto& t = layer->getLastRenderTimes();
        std::printf ("signature %s %d x %d: %.3f s for the stack (mask %.3f, field %.3f, stamps %.3f)\n",
                     fullSize ? "full" : "working", photo.width, photo.height, seconds, t.mask, t.field, t.stamps);
    });
}

//==============================================================================
// The pictures to look at.

SxRef<SxImageRgbaBytes> fittedCopy (const SxImageRgbaBytes& image, int width, int height)
{
    auto copy = image.clone();
    copy->resize (width, height, SxImageRgbaBytes::Resampling::boxAverage);
    return copy;
}

// Pictures side by side on white, each fitted to the given height.
SxRef<SxImageRgbaBytes> sideBySide (const std::vector<const SxImageRgbaBytes*>& pictures, int height)
{
    const int gap = 8;
    std::vector<SxRef<SxImageRgbaBytes>> fitted;
    int width = 0;
    for (const auto* picture : pictures)
    {
        const int w = std::max (1, (int) std::lround ((double) picture->width * height / std::max (1, picture->height)));
        fitted.push_back (fittedCopy (*picture, w, height));
        width += w + gap;
    }
    auto strip = makeSxRef<SxImageRgbaBytes> (std::max (1, width - gap), height);
    strip->fill (packColour (255, 255, 255, 255));
    float x = 0.0f;
    for (const auto& picture : fitted)
    {
        const SxRect whole (0.0f, 0.0f, (float) picture->width - 1.0f, (float) picture->height - 1.0f);
        strip->copyImage (*picture, whole, SxPoint (x, 0.0f));
        x += (float) (picture->width + gap);
    }
    return strip;
}

// A square of the image at 100 %, centred on a point given as fractions of its size.
SxRef<SxImageRgbaBytes> cropOf (const SxImageRgbaBytes& image, float fx, float fy, int edge)
{
    const int w = std::min (edge, image.width), h = std::min (edge, image.height);
    const int x0 = juce::jlimit (0, image.width - w, (int) (fx * (float) image.width) - w / 2);
    const int y0 = juce::jlimit (0, image.height - h, (int) (fy * (float) image.height) - h / 2);
    auto crop = makeSxRef<SxImageRgbaBytes> (w, h);
    crop->copyImage (image, SxRect ((float) x0, (float) y0, (float) (x0 + w - 1), (float) (y0 + h - 1)), SxPoint (0.0f, 0.0f));
    return crop;
}

// Where the crops are taken: a little off centre, where the photos have both flat and busy parts.
constexpr float cropX = 0.45f, cropY = 0.6f;
constexpr int cropEdge = 480;

void writePicture (const SxImageRgbaBytes& image, const juce::File& file)
{
    std::printf ("  %s %s\n", writePng (image, file) ? "wrote" : "could not write", file.getFullPathName().toRawUTF8());
}

void writeComparisons (const SxImageRgbaBytes& photo, const Painted& working, const Painted& full, const juce::File& folder,
                       const juce::String& name)
{
    if (working.image == nullptr || full.image == nullptr)
        return;
    const auto exportScaled = fittedCopy (*full.image, working.width, working.height);
    writePicture (*sideBySide ({ &photo, working.image.get(), exportScaled.get() }, 600), folder.getChildFile (name + "-strip.png"));
    const auto photoCrop = cropOf (photo, cropX, cropY, cropEdge);
    const auto paintingCrop = cropOf (*working.image, cropX, cropY, cropEdge);
    writePicture (*sideBySide ({ photoCrop.get(), paintingCrop.get() }, cropEdge), folder.getChildFile (name + "-crop.png"));
}

// The same crop painted with every brush style and then with each variant, in two rows.
void writeStyleStrip (const SxImageRgbaBytes& photo, const BenchOptions& options, const juce::File& file)
{
    std::vector<std::pair<juce::String, PaintingFactory>> paintings;
    for (int style = 0; style <= 10; ++style)
        paintings.push_back ({ "style " + juce::String (style), [style] { return allaPrima (style); } });
    paintings.push_back ({ "Background Paint", []
                           {
                               auto layer = std::make_unique<SmudgeEffect>();
                               fixSettings (*layer, 1);
                               return std::unique_ptr<QuellaroEffect> (std::move (layer));
                           } });
    paintings.push_back ({ "Tache", []
                           {
                               auto layer = std::make_unique<ImpressionEffect>();
                               fixTache (*layer);
                               return std::unique_ptr<QuellaroEffect> (std::move (layer));
                           } });
    paintings.push_back ({ "En Plein Air", []
                           {
                               auto layer = std::make_unique<GardenQuellaroEffect>();
                               fixEnPleinAir (*layer);
                               return std::unique_ptr<QuellaroEffect> (std::move (layer));
                           } });

    const int edge = 320, gap = 8, perRow = 7;
    const int rows = ((int) paintings.size() + perRow - 1) / perRow;
    SxImageRgbaBytes strip (perRow * (edge + gap) - gap, rows * (edge + gap) - gap);
    strip.fill (packColour (255, 255, 255, 255));
    for (size_t i = 0; i < paintings.size(); ++i)
    {
        const Painted painted = render (photo, false, options.edge, paintings[i].second());
        std::printf ("  %s: %.3f s, %zu stamps\n", paintings[i].first.toRawUTF8(), painted.seconds, painted.stamps);
        if (painted.image == nullptr)
            continue;
        const auto crop = cropOf (*painted.image, cropX, cropY, edge);
        const int col = (int) i % perRow, row = (int) i / perRow;
        strip.copyImage (*crop, SxRect (0.0f, 0.0f, (float) crop->width - 1.0f, (float) crop->height - 1.0f),
                         SxPoint ((float) (col * (edge + gap)), (float) (row * (edge + gap))));
    }
    writePicture (strip, file);
}

// The quality figures of paint_metrics.py, when it lies beside the project.
void printMetrics (const juce::File& reference, const juce::File& painting, const char* label)
{
    const auto script = sharedFile ("tools/paint_metrics.py");
    if (! script.existsAsFile())
        return;
    juce::ChildProcess metrics;
    if (! metrics.start (juce::StringArray { "/usr/bin/python3", script.getFullPathName(), reference.getFullPathName(),
                                             painting.getFullPathName() }))
        return;
    const auto text = metrics.readAllProcessOutput().trim();
    metrics.waitForProcessToFinish (120000);
    std::printf ("%s: %s\n", label, text.toRawUTF8());
}

// gmic's brush filter on the working-size photo, as an outside yardstick.
juce::String timeGmic (const juce::File& photo, const juce::File& output)
{
    juce::StringArray command { "gmic", photo.getFullPathName(), "40,40", "gaussian[-1]", "10,4", "spread[-1]",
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
    BenchOptions options;
    if (! parseOptions (argc, argv, options))
    {
        std::printf ("usage: bench_PaintBench [--no-edge] [--style N] [--timing] [--layer %s] [photo] [long side]\n",
                     benchLayers.joinIntoString ("|").toRawUTF8());
        return 2;
    }
    if (argc <= 1 && ! options.photo.existsAsFile())
    {
        std::printf ("PaintBench: no photo given and ../shared/photos/lake.jpg is not beside the project; nothing to do\n");
        return 0;
    }
    const LoadedImage loaded = loadImageFile (options.photo.getFullPathName());
    if (loaded.image == nullptr || loaded.status.failed())
    {
        std::printf ("PaintBench: cannot read %s: %s\n", options.photo.getFullPathName().toRawUTF8(),
                     loaded.status.getErrorMessage().toRawUTF8());
        return 1;
    }

    // What the layers would write to the system log shows with the figures (a layer that
    // gives up says why there).
    platform::setSystemLogSink ([] (const juce::String& line) { std::printf ("log: %s\n", line.toRawUTF8()); });
    BenchEnvironment environment;
    AppEnvironment::install (&environment);
    const auto firstStart = std::chrono::steady_clock::now();
    const double firstProcessorStart = processorSeconds();
    loadResourceArchiveIndex();
    if (getResourceGroupCount ("Brushes_02") == 0)
    {
        std::printf ("PaintBench: the resource archive is missing; build the project first\n");
        return 1;
    }
    getPaintingLinks() = PaintingLinks();

    const SxImageRgbaBytes& original = *loaded.image;
    const int longSide = options.longSide > 0 ? options.longSide : std::max (original.width, original.height);
    auto full = scaledCopy (original, std::max (16, longSide));
    auto working = scaledCopy (original, std::min (2000, std::max (original.width, original.height)));

    // The first paint: what opening the photo and its first render cost, the archive's index
    // and the photo's field included (the photo's decoding and scaling are not).
    const double archiveSeconds = secondsSince (firstStart);
    auto start = std::chrono::steady_clock::now();
    setPhotoTensorField (computeTensorField (*full, false, 1.75f, 1.0f));
    const double fieldSeconds = secondsSince (start);
    const double beforePaintProcessor = processorSeconds() - firstProcessorStart;
    std::printf ("archive index: %.3f s; field of %d x %d: %.3f s\n", archiveSeconds, full->width, full->height,
                 fieldSeconds);

    const juce::String name = options.photo.getFileNameWithoutExtension();
    const auto folder = juce::File::getCurrentWorkingDirectory();
    const auto photoFile = folder.getChildFile (name + "-photo.png");
    const auto workingFile = folder.getChildFile (name + "-working.png");
    const auto exportFile = folder.getChildFile (name + "-export.png");
    writePicture (*working, photoFile);
    BenchStack workingStack (*working, options);
    const Painted w = paint (workingStack, false, workingFile);
    const double first = archiveSeconds + fieldSeconds + w.seconds;
    std::printf ("first paint: %.3f s (processor %.3f s)\n", first, beforePaintProcessor + w.processor);
    const double rerender = timeRerenders (workingStack, options);
    BenchStack fullStack (*full, options);
    const Painted f = paint (fullStack, true, exportFile);
    writeComparisons (*working, w, f, folder, name);
    if (! options.timingOnly)
    {
        writeStyleStrip (*working, options, folder.getChildFile (name + "-styles.png"));
        printMetrics (photoFile, photoFile, "photo against itself");
        printMetrics (photoFile, workingFile, "preview");
        // The export paints the full-size photo, whose own fine texture the working photo
        // enlarged lacks: against that, every sharp pixel of the export counts as texture.
        const auto fullPhotoFile = folder.getChildFile (name + "-photo-full.png");
        writePicture (*full, fullPhotoFile);
        printMetrics (fullPhotoFile, exportFile, "export");
        printMetrics (photoFile, exportFile, "export against the working photo enlarged");
        printMetrics (exportFile, workingFile, "export scaled down against the preview");
    }

    juce::String gmic = "none";
    if (photoFile.existsAsFile() && ! options.timingOnly)
    {
        gmic = timeGmic (photoFile, folder.getChildFile (name + "-gmic.png"));
        if (gmic != "none")
            std::printf ("gmic brushify: %s s (%.2f x the working painting, %.2f x the first paint)\n",
                         gmic.toRawUTF8(), gmic.getDoubleValue() / std::max (w.seconds, 1e-9),
                         gmic.getDoubleValue() / std::max (first, 1e-9));
    }

    juce::String layerFigure;
    using LayerPainter = double (*) (const SxImageRgbaBytes&, bool, const BenchOptions&, const juce::File&);
    const LayerPainter painter = options.layer == "softpaint" ? paintSoftPaint
                                 : options.layer == "agedpaint" ? paintAgedPaint
                                 : options.layer == "signature" ? paintSignature : nullptr;
    if (painter != nullptr)
    {
        const juce::String prefix = name + "-" + options.layer;
        painter (*working, false, options, folder.getChildFile (prefix + "-working.png"));
        layerFigure = " " + options.layer + "=" + juce::String (painter (*full, true, options, folder.getChildFile (prefix + "-full.png")), 3);
    }
    // Last: it computes the field of a larger photo.
    const double export24 = timeExport24 (original, options, folder.getChildFile (name + "-export24.jpg"));

    std::printf ("PaintBench working=%dx%d %.3fs full=%dx%d %.3fs stamps=%zu gmic=%s first=%.3f rerender=%.3f "
                 "export24=%.3f peak=%.0f%s\n",
                 w.width, w.height, w.seconds, f.width, f.height, f.seconds, f.stamps, gmic.toRawUTF8(), first,
                 rerender, export24, peakMegabytes(), layerFigure.toRawUTF8());
    AppEnvironment::install (nullptr);
    return 0;
}
