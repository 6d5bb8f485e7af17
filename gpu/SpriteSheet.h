#pragma once

#include "foundation/geometry/SxPoint.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "gpu/GLHeaders.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <vector>

// One brush shape of an atlas: its rectangle in atlas pixels with inclusive edges.
struct SpriteSheetFrame
{
    juce::String name;
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    float strokeWidthScale = 1.0f;
    int32_t indexOffset = 0;          // 6 x the frame's index
    uint32_t averageColour = 0;       // packed A, R, G, B
    float averageLab[3] = {};         // the average colour as L*, a*, b*

    // The frame's size in whole pixels: (x1 - x0 + 1) and (y1 - y0 + 1), truncated (held
    // within +-1e9, 0 when not a number: the rectangles come from outside text).
    int getWidth() const noexcept { return wholePixels (x1 - x0 + 1.0f); }
    int getHeight() const noexcept { return wholePixels (y1 - y0 + 1.0f); }

    static int wholePixels (float v) noexcept { return v != v ? 0 : (int) std::clamp (v, -1.0e9f, 1.0e9f); }
};

// A brush atlas: one image holding many brush shapes and the list of their frames. While
// the sheet holds a converted image its bytes are in R, G, B, A order, ready for upload.
// The sheet never changes the bytes of an image someone else still holds: it converts or
// resizes its own copy.
class SpriteSheet
{
public:
    SpriteSheet() = default;
    virtual ~SpriteSheet() = default;

    // Makes image the atlas. With convert set the sheet's atlas is rotated to R, G, B, A,
    // once; a shared image is copied first.
    virtual void setImage (SxRef<SxImageRgbaBytes> image, bool convert);
    // Appends the frame as frame number index: its four vertex records and six indices,
    // indexOffset = 6 x index, and its average colour measured on the atlas.
    virtual void addFrame (SpriteSheetFrame frame, int index);

    // Makes image the atlas and rebuilds the frames from the atlas text (a property list
    // with "count" and per frame i = 1..count the keys "<i>_name", "<i>_strokeWidthScale",
    // "<i>_x", "<i>_y", "<i>_width" and "<i>_height"), every rectangle scaled by scale. The
    // image is rotated to R, G, B, A afterwards when convertsImage is set. Text that is
    // empty, not XML, or whose count exceeds what it holds leaves the sheet with the image
    // and no frames, and the result says why.
    juce::Result loadFrames (SxRef<SxImageRgbaBytes> image, const juce::String& atlasText, float scale);

    // The stamp size that makes the frame fill a target box (x width, y height): narrow
    // frames take the target height, others the target width; the stroke-width scale
    // widens only. (0, 0) for a frame index outside the list or a frame without area.
    SxPoint getFrameSize (int frameIndex, const SxPoint& targetSize) const;
    // The least of min (width, height) of getFrameSize over all frames; 50000 when none.
    float getSmallestFrameExtent (const SxPoint& targetSize) const;
    // The frame's corners over the atlas size: x0/W, y0/H, x1/W, y0/H, x1/W, y1/H, x0/W,
    // y1/H. All zero for a frame index outside the list or a sheet without an atlas.
    void getFrameTextureRect (int frameIndex, float* texCoords) const;

    int getNumFrames() const noexcept { return (int) frames.size(); }
    // True while the image's bytes are in the R, G, B, A order this sheet rotated them to.
    bool isImageConverted() const noexcept { return imageConverted; }
    // The atlas for changing in place: copied first while another holder shares it.
    SxImageRgbaBytes* getWritableImage();

    std::vector<SpriteSheetFrame> frames;
    SxRef<SxImageRgbaBytes> image;
    bool convertsImage = true;
    GLuint textureId = 0;
    std::vector<float> frameVertices;    // per frame four records of x, y, u, v
    std::vector<int32_t> frameIndices;   // per frame six indices

private:
    void convertImage();

    bool imageConverted = false;

    JUCE_DECLARE_NON_COPYABLE (SpriteSheet)
};

// The sheets one render draws from (not owned) and their GL textures (owned). Every
// renderer holds its own copy. The GL calls need the shared context current.
class SpriteSheetList
{
public:
    SpriteSheetList() = default;
    // The other list's sheets and normalized flag, without its textures.
    SpriteSheetList (const SpriteSheetList& other);
    SpriteSheetList& operator= (const SpriteSheetList& other);
    // Forgets the texture names; delete them first with releaseTextures.
    ~SpriteSheetList() = default;

    // Scales every sheet to the largest atlas width and height of the list (each axis on
    // its own): frame rectangles are multiplied by the factors, atlases resized bilinearly.
    // Sheets without an atlas are left as they are; the result then names them.
    juce::Result normalizeSheetSizes();
    // fresh: textures of every sheet's atlas on texture unit 4 (linear, clamp to edge, with
    // mipmaps), names stored here and in each sheet. An atlas of the same bytes as one drawn
    // before takes the texture kept from then instead of a new upload. Otherwise the stored
    // names are copied back into the sheets. Either way nothing counts as bound afterwards.
    void createTextures (bool fresh);
    // Binds the texture of sheet index on unit 4 (and with withLightMaps its light map on
    // unit 6) unless it is bound already. False, binding nothing, for an index without a
    // texture.
    bool bindTexture (int index);
    // Gives the textures up: kept atlas textures stay for later renders, the others go.
    void releaseTextures();

    std::vector<SpriteSheet*> sheets;
    bool normalized = false;
    std::vector<GLuint> textures;
    // Whether createTextures also gives every kept atlas texture its light map (see
    // deriveBrushLightMap), kept with the texture for later renders; 0 for the others.
    bool withLightMaps = false;
    std::vector<GLuint> lightMaps;
    int boundIndex = -1;
};
