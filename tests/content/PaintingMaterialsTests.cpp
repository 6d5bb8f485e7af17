#include "foundation/data/AppEnvironment.h"
#include "foundation/data/ResourceArchive.h"
#include "foundation/data/SxPropertySet.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
juce::File builtArchiveFile()
{
    return juce::File (QUELLARO_BINARY_DIR).getChildFile ("bin").getChildFile ("MirvaleQuellaro.bin");
}

// Reads the archive the build packed beside the program.
class PaintingMaterials : public ::testing::Test, public AppEnvironment
{
protected:
    void SetUp() override
    {
        AppEnvironment::install (this);
        loadResourceArchiveIndex();
    }

    void TearDown() override
    {
        AppEnvironment::install (nullptr);
        forgetResourceArchiveIndex();
    }

    std::unique_ptr<juce::InputStream> openResourceArchiveStream() override
    {
        auto stream = std::make_unique<juce::FileInputStream> (builtArchiveFile());
        return stream->openedOk() ? std::move (stream) : nullptr;
    }
};

struct SheetEntry
{
    const char* imageGroup;
    const char* image;
    const char* atlasGroup;
    const char* atlas;
    bool hasSmallCopy;
};

// Every sheet the painting layers and the painted edge look up, in style order, then the
// depth sheet.
const SheetEntry sheets[] = {
    { "Brushes_02", "Brushes_05", "Brushes_02", "Brushes_05_Atlas", true },
    { "Brushes_02", "Brushes_06", "Brushes_02", "Brushes_06_Atlas", true },
    { "Brushes_02", "Brushes_Design", "Brushes_02", "Brushes_Design_Atlas", true },
    { "Brushes_02", "Quellar_Brush_New_Style_1", "Brushes_02", "Quellar_Brush_New_Style_1_Atlas", true },
    { "Brushes_02", "Quellar_Brush_New_Style_2", "Brushes_02", "Quellar_Brush_New_Style_2_Atlas", true },
    { "Brushes_02", "Quellar_Brush_New_Style_Design", "Brushes_02", "Quellar_Brush_New_Style_Design_Atlas", true },
    { "Brushes_02", "Quellar_Brush_Ver_2_1", "Brushes_02", "Quellar_Brush_Ver_2_1_Atlas", true },
    { "Brushes_02", "Quellar_Brush_Ver_2_2", "Brushes_02", "Quellar_Brush_Ver_2_2_Atlas", true },
    { "Brushes_Abstract", "Abstract_01", "Brushes_Abstract", "Abstract_01_atlas", false },
    { "Brushes_02", "Quellar_Brush_Ver_2_Impression_2", "Brushes_02", "Quellar_Brush_Ver_2_Impression_2_Atlas", true },
    { "Brushes_02", "Quellar_Brush_Ver_2_Impression", "Brushes_02", "Quellar_Brush_Ver_2_Impression_Atlas", true },
    { "Brushes_02", "Brushes_Depth", "Brushes_02", "Brushes_Depth_Atlas", true },
};

struct Frame
{
    int x, y, width, height;
};

std::vector<Frame> readFrames (const juce::String& group, const juce::String& name)
{
    juce::MemoryBlock block;
    loadResourceData (group, name, block);
    const auto xml = juce::XmlDocument::parse (block.toString());
    if (xml == nullptr)
        return {};
    SxPropertySet set;
    set.restoreFromXml (*xml);
    std::vector<Frame> frames;
    for (int i = 1; i <= set.getIntValue ("count"); ++i)
    {
        const juce::String prefix (juce::String (i) + "_");
        frames.push_back ({ set.getIntValue (prefix + "x"), set.getIntValue (prefix + "y"),
                            set.getIntValue (prefix + "width"), set.getIntValue (prefix + "height") });
    }
    return frames;
}

juce::StringArray reducedNames (const char* group)
{
    return getResourceNames (group, false);
}
}

TEST_F (PaintingMaterials, EveryEntryTheLayersLookUpIsThereAndDecodes)
{
    for (const auto& sheet : sheets)
    {
        EXPECT_TRUE (loadResourceImage (sheet.imageGroup, sheet.image).isValid()) << sheet.image;
        if (sheet.hasSmallCopy)
        {
            EXPECT_TRUE (loadResourceImage ("Brushes_02_Small", sheet.image).isValid()) << sheet.image;
        }
    }
    EXPECT_FALSE (getResourceNames ("Brushes_02_Small", false).contains ("Abstract_01"));

    // The lists pick by position: one thumbnail per style, and the full-size groups in the
    // thumbnails' order.
    EXPECT_EQ (getResourceGroupCount ("Thumbnail_BrushStrokes"), 11);
    EXPECT_TRUE (reducedNames ("Artistic_Overlay").contains ("Artistic_01"));
    EXPECT_EQ (reducedNames ("Thumbnail_Artistic_Overlay"), reducedNames ("Artistic_Overlay"));
    juce::StringArray edgeChoices ("aNone");
    edgeChoices.addArray (reducedNames ("Edges"));
    EXPECT_EQ (reducedNames ("Thumbnail_Edges"), edgeChoices);
    EXPECT_GE (getResourceGroupCount ("Edges"), 4);

    for (const char* group : { "Thumbnail_BrushStrokes", "Artistic_Overlay", "Thumbnail_Artistic_Overlay", "Edges", "Thumbnail_Edges", "Canvas" })
        for (const auto& name : reducedNames (group))
        {
            const juce::Image image = loadResourceImage (group, name);
            EXPECT_TRUE (image.isValid()) << group << " " << name;
            // Full-size edges must hold up in a print.
            if (juce::String (group) == "Edges")
            {
                EXPECT_GE (juce::jmin (image.getWidth(), image.getHeight()), 3000) << name;
            }
        }
}

TEST_F (PaintingMaterials, AtlasFramesLieInsideTheirSheetsAndTheSmallCopiesAreQuarterSize)
{
    for (const auto& sheet : sheets)
    {
        SCOPED_TRACE (sheet.image);
        const auto image = loadResourceRgbaImage (sheet.imageGroup, sheet.image);
        ASSERT_NE (image, nullptr);
        const auto frames = readFrames (sheet.atlasGroup, sheet.atlas);
        ASSERT_GE (frames.size(), 20u);

        for (const auto& f : frames)
        {
            ASSERT_GT (f.width, 0);
            ASSERT_GT (f.height, 0);
            ASSERT_GE (f.x, 0);
            ASSERT_GE (f.y, 0);
            ASSERT_LE (f.x + f.width, image->width);
            ASSERT_LE (f.y + f.height, image->height);
            // Stamps stand upright, so turning them along the structure lays their length
            // along it.
            EXPECT_GE (f.height, f.width);
            // A clear margin all round: the texture filter never pulls in a neighbour.
            int edgeCoverage = 0;
            for (int x = f.x; x < f.x + f.width; ++x)
                edgeCoverage = std::max ({ edgeCoverage, (int) image->getRow (f.y)[x * 4], (int) image->getRow (f.y + f.height - 1)[x * 4] });
            for (int y = f.y; y < f.y + f.height; ++y)
                edgeCoverage = std::max ({ edgeCoverage, (int) image->getRow (y)[f.x * 4], (int) image->getRow (y)[(f.x + f.width - 1) * 4] });
            EXPECT_EQ (edgeCoverage, 0);
        }

        // Frames start on multiples of 4 and lie at least 8 pixels apart, so that the
        // quarter-size copy and the textures' mip levels down to it keep them apart.
        for (size_t i = 0; i < frames.size(); ++i)
        {
            EXPECT_EQ (frames[i].x % 4, 0);
            EXPECT_EQ (frames[i].y % 4, 0);
            for (size_t j = i + 1; j < frames.size(); ++j)
            {
                const auto& a = frames[i];
                const auto& b = frames[j];
                const bool apart = a.x + a.width + 8 <= b.x || b.x + b.width + 8 <= a.x
                                || a.y + a.height + 8 <= b.y || b.y + b.height + 8 <= a.y;
                EXPECT_TRUE (apart) << i << " and " << j;
            }
        }

        if (sheet.hasSmallCopy)
        {
            const juce::Image small = loadResourceImage ("Brushes_02_Small", sheet.image);
            EXPECT_EQ (small.getWidth() * 4, image->width);
            EXPECT_EQ (small.getHeight() * 4, image->height);
        }
    }
}

namespace
{
// A frame's coverage averaged down to columns x rows cells, so frames of any size compare.
std::vector<double> coverageGrid (const SxImageRgbaBytes& image, const Frame& f, int columns, int rows)
{
    std::vector<double> grid ((size_t) (columns * rows), 0.0);
    std::vector<int> counts (grid.size(), 0);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
        {
            const size_t cell = (size_t) ((y * rows / f.height) * columns + x * columns / f.width);
            grid[cell] += image.getRow (f.y + y)[(f.x + x) * 4];
            ++counts[cell];
        }
    for (size_t i = 0; i < grid.size(); ++i)
        grid[i] /= std::max (counts[i], 1);
    return grid;
}

double correlation (const std::vector<double>& a, const std::vector<double>& b)
{
    double ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        ma += a[i];
        mb += b[i];
    }
    ma /= (double) a.size();
    mb /= (double) b.size();
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return ab / std::sqrt (std::max (aa * bb, 1.0e-12));
}

// How thin the painted part of a frame is: its mean width (pixels of coverage above a
// quarter, per row that has any) over its length, so a curved line still counts as thin.
double paintedAspect (const SxImageRgbaBytes& image, const Frame& f)
{
    int painted = 0, rows = 0;
    for (int y = 0; y < f.height; ++y)
    {
        int inRow = 0;
        for (int x = 0; x < f.width; ++x)
            inRow += image.getRow (f.y + y)[(f.x + x) * 4] > 64 ? 1 : 0;
        painted += inRow;
        rows += inRow > 0 ? 1 : 0;
    }
    return rows == 0 ? 1.0 : (double) painted / (double) rows / (double) rows;
}
}

TEST_F (PaintingMaterials, FramesOfAStyleDifferAndLineStylesHoldThinStrokes)
{
    for (size_t index = 0; index < std::size (sheets); ++index)
    {
        const auto& sheet = sheets[index];
        SCOPED_TRACE (sheet.image);
        const auto image = loadResourceRgbaImage (sheet.imageGroup, sheet.image);
        ASSERT_NE (image, nullptr);
        const auto frames = readFrames (sheet.atlasGroup, sheet.atlas);
        ASSERT_FALSE (frames.empty());

        std::vector<std::vector<double>> grids;
        double thinnest = 1.0;
        for (const auto& f : frames)
        {
            grids.push_back (coverageGrid (*image, f, 24, 72));
            thinnest = std::min (thinnest, paintedAspect (*image, f));
        }
        double closest = -1.0;
        for (size_t i = 0; i < grids.size(); ++i)
            for (size_t j = i + 1; j < grids.size(); ++j)
                closest = std::max (closest, correlation (grids[i], grids[j]));
        EXPECT_LE (closest, 0.97);

        // The styles that paint lines (all but the knife, the two comma styles and the
        // depth sheet) have long thin stamps.
        if (index <= 7)
        {
            EXPECT_LT (thinnest, 0.12);
        }
    }
}

TEST_F (PaintingMaterials, CanvasMapsContinueAcrossTheirSeams)
{
    for (const char* name : { "Canvas_Large_t", "Canvas_Medium_t" })
    {
        SCOPED_TRACE (name);
        const auto map = loadResourceAlphaImage ("Canvas", name);
        ASSERT_NE (map, nullptr);
        const int w = map->width, h = map->height;
        const auto at = [&] (int x, int y) { return (double) map->pixels[(size_t) y * (size_t) w + (size_t) x]; };

        // Means along each column (and each row) keep the thread pattern and average the
        // fibre grain away. The step from the last column back to the first must be no
        // larger than a step between neighbouring columns.
        const auto seamCheck = [&] (int count, int across, auto value)
        {
            std::vector<double> means ((size_t) count, 0.0);
            for (int i = 0; i < count; ++i)
            {
                for (int j = 0; j < across; ++j)
                    means[(size_t) i] += value (i, j);
                means[(size_t) i] /= across;
            }
            double steps = 0;
            for (int i = 0; i + 1 < count; ++i)
                steps += std::abs (means[(size_t) i + 1] - means[(size_t) i]);
            steps /= count - 1;
            EXPECT_LT (std::abs (means[(size_t) count - 1] - means[0]), steps * 1.5);
        };
        seamCheck (w, h, [&] (int x, int y) { return at (x, y); });
        seamCheck (h, w, [&] (int y, int x) { return at (x, y); });
    }
}

TEST_F (PaintingMaterials, CanvasThreadsLandAtAFewPixelsAtTheWorkingSize)
{
    // The layers show a map at X x (0.25 x "Canvas Scale" + 0.125): at the 2000-pixel working
    // size (X = 2000 / 1024) and the default scale 0.5 a thread must come to 3 to 5 pixels,
    // the threads of a real canvas seen at that size.
    const double weaveScale = 2000.0 / 1024.0 * (0.25 * 0.5 + 0.125);
    for (const char* name : { "Canvas_Large_t", "Canvas_Medium_t" })
    {
        SCOPED_TRACE (name);
        const auto map = loadResourceAlphaImage ("Canvas", name);
        ASSERT_NE (map, nullptr);
        const int w = map->width, h = map->height;

        // Column means keep the warp threads and average the rest away; the strongest
        // autocorrelation after the central peak is the spacing of the threads.
        std::vector<double> profile ((size_t) w, 0.0);
        double mean = 0.0;
        for (int x = 0; x < w; ++x)
        {
            for (int y = 0; y < h; ++y)
                profile[(size_t) x] += map->pixels[(size_t) y * (size_t) w + (size_t) x];
            profile[(size_t) x] /= h;
            mean += profile[(size_t) x] / w;
        }
        int period = 0;
        double best = -1.0e30;
        for (int lag = 3; lag <= 40; ++lag)
        {
            double sum = 0.0;
            for (int x = 0; x < w; ++x)
                sum += (profile[(size_t) x] - mean) * (profile[(size_t) ((x + lag) % w)] - mean);
            if (sum > best)
            {
                best = sum;
                period = lag;
            }
        }
        EXPECT_GE (period * weaveScale, 3.0) << "period " << period;
        EXPECT_LE (period * weaveScale, 5.0) << "period " << period;
    }
}

TEST (PaintingMaterialsBuild, TheArchiveIsTheSameWhenDrawnAgain)
{
    const juce::File build (QUELLARO_BINARY_DIR);
    const juce::File generator = build.getChildFile ("content/quellaro_content_generator");
    const juce::File packer = build.getChildFile ("tools/quellaro-pack-archive");
    ASSERT_TRUE (generator.existsAsFile());
    ASSERT_TRUE (packer.existsAsFile());

    const juce::TemporaryFile folder;
    const juce::File entries = folder.getFile().getChildFile ("archive");
    const juce::File archive = folder.getFile().getChildFile ("MirvaleQuellaro.bin");
    const auto run = [] (const juce::StringArray& arguments)
    {
        juce::ChildProcess process;
        if (! process.start (arguments, juce::ChildProcess::wantStdErr))
            return false;
        process.readAllProcessOutput();
        return process.getExitCode() == 0;
    };
    ASSERT_TRUE (run ({ generator.getFullPathName(), "archive", entries.getFullPathName() }));
    ASSERT_TRUE (run ({ packer.getFullPathName(), "--masked", entries.getChildFile ("manifest.txt").getFullPathName(), archive.getFullPathName() }));

    // The materials' archive alone: the factory presets ("Layer_Presets") painted with it
    // come from the driver and have their own check.
    juce::MemoryBlock drawnAgain, built;
    ASSERT_TRUE (archive.loadFileAsData (drawnAgain));
    ASSERT_TRUE (juce::File (QUELLARO_BINARY_DIR).getChildFile ("content/archive/materials.bin").loadFileAsData (built));
    EXPECT_TRUE (drawnAgain == built);
    folder.getFile().deleteRecursively();
}

TEST (FactoryPresetsBuild, TwoPresetsPaintedAgainGiveTheBuiltBytesAndNoContextPaintsNone)
{
    const juce::File build (QUELLARO_BINARY_DIR);
    const juce::File generator = build.getChildFile ("content/quellaro_preset_generator");
    ASSERT_TRUE (generator.existsAsFile());
    const juce::TemporaryFile folder;
    const auto files = folder.getFile().getChildFile ("files");
    // Runs the generator for the two presets, in an environment changed by the given settings.
    const auto paint = [&] (const juce::StringArray& environment, juce::String& output)
    {
        juce::StringArray arguments { "/usr/bin/env" };
        arguments.addArray (environment);
        arguments.addArray ({ generator.getFullPathName(), "render",
                              build.getChildFile ("content/archive/materials.bin").getFullPathName(),
                              folder.getFile().getFullPathName(), "12 Meringue.pre", "11 Fading Light.pre" });
        juce::ChildProcess process;
        if (! process.start (arguments, juce::ChildProcess::wantStdErr | juce::ChildProcess::wantStdOut))
            return -1;
        output = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        return (int) process.getExitCode();
    };

    // Without an offscreen context (EGL finds no driver) the step fails, says why and
    // writes no blank thumbnail.
    juce::String output;
    EXPECT_EQ (paint ({ "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent" }, output), 1);
    EXPECT_TRUE (output.contains ("no offscreen OpenGL context")) << output;
    EXPECT_FALSE (files.exists());

    ASSERT_EQ (paint ({}, output), 0) << output;
    for (const char* name : { "12 Meringue.pre", "11 Fading Light.pre" })
    {
        juce::MemoryBlock again, built;
        ASSERT_TRUE (files.getChildFile (name).loadFileAsData (again)) << name;
        ASSERT_TRUE (build.getChildFile ("content/presets/files").getChildFile (name).loadFileAsData (built)) << name;
        EXPECT_TRUE (again == built) << name;
    }
    folder.getFile().deleteRecursively();
}
