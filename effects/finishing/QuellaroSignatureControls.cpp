// The signature layer's pages: the Adjust page with its Type and Paint groups, the paint
// editor, the placement tool with its bar, and the live preview of a dragged signature.
#include "effects/finishing/QuellaroSignatureLayer.h"

#include "effects/finishing/PaintedEdgeSteps.h"
#include "effects/painting/PaintingPictures.h"

#include "document/GenericAppDocument.h"
#include "document/SxCenterResizePlacementTool.h"
#include "foundation/image/PackedColour.h"
#include "layers/LayerPageBuilder.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/lookandfeel/SxScrollerLookAndFeel.h"
#include "toolkit/widgets/ColorComponent.h"
#include "toolkit/widgets/SegmentController.h"
#include "toolkit/widgets/SxColorButton.h"
#include "toolkit/widgets/SxColorChipSelectionSlider.h"
#include "toolkit/widgets/SxColorPicker.h"
#include "toolkit/widgets/SxComboBox.h"
#include "toolkit/widgets/SxImageButton.h"
#include "toolkit/widgets/SxImageComponent.h"
#include "toolkit/widgets/SxLabel.h"
#include "toolkit/widgets/SxLabelControls.h"
#include "toolkit/widgets/SxThreeImageButton.h"

namespace
{
// The text editor shows its words at this fixed height. The height used in the picture is found
// separately by buildTypedMask.
constexpr float editorFontHeight = 16.0f;

SxLabel* makeGroupLabel (const char* name, const char* text)
{
    auto* label = new SxLabel (name, text);
    label->setFont (juce::Font (12.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centredLeft);
    // Clicks pass through the label to whatever lies beneath it.
    label->setInterceptsMouseClicks (false, false);
    return label;
}

// Ids start at 1, so id 1 reads fonts[0]. Id 0, which a combo box gives when nothing is selected,
// becomes index -1, fails the range check and yields the default face at the same height.
juce::Font editorFont (int id)
{
    const auto& fonts = QuellaroSignatureLayer::getFontList();
    return juce::isPositiveAndBelow (id - 1, fonts.size()) ? juce::Font (fonts[id - 1], editorFontHeight, juce::Font::plain)
                                                           : juce::Font (editorFontHeight);
}

// One look for every signature editor's scroll bars.
SxScrollerLookAndFeel& scrollerLook()
{
    // A component does not own the look it is given, so the object has to outlive every editor
    // that uses it. A function static does that and is built on first use.
    static SxScrollerLookAndFeel look;
    return look;
}
}

// Gives null both when no tool is held and when the held component is of another class.
SxCenterResizePlacementTool* QuellaroSignatureLayer::getPlacementTool() const noexcept
{
    return dynamic_cast<SxCenterResizePlacementTool*> (placementTool.getComponent());
}

// Makes the canvas picture once and keeps it for later pages. Every byte starts at 255, the same
// blank value that releaseRenderCaches writes back.
void QuellaroSignatureLayer::ensureCanvasImage()
{
    if (canvasImage != nullptr)
        return;
    canvasImage = std::make_unique<SxImageAlphaByte> (canvasWidth, canvasHeight);
    std::fill (canvasImage->getPixels(), canvasImage->getPixels() + canvasImage->getNumBytes(), (uint8_t) 255);
}

// Only page 0 gets these controls. Both groups are always built, in the same place, and
// refreshControls decides which one shows. The controls that are needed later are remembered in
// members, which destroyControls has to clear again.
std::unique_ptr<SxMainTabComponent> QuellaroSignatureLayer::createSettingsPage (int index, bool layoutFlag)
{
    auto page = Layer::createSettingsPage (index, layoutFlag);
    if (index != 0)
        return page;
    // Must come before the drawing surface is set up, because that surface is handed the bare
    // pointer.
    ensureCanvasImage();
    paintingPictures::makeAdjustPage (*page);

    LayerPageBuilder rows (*this, *page);
    rows.addRow ("layerOpacity");
    rows.addTwoColumnRow ("mBrushSize", "brushThickness");

    auto* container = new SxComponent ("funStuffUIContainer");
    container->setSize (227, 300);

    auto* styles = rows.makeControl ("sigStyle");
    styles->setSize (227, 53);
    container->addAndMakeVisible (styles);
    // The cast gives null if the row builder made another kind of control; refreshControls tests
    // for that.
    styleSegments = dynamic_cast<SxLabelSegmentController*> (styles);

    // The pickers edit this packed value through its address, so it has to hold the layer's colour
    // before they are made. The alpha is fixed at 255 here because strength is a setting of its
    // own.
    pickedColour = packColour (255, sigColor[1], sigColor[2], sigColor[3]);
    // The chips edit two rows at once, the colour and its strength.
    auto makePicker = [this] (const juce::String& label, const char* bounds)
    {
        // Both pickers point at the same colour and the same strength. A change made in one
        // reaches the other when refreshControls updates them.
        auto* picker = new SxColorChipSelectionSlider ("colorPicker", nullptr, label, &pickedColour, false, false);
        picker->slider->setRange (0.0, 1.0, 0.01);
        picker->setValuePointer (&sigColorStrength);
        picker->slider->updateFromModel();
        picker->addListener (this);
        picker->slider->setTooltip ("Change opacity of signature.");
        picker->getPicker()->setTooltip ("Select to change paint color.");
        picker->callback = this;
        picker->updateComponent();
        // The bounds are returned along with the picker because they mention parent.width, so they
        // are applied only after the picker has been added to its group.
        return std::make_pair (picker, juce::String (bounds));
    };
    auto makeGroup = [container] (const char* name)
    {
        auto* group = new ColorComponent();
        group->setName (name);
        container->addAndMakeVisible (group);
        // Starting at 55 leaves 2 pixels below the 53 high style switch, and ending at 285 stays
        // inside the container's height of 300.
        group->setBounds ("0, 55, left + parent.width, top + 230");
        return group;
    };

    // ---- Paint ----
    auto* paint = makeGroup ("paintGroup");
    paint->addAndMakeVisible (makeGroupLabel ("paintEditorLabel", "Paint Editor"));
    // Reaches the label by position, so it relies on the label being the group's first child. A
    // child added before it would take these bounds instead.
    paint->getChildComponent (0)->setBounds (0, 0, 70, 17);
    auto* surface = new SxDrawOnCanvasComponent ("signatureDrawnComponent", this);
    // The page's surface only displays the signature. Strokes are made in the dialog and come back
    // through drawingApplied.
    surface->drawingEnabled = 0;
    paint->addAndMakeVisible (surface);
    surface->setBounds ("5, 20, parent.width - 5, top + 90");
    // The layer keeps ownership of the image and the surface holds a plain pointer, so the image
    // must not be replaced while the page is up.
    surface->setCanvasImage (canvasImage.get());
    surface->setDrawLists (drawLists);
    surface->setBrushSize (20.0f);
    surface->redrawFromLists();
    pageSurface = surface;
    // A see-through button with the same bounds as the surface, added after it and so lying in
    // front. A click on the picture therefore opens the editor, just as the Edit button does.
    auto* editArea = new SxColorButton ("sigEditColorButton", juce::Colours::transparentBlack, juce::Colours::black, 0);
    editArea->setTooltip ("Select this box to open paint editor");
    editArea->addListener (this);
    paint->addAndMakeVisible (editArea);
    setBoundsExpression (*editArea, "5, 20, parent.width - 5, top + 90");
    auto* edit = new SxThreeImageButton ("editSigButton", "Edit", false);
    edit->setTooltip ("Open paint editor to change or redo signature.");
    edit->addListener (this);
    paint->addAndMakeVisible (edit);
    edit->setBounds (160, 121, 72, 26);
    auto [paintPicker, paintBounds] = makePicker (rows.getRow ("sigColor").label,
                                                  "0, 150, left + parent.width - 3, top + 45");
    paint->addAndMakeVisible (paintPicker);
    paintPicker->setBounds (paintBounds);
    paintColourPicker = paintPicker;
    auto* dialog = new SxDrawCanvasDialogComponent ("drawDialog", this);
    // Added without being shown; controlChanged opens it through showEditor.
    paint->addChildComponent (dialog);
    drawDialog = dialog;
    paintGroup = paint;

    // ---- Type ----
    auto* type = makeGroup ("typeGroup");
    auto* spacingLabel = makeGroupLabel ("lineSpacingLabel", "Line Spacing");
    type->addAndMakeVisible (spacingLabel);
    spacingLabel->setBounds (0, 0, 70, 17);
    auto* spacing = new SegmentController (1);
    spacing->setName ("lineSpacingSegmentController");
    spacing->addSegments ("Single", 1);
    spacing->addSegments ("Double", 1);
    spacing->commonTooltip = "Switch between single and doubled spacing between lines of text";
    spacing->segmentCallback = this;
    type->addAndMakeVisible (spacing);
    spacing->setBounds (2, 18, 90, 27);
    spacing->buildSegments();
    lineSpacingSegments = spacing;

    auto* alignLabel = makeGroupLabel ("textAlignLabel", "Text Align");
    type->addAndMakeVisible (alignLabel);
    alignLabel->setBounds (105, 0, 70, 17);
    auto* align = new SegmentController (1);
    align->setName ("componentSegController");
    // The segments carry a blank text because pictures are laid over them below.
    align->addSegments (" ", 3);
    align->commonTooltip = "Aligns the on-document text to the left, center or right (does not show change in the text editor)";
    align->segmentCallback = this;
    type->addAndMakeVisible (align);
    setBoundsExpression (*align, "parent.width - 126, 18, left + 122, top + 27");
    align->buildSegments();
    const paintingPictures::Picture icons[] = { paintingPictures::Picture::textAlignLeft,
                                                paintingPictures::Picture::textAlignCentre,
                                                paintingPictures::Picture::textAlignRight };
    const float iconCentres[] = { 0.15f, 0.49f, 0.81f };
    for (int i = 0; i < 3; ++i)
    {
        auto* icon = new SxImageComponent ("alignIcon" + juce::String (i));
        icon->setImage (paintingPictures::get (icons[i]));
        // Without this the icon would swallow the click meant for the segment under it.
        icon->setInterceptsMouseClicks (false, false);
        align->addAndMakeVisible (icon);
        // The expression above makes the control 122 wide and 27 high. The first icon's centre is
        // then (int) (122 x 0.15) = 18, which puts its left edge at 10 and its top at 13 - 8 = 5;
        // the others start at 51 and 90.
        icon->setBounds ((int) ((float) align->getWidth() * iconCentres[i]) - 8, align->getHeight() / 2 - 8, 16, 16);
    }
    alignmentSegments = align;

    auto* editor = new juce::TextEditor ("SxRipTextItemTextEditor");
    editor->setMultiLine (true, true);
    editor->setReturnKeyStartsNewLine (true);
    editor->setTextToShowWhenEmpty ("Bubble Text....", juce::Colour (0xFF696969));
    editor->setIndents (10, editor->getTopIndent());
    editor->setScrollBarThickness (8);
    editor->setLookAndFeel (&scrollerLook());
    // Filled silently and before the listener is added, so opening a page does not run
    // takeEditorText and mark the text as edited.
    editor->setText (text, false);
    editor->addListener (this);
    type->addAndMakeVisible (editor);
    setBoundsExpression (*editor, "5, 53, parent.width - 5, top + 86");
    textEditor = editor;

    auto* apply = new SxThreeImageButton ("ripTextItemApplyButton", "Apply", true);
    apply->setTooltip ("Use this to update signature changes.");
    apply->addListener (this);
    type->addAndMakeVisible (apply);
    apply->setBounds (160, 147, 72, 26);
    applyButton = apply;

    // There is one font box for the whole process. Adding it to this group takes it away from any
    // other page that was showing it.
    auto& fonts = getFontComboBox();
    fonts.addListener (this);
    fonts.setTooltip ("Browse through the font styles installed on your computer.");
    type->addAndMakeVisible (fonts);
    fonts.setBounds (4, 147, 146, 26);

    auto [textPicker, textBounds] = makePicker ("Text Color", "0, 175, left + parent.width - 3, top + 45");
    type->addAndMakeVisible (textPicker);
    textPicker->setBounds (textBounds);
    textColourPicker = textPicker;
    typeGroup = type;

    page->addRow (container, false);
    page->relayout();
    adjustPage = page.get();
    // Runs last because it reads the pointers stored above; this is where one of the two
    // overlapping groups gets hidden.
    refreshControls();
    return page;
}

// Rebuilds the tools from nothing: old ones are deleted first, and the new placement tool is
// handed to addTool and then made the active one.
void QuellaroSignatureLayer::buildToolsInterface()
{
    if (hasTools())
        deleteTools();
    Layer::buildToolsInterface();

    const auto normal = paintingPictures::get (paintingPictures::Picture::placementToolNormal);
    const auto down = paintingPictures::get (paintingPictures::Picture::placementToolDown);
    auto tool = std::make_unique<SxCenterResizePlacementTool> ("placementTool", normal, down, down);
    // The client is set before the tool can become current.
    tool->placementCallback = this;
    tool->clickEmptyTogglesSelection = true;
    tool->reportWhileDragging = true;
    tool->setTooltip ("Use this to move around your painted edge.");
    setBoundsExpression (*tool, "0, 0, left + 50, top + 27");

    auto* reset = new SxImageButton ("resetImageToolButton");
    paintingPictures::setButtonPicture (*reset, paintingPictures::Picture::resetPlacement);
    reset->addListener (this);
    tool->getOptionsComponent()->addAndMakeVisible (reset);
    setBoundsExpression (*reset, "0, 3, left + 24, top + 24");

    // Only watches the tool. Ownership moves to addTool below.
    placementTool = tool.get();
    toolsPanel->addAndMakeVisible (tool.get());
    // The move leaves the unique pointer empty, so the address is kept for setActiveTool.
    auto* made = tool.get();
    addTool (std::move (tool), true);
    refreshControls();
    setActiveTool (made);
}

// Takes down what the layer itself put up, forgets every control and only then lets the base class
// remove the pages. The shared font box has to leave its group first, or it would go down with a
// page it does not belong to.
void QuellaroSignatureLayer::destroyControls()
{
    placementOverlay.hide();
    // There is no preview picture from here until a render builds the mask again.
    previewMask.reset();
    // The font box outlives every page.
    if (auto* group = typeGroup.getComponent(); group != nullptr && getFontComboBox().getParentComponent() == group)
        group->removeChildComponent (&getFontComboBox());
    getFontComboBox().removeListener (this);
    // Cleared before the base class runs, so an editor callback that arrives during the teardown
    // finds no editor and leaves the text alone.
    adjustPage = nullptr;
    typeGroup = nullptr;
    paintGroup = nullptr;
    pageSurface = nullptr;
    drawDialog = nullptr;
    paintColourPicker = nullptr;
    textColourPicker = nullptr;
    styleSegments = nullptr;
    lineSpacingSegments = nullptr;
    alignmentSegments = nullptr;
    textEditor = nullptr;
    applyButton = nullptr;
    placementTool = nullptr;
    textEdited = false;
    Layer::destroyControls();
}

// Copies the layer's values into whatever controls exist. It is also called when no page is open,
// for instance from loadSettings, so each pointer is tested on its own.
void QuellaroSignatureLayer::refreshControls()
{
    // Packed first, because the pickers read this value when they are updated further down.
    pickedColour = packColour (255, sigColor[1], sigColor[2], sigColor[3]);
    Layer::refreshControls();
    // The group that is not in use is made transparent but stays where it is, which is why the
    // order of the two matters below.
    if (typeGroup != nullptr)
        typeGroup->setAlpha (sigStyle == typeStyle ? 1.0f : 0.0f);
    if (paintGroup != nullptr)
        paintGroup->setAlpha (sigStyle == typeStyle ? 0.0f : 1.0f);
    // The groups overlap: only the shown one takes the mouse.
    if (typeGroup != nullptr && paintGroup != nullptr)
        (sigStyle == typeStyle ? typeGroup : paintGroup)->toFront (false);
    if (lineSpacingSegments != nullptr)
        lineSpacingSegments->setSelectedIndex (textSpacingMode);
    if (applyButton != nullptr)
        applyButton->setEnabled (textEdited);
    if (alignmentSegments != nullptr)
        alignmentSegments->setSelectedIndex (alignmentMode);
    if (textEditor != nullptr)
    {
        // While the user types, takeEditorText has just made the two texts equal, so the editor is
        // not refilled and the caret keeps its place.
        if (textEditor->getText() != text)
            textEditor->setText (text, false);
        // Set silently; a notification would run comboBoxChanged and mark the text as edited.
        getFontComboBox().setSelectedId (currentSelectedFont, juce::dontSendNotification);
        textEditor->applyFontToAllText (editorFont (currentSelectedFont));
    }
    for (auto* picker : { paintColourPicker.getComponent(), textColourPicker.getComponent() })
        if (picker != nullptr)
            picker->updateComponent();
    if (styleSegments != nullptr)
        styleSegments->updateComponent();
}

// Any committed change takes the typed text along with it, so nothing is left waiting for the
// Apply button.
void QuellaroSignatureLayer::commitChange()
{
    textEdited = false;
    commitControlChange();
}

void QuellaroSignatureLayer::settingControlChanged (const LayerSettingRow&)
{
    commitChange();
}

// Sorts out the sender by component name, so the names here must match those given when the page
// and the tools are built. A name without a branch, such as the Apply button's, and a null control
// both fall through to commitChange.
void QuellaroSignatureLayer::controlChanged (juce::Component* control)
{
    Layer::controlChanged (control);
    if (handleSettingControl (control))
        return;
    const auto name = control != nullptr ? control->getName() : juce::String();
    if (name == "resetImageToolButton")
    {
        resetPlacement();
        if (auto* tool = getPlacementTool())
            tool->refreshSelection();
    }
    else if (name == "editSigButton" || name == "sigEditColorButton")
    {
        if (auto* dialog = drawDialog.getComponent(); dialog != nullptr && canvasImage != nullptr)
        {
            dialog->showEditor (pageSurface.getComponent(), drawLists, canvasImage.get(), "Signature Editor");
            dialog->setBrushSize (20.0f);
        }
        // Opening the editor changes nothing yet, so no commit is made. That happens when
        // drawingApplied brings the strokes.
        return;
    }
    else if (name == "colorPicker")
    {
        // Picking a colour sets it fully opaque. How strongly it shows stays in sigColorStrength,
        // which the same control edits.
        sigColor[0] = 255;
        sigColor[1] = packedRed (pickedColour);
        sigColor[2] = packedGreen (pickedColour);
        sigColor[3] = packedBlue (pickedColour);
    }
    commitChange();
}

// Stores the choice first and then goes through controlChanged, whose commit must already see the
// new value.
void QuellaroSignatureLayer::segmentChanged (int selectedIndex, juce::Component* sender)
{
    if (sender != nullptr && sender == alignmentSegments.getComponent())
        alignmentMode = selectedIndex;
    else if (sender != nullptr && sender->getName() == "lineSpacingSegmentController")
        textSpacingMode = selectedIndex;
    controlChanged (sender);
}

void QuellaroSignatureLayer::comboBoxChanged (juce::ComboBox* comboBox)
{
    if (comboBox != &getFontComboBox())
        return Layer::comboBoxChanged (comboBox);
    currentSelectedFont = comboBox->getSelectedId();
    // Ids are one above the list index. With nothing selected the id is 0, and StringArray answers
    // index -1 with an empty name.
    fontName = getFontList()[currentSelectedFont - 1];
    if (textEditor != nullptr)
        textEditor->applyFontToAllText (editorFont (currentSelectedFont));
    textEdited = true;
    if (applyButton != nullptr)
        applyButton->setEnabled (true);
    // The new font shows at once; the undo step comes with the next applied change.
    notifyChanged();
}

// Keeps the text member in step with the editor but commits nothing. It only marks the text as
// edited, which lets refreshControls enable the Apply button.
void QuellaroSignatureLayer::takeEditorText()
{
    if (textEditor != nullptr)
        text = textEditor->getText();
    textEdited = true;
    refreshControls();
}

void QuellaroSignatureLayer::textEditorTextChanged (juce::TextEditor&) { takeEditorText(); }
void QuellaroSignatureLayer::textEditorFocusLost (juce::TextEditor&) { takeEditorText(); }
void QuellaroSignatureLayer::textEditorReturnKeyPressed (juce::TextEditor&) { takeEditorText(); }

// Unlike typing in the page's editor, a finished text dialog is committed at once. The editor is
// filled silently so that the change is not reported twice.
void QuellaroSignatureLayer::textEditFinished (const juce::String& newText, SxTextEditSimpleDialog*)
{
    text = newText;
    if (textEditor != nullptr)
        textEditor->setText (text, false);
    controlChanged (textEditor.getComponent());
}

// Takes over the strokes from the dialog, shows them on the page and commits. Without a page
// surface the strokes are dropped. The dialog's name has no branch in controlChanged, so that call
// ends in commitChange.
void QuellaroSignatureLayer::drawingApplied (SxDrawCanvasDialogComponent* dialog, SxDrawStrokes strokes)
{
    auto* surface = pageSurface.getComponent();
    if (surface == nullptr)
        return;
    drawLists = std::move (strokes);
    surface->setDrawLists (drawLists);
    surface->refreshDisplay();
    controlChanged (dialog);
}

void QuellaroSignatureLayer::drawingCancelled (SxDrawCanvasDialogComponent*)
{
    // The stroke lists stay as they were. The surface still needs a refresh because the editor was
    // given the same canvas image.
    if (auto* surface = pageSurface.getComponent())
        surface->refreshDisplay();
}

// ---- the placement preview ----

void QuellaroSignatureLayer::placementChanged (SxPlacementTool* tool, SxPlacement*, const SxPlacement&, bool finished)
{
    // While a drag goes on only the overlay is redrawn. The undo step and the change notice come
    // once, at its end, so a long drag makes a single undo step.
    if (finished)
    {
        placementOverlay.hide();
        refreshControls();
        recordUndoState();
        notifyChanged();
        return;
    }
    placement.update();
    placementOverlay.show (tool, getPlacementTool(), renderBuffer.get(), previewMask.get(), placement, 4,
                           [] (uint8_t m)
                           {
                               // div255 (m x 155), rounded.
                               const int x = (int) m * 155;
                               // Full coverage: 255 x 155 = 39525, the inner shift gives 154, and
                               // (39525 + 154 + 128) >> 8 = 155. The preview therefore never
                               // covers the picture by more than 155 of 255.
                               return (uint8_t) ((x + ((x + 128) >> 8) + 128) >> 8);
                           });
}
