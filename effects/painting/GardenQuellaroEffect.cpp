/*
 * Recolours a painting with a palette of up to five colours, taken from a fixed table, from the
 * photo or from loaded settings. The members palette and paletteCount are the shared state: the
 * choosing methods fill them, and rendering reads them through getPaletteColours, which hands out
 * only the first paletteCount slots. They reach the picture in two ways: adjustColors moves pixel
 * hues to the nearest palette hue in the Full style, and applyArtisticFinish paints
 * palette-coloured stamps and blends them over the picture. The page handlers change the palette
 * first and then let the change be committed.
 */
#include "effects/painting/GardenQuellaroEffect.h"

#include "effects/painting/PaintingPictures.h"
#include "effects/painting/PhotoTensorField.h"

#include "foundation/image/ColourConversion.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/paint/PaletteExtraction.h"
#include "foundation/paint/StrokeRandom.h"
#include "gpu/OverlayTexture.h"
#include "gpu/SpriteRendererTextured.h"
#include "gpu/SpriteSheet.h"
#include "layers/LayerCallback.h"
#include "layers/LayerPageBuilder.h"
#include "platform/SystemLog.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/widgets/SxImageButton.h"
#include "toolkit/widgets/SxLabel.h"
#include "toolkit/widgets/SxLabelColorPicker.h"
#include "toolkit/widgets/SxLabelControls.h"
#include "toolkit/widgets/SxLayoutComponent.h"

#include <algorithm>

namespace
{
// R, G, B of the fixed palettes 1..7.
const uint8_t fixedPalettes[GardenQuellaroEffect::numFixedPalettes][GardenQuellaroEffect::paletteSlots][3] = {
    { { 203, 185, 175 }, { 152, 159, 188 }, { 126, 97, 99 }, { 106, 103, 132 }, { 106, 103, 132 } },
    { { 84, 64, 39 }, { 121, 36, 31 }, { 179, 33, 33 }, { 205, 157, 91 }, { 205, 157, 91 } },
    { { 188, 193, 104 }, { 218, 203, 115 }, { 221, 145, 61 }, { 196, 79, 48 }, { 224, 111, 61 } },
    { { 155, 157, 182 }, { 79, 81, 106 }, { 175, 142, 93 }, { 185, 154, 92 }, { 236, 196, 140 } },
    { { 202, 226, 204 }, { 105, 125, 106 }, { 150, 104, 115 }, { 225, 202, 208 }, { 173, 139, 156 } },
    { { 232, 115, 35 }, { 156, 70, 11 }, { 255, 142, 64 }, { 162, 122, 86 }, { 239, 206, 175 } },
    { { 145, 109, 109 }, { 222, 168, 168 }, { 159, 108, 87 }, { 159, 87, 137 }, { 222, 189, 208 } },
};

// The brush the palette overlay paints with: the flat style's sheet.
constexpr int overlayBrushStyle = 1;

// Needed before narrowing to a byte, where 300 would otherwise wrap to 44.
int limitChannel (int v)
{
    return v <= 0 ? 0 : (v > 255 ? 255 : v);
}
} // namespace

GardenQuellaroEffect::GardenQuellaroEffect()
{
    juce::StringArray paletteNumbers;
    // Runs up to and including numFixedPalettes: the labels 0 to 7 stand for the photo's palette
    // followed by the seven fixed ones, matching the eight tooltips below.
    for (int i = 0; i <= numFixedPalettes; ++i)
        paletteNumbers.add (juce::String (i));
    settings.addInt ("colorPalette", colorPalette, 0).range (0.0, numFixedPalettes).withLabel ("Limited Palette")
        .segments ("colorPaletteStyleSegment", "Choose the Artist Palette style", paletteNumbers,
                   { "Uses Tones pulled from the image", "Blue Tones", "Red Tones", "Gold & Red Tones", "Blue & Gold Tones",
                     "Green & Pink Tones", "Orange & Brown Tones", "Pink Tones" });
    settings.addInt ("effectStyle", effectStyle, 0).range (0.0, 1.0).randomise (0.0, 1.0).withLabel ("Artist Palettes")
        .segments ("effectStyleSegment", {}, { "Limited", "Full" },
                   { "Randomly replaces the painting color with the 5 selected below in the palette color boxes",
                     "Replaces the painting color with the closest match to the 5 selected below in the palette color boxes" });
    // The rows are bound to the palette slots themselves, as color1 to color5, so loading them
    // bypasses choosePalette and leaves paletteCount to loadSettings.
    for (int k = 0; k < paletteSlots; ++k)
        settings.addColour ("color" + juce::String (k + 1), reinterpret_cast<uint8_t*> (&palette[(size_t) k]), 0, 0, 0, 0);
    // This finish has no link: its strength is the palette overlay's, on a slider of its own.
    settings.findRow ("overlayStrength")->randomise (0.25, 0.75).withLabel ("Strength")
        .slider ("overlayStrengthSlider", "Use this with Artist Palettes to increase how much palette color is applied to the painting")
        .linkedAcrossLayers ({});
    // The painting layer drew the strength its own way before the row had this range.
    overlayStrength = randomFloat() * 0.5f + 0.25f;
}

std::vector<uint32_t> GardenQuellaroEffect::getFixedPalette (int index)
{
    std::vector<uint32_t> colours;
    // Index 0 means the photo's palette and has no table row, so it gives an empty list, as does a
    // number above 7. Index 1 reads row 0.
    if (index < 1 || index > numFixedPalettes)
        return colours;
    for (const auto& c : fixedPalettes[index - 1])
        colours.push_back (packColour (255, c[0], c[1], c[2]));
    return colours;
}

std::vector<uint32_t> GardenQuellaroEffect::getPaletteColours() const
{
    // The clamp keeps the end iterator inside the palette whatever the count holds.
    const int count = std::clamp (paletteCount, 0, paletteSlots);
    return std::vector<uint32_t> (palette.begin(), palette.begin() + count);
}

void GardenQuellaroEffect::randomizeSettings()
{
    // Draws from the photo whatever colorPalette says; without a photo the present colours stay.
    makeRandomPalette();
    QuellaroEffect::randomizeSettings();
}

void GardenQuellaroEffect::loadSettings (const SxPropertySet& set, const LayerSettingsContext& context)
{
    QuellaroEffect::loadSettings (set, context);
    // The count is not among the settings declared here. Setting it to five makes all loaded slots
    // count and stops releaseRenderCaches from replacing them with random colours.
    paletteCount = paletteSlots;
}

void GardenQuellaroEffect::releaseRenderCaches (const SxImageRgbaBytes* newSource)
{
    QuellaroEffect::releaseRenderCaches (newSource);
    // Only a palette that was never filled is drawn here; chosen or loaded colours survive a
    // change of source. The photo comes from the layer callback, not from newSource.
    if (paletteCount == 0)
        makeRandomPalette();
}

void GardenQuellaroEffect::makeRandomPalette()
{
    const SxImageRgbaBytes* photo = getLayerCallback() != nullptr ? getLayerCallback()->getOriginalImage() : nullptr;
    if (photo == nullptr || photo->width <= 0 || photo->height <= 0)
        return;
    // The photo is squeezed to a fixed square whatever its proportions: only its colours matter,
    // and the extraction cost no longer depends on the photo's size.
    SxImageRgbaBytes small (200, 200);
    small.drawImageScaled (*photo, SxRect (0.0f, 0.0f, (float) photo->width - 1.0f, (float) photo->height - 1.0f),
                           SxRect (0.0f, 0.0f, 199.0f, 199.0f), SxImageRgbaBytes::Resampling::bilinear);
    // Asks for far more colours than there are slots, so that repeated draws differ: a random
    // value of 0 gives 15, and 0.5 gives 22.
    const int wanted = (int) (randomFloat() * 15.0f + 15.0f);
    std::vector<uint32_t> found;
    if (const auto result = extractPaletteChecked (found, small, wanted, 3); result.failed() || found.empty())
    {
        // Keep the palette there is rather than show an empty one as a success.
        platform::writeToSystemLog ("En Plein Air: no palette from the photo (" + result.getErrorMessage() + ")");
        return;
    }

    for (auto& colour : found)
    {
        // These three variables hold red, green and blue, then hue, saturation and value, then
        // red, green and blue again, since the conversions work in place.
        int32_t h = packedRed (colour), s = packedGreen (colour), v = packedBlue (colour);
        rgbToHsv (h, s, v);
        // Saturation and value are only ever raised, by up to 45 and 25: a saturation of 230 with
        // a random 0.8 becomes 266 and is held at 255.
        s = limitChannel ((int) (randomFloat() * 45.0f + (float) s));
        v = limitChannel ((int) (randomFloat() * 25.0f + (float) v));
        hsvToRgb (h, s, v);
        colour = packColour (packedAlpha (colour), (uint8_t) limitChannel (h), (uint8_t) limitChannel (s),
                             (uint8_t) limitChannel (v));
    }

    // Reset only now that colours are known to exist, so the early returns above leave the count
    // alone.
    paletteCount = 0;
    while (paletteCount < paletteSlots && ! found.empty())
    {
        // Each pick is erased from the list, so no entry is taken twice, and a list shorter than
        // five ends the loop with a smaller count. The clamp covers a random value of exactly 1.
        const int k = std::clamp ((int) (randomFloat() * (float) found.size()), 0, (int) found.size() - 1);
        palette[(size_t) paletteCount++] = found[(size_t) k];
        found.erase (found.begin() + k);
    }
}

void GardenQuellaroEffect::choosePalette (int index)
{
    // Cleared before the photo is tried: if no palette can be drawn, the zero count lets
    // releaseRenderCaches try again.
    paletteCount = 0;
    if (index == 0)
    {
        makeRandomPalette();
        return;
    }
    const auto colours = getFixedPalette (index);
    for (size_t k = 0; k < colours.size(); ++k)
        palette[k] = colours[k];
    paletteCount = (int) colours.size();
}

void GardenQuellaroEffect::appendPageRows (SxLayoutComponent& page)
{
    LayerPageBuilder rows (*this, page);
    rows.addRow ("effectStyle");
    auto* strength = rows.addRow ("overlayStrength");
    page.setSpaceBefore (strength, -5);
    auto* chooser = rows.addRow ("colorPalette");
    // Null if the row is of another type; refreshControls checks for that before it sets the
    // label.
    paletteChooser = dynamic_cast<SxLabelSegmentController*> (chooser);
    page.setSpaceBefore (chooser, -5);

    auto* row = new SxComponent ("paletteColorsRow");
    // The colour boxes receive the addresses of the palette slots, not copies of the colours, so
    // the palette's storage must stay in place while the page exists.
    std::array<uint32_t*, paletteSlots> slots {};
    for (int k = 0; k < paletteSlots; ++k)
        slots[(size_t) k] = &palette[(size_t) k];
    auto* pickers = new SxLabelFiveColorPickers ("colorPickersComponent", "Palette Colors", slots, false);
    pickers->setName ("colorPickersComponent");
    pickers->callback = this;
    colourBoxes = pickers;
    row->addAndMakeVisible (pickers);
    setBoundsExpression (*pickers, "0,0, parent.width - 30, 50");
    row->setSize (256, 50);
    // controlChanged recognises the button by this name, so both must change together.
    auto* random = new SxImageButton ("randomButton");
    paintingPictures::setButtonPicture (*random, paintingPictures::Picture::paletteRandomNormal);
    random->setTooltip ("Randomizes the five color boxes by choosing colors found in your image");
    random->addListener (this);
    // In the 256-wide row the button covers x 232 to 256 and y 23 to 47; the colour boxes end at
    // 226, leaving a gap of 6.
    setBoundsExpression (*random, "parent.width - 24, 23, left + 24, top + 24");
    row->addAndMakeVisible (random);
    page.addRow (row, false);
}

void GardenQuellaroEffect::refreshControls()
{
    // The chooser's label follows effectStyle, not the chosen palette number.
    if (paletteChooser != nullptr && paletteChooser->getLabel() != nullptr)
        paletteChooser->getLabel()->setText (effectStyle != 0 ? "Full Palette" : "Limited Palette", juce::dontSendNotification);
    if (colourBoxes != nullptr)
        colourBoxes->updateComponent();
    QuellaroEffect::refreshControls();
}

void GardenQuellaroEffect::controlChanged (juce::Component* control)
{
    const juce::String name = control != nullptr ? control->getName() : juce::String();
    if (name == "randomButton")
    {
        // Palette 0 is drawn afresh from the photo, while a fixed palette keeps its colours and
        // only changes their order. The shuffle starts from the present order, so pressing again
        // can move them further.
        if (colorPalette == 0)
        {
            makeRandomPalette();
        }
        else
        {
            // Its own generator: the shared stroke generator may be drawing for a render
            // on another thread, and the same seed should give the same order.
            StrokeRandomSource order;
            order.setSeed (strokeSeedFor (seed));
            shufflePalette (order);
        }
        commitControlChange();
        return;
    }
    QuellaroEffect::controlChanged (control);
}

void GardenQuellaroEffect::settingControlChanged (const LayerSettingRow& row)
{
    // The row is recognised by the field it is bound to. The palette is replaced before the base
    // class handles the change, so that whatever it sets off finds the new colours.
    if (row.intField == &colorPalette)
        choosePalette (colorPalette);
    QuellaroEffect::settingControlChanged (row);
}

void GardenQuellaroEffect::shufflePalette (StrokeRandomSource& random)
{
    const int count = std::clamp (paletteCount, 0, paletteSlots);
    // Swapping only reorders the slots in use: with five colours a random 0.7 picks slot 3. An
    // empty palette never enters the loop, so the clamp's upper bound is not below 0.
    for (int i = 0; i < count; ++i)
        std::swap (palette[(size_t) i], palette[(size_t) std::clamp ((int) (random.nextFloat() * (float) count), 0, count - 1)]);
}

void GardenQuellaroEffect::adjustColors (SxImageRgbaBytes& colourImage, const LayerRenderInfo&)
{
    const auto colours = getPaletteColours();
    if (effectStyle != 1 || colours.empty())
        return;
    std::vector<int32_t> hues;
    for (uint32_t c : colours)
    {
        int32_t h = packedRed (c), s = packedGreen (c), l = packedBlue (c);
        rgbToHsl (h, s, l);
        hues.push_back (h);
    }
    const float c = getArtisticFinishStrength();
    for (int y = 0; y < colourImage.height; ++y)
    {
        uint8_t* p = colourImage.getRow (y);
        for (int x = 0; x < colourImage.width; ++x, p += 4)
        {
            int32_t h = p[1], s = p[2], l = p[3];
            rgbToHsl (h, s, l);
            // Only the hue is replaced; saturation and lightness keep the pixel's own values, so
            // light and shade survive.
            h = findNearestHue (hues, h);
            hslToRgb (h, s, l);
            // Alpha is its own target, which lets one loop serve all four bytes. At strength 0.25
            // a channel going from 100 to 180 lands on 120.
            const int moved[4] = { p[0], h, s, l };
            for (int i = 0; i < 4; ++i)
                p[i] = (uint8_t) limitChannel ((int) ((1.0f - c) * (float) p[i] + c * (float) moved[i]));
        }
    }
}

void GardenQuellaroEffect::applyArtisticFinish (SxImageRgbaBytes& colourImage, const LayerRenderInfo& info)
{
    const auto colours = getPaletteColours();
    if (colours.empty())
    {
        platform::writeToSystemLog ("En Plein Air: no palette colours, no palette finish");
        return;
    }
    // Seeding before the stamps are generated makes the same seed lay them out alike on each
    // render.
    getStrokeRandomSource().setSeed (strokeSeedFor (seed));
    LoadedStyleSheet style = loadBrushStyleSheet (overlayBrushStyle, info.smallPreview);
    SpriteSheet sheet;
    const float frameScale = style.frameScale;
    // The null test must come first, because loadFrames takes the image over; style.image is not
    // to be used after this.
    if (style.image == nullptr || sheet.loadFrames (std::move (style.image), style.atlasText, frameScale).failed()
        || sheet.getNumFrames() == 0)
    {
        platform::writeToSystemLog ("En Plein Air: no palette finish (" + style.reason + ")");
        return;
    }

    // Held in a local because the stroke input gets only the raw pointer; it has to outlive
    // generatePaletteStamps.
    const auto field = getPhotoTensorField();
    StrokeGenerationInput input = makeStrokeInput (field.get(), colourImage.width, colourImage.height,
                                                   info.resolutionFactor, info.smallPreview);
    input.sheet = &sheet;
    std::vector<Sprite> stamps = generatePaletteStamps (input, colours, getStrokeRandomSource());

    SxImageRgbaBytes overlay (colourImage.width, colourImage.height);
    SpriteSheetList sheets;
    sheets.sheets.push_back (&sheet);
    sheets.normalizeSheetSizes();
    std::vector<Sprite*> pointers;
    // These point into stamps, which must not grow or be destroyed until renderSprites has
    // returned.
    for (auto& s : stamps)
        pointers.push_back (&s);
    SpriteRendererTextured renderer (sheets, nullptr, 0.0f);
    // The stamps go onto a separate overlay, so a failed pass leaves the painting untouched.
    if (! renderer.renderSprites (overlay, pointers, true, nullptr, true, true, false))
    {
        platform::writeToSystemLog ("En Plein Air: the palette pass failed");
        return;
    }
    // The layer's own strength: this finish has no link. Without strength nothing is blended.
    if (overlayStrength <= 0.0f)
        return;
    applyOverlayTexture (&colourImage, &overlay, overlayStrength);
    // The Limited style gets no hue shift in adjustColors, and its overlay is blended a second
    // time at a quarter of the strength: 0.6, then 0.15.
    if (effectStyle == 0)
        applyOverlayTexture (&colourImage, &overlay, overlayStrength * 0.25f);
}
