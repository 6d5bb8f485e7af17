#pragma once

// The shader texts of every GPU pass. Each is plain GLSL 1.10 without a version line,
// written with OpenGL ES precision qualifiers that GLProgram removes before compiling.
// kSwizzleFunctions defines swizzleIn and swizzleOut; prepend it to every fragment text
// that reads image textures or writes image bytes.
#include "gpu/EmbeddedShaders.h"

// The overlay pass draws with the same vertex text as the anisotropic pass.
inline constexpr const char* kOverlayVertexShader = kAnisotropicVertexShader;
