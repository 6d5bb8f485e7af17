/*
 * Builds a canvas edge in three stages: an unplaced mask, that mask drawn through the placement at
 * render size, and the result mixed with brush stamps. layStamps comes first and leaves the placed
 * edge in finished and the stamps in laid; drawStamps then uses up laid and brushes finished in
 * place. Without a mask finished stays null, and when the stamps cannot be loaded or drawn the
 * placed edge stands unbrushed. The mask is kept between renders, while finished and laid start
 * afresh in layStamps. The placement is held in the pixels of placementImageSize and is rescaled
 * when a render has another size.
 */
#include "effects/finishing/PaintedEdge.h"

#include "effects/finishing/PaintedEdgeSteps.h"
#include "layers/LayerRenderInfo.h"

#include "foundation/data/RenderStepLog.h"
#include "foundation/data/ResourceArchive.h"
#include "foundation/data/ResourceArchiveNames.h"
#include "foundation/data/SxPropertySet.h"
#include "foundation/geometry/ClipRect.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/StoredImageKeys.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/paint/StrokeRandom.h"
#include "foundation/paint/TensorField.h"
#include "gpu/Sprite.h"
#include "gpu/SpriteRendererTextured.h"
#include "gpu/SpriteSheet.h"
#include "platform/SystemLog.h"

#include <cmath>
#include <future>

namespace
{
// Every edge build starts from this seed, so preview, export and re-renders give one edge
// whatever rendered before.
constexpr int32_t paintedEdgeSeed = 1836;

// The side of the box the stamp colours are sampled in, whatever the picture's size.
constexpr int samplingBoxSize = 1999;

// A size of 0 gives index 0, so callers must check for an empty image themselves before they read.
int clampIndex (int v, int size)
{
    return juce::jlimit (0, juce::jmax (0, size - 1), v);
}

// The flat-brush sheet the edge is brushed with, and the thumbnail that stands for no edge.
constexpr const char* edgeStampSheet = "Brushes_06";
constexpr const char* edgeStampAtlas = "Brushes_06_Atlas";
constexpr const char* noEdgeName = "aNone";

// Written as a positive test, so a NaN side counts as unusable too.
bool isUsableSize (SxSize size)
{
    return size.width >= 1.0f && size.height >= 1.0f;
}

// The placement is kept on this frame while no image size is known.
const SxSize placementFallbackFrame { 1000.0f, 1000.0f };
}

// A kept mask does not remember which style or picture it came from, so dropMask has to be called
// when either changes. An empty image name returns before anything is touched, whatever the style.
void PaintedEdge::prepareMask (const Settings& settings, int w, int h, const LayerRenderInfo& info)
{
    if (settings.imageName.isEmpty())
        return;
    // Custom style without a custom picture is not made at render size: it falls through to the
    // archive lookup below, and a mask found there is kept at any size.
    const bool madeAtRenderSize = settings.style == squareStyle || (settings.style == customStyle && custom != nullptr);
    if (mask != nullptr && (! madeAtRenderSize || (mask->width == w && mask->height == h)))
        return;
    mask.reset();

    if (settings.style == customStyle && custom != nullptr)
    {
        mask = makeSxRef<SxImageAlphaByte> (w, h);
        mask->drawImageScaled (*custom, imageBoundsRect (custom->width, custom->height), imageBoundsRect (w, h),
                               SxImageAlphaByte::Resampling::bilinear);
        return;
    }
    if (settings.style == squareStyle)
    {
        mask = makeSxRef<SxImageAlphaByte> (w, h);
        const float b = (float) squareEdgeBorder (info.resolutionFactor);
        // The right and bottom of a rectangle are inclusive here, hence the w - 1. With a border
        // of 17 and a width of 100 the fill covers columns 17 to 82, leaving 17 free on both
        // sides.
        SxRect inside (b, b, (float) (w - 1) - b, (float) (h - 1) - b);
        if (clipRectToBounds (inside, imageBoundsRect (w, h)))
            mask->fillRect (inside, 255);
        return;
    }

    // "aNone" has only a thumbnail; the full-size lookup finds nothing, which means no edge.
    mask = findSharedResourceAlphaImage (info.smallPreview ? archiveGroups::edgeThumbnails : archiveGroups::edges,
                                         settings.imageName);
    if (info.smallPreview && settings.imageName == noEdgeName)
        mask.reset();
}

// Everything drawStamps needs from layStamps. It lives on the heap, so handing over the pointer
// leaves the sheet and the sprites at their addresses.
struct PaintedEdge::LaidStamps
{
    SpriteSheet sheet;
    std::vector<std::unique_ptr<Sprite>> sprites;
    int strength = 0;  // k of mixPaintedStrokes
};

PaintedEdge::PaintedEdge() = default;
PaintedEdge::~PaintedEdge() = default;

void PaintedEdge::layStamps (const Settings& settings, int w, int h, const LayerRenderInfo& info, ScopedRenderStep& step)
{
    // Cleared before any early return, so a build that stops here cannot leave the edge or stamps
    // of an earlier render for drawStamps.
    finished.reset();
    laid.reset();
    const bool square = settings.style == squareStyle;
    // Strength becomes a weight of 0 to 256, so 0.5 gives 128. The square edge takes 256, which
    // replaces the placed mask by the strokes entirely.
    const int k = square ? 256 : juce::jlimit (0, 256, (int) (settings.strength * 256.0f));

    // The stamp sheet is read (the first time: decoded) while the mask is made and placed,
    // unless there will be no stamps.
    auto stamps = std::make_unique<LaidStamps>();
    // Must be declared after stamps: locals are destroyed in reverse order, and the destructor of
    // a future from std::async waits for its task. On an early return the loader therefore ends
    // before the sheet it writes into is freed.
    std::future<bool> sheetLoaded;
    if (k > 0 && settings.imageName.isNotEmpty() && (square || settings.imageName != noEdgeName))
        sheetLoaded = std::async (std::launch::async, [&sheet = stamps->sheet, small = info.smallPreview]
        {
            return loadArchiveStampSheet (sheet, edgeStampSheet, edgeStampAtlas, small, "canvas layer: the edge stamps");
        });

    prepareMask (settings, w, h, info);
    if (mask == nullptr)
        return;

    step.next ("edge placing");
    StrokeRandomSource random;
    random.setSeed (paintedEdgeSeed);

    // Has to come before the draw, because the placement may still be in the pixels of a render of
    // another size.
    fitPlacementTo (SxSize ((float) w, (float) h));
    finished = makeSxRef<SxImageAlphaByte> (w, h);
    placement.update();
    placement.drawAlphaImage (*finished, *mask, info.highResolution, nullptr, 1.0f);

    if (k == 0)
        return;  // the strokes would not change a byte

    step.next ("edge field");
    // Computed from the placed edge and not from the mask, so the stamps follow the border as it
    // lies in this picture, with its stretch and rotation.
    const auto field = computeTensorFieldFromAlpha (*finished, 1.75f, 1.0f);

    // Only the extent of the box is used, not its offset. A picture of 4000 x 3000 gives a height
    // of 1999 * 2999 / 3999 = 1499, and so a sampler of 2000 x 1500.
    const SxRect box = fitSamplingRect (w, h, samplingBoxSize);
    const int sw = (int) (box.right - box.left) + 1;
    const int sh = (int) (box.bottom - box.top) + 1;
    step.next ("edge sampler");
    SxImageAlphaByte sampler (sw, sh);
    sampler.drawImageScaled (*finished, imageBoundsRect (w, h), imageBoundsRect (sw, sh),
                             SxImageAlphaByte::Resampling::areaAverage);

    step.next ("edge sheet");
    SpriteSheet& sheet = stamps->sheet;
    // get() waits for the loader and passes on its result; from then on only this thread uses the
    // sheet. When no load was started but a mask exists all the same, the sheet is read here.
    const bool loaded = sheetLoaded.valid()
                            ? sheetLoaded.get()
                            : loadArchiveStampSheet (sheet, edgeStampSheet, edgeStampAtlas, info.smallPreview,
                                                     "canvas layer: the edge stamps");
    if (! loaded)
        return;

    step.next ("edge stamps");
    // The square edge ignores the sliders and uses what a setting of 0.5 would give: 0.5 * 0.75 +
    // 0.25 = 0.625 here, and 0.5 * 25 + 15 = 27.5 for the size below.
    const float blend = square ? 0.625f : settings.blend * 0.75f + 0.25f;
    const float s = (square ? 27.5f : settings.strokeSize * 25.0f + 15.0f) * info.resolutionFactor * 0.85f;
    // The grid is spaced by the smallest frame of the sheet, so that the coverage does not depend
    // on which frames are drawn.
    const float e = sheet.getSmallestFrameExtent (SxPoint (s, s));
    const int gx = paintedEdgeGridCount (blend, w, e);
    const int gy = paintedEdgeGridCount (blend, h, e);
    const float cellX = (float) w / (float) gx;
    const float cellY = (float) h / (float) gy;
    const int frameCount = sheet.getNumFrames();
    const int fieldWidth = field.width();
    const int fieldHeight = field.height();

    auto& sprites = stamps->sprites;
    // Two more rows and columns than the grid count: index gy lies on the bottom border and gy + 1
    // one cell beyond it, so stamps shifted inwards still leave the far borders covered.
    for (int i = 0; i < gy + 2; ++i)
    {
        for (int j = 0; j < gx + 2; ++j)
        {
            // Each cell takes five random numbers in a fixed order: two for the shift, then canvas
            // strength, frame and growth. Adding, removing or reordering a draw changes every
            // later stamp and the shuffle, and so the look of existing pictures.
            const float jx = random.nextFloat();
            const float jy = random.nextFloat();
            auto sprite = std::make_unique<Sprite>();
            sprite->setCanvasStrength ((0.75f * random.nextFloat() + 0.15f) * blend);

            // The jmin keeps the index valid should the product round up to frameCount.
            const int frame = juce::jmin (frameCount - 1, (int) (random.nextFloat() * (float) frameCount));
            const SxPoint frameSize = sheet.getFrameSize (frame, SxPoint (s, s));
            sprite->setFrame (sheet, frame);
            const float grow = 1.0f + 0.1f * random.nextFloat();
            const float sizeX = frameSize.x * grow;
            const float sizeY = frameSize.y * grow;
            sprite->setSize (sizeX, sizeY);

            // The centre is shifted from the cell's corner by up to half of s either way. It can
            // fall outside the picture, which is why the lookups below clamp it.
            const int cx = (int) ((float) (int) ((float) j * cellX) + jx * s - 0.5f * s);
            const int cy = (int) ((float) (int) ((float) i * cellY) + jy * s - 0.5f * s);
            sprite->setPosition ((float) cx - sizeX / 2.0f, (float) cy - sizeY / 2.0f);

            const int sx = clampIndex ((int) ((float) cx * (float) sw / (float) w), sw);
            const int sy = clampIndex ((int) ((float) cy * (float) sh / (float) h), sh);
            const uint8_t v = sampler.getRow (sy)[sx];
            // Grey in all three channels, so the average taken after drawing gives back a mask
            // value.
            sprite->colour = packColour (255, v, v, v);
            sprite->setOpacity (1.0f);

            float angle = 0.0f;
            if (fieldWidth > 0 && fieldHeight > 0)
            {
                // The field has a size of its own, so the centre is clamped to the picture first
                // and then scaled to field cells.
                const int fx = clampIndex ((int) ((float) clampIndex (cx, w) * (float) fieldWidth / (float) w), fieldWidth);
                const int fy = clampIndex ((int) ((float) clampIndex (cy, h) * (float) fieldHeight / (float) h), fieldHeight);
                angle = std::atan2 (field (fx, fy, 0, 1), field (fx, fy, 0, 0));
            }
            // The stamp is turned a quarter turn from the field's direction. Without a field the
            // angle is 0, and all stamps share that one quarter turn.
            sprite->setRotation (angle + juce::MathConstants<float>::halfPi);

            if (sprite->opacity > 0.01f && sizeX >= 1.0f && sizeY >= 1.0f)
                sprites.push_back (std::move (sprite));
        }
    }

    // Shuffles the drawing order, so that overlaps do not run row by row across the picture. It
    // uses the same seeded generator and therefore repeats from build to build.
    const int n = (int) sprites.size();
    for (int j = 0; j < n; ++j)
        std::swap (sprites[(size_t) j], sprites[(size_t) juce::jmin (n - 1, (int) (random.nextFloat() * (float) n))]);
    stamps->strength = k;
    // Set only once the stamps are complete, so a non-null laid means there is something to draw.
    laid = std::move (stamps);
}

void PaintedEdge::drawStamps (const Settings& settings, const LayerRenderInfo& info, ScopedRenderStep& step)
{
    // Takes the stamps out of the member: they are drawn once and freed on return, and a second
    // call without a new layStamps does nothing.
    const auto stamps = std::move (laid);
    if (stamps == nullptr || finished == nullptr)
        return;
    const int w = finished->width, h = finished->height;

    step.next ("edge weave");
    const auto heightMap = findCanvasWeave (settings.canvasStyle);
    SpriteSheetList list;
    list.sheets.push_back (&stamps->sheet);
    list.normalizeSheetSizes();

    step.next ("edge draw");
    bool drawn = false;
    SxImageRgbaBytes target (w, h);
    {
        SpriteRendererTextured renderer (list, heightMap.get(), info.resolutionFactor * 0.25f);
        // Opaque black is mask value 0, the starting point wherever no stamp lands.
        target.fill (packColour (255, 0, 0, 0));
        std::vector<Sprite*> raw;
        raw.reserve (stamps->sprites.size());
        for (auto& sp : stamps->sprites)
            raw.push_back (sp.get());
        drawn = renderer.renderSprites (target, raw, true, nullptr, true, true, false);
    }

    if (! drawn)
    {
        // The placed edge stays as it is, unbrushed.
        platform::writeToSystemLog ("canvas layer: the edge strokes could not be drawn");
        return;
    }
    step.next ("edge mix");
    SxImageAlphaByte strokes (w, h);
    strokes.setFromRgbaAverage (target);
    mixPaintedStrokes (*finished, strokes, stamps->strength);
}

//==============================================================================
bool PaintedEdge::setCustom (const SxImageRgbaBytes& picture)
{
    if (picture.width <= 0 || picture.height <= 0)
        return false;
    auto grey = makeSxRef<SxImageAlphaByte> (picture.width, picture.height);
    grey->setFromRgbaAverage (picture);
    // Replaced only after the grey is finished, and the mask is dropped so that the next
    // prepareMask scales the new picture.
    custom = std::move (grey);
    mask.reset();
    return true;
}

void PaintedEdge::invertCustom()
{
    if (custom == nullptr)
        return;
    invertAlphaImage (*custom);
    mask.reset();
}

void PaintedEdge::saveCustom (SxPropertySet& set, const LayerSettingsContext& context, const juce::String& name) const
{
    if (custom == nullptr)
        return;
    if (context.nested)
        set.addAlphaImage (custom.get(), name.isNotEmpty() ? name : juce::String ("customEdge"));
    else if (custom->saveToPropertySet (set, "customEdge").failed())
        platform::writeToSystemLog ("canvas layer: the custom edge could not be stored");
}

// Replaces the custom edge in every case, with null when the set holds none. The mask is not reset
// here, so a kept one stays in use until dropMask. Only data that is present but unreadable is
// logged; a set without a custom edge is normal.
void PaintedEdge::loadCustom (const SxPropertySet& set, const LayerSettingsContext& context, const juce::String& name)
{
    if (context.nested)
    {
        custom = SxRef<SxImageAlphaByte>::share (set.findAlphaImage (name.isNotEmpty() ? name : juce::String ("customEdge")));
        return;
    }
    juce::Result status = juce::Result::ok();
    custom = SxImageAlphaByte::createFromPropertySet (set, "customEdge", &status);
    if (custom == nullptr && set.containsKey (juce::String ("customEdge") + storedImageKeys::dataSuffix))
        platform::writeToSystemLog ("canvas layer: the stored custom edge is damaged: " + status.getErrorMessage());
}

//==============================================================================
void PaintedEdge::placeOver (SxSize size)
{
    if (! isUsableSize (size))
        size = placementFallbackFrame;
    // The placement's scale is its full width and height, so 800 x 600 gives the centre 400, 300
    // and the scale 800, 600.
    placement.center = SxPoint (size.width / 2.0f, size.height / 2.0f);
    placement.scale = SxPoint (size.width, size.height);
    placement.orientation = 0.0;
    placement.update();
    placementImageSize = size;
}

// Rescales from placementImageSize, so placeOver or loadPlacement must have set that first. Each
// call leaves the placement in the new size, and the next one starts from there.
void PaintedEdge::fitPlacementTo (SxSize size)
{
    if (! isUsableSize (size)
        || (size.width == placementImageSize.width && size.height == placementImageSize.height))
        return;
    placement.rescale (toSize (size), fromSize (placementImageSize), 1);
    placement.update();
    placementImageSize = size;
}

void PaintedEdge::savePlacement (SxPropertySet& set) const
{
    // The image size goes along with the placement, which lets loadPlacement ask for it in another
    // size.
    placement.saveToPropertySet (set, "edgePlacement", placementImageSize, 1);
}

void PaintedEdge::loadPlacement (const SxPropertySet& set, SxSize size)
{
    if (! isUsableSize (size))
        size = placementFallbackFrame;
    if (set.containsKey ("edgePlacement"))
    {
        placement.loadFromPropertySet (set, "edgePlacement", size, 1);
        placementImageSize = size;
    }
    else
    {
        placeOver (size);
    }
}
