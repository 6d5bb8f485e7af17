// Draws 10,000, 50,000 and 200,000 canvas-textured brush stamps from a 16-frame atlas onto a
// 2000 x 1500 target and prints stamps per second, then times the read-back of a target of
// that size on its own.

#include "foundation/data/ResourceArchiveNames.h"
#include "foundation/data/SxPropertySet.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/GpuImageTransfer.h"
#include "gpu/SpriteRendererTextured.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr int width = 2000;
constexpr int height = 1500;
constexpr int atlasEdge = 512;
// The edge divides atlasEdge exactly, so 512 / 128 gives four cells per row and sixteen in all; a
// value that didn't divide evenly would leave an unused strip at the right and bottom.
constexpr int frameEdge = 128;

// The steady clock never steps backwards, so a change to the system time during a pass can't
// distort the result.
double secondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

// Sixteen soft elliptic dabs streaked by bristles, one in each 128-pixel cell.
SxRef<SxImageRgbaBytes> makeAtlas (juce::String& atlasText)
{
    auto atlas = makeSxRef<SxImageRgbaBytes> (atlasEdge, atlasEdge);
    // The fixed seed gives the same dabs on each run, which keeps timings comparable.
    juce::Random random (42);
    SxPropertySet text;
    const int perRow = atlasEdge / frameEdge;
    text.setIntValue (atlasKeys::count, perRow * perRow);
    for (int cell = 0; cell < perRow * perRow; ++cell)
    {
        // Cells run left to right, then down: cell 6 is column 2, row 1, so its corner is at (256,
        // 128).
        const int cx = (cell % perRow) * frameEdge, cy = (cell / perRow) * frameEdge;
        const float squash = 0.5f + 0.5f * random.nextFloat();
        const float bristles = 6.0f + 10.0f * random.nextFloat();
        for (int y = 0; y < frameEdge; ++y)
            for (int x = 0; x < frameEdge; ++x)
            {
                const float u = (x - frameEdge / 2.0f) / (frameEdge / 2.0f);
                // Dividing by squash flattens the dab. At squash 0.5, v reaches 1 at 32 pixels
                // from the centre, while u needs the full 64.
                const float v = (y - frameEdge / 2.0f) / (frameEdge / 2.0f * squash);
                const float d = std::sqrt (u * u + v * v);
                const float streak = 0.75f + 0.25f * std::sin (v * bristles * 3.14159f);
                // The dab is solid out to d = 2/3, then fades to nothing at d = 1, which leaves
                // the cell corners transparent. The streak factor lies between 0.5 and 1.
                const float a = std::clamp ((1.0f - d) * 3.0f, 0.0f, 1.0f) * streak;
                // With streak between 0.5 and 1 this runs from 207 to 255, so the cast to a byte
                // can't wrap.
                const auto grey = (uint8_t) (160 + 95 * streak);
                atlas->setPixel (packColour ((uint8_t) (255.0f * a), grey, grey, grey), cx + x, cy + y);
            }
        // Frame keys count from 1 while cells count from 0, so cell 0 is stored under "1_"
        // followed by the key name.
        const int i = cell + 1;
        text.setIntValue (juce::String (i) + "_" + atlasKeys::x, cx);
        text.setIntValue (juce::String (i) + "_" + atlasKeys::y, cy);
        text.setIntValue (juce::String (i) + "_" + atlasKeys::width, frameEdge);
        text.setIntValue (juce::String (i) + "_" + atlasKeys::height, frameEdge);
    }
    atlasText = text.createXml ("plist")->toString();
    return atlas;
}

// A woven height map.
void makeCanvas (SxImageAlphaByte& canvas)
{
    canvas.reallocate (256, 256);
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x)
        {
            const float weave = std::sin (x * 0.8f) * std::sin (y * 0.8f);
            // The weave lies between -1 and 1, so heights stay within 28 to 228 and fit a byte.
            canvas.getRow (y)[x] = (uint8_t) (128.0f + 100.0f * weave);
        }
}

// Builds the stamps on the heap and hands ownership to the caller. The seed is fixed, so a shorter
// list equals the start of a longer one, and the three timed rounds differ in count rather than in
// kind of stamp.
std::vector<std::unique_ptr<Sprite>> makeStamps (const SpriteSheet& sheet, int count)
{
    juce::Random random (7);
    std::vector<std::unique_ptr<Sprite>> stamps;
    stamps.reserve ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        auto s = std::make_unique<Sprite>();
        const int frame = random.nextInt (sheet.getNumFrames());
        const float size = 20.0f + 60.0f * random.nextFloat();
        // The frame is fitted to a square of 20 to 80 pixels, and the size that comes back is used
        // for both the extent and the centring below.
        const SxPoint stamp = sheet.getFrameSize (frame, SxPoint (size, size));
        s->setFrame (sheet, frame);
        s->setSize (stamp.x, stamp.y);
        // Subtracting half the size puts the stamp's centre, not its corner, at the random point;
        // stamps near a border therefore hang over it.
        s->setPosition (random.nextFloat() * width - stamp.x / 2, random.nextFloat() * height - stamp.y / 2);
        s->setRotation (random.nextFloat() * 6.2831853f);
        s->colour = packColour (255, (uint8_t) random.nextInt (256), (uint8_t) random.nextInt (256),
                                (uint8_t) random.nextInt (256));
        s->setOpacity (0.6f + 0.4f * random.nextFloat());
        s->setCanvasStrength (0.4f);
        stamps.push_back (std::move (s));
    }
    return stamps;
}
}

// Returns 1 when the atlas can't be loaded or no context is ready. A timed pass that fails is
// marked in its own output line and the run goes on.
int main()
{
    juce::String atlasText;
    SpriteSheet sheet;
    if (sheet.loadFrames (makeAtlas (atlasText), atlasText, 1.0f).failed())
        return 1;
    SpriteSheetList list;
    // The list holds a plain pointer, so the sheet must outlive the list and the renderers built
    // from it.
    list.sheets.push_back (&sheet);
    list.normalizeSheetSizes();
    SxImageAlphaByte canvas;
    makeCanvas (canvas);
    SxImageRgbaBytes target (width, height);

    // Held until main returns, because the renderers and the direct GL calls further down all need
    // the context.
    const ScopedGpuRender gpu;
    if (! gpu.isReady())
    {
        std::printf ("no OpenGL context\n");
        return 1;
    }
    std::printf ("%d x %d target, %d-frame %d x %d atlas, canvas strength 0.4, tile edge %d\n", width, height,
                 sheet.getNumFrames(), atlasEdge, atlasEdge, getSpriteTileEdge());

    {
        // The first pass compiles the process-wide helper programs.
        auto warm = makeStamps (sheet, 100);
        // Borrowed pointers: the stamps must stay alive until renderSprites has returned.
        std::vector<Sprite*> pointers;
        for (auto& s : warm)
            pointers.push_back (s.get());
        SpriteRendererTextured renderer (list, &canvas, 0.5f);
        renderer.renderSprites (target, pointers, true, nullptr, true, true, false);
    }

    for (int count : { 10000, 50000, 200000 })
    {
        auto stamps = makeStamps (sheet, count);
        std::vector<Sprite*> pointers;
        for (auto& s : stamps)
            pointers.push_back (s.get());
        SpriteRendererTextured renderer (list, &canvas, 0.5f);
        // The clock starts after the stamps, the pointer list and the renderer exist, so only the
        // renderSprites call is measured.
        const auto start = std::chrono::steady_clock::now();
        const bool ok = renderer.renderSprites (target, pointers, true, nullptr, true, true, false);
        const double seconds = secondsSince (start);
        std::printf ("%7d stamps: %7.3f s, %9.0f stamps/s%s\n", count, seconds, count / seconds, ok ? "" : " (failed)");
    }

    // Read-backs of a drawn framebuffer of the target's size, best of five.
    GLuint framebuffer = 0, texture = 0;
    if (createFramebufferTexture (width, height, framebuffer, texture) == GL_FRAMEBUFFER_COMPLETE)
    {
        glClearColor (0.2f, 0.1f, 0.3f, 0.5f);
        glClear (GL_COLOR_BUFFER_BIT);
        // Start far above any real time so that the first run replaces both values.
        double tinted = 1.0e30, raw = 1.0e30;
        for (int run = 0; run < 5; ++run)
        {
            auto start = std::chrono::steady_clock::now();
            readTextureIntoImage (texture, target);
            tinted = std::min (tinted, secondsSince (start));
            // The raw read takes no framebuffer argument and depends on the current binding, which
            // the texture read before it may have changed. Binding before the clock restarts keeps
            // its cost out of the figure.
            glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
            start = std::chrono::steady_clock::now();
            readFramebufferInto (target, width, height, GpuByteOrder::asStored);
            raw = std::min (raw, secondsSince (start));
        }
        std::printf ("read-back, un-premultiplied (tinted passes): %6.1f ms\n", tinted * 1000.0);
        std::printf ("read-back, raw bytes (height passes):        %6.1f ms\n", raw * 1000.0);
    }
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    // Both names start at 0 and are tested separately, so whatever was created is released even
    // when the framebuffer came out incomplete.
    if (texture != 0)
        glDeleteTextures (1, &texture);
    if (framebuffer != 0)
        glDeleteFramebuffers (1, &framebuffer);
    std::printf ("checksum %08x\n", target.getPixel (width / 2, height / 2));
    // The peak of the whole run: the target, the atlas, the largest sprite list and the driver.
    const auto status = juce::File ("/proc/self/status").loadFileAsString();
    // A line such as "VmHWM:   123456 kB" is cut down to "123456 kB". Without such a line both
    // cuts give an empty string and the value is printed blank.
    std::printf ("peak memory: %s\n", status.fromFirstOccurrenceOf ("VmHWM:", false, false)
                                           .upToFirstOccurrenceOf ("\n", false, false).trim().toRawUTF8());
    return 0;
}
