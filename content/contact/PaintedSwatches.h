#pragma once

#include <juce_graphics/juce_graphics.h>

// Review pictures of the painting materials as the painting layers use them: strokes of a
// brush sheet painted through the textured sprite renderer over a small test picture, with
// the canvas at the painting's scale, and canvas maps pressed into a plain ground by the
// relief pass. Each needs the offscreen OpenGL context; without one it answers an invalid
// image.
namespace swatches
{
constexpr int swatchWidth = 600;
constexpr int swatchHeight = 200;

// The canvas scale of a painting about 1024 pixels across.
constexpr float paintingCanvasScale = 0.15625f;

// Strokes of the sheet (its image decoded from the archive, its atlas text) over the test
// picture, lit and pressed into the canvas map (a grey picture) as a painting does.
juce::Image paintSwatch (const juce::Image& sheet, const juce::String& atlasText, const juce::Image& canvasMap,
                         int style);

// The canvas map pressed into a light ground and a darker one by the relief pass.
juce::Image canvasSwatch (const juce::Image& canvasMap);

// The crop of the picture twice its size, for looking at single stamps.
juce::Image enlargedCrop (const juce::Image& image, juce::Rectangle<int> area);
}
