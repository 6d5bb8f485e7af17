#pragma once

#include "panels/layers/LayerControllerDelegate.h"
#include "panels/layers/LayerItem.h"
#include "toolkit/core/EaseComponentAnimator.h"
#include "toolkit/widgets/SxColorComponent.h"
#include "toolkit/widgets/SxPopoverComboBox.h"
#include "toolkit/widgets/SxImageButton.h"
#include "toolkit/widgets/SxScroller.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class Layer;
class LayerManager;
class SubLayerItem;
class SxCallOutBox;

// The LAYERS panel: one row per layer above the photo, the top layer first, under a title
// bar with the add-effect, add, remove and duplicate buttons. Edits the stack through its
// LayerManager and reports through its delegate and host.
class LayerController : public SxColorComponent,
                        public juce::Button::Listener,
                        public SxControlChangedCallback,
                        public juce::MultiTimer,
                        public SxPopoverComboBoxCallback
{
public:
    // Fades the rows in after they have moved.
    static constexpr int fadeInTimerId = 150;
    // Arms a row drag after a 400 ms pause.
    static constexpr int armDragTimerId = 100;
    // Renders again and records an undo step 160 ms after a drop that changed the order.
    static constexpr int dropRenderTimerId = 1000;

    explicit LayerController (LayerControllerHost& host);
    ~LayerController() override;

    // Not owned; set right after construction.
    LayerControllerDelegate* delegate = nullptr;
    void setLayerManager (LayerManager* manager) noexcept { layerManager = manager; }
    LayerManager* getLayerManager() const noexcept { return layerManager; }
    LayerControllerHost& getHost() const noexcept { return host; }

    // Builds the panel on first use, then the rows.
    virtual void rebuild();
    // The first row, in stack order, whose layer is selected; null when none.
    virtual LayerItem* getSelectedItem() const;
    // Puts layer into the stack with a row: index -1 places it above the selection (on
    // top without one), any other index on top.
    virtual LayerItem* addLayerItem (std::unique_ptr<Layer> layer, int index);
    virtual void selectAllLayers();
    virtual void clearSelection();
    virtual void selectLayerRow (Layer* layer, bool additive);
    // The one selection operation; a row click passes keepScroll true.
    virtual void selectItem (LayerItem* row, bool additive, bool keepScroll);
    virtual void removeItemAt (int index);
    virtual void removeItem (LayerItem* row);
    virtual void removeLayerRow (Layer* layer);
    virtual void animateItemPositions();
    virtual LayerItem* findItemForLayer (const Layer* layer) const;
    void popoverItemSelected (SxPopoverComboBox* sender, int index) override;
    void controlChanged (juce::Component* sender) override { handleButton (sender); }
    void buttonClicked (juce::Button* button) override { handleButton (button); }
    virtual void handleButton (juce::Component* control);
    // Enables the add button exactly while the rows are below the limit.
    virtual void updateAddButton();

    // ---- sub-layers ----
    // Shown while sub-layer prototypes exist; enabled while subLayerTargetRow finds a row.
    void updateAddSubLayerButton();
    // The row of the one selected layer or sub-layer when its layer takes a sub-layer kind.
    LayerItem* subLayerTargetRow() const;
    // The first selected sub-row, rows bottom to top.
    SubLayerItem* findSelectedSubRow() const;
    // Prototype index of the chooser: a clone goes on top of the target row's sub-layers.
    void subLayerChosen (int index);
    SxImageButton* getAddSubLayerButton() const noexcept { return addSubLayerButton; }
    juce::Component* getSubLayerChooser() const noexcept { return subLayerChooserContent.get(); }
    void timerCallback (int timerId) override;
    virtual void addListener (LayerControllerListener* listener);
    virtual void removeListener (LayerControllerListener* listener);
    virtual void scrollToSelectedItem();
    virtual void rebuildItems();
    virtual void buildPanel();
    void resized() override;
    void updateComponent() override { rebuild(); }

    // ---- reordering by drag ----
    // The panel listens to the scroller and everything in it: a press on a row may arm (a
    // pause or the grip strip) and then move the row, or the selected rows as one block.
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    // The row index (bottom first) of the slot whose centre is nearest the row's centre.
    int findDropIndex (const LayerItem* row) const;
    void moveDraggedRows (int dropIndex, const std::vector<LayerItem*>& movingRows, LayerItem* dragRow);
    // Puts the selected rows as one block into the slot the drag row has reached and
    // rebuilds the stack in the new order.
    void regroupSelectedRows (const std::vector<LayerItem*>& movingRows, LayerItem* dragRow);
    bool isDragArmed() const noexcept { return armed; }
    LayerItem* getDragRow() const noexcept { return dragRow; }
    SxComponent* getDragShadow() const noexcept { return dragShadow.get(); }

    // The duplicate popover's items: "Duplicate Layer", "Reset Layers", "Save Layer
    // Preset", "Save Layers as Defaults" (when offered), then the delegate's extras.
    struct MenuItem
    {
        juce::String text;
        bool enabled = true;
    };
    std::vector<MenuItem> getDuplicateMenuItems() const;
    // What choosing item index of the duplicate popover does.
    void duplicateMenuItemChosen (int index);
    void duplicateSelectedLayers();
    // The answer of the "Reset Layers?" box: OK starts a new project on the photo.
    void resetLayersAnswered (bool ok);

    const std::vector<LayerItem*>& getRows() const noexcept { return rows; }
    int getLayerLimit() const noexcept { return layerLimit; }
    SxImageButton* getAddButton() const noexcept { return addButton; }
    SxImageButton* getRemoveButton() const noexcept { return removeButton; }
    SxImageButton* getDuplicateButton() const noexcept { return duplicateButton; }
    SxScroller* getScroller() const noexcept { return scroller; }
    juce::Component* getRowContainer() const noexcept { return rowContainer; }
    EaseComponentAnimator& getRowAnimator() noexcept { return rowAnimator; }
    // The popovers last opened (null before).
    SxPopoverComboBox* getAddPopover() const noexcept { return addPopover.get(); }
    SxPopoverComboBox* getDuplicatePopover() const noexcept { return duplicatePopover.get(); }

private:
    // Makes a row for layer with its panel, name and starting bounds, added transparent.
    LayerItem* makeRow (Layer& layer, int nameIndex, int y);
    void bringRowsToFront();
    void sizeRowContainer();
    void tellListeners (Layer* layer);
    void refreshAllRows();
    void removeSelectedLayers();
    // The rows, bottom up, whose layers are selected and are not the canvas layer.
    std::vector<LayerItem*> removableSelectedRows() const;
    bool atLayerLimit (int extraRows = 0) const;
    void deleteRow (LayerItem* row);
    void showResetLayersBox();
    void showAddLayerMenu();
    void showDuplicateMenu();
    void armDrag();
    void forgetDrag();
    // The stack above the photo in row order.
    void rebuildStackFromRows();
    void renderAfterDrop();
    int indexOfRow (const LayerItem* row) const;
    void showSubLayerChooser();
    void closeSubLayerChooser();
    void duplicateSubRow (SubLayerItem* subRow);
    void removeSubRow (SubLayerItem* subRow);
    void pressSubRow (SubLayerItem* subRow, const juce::MouseEvent& e);
    void dragSubRow (const juce::MouseEvent& e);
    void releaseSubRow();
    void forgetSubRowDrag();

    LayerControllerHost& host;
    EaseComponentAnimator rowAnimator;
    // Shift-click extending the selection; nothing sets it.
    bool shiftExtends = false;
    const int layerLimit;
    LayerManager* layerManager = nullptr;
    std::vector<LayerItem*> rows;
    std::vector<LayerControllerListener*> listeners;
    SxImageButton* addSubLayerButton = nullptr;
    SxImageButton* addButton = nullptr;
    SxImageButton* duplicateButton = nullptr;
    SxImageButton* removeButton = nullptr;
    SxScroller* scroller = nullptr;
    SxComponent* rowContainer = nullptr;
    std::unique_ptr<SxPopoverComboBox> addPopover;
    std::unique_ptr<SxPopoverComboBox> duplicatePopover;

    // The press and drag under way.
    bool moved = false, armed = false;
    juce::Point<int> pressPoint;
    int pressRowY = 0, pressRowHeight = 0, lastDragY = 0;
    juce::Point<int> pressViewPosition;
    LayerItem* dragRow = nullptr;
    int lowestTouchedIndex = 1000;
    // The row the pending drop render starts from: kept apart from the next press's drag.
    int dropRenderIndex = 1000;
    std::unique_ptr<SxComponent> dragShadow;

    // The sub-row press under way: the sub-row, its row, its index at the press and the
    // pointer's offset from its top.
    SubLayerItem* subDragRow = nullptr;
    LayerItem* subDragParent = nullptr;
    int subDragIndex = -1, subDragGrab = 0, subDragPressY = 0;
    bool subDragMoved = false;
    // The chooser lives until the next one opens: it is never freed inside its own click.
    std::unique_ptr<SxComponent> subLayerChooserContent;
    std::unique_ptr<SxCallOutBox> subLayerChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayerController)
};
