/*
 * Builds and runs one layer's row in the layers panel: its background, name pill, buttons and the
 * sub-rows below them. A row is made in two steps, construction and then buildRow; after that,
 * refresh brings its pictures in line with the layer. The layer holds the lasting state, and the
 * row keeps subRows in the same order as the layer's sub-layers, so inserting, moving and taking
 * out touch both lists. Clicks end in the panel's selectItem, while buttons arrive in
 * controlChanged, which tells them apart by component name and hands unknown ones to the layer. A
 * derived row adds a composite-mode chooser and a taller background.
 */
#include "panels/layers/LayerItem.h"

#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "panels/layers/LayerController.h"
#include "panels/layers/SubLayerItem.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/core/ToolkitHost.h"
#include "toolkit/widgets/SxComboBox.h"

#include <content/BinaryData.h>

#include <algorithm>

namespace
{
// Goes through JUCE's image cache, which finds a picture by its data address and size, so the
// repeated calls from refresh need not decode the same data again.
juce::Image picture (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

// Every sub-row position and height is a multiple of this, so slots, container and row height must
// all use it.
constexpr int subRowHeight = 26;
constexpr int subRowFadeTimerId = 150;
}

// The hover picture is the normal one, so only pressing changes the look. The three flags leave
// the button's size alone, scale the pictures to it and keep their proportions.
void LayerItem::setButtonPictures (juce::ImageButton& button, const juce::Image& normal, const juce::Image& pressed)
{
    const auto clear = juce::Colours::transparentBlack;
    button.setImages (false, true, true, normal, 1.0f, clear, normal, 1.0f, clear, pressed, 1.0f, clear);
}

// ---- the name pill ----

LayerCenterItem::LayerCenterItem (const juce::String& nameText, LayerCenterItemCallback* nameCallback)
    : SxComponent ({}), callback (nameCallback), text (nameText)
{
}

void LayerCenterItem::build()
{
    auto* pill = new SxImageComponent ({});
    pill->setImage (picture (BinaryData::layerNamePill_png, BinaryData::layerNamePill_pngSize),
                    juce::RectanglePlacement::stretchToFit);
    // The pill is only decoration: it lets the mouse through, so that clicks reach the components
    // around it.
    pill->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (pill);
    setBoundsExpression (*pill, "0, 0, left + parent.width, top + parent.height");
    buildLabel (juce::Colours::white, "3, -1, left + 95, top + 22");
}

// The label gets two listeners: addListener reports a finished edit to labelTextChanged, and
// addMouseListener passes clicks on the text to this item's mouseUp. While editing, the text is
// white whatever textColour is, and the editor draws no box of its own.
void LayerCenterItem::buildLabel (juce::Colour textColour, const juce::String& bounds)
{
    label = new SxLabel ({}, text);
    label->addListener (this);
    label->addMouseListener (this, true);
    label->setFont (juce::Font (12.0f));
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, textColour);
    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::textWhenEditingColourId, juce::Colours::white);
    label->setColour (juce::Label::outlineWhenEditingColourId, juce::Colours::transparentBlack);
    label->setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    label->setColour (juce::TextEditor::highlightColourId, juce::Colour (142, 210, 219));
    label->setColour (juce::CaretComponent::caretColourId, juce::Colours::white);
    label->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (label);
    setBoundsExpression (*label, bounds);
}

void LayerCenterItem::labelTextChanged (juce::Label* changed)
{
    if (callback != nullptr && changed != nullptr)
        callback->layerRenamed (changed->getText());
}

// Selects the row alone, replacing the selection, and lets the panel scroll; a click elsewhere on
// the row goes through LayerItem::clicked, which keeps the scroll position.
void LayerCenterItem::mouseUp (const juce::MouseEvent&)
{
    // A click on a selected layer's name is the label's: it starts editing.
    if (ownerRow == nullptr || ownerRow->dragging || ownerRow->getLayer().isSelected() || ownerRow->panel == nullptr)
        return;
    ownerRow->panel->selectItem (ownerRow, false, false);
}

// ---- the row ----

LayerItem::LayerItem (Layer& shownLayer)
    : SxComponent ({}), layer (shownLayer), canvasRow (shownLayer.isCanvasLayer())
{
    setWantsKeyboardFocus (true);
}

LayerItem::~LayerItem()
{
    // The timer and the animator both work on sub-rows, so they are stopped before the row is
    // taken apart. Passing false leaves the sub-rows where they are instead of jumping them to
    // their targets.
    stopTimer (subRowFadeTimerId);
    subRowAnimator.cancelAllAnimations (false);
    // A wizard still open for this row closes without it.
    if (sourceWizard != nullptr)
        sourceWizard->detachFromRow();
}

juce::Image LayerItem::getBackgroundImage (bool selected) const
{
    return selected ? picture (BinaryData::layerRowSelected_png, BinaryData::layerRowSelected_pngSize)
                    : picture (BinaryData::layerRowNormal_png, BinaryData::layerRowNormal_pngSize);
}

// The background covers only the base height, so expanded sub-rows lie below it.
// getBackgroundImage and getBaseHeight are virtual, which is why this runs from buildRow and not
// from the constructor: there a derived row's picture and height would not be used yet.
void LayerItem::buildBackgroundAndName (LayerCenterItem* name, int nameCentreY)
{
    background = new SxImageComponent ({});
    background->setImage (getBackgroundImage (layer.isSelected()), juce::RectanglePlacement::stretchToFit);
    background->addMouseListener (this, true);
    // Without this the picture would take the clicks meant for the row itself.
    background->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (background);
    setBoundsExpression (*background, "0, 0, left + parent.width, top + " + juce::String (getBaseHeight()));

    nameItem = name;
    nameItem->build();
    nameItem->setSize (100, 20);
    addAndMakeVisible (nameItem);
    nameItem->setCentrePosition (130, nameCentreY);
    // The pill's mouseUp does nothing until it knows its row.
    nameItem->ownerRow = this;
}

// Set panel and the row's bounds expression first: sub-rows copy the panel pointer as they are
// built, and applyRowHeight only edits an expression that is already there.
void LayerItem::buildRow()
{
    buildBackgroundAndName (new LayerCenterItem (layer.getDisplayName(), this), 22);

    if (canvasRow)
    {
        lock = new SxImageComponent ("backgroundLock");
        const auto lockPicture = picture (BinaryData::layerLock_png, BinaryData::layerLock_pngSize);
        lock->setImage (lockPicture, juce::RectanglePlacement::stretchToFit);
        lock->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (lock);
        lock->setBounds (190, 10, lockPicture.getWidth() / 2, lockPicture.getHeight() / 2);
    }

    visibilityButton = new SxImageButton ("layerVisibleCheckbox");
    visibilityButton->addListener (this);
    addAndMakeVisible (visibilityButton);
    setBoundsExpression (*visibilityButton, "6, 11, left + 20, top + 20");
    setVisibilityPictures();

    if (layer.hasSourceButton())
    {
        sourceButton = new SxImageButton ("srcImageButton");
        setButtonPictures (*sourceButton, picture (BinaryData::layerSourceButton_png, BinaryData::layerSourceButton_pngSize),
                           picture (BinaryData::layerSourceButtonPressed_png, BinaryData::layerSourceButtonPressed_pngSize));
        sourceButton->addListener (this);
        addAndMakeVisible (sourceButton);
        setBoundsExpression (*sourceButton, "45, 11, left + 20, top + 20");
    }

    // The button is hidden, not left out, so setVisibilityPictures can still work on it.
    if (layer.rendersWhenHidden())
        hideVisibilityButton();

    // This may come before the sub-rows exist because the height is counted from the layer's
    // sub-layers, not from subRows.
    applyRowHeight();
    buildSubRowParts();
    animateSubRows();
}

// Replaces only the fourth term of the row's bounds expression and keeps its position and width.
// With a base height of 41 and two sub-layers shown, the last term becomes "top + 93". An
// expression that does not split into four terms at its commas, such as an empty one, is left as
// it is.
void LayerItem::applyRowHeight()
{
    const auto terms = juce::StringArray::fromTokens (::getBoundsExpression (*this), ",", {});
    if (terms.size() == 4)
        setBoundsExpression (*this, terms[0] + "," + terms[1] + "," + terms[2] + ", top + " + juce::String (getRowHeight()));
}

// ---- sub-rows ----

juce::Button* LayerItem::getDisclosureButton() const noexcept
{
    return disclosureButton;
}

int LayerItem::getSubRowCount() const
{
    return layer.supportsSubLayers() ? (int) layer.getSubLayers().size() : 0;
}

// For a base height of 41 and three sub-layers this gives 41 + 3 * 26 = 119 when expanded and 41
// when collapsed.
int LayerItem::getRowHeight() const
{
    return getBaseHeight() + (layer.subLayersShown ? subRowHeight * getSubRowCount() : 0);
}

bool LayerItem::hasSelectedSubRow() const
{
    return std::any_of (subRows.begin(), subRows.end(), [] (const SubLayerItem* r) { return r->getLayer().isSelected(); });
}

// Returns -1 for a sub-row that is not in this row; the methods that move, drop or take out
// sub-rows rely on that to do nothing.
int LayerItem::indexOfSubRow (const SubLayerItem* subRow) const
{
    const auto it = std::find (subRows.begin(), subRows.end(), subRow);
    return it == subRows.end() ? -1 : (int) (it - subRows.begin());
}

int LayerItem::subRowSlotY (int index) const
{
    // The last sub-layer is drawn at the top.
    return 1 + subRowHeight * ((int) subRows.size() - 1 - index);
}

// Makes the triangle and the container even for a layer without sub-layers; both start hidden, and
// updateDisclosureButton decides when they show.
void LayerItem::buildSubRowParts()
{
    disclosureButton = new SubLayerDisclosureButton();
    disclosureButton->addListener (this);
    addChildComponent (disclosureButton);
    disclosureButton->setBounds (44, 12, 14, 18);

    subRowContainer = new SxComponent ("ItemLayerContainer");
    addChildComponent (subRowContainer);
    sizeSubRowContainer();

    const int count = getSubRowCount();
    for (int i = 0; i < count; ++i)
    {
        auto* subRow = new SubLayerItem (*layer.getSubLayers()[(size_t) i], *this);
        subRow->panel = panel;
        subRow->setName ("SubLayer" + juce::String (i));
        subRowContainer->addAndMakeVisible (subRow);
        // Sub-rows start in list order from the top; animateSubRows then slides them into the
        // reversed order of subRowSlotY.
        setBoundsExpression (*subRow, "0, " + juce::String (subRowHeight * i) + ", left + parent.width, top + "
                                          + juce::String (subRowHeight));
        subRow->buildRow();
        subRows.push_back (subRow);
    }
}

void LayerItem::sizeSubRowContainer()
{
    // The container overlaps the row's last pixel line: with a base height of 41 it starts at 40,
    // so the top slot at y 1 lands on 41.
    if (subRowContainer != nullptr)
        setBoundsExpression (*subRowContainer, "0, " + juce::String (getBaseHeight() - 1) + ", left + parent.width, top + "
                                                   + juce::String ((int) subRows.size() * subRowHeight));
}

void LayerItem::updateDisclosureButton()
{
    if (disclosureButton == nullptr)
        return;
    const bool any = getSubRowCount() > 0;
    const bool expanded = layer.subLayersShown;
    disclosureButton->setVisible (any);
    // A notification would come back through controlChanged as a click and flip the expanded state
    // again.
    disclosureButton->setToggleState (expanded, juce::dontSendNotification);
    disclosureButton->setTooltip (expanded ? "Collapse layer effects" : "Expand layer effects");
    if (subRowContainer != nullptr)
        subRowContainer->setVisible (expanded && any);
}

// Changes this row only. The caller has to move the rows below it, as controlChanged does with
// animateItemPositions.
void LayerItem::setExpanded (bool expanded)
{
    layer.subLayersShown = expanded;
    updateDisclosureButton();
    applyRowHeight();
}

// Slides first and fades afterwards: the current alpha is passed as the target, so a transparent
// sub-row stays transparent until the timer fires.
void LayerItem::animateSubRows()
{
    updateDisclosureButton();
    for (int i = (int) subRows.size() - 1; i >= 0; --i)
    {
        auto* subRow = subRows[(size_t) i];
        // The sub-row gives up its positioner, so that the animator alone decides its bounds.
        subRow->setPositioner (nullptr);
        subRowAnimator.animateComponent (subRow, { 0, subRowSlotY (i), subRow->getWidth(), subRow->getHeight() }, 150, false, 0,
                                         subRow->getAlpha(), 0.5, 0.5);
    }
    // The 175 ms outlast the 150 ms slide, so the fade begins once the sub-rows are in place.
    if (! subRows.empty())
        startTimer (subRowFadeTimerId, 175);
}

void LayerItem::timerCallback (int timerId)
{
    if (timerId != subRowFadeTimerId)
        return;
    // JUCE timers repeat until stopped, and one fade is enough.
    stopTimer (subRowFadeTimerId);
    for (auto* subRow : subRows)
        subRowAnimator.fadeIn (subRow, 150);
}

SubLayerItem* LayerItem::insertSubLayer (std::unique_ptr<Layer> sub, int index)
{
    // On refusal sub is destroyed on return, since the row took it over by value.
    if (sub == nullptr || ! layer.supportsSubLayers() || ! canLayerAcceptSubLayer (layer, *sub))
        return nullptr;

    // This must come before the layer receives the new sub-layer; otherwise buildSubRowParts would
    // make a sub-row for it and the code below a second one.
    if (subRowContainer == nullptr)
        buildSubRowParts();
    layer.subLayersShown = true;
    // Keeps hold of the sub-layer, because sub is empty once it has been moved into the layer.
    Layer& added = *sub;
    if (index < 0 || subRows.empty())
        layer.addSubLayer (std::move (sub));
    else
        layer.insertSubLayer (std::move (sub), juce::jmin (index, (int) subRows.size() - 1));

    // Looks up where the layer really put the sub-layer instead of trusting the requested index.
    const auto& subs = layer.getSubLayers();
    const auto at = std::find_if (subs.begin(), subs.end(), [&added] (const std::unique_ptr<Layer>& l) { return l.get() == &added; });
    if (at == subs.end())
        return nullptr;

    updateDisclosureButton();
    applyRowHeight();
    auto* subRow = new SubLayerItem (added, *this);
    subRow->panel = panel;
    subRow->setName ("SubLayer" + juce::String ((int) subs.size() - 1));
    subRowContainer->addAndMakeVisible (subRow);
    setBoundsExpression (*subRow, "0, 0, left + parent.width, top + " + juce::String (subRowHeight));
    subRow->buildRow();
    // Uses the sub-layer's own position, so that subRows[i] goes on showing sub-layer i.
    subRows.insert (subRows.begin() + (at - subs.begin()), subRow);
    sizeSubRowContainer();
    animateSubRows();
    // The row may have grown, so the panel has to lay out its rows again.
    if (panel != nullptr)
        panel->animateItemPositions();
    return subRow;
}

// Compares centres in container coordinates. With three sub-rows of one kind, slot centres lie at
// 14, 40 and 66 for indexes 2, 1 and 0; a 26-pixel sub-row dragged to y 30 has its centre at 43
// and gets index 1. On a tie the lower index wins. Returns -1 for a sub-row of another row.
int LayerItem::findSubRowDropIndex (const SubLayerItem* subRow) const
{
    const int own = indexOfSubRow (subRow);
    if (own < 0)
        return -1;
    const int centre = subRow->getY() + subRow->getHeight() / 2;
    const int kind = subRow->getLayer().getSubLayerKind();
    int best = own, bestDistance = 10000;
    for (int i = 0; i < (int) subRows.size(); ++i)
    {
        // Slots of other kinds are passed over, so a drop cannot mix the kinds; alone in its kind,
        // a sub-row gets its own index back.
        if (subRows[(size_t) i]->getLayer().getSubLayerKind() != kind)
            continue;
        const int distance = std::abs (subRowSlotY (i) + subRowHeight / 2 - centre);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// Does nothing for an unknown sub-row, an index out of range, its present index or a slot held by
// another kind.
void LayerItem::moveSubRow (SubLayerItem* subRow, int index)
{
    const int from = indexOfSubRow (subRow);
    if (from < 0 || index < 0 || index >= (int) subRows.size() || index == from
        || subRows[(size_t) index]->getLayer().getSubLayerKind() != subRow->getLayer().getSubLayerKind())
        return;

    // index means the place after the removal: moving A to 2 in A, B, C leaves B, C, and inserting
    // at 2 gives B, C, A. The layer's list goes through the same two steps to stay in the same
    // order.
    subRows.erase (subRows.begin() + from);
    subRows.insert (subRows.begin() + index, subRow);
    if (auto owned = layer.removeSubLayer (&subRow->getLayer()))
        layer.insertSubLayer (std::move (owned), index);

    for (int i = 0; i < (int) subRows.size(); ++i)
    {
        auto* other = subRows[(size_t) i];
        // The moved sub-row keeps its present bounds, so a drag can go on moving it;
        // animateSubRows is what slides it to its slot.
        if (other == subRow)
            continue;
        other->setPositioner (nullptr);
        subRowAnimator.animateComponent (other, { 0, subRowSlotY (i), other->getWidth(), other->getHeight() }, 150, false, 0,
                                         1.0, 0.5, 0.5);
    }
}

// Returns null for a sub-row that is not in this row. Otherwise the caller owns the returned
// sub-layer, and subRow must not be used again.
std::unique_ptr<Layer> LayerItem::takeSubRow (SubLayerItem* subRow)
{
    const int index = indexOfSubRow (subRow);
    if (index < 0)
        return {};
    // Fetched now because subRow is deleted before the layer gives up the sub-layer; in that order
    // the sub-row never refers to a layer that is gone.
    Layer& sub = subRow->getLayer();
    subRows.erase (subRows.begin() + index);
    // The animator must let go of the sub-row before it is deleted.
    subRowAnimator.cancelAnimation (subRow, false);
    delete subRow;
    sizeSubRowContainer();
    updateDisclosureButton();
    applyRowHeight();
    return layer.removeSubLayer (&sub);
}

// The pressed picture is the one the click leads to: a visible layer's button shows the hidden dot
// while held down.
void LayerItem::setVisibilityPictures()
{
    if (visibilityButton == nullptr)
        return;
    const auto shown = picture (BinaryData::layerVisibleDot_png, BinaryData::layerVisibleDot_pngSize);
    const auto hidden = picture (BinaryData::layerHiddenDot_png, BinaryData::layerHiddenDot_pngSize);
    if (layer.isVisible())
        setButtonPictures (*visibilityButton, shown, hidden);
    else
        setButtonPictures (*visibilityButton, hidden, shown);
}

void LayerItem::refresh()
{
    updateDisclosureButton();
    setVisibilityPictures();
    if (background != nullptr)
        background->setImage (getBackgroundImage (layer.isSelected()), juce::RectanglePlacement::stretchToFit);
    for (auto* subRow : subRows)
        subRow->refresh();
    // Only a selected layer's name can be edited, by a single click and not a double one. The last
    // false means that losing the focus keeps the typed text.
    if (nameItem != nullptr && nameItem->getLabel() != nullptr)
        nameItem->getLabel()->setEditable (layer.isSelected(), false, false);
}

void LayerItem::hideVisibilityButton()
{
    if (visibilityButton != nullptr)
        visibilityButton->setVisible (false);
}

// The label already shows the new text, so only the layer's name is set.
void LayerItem::renameLayer (const juce::String& newName)
{
    layer.layerName = newName;
}

void LayerItem::openSourceWizard()
{
    ToolkitHost::get().setCurrentTool (nullptr);
    if (panel == nullptr)
        return;
    // One wizard reports to a row at a time.
    if (sourceWizard != nullptr)
        sourceWizard->detachFromRow();
    auto* wizard = new SelectSourceWizard (*this, panel->getHost());
    sourceWizard = wizard;
    wizard->show (ToolkitHost::get().rightPanel(), nullptr);
}

void LayerItem::controlChanged (juce::Component* control)
{
    if (control == nullptr)
        return;

    const auto name = control->getName();
    if (name == "subLayerDisclosureButton")
    {
        // Collapsing would hide a selected sub-row, so the selection first moves to this row, with
        // the scroll position kept.
        if (layer.subLayersShown && hasSelectedSubRow() && panel != nullptr)
            panel->selectItem (this, false, true);
        setExpanded (! layer.subLayersShown);
        if (panel != nullptr)
        {
            panel->animateItemPositions();
            panel->resized();
            panel->getHost().recordUndoState();
        }
        return;
    }
    if (name == "srcImageButton")
    {
        openSourceWizard();
        refresh();
        return;
    }
    // Controls with any other name, the mode box among them, belong to the layer.
    if (name != "layerVisibleCheckbox")
    {
        layer.controlChanged (control);
        return;
    }

    // The layer is switched first, because the checks below ask about its new state.
    layer.setVisible (! layer.isVisible());

    LayerManager* manager = layer.getLayerManager();
    const bool aboveNeedsRender = manager != nullptr && manager->invalidateLayersAbove (&layer, false);
    // The quick flag is set only if nothing above needs rendering and this layer is either now
    // hidden or needs no render itself. Showing a layer that still needs rendering therefore keeps
    // the normal status.
    if (! aboveNeedsRender && (! layer.isVisible() || ! layer.needsRender()) && panel != nullptr)
        panel->getHost().setQuickRedrawFlag();

    if (panel != nullptr && panel->getLayerManager() != nullptr)
        panel->getLayerManager()->notifyLayersChanged();

    refresh();
    if (panel != nullptr)
        panel->getHost().recordUndoState();
}

void LayerItem::mouseUp (const juce::MouseEvent& e)
{
    clicked (e.mods);
}

// isCommandDown is Ctrl on Windows and Linux and Cmd on macOS. The dragging check keeps the
// mouse-up that ends a drag from changing the selection.
void LayerItem::clicked (juce::ModifierKeys modifiers)
{
    if (dragging || panel == nullptr)
        return;
    panel->selectItem (this, modifiers.isCommandDown(), true);
}

// ---- the composite-mode row ----

CompositeModeLayerItem::CompositeModeLayerItem (Layer& shownLayer, int& compositeMode)
    : LayerItem (shownLayer), mode (compositeMode)
{
}

// The position in this list is the stored mode, so reordering the names would change what saved
// numbers mean; "Multiply" is 2.
const juce::StringArray& CompositeModeLayerItem::modeNames()
{
    static const juce::StringArray names { "Normal",  "Darken",     "Multiply",   "Color Burn",  "Lighten",     "Screen",
                                           "Color Dodge", "Overlay", "Soft Light", "Hard Light", "Vivid Light", "Linear Light" };
    return names;
}

juce::Image CompositeModeLayerItem::getBackgroundImage (bool selected) const
{
    return selected ? picture (BinaryData::layerModeRowSelected_png, BinaryData::layerModeRowSelected_pngSize)
                    : picture (BinaryData::layerModeRowNormal_png, BinaryData::layerModeRowNormal_pngSize);
}

// The base class builds first and already uses this class's height and background through the
// virtual methods.
void CompositeModeLayerItem::buildRow()
{
    LayerItem::buildRow();
    auto* box = new SxComboBox ("paintComboBox", -1, false);
    box->setColour (juce::ComboBox::backgroundColourId, juce::Colours::white);
    box->setColour (juce::ComboBox::textColourId, juce::Colours::black);
    box->setTooltip ("Controls Layer Opacity");
    const auto& names = modeNames();
    // JUCE keeps item id 0 for "nothing selected", so ids are the mode plus one: "Multiply", mode
    // 2, has id 3.
    for (int i = 0; i < names.size(); ++i)
        box->addItem (names[i], i + 1);
    // The first selection in code tells no listener.
    box->setSelectedId (mode + 1, juce::dontSendNotification);
    box->addListener (this);
    addAndMakeVisible (box);
    setBoundsExpression (*box, "80, 38, left + 100, top + 17");
    modeBox = box;
}

// Writes the mode straight into the layer through the reference, then passes the control on; its
// name matches none of the row's own buttons, so the layer hears of the change as well.
void CompositeModeLayerItem::controlChanged (juce::Component* control)
{
    if (control != nullptr && control == modeBox)
        mode = modeBox->getSelectedId() - 1;
    LayerItem::controlChanged (control);
}

// The returned row is not built yet, and it holds references to the layer and, for a mode row, to
// its compositeMode, so the layer must outlive it.
std::unique_ptr<LayerItem> createLayerItem (Layer& layer)
{
    if (layer.showsCompositeModeControl())
        return std::make_unique<CompositeModeLayerItem> (layer, layer.compositeMode);
    return std::make_unique<LayerItem> (layer);
}
