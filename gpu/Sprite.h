#pragma once

#include "foundation/geometry/SxPoint.h"
#include "foundation/image/PackedColour.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

class SpriteSheet;

// One brush stamp: a textured quad cut from a sheet's atlas, placed, sized, turned, tinted
// and faded. Callers create sprites with new, keep them in a vector of pointers and free
// them; copies are plain copies.
class Sprite
{
public:
    struct Pair
    {
        float x = 0.0f;
        float y = 0.0f;
    };

    Pair pivotOffset;                                // added to half the size: the turning pivot
    Pair position;                                   // top-left corner in target pixels
    float rotation = 0.0f;                           // radians about the pivot
    Pair quadOrigin;                                 // local position of the quad's first corner
    Pair size;                                       // width and height in target pixels
    uint32_t colour = packColour (255, 0, 0, 0);     // packed A, R, G, B
    uint32_t colour2 = packColour (255, 0, 0, 0);
    uint32_t colour3 = packColour (255, 0, 0, 0);
    float opacity = 1.0f;
    float canvasStrength = 0.0f;
    SxPoint sourcePoint;                             // the stroke point the stamp was made from
    float options[3] = {};                           // free shader parameters
    float texCoords[8] = {};                         // corners (x0, y0), (x1, y0), (x1, y1), (x0, y1)
    int32_t sheetIndex = 0;
    int32_t frameIndex = 0;

    Sprite() = default;
    virtual ~Sprite() = default;
    Sprite (const Sprite&) = default;
    Sprite& operator= (const Sprite&) = default;

    virtual juce::String getTypeName() const { return "Sprite"; }
    // Multiplies position and size by factor; pivot offset and quad origin stay.
    virtual void scale (float factor);
    virtual void setCanvasStrength (float strength) { canvasStrength = strength; }
    virtual float getCanvasStrength() const { return canvasStrength; }
    virtual void setSourcePoint (const SxPoint& point) { sourcePoint = point; }
    virtual void setOptions (float a, float b, float c);

    // Nine floats (pivot offset, position, rotation, quad origin, size), colour and colour2
    // each as four int32 R, G, B, A, seven floats (opacity, canvas strength, source point
    // x and y, the options), sheet index and frame index; little-endian. No version is
    // written. False when the stream refused a write.
    virtual bool writeToStream (juce::OutputStream& stream) const;
    // Reads that record as the enclosing data's version wrote it: colour2 from version 256,
    // the sheet index from 257, the frame index from 258. A record cut short or holding a
    // colour component outside 0..255 fails and leaves the sprite unchanged.
    virtual juce::Result readFromStream (juce::InputStream& stream, int version);

    void setSize (float width, float height) { size = { width, height }; }
    void setRotation (float radians) { rotation = radians; }
    void setOpacity (float value) { opacity = value; }
    void setPosition (float x, float y) { position = { x, y }; }
    // Remembers the frame and takes its texture coordinates from the sheet.
    void setFrame (const SpriteSheet& sheet, int frame);

    // The floats of one vertex record: corner (2), texture coordinate (2), the model
    // matrix's four columns (16), colour (4), then opacity, canvas strength and the canvas
    // point (4).
    static constexpr int floatsPerVertex = 28;
    // Appends the quad's four vertex records (corners (x0, y0), (x1, y0), (x1, y1), (x0, y1))
    // for a batch drawn in one call. offset's x and y are added to the position (a tile's
    // negative corner); canvasStrength and canvasPoint are what the renderer gives the stamp.
    void appendQuad (std::vector<float>& vertices, const SxPoint& offset, float canvasStrength,
                     const SxPoint& canvasPoint) const;
};
