#pragma once

#include "effects/finishing/CanvasEffectV2.h"
#include "layers/LayerManager.h"
#include "layers/StaticImageLayer.h"

#include "foundation/geometry/ClipRect.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"

#include "effects/EffectsTestSupport.h"

#include <cmath>
#include <cstring>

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

// The shell owns the manager and the photo is its first layer.
inline void appendPhotoLayer (LayerManager& manager, FinishingShell& shell, SxImageRgbaBytes* photo)
{
    shell.photo = photo;
    manager.setCallback (&shell);
    auto base = std::make_unique<StaticImageLayer>();
    base->photo = photo;
    manager.appendLayer (std::move (base));
}

// The bottom of a new picture's stack: the photo and above it a plain canvas layer with a
// Square edge, made as a layer made from its prototype is. Returns the canvas layer.
inline CanvasEffectV2* appendPhotoAndSquareEdgeCanvas (LayerManager& manager, FinishingShell& shell,
                                                       SxImageRgbaBytes* photo)
{
    appendPhotoLayer (manager, shell, photo);
    auto c = std::make_unique<CanvasEffectV2>();
    auto* canvas = c.get();
    c->setLayerCallback (&shell);
    c->releaseRenderCaches (photo);
    setPlainCanvas (*c, 0, 0.5f, 0.5f);
    c->paintedEdgeStyleMode = CanvasEffectV2::squareEdgeStyle;
    manager.appendLayer (std::move (c));
    return canvas;
}

// The share of the picture's outermost pixels that are the ground's.
inline double borderGroundShare (const SxImageRgbaBytes& picture, const SxImageRgbaBytes& ground)
{
    int same = 0, all = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (x == 0 || y == 0 || x == picture.width - 1 || y == picture.height - 1)
            {
                ++all;
                same += picture.getPixel (x, y) == ground.getPixel (x, y) ? 1 : 0;
            }
    return (double) same / all;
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
