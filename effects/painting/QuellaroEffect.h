#pragma once

#include "effects/painting/BrushStyles.h"
#include "effects/painting/MaskStrokes.h"
#include "effects/painting/StrokeGeneration.h"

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
class QuellaroEffect : public Layer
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
    // The ellipses for the ellipse tool, on the message thread; call ellipsesChanged after editing.
    virtual std::vector<SxEllipse>& getEllipses() { return ellipses; }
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
    // a height map over the stroke canvas.
    virtual void renderDepthStrokes (SxImageRgbaBytes& canvas, const LayerRenderInfo& info);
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

    // ---- the values the render and the pages show ----
    // Each is the process-wide value while its link is on (unless this layer was loaded for
    // a preset thumbnail, which keeps the values its preset stored) and the layer's own field
    // otherwise.
    float getCanvasStrength() const;
    float getColorEnhance() const;
    float getArtisticFinishStrength() const;
    juce::String getArtisticFinishName() const;
    bool ignoresLinks() const noexcept { return linksIgnored; }

    StrokeSettings getStrokeSettings() const;

    // Copies for a render or a save, taken under the lock that the editors hold.
    std::vector<SxEllipse> copyEllipses() const;
    std::vector<MaskStroke> copyMaskStrokes() const;
    // Replaces the ellipses (at most maxEllipses) or the strokes under the lock.
    void setEllipses (std::vector<SxEllipse> newEllipses);
    void setMaskStrokes (std::vector<MaskStroke> newStrokes);

    bool isBrushing() const noexcept { return brushing; }
    const SxImageAlphaByte* getLayerMask() const noexcept { return layerMask.get(); }
    const SxImageRgbaBytes* getStrokeCanvas() const noexcept { return strokeCanvas.get(); }

    // ---- settings, bound by reference to the controls ----
    float seed = 0.0f;
    float mBrushSize = 0.25f;
    float brushThickness = 0.75f;
    int brushStyle = 1;
    float mVariation = 0.125f;
    float canvasDepth = 0.25f;
    float overlayStrength = 0.0f;
    juce::String overlayTextureFileName { "Artistic_01" };
    float saturation = 0.0f;
    float strokeColorShift = 0.0f;
    float hueShift = 0.0f;
    float bristleStrength = 0.35f;
    float bristleDepth = 0.35f;
    int bristleStyle = 0;
    float spill = 0.0f;
    float detailBrushSize = 0.15f;
    bool initialFill = true;

protected:
    // The size of the document image the strokes and ellipses are kept in: the callback's
    // source image, else the render buffer's.
    bool getDocumentSize (float& w, float& h) const;

    std::vector<SxEllipse> ellipses;
    std::vector<MaskStroke> maskStrokes;
    // Held briefly by every edit of the two lists and by the copies a render takes.
    mutable std::mutex listLock;

    std::unique_ptr<SxImageAlphaByte> layerMask;
    SxRef<SxImageRgbaBytes> strokeCanvas;
    std::unique_ptr<SxBrush> maskBrush;
    bool brushing = false;
    bool brushingWithBrushOn = true;
    bool linksIgnored = false;

private:
    void declareSettings();
    void saveLinks (SxPropertySet& set) const;
    void loadLinks (const SxPropertySet& set, const LayerSettingsContext& context);
    void saveEllipses (SxPropertySet& set) const;
    void loadEllipses (const SxPropertySet& set);
    void rescaleLists (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to);

    float storedDocWidth = 0.0f, storedDocHeight = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuellaroEffect)
};
