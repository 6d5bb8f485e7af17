#pragma once

#include "effects/painting/BrushStyles.h"
#include "effects/painting/LinkedRows.h"
#include "effects/painting/MaskBrushTools.h"
#include "effects/painting/MaskStrokes.h"
#include "effects/painting/PaintingLinks.h"
#include "effects/painting/StrokeGeneration.h"

#include "document/SxBrushToolCallback.h"
#include "document/SxEllipseToolCallback.h"
#include "foundation/geometry/SxEllipse.h"
#include "layers/Layer.h"

#include <memory>
#include <mutex>
#include <vector>

class SpriteSheet;
class SxBrush;

// The "Alla Prima" painting layer: repaints the picture below it as thousands of textured
// brush stamps coloured from the photo and turned along its structure, finer inside the
// detail ellipses, shown through the mask the user brushes. It is also the base of the
// other painting layers, which change it only through the hooks below.
class QuellaroEffect : public Layer,
                       public SxBrushLineToolCallback,
                       public SxEllipseToolCallback
{
public:
    // At most this many detail ellipses a layer keeps.
    static constexpr int maxEllipses = 4;

    QuellaroEffect();
    ~QuellaroEffect() override;

    std::unique_ptr<Layer> clone() const override { return std::make_unique<QuellaroEffect>(); }
    juce::String getTypeName() const override { return "Alla Prima"; }
    juce::String getPresetFolderName() const override { return "Portrait"; }

    // Opacity 1, no ellipses, every setting's reset value, then randomise. The mask strokes
    // and the initial fill are kept.
    void resetToDefaults() override;
    // Draws every randomised setting from the system generator; the finish texture only
    // while the finish is not linked.
    void randomizeSettings() override;

    void saveSettings (SxPropertySet& set, const LayerSettingsContext& context) override;
    void loadSettings (const SxPropertySet& set, const LayerSettingsContext& context) override;

    // Also forgets every mask stroke and ellipse.
    void releaseRenderCaches (const SxImageRgbaBytes* newSource = nullptr) override;
    // Also frees the stroke canvas, the layer mask and the cached mask brush.
    void releaseRenderBuffers() override;
    void rescaleForImage (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to) override;
    void restoreScaleForImage (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to) override;

    void render (LayerRenderInfo& info) override;
    SxImageRgbaBytes* getRenderedImage (LayerRenderInfo& info) override;

    // ---- the painting layers' own operations ----
    virtual void deselectEllipses();
    virtual void refreshAndRecordUndo();
    // The ellipses for the ellipse tool, edited on the message thread under getEllipseLock.
    std::vector<SxEllipse>& getEllipses() override { return ellipses; }
    std::mutex& getEllipseLock() override { return listLock; }
    // The ellipse tool changed the ellipses: the controls show it and an undo step is
    // recorded; the change paints with the next render ("Apply" or any other control).
    void ellipsesChanged() override;

    // ---- the mask brush tools ----
    // Each dab goes to paintMaskDab, the finished line to commitMaskStroke, as the tool
    // drawing it adds or removes.
    void paintDab (SxBrushLineTool* tool, const SxPoint& dab, const SxPoint& previous, SxBrush& brush,
                   bool removeMode) override;
    void strokeFinished (SxBrushLineTool* tool, const std::vector<SxPoint>& points) override;
    virtual bool usesDetailEllipses() const { return true; }
    // Called with the resolution factor before each render.
    virtual void prepareScale (float /*resolutionFactor*/) {}
    // Works on the colour image after colour enhance.
    virtual void adjustColors (SxImageRgbaBytes& /*colourImage*/, const LayerRenderInfo& /*info*/) {}
    // Toggles the initial fill and the remove flag of every stroke.
    virtual void invertMaskStrokes();
    // Rebuilds mask (at the render buffer's size) from the initial fill and the strokes.
    virtual void buildMask (SxImageAlphaByte& mask, const LayerRenderInfo& info);
    // The angle of a first-pass stamp; draws, if it draws at all, from random.
    virtual float adjustStrokeAngle (float angle, StrokeRandomSource& /*random*/) { return angle; }
    // The brush style's stamps, atlas text and multipliers.
    virtual LoadedStyleSheet getStyleSheet (const LayerRenderInfo& info);
    virtual SxImageRgbaBytes* getColorSource (const LayerRenderInfo& info) { return info.baseOutput; }
    virtual void applyArtisticFinish (SxImageRgbaBytes& colourImage, const LayerRenderInfo& info);
    // The bristle relief of the Smooth bristle style: grey stamps of the depth sheet lit as
    // a height map over the stroke canvas. Gets a copy of the stamps the render drew and
    // the sheet they came from (unused here); the stroke generator is seeded for it.
    virtual void renderDepthStrokes (SxImageRgbaBytes& canvas, std::vector<Sprite> drawnStamps,
                                     SpriteSheet& sheet, const LayerRenderInfo& info);
    // One dab of the mask brush at point (source-image pixels), drawn by the brush-on tool
    // or the brush-off tool.
    virtual void paintMaskDab (const SxPoint& point, bool brushOnTool);
    // Ends the line being drawn: keeps it as a stroke and lays it into the mask.
    virtual void commitMaskStroke (const std::vector<SxPoint>& points, bool brushOnTool);
    virtual void compositeThroughMask (LayerRenderInfo& info, const SxRect& area);

    // The mask buttons: they change the mask in place (when it exists) and the strokes.
    void fillMask();
    void invertMask();
    void clearMask();

    // ---- the Adjust page ----
    // Rebinds the three linked sliders to the shared or own value, shows each link's state,
    // then the base's refresh.
    void refreshControls() override;
    // Remembers which mask or ellipse tool was active, then tears the pages down.
    void destroyControls() override;
    // The tools: brush-on and brush-off (sharing the mask brush size, each with its own
    // opacity and the mask buttons in its option bar), and with detail ellipses the ellipse
    // tool, its add and remove buttons, the detail size slider and "Apply". The tool
    // remembered from the last pages becomes current.
    void buildToolsInterface() override;
    // With an empty mask (no fill, no strokes): the Fill button of the mask tool in use.
    juce::Component* getRevealControl() override;
    // The brush-style list chooses the style, the finish list the finish texture.
    void imageListItemChosen (GenericImageList* list, int index) override;

    // ---- controls, by component name ----
    // The mask-brush sliders change the shared brush only; fill, invert and clear repaint
    // and record a step; a control of a settings row goes to
    // settingControlChanged; the link buttons reach every painting layer; adding an
    // ellipse records, removing one also repaints the layer; anything else ("Apply", the
    // colour boxes) records a step and re-renders.
    void controlChanged (juce::Component* control) override;
    // The layer opacity repaints and records a step; a linked row's control reaches every
    // painting layer while its link is on.
    void settingControlChanged (const LayerSettingRow& row) override;
    // '[' and ']' step the mask brush size; B, E and D pick the mask and ellipse tools and
    // answer not handled. Nothing while a mask line is drawn.
    bool keyPressed (const juce::KeyPress& key) override;

    // The fields the three linked sliders write: the process-wide value while its link is
    // on (and this layer follows links), the layer's own otherwise.
    float* getCanvasStrengthField();
    float* getColorEnhanceField();
    float* getArtisticFinishStrengthField();

    // The brush-style list's and the finish list's choices; an index outside the list is
    // ignored. Both record a step and re-render.
    void chooseBrushStyle (int index);
    void chooseFinishTexture (int index);

    // A new ellipse at the document's centre with a fifth of its size as radii, a slight
    // random turn, inner edge 0.4, selected.
    SxEllipse makeDefaultEllipse() const;
    // Deselects the others and appends a default ellipse; false at the limit or without
    // detail ellipses.
    bool addDetailEllipse();
    // Removes the selected ellipses; the first left becomes selected.
    void removeSelectedEllipses();

    static constexpr float minMaskBrushSize = MaskBrushTools::minBrushSize;
    static constexpr float maxMaskBrushSize = MaskBrushTools::maxBrushSize;

    // ---- the values the render and the pages show ----
    // Each is the process-wide value while its link is on (unless this layer was loaded for
    // a preset thumbnail, which keeps the values its preset stored) and the layer's own field
    // otherwise.
    float getCanvasStrength() const;
    float getColorEnhance() const;
    float getArtisticFinishStrength() const;
    juce::String getArtisticFinishName() const;
    bool ignoresLinks() const noexcept { return linked.ignoresLinks(); }

    StrokeSettings getStrokeSettings() const;
    // The generator's input that every pass shares: the layer's settings, the photo's
    // field (the caller keeps it alive while the input is used), the canvas size, the
    // render's resolution factor and whether it is a thumbnail.
    StrokeGenerationInput makeStrokeInput (const SxTensorField* field, int canvasWidth, int canvasHeight,
                                           float resolutionFactor, bool thumbnail) const;

    // Copies for a render or a save, taken under the lock that the editors hold.
    std::vector<SxEllipse> copyEllipses() const;
    std::vector<MaskStroke> copyMaskStrokes() const;
    // Replaces the ellipses (at most maxEllipses) or the strokes under the lock.
    void setEllipses (std::vector<SxEllipse> newEllipses);
    void setMaskStrokes (std::vector<MaskStroke> newStrokes);

    // Where the last render spent its time (seconds) and how many stamps it drew.
    struct RenderTimes
    {
        double colours = 0.0, generation = 0.0, draw = 0.0, depth = 0.0, relief = 0.0;
        size_t stamps = 0, detailStamps = 0, depthStamps = 0;
    };
    const RenderTimes& getLastRenderTimes() const noexcept { return lastRenderTimes; }

    bool isBrushing() const noexcept { return brushing; }
    const SxImageAlphaByte* getLayerMask() const noexcept { return layerMask.get(); }
    const SxImageRgbaBytes* getStrokeCanvas() const noexcept { return strokeCanvas.get(); }

    // ---- settings, bound by reference to the controls; the table's reset gives their values ----
    float seed {};
    float mBrushSize {};
    float brushThickness {};
    int brushStyle {};
    float mVariation {};
    float canvasDepth {};
    float overlayStrength {};
    juce::String overlayTextureFileName;
    float saturation {};
    float strokeColorShift {};
    float hueShift {};
    float bristleStrength {};
    float bristleDepth {};
    int bristleStyle {};
    float spill {};
    float detailBrushSize {};
    // Kept by a reset; a new Background Paint layer starts without it.
    bool initialFill = true;

protected:
    // The size of the document image the strokes and ellipses are kept in: the callback's
    // source image, else the render buffer's.
    bool getDocumentSize (float& w, float& h) const;

    std::vector<SxEllipse> ellipses;
    std::vector<MaskStroke> maskStrokes;
    // Held briefly by every edit of the two lists and by the copies a render takes.
    mutable std::mutex listLock;

    // The mask, the line being brushed and the two mask tools.
    MaskBrushTools maskTools;
    std::unique_ptr<SxImageAlphaByte>& layerMask { maskTools.layerMask };
    std::unique_ptr<SxBrush>& maskBrush { maskTools.maskBrush };
    bool& brushing { maskTools.brushing };
    bool& brushingWithBrushOn { maskTools.brushingWithBrushOn };
    SxRef<SxImageRgbaBytes> strokeCanvas;
    LinkedLayerValues linked;
    RenderTimes lastRenderTimes;

    // The page's linked controls, while the page exists.
    LinkedControls linkedControls;

    // The tools and the tools page's controls, while they exist (owned by the layer and
    // the tools' option bars).
    juce::Component::SafePointer<class SxEllipseTool> ellipseTool;
    juce::Component::SafePointer<juce::Button> addEllipseButton, removeEllipseButton;
    juce::Component::SafePointer<class SxLabelSlider> detailSizeSlider;
    juce::Component::SafePointer<class SxLabelImageList> brushStyleList;
    // Sets both tools' sizes and opacities and both pairs of sliders from the shared values.
    void refreshMaskTools();
    // Add and remove follow the ellipse count; the detail slider needs an ellipse.
    void refreshEllipseButtons();
    void makeToolCurrent (SxToolkitTool* tool);

    // The Adjust page is taller than the right panel at small window sizes: it scrolls.
    bool settingsPageLayoutFlag() const override { return true; }
    // The Adjust page: the painting sliders, the three linked sliders with their link
    // buttons. Variants leave controls out or add rows through the two hooks below.
    std::unique_ptr<SxMainTabComponent> createSettingsPage (int index, bool layoutFlag) override;
    virtual bool pageShowsControl (const juce::String& /*name*/) const { return true; }
    virtual void appendPageRows (class SxLayoutComponent& /*page*/) {}

private:
    void declareSettings();
    void saveEllipses (SxPropertySet& set) const;
    void loadEllipses (const SxPropertySet& set);
    void rescaleLists (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to);


    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuellaroEffect)
};
