/*
 * Turns atlas text and an image into frames with quad geometry and average colours, then lends the
 * atlases to render passes as GL textures. A sheet's frames are measured against its image, so the
 * image goes in before the frames. A list can then bring its sheets to one atlas size, after which
 * createTextures, bindTexture and releaseTextures run in that order with the lane's GL context
 * current. Textures come from a per-lane store shared by all lists, which counts users and finds
 * an atlas by its content, so giving a texture up usually leaves it ready for the next render.
 */
#include "gpu/SpriteSheet.h"

#include "foundation/data/ResourceArchiveNames.h"
#include "foundation/data/SxPropertySet.h"
#include "foundation/data/XmlParsing.h"
#include "foundation/image/ColourConversion.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/GpuImageTransfer.h"
#include "gpu/SpriteRenderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

// A reference count above one means another holder would see the edit, so the sheet swaps in a
// clone first. The pointer stays owned by the sheet and is null when there is no image. Any
// reference to the old image should be fetched again after this call.
SxImageRgbaBytes* SpriteSheet::getWritableImage()
{
    if (image != nullptr && image->getRefCount() > 1)
        image = image->clone();
    return image.get();
}

// The flag makes the rotation happen once per image: rotating the same bytes a second time would
// scramble the channels. Going through getWritableImage keeps other holders' bytes in their A, R,
// G, B order.
void SpriteSheet::convertImage()
{
    if (image == nullptr || imageConverted)
        return;
    getWritableImage()->convertArgbToRgba();
    imageConverted = true;
}

void SpriteSheet::setImage (SxRef<SxImageRgbaBytes> newImage, bool convert)
{
    // Passing the image the sheet already holds keeps the flag, so bytes already rotated are not
    // rotated again. A different image is taken to be in A, R, G, B order.
    if (newImage.get() != image.get())
    {
        image = std::move (newImage);
        imageConverted = false;
    }
    if (convert)
        convertImage();
}

// The index must equal the number of frames added so far, because the vertices are appended while
// the indices are computed from it. Frame 2, for example, refers to vertices 8 to 11 and starts at
// index 12. The image must be in place already, since texture coordinates and the average colour
// are worked out here and not refreshed later.
void SpriteSheet::addFrame (SpriteSheetFrame frame, int index)
{
    const int w = frame.getWidth();
    const int h = frame.getHeight();
    const bool hasAtlas = image != nullptr && image->getPixels() != nullptr && image->width > 0 && image->height > 0;
    const float atlasW = hasAtlas ? (float) image->width : 0.0f;
    const float atlasH = hasAtlas ? (float) image->height : 0.0f;
    const float u0 = hasAtlas ? frame.x0 / atlasW : 0.0f, u1 = hasAtlas ? frame.x1 / atlasW : 0.0f;
    const float v0 = hasAtlas ? frame.y0 / atlasH : 0.0f, v1 = hasAtlas ? frame.y1 / atlasH : 0.0f;
    // Four corners from the top left round to the bottom left, each as x, y, u, v. Positions are
    // in pixels from the frame's own corner, while u and v are fractions of the atlas, or zero
    // without one.
    const float records[16] = { 0.0f, 0.0f, u0, v0,
                                (float) w, 0.0f, u1, v0,
                                (float) w, (float) h, u1, v1,
                                0.0f, (float) h, u0, v1 };
    frameVertices.insert (frameVertices.end(), records, records + 16);
    const int32_t k = 4 * index;
    // Two triangles share the diagonal from corner 0 to corner 2, giving 0, 1, 2 and 2, 3, 0
    // relative to k.
    for (int32_t i : { k, k + 1, k + 2, k + 2, k + 3, k })
        frameIndices.push_back (i);
    frame.indexOffset = 6 * index;

    // The average is taken over the part of the frame's pixel box that lies on the atlas,
    // reading the bytes as A, R, G, B whichever order they are in now.
    frame.averageColour = 0;
    if (hasAtlas)
    {
        const int64_t left = SpriteSheetFrame::wholePixels (std::floor (frame.x0));
        const int64_t top = SpriteSheetFrame::wholePixels (std::floor (frame.y0));
        // Clipping to the atlas keeps the reads below inside the image even when the text gives a
        // rectangle partly or wholly outside. In the latter case the loops do not run and the
        // average stays 0.
        const int x0 = (int) std::max<int64_t> (0, left), y0 = (int) std::max<int64_t> (0, top);
        const int x1 = (int) std::min<int64_t> (image->width, left + w);
        const int y1 = (int) std::min<int64_t> (image->height, top + h);
        const int ia = imageConverted ? 3 : 0;
        const int ir = imageConverted ? 0 : 1;
        const int ig = imageConverted ? 1 : 2;
        const int ib = imageConverted ? 2 : 3;

        int64_t n = 0, alphaSum = 0;
        double wSum = 0.0, rSum = 0.0, gSum = 0.0, bSum = 0.0;
        for (int y = y0; y < y1; ++y)
        {
            const uint8_t* p = image->getRow (y) + (size_t) x0 * 4;
            for (int x = x0; x < x1; ++x, p += 4)
            {
                // Transparent pixels count towards the average alpha but not towards the colour,
                // which is weighted by alpha. One opaque pixel with red 200 beside one clear pixel
                // gives alpha 255 / 2 = 127 and red 200, not 100.
                ++n;
                const int a = p[ia];
                if (a == 0)
                    continue;
                alphaSum += a;
                const double weight = a / 255.0;
                wSum += weight;
                rSum += weight * p[ir];
                gSum += weight * p[ig];
                bSum += weight * p[ib];
            }
        }
        // A nonzero weight also proves that n is above zero, so neither division can be by zero. A
        // fully transparent frame keeps the colour 0.
        if (wSum != 0.0)
            frame.averageColour = packColour ((uint8_t) (alphaSum / n), (uint8_t) (int) (rSum / wSum),
                                              (uint8_t) (int) (gSum / wSum), (uint8_t) (int) (bSum / wSum));
    }

    float lab[4] = {};
    argbToLab (frame.averageColour, lab);
    frame.averageLab[0] = lab[1];
    frame.averageLab[1] = lab[2];
    frame.averageLab[2] = lab[3];
    frames.push_back (std::move (frame));
}

// The old frames go first because they describe the old image. Conversion is left until after the
// frames are built and happens on failure too, so the image ends in the same byte order whatever
// the text held.
juce::Result SpriteSheet::loadFrames (SxRef<SxImageRgbaBytes> newImage, const juce::String& atlasText, float scale)
{
    frames.clear();
    frameVertices.clear();
    frameIndices.clear();
    setImage (std::move (newImage), false);

    const auto result = [&]() -> juce::Result
    {
        if (atlasText.isEmpty())
            return juce::Result::fail ("the atlas text is empty");
        juce::String xmlError;
        const auto xml = parseXmlText (atlasText, &xmlError);
        if (xml == nullptr)
            return juce::Result::fail ("the atlas text is not XML: " + xmlError);

        SxPropertySet set;
        set.restoreFromXml (*xml);
        const int count = set.getIntValue (atlasKeys::count, 0);
        // Each frame needs keys of its own: a count beyond the number of pairs is damage,
        // and must not drive a loop of that length.
        const int pairs = set.getAllProperties().size();
        // The comparison comes before the loop, so a text claiming a million frames with a dozen
        // values costs nothing. A missing, zero or negative count passes and succeeds with no
        // frames.
        if (count > pairs)
            return juce::Result::fail ("the atlas text names " + juce::String (count) + " frames but holds "
                                       + juce::String (pairs) + " values");

        for (int i = 1; i <= count; ++i)
        {
            const auto key = [i] (const char* field) { return juce::String (i) + "_" + field; };
            SpriteSheetFrame frame;
            frame.name = set.getValue (key (atlasKeys::name), juce::String());
            frame.strokeWidthScale = set.getFloatValue (key (atlasKeys::strokeWidthScale), 1.0f);
            const float x = set.getFloatValue (key (atlasKeys::x), 0.0f);
            const float y = set.getFloatValue (key (atlasKeys::y), 0.0f);
            const float width = set.getFloatValue (key (atlasKeys::width), 0.0f);
            const float height = set.getFloatValue (key (atlasKeys::height), 0.0f);
            frame.x0 = x * scale;
            frame.y0 = y * scale;
            // Edges are inclusive, hence the minus one. With x 10, width 20 and scale 2, x0 is 20
            // and x1 is 20 + 40 - 1 = 59, from which getWidth gets 40 back. A missing width gives
            // x1 = x0 - 1 and so a width of 0, which getFrameSize answers with (0, 0).
            frame.x1 = frame.x0 + width * scale - 1.0f;
            frame.y1 = frame.y0 + height * scale - 1.0f;
            addFrame (std::move (frame), i - 1);
        }
        return juce::Result::ok();
    }();

    if (result.failed())
    {
        frames.clear();
        frameVertices.clear();
        frameIndices.clear();
    }
    if (convertsImage)
        convertImage();
    return result;
}

SxPoint SpriteSheet::getFrameSize (int frameIndex, const SxPoint& targetSize) const
{
    SxPoint size (0.0f, 0.0f);
    if (frameIndex < 0 || frameIndex >= (int) frames.size())
        return size;
    const auto& frame = frames[(size_t) frameIndex];
    const int fw = frame.getWidth();
    const int fh = frame.getHeight();
    if (fw <= 0 || fh <= 0)
        return size;

    const float aspect = (float) fw / (float) fh;
    const float s = frame.strokeWidthScale;
    // For a target of 80 x 60 and a stroke scale of 1, a 50 x 100 frame has aspect 0.5 and becomes
    // 30 x 60, while a 200 x 100 frame becomes 80 x 40. The side that is not matched to the target
    // may exceed the box.
    if (aspect < 1.0f)
    {
        size.x = aspect * targetSize.y * s;
        size.y = targetSize.y;
    }
    else
    {
        size.x = s * targetSize.x;
        size.y = targetSize.x / aspect;
    }
    return size;
}

float SpriteSheet::getSmallestFrameExtent (const SxPoint& targetSize) const
{
    float smallest = 50000.0f;
    for (int i = 0; i < (int) frames.size(); ++i)
    {
        const SxPoint size = getFrameSize (i, targetSize);
        // A frame without area reports (0, 0) and so pulls the whole result down to 0.
        smallest = std::min (smallest, std::min (size.x, size.y));
    }
    return smallest;
}

void SpriteSheet::getFrameTextureRect (int frameIndex, float* texCoords) const
{
    // The caller supplies room for eight floats. Zeroing them first gives the early return a
    // defined result.
    std::fill (texCoords, texCoords + 8, 0.0f);
    if (frameIndex < 0 || frameIndex >= (int) frames.size() || image == nullptr || image->width <= 0
        || image->height <= 0)
        return;
    const auto& f = frames[(size_t) frameIndex];
    const float w = (float) image->width;
    const float h = (float) image->height;
    const float values[8] = { f.x0 / w, f.y0 / h, f.x1 / w, f.y0 / h, f.x1 / w, f.y1 / h, f.x0 / w, f.y1 / h };
    std::copy (values, values + 8, texCoords);
}

//==============================================================================
SpriteSheetList::SpriteSheetList (const SpriteSheetList& other)
    : sheets (other.sheets), normalized (other.normalized), withLightMaps (other.withLightMaps)
{
}

// Clearing the names makes no GL call and lowers no user count, so a list that holds textures must
// go through releaseTextures before it is assigned to.
SpriteSheetList& SpriteSheetList::operator= (const SpriteSheetList& other)
{
    sheets = other.sheets;
    normalized = other.normalized;
    withLightMaps = other.withLightMaps;
    textures.clear();
    lightMaps.clear();
    boundIndex = -1;
    return *this;
}

namespace
{
bool hasAtlas (const SpriteSheet* sheet)
{
    return sheet != nullptr && sheet->image != nullptr && sheet->image->getPixels() != nullptr
        && sheet->image->width > 0 && sheet->image->height > 0;
}

// Atlas textures kept from one render to the next: uploading an atlas of a few megapixels
// and building its mipmaps costs more than the rest of a pass's set-up, and render after
// render the same atlas comes back. An entry is found by the atlas's size and a hash of
// all its bytes, never by its address, so that an atlas changed in place or a new one at a
// freed one's address gets a texture of its own. Entries some list still uses stay; of the
// others the least recently used go once more than a few are kept.
struct KeptAtlas
{
    int width = 0, height = 0;
    uint64_t hash = 0;
    GLuint texture = 0;
    GLuint lightMap = 0; // derived on first use by a lit pass
    int users = 0;
    uint64_t lastUse = 0;
};

constexpr size_t keptAtlasLimit = 4;

// Never destroyed, as the program cache: no GL call runs during exit. One list per GPU lane,
// whose textures belong to that lane's context.
std::vector<KeptAtlas>& keptAtlases()
{
    // The lane is looked up on each call, so a texture has to be released on the lane that
    // acquired it; on another lane its entry would not be found.
    static auto* kept = new std::vector<KeptAtlas>[gpuLaneCount];
    return kept[(int) currentGpuLane()];
}

uint64_t hashAtlasBytes (const SxImageRgbaBytes& atlas)
{
    const uint8_t* bytes = atlas.getPixels();
    const size_t n = atlas.getNumBytes();
    uint64_t h = 0x9E3779B97F4A7C15ull ^ (uint64_t) n;
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
    {
        // Copying through memcpy allows any alignment of the pixel data. The multiplications carry
        // changes only towards the high bits, and the shift folds those back down so that they
        // also affect the low ones.
        uint64_t word;
        std::memcpy (&word, bytes + i, 8);
        h = (h ^ (word * 0xC2B2AE3D27D4EB4Full)) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    for (; i < n; ++i)
        h = (h ^ bytes[i]) * 0x100000001B3ull;
    return h;
}

// The kept texture of the atlas, uploaded with mipmaps when none matches; one more user.
// Unit 4 must be active.
GLuint acquireAtlasTexture (const SxImageRgbaBytes& atlas)
{
    // One counter serves the lists of all lanes, hence atomic. Only the order of its values
    // matters, for picking the least recently used entry.
    static std::atomic<uint64_t> clock { 0 };
    auto& kept = keptAtlases();
    const uint64_t hash = hashAtlasBytes (atlas);
    for (auto& entry : kept)
    {
        if (entry.width == atlas.width && entry.height == atlas.height && entry.hash == hash)
        {
            ++entry.users;
            entry.lastUse = ++clock;
            return entry.texture;
        }
    }

    const GLuint texture = createImageTexture (true);
    // Stamps are mostly drawn several times smaller than their frames; the sheets keep
    // frames far enough apart that the small levels do not blend neighbours.
    if (texture == 0 || ! uploadTextureBytes (texture, atlas.getPixels(), atlas.width, atlas.height))
        return texture;
    useMipmaps (false);

    // Only entries without users may go, since some list still holds the names of the others. With
    // four entries all in use the store grows to five. With six entries, three of them idle, those
    // three go and the new one makes four.
    while (kept.size() >= keptAtlasLimit)
    {
        auto idle = kept.end();
        for (auto it = kept.begin(); it != kept.end(); ++it)
            if (it->users == 0 && (idle == kept.end() || it->lastUse < idle->lastUse))
                idle = it;
        if (idle == kept.end())
            break;
        glDeleteTextures (1, &idle->texture);
        if (idle->lightMap != 0)
            glDeleteTextures (1, &idle->lightMap);
        kept.erase (idle);
    }
    kept.push_back ({ atlas.width, atlas.height, hash, texture, 0, 1, ++clock });
    return texture;
}

// The light map kept with a kept atlas texture, derived the first time it is asked for; 0
// for a texture that is not kept.
GLuint keptLightMap (GLuint texture)
{
    for (auto& entry : keptAtlases())
    {
        if (entry.texture != texture)
            continue;
        if (entry.lightMap == 0)
        {
            entry.lightMap = deriveBrushLightMap (texture, entry.width, entry.height, true);
            // Deriving the map may leave another unit active, and createTextures goes on to upload
            // the next atlas on unit 4.
            glActiveTexture (GL_TEXTURE4);
        }
        return entry.lightMap;
    }
    return 0;
}

// One user fewer of a kept texture; false for a texture that is not kept.
bool releaseAtlasTexture (GLuint texture)
{
    for (auto& entry : keptAtlases())
    {
        if (entry.texture == texture)
        {
            entry.users = std::max (0, entry.users - 1);
            return true;
        }
    }
    return false;
}
}

// The first pass finds the largest width and height, which may come from different sheets: 1000 x
// 500 and 500 x 1000 both become 1000 x 1000. A sheet listed twice is scaled once, because the
// second visit finds its atlas at full size and the factors are 1. A failed result only reports
// the skipped sheets; the others are scaled all the same.
juce::Result SpriteSheetList::normalizeSheetSizes()
{
    int maxW = 0, maxH = 0;
    juce::StringArray skipped;
    for (size_t i = 0; i < sheets.size(); ++i)
    {
        if (! hasAtlas (sheets[i]))
        {
            skipped.add (juce::String ((int) i));
            continue;
        }
        maxW = std::max (maxW, sheets[i]->image->width);
        maxH = std::max (maxH, sheets[i]->image->height);
    }

    for (auto* sheet : sheets)
    {
        if (! hasAtlas (sheet))
            continue;
        const auto& atlas = *sheet->image;
        const float fx = (float) maxW / (float) atlas.width;
        const float fy = (float) maxH / (float) atlas.height;
        for (auto& f : sheet->frames)
        {
            f.x0 *= fx;
            f.y0 *= fy;
            f.x1 *= fx;
            f.y1 *= fy;
        }
        if (atlas.width != maxW || atlas.height != maxH)
            sheet->getWritableImage()->resize (maxW, maxH, SxImageRgbaBytes::Resampling::bilinear);
    }
    normalized = true;

    if (skipped.isEmpty())
        return juce::Result::ok();
    return juce::Result::fail ("sheets without an atlas image were left out: " + skipped.joinIntoString (", "));
}

void SpriteSheetList::createTextures (bool fresh)
{
    if (fresh)
    {
        // Releasing first brings this list's user counts down, yet the entries stay in the store,
        // so an unchanged atlas is found again below without an upload.
        releaseTextures();
        glActiveTexture (GL_TEXTURE4);
        for (auto* sheet : sheets)
        {
            if (hasAtlas (sheet))
            {
                const GLuint texture = acquireAtlasTexture (*sheet->image);
                textures.push_back (texture);
                lightMaps.push_back (withLightMaps ? keptLightMap (texture) : 0);
                sheet->textureId = texture;
                continue;
            }
            // A sheet without an atlas, even a null one, still takes a slot, which keeps textures
            // and lightMaps in step with the sheet indices.
            const GLuint texture = createImageTexture (true);
            textures.push_back (texture);
            lightMaps.push_back (0);
            if (sheet != nullptr)
                sheet->textureId = texture;
        }
        glBindTexture (GL_TEXTURE_2D, 0);
    }
    else
    {
        // Sheets can be shared between lists, and another list may have written its own names into
        // them since.
        for (size_t i = 0; i < std::min (sheets.size(), textures.size()); ++i)
            if (sheets[i] != nullptr)
                sheets[i]->textureId = textures[i];
    }
    boundIndex = -1;
}

bool SpriteSheetList::bindTexture (int index)
{
    if (index < 0 || index >= (int) textures.size() || textures[(size_t) index] == 0)
        return false;
    // The shortcut trusts that nothing else has bound a texture on units 4 or 6 since the last
    // call; createTextures resets the index for that reason.
    if (index == boundIndex)
        return true;
    if (withLightMaps)
    {
        glActiveTexture (GL_TEXTURE6);
        // Binding 0 for a sheet without a light map stops the previous sheet's map from staying on
        // the unit. Unit 6 is served first so that unit 4 is the active one on return.
        glBindTexture (GL_TEXTURE_2D, index < (int) lightMaps.size() ? lightMaps[(size_t) index] : 0);
    }
    glActiveTexture (GL_TEXTURE4);
    glBindTexture (GL_TEXTURE_2D, textures[(size_t) index]);
    boundIndex = index;
    return true;
}

void SpriteSheetList::releaseTextures()
{
    for (size_t i = 0; i < textures.size(); ++i)
    {
        if (textures[i] == 0)
            continue;
        if (! releaseAtlasTexture (textures[i]))
            glDeleteTextures (1, &textures[i]);
        // The sheet's name is cleared only if it is still this list's, as another list may have
        // stored its own there. The sheets must still exist and be in the order createTextures
        // saw.
        if (i < sheets.size() && sheets[i] != nullptr && sheets[i]->textureId == textures[i])
            sheets[i]->textureId = 0;
    }
    textures.clear();
    lightMaps.clear();
    boundIndex = -1;
}
