/*
 * Draws a textured quad straight from the caller's memory: it unbinds the vertex buffer, enables
 * and points both attributes, then draws four vertices as a strip.
 */
#include "gpu/GpuQuad.h"

void drawClientArrayQuad (GLuint positionAttribute, GLuint textureCoordinateAttribute,
                          const GLfloat* vertices, const GLfloat* textureCoordinates)
{
    // Client-side arrays: no buffer object may be bound.
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray (positionAttribute);
    glEnableVertexAttribArray (textureCoordinateAttribute);
    // Stride 0 means tightly packed pairs, so each array must hold eight floats.
    glVertexAttribPointer (positionAttribute, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer (textureCoordinateAttribute, 2, GL_FLOAT, GL_FALSE, 0, textureCoordinates);
    glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
}
