#pragma once

#include "layers/Layer.h"

#include "effects/finishing/PlacementPreview.h"

#include "document/SxPlacementToolCallback.h"
#include "toolkit/widgets/SxDrawCanvasDialogComponent.h"
#include "toolkit/widgets/SxDrawOnCanvasComponent.h"

#include "foundation/geometry/GeometryHelpers.h"
#include "foundation/geometry/SxPlacement.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/paint/TensorField.h"

#include <atomic>
#include <memory>

class GenericAppDocument;
class SxCenterResizePlacementTool;
class SxColorChipSelectionSlider;
class SxComboBox;
class SxLabelSegmentController;
class SxThreeImageButton;
class SegmentController;

// The "Signature" layer: a typed text in one of the machine's fonts, or strokes drawn by
// hand in the paint editor, turned into a one-channel mask, placed on the picture with the
// centre-resize placement tool and painted with bristle stamps that follow the mask's
// structure, pressed into the canvas. The pages and handlers are in
// QuellaroSignatureControls.cpp.
class QuellaroSignatureLayer : public Layer,
                               public SxDrawOnCanvasComponentCallback,
                               public SxDrawCanvasDialogCallback,
                               public SxPlacementToolCallback,
                               public juce::ComboBox::Listener,
                               public juce::TextEditor::Listener,
                               public SxTextEditSimpleDialogCallback
{
public:
    enum Style { typeStyle = 0, paintStyle = 1 };

    // The drawing surface's frame the draw lists are kept in, and the shared canvas (twice it).
    static constexpr int canvasWidth = 2 * SxDrawOnCanvasComponent::frameWidth;
    static constexpr int canvasHeight = 2 * SxDrawOnCanvasComponent::frameHeight;

    QuellaroSignatureLayer();
    ~QuellaroSignatureLayer() override;

    void imageListItemChosen (GenericImageList* list, int index) override;
    std::unique_ptr<Layer> clone() const override { return std::make_unique<QuellaroSignatureLayer>(); }
    // Takes the shared font box off the Type group, so that it survives the page.
    void destroyControls() override;
    void resetToDefaults() override;
    void randomizeSettings() override;
    juce::String getTypeName() const override { return "Signature"; }
    void buildToolsInterface() override;
    int getSettingsPageCount() const override { return 1; }
    void controlChanged (juce::Component* control) override;
    // A row's change ends as the page's other changes do: the Apply button goes off, a step
    // is recorded and the layer renders again.
    void settingControlChanged (const LayerSettingRow& row) override;
    void comboBoxChanged (juce::ComboBox* comboBox) override;
    void segmentChanged (int selectedIndex, juce::Component* sender) override;
    void refreshControls() override;
    void loadSettings (const SxPropertySet& set, const LayerSettingsContext& context) override;
    // Also blanks the canvas image and recentres the placement on newSource.
    void releaseRenderCaches (const SxImageRgbaBytes* newSource = nullptr) override;
    void releaseRenderBuffers() override;
    void rescaleForImage (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to) override;
    void restoreScaleForImage (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to) override;
    void render (LayerRenderInfo& info) override;
    // Renders first when needed or when the stroke image is missing; a final render frees
    // the stroke image afterwards.
    SxImageRgbaBytes* getRenderedImage (LayerRenderInfo& info) override;

    // ---- callbacks ----
    void drawingChanged (SxDrawOnCanvasComponent*, SxDrawStrokes) override {}
    void drawingApplied (SxDrawCanvasDialogComponent* dialog, SxDrawStrokes strokes) override;
    // The editor closed without Apply: the page's preview shows the restored canvas.
    void drawingCancelled (SxDrawCanvasDialogComponent* dialog) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void textEditorFocusLost (juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditFinished (const juce::String& text, SxTextEditSimpleDialog* dialog) override;
    // While dragging a quarter-size preview of the mask over the document; finished, an undo
    // step and a render.
    void placementChanged (SxPlacementTool* tool, SxPlacement* placement, const SxPlacement& before,
                           bool finished) override;
    std::vector<SxPlacement*> getPlacements (SxPlacementTool* tool = nullptr) override;

    // ---- the signature ----
    // The unplaced mask at width x height: Type draws the text, Paint stamps the draw lists.
    // factor is the render's resolution factor: the text is fitted at width / factor and
    // height / factor and drawn at the fitted height times factor, so working and full-size
    // renders letter alike.
    SxRef<SxImageAlphaByte> buildSignatureMask (int width, int height, float factor) const;
    // The placement back at the middle of the source image, 700 x 250, unturned.
    void resetPlacement();
    // The typeface the text is drawn in.
    juce::String getTypefaceName() const;

    // The key of draw list i.
    static juce::String drawListKey (int index);
    // The process-wide list of the machine's typefaces, read once.
    static const juce::StringArray& getFontList();
    // The process-wide font box, made when missing; freed at shutdown.
    static SxComboBox& getFontComboBox();

    const SxImageRgbaBytes* getStrokeImage() const noexcept { return strokeImage.get(); }
    const SxImageAlphaByte* getPlacementPreviewMask() const noexcept { return previewMask.get(); }
    const SxImageRgbaBytes* getPlacementOverlay() const noexcept { return placementOverlay.getOverlay(); }
    SxImageAlphaByte* getCanvasImage() const noexcept { return canvasImage.get(); }
    SxCenterResizePlacementTool* getPlacementTool() const noexcept;
    SxDrawCanvasDialogComponent* getDrawDialog() const noexcept { return drawDialog.getComponent(); }
    SxDrawOnCanvasComponent* getPageSurface() const noexcept { return pageSurface.getComponent(); }
    bool isTextEdited() const noexcept { return textEdited; }

    // Where the last render spent its time (seconds).
    struct RenderTimes
    {
        double mask = 0.0, field = 0.0, stamps = 0.0;
    };
    const RenderTimes& getLastRenderTimes() const noexcept { return lastRenderTimes; }

    // ---- settings ----
    int sigStyle = typeStyle;
    int alignmentMode = 0;
    juce::String text { "Signature" };
    int currentSelectedFont = 0;
    // The chosen typeface by name: it wins over the index on another machine's font list.
    juce::String fontName;
    int textSpacingMode = 0;
    float mBrushSize = 0.0f;
    float brushThickness = 0.0f;
    float overlayStrength = 0.0f;
    juce::String overlayTextureFileName { "Artistic_01" };
    uint8_t sigColor[4] = { 255, 255, 255, 255 };  // A, R, G, B
    float sigColorStrength = 0.0f;
    SxPlacement placement;
    SxDrawStrokes drawLists;
    float seedValue = 0.0f;
    float stampSizeVariation = 0.0f;

protected:
    bool settingsPageLayoutFlag() const override { return true; }
    std::unique_ptr<SxMainTabComponent> createSettingsPage (int index, bool layoutFlag) override;

private:
    void declareSettings();
    void saveDrawLists (SxPropertySet& set) const;
    void loadDrawLists (const SxPropertySet& set);
    void loadPlacement (const SxPropertySet& set);
    SxSize sourceSize() const;
    void selectFont (int id);
    void ensureCanvasImage();
    void takeEditorText();
    // Ends a control change: refresh, undo step, re-render.
    void commitChange();
    SxRef<SxImageAlphaByte> buildTypedMask (int width, int height, float factor) const;
    SxRef<SxImageAlphaByte> buildPaintedMask (int width, int height) const;
    // Paints the stroke image from the placed mask; needs the GPU lock held.
    void paintStrokes (const LayerRenderInfo& info, const SxImageAlphaByte& placed);

    bool textEdited = false;
    std::unique_ptr<SxImageAlphaByte> canvasImage;
    SxRef<SxImageAlphaByte> previewMask;
    PlacementPreview placementOverlay;  // a quarter of the render size, while the tool drags
    SxRef<SxImageRgbaBytes> strokeImage;
    SxTensorField tensorField;
    uint32_t pickedColour = 0xffffffffu;
    RenderTimes lastRenderTimes;

    // Owned by the page, the tools and the editor's container, which may go at any time.
    template <typename T> using Watched = juce::Component::SafePointer<T>;
    Watched<SxMainTabComponent> adjustPage;
    Watched<juce::Component> typeGroup, paintGroup;
    Watched<SxDrawOnCanvasComponent> pageSurface;
    Watched<SxDrawCanvasDialogComponent> drawDialog;
    Watched<SxColorChipSelectionSlider> paintColourPicker, textColourPicker;
    Watched<SxLabelSegmentController> styleSegments;
    Watched<SegmentController> lineSpacingSegments, alignmentSegments;
    Watched<juce::TextEditor> textEditor;
    Watched<SxThreeImageButton> applyButton;
    Watched<juce::Component> placementTool;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuellaroSignatureLayer)
};
