/*
 * Drives the filter chain from upload to read-back and checks that pixels survive it byte for
 * byte. A GPUImageRawDataInput takes the image, processData() passes the frame to its targets, and
 * the last filter's framebuffer is read back. Images larger than the tile edge are cut up, run
 * tile by tile and put together again, so the tile arithmetic is tested on its own as well. A
 * read-back obtained with readPixels() stays held in a global buffer until releaseReadBuffer(),
 * and size changes are ignored meanwhile.
 */
#include "GpuTestSupport.h"

#include "gpu/GpuImageTransfer.h"
#include "gpu/GpuTiling.h"

namespace
{
// Copies w x h pixels of four bytes each, row by row. Nothing is clipped, so the rectangle must
// lie inside both images, and they must be different images because memcpy does not allow overlap.
void copyRect (const SxImageRgbaBytes& from, int fromX, int fromY, SxImageRgbaBytes& to, int toX, int toY, int w, int h)
{
    for (int y = 0; y < h; ++y)
        std::memcpy (to.getRow (toY + y) + (size_t) toX * 4, from.getRow (fromY + y) + (size_t) fromX * 4, (size_t) w * 4);
}

// The identity pass over the whole image, tile by tile when it exceeds the filter tile edge.
bool runIdentityTiled (SxImageRgbaBytes& image, int& tilesRun)
{
    const int edge = getFilterTileEdge();
    const auto grid = tileCount ((float) image.width, (float) image.height, edge);
    tilesRun = 0;
    // A single tile runs on the image itself, without the copy out and back.
    if (grid.columns == 1 && grid.rows == 1)
    {
        tilesRun = 1;
        return gpu_test::runIdentityChain (image);
    }
    for (int c = 0; c < grid.columns; ++c)
    {
        for (int r = 0; r < grid.rows; ++r)
        {
            const SxRect t = tileRect ((float) image.width, (float) image.height, edge, c, r);
            // Right and bottom are the last pixels inside the tile, hence the + 1. For 7 x 5 at
            // edge 4, column 1 spans 4 to 6, which is 3 pixels, and row 1 spans 4 to 4, which is
            // 1.
            const int x0 = (int) t.left, y0 = (int) t.top;
            const int w = (int) t.right - x0 + 1, h = (int) t.bottom - y0 + 1;
            SxImageRgbaBytes tile (w, h);
            copyRect (image, x0, y0, tile, 0, 0, w, h);
            // On a failure the tiles already done stay written in the image, and tilesRun tells
            // how many there were.
            if (! gpu_test::runIdentityChain (tile))
                return false;
            copyRect (tile, 0, 0, image, x0, y0, w, h);
            ++tilesRun;
        }
    }
    return true;
}

// Counts the framebuffers it makes.
class CountingFilter : public gpu_test::IdentityFilter
{
public:
    int framebuffersMade = 0;

    bool createFramebuffer (const SxPoint& size) override
    {
        ++framebuffersMade;
        return GPUImageFilter::createFramebuffer (size);
    }
};
}

TEST (GpuFilterChain, IdentityPassReturnsTheBytesExactly)
{
    // A forced size of 0 means no override, so the first two images fit one tile. The forced sizes
    // give uneven last tiles on purpose: 301 x 207 at 128 leaves a last column of 45 and a last
    // row of 79.
    const struct { int width, height, forcedTextureSize, tiles; } cases[] = {
        { 7, 5, 0, 1 },
        { 301, 207, 0, 1 },
        { 7, 5, 4, 4 },       // 2 x 2 tiles, the last ones 3 x 1 pixels
        { 301, 207, 128, 6 }, // 3 x 2 tiles
    };
    for (const auto& c : cases)
    {
        // Set before the tile edge is asked for, and taken back at the end of each case, so one
        // case's limit does not reach the next.
        const gpu_test::ScopedMaxTextureSize forced (c.forcedTextureSize);
        const ScopedGpuRender gpu;
        ASSERT_TRUE (gpu.isReady());

        SxImageRgbaBytes image (c.width, c.height);
        gpu_test::fillPattern (image, (uint32_t) (c.width * 1000 + c.forcedTextureSize));
        // The run overwrites the image in place, so the reference has to be copied first.
        const SxImageRgbaBytes original (image);

        int tiles = 0;
        EXPECT_TRUE (runIdentityTiled (image, tiles));
        EXPECT_EQ (tiles, c.tiles);
        EXPECT_TRUE (gpu_test::sameBytes (image, original))
            << c.width << " x " << c.height << ", texture size " << c.forcedTextureSize;
    }
}

TEST (GpuFilterChain, TileArithmetic)
{
    // Rectangles are inclusive. A width of 2001 at edge 2000 therefore has a second tile from 2000
    // to 2000, one pixel wide, and a width of 0 gives no columns and a right edge of -1.
    const struct { float w, h; int edge, columns, rows, c, r; SxRect rect; } cases[] = {
        { 4000, 2500, 2000, 2, 2, 1, 1, { 2000, 2000, 3999, 2499 } },
        { 2000, 2000, 2000, 1, 1, 0, 0, { 0, 0, 1999, 1999 } },
        { 2001, 1, 2000, 2, 1, 1, 0, { 2000, 0, 2000, 0 } },
        { 301, 207, 128, 3, 2, 2, 1, { 256, 128, 300, 206 } },
        { 0, 5, 2000, 0, 1, 0, 0, { 0, 0, -1, 4 } },
    };
    for (const auto& c : cases)
    {
        const auto grid = tileCount (c.w, c.h, c.edge);
        EXPECT_EQ (grid.columns, c.columns) << c.w << " x " << c.h;
        EXPECT_EQ (grid.rows, c.rows) << c.w << " x " << c.h;
        EXPECT_EQ (tileRect (c.w, c.h, c.edge, c.c, c.r), c.rect) << c.w << " x " << c.h;
    }
    // An edge of 0 has to give an empty grid instead of a division by zero.
    EXPECT_EQ (tileCount (100, 100, 0).columns, 0);

    const gpu_test::ScopedMaxTextureSize forced (512);
    EXPECT_EQ (getFilterTileEdge(), 512);
    // A large texture size does not raise the edge above 2000. The guard above sets the override
    // to 0 when it ends, which clears this value too.
    setMaxTextureSizeOverride (16384);
    EXPECT_EQ (getFilterTileEdge(), 2000);

    setTilingProcessorCountOverride (1);
    EXPECT_EQ (getTilingProcessorCount(), 1);
    // Zero takes the override away. The count then depends on the machine, so just the lower limit
    // is checked.
    setTilingProcessorCountOverride (0);
    EXPECT_GE (getTilingProcessorCount(), 1);
}

TEST (GpuFilterChain, UniformListsReplaceByName)
{
    GPUImageFilter filter;
    filter.setFloatUniform ("strength", 0.25f);
    filter.setFloatUniform ("scale", 2.0f);
    // Setting a name again changes its value in place: strength keeps position 0 and scale stays
    // at 1. The float setter takes the name first, while the integer and vector setters take it
    // last.
    filter.setFloatUniform ("strength", 0.75f);
    filter.setIntegerUniform (3, "passes");
    filter.setIntegerUniform (4, "passes");
    filter.setVec2Uniform (SxPoint (1.0f, 2.0f), "size");
    filter.setVec2Uniform (SxPoint (3.0f, 4.0f), "size");

    const auto& floats = filter.getFloatUniforms();
    ASSERT_EQ (floats.size(), 2u);
    EXPECT_EQ (floats[0].first, "strength");
    EXPECT_EQ (floats[0].second, 0.75f);
    EXPECT_EQ (floats[1].first, "scale");
    ASSERT_EQ (filter.getIntegerUniforms().size(), 1u);
    EXPECT_EQ (filter.getIntegerUniforms()[0].second, 4);
    ASSERT_EQ (filter.getVec2Uniforms().size(), 1u);
    EXPECT_EQ (filter.getVec2Uniforms()[0].second.y, 4.0f);
}

TEST (GpuFilterChain, FramebufferIsRemadeOnlyWhenTheSizeChanges)
{
    const ScopedGpuRender gpu;
    ASSERT_TRUE (gpu.isReady());
    CountingFilter filter;
    ASSERT_TRUE (filter.initialise());

    filter.setInputSize (SxPoint (8.0f, 6.0f), 0);
    EXPECT_EQ (filter.framebuffersMade, 1);
    EXPECT_NE (filter.getFramebuffer(), 0u);
    filter.setInputSize (SxPoint (8.0f, 6.0f), 0);
    EXPECT_EQ (filter.framebuffersMade, 1);
    filter.setInputSize (SxPoint (9.0f, 6.0f), 0);
    EXPECT_EQ (filter.framebuffersMade, 2);
    EXPECT_EQ (filter.framebufferSize().x, 9.0f);

    // While a read-back is held, sizes are ignored.
    int rowBytes = 0;
    ASSERT_NE (filter.readPixels (rowBytes), nullptr);
    // Nine pixels of four bytes make 36 bytes a row.
    EXPECT_EQ (rowBytes, 36);
    filter.setInputSize (SxPoint (4.0f, 4.0f), 0);
    EXPECT_EQ (filter.framebuffersMade, 2);
    // Letting go of the buffer clears the global pointer, and the size refused just before is
    // accepted when it is set again.
    filter.releaseReadBuffer();
    EXPECT_EQ (gReadbackBuffer, nullptr);
    filter.setInputSize (SxPoint (4.0f, 4.0f), 0);
    EXPECT_EQ (filter.framebuffersMade, 3);
    filter.cleanup();
    EXPECT_EQ (filter.getFramebuffer(), 0u);
}

TEST (GpuFilterChain, TargetsAndReadBackLimits)
{
    const ScopedGpuRender gpu;
    ASSERT_TRUE (gpu.isReady());
    SxImageRgbaBytes image (6, 4);
    gpu_test::fillPattern (image, 9);

    GPUImageRawDataInput source;
    gpu_test::IdentityFilter pass;
    ASSERT_TRUE (source.uploadBytes (image.getPixels(), SxPoint (6.0f, 4.0f)));
    ASSERT_TRUE (pass.initialise());
    source.addTarget (&pass);
    // Adding the same target twice must leave one entry, or the pass would be driven twice for
    // each frame.
    source.addTarget (&pass);
    EXPECT_EQ (source.getTargets().size(), 1u);
    source.processData();

    int rowBytes = 0;
    const uint8_t* bytes = pass.readPixels (rowBytes);
    ASSERT_NE (bytes, nullptr);
    EXPECT_EQ (rowBytes, 24);
    EXPECT_EQ (std::memcmp (bytes, image.getPixels(), image.getNumBytes()), 0);
    // Released after the comparison, because the bytes belong to the held read-back and not to the
    // test.
    pass.releaseReadBuffer();

    // Five columns cannot hold a frame of six, so the read is refused and not cut off.
    SxImageRgbaBytes tooSmall (5, 4);
    EXPECT_FALSE (pass.readPixelsInto (tooSmall));
    SxImageRgbaBytes wider (9, 5);
    gpu_test::IdentityFilter again;
    ASSERT_TRUE (again.initialise());
    // The first pass is detached, so the next processData() drives the new one alone.
    source.removeAllTargets();
    EXPECT_TRUE (source.getTargets().empty());
    source.addTarget (&again);
    source.processData();
    ASSERT_TRUE (again.readPixelsInto (wider)) << "a larger image takes the frame at its top-left";
    EXPECT_EQ (std::memcmp (wider.getRow (3), image.getRow (3), 24), 0);
    // Column 6 and row 4 lie just outside the 6 x 4 frame and keep the zeros of a new image.
    EXPECT_EQ (wider.getPixel (6, 3), 0u);
    EXPECT_EQ (wider.getPixel (0, 4), 0u);

    // Comes last because it leaves the source marked as failed.
    EXPECT_FALSE (source.uploadBytes (nullptr, SxPoint (6.0f, 4.0f)));
    EXPECT_TRUE (source.hasFailed());
    source.cleanup();
    pass.cleanup();
    again.cleanup();
}

TEST (GpuFilterChain, RotatedUploadAndReadBackKeepTheImage)
{
    const ScopedGpuRender gpu;
    ASSERT_TRUE (gpu.isReady());
    SxImageRgbaBytes image (5, 3);
    gpu_test::fillPattern (image, 21);
    const SxImageRgbaBytes original (image);

    GLuint texture = createImageTexture();
    ASSERT_NE (texture, 0u);
    ASSERT_TRUE (uploadImageToTexture (texture, image, GpuByteOrder::rotatedToRgba));
    EXPECT_TRUE (gpu_test::sameBytes (image, original)) << "the caller's image ends as it was";

    GLuint framebuffer = 0;
    glGenFramebuffers (1, &framebuffer);
    // OpenGL reads pixels from a framebuffer, so the texture is attached to one to see what the
    // upload really stored.
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    ASSERT_EQ (glCheckFramebufferStatus (GL_FRAMEBUFFER), (GLenum) GL_FRAMEBUFFER_COMPLETE);

    SxImageRgbaBytes asStored (5, 3);
    // Read without reordering and compared with a copy converted on the CPU. A round trip alone
    // would also pass if upload and read-back were wrong in ways that cancel out.
    ASSERT_TRUE (readFramebufferInto (asStored, 5, 3, GpuByteOrder::asStored));
    SxImageRgbaBytes rotated (original);
    rotated.convertArgbToRgba();
    EXPECT_TRUE (gpu_test::sameBytes (asStored, rotated)) << "the texture holds R, G, B, A";

    SxImageRgbaBytes back (5, 3);
    ASSERT_TRUE (readFramebufferInto (back, 5, 3, GpuByteOrder::rotatedToRgba));
    EXPECT_TRUE (gpu_test::sameBytes (back, original));
    SxImageRgbaBytes larger (6, 3);
    // Unlike readPixelsInto(), this read does not accept an image wider than the frame.
    EXPECT_FALSE (readFramebufferInto (larger, 5, 3, GpuByteOrder::rotatedToRgba));

    // These objects were made by hand, with no filter to clean them up, so they are deleted while
    // the guard still holds the context.
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers (1, &framebuffer);
    glDeleteTextures (1, &texture);
}
