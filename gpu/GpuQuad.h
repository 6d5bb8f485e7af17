#pragma once

#include "gpu/GLHeaders.h"

// Draws one quad as a four-vertex triangle strip from client-side arrays (the shaders use
// no buffer objects): two floats a vertex for the position and for the texture coordinate.
// The program must be in use; the two attribute arrays are left enabled.
void drawClientArrayQuad (GLuint positionAttribute, GLuint textureCoordinateAttribute,
                          const GLfloat* vertices, const GLfloat* textureCoordinates);
