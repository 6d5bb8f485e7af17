#pragma once

#include "layers/Layer.h"

#include "document/SxPlacementTool.h"
#include "toolkit/widgets/SxCustomImageComponent.h"

#include "foundation/geometry/SxPlacement.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"

#include "effects/finishing/PaintedEdge.h"
#include "effects/finishing/PlacementPreview.h"

#include <future>

class GenericAppDocument;
class GenericImageList;
class SxLabelComboBox;

// The canvas layer: the ground the painting lies on, a colour lit by a canvas or linen weave,
// and the painted edge (PaintedEdge) through which the finished picture is laid onto that ground. Its own
// render buffer stays transparent, so the layers above paint over transparency; the ground
// reaches the picture only in the final-image step. It also publishes its canvas style and
// scale to the manager's shared settings, where the painting layers find their texture.
// Its Adjust page edits ground and edge; its placement tool moves the edge, with a half-size
// preview over the document while it is dragged (CanvasEffectControls.cpp).
class CanvasEffectV2 : public Layer, public SxPlacementToolCallback, public SxCustomImageComponentCallback
{
public:
    enum EdgeStyle
    {
        artisticEdgeStyle = PaintedEdge::artisticStyle,
        squareEdgeStyle = PaintedEdge::squareStyle,
        customEdgeStyle = PaintedEdge::customStyle
    };

    CanvasEffectV2();
    ~CanvasEffectV2() override;

    void imageListItemChosen (GenericImageList* list, int index) override;
    std::unique_ptr<Layer> clone() const override;
    // Forgets the pages' controls and takes the edge preview off the document.
    void destroyControls() override;
    // White ground at full strength and the fixed values, then random canvas and edge settings.
    void resetToDefaults() override;
    void randomizeSettings() override;
    juce::String getTypeName() const override { return "Canvas"; }
    juce::String getPresetFolderName() const override { return "Canvas"; }
    int getSettingsPageCount() const override { return 1; }
    void buildToolsInterface() override;
    // The colour chip, the edge style box and the placement tool's buttons; a settings
    // row's control goes on to settingControlChanged.
    void controlChanged (juce::Component* control) override;
    // The canvas strength changes only the ground: the layers keep their images and the next
    // render lays them on the new ground. The canvas style and scale render every layer again.
    void settingControlChanged (const LayerSettingRow& row) override;
    // Shows the edge image, the custom picture, the style and the invert controls, then
    // the edge rows for the style (animated).
    void refreshControls() override;
    void loadSettings (const SxPropertySet& set, const LayerSettingsContext& context) override;
    void releaseRenderCaches (const SxImageRgbaBytes* newSource = nullptr) override;
    void rescaleForImage (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to) override;
    void restoreScaleForImage (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to) override;
    bool isCanvasLayer() const override { return true; }
    void render (LayerRenderInfo& info) override;
    bool processesFinalImage() const override { return true; }
    SxImageRgbaBytes* processFinalImage (LayerRenderInfo& info) override;
    void finishRenderWork() override;

    // A custom edge image was chosen: its grey becomes the custom edge, the style Custom.
    virtual void customEdgeChosen (const SxImageRgbaBytes& image, const juce::String& name);
    // The custom image was removed from its slot: without a held image the style falls back
    // to Artistic Edge.
    virtual void customEdgeRemoved();
    // The placement tool moved the edge: while dragging a half-size preview of the edge
    // over the document; finished, the edge renders where it now lies.
    void placementChanged (SxPlacementTool* tool, SxPlacement* placement, const SxPlacement& before,
                           bool finished) override;
    // The edge placement in the source image's pixels, as the placement tool edits it.
    std::vector<SxPlacement*> getPlacements (SxPlacementTool* tool = nullptr) override;
    // ---- the custom edge slot ----
    // A picture is the custom edge; none removes it.
    void customImageChosen (SxImageRgbaBytes* image, const juce::String& path) override;
    // The chooser closed without a picture: the controls show the unchanged style again.
    void customImageCancelled() override;

    // Shows the edge rows the style asks for: at once, or animated over 400 ms.
    void updateEdgeControlVisibility (bool animated);
    // Draws the edge through a copy of placement with centre and size halved into preview:
    // black at alpha round(m x 100 / 255) inside the quad, m the mask byte there.
    static void drawPlacementPreview (SxImageRgbaBytes& preview, const SxImageAlphaByte& mask, const SxPlacement& placement);

    SxPlacementTool* getPlacementTool() const noexcept { return placementTool.getComponent(); }
    const SxImageRgbaBytes* getPlacementPreview() const noexcept { return placementPreview.getOverlay(); }
    SxCustomImageComponent* getCustomImageComponent() const noexcept { return customImageComponent.getComponent(); }

    // ---- the operations behind the edge controls ----
    // The index-th entry of the edge thumbnails becomes the edge.
    void chooseEdgeImage (int index);
    // Changes the edge style. False when nothing changed, or when Custom was asked for
    // without a custom image (the caller opens the chooser then).
    bool setEdgeStyle (int style);
    // 255 - b for every byte of the custom edge, when there is one.
    void invertCustomEdge();
    // The edge covers the whole source image again.
    void resetPlacement();

    // These wait for the ground and edge a render is still drawing.
    const SxImageAlphaByte* getEdgeMask() const { waitForSideWork(); return edge.getMask(); }
    const SxImageAlphaByte* getFinishedEdge() const { waitForSideWork(); return edge.getFinished(); }
    const SxImageAlphaByte* getCustomEdge() const noexcept { return edge.getCustom(); }
    const SxImageRgbaBytes* getCanvasGround() const { waitForSideWork(); return canvasGround.get(); }

    // ---- settings: their reset and random values are in the settings table ----
    float canvasDepth = 0.0f;
    float canvasScale = 0.0f;
    int canvasStyle = 0;
    uint8_t canvasColor[4] = {};  // A, R, G, B; the alpha is not used
    float canvasColorStrength = 0.0f;
    float artisticEdge = 0.0f;
    // Drawn from the edge thumbnails; this name where the archive has none.
    juce::String edgeImageName { "aNone" };
    float paintedEdgeStrength = 0.0f;
    float strokeSizeStrength = 0.0f;
    float canvasBlendStrength = 0.0f;
    int paintedEdgeStyleMode = 0;
    juce::String customEdgeName;

private:
    // Before the placement, which lives in it.
    PaintedEdge edge;

public:
    // The edge's placement in the source image's pixels, as the placement tool edits it.
    SxPlacement& edgePlacement { edge.placement };

protected:
    std::unique_ptr<SxMainTabComponent> createSettingsPage (int index, bool layoutFlag) override;

private:
    void saveCustomEdge (SxPropertySet& set, const LayerSettingsContext& context) const;
    void loadCustomEdge (const SxPropertySet& set, const LayerSettingsContext& context);
    void publishSharedSettings (bool withArtisticEdge);
    // The size of the image the placement is made on: the source photo, else the render buffer.
    SxSize getImageSize() const;
    PaintedEdge::Settings edgeSettings() const;
    // The ground at the buffer's size for a texture scale; the relief needs the GPU lock.
    SxRef<SxImageRgbaBytes> makeGround (int width, int height, float resolutionFactor) const;
    // Everything the ground is made from; a kept ground serves while its key matches.
    struct GroundKey
    {
        int width = 0, height = 0;
        float resolutionFactor = 0.0f, canvasDepth = 0.0f, canvasScale = 0.0f, colourStrength = 0.0f;
        int canvasStyle = 0;
        uint8_t colour[4] = {};
        bool operator== (const GroundKey& other) const noexcept;
    };
    GroundKey groundKeyFor (int width, int height, float resolutionFactor) const;
    // The ground for the current settings at this size: the kept one, else made and kept
    // (a full-size one until the final-image step has used it).
    void ensureGround (int width, int height, float resolutionFactor);
    // The weave of canvasStyle: linen when not 0, else canvas.
    SxRef<SxImageAlphaByte> loadHeightMap() const;
    // Waits until the render's side work is done (finishRenderWork also takes its result and
    // adds its steps to the layer's log).
    void waitForSideWork() const;

    SxRef<SxImageRgbaBytes> canvasGround;  // the preview's ground, or a full-size one in use
    GroundKey canvasGroundKey;
    PlacementPreview placementPreview;  // half the render size, while the edge is dragged
    // The chip's packed copy of canvasColor.
    uint32_t pickedColour = 0xffffffffu;

    // The pages' and the tool bar's controls; owned by their pages and the tool, watched
    // because the tools go whenever the settings are built again.
    template <typename T> using Watched = juce::Component::SafePointer<T>;
    Watched<SxMainTabComponent> adjustPage;
    Watched<SxPlacementTool> placementTool;
    Watched<GenericImageList> edgeImageList;
    Watched<juce::Component> edgeImageListRow;
    Watched<SxCustomImageComponent> customImageComponent;
    Watched<SxLabelComboBox> styleComboBox;
    Watched<juce::Component> paintedEdgeSlider;
    Watched<juce::Component> strokeSizeRow;
    Watched<juce::Component> inverseButton;
    Watched<juce::Component> inverseLabel;

    // The ground and the edge's stamps, drawn on the GPU's side lane while the layers above
    // render; the final-image step needs them. Its steps are logged apart and added when it
    // is joined. Last, so that it is joined before anything it uses goes.
    // True unless the render was abandoned before the edge was drawn whole.
    std::future<bool> sideWork;
    RenderStepLog sideSteps;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CanvasEffectV2)
};
