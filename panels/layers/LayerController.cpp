#include "panels/layers/LayerController.h"

#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/widgets/SxLabel.h"
#include "toolkit/widgets/SxPopoverComboBox.h"

#include <content/BinaryData.h>

#include <algorithm>

namespace
{
// Packed colours (alpha in the low byte): opaque grey 65 and 77.
constexpr uint32_t panelGrey = 0x414141FFu;
constexpr uint32_t listGrey = 0x4D4D4DFFu;

juce::Image picture (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

SxImageButton* makeTitleButton (juce::Component& parent, juce::Button::Listener& listener, const char* name,
                                const char* bounds, const char* tooltip, const juce::Image& normal,
                                const juce::Image& pressed)
{
    auto* button = new SxImageButton (name);
    const auto clear = juce::Colours::transparentBlack;
    button->setImages (false, true, true, normal, 1.0f, clear, normal, 1.0f, clear, pressed, 1.0f, clear);
    button->setTooltip (tooltip);
    button->addListener (&listener);
    parent.addAndMakeVisible (button);
    setBoundsExpression (*button, bounds);
    return button;
}

const char* const duplicateItemTexts[] { "Duplicate Layer", "Reset Layers", "Save Layer Preset", "Save Layers as Defaults" };
}

LayerController::LayerController (LayerControllerHost& panelHost)
    : host (panelHost), layerLimit (panelHost.getMaxLayerCount())
{
    setFillColour (panelGrey);
    setOpaque (true);
    setWantsKeyboardFocus (true);
}

LayerController::~LayerController()
{
    stopTimer (fadeInTimerId);
    rowAnimator.cancelAllAnimations (false);
    rows.clear();
}

// ---- building ----

void LayerController::rebuild()
{
    if (scroller == nullptr)
        buildPanel();
    rebuildItems();
}

void LayerController::buildPanel()
{
    auto* titleBar = new SxColorComponent();
    titleBar->setComponentID ("titleBar");
    titleBar->setFillColour (panelGrey);
    addAndMakeVisible (titleBar);
    setBoundsExpression (*titleBar, "0,0,parent.width,30");

    auto* title = new SxLabel ({}, "LAYERS");
    title->setFont (juce::Font (15.0f));
    title->setJustificationType (juce::Justification::centredLeft);
    title->setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (title);
    setBoundsExpression (*title, "4, 1, 95, top + 30");

    addSubLayerButton = makeTitleButton (*this, *this, "addSubLayerButton", "parent.width - 150, -6, left + 35, top + 44",
                                         "Add an effect to the selected layer source",
                                         picture (BinaryData::layersAddEffectButton_png, BinaryData::layersAddEffectButton_pngSize),
                                         picture (BinaryData::layersAddEffectButtonPressed_png, BinaryData::layersAddEffectButtonPressed_pngSize));
    // No layer of this system takes sub-layers.
    addSubLayerButton->setVisible (false);
    addButton = makeTitleButton (*this, *this, "addLayerButton", "parent.width - 115, -6, left + 35, top + 44",
                                 "Add a layer using one of the included layer styles",
                                 picture (BinaryData::layersAddButton_png, BinaryData::layersAddButton_pngSize),
                                 picture (BinaryData::layersAddButtonPressed_png, BinaryData::layersAddButtonPressed_pngSize));
    removeButton = makeTitleButton (*this, *this, "removeLayerButton", "parent.width - 80, -6, left + 35, top + 44",
                                    "Delete the selected layer",
                                    picture (BinaryData::layersRemoveButton_png, BinaryData::layersRemoveButton_pngSize),
                                    picture (BinaryData::layersRemoveButtonPressed_png, BinaryData::layersRemoveButtonPressed_pngSize));
    duplicateButton = makeTitleButton (*this, *this, "duplicateLayerButton", "parent.width - 45, -6, left + 35, top + 44",
                                       "Duplicate the chosen layer or reset layers to default",
                                       picture (BinaryData::layersDuplicateButton_png, BinaryData::layersDuplicateButton_pngSize),
                                       picture (BinaryData::layersDuplicateButtonPressed_png, BinaryData::layersDuplicateButtonPressed_pngSize));

    auto* listBackground = new SxColorComponent();
    listBackground->setName ("layerColorComponent");
    listBackground->setFillColour (listGrey);
    addAndMakeVisible (listBackground);
    setBoundsExpression (*listBackground, "1, titleBar.bottom, parent.width-1, parent.height-1");

    rowContainer = new SxComponent ("layerContainer");
    rowContainer->setComponentID ("layerContainer");
    rowContainer->setSize (getWidth(), 1000);

    scroller = new SxScroller ("ImageListScroller");
    scroller->setComponentID ("scrollerComponent");
    scroller->horizontal = false;
    scroller->setScrollBarsShown (true, false);
    scroller->setScrollBarThickness (10);
    scroller->setInterceptsMouseClicks (true, true);
    scroller->setViewedComponent (rowContainer, true);
    // Drags on the rows scroll the list.
    rowContainer->addMouseListener (scroller, true);
    addAndMakeVisible (scroller);
    setBoundsExpression (*scroller, "1, titleBar.bottom, parent.width-1, parent.height-1");
}

LayerItem* LayerController::makeRow (Layer& layer, int nameIndex, int y)
{
    auto row = createLayerItem (layer);
    row->panel = this;
    row->setName ("Layer" + juce::String (nameIndex));
    rowContainer->addAndMakeVisible (row.get());
    setBoundsExpression (*row, "0, " + juce::String (y) + ", left + parent.width, top + " + juce::String (row->getBaseHeight()));
    row->buildRow();
    return row.release();
}

void LayerController::rebuildItems()
{
    rowAnimator.cancelAllAnimations (false);
    stopTimer (fadeInTimerId);
    if (rowContainer != nullptr)
        rowContainer->deleteAllChildren();
    rows.clear();

    if (layerManager == nullptr || scroller == nullptr)
        return;

    const auto layers = layerManager->getLayers();
    std::vector<LayerItem*> topDown;
    int y = 0;
    for (int p = (int) layers.size() - 1; p >= 1; --p)
    {
        auto row = createLayerItem (*layers[(size_t) p]);
        row->panel = this;
        row->setName ("Layer" + juce::String (p - 1));
        rowContainer->addAndMakeVisible (row.get());
        const int h = row->getRowHeight();
        setBoundsExpression (*row, "0, " + juce::String (y) + ", left + parent.width, top + " + juce::String (h));
        row->buildRow();
        row->refresh();
        y += h + 1;
        topDown.push_back (row.release());
    }
    rows.assign (topDown.rbegin(), topDown.rend());

    sizeRowContainer();

    bool anySelected = false, onlyCanvasSelected = true;
    for (auto* row : rows)
        if (row->getLayer().isSelected())
        {
            anySelected = true;
            onlyCanvasSelected = onlyCanvasSelected && row->getLayer().isCanvasLayer();
        }
    removeButton->setEnabled (! (anySelected && onlyCanvasSelected));

    if (rows.empty())
        scroller->setViewPosition (0, 0);
    else
        scrollToSelectedItem();
}

void LayerController::sizeRowContainer()
{
    if (scroller == nullptr || rowContainer == nullptr)
        return;

    int total = 0;
    for (auto* row : rows)
        total += row->getRowHeight() + 1;

    if (total < scroller->getHeight())
    {
        setBoundsExpression (*rowContainer, "0, 0, left + parent.width, top + parent.height");
    }
    else
    {
        rowContainer->setPositioner (nullptr);
        rowContainer->setSize (getWidth(), total);
    }
}

void LayerController::resized()
{
    sizeRowContainer();
}

// ---- rows ----

LayerItem* LayerController::getSelectedItem() const
{
    for (auto* row : rows)
        if (row->getLayer().isSelected())
            return row;
    return nullptr;
}

LayerItem* LayerController::findItemForLayer (const Layer* layer) const
{
    for (auto* row : rows)
        if (&row->getLayer() == layer)
            return row;
    return nullptr;
}

void LayerController::bringRowsToFront()
{
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        (*it)->toFront (false);
}

LayerItem* LayerController::addLayerItem (std::unique_ptr<Layer> layer, int index)
{
    if (layer == nullptr || layerManager == nullptr || rowContainer == nullptr)
        return nullptr;

    Layer& added = *layer;
    LayerItem* row = makeRow (added, (int) rows.size() - 1, 1);
    row->setAlpha (0.0f);

    if (index == -1)
    {
        layerManager->addLayer (std::move (layer));
        auto after = std::find_if (rows.begin(), rows.end(), [] (LayerItem* r) {
            return r->getLayer().isSelected() || r->hasSelectedSubRow();
        });
        if (after != rows.end())
        {
            // Start from the row it goes above, then slide into place.
            setBoundsExpression (*row, "0, " + juce::String ((*after)->getY()) + ", left + parent.width, top + "
                                           + juce::String (row->getBaseHeight()));
            rows.insert (after + 1, row);
        }
        else
        {
            rows.push_back (row);
        }
    }
    else
    {
        layerManager->appendLayer (std::move (layer));
        rows.push_back (row);
    }

    bringRowsToFront();
    animateItemPositions();
    selectItem (row, false, false);
    resized();
    tellListeners (&added);
    if (atLayerLimit())
        addButton->setEnabled (false);
    host.recordUndoState();
    return row;
}

void LayerController::animateItemPositions()
{
    int y = 0;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
    {
        LayerItem* row = *it;
        const int h = row->getRowHeight();
        row->setPositioner (nullptr);
        rowAnimator.animateComponent (row, { 0, y, row->getWidth(), h }, 150, false, 0, row->getAlpha(), 0.5, 0.5);
        y += h + 1;
    }
    startTimer (fadeInTimerId, 175);
}

void LayerController::timerCallback (int timerId)
{
    if (timerId != fadeInTimerId)
        return;
    stopTimer (fadeInTimerId);
    for (auto* row : rows)
        rowAnimator.fadeIn (row, 150);
}

// ---- selection ----

void LayerController::tellListeners (Layer* layer)
{
    for (auto* listener : listeners)
        listener->selectedLayerChanged (layer);
}

void LayerController::refreshAllRows()
{
    for (auto* row : rows)
        row->refresh();
}

void LayerController::selectItem (LayerItem* row, bool additive, bool keepScroll)
{
    if (layerManager == nullptr)
        return;

    if (row == nullptr)
    {
        layerManager->selectLayer (nullptr, true);
        if (delegate != nullptr)
            delegate->layerSelected (nullptr);
        refreshAllRows();
        return;
    }

    Layer& layer = row->getLayer();
    Layer* current = layerManager->getSelectedLayer();
    const bool currentIsTopLevel = current == nullptr || layerManager->findLayer (current) < layerManager->getNumLayers();

    if (additive && currentIsTopLevel)
    {
        if (layer.isSelected())
            layerManager->deselectOthers (&layer, false);
        else
            layerManager->selectLayer (&layer, false);

        const auto selected = layerManager->getSelectedLayers();
        if (delegate != nullptr)
            delegate->layerSelected (selected.size() == 1 ? selected.front() : nullptr);
        refreshAllRows();
    }
    else
    {
        const auto selected = layerManager->getSelectedLayers();
        if (selected.size() == 1 && selected.front() == &layer)
            return;

        layerManager->selectLayer (&layer, true);
        if (delegate != nullptr)
            delegate->layerSelected (&layer);
        refreshAllRows();
        if (removeButton != nullptr)
            removeButton->setEnabled (! layer.isCanvasLayer());
    }

    tellListeners (&layer);
    if (! keepScroll)
        scrollToSelectedItem();
}

void LayerController::selectAllLayers()
{
    if (layerManager == nullptr)
        return;

    layerManager->selectLayer (nullptr, true);
    for (auto* row : rows)
    {
        layerManager->selectLayer (&row->getLayer(), false);
        if (delegate != nullptr)
            delegate->layerSelected (nullptr);
        row->refresh();
    }
    tellListeners (rows.empty() ? nullptr : &rows.front()->getLayer());
}

void LayerController::clearSelection()
{
    selectLayerRow (nullptr, false);
}

void LayerController::selectLayerRow (Layer* layer, bool additive)
{
    if (layer == nullptr)
    {
        selectItem (nullptr, additive, false);
        return;
    }
    if (auto* row = findItemForLayer (layer))
        selectItem (row, additive, false);
}

void LayerController::scrollToSelectedItem()
{
    if (scroller == nullptr)
        return;
    LayerItem* item = getSelectedItem();
    if (item == nullptr)
        return;

    const int top = item->getY(), bottom = item->getBottom();
    const int viewTop = scroller->getViewPositionY(), viewHeight = scroller->getViewHeight();
    if (top >= viewTop && bottom <= viewTop + viewHeight)
        return;
    if (top >= viewTop)
        scroller->setViewPosition (scroller->getViewPositionX(), bottom - viewHeight < 1 ? 0 : bottom - viewHeight);
    else
        scroller->setViewPosition (scroller->getViewPositionX(), top);
}

// ---- removing ----

std::vector<LayerItem*> LayerController::removableSelectedRows() const
{
    std::vector<LayerItem*> taken;
    for (auto* row : rows)
        if (row->getLayer().isSelected() && ! row->getLayer().isCanvasLayer())
            taken.push_back (row);
    return taken;
}

void LayerController::deleteRow (LayerItem* row)
{
    Layer& layer = row->getLayer();
    layer.destroyControls();
    rows.erase (std::find (rows.begin(), rows.end(), row));
    delete row;
    layerManager->deleteLayer (&layer);
}

void LayerController::removeItem (LayerItem* row)
{
    const auto it = std::find (rows.begin(), rows.end(), row);
    if (it == rows.end() || layerManager == nullptr)
        return;

    // The neighbour: the row below, or the new bottom row when the bottom one goes.
    const auto position = (size_t) (it - rows.begin());
    deleteRow (row);
    LayerItem* neighbour = nullptr;
    if (! rows.empty())
        neighbour = rows[position == 0 ? 0 : position - 1];

    selectItem (neighbour, false, false);
    layerManager->notifyLayersChanged();
    rebuild();
    tellListeners (nullptr);
}

void LayerController::removeItemAt (int index)
{
    // A negative index would read before the rows.
    if (index < 0 || index >= (int) rows.size())
        return;
    removeItem (rows[(size_t) index]);
}

void LayerController::removeLayerRow (Layer* layer)
{
    if (auto* row = findItemForLayer (layer))
        removeItem (row);
}

void LayerController::removeSelectedLayers()
{
    const auto taken = removableSelectedRows();
    if (taken.size() > 1)
    {
        for (auto* row : taken)
            deleteRow (row);
        selectItem (rows.empty() ? nullptr : rows.back(), false, false);
        layerManager->notifyLayersChanged();
        rebuild();
        tellListeners (nullptr);
    }
    else if (taken.size() == 1)
    {
        removeItem (taken.front());
    }

    resized();
    if (layerLimit >= 0 && (int) rows.size() < layerLimit && addButton != nullptr)
        addButton->setEnabled (true);
    host.recordUndoState();
}

// ---- buttons and menus ----

bool LayerController::atLayerLimit (int extraRows) const
{
    return layerLimit >= 0 && (int) rows.size() + extraRows >= layerLimit;
}

void LayerController::updateAddButton()
{
    if (layerLimit >= 0 && addButton != nullptr && duplicateButton != nullptr && removeButton != nullptr)
        addButton->setEnabled ((int) rows.size() < layerLimit);
}

void LayerController::handleButton (juce::Component* control)
{
    if (control == nullptr || ! host.hasSourceImage() || layerManager == nullptr)
        return;

    const auto name = control->getName();
    if (name == "removeLayerButton")
        removeSelectedLayers();
    else if (name == "addLayerButton")
        showAddLayerMenu();
    else if (name == "duplicateLayerButton")
        showDuplicateMenu();
}

// A popover lives until the next one of its kind opens: it is never freed inside its own
// report.
void LayerController::showAddLayerMenu()
{
    addPopover = std::make_unique<SxPopoverComboBox> ("addLayerButtonComboBox", 125, 500, true);
    addPopover->callback = this;
    if (delegate != nullptr)
        delegate->fillAddLayerMenu (addPopover.get());
    addPopover->showPopover (addButton);
}

void LayerController::showDuplicateMenu()
{
    const auto items = getDuplicateMenuItems();
    const int extras = delegate != nullptr ? delegate->getExtraMenuItems().size() : 0;
    duplicatePopover = std::make_unique<SxPopoverComboBox> ("duplicateLayerPopoverBox", 150, 150 + 35 * extras, false);
    duplicatePopover->callback = this;
    for (const auto& item : items)
    {
        duplicatePopover->addItem (item.text, 14, juce::Colour (250, 250, 250));
        duplicatePopover->setItemEnabled (item.text, item.enabled);
    }
    duplicatePopover->showPopover (duplicateButton);
}

std::vector<LayerController::MenuItem> LayerController::getDuplicateMenuItems() const
{
    const bool anyDuplicable = ! removableSelectedRows().empty();
    std::vector<MenuItem> items {
        { duplicateItemTexts[0], anyDuplicable && ! atLayerLimit() },
        { duplicateItemTexts[1], true },
        { duplicateItemTexts[2], anyDuplicable },
    };
    if (host.offersLayerDefaults())
        items.push_back ({ duplicateItemTexts[3], true });
    if (delegate != nullptr)
    {
        const auto extras = delegate->getExtraMenuItems();
        for (int i = 0; i < extras.size(); ++i)
            items.push_back ({ extras[i], delegate->isExtraMenuItemEnabled (i) });
    }
    return items;
}

void LayerController::popoverItemSelected (SxPopoverComboBox* sender, int index)
{
    if (sender == nullptr)
        return;
    if (sender->getName() == "duplicateLayerPopoverBox")
        duplicateMenuItemChosen (index);
    else if (sender->getName() == "addLayerButtonComboBox" && delegate != nullptr)
        delegate->addLayerMenuItemChosen (sender, index);
}

void LayerController::duplicateMenuItemChosen (int index)
{
    const auto items = getDuplicateMenuItems();
    if (index < 0 || index >= (int) items.size())
        return;

    if (delegate != nullptr)
    {
        const int extra = delegate->getExtraMenuItems().indexOf (items[(size_t) index].text);
        if (extra >= 0)
        {
            delegate->extraMenuItemChosen (extra);
            return;
        }
    }

    switch (index)
    {
        case 0: duplicateSelectedLayers(); break;
        case 1: showResetLayersBox(); break;
        case 2: if (delegate != nullptr) delegate->saveLayerPreset(); break;
        case 3: host.defineCurrentSettingsAsDefaults(); break;
        default: break;
    }
}

void LayerController::showResetLayersBox()
{
    juce::Component::SafePointer<LayerController> safe (this);
    juce::NativeMessageBox::showOkCancelBox (juce::MessageBoxIconType::NoIcon, "Reset Layers?",
                                             "This will clear your layers and set them to the defaults", this,
                                             juce::ModalCallbackFunction::create ([safe] (int result) {
                                                 if (safe != nullptr)
                                                     safe->resetLayersAnswered (result != 0);
                                             }));
}

void LayerController::resetLayersAnswered (bool ok)
{
    if (ok)
        host.newProject (true);
}

void LayerController::duplicateSelectedLayers()
{
    if (layerManager == nullptr || rowContainer == nullptr)
        return;

    auto copyOf = [] (const Layer& original) {
        auto clone = original.clone();
        clone->copySettingsFrom (&original);
        clone->layerName = clone->getDisplayName() + " copy";
        return clone;
    };

    if (layerManager->getSelectedLayers().size() > 1)
    {
        const auto taken = removableSelectedRows();
        if (taken.empty() || (layerLimit >= 0 && (int) (rows.size() + taken.size()) > layerLimit))
            return;

        for (auto* row : taken)
            layerManager->deselectOthers (&row->getLayer(), false);

        Layer* first = &taken.front()->getLayer();
        for (auto* row : taken)
            addLayerItem (copyOf (row->getLayer()), -1);

        layerManager->invalidateLayersAbove (first, true);
        animateItemPositions();
        resized();
    }
    else
    {
        LayerItem* selectedRow = getSelectedItem();
        if (selectedRow == nullptr || selectedRow->getLayer().isCanvasLayer() || atLayerLimit())
            return;

        const auto it = std::find (rows.begin(), rows.end(), selectedRow);
        const int i = (int) (it - rows.begin());
        auto clone = copyOf (selectedRow->getLayer());
        Layer& added = *clone;
        layerManager->insertLayerAfter (std::move (clone), i + 1);

        LayerItem* row = makeRow (added, (int) rows.size() - 1, 1);
        row->setAlpha (0.0f);
        rows.insert (rows.begin() + i + 1, row);
        bringRowsToFront();
        animateItemPositions();
        selectItem (row, false, false);
        resized();
        added.notifyChanged();
    }

    if (atLayerLimit() && addButton != nullptr)
        addButton->setEnabled (false);
    host.recordUndoState();
    host.focusDocumentView();
}

void LayerController::addListener (LayerControllerListener* listener)
{
    removeListener (listener);
    if (listener != nullptr)
        listeners.push_back (listener);
}

void LayerController::removeListener (LayerControllerListener* listener)
{
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}
