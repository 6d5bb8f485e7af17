#pragma once

namespace platform
{
// Whether the X server offers GLX, which the window needs to draw through OpenGL.
bool windowOpenGLAvailable();
}
