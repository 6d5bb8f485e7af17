#pragma once

#include "effects/finishing/CanvasEffectV2.h"
#include "layers/LayerManager.h"
#include "layers/StaticImageLayer.h"

#include "foundation/data/AppEnvironment.h"
#include "foundation/data/ResourceArchive.h"
#include "foundation/geometry/ClipRect.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"

#include <cmath>
#include <cstring>

// Reads the archive the build packed beside the program while it lives.
class FinishingArchive : public AppEnvironment
{
public:
    FinishingArchive()
    {
        AppEnvironment::install (this);
        loadResourceArchiveIndex();
    }
    ~FinishingArchive() override
    {
        AppEnvironment::install (nullptr);
        forgetResourceArchiveIndex();
    }
    std::unique_ptr<juce::InputStream> openResourceArchiveStream() override
    {
        const auto file = juce::File (QUELLARO_BINARY_DIR).getChildFile ("bin").getChildFile (getResourceArchiveName() + ".bin");
        auto stream = std::make_unique<juce::FileInputStream> (file);
        return stream->openedOk() ? std::move (stream) : nullptr;
    }
};

// A photo of one colour owned by the test.
struct TestPhotoHolder
{
    TestPhotoHolder (int w, int h, uint32_t colour = packColour (255, 200, 60, 40)) : image (new SxImageRgbaBytes (w, h))
    {
        image->fill (colour);
    }
    ~TestPhotoHolder() { image->release(); }
    SxImageRgbaBytes* image;
};

// A counted image handed to the test, released at the end of its scope.
struct OwnedFinishingImage
{
    explicit OwnedFinishingImage (SxImageRgbaBytes* i) : image (i) {}
    ~OwnedFinishingImage() { if (image != nullptr) image->release(); }
    OwnedFinishingImage (const OwnedFinishingImage&) = delete;
    OwnedFinishingImage& operator= (const OwnedFinishingImage&) = delete;
    SxImageRgbaBytes* image;
};

// The application's side for a small stack: its photo and resolution factor.
class FinishingShell : public LayerCallback, public LayerManagerCallback
{
public:
    SxImageRgbaBytes* getSourceImage() override { return photo; }
    float getResolutionFactor() override { return factor; }
    void recordUndoState() override { ++undoSteps; }
    SxImageRgbaBytes* photo = nullptr;
    float factor = 1.0f;
    int undoSteps = 0;
};

// A layer that paints one colour over the whole picture inside an inset, as a painting would.
class InsetPaintTestLayer : public Layer
{
public:
    explicit InsetPaintTestLayer (uint32_t c = packColour (255, 30, 140, 60), int insetPixels = 0)
        : colour (c), inset (insetPixels) {}
    std::unique_ptr<Layer> clone() const override { return std::make_unique<InsetPaintTestLayer> (colour, inset); }
    void render (LayerRenderInfo& info) override
    {
        Layer::render (info);
        SxRect r = info.dirtyRect;
        clipRectToBounds (r, imageBoundsRect (renderBuffer->width, renderBuffer->height));
        renderBuffer->copyImage (*info.runningComposite, &r);
        SxRect inside ((float) inset, (float) inset, (float) (renderBuffer->width - 1 - inset),
                       (float) (renderBuffer->height - 1 - inset));
        renderBuffer->fillRect (inside, colour);
    }
    uint32_t colour;
    int inset;
};

// A canvas layer with chosen settings and no randomness left in them.
inline void setPlainCanvas (CanvasEffectV2& canvas, int style, float depth, float scale)
{
    canvas.canvasStyle = style;
    canvas.canvasDepth = depth;
    canvas.canvasScale = scale;
    canvas.canvasColorStrength = 1.0f;
    const uint8_t colour[4] = { 255, 180, 140, 100 };
    std::memcpy (canvas.canvasColor, colour, 4);
}

struct ChannelStats
{
    double mean[3] = {};
    double spread = 0.0;  // standard deviation of the grey
};

inline ChannelStats measure (const SxImageRgbaBytes& image)
{
    ChannelStats s;
    double sum = 0.0, sumSq = 0.0;
    const double n = (double) image.width * image.height;
    for (int y = 0; y < image.height; ++y)
    {
        const uint8_t* p = image.getRow (y);
        for (int x = 0; x < image.width; ++x, p += 4)
        {
            for (int c = 0; c < 3; ++c)
                s.mean[c] += p[1 + c];
            const double g = (p[1] + p[2] + p[3]) / 3.0;
            sum += g;
            sumSq += g * g;
        }
    }
    for (auto& m : s.mean)
        m /= n;
    s.spread = std::sqrt (std::max (0.0, sumSq / n - (sum / n) * (sum / n)));
    return s;
}

inline bool sameMask (const SxImageAlphaByte& a, const SxImageAlphaByte& b)
{
    return a.width == b.width && a.height == b.height && std::memcmp (a.pixels, b.pixels, a.getNumBytes()) == 0;
}
