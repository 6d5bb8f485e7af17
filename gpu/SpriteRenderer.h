#pragma once

#include "foundation/geometry/SxRect.h"
#include "gpu/GLProgram.h"
#include "gpu/GpuFramebuffer.h"
#include "gpu/Sprite.h"
#include "gpu/SpriteSheet.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class SxImageRgbaBytes;

// Names a pass uses mapped to their GL locations; -1 for a name the program lacks, which
// makes setting it a no-op.
class SpriteUniformMap
{
public:
    void set (const juce::String& name, int location) { entries[name] = location; }
    int get (const juce::String& name) const;
    void clear() { entries.clear(); }

private:
    std::map<juce::String, int> entries;
};

// The edge of the tiles sprite passes cut large targets into: the largest texture edge
// less 96 (at least 1).
int getSpriteTileEdge();

// Draws the image premultiplied over the whole bound viewport of framebuffer, which is
// first set to the image's size and cleared. Builds the process-wide upload program on
// first use. False when the program does not build or the image has no pixels.
bool uploadImageToFramebuffer (GLuint framebuffer, const SxImageRgbaBytes& image);
// Draws a premultiplied texture un-premultiplied into a temporary framebuffer of the
// image's size and reads it into the image in memory order A, R, G, B (alpha 0 reads as
// 0). False, leaving the image alone, when no framebuffer or program can be made.
bool readTextureIntoImage (GLuint texture, SxImageRgbaBytes& image);
// A new light map of the atlas texture (width x height, with mipmaps or without as the
// atlas has them): a half-float texture of the atlas's size and levels whose every level
// holds, at its texels, the height slope in x and y (red, green) that the 3x3 stencil of
// heights 1.5 first-level texels apart gives on the atlas's same level, and in blue the
// atlas's coverage two levels coarser (or on its last). The lit stamps read it once where
// they would read the stencil. The framebuffer binding and viewport are kept; 0 when no
// program or framebuffer can be made.
GLuint deriveBrushLightMap (GLuint atlas, int width, int height, bool mipmapped);
// The rectangle grown to whole pixels and clipped to the image; the unset rectangle when it
// is inverted before or after, or the image has no pixels.
SxRect clampRectToImage (const SxRect& rect, int width, int height);

// Draws brush stamps into an image on the shared offscreen context. A layer creates one for
// a render under gGpuRenderLock, calls renderSprites and destroys it. The stamps go to the
// GPU in batches, each stamp's own values as vertex attributes, so that thousands of stamps
// cost one draw call (on a software driver the call, not the pixels, is the expense). The
// hooks let the textured variants add shader text and uniforms: a new pass supplies its
// fragment shader (getFragmentShaderSource), its uniforms (setPassUniforms) and each
// stamp's canvas values (getStampCanvas).
class SpriteRenderer
{
public:
    explicit SpriteRenderer (const SpriteSheetList& sheetList);
    virtual ~SpriteRenderer();

    // Draws the sprites in order into target, tile by tile when the target exceeds the
    // tile edge. greyScale picks tinted stamps read back as A, R, G, B (true) or height
    // stamps whose framebuffer bytes R, G, B, A land in the image as they are (false). The
    // framebuffer starts from source when given (it must be the target's size) and
    // cleared otherwise, tiles as well. erase cuts the stamps out instead. False, with the
    // reason in the system log, when the GPU could not do the work, and when the thread it
    // runs on is asked to stop (then without a log line); the target may then be partly
    // drawn.
    virtual bool renderSprites (SxImageRgbaBytes& target, const std::vector<Sprite*>& sprites, bool greyScale,
                                const SxImageRgbaBytes* source, bool fresh, bool finish, bool erase);
    // One pass over one target. dirtyRect receives the stamps' bounds in the target's
    // pixels, clipped to it. offset's x and y are added to every position. fresh makes a
    // new framebuffer (so does a pass that finds none of the target's size); finish frees
    // it and the pass textures afterwards.
    virtual bool drawSprites (SxImageRgbaBytes& target, const std::vector<Sprite*>& sprites, bool greyScale,
                              const SxImageRgbaBytes* source, SxRect& dirtyRect, bool fresh, bool finish,
                              bool erase, const SxPoint& offset);
    // As drawSprites on a framebuffer of the given size, every sprite first set to the own
    // sheet's frame and drawn with its texture.
    virtual bool drawSpritesWithOwnSheet (SxImageRgbaBytes& target, const std::vector<Sprite*>& sprites,
                                          bool greyScale, const SxImageRgbaBytes* source, SxRect& dirtyRect,
                                          bool fresh, bool finish, bool erase, const SxPoint& offset,
                                          int framebufferWidth, int framebufferHeight);

    virtual juce::String getVertexShaderSource();
    virtual juce::String getFragmentShaderSource();
    // Called once a pass's program is in use and its map filled.
    virtual void setPassUniforms (const SxImageRgbaBytes& target, bool fresh, SpriteUniformMap& uniforms);
    // The canvas strength and canvas point a stamp's fragments read, asked once per stamp in
    // drawing order: 0 and the stamp's position here.
    virtual void getStampCanvas (const Sprite& sprite, float& strength, SxPoint& point);
    virtual void releasePassTextures (bool finish);
    // A 250 x 250 soft white disc, frame 0 "Brush".
    virtual SpriteSheet& getOwnSheet() { return *ownSheet; }
    // Deletes the sheet textures, the own sheet's texture and the framebuffer.
    virtual void releaseGLResources();
    // Enables blending: erasing takes coverage away, otherwise stamps lay over.
    virtual void setEraseBlending (bool erase);

    const SpriteSheetList& getSheets() const noexcept { return sheets; }

protected:
    // Whether the target is larger than one tile on either axis.
    static bool needsTiles (const SxImageRgbaBytes& target);
    // The tiled pass: every tile is drawn fresh into an image of its own (from the
    // source's part when a source is given) and copied into the target. beforeTile
    // receives each tile's rectangle; afterTile runs when it is drawn.
    bool renderTiles (SxImageRgbaBytes& target, const std::vector<Sprite*>& sprites, bool greyScale,
                      const SxImageRgbaBytes* source, bool erase,
                      const std::function<void (const SxRect&)>& beforeTile, const std::function<void()>& afterTile);

    // Owned by the process-wide program cache: one program per shader text serves every
    // renderer, so that only the first render of the process compiles it.
    GLProgram* program = nullptr;
    SpriteSheetList sheets;
    SxPoint resolution;
    GpuFramebuffer passTarget;
    std::unique_ptr<SpriteSheet> ownSheet;
    bool ownSheetUploaded = false;
    GLuint ownSheetTexture = 0;
    GLuint ownSheetLightMap = 0; // with sheets.withLightMaps

private:
    struct Pass
    {
        int width = 0, height = 0;
        bool greyScale = false, fresh = false, finish = false, erase = false, ownSheet = false;
        SxPoint offset;
    };
    // One pass: the stamps' bounds, the framebuffer (made fresh or continued), the sheet
    // textures, the program and its uniforms, the stamps, the read-back.
    bool runPass (SxImageRgbaBytes& target, const std::vector<Sprite*>& sprites, const SxImageRgbaBytes* source,
                  SxRect& dirtyRect, Pass pass);
    static SxRect stampBounds (const std::vector<Sprite*>& sprites, const Pass& pass);
    bool prepareFramebuffer (const SxImageRgbaBytes* source, const Pass& pass);
    void bindSheetTextures (const Pass& pass);
    bool startProgram (const SxImageRgbaBytes& target, const Pass& pass, SpriteUniformMap& uniforms);
    // False when the thread was asked to stop before the last batch was drawn.
    bool drawStamps (SxImageRgbaBytes& target, const std::vector<Sprite*>& sprites, const Pass& pass,
                     const SpriteUniformMap& uniforms);
    bool readBackPass (SxImageRgbaBytes& target, const Pass& pass);
    bool buildProgram();
    bool holdsGlObjects() const noexcept;

    bool programFailed = false;

    JUCE_DECLARE_NON_COPYABLE (SpriteRenderer)
};
