/*
 * Carries a brush stamp between its stored record and the vertices the GPU draws. writeToStream
 * and readFromStream walk the fields in the same order, so a change to one needs the same change
 * in the other, and readFromStream works out from the version how long the record is. setFrame
 * fetches texture coordinates from a sheet, and appendQuad joins them with the placement into
 * vertex records. Texture coordinates are not stored, so a sprite that was read back keeps its
 * earlier ones until setFrame is called.
 */
#include "gpu/Sprite.h"

#include "gpu/GpuMatrix.h"
#include "gpu/SpriteSheet.h"

#include <cmath>
#include <cstring>

void Sprite::scale (float factor)
{
    position.x *= factor;
    position.y *= factor;
    size.x *= factor;
    size.y *= factor;
}

void Sprite::setOptions (float a, float b, float c)
{
    options[0] = a;
    options[1] = b;
    options[2] = c;
}

void Sprite::setFrame (const SpriteSheet& sheet, int frame)
{
    frameIndex = frame;
    sheet.getFrameTextureRect (frame, texCoords);
}

//==============================================================================
namespace
{
void writeColour (juce::OutputStream& stream, uint32_t packed, bool& ok)
{
    // The write stands before && ok, so the later components are still written after a failure,
    // and one refused write leaves ok false.
    for (uint8_t component : { packedRed (packed), packedGreen (packed), packedBlue (packed), packedAlpha (packed) })
        ok = stream.writeInt (component) && ok;
}

// Takes little-endian values off a block that was read whole.
struct RecordReader
{
    // Borrowed, and without a length: the block must already hold as many bytes as will be taken
    // from it.
    const uint8_t* bytes;
    size_t at = 0;

    int32_t nextInt()
    {
        const auto v = (int32_t) juce::ByteOrder::littleEndianInt (bytes + at);
        at += 4;
        return v;
    }

    float nextFloat()
    {
        const uint32_t bits = juce::ByteOrder::littleEndianInt (bytes + at);
        at += 4;
        float v;
        std::memcpy (&v, &bits, sizeof (v));
        return v;
    }

    bool nextColour (uint32_t& packed)
    {
        // All four values are taken before the check, so the position moves 16 bytes either way.
        // The record holds red, green, blue, alpha, while packColour takes alpha first, hence c[3]
        // in front.
        int32_t c[4];
        for (auto& v : c)
            v = nextInt();
        for (auto v : c)
            if (v < 0 || v > 255)
                return false;
        packed = packColour ((uint8_t) c[3], (uint8_t) c[0], (uint8_t) c[1], (uint8_t) c[2]);
        return true;
    }
};
}

bool Sprite::writeToStream (juce::OutputStream& stream) const
{
    bool ok = true;
    for (float v : { pivotOffset.x, pivotOffset.y, position.x, position.y, rotation, quadOrigin.x, quadOrigin.y,
                     size.x, size.y })
        ok = stream.writeFloat (v) && ok;
    writeColour (stream, colour, ok);
    writeColour (stream, colour2, ok);
    for (float v : { opacity, canvasStrength, sourcePoint.x, sourcePoint.y, options[0], options[1], options[2] })
        ok = stream.writeFloat (v) && ok;
    ok = stream.writeInt (sheetIndex) && ok;
    ok = stream.writeInt (frameIndex) && ok;
    return ok;
}

juce::Result Sprite::readFromStream (juce::InputStream& stream, int version)
{
    const bool hasColour2 = version >= 256;
    const bool hasSheet = version >= 257;
    const bool hasFrame = version >= 258;
    // Four bytes a value: version 255 has 9 + 4 + 7 = 20 values or 80 bytes, version 258 has 26
    // values or 104 bytes. The block below has room for the longest record.
    const size_t length = 4 * (9 + 4 + (hasColour2 ? 4 : 0) + 7 + (hasSheet ? 1 : 0) + (hasFrame ? 1 : 0));

    uint8_t block[4 * 26];
    const int got = stream.read (block, (int) length);
    if (got != (int) length)
        return juce::Result::fail ("sprite record cut short: " + juce::String (juce::jmax (0, got)) + " of "
                                   + juce::String ((int) length) + " bytes");

    // Reading into a copy keeps this sprite unchanged when a colour is refused, and fields that
    // the version lacks keep their present values.
    Sprite read (*this);
    RecordReader in { block };
    for (float* v : { &read.pivotOffset.x, &read.pivotOffset.y, &read.position.x, &read.position.y, &read.rotation,
                      &read.quadOrigin.x, &read.quadOrigin.y, &read.size.x, &read.size.y })
        *v = in.nextFloat();
    // colour2 is read only when the version has it; otherwise nextColour would swallow the opacity
    // and the floats after it.
    if (! in.nextColour (read.colour) || (hasColour2 && ! in.nextColour (read.colour2)))
        return juce::Result::fail ("sprite record holds a colour component outside 0..255");
    for (float* v : { &read.opacity, &read.canvasStrength, &read.sourcePoint.x, &read.sourcePoint.y,
                      &read.options[0], &read.options[1], &read.options[2] })
        *v = in.nextFloat();
    if (hasSheet)
        read.sheetIndex = in.nextInt();
    if (hasFrame)
        read.frameIndex = in.nextInt();

    *this = read;
    return juce::Result::ok();
}

//==============================================================================
void Sprite::appendQuad (std::vector<float>& vertices, const SxPoint& offset, float canvasStrength,
                         const SxPoint& canvasPoint) const
{
    const float w = size.x, h = size.y;
    const float qx = quadOrigin.x, qy = quadOrigin.y;
    const float corners[8] = { qx, qy, qx + w, qy, qx + w, qy + h, qx, qy + h };

    // The quad is moved so that the pivot lies at the origin, turned, and moved to its place. For
    // size 20 x 10 at (100, 50) the pivot is (10, 5): corner (0, 0) goes to (-10, -5) and, without
    // rotation, on to (100, 50).
    const float pivotX = w / 2.0f + pivotOffset.x;
    const float pivotY = h / 2.0f + pivotOffset.y;
    GpuMatrix4 model = matrixTranslate (position.x + offset.x + pivotX, position.y + offset.y + pivotY, 0.0f);
    if (std::abs (rotation) > 0.00001f)
        model = matrixMultiply (model, matrixRotateZ (rotation));
    model = matrixMultiply (model, matrixTranslate (-pivotX, -pivotY, 0.0f));

    // The canvasStrength parameter hides the member of the same name, so the renderer's value goes
    // into the record and not the sprite's own.
    const float stamp[8] = { packedRed (colour) / 255.0f, packedGreen (colour) / 255.0f, packedBlue (colour) / 255.0f,
                             packedAlpha (colour) / 255.0f, opacity, canvasStrength, canvasPoint.x, canvasPoint.y };
    // Matrix and stamp values are repeated for the four corners so that many sprites fit in one
    // draw call. The order 2 + 2 + 16 + 8 = 28 must match floatsPerVertex and the layout table in
    // drawStamps.
    for (int corner = 0; corner < 4; ++corner)
    {
        vertices.insert (vertices.end(), corners + corner * 2, corners + corner * 2 + 2);
        vertices.insert (vertices.end(), texCoords + corner * 2, texCoords + corner * 2 + 2);
        vertices.insert (vertices.end(), model.m, model.m + 16);
        vertices.insert (vertices.end(), stamp, stamp + 8);
    }
}
