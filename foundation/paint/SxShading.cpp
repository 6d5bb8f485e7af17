/*
 * Saves and loads lights and shading settings as nested property sets, and shades single colours
 * and height fields. prepare turns the settings into light directions, colour factors, ambient
 * terms, brightness and normalHeight, so it has to run again after a setting changes and before
 * shading. shadeColour adds up the ambient terms and the lights of type 0. shadeHeightField
 * ignores the light list: it uses one fixed light, with brightness and normalHeight from prepare
 * and the highlight values from the material's setUp.
 */
#include "foundation/paint/SxShading.h"

#include "foundation/data/SxPropertySet.h"
#include "foundation/geometry/ClipRect.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>

namespace
{
// The order matches the colour arrays: index 0 is alpha, then red, green, blue.
const char* const colourKeys[4] = { ".alpha", ".red", ".green", ".blue" };

void saveColour (SxPropertySet& set, const juce::String& key, const std::array<uint8_t, 4>& colour)
{
    // Written red, green, blue, alpha.
    for (int c : { 1, 2, 3, 0 })
        set.setFloatValue (key + colourKeys[c], (float) colour[(size_t) c]);
}

// Infinite and NaN values give 0, 300 gives 255 and 12.7 gives 12. The float is limited before the
// cast because converting one outside the range of int is undefined.
uint8_t readByte (const SxPropertySet& set, const juce::String& key)
{
    const float v = set.getFloatValue (key, 0.0f);
    // Stored bytes come from files: whatever is not a byte is limited to one.
    return std::isfinite (v) ? (uint8_t) std::clamp ((int) std::clamp (v, -1.0f, 256.0f), 0, 255) : 0;
}

void loadColour (const SxPropertySet& set, const juce::String& key, std::array<uint8_t, 4>& colour)
{
    for (int c = 0; c < 4; ++c)
        colour[(size_t) c] = readByte (set, key + colourKeys[c]);
}

// On false, out is untouched, which lets the load methods return early with their current values
// intact.
bool readStoredSet (const SxPropertySet& set, const juce::String& key, SxPropertySet& out)
{
    auto xml = set.getXmlValue (key);
    if (xml == nullptr)
        return false;
    out.restoreFromXml (*xml);
    return true;
}

// Works in place; the vector must not be zero, because the divisions would then give NaN.
void normalise (float v[3])
{
    const float len = std::sqrt (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    v[0] /= len;
    v[1] /= len;
    v[2] /= len;
}

// Truncates rather than rounds: 0.5 gives 127. Negative input gives 0, and 1 or more gives 255
// without reaching the cast.
uint8_t toByte (float v)
{
    const float scaled = std::max (v, 0.0f) * 255.0f;
    return scaled >= 255.0f ? 255 : (uint8_t) (int) scaled;
}
} // namespace

//==============================================================================
void SxLight::save (SxPropertySet& set, const juce::String& key) const
{
    // The light gets a set of its own, stored as one value under key, so several lights can use
    // the same property names without colliding.
    SxPropertySet own;
    own.setIntValue ("lightType", type);
    own.setFloatValue ("lightDirection.azimuth", azimuth);
    own.setFloatValue ("lightDirection.elevation", elevation);
    saveColour (own, "lightColor", colour);
    own.setFloatValue ("lightStrength", strength);
    saveColour (own, "shadowColor", shadowColour);
    own.setFloatValue ("shadowStrength", shadowStrength);
    own.setFloatValue ("shadowHeight", shadowHeight);
    own.setFloatValue ("shadowRadius", shadowRadius);
    own.setFloatValue ("featherDistance", featherDistance);
    own.setIntValue ("selected", selected ? 1 : 0);
    own.setFloatValue ("lightElevationLowerModifier", elevationLowerModifier);
    own.setFloatValue ("lightElevationUpperModifier", elevationUpperModifier);
    const auto xml = own.createXml ("light");
    set.setValue (key, xml.get());
}

void SxLight::load (const SxPropertySet& set, const juce::String& key)
{
    SxPropertySet own;
    if (! readStoredSet (set, key, own))
        return;
    type = own.getIntValue ("lightType", 0);
    azimuth = own.getFloatValue ("lightDirection.azimuth", 0.0f);
    elevation = own.getFloatValue ("lightDirection.elevation", 0.0f);
    loadColour (own, "lightColor", colour);
    strength = own.getFloatValue ("lightStrength", 0.0f);
    loadColour (own, "shadowColor", shadowColour);
    shadowStrength = own.getFloatValue ("shadowStrength", 0.0f);
    shadowHeight = own.getFloatValue ("shadowHeight", 0.0f);
    shadowRadius = own.getFloatValue ("shadowRadius", 0.0f);
    featherDistance = own.getFloatValue ("featherDistance", 0.0f);
    selected = own.getIntValue ("selected", 0) != 0;
    elevationLowerModifier = own.getFloatValue ("lightElevationLowerModifier", 0.0f);
    // With the fallbacks 0 and 1 for the two modifiers, prepare uses the elevation angle
    // unmodified.
    elevationUpperModifier = own.getFloatValue ("lightElevationUpperModifier", 1.0f);
}

//==============================================================================
void SxMaterial::setUp (const AgedPaintFloatMask* field, bool finalRender)
{
    finalFlag = finalRender ? 1 : 0;
    // Rougher material gets a wider highlight: roughness 0 gives e = 9 and exponent 81, roughness
    // 1 gives e = 2.5 and exponent 6.25.
    const float e = (1.0f - (roughness * 0.65f + 0.2f) + 0.1f) * 10.0f;
    exponent = e * e;
    // Falls from 3 at roughness 0 to 1.5 at roughness 1.
    highlightMultiplier = (1.0f - 0.75f * roughness) * 2.0f + 1.0f;
    refractionMap = field;
    // Relative to a longer side of 1024: a 2048 x 1000 field gives 2.
    textureSizeFactor = field != nullptr ? (float) std::max (field->width, field->height) / 1024.0f : 1.0f;
}

//==============================================================================
SxShading::SxShading()
{
    // A new shading starts with one default light; load replaces the whole list, so a stored count
    // of 0 leaves none.
    lights.push_back (std::make_unique<SxLight>());
    normalise (lights.back()->direction);
}

void SxShading::save (SxPropertySet& set, const juce::String& key) const
{
    SxPropertySet own;
    saveColour (own, "ambientLight", ambient);
    own.setFloatValue ("caustic", caustic);
    own.setFloatValue ("highlightWidth", highlightWidth);
    // load reads this exact spelling, so changing it on one side alone would lose the setting.
    own.setBoolValue ("edgeIlliminate", edgeIlluminate);
    own.setBoolValue ("illuminateAsTranslucent", illuminateAsTranslucent);
    own.setIntValue ("lightCount", (int) lights.size());
    for (size_t i = 0; i < lights.size(); ++i)
        lights[i]->save (own, "light" + juce::String ((int) i));
    const auto xml = own.createXml ("shading");
    set.setValue (key, xml.get());
}

void SxShading::load (const SxPropertySet& set, const juce::String& key)
{
    SxPropertySet own;
    if (! readStoredSet (set, key, own))
        return;
    loadColour (own, "ambientLight", ambient);
    caustic = own.getFloatValue ("caustic", 0.0f);
    highlightWidth = own.getFloatValue ("highlightWidth", 0.0f);
    edgeIlluminate = own.getIntValue ("edgeIlliminate", 0) != 0;
    illuminateAsTranslucent = own.getIntValue ("illuminateAsTranslucent", 0) != 0;
    // A stored count is only a claim: no more lights than "light<i>" keys.
    int present = 0;
    // With a count of 5 but only light0 and light1 stored, present stops at 2; a negative count
    // gives 0.
    const int claimed = own.getIntValue ("lightCount", 0);
    while (present < claimed && own.containsKey ("light" + juce::String (present)))
        ++present;
    lights.clear();
    for (int i = 0; i < present; ++i)
    {
        auto light = std::make_unique<SxLight>();
        // Matters when the key exists but yields no XML: the light's load then returns early and
        // leaves this value standing.
        light->selected = false;
        light->load (own, "light" + juce::String (i));
        lights.push_back (std::move (light));
    }
}

void SxShading::prepare (const SxImageRgbaBytes& reference, const SxMaterial&, bool normalise)
{
    constexpr float pi = 3.141592f;
    for (auto& light : lights)
    {
        // Azimuth is a share of a full turn, so 0.25 is 90 degrees; elevation 1 with modifiers 0
        // and 1 is a right angle.
        const float a = light->azimuth * 2.0f * pi;
        const float e = (light->elevationUpperModifier - light->elevationLowerModifier) * (light->elevation * pi / 2.0f)
                        + light->elevationLowerModifier;
        // These products already form a vector of length 1. The helper normalise could not be
        // called here anyway, as the bool parameter hides its name.
        light->direction[0] = std::cos (a) * std::cos (e);
        light->direction[1] = std::sin (a) * std::cos (e);
        light->direction[2] = std::sin (e);
        light->redFactor = (float) light->colour[1] / 255.0f;
        light->greenFactor = (float) light->colour[2] / 255.0f;
        light->blueFactor = (float) light->colour[3] / 255.0f;
        light->intensity = (float) light->colour[0] / 255.0f * light->strength;
        if (light->type == 0)
        {
            // Strength 0.75 is neutral for the colour factors. Intensity already holds strength,
            // so it grows with the square: at full alpha and strength 1.5 the colour factors
            // double and intensity becomes 3.
            const float k = light->strength / 0.75f;
            light->redFactor *= k;
            light->greenFactor *= k;
            light->blueFactor *= k;
            light->intensity *= k;
        }
        else
        {
            light->intensity *= 0.7f;
        }
    }

    const float a = (float) ambient[0] / 255.0f;
    ambientTerms[0] = a;
    // The ambient alpha acts as the strength of its colours: alpha 51 (0.2) with red 255 gives a
    // red term of 0.2.
    for (int c = 1; c < 4; ++c)
        ambientTerms[c] = a * ((float) ambient[(size_t) c] / 255.0f);

    brightness = 1.0f;
    if (normalise)
    {
        // Shades a test grey facing along z, which needs the light factors and ambient terms
        // computed above. Brightness is then what brings the mean back to 64: a shaded mean of 80
        // gives 0.8.
        std::array<uint8_t, 4> grey { 255, 64, 64, 64 };
        const float up[3] = { 0.0f, 0.0f, 1.0f };
        shadeColour (grey, up);
        const int shaded = ((int) grey[1] + (int) grey[2] + (int) grey[3]) / 3;
        // The defaults never shade the grey to black; another model keeps brightness 1.
        if (shaded > 0)
            brightness = 64.0f / (float) shaded;
    }

    // Larger images get a smaller z part and so steeper normals for the same height difference: a
    // longer side of 2048 gives s = 2 and 0.1 / reliefScale. The longer side and reliefScale are
    // divisors and must not be 0.
    const float s = (float) std::max (reference.width, reference.height) / 1024.0f;
    normalHeight = 0.2f / s / reliefScale;
}

void SxShading::shadeColour (std::array<uint8_t, 4>& colour, const float n[3]) const
{
    float c[4], acc[4];
    for (int k = 0; k < 4; ++k)
    {
        c[k] = (float) colour[(size_t) k] / 255.0f;
        acc[k] = ambientTerms[k] * c[k];
    }
    for (const auto& light : lights)
    {
        if (light->type != 0)
            continue;
        const float d = light->direction[0] * n[0] + light->direction[1] * n[1] + light->direction[2] * n[2];
        // A light behind the surface adds nothing; without this test it would darken the sum.
        if (d > 0.0f)
        {
            acc[0] += d * light->intensity * c[0];
            acc[1] += d * light->redFactor * c[1];
            acc[2] += d * light->greenFactor * c[2];
            acc[3] += d * light->blueFactor * c[3];
        }
    }
    // Alpha keeps its own value and gains the lit part, while the colour channels below are
    // replaced by the lit sum alone. With no light reaching the surface, a colour is just its
    // ambient share.
    colour[0] = toByte (c[0] + acc[0]);
    for (int k = 1; k < 4; ++k)
        colour[(size_t) k] = toByte (acc[k]);
}

void SxShading::shadeHeightField (SxImageAlphaByte& out, const AgedPaintFloatMask* field, const SxMaterial& material,
                                  const SxRect& rect) const
{
    if (out.pixels == nullptr)
        return;
    // A copy, because clipping changes the rectangle in place.
    SxRect r = rect;
    if (! clipRectToBounds (r, imageBoundsRect (out.width, out.height)))
        return;
    // Right and bottom are inclusive, as the loops below run up to and including them.
    const int left = (int) r.left, top = (int) r.top, right = (int) r.right, bottom = (int) r.bottom;
    if (right < left || bottom < top)
        return;
    // A field of another size than the output is read as flat.
    if (field != nullptr && (field->data == nullptr || field->width != out.width || field->height != out.height))
        field = nullptr;

    // Points toward smaller x and y and out of the surface, so slopes facing the top left come out
    // brightest.
    float light[3] = { -0.5f, -0.5f, 0.70710677f };
    normalise (light);
    const int w = out.width, h = out.height;
    auto at = [field] (int x, int y) { return field->data[(size_t) y * (size_t) field->width + (size_t) x]; };

    for (int y = top; y <= bottom; ++y)
    {
        uint8_t* row = out.getRow (y);
        // Neighbours are held inside the image, so on a border row the difference spans one pixel
        // instead of two.
        const int yu = std::max (y - 1, 0), yd = std::min (y + 1, h - 1);
        for (int x = left; x <= right; ++x)
        {
            const int xl = std::max (x - 1, 0), xr = std::min (x + 1, w - 1);
            // Without a field the normal becomes (0, 0, 1) for a positive normalHeight, and the
            // whole rectangle gets one value.
            float n[3] = { 0.0f, 0.0f, normalHeight * 0.5f };
            if (field != nullptr)
            {
                // Heights rising to the right give a negative x part, which tilts the normal
                // toward the light.
                n[0] = at (xl, y) - at (xr, y);
                n[1] = at (x, yu) - at (x, yd);
            }
            normalise (n);
            const float c = n[0] * light[0] + n[1] * light[1] + n[2] * light[2];
            // Leaving here also keeps a negative base away from pow, which gives NaN for a
            // fractional exponent such as 6.25.
            if (c < 0.0f)
            {
                row[x] = 0;
                continue;
            }
            // The base shade, used alone when the light just grazes the surface. A flat pixel has
            // c of about 0.707 and gets about 0.479 before the highlight.
            float s = 0.125f;
            if (c > 0.0f)
                s = 0.5f * c + 0.125f + material.specularWeight * material.highlightMultiplier * std::pow (c, material.exponent);
            const float v = s * brightness * 255.0f;
            // Limited before the cast, since highlight and brightness can push v past 255.
            row[x] = v >= 255.0f ? 255 : (v <= 0.0f ? 0 : (uint8_t) (int) v);
        }
    }
}
