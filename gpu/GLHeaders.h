#pragma once

// Desktop OpenGL with every entry point declared: the system library exports them all, so
// nothing is looked up at run time. Never combine with JUCE's OpenGL module, which insists
// on being the first to include these headers.
#ifndef GL_GLEXT_PROTOTYPES
 #define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
