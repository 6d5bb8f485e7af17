#pragma once

#include "effects/painting/MaskStrokes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class Layer;
class SxBrush;
class SxBrushLineTool;
class SxBrushLineToolCallback;
class SxImageRgbaBytes;
class SxPropertySet;
class SxSlider;
class SxToolkitTool;

// The mask half of every masked layer: the layer mask, the line being brushed, the two
// mask brush tools with their option bars, the mask buttons and the mask keys. Each layer
// type passes its own shared brush values; the strokes, their lock and the initial fill
// stay the layer's (they are its settings).
class MaskBrushTools
{
public:
    struct Style
    {
        float hardness = 0.2f;           // the tools' brush hardness
        bool plainSizeSlider = false;    // a plain slider for the size, not the brush-size one
        float missingStrokeOpacity = 0.5f;   // what a stored stroke without its opacity reads
    };

    MaskBrushTools (Layer& owner, MaskBrushSettings& brush, Style style, std::vector<MaskStroke>& strokes,
                    std::mutex& strokeLock, bool& initialFill);

    static constexpr float minBrushSize = 10.0f;
    static constexpr float maxBrushSize = 400.0f;

    MaskBrushSettings& getBrush() const noexcept { return brush; }

    // The size of the document image the strokes are kept in: the callback's source
    // image, else the owner's render buffer.
    bool getDocumentSize (float& w, float& h) const;
    // The hand-written row of the strokes: "docSize.x", "docSize.y", then the strokes; a
    // load maps the stored points from the stored document size to the current one when
    // both are known and usable, otherwise they stay as stored.
    void addStrokeRow (class LayerSettingsTable& settings);
    // Frees the mask brush and maps the strokes from one image size to the other.
    void rescaleStrokes (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to);

    // Toggles the initial fill and the remove flag of every stroke.
    void invertStrokes();
    // The mask buttons: they change the mask in place (when it exists) and the strokes,
    // then repaint the layer and record a step. Invert turns the strokes over through the
    // layer's own operation.
    void fill();
    void invert (const std::function<void()>& invertLayerStrokes);
    void clear();

    // One dab of the mask brush at point (source-image pixels) on a layer whose render
    // buffer is buffer.
    void paintDab (const SxImageRgbaBytes* buffer, const SxPoint& point, bool brushOnTool);
    // Ends the line being drawn: keeps it as a stroke and lays it into the mask.
    void commitStroke (const std::vector<SxPoint>& points, bool brushOnTool);
    // A line cut short before its first dab leaves nothing to keep.
    void abandonStroke();
    // Which tool drew a finished line (the tool's mode, else the line's first dab).
    bool drewWithBrushOn (SxBrushLineTool* tool) const;

    // The size and opacity sliders change the shared brush only; fill, invert and clear
    // act. False for any other control.
    bool controlChanged (juce::Component* control, const std::function<void()>& invertLayerStrokes);
    // '[' and ']' step the size (true); B and E pick the tools (false, the key goes on).
    // extraTool answers 'D' when given. Nothing while a line is drawn.
    bool keyPressed (const juce::KeyPress& key, SxToolkitTool* extraTool = nullptr);

    // The brush-on and brush-off tools, added to the owner's tools panel; their controls
    // report to the owner, their lines to lines.
    void buildTools (SxBrushLineToolCallback* lines);
    // Sets both tools' sizes and opacities and both pairs of sliders from the shared values.
    void refresh();
    // Remembers which mask tool (or extraTool, as the ellipse) is the current one.
    void rememberTool (SxToolkitTool* current, SxToolkitTool* extraTool = nullptr);
    // Makes the remembered tool current (the brush-on tool first).
    void restoreTool (SxToolkitTool* extraTool = nullptr);
    // With an empty mask (no fill, no strokes): the Fill button of the mask tool in use.
    juce::Component* getRevealControl() const;

    SxBrushLineTool* getBrushOnTool() const noexcept;
    SxBrushLineTool* getBrushOffTool() const noexcept;

    std::unique_ptr<SxImageAlphaByte> layerMask;
    std::unique_ptr<SxBrush> maskBrush;
    bool brushing = false;
    bool brushingWithBrushOn = true;

private:
    void makeTool (bool removes, SxBrushLineToolCallback* lines);
    void loadStrokes (const SxPropertySet& set, bool sizeKnown, float w, float h);

    Layer& owner;
    MaskBrushSettings& brush;
    Style style;
    std::vector<MaskStroke>& strokes;
    std::mutex& strokeLock;
    bool& initialFill;

    juce::Component::SafePointer<SxBrushLineTool> brushOnTool, brushOffTool;
    juce::Component::SafePointer<SxSlider> brushOnSizeSlider, brushOffSizeSlider;
    juce::Component::SafePointer<SxSlider> brushOnOpacitySlider, brushOffOpacitySlider;
};

// A rounded button of the tools' option bars, reporting to listener.
std::unique_ptr<class SxRoundRectangleButton> makeMaskButton (const juce::String& name, const juce::String& text,
                                                              const juce::String& tip, const juce::String& bounds,
                                                              juce::Button::Listener* listener);
