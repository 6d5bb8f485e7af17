#include "FinishingTestSupport.h"

#include "effects/painting/ImpressionEffect.h"
#include "effects/painting/PaintingLinks.h"
#include "effects/painting/PhotoTensorField.h"
#include "effects/painting/QuellaroEffect.h"
#include "foundation/data/ResourceArchive.h"
#include "foundation/data/ResourceArchiveNames.h"
#include "foundation/paint/TensorField.h"
#include "gpu/GPUImageOpenGLESContext.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
const uint32_t darkField = packColour (255, 28, 40, 30), lightField = packColour (255, 225, 220, 205);

// A flat dark field with a sharp edge to a light one at three fifths of the width.
void drawFieldAndEdge (SxImageRgbaBytes& photo)
{
    for (int y = 0; y < photo.height; ++y)
        for (int x = 0; x < photo.width; ++x)
            photo.setPixel (x * 5 < photo.width * 3 ? darkField : lightField, x, y);
}

double luma (uint32_t p)
{
    return 0.299 * packedRed (p) + 0.587 * packedGreen (p) + 0.114 * packedBlue (p);
}

// A painting layer to paint with: a brush style and stroke volume of Alla Prima, or Tache at
// the middle of the ranges it starts with.
struct PaintingCase
{
    const char* name = "Alla Prima";
    int brushStyle = 1;
    float volume = 0.75f;
    bool tache = false;
};

// The stack of a new picture at the application's start values: the photo, a white canvas
// with or without its painted edge, and Alla Prima (or the case's layer).
struct PaintedStack
{
    PaintedStack (int w, int h, bool highResolution, bool edge, const PaintingCase& painting = {}) : photo (w, h)
    {
        getPaintingLinks() = PaintingLinks();
        drawFieldAndEdge (*photo.image);
        setPhotoTensorField (computeTensorField (*photo.image, false, 1.75f, 1.0f));
        shell.factor = (float) std::max (w, h) / 1024.0f;

        appendPhotoLayer (manager, shell, photo.image);
        auto c = std::make_unique<CanvasEffectV2>();
        canvas = c.get();
        c->setLayerCallback (&shell);
        c->releaseRenderCaches (photo.image);
        c->canvasStyle = 0;
        c->canvasDepth = 0.5f;
        c->canvasScale = 0.5f;
        c->canvasColorStrength = 1.0f;
        std::fill (c->canvasColor, c->canvasColor + 4, (uint8_t) 255);
        c->paintedEdgeStyleMode = CanvasEffectV2::artisticEdgeStyle;
        c->paintedEdgeStrength = edge ? 0.75f : 0.0f;
        c->strokeSizeStrength = 0.75f;
        c->canvasBlendStrength = 0.75f;
        c->edgeImageName = "aNone";
        if (edge)
        {
            auto names = getResourceNames (archiveGroups::edges, false);
            names.sort (true);
            if (! names.isEmpty())
                c->edgeImageName = names[0];
        }
        manager.appendLayer (std::move (c));

        std::unique_ptr<QuellaroEffect> p;
        if (painting.tache)
            p = std::make_unique<ImpressionEffect>();
        else
            p = std::make_unique<QuellaroEffect>();
        p->setLayerCallback (&shell);
        p->seed = 42.0f;
        p->mBrushSize = 0.3f;
        p->brushThickness = painting.volume;
        p->brushStyle = painting.brushStyle;
        p->mVariation = 0.3f;
        p->canvasDepth = 0.25f;
        p->overlayStrength = 0.0f;
        p->saturation = 0.0f;
        p->strokeColorShift = 0.0f;
        p->bristleStrength = 0.35f;
        p->bristleDepth = 0.4f;
        p->bristleStyle = 0;
        p->spill = 0.35f;
        p->initialFill = true;
        if (painting.tache)
        {
            p->mBrushSize = 0.825f;
            p->canvasDepth = 0.625f;
            p->bristleDepth = 0.75f;
            p->bristleStrength = 0.75f;
        }
        manager.appendLayer (std::move (p));
        manager.setHighResolution (highResolution);
    }

    ~PaintedStack() { setPhotoTensorField (SxTensorField()); }

    BuiltArchive archive;
    TestPhotoHolder photo;
    FinishingShell shell;
    LayerManager manager;
    CanvasEffectV2* canvas = nullptr;
};

bool gpuReady()
{
    if (! useSharedContext())
        return false;
    releaseSharedContext();
    return true;
}

// The share of pixels that show the white ground (the painted edge leaves it bare).
double groundShare (const SxImageRgbaBytes& picture)
{
    int bare = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            bare += luma (picture.getPixel (x, y)) > 238.0 ? 1 : 0;
    return (double) bare / ((double) picture.width * picture.height);
}
} // namespace

TEST (PaintingLook, AFlatDarkFieldKeepsItsColourWithoutLightFlecks)
{
    // The default brush; brushes whose stamps cover less of their frames (rounded loaded
    // strokes, knife patches, commas); a low stroke volume a new layer may start with, whose
    // grid is thinner; Tache's large dabs with its own relief.
    const PaintingCase cases[] = {
        { "style 1", 1, 0.75f, false },
        { "style 3", 3, 0.75f, false },
        { "style 8", 8, 0.75f, false },
        { "style 9", 9, 0.75f, false },
        { "style 1 at volume 0.6", 1, 0.6f, false },
        { "Tache", 8, 0.85f, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PaintedStack s (800, 500, false, false, c);
        ASSERT_TRUE (gpuReady()) << "no offscreen GPU context";
        const auto painted = s.manager.renderLayers (nullptr, true);
        ASSERT_NE (painted.get(), nullptr);

        // Away from the edge and the picture's border by more than a stroke's length, nothing
        // is much lighter than the field: no ground between the stamps, no glint on a rim. A
        // point where the stamps' tips meet may let a pixel or two of ground through, never a
        // fleck one can see: no 5 x 5 neighbourhood is lighter by the margin.
        const double field = luma (darkField), lighter = field + 40.0;
        const int margin = 40, edgeX = 800 * 3 / 5;
        const auto at = [&] (int x, int y) { return luma (painted->getPixel (x, y)); };
        double brightestBlock = 0.0, sum = 0.0;
        int light = 0, n = 0;
        for (int y = margin; y < 500 - margin; ++y)
            for (int x = margin; x < edgeX - margin; ++x, ++n)
            {
                const double l = at (x, y);
                sum += l;
                light += l > lighter ? 1 : 0;
                double block = 0.0;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        block += at (x + dx, y + dy) / 25.0;
                brightestBlock = std::max (brightestBlock, block);
            }
        EXPECT_LT (brightestBlock, lighter);
        EXPECT_LT (light, n / 5000) << light << " of " << n << " pixels";
        EXPECT_NEAR (sum / n, field, 8.0);
    }
}

TEST (PaintingLook, TheExportScaledDownShowsThePreviewsEdgeAndColours)
{
    // The preview paints the working photo, the export the full one at twice its size.
    PaintedStack preview (600, 400, false, true), full (1200, 800, true, true);
    ASSERT_TRUE (gpuReady()) << "no offscreen GPU context";
    const auto small = preview.manager.renderLayers (nullptr, true);
    const auto large = full.manager.renderLayers (nullptr, true);
    ASSERT_NE (small.get(), nullptr);
    ASSERT_NE (large.get(), nullptr);
    SxImageRgbaBytes scaled (*large);
    scaled.resize (small->width, small->height, SxImageRgbaBytes::Resampling::boxAverage);

    // The same edge: as much bare ground around the picture in both.
    const double a = groundShare (*small), b = groundShare (scaled);
    EXPECT_GT (a, 0.01);
    EXPECT_NEAR (a, b, 0.03);

    // The same colours: block means inside the edge agree.
    const int block = 20;
    double worst = 0.0;
    for (int by = 4; by < 400 / block - 4; ++by)
        for (int bx = 4; bx < 600 / block - 4; ++bx)
        {
            double d[3] = { 0, 0, 0 };
            for (int y = by * block; y < (by + 1) * block; ++y)
                for (int x = bx * block; x < (bx + 1) * block; ++x)
                {
                    const uint32_t p = small->getPixel (x, y), q = scaled.getPixel (x, y);
                    d[0] += (double) packedRed (p) - packedRed (q);
                    d[1] += (double) packedGreen (p) - packedGreen (q);
                    d[2] += (double) packedBlue (p) - packedBlue (q);
                }
            for (double& v : d)
                worst = std::max (worst, std::abs (v) / (block * block));
        }
    EXPECT_LT (worst, 12.0);
}

TEST (PaintingLook, TheGroundsWeaveScalesWithThePicture)
{
    // The thread period of the bare ground, found by autocorrelation of its column means, at
    // the working size and at twice it: twice the picture, twice the period.
    const auto period = [] (int w, int h)
    {
        BuiltArchive archive;
        TestPhotoHolder photo (w, h);
        FinishingShell shell;
        shell.factor = (float) std::max (w, h) / 1024.0f;
        LayerManager manager;
        appendPhotoLayer (manager, shell, photo.image);
        auto c = std::make_unique<CanvasEffectV2>();
        auto* canvas = c.get();
        c->setLayerCallback (&shell);
        c->releaseRenderCaches (photo.image);
        setPlainCanvas (*c, 0, 0.5f, 0.5f);
        c->edgeImageName = "aNone";
        manager.appendLayer (std::move (c));
        const auto out = manager.renderLayers (nullptr, true);
        const SxImageRgbaBytes* ground = canvas->getCanvasGround();
        if (ground == nullptr)
            return 0;

        std::vector<double> profile ((size_t) w, 0.0);
        double mean = 0.0;
        for (int x = 0; x < w; ++x)
        {
            for (int y = 0; y < h; ++y)
                profile[(size_t) x] += luma (ground->getPixel (x, y));
            mean += profile[(size_t) x] / w;
        }
        int best = 0;
        double top = -1.0e30;
        for (int lag = 2; lag <= 24; ++lag)
        {
            double sum = 0.0;
            for (int x = 0; x + lag < w; ++x)
                sum += (profile[(size_t) x] - mean) * (profile[(size_t) (x + lag)] - mean);
            sum /= (w - lag);

            if (sum > top)
            {
                top = sum;
                best = lag;
            }
        }
        return best;
    };
    ASSERT_TRUE (gpuReady()) << "no offscreen GPU context";
    const int working = period (2000, 200), twice = period (4000, 200);
    EXPECT_GE (working, 3);
    EXPECT_LE (working, 5);
    EXPECT_NEAR (twice, 2 * working, 1);
}
