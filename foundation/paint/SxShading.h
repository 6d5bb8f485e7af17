#pragma once

#include "foundation/geometry/AgedPaintFloatMask.h"
#include "foundation/geometry/SxRect.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class SxImageAlphaByte;
class SxImageRgbaBytes;
class SxPropertySet;

// A small lighting model on the processor: a height field shaded into a grey image that
// shows it as relief (light walls, dark walls, flat paint in between). Colours are four
// bytes A, R, G, B, as pixels hold them.

// One light. Only type 0 lights shade; the shadow values are kept and stored only.
class SxLight
{
public:
    SxLight() = default;
    virtual ~SxLight() = default;

    // The light's keys in a set of their own, stored as XML under key.
    virtual void save (SxPropertySet& set, const juce::String& key) const;
    // Nothing changes when key is missing or not XML; missing keys read 0 (the upper
    // elevation modifier 1).
    virtual void load (const SxPropertySet& set, const juce::String& key);

    int type = 0;
    float azimuth = -0.375f;     // turns
    float elevation = 0.5f;      // 0..1 between the two modifiers, onto 0 .. a quarter turn
    std::array<uint8_t, 4> colour { 127, 255, 255, 255 };
    float strength = 0.5f;
    std::array<uint8_t, 4> shadowColour { 255, 0, 0, 0 };
    float shadowStrength = 0.6f, shadowHeight = 10.0f, shadowRadius = 10.0f, featherDistance = 0.375f;
    // Towards the light; derived by prepare.
    float direction[3] = { -0.5f, -0.5f, 0.70710677f };
    float intensity = 0.0f, redFactor = 0.0f, greenFactor = 0.0f, blueFactor = 0.0f;
    bool selected = true;
    float elevationLowerModifier = 0.0f, elevationUpperModifier = 1.0f;
};

// How a surface answers light. setUp derives the highlight terms from the roughness.
class SxMaterial
{
public:
    virtual ~SxMaterial() = default;

    void setUp (const AgedPaintFloatMask* field, bool finalRender);

    int finalFlag = 0;
    float specularWeight = 0.15f;
    float roughness = 0.75f;
    float textureStrength = 0.3f, textureScale = 0.5f;
    bool textureTiling = false;
    const SxImageAlphaByte* texture = nullptr;
    float refractionAmount = 0.0f;
    const AgedPaintFloatMask* refractionMap = nullptr;
    float textureSizeFactor = 1.0f;
    float exponent = 0.0f, highlightMultiplier = 0.0f;
};

// Ambient light and a list of lights; shades colours and height fields.
class SxShading
{
public:
    // One light with the defaults.
    SxShading();
    virtual ~SxShading() = default;

    virtual void save (SxPropertySet& set, const juce::String& key) const;
    // Nothing changes when key is missing; the lights are replaced by "lightCount" new ones,
    // at most as many as the stored "light<i>" keys (a stored count is not trusted).
    virtual void load (const SxPropertySet& set, const juce::String& key);

    // Derives the light directions and factors, the ambient terms, the brightness (a mid
    // grey shades to itself when normalise) and the normal height for reference's size.
    void prepare (const SxImageRgbaBytes& reference, const SxMaterial& material, bool normalise);
    // Rewrites colour (A, R, G, B) as lit on a surface of unit normal n.
    void shadeColour (std::array<uint8_t, 4>& colour, const float n[3]) const;
    // Writes the shade of the field (null: flat) into out inside rect (clipped; the unset
    // rectangle is the whole image), lit from the fixed upper left.
    void shadeHeightField (SxImageAlphaByte& out, const AgedPaintFloatMask* field, const SxMaterial& material,
                           const SxRect& rect) const;

    std::array<uint8_t, 4> ambient { 127, 255, 255, 255 };
    float caustic = 0.0f, highlightWidth = 0.25f;
    bool edgeIlluminate = false, illuminateAsTranslucent = false;
    float reliefScale = 1.0f;
    float normalHeight = 0.02f;
    float ambientTerms[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    float brightness = 1.0f;
    std::vector<std::unique_ptr<SxLight>> lights;
};
