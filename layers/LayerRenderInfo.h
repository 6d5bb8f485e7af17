#pragma once

#include "foundation/geometry/SxRect.h"

class SxImageRgbaBytes;
class SxImageAlphaByte;

// What the compositing loop hands each layer for one render. Copied by value into every
// layer; none of the images is owned by the record.
struct LayerRenderInfo
{
    // The photo's longer side / 1024; 1 without a photo. Stroke sizes scale by it.
    float resolutionFactor = 1.0f;
    // The image made by the layers below (for the photo layer: its own photo).
    SxImageRgbaBytes* runningComposite = nullptr;
    // The photo.
    SxImageRgbaBytes* baseOutput = nullptr;
    // The photo-sized mask of the photo layer, cleared inside dirtyRect at every render.
    SxImageAlphaByte* mask = nullptr;
    // A full-size render for saving or applying: layers free their working images after use.
    bool highResolution = false;
    // A preset thumbnail: painting layers use the small brush sheets.
    bool smallPreview = false;
    // The region to render in photo pixels, inclusive edges; unset means the whole picture.
    SxRect dirtyRect;
};

// The four flags every saveSettings and loadSettings receives.
struct LayerSettingsContext
{
    // An in-memory snapshot (undo): child sets instead of XML text.
    bool nested = false;
    // Loaded only to render a preset thumbnail: leave process-wide shared state alone.
    bool thumbnailRender = false;
    // Duplicating a layer.
    bool copyBetweenLayers = false;
    // The settings go into a preset file.
    bool savingPreset = false;
};
