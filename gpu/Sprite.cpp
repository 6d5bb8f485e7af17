#include "gpu/Sprite.h"

#include "gpu/GpuMatrix.h"
#include "gpu/SpriteRenderer.h"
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
    for (uint8_t component : { packedRed (packed), packedGreen (packed), packedBlue (packed), packedAlpha (packed) })
        ok = stream.writeInt (component) && ok;
}

// Takes little-endian values off a block that was read whole.
struct RecordReader
{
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
    const size_t length = 4 * (9 + 4 + (hasColour2 ? 4 : 0) + 7 + (hasSheet ? 1 : 0) + (hasFrame ? 1 : 0));

    uint8_t block[4 * 26];
    const int got = stream.read (block, (int) length);
    if (got != (int) length)
        return juce::Result::fail ("sprite record cut short: " + juce::String (juce::jmax (0, got)) + " of "
                                   + juce::String ((int) length) + " bytes");

    Sprite read (*this);
    RecordReader in { block };
    for (float* v : { &read.pivotOffset.x, &read.pivotOffset.y, &read.position.x, &read.position.y, &read.rotation,
                      &read.quadOrigin.x, &read.quadOrigin.y, &read.size.x, &read.size.y })
        *v = in.nextFloat();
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
bool Sprite::draw (GLProgram& program, SpriteRenderer& renderer, const SxImageRgbaBytes& target,
                   SpriteSheetList* sheets, const SpriteUniformMap& uniforms, const SxPoint& offset) const
{
    (void) program;
    (void) target;
    if (sheets != nullptr && ! sheets->bindTexture (sheetIndex))
        return false;

    static const juce::String aPos ("a_pos"), aTc ("a_tc"), uModel ("u_model_matrix"), uOpacity ("u_opacity"),
        uColor ("u_color"), uColor2 ("u_color2"), uColor3 ("u_color3"), uOptions ("u_options"), uPos ("u_pos");

    const float w = size.x, h = size.y;
    const float qx = quadOrigin.x, qy = quadOrigin.y;
    const GLfloat corners[8] = { qx, qy, qx + w, qy, qx + w, qy + h, qx, qy + h };
    static const GLubyte indices[6] = { 0, 1, 2, 2, 3, 0 };

    const float pivotX = w / 2.0f + pivotOffset.x;
    const float pivotY = h / 2.0f + pivotOffset.y;
    GpuMatrix4 model = matrixTranslate (position.x + offset.x + pivotX, position.y + offset.y + pivotY, 0.0f);
    if (std::abs (rotation) > 0.00001f)
        model = matrixMultiply (model, matrixRotateZ (rotation));
    model = matrixMultiply (model, matrixTranslate (-pivotX, -pivotY, 0.0f));

    const auto setColour = [&uniforms] (const juce::String& name, uint32_t packed)
    {
        glUniform4f (uniforms.get (name), packedRed (packed) / 255.0f, packedGreen (packed) / 255.0f,
                     packedBlue (packed) / 255.0f, packedAlpha (packed) / 255.0f);
    };
    glUniform1f (uniforms.get (uOpacity), opacity);
    setColour (uColor, colour);
    setColour (uColor2, colour2);
    setColour (uColor3, colour3);
    glUniform3f (uniforms.get (uOptions), options[0], options[1], options[2]);
    glUniformMatrix4fv (uniforms.get (uModel), 1, GL_FALSE, model.m);
    glUniform2f (uniforms.get (uPos), position.x, position.y);

    const GLint positionAttribute = uniforms.get (aPos);
    const GLint texCoordAttribute = uniforms.get (aTc);
    if (positionAttribute >= 0)
        glVertexAttribPointer ((GLuint) positionAttribute, 2, GL_FLOAT, GL_FALSE, 0, corners);
    if (texCoordAttribute >= 0)
        glVertexAttribPointer ((GLuint) texCoordAttribute, 2, GL_FLOAT, GL_FALSE, 0, texCoords);

    renderer.setSpriteUniforms (*this, uniforms);
    glDrawElements (GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, indices);
    return true;
}
