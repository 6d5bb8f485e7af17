#pragma once

#include "effects/painting/QuellaroEffect.h"

#include <array>

// The "En Plein Air" layer: paints with an artist palette of up to five colours, one of
// seven fixed palettes or colours picked from the photo. Its finish lays palette-coloured
// stamps over the colours the strokes take; the "Full" style first moves every colour's hue
// to the nearest palette hue.
class GardenQuellaroEffect : public QuellaroEffect
{
public:
    static constexpr int paletteSlots = 5;
    static constexpr int numFixedPalettes = 7;

    GardenQuellaroEffect();

    std::unique_ptr<Layer> clone() const override { return std::make_unique<GardenQuellaroEffect>(); }
    juce::String getTypeName() const override { return "En Plein Air"; }
    juce::String getPresetFolderName() const override { return "Landscape"; }

    // A palette from the photo, then the painting layer's draws with a random style and
    // the overlay's strength.
    void randomizeSettings() override;
    // Loading sets all five slots and a count of 5.
    void loadSettings (const SxPropertySet& set, const LayerSettingsContext& context) override;
    // Then, with an empty palette, a palette from the photo.
    void releaseRenderCaches (const SxImageRgbaBytes* newSource = nullptr) override;
    // "Full": every pixel's hue moves toward the nearest palette hue by the finish strength.
    void adjustColors (SxImageRgbaBytes& colourImage, const LayerRenderInfo& info) override;
    // Palette-coloured stamps blended over the colour image ("Limited": twice).
    void applyArtisticFinish (SxImageRgbaBytes& colourImage, const LayerRenderInfo& info) override;

    // "randomButton": a new palette from the photo (palette 0) or the slots in use
    // reordered, from a generator seeded by the layer's seed; then as the painting layer's
    // controls.
    void controlChanged (juce::Component* control) override;
    // The palette chooser fills the slots of the chosen palette; then as the painting layer's.
    void settingControlChanged (const LayerSettingRow& row) override;

    // Up to five colours picked from the full photo (the callback's original image). Without
    // a photo, or when no colours can be extracted, the palette stays as it was.
    virtual void makeRandomPalette();

    // The palette chooser: 0 colours from the photo, 1..7 a fixed palette; any other index
    // leaves the palette empty.
    void choosePalette (int index);
    // The random button with a fixed palette: the slots in use change places.
    void shufflePalette (StrokeRandomSource& random);

    // The colours in use, packed A, R, G, B.
    std::vector<uint32_t> getPaletteColours() const;
    // The fixed palette of an index 1..7, packed; empty for any other index.
    static std::vector<uint32_t> getFixedPalette (int index);

    int colorPalette = 0;
    int effectStyle = 0;        // 0 "Limited", 1 "Full"
    std::array<uint32_t, paletteSlots> palette {};
    int paletteCount = 0;

protected:
    // The palette rows, where the finish row of the painting layer would be.
    void appendPageRows (SxLayoutComponent& page) override;

public:
    // The palette chooser's caption names the style; the colour boxes show the slots.
    void refreshControls() override;

private:
    juce::Component::SafePointer<class SxLabelSegmentController> paletteChooser;
    juce::Component::SafePointer<class SxLabelFiveColorPickers> colourBoxes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GardenQuellaroEffect)
};
