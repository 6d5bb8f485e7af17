#pragma once

#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/image/SxSmartPtr.h"

// The picture the factory presets are painted on for their thumbnails: a lake under a sky
// with clouds, wooded shores, a pier, a boat with a sail and a house, so each preset shows
// what it does to soft gradients, foliage, water and hard edges. Drawn from a fixed seed,
// every gradient dithered so that no bands show.
constexpr int referenceSceneSize = 800;
SxRef<SxImageRgbaBytes> drawReferenceScene();
