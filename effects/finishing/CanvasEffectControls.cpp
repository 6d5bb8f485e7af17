// The canvas layer's pages: the Adjust page, the placement tool with its bar, the edge rows
// that each style shows, and the live preview of a dragged edge.
#include "effects/finishing/CanvasEffectV2.h"

#include "effects/finishing/PaintedEdgeSteps.h"
#include "effects/painting/PaintingPictures.h"

#include "document/GenericAppDocument.h"
#include "foundation/data/ResourceArchiveNames.h"
#include "foundation/geometry/ClipRect.h"
#include "foundation/image/PackedColour.h"
#include "layers/LayerPageBuilder.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/widgets/GenericImageList.h"
#include "toolkit/widgets/SxColorChipSelectionSlider.h"
#include "toolkit/widgets/SxColorPicker.h"
#include "toolkit/widgets/SxComboBox.h"
#include "toolkit/widgets/SxImageButton.h"
#include "toolkit/widgets/SxLabel.h"
#include "toolkit/widgets/SxLabelComboBox.h"
#include "toolkit/widgets/SxLabelControls.h"
#include "toolkit/widgets/SxLayoutController.h"

#include <content/BinaryData.h>

#include <cmath>

namespace
{
juce::Image picture (const char* data, int size)
{
    // JUCE's image cache finds a picture by the address of its data, so tools built again can
    // share the decoded picture while it is still cached.
    return juce::ImageCache::getFromMemory (data, size);
}

// The dragged edge shows at alpha round (m x 100 / 255).
uint8_t edgePreviewAlpha (uint8_t m)
{
    // A full mask value of 255 gives 100, 128 gives 50 and 1 rounds to 0. The result cannot pass
    // 100, so the cast loses nothing.
    return (uint8_t) std::lround ((float) m * 100.0f / 255.0f);
}

// A double-density picture on an image button, shown at half size; down is the pressed state.
void setButtonPictures (juce::ImageButton& button, const juce::Image& normal, const juce::Image& down)
{
    // The first flag leaves the button at the size its bounds expression gives, and the next two
    // scale the picture into it with its proportions kept. Hovering shows the normal picture
    // again.
    button.setImages (false, true, true, normal, 1.0f, {}, normal, 1.0f, {}, down, 1.0f, {});
}
}

std::unique_ptr<SxMainTabComponent> CanvasEffectV2::createSettingsPage (int index, bool layoutFlag)
{
    auto page = Layer::createSettingsPage (index, layoutFlag);
    // Only the first page carries this layer's rows; another index gets the page just as the base
    // made it.
    if (index != 0)
        return page;
    paintingPictures::makeAdjustPage (*page);

    LayerPageBuilder rows (*this, *page);
    rows.addRow ("canvasStyle");
    rows.addTwoColumnRow ("canvasDepth", "quellaroCanvasScale");

    // The chip edits this packed copy through a pointer, so it is filled before the chip is made.
    // When the chip reports, controlChanged unpacks red, green and blue into canvasColor. Alpha is
    // fixed at 255 here, since the strength has a field of its own.
    pickedColour = packColour (255, canvasColor[1], canvasColor[2], canvasColor[3]);
    // The chip edits two rows at once, the colour and its strength, so it is made here.
    auto* colour = new SxColorChipSelectionSlider ("canvasColorPicker", nullptr, rows.getRow ("canvasColor").label,
                                                   &pickedColour, false, false);
    colour->slider->setRange (0.0, 1.0, 0.01);
    // The slider half is bound to the strength, which makeGround turns into the ground's alpha:
    // 0.5 becomes 127.
    colour->setValuePointer (&canvasColorStrength);
    colour->slider->updateFromModel();
    colour->addListener (this);
    colour->slider->setTooltip ("Use to change your canvas color background");
    colour->getPicker()->setTooltip ("Select a new color");
    colour->callback = this;
    colour->updateComponent();
    page->addRow (colour, false);

    // The edge style box has rules of its own (Custom asks for a picture first) and shares a
    // row with the custom slot and the edge chooser.
    auto* edgeRow = new SxComponent ("edgeRow");
    edgeRow->setSize (256, 60);
    setBoundsExpression (*edgeRow, "0, 0, left + parent.width, top + 60");
    // A combo box keeps id 0 for no selection, so the ids are the style plus one: style 2 is id 3,
    // Custom. controlChanged subtracts the one again.
    auto* box = new SxLabelComboBox ("styleComboBox", rows.getRow ("paintedEdgeStyleMode").label, this, 120);
    box->addItem ("Artistic Edge", 1);
    box->addItem ("Square", 2);
    box->addItem ("Custom", 3);
    // Set without a notification, or building the page would pass for a choice by the user and run
    // through controlChanged.
    box->getComboBox()->setSelectedId (paintedEdgeStyleMode + 1, juce::dontSendNotification);
    edgeRow->addAndMakeVisible (box);
    setBoundsExpression (*box, "0,20, left + 170, top + 25");
    styleComboBox = box;

    auto* custom = new SxCustomImageComponent ("customImageComponent", "Custom Edge");
    custom->callbacks.add (this);
    edgeRow->addAndMakeVisible (custom);
    setBoundsExpression (*custom, "parent.width - 50, 8, left + 50, top + 49");
    if (custom->imageButton != nullptr)
        setBoundsExpression (*custom->imageButton, "0, 0, left + parent.width, top + parent.height");
    customImageComponent = custom;

    auto* edges = new SxLabelImageList ("edgeImageList", rows.getRow ("edgeImageName").label, archiveGroups::edgeThumbnails,
                                        "Painted Edge", false, false, "0, 0, left + parent.width, top + parent.height", true,
                                        true);
    // A picked thumbnail comes back through imageListItemChosen, which hands its index to
    // chooseEdgeImage.
    edges->imageList->callback = this;
    edges->imageList->setChooserTooltip ("Select an Overlay.");
    edgeRow->addAndMakeVisible (edges);
    // The chooser sits where the custom slot does; the caption stays outside the row.
    setBoundsExpression (*edges, "parent.width - 55, -2, left + 55, top + 60");
    edgeImageList = edges->imageList;
    edgeImageListRow = edges;
    page->addRow (edgeRow, false);

    // These two rows are kept because updateEdgeControlVisibility shows and hides them by style
    // and strength.
    paintedEdgeSlider = rows.addRow ("paintedEdgeStrength");
    strokeSizeRow = rows.addTwoColumnRow ("strokeSizeStrength", "canvasBlendStrength");

    page->relayout();
    // Set before the visibility call below, which returns early without a page and would leave the
    // two slider rows as they were built. That first call is not animated, so the page opens in
    // its final layout.
    adjustPage = page.get();
    updateEdgeControlVisibility (false);
    refreshControls();
    return page;
}

void CanvasEffectV2::buildToolsInterface()
{
    // Tools left from an earlier build go first, so that building twice does not leave two
    // placement tools.
    if (hasTools())
        deleteTools();
    Layer::buildToolsInterface();

    const auto normal = picture (BinaryData::placementToolNormal_png, BinaryData::placementToolNormal_pngSize);
    const auto down = picture (BinaryData::placementToolDown_png, BinaryData::placementToolDown_pngSize);
    auto tool = std::make_unique<SxPlacementTool> ("placementTool", normal, down, down);
    // The client is set before the tool can become current.
    tool->placementCallback = this;
    tool->clickEmptyTogglesSelection = true;
    tool->setTooltip ("Use this to move around your painted edge.");
    setBoundsExpression (*tool, "0, 0, left + 50, top + 27");

    auto* bar = tool->getOptionsComponent();
    // controlChanged tells the bar's buttons apart by component name, so this name and
    // inverseButton must match the strings tested there.
    auto* reset = new SxImageButton ("resetImageToolButton");
    const auto resetPicture = picture (BinaryData::resetPlacement_png, BinaryData::resetPlacement_pngSize);
    setButtonPictures (*reset, resetPicture, resetPicture);
    reset->addListener (this);
    bar->addAndMakeVisible (reset);
    setBoundsExpression (*reset, "0, 3, left + 24, top + 24");

    auto* label = new SxLabel ("inverseLabel", "Invert Edge");
    label->setFont (juce::Font (12.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    bar->addAndMakeVisible (label);
    setBoundsExpression (*label, "30, 9, left + 65, top + 24");
    inverseLabel = label;

    auto* invert = new SxImageButton ("inverseButton");
    setButtonPictures (*invert, picture (BinaryData::inverseEdgeNormal_png, BinaryData::inverseEdgeNormal_pngSize),
                       picture (BinaryData::inverseEdgeInverted_png, BinaryData::inverseEdgeInverted_pngSize));
    invert->addListener (this);
    bar->addAndMakeVisible (invert);
    setBoundsExpression (*invert, "100, 4, left + 24, top + 24");
    inverseButton = invert;

    // Kept for the destructor, which clears the tool's callback through it, and for
    // placementChanged, which hands it to the preview.
    placementTool = tool.get();
    toolsPanel->addAndMakeVisible (tool.get());
    // The move below empties the unique pointer, so the plain pointer needed for setActiveTool is
    // taken first.
    auto* made = tool.get();
    addTool (std::move (tool), true);
    // Gives the invert button and its label the right visibility before the tool becomes active.
    refreshControls();
    setActiveTool (made);
}

void CanvasEffectV2::destroyControls()
{
    placementPreview.hide();
    // The page's pointers are cleared before the base's own teardown. refreshControls and
    // updateEdgeControlVisibility test for null, so they can still be called with no page open.
    adjustPage = nullptr;
    edgeImageList = nullptr;
    edgeImageListRow = nullptr;
    customImageComponent = nullptr;
    styleComboBox = nullptr;
    paintedEdgeSlider = nullptr;
    strokeSizeRow = nullptr;
    inverseButton = nullptr;
    inverseLabel = nullptr;
    Layer::destroyControls();
}

void CanvasEffectV2::refreshControls()
{
    // Packed again before the base refresh, because the chip reads this copy and not canvasColor.
    // Without it, a loaded or reset colour would leave the chip on the old one.
    pickedColour = packColour (255, canvasColor[1], canvasColor[2], canvasColor[3]);
    Layer::refreshControls();
    if (edgeImageList != nullptr)
        edgeImageList->selectItemByName (edgeImageName);
    // The style alone does not prove that there is a picture: releaseRenderCaches drops the custom
    // edge but leaves the style at Custom. The invert button and its label need both.
    const bool customShown = paintedEdgeStyleMode == customEdgeStyle && edge.getCustom() != nullptr;
    if (customImageComponent != nullptr && customShown)
        customImageComponent->setImage (edge.getCustom());
    // Puts the box back on the layer's real style after a refused choice. A notification here
    // would lead back into controlChanged.
    if (styleComboBox != nullptr)
        styleComboBox->getComboBox()->setSelectedId (paintedEdgeStyleMode + 1, juce::dontSendNotification);
    for (auto* c : { inverseButton.getComponent(), inverseLabel.getComponent() })
        if (c != nullptr)
            c->setVisible (customShown);
    updateEdgeControlVisibility (true);
}

void CanvasEffectV2::updateEdgeControlVisibility (bool animated)
{
    const bool square = paintedEdgeStyleMode == squareEdgeStyle;
    const bool custom = paintedEdgeStyleMode == customEdgeStyle;
    // The custom slot and the thumbnail chooser share one place in the row, so at most one of them
    // is visible; Square shows neither.
    if (customImageComponent != nullptr)
        customImageComponent->setVisible (custom);
    if (edgeImageListRow != nullptr)
        edgeImageListRow->setVisible (paintedEdgeStyleMode == artisticEdgeStyle);

    // Also reached with no page: the constructor's reset ends in refreshControls before a page
    // exists.
    if (adjustPage == nullptr || adjustPage->getController() == nullptr)
        return;
    auto* controller = adjustPage->getController();
    controller->queueVisibilityChange (paintedEdgeSlider.getComponent(), ! square);
    // The stroke size and blend row needs an edge to act on. With the artistic style at strength 0
    // the strength slider stays and this row is hidden; at 0.1 both show, and with Square both are
    // hidden.
    controller->queueVisibilityChange (strokeSizeRow.getComponent(), ! square && paintedEdgeStrength > 0.0f);
    adjustPage->applyVisibilityChanges (animated ? 400 : 0, false);
}

// ---- the custom edge slot ----

void CanvasEffectV2::customImageChosen (SxImageRgbaBytes* image, const juce::String& path)
{
    // A null image means the slot was emptied. Otherwise only the file name is passed on, without
    // its folder, and becomes the customEdgeName that is saved.
    if (image == nullptr)
        customEdgeRemoved();
    else
        customEdgeChosen (*image, juce::File (path).getFileName());
}

void CanvasEffectV2::customImageCancelled()
{
    // The style box may still show Custom, which the layer never took.
    refreshControls();
}

// ---- the placement tool ----

std::vector<SxPlacement*> CanvasEffectV2::getPlacements (SxPlacementTool*)
{
    // Fitted to the current image before it is handed out. The pointer leads to the edge's own
    // placement, which stays owned by the layer, so placementChanged reads the result from there
    // and ignores its placement arguments.
    edge.fitPlacementTo (getImageSize());
    return { &edge.placement };
}

void CanvasEffectV2::placementChanged (SxPlacementTool* tool, SxPlacement*, const SxPlacement&, bool finished)
{
    // The end of a drag records one undo state and asks for the render. The steps before it only
    // redraw the preview, so a long drag neither fills the undo list nor starts a render for each
    // move.
    if (finished)
    {
        placementPreview.hide();
        refreshControls();
        recordUndoState();
        notifyChanged();
        return;
    }
    // Brought up to date before the preview draws with it.
    edge.placement.update();
    placementPreview.show (tool, placementTool.getComponent(), renderBuffer.get(), edge.getMask(), edge.placement, 2,
                           edgePreviewAlpha);
}

void CanvasEffectV2::drawPlacementPreview (SxImageRgbaBytes& preview, const SxImageAlphaByte& mask, const SxPlacement& placement)
{
    // Uses the same alpha curve as the live drag, so the edge has the same strength in both: a
    // full mask draws at 100.
    drawPlacedMaskPreview (preview, mask, placement, 0.5f, edgePreviewAlpha);
}
