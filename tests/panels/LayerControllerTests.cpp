#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "panels/layers/LayerController.h"
#include "panels/layers/LayerItem.h"
#include "toolkit/widgets/SxImageButton.h"
#include "toolkit/widgets/SxPopoverComboBox.h"

#include <gtest/gtest.h>

// Layer classes stay in the global namespace: stored stacks carry their class names.
class PanelTestLayer : public Layer
{
public:
    std::unique_ptr<Layer> clone() const override { return std::make_unique<PanelTestLayer>(); }
    juce::String getTypeName() const override { return "Panel Test"; }
    void destroyControls() override { ++destroyed; Layer::destroyControls(); }
    int destroyed = 0;
};

class PanelCanvasTestLayer : public PanelTestLayer
{
public:
    std::unique_ptr<Layer> clone() const override { return std::make_unique<PanelCanvasTestLayer>(); }
    juce::String getTypeName() const override { return "Canvas"; }
    bool isCanvasLayer() const override { return true; }
};

namespace
{
class CountingPanelHost : public LayerControllerHost
{
public:
    bool hasSourceImage() const override { return photo; }
    int getMaxLayerCount() const override { return 10; }
    bool offersLayerDefaults() const override { return true; }
    void newProject (bool keep) override { newProjects += keep ? 1 : 100; }
    void defineCurrentSettingsAsDefaults() override { ++defaults; }
    void recordUndoState() override { ++undoSteps; }
    void setQuickRedrawFlag() override { quickRedraw = true; }
    void focusDocumentView() override { ++focusRequests; }

    bool photo = true, quickRedraw = false;
    int newProjects = 0, defaults = 0, undoSteps = 0, focusRequests = 0;
};

class RecordingDelegate : public LayerControllerDelegate
{
public:
    void layerSelected (Layer* layer) override { selections.push_back (layer); }
    void fillAddLayerMenu (SxPopoverComboBox* popover) override
    {
        filled = popover;
        popover->addItem ("Oil Painting", 14, juce::Colours::white);
    }
    void addLayerMenuItemChosen (SxPopoverComboBox* popover, int index) override { chosen = { popover, index }; }
    void saveLayerPreset() override { ++presetSaves; }
    juce::StringArray getExtraMenuItems() override { return extras; }
    void extraMenuItemChosen (int index) override { extraChosen = index; }
    SxPopoverComboBox* filled = nullptr;
    std::pair<SxPopoverComboBox*, int> chosen { nullptr, -1 };
    juce::StringArray extras;
    int extraChosen = -1;
    std::vector<Layer*> selections;
    int presetSaves = 0;
};

class CountingManagerCallback : public LayerManagerCallback
{
public:
    void layersChanged (bool, const SxRect*) override { ++changes; }
    int changes = 0;
};

struct PanelFixture : public ::testing::Test
{
    CountingPanelHost host;
    RecordingDelegate delegate;
    CountingManagerCallback managerCallback;
    LayerManager layers;
    std::unique_ptr<LayerController> panel;

    void SetUp() override
    {
        layers.setCallback (&managerCallback);
        layers.appendLayer (std::make_unique<PanelTestLayer>()); // stands for the photo
        panel = std::make_unique<LayerController> (host);
        panel->delegate = &delegate;
        panel->setLayerManager (&layers);
        panel->setBounds (0, 0, 256, 400);
    }

    // A canvas layer and count effect layers above it, the top one selected.
    void makeStack (int count, bool withCanvas = true)
    {
        if (withCanvas)
            layers.appendLayer (std::make_unique<PanelCanvasTestLayer>());
        for (int i = 0; i < count; ++i)
        {
            auto layer = std::make_unique<PanelTestLayer>();
            layer->layerName = "L" + juce::String (i);
            layers.appendLayer (std::move (layer));
        }
        layers.selectLayer (layers.getLayer (layers.getNumLayers() - 1), true);
        panel->rebuild();
        delegate.selections.clear();
    }

    Layer& stackLayer (int position) { return *layers.getLayer (position); }
    LayerItem* row (int index) { return panel->getRows()[(size_t) index]; }
    void clickRemove() { panel->handleButton (panel->getRemoveButton()); }
};
}

TEST_F (PanelFixture, RebuildListsTheStackTopFirst)
{
    makeStack (3);
    const auto& rows = panel->getRows();
    ASSERT_EQ (rows.size(), 4u);
    const int expectedY[] { 126, 84, 42, 0 };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (&rows[(size_t) i]->getLayer(), &stackLayer (i + 1));
        EXPECT_EQ (rows[(size_t) i]->getName(), "Layer" + juce::String (i));
        EXPECT_EQ (rows[(size_t) i]->getY(), expectedY[i]);
        EXPECT_EQ (rows[(size_t) i]->getHeight(), 41);
        EXPECT_EQ (rows[(size_t) i]->getLock() != nullptr, i == 0) << "the lock only on the canvas row";
    }
    EXPECT_EQ (rows[0]->getLock()->getBounds(), juce::Rectangle<int> (190, 10, 20, 20));
    EXPECT_EQ (rows[1]->getNameItem()->getLabel()->getText(), "L0");
    EXPECT_EQ (rows[1]->getNameItem()->getBounds(), juce::Rectangle<int> (80, 12, 100, 20));

    // Few rows: the container fills the scroller; many: it is as tall as the rows.
    EXPECT_EQ (panel->getRowContainer()->getHeight(), panel->getScroller()->getMaximumVisibleHeight());
    for (int i = 0; i < 6; ++i)
        layers.appendLayer (std::make_unique<PanelTestLayer>());
    panel->rebuild();
    EXPECT_EQ (panel->getRowContainer()->getHeight(), 10 * 42);
}

TEST_F (PanelFixture, ClicksSelectAloneOrToggleWithCtrl)
{
    makeStack (3);
    Layer& top = stackLayer (4);
    row (3)->clicked ({});
    EXPECT_TRUE (delegate.selections.empty()) << "the only selected row: nothing happens";

    row (2)->clicked (juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    EXPECT_TRUE (top.isSelected());
    EXPECT_TRUE (stackLayer (3).isSelected());
    ASSERT_EQ (delegate.selections.size(), 1u);
    EXPECT_EQ (delegate.selections.back(), nullptr) << "two selected: no single layer's settings";

    row (2)->clicked (juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    EXPECT_FALSE (stackLayer (3).isSelected());
    EXPECT_EQ (delegate.selections.back(), &top);

    row (1)->clicked (juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    EXPECT_TRUE (stackLayer (2).isSelected());
    EXPECT_FALSE (top.isSelected()) << "Shift adds nothing";

    row (0)->clicked ({});
    EXPECT_FALSE (panel->getRemoveButton()->isEnabled()) << "only the canvas layer selected";

    // A click on an unselected layer's name selects it alone; on a selected one it is left
    // to the label, which edits on a single click only then.
    const auto now = juce::Time::getCurrentTime();
    auto* name = row (3)->getNameItem();
    const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, {}, 1.0f, 0.0f, 0.0f,
                                  0.0f, 0.0f, name, name, now, { 5.0f, 5.0f }, now, 1, false);
    EXPECT_FALSE (name->getLabel()->isEditableOnSingleClick());
    name->mouseUp (click);
    EXPECT_TRUE (top.isSelected());
    EXPECT_FALSE (stackLayer (1).isSelected());
    EXPECT_TRUE (name->getLabel()->isEditableOnSingleClick());
    const auto calls = delegate.selections.size();
    name->mouseUp (click);
    EXPECT_EQ (delegate.selections.size(), calls);

    panel->selectAllLayers();
    for (int p = 1; p <= 4; ++p)
        EXPECT_TRUE (stackLayer (p).isSelected()) << "Select All takes the canvas layer too: " << p;
}

TEST_F (PanelFixture, LayerLimitsForAddAndDuplicate)
{
    makeStack (9); // ten rows with the canvas layer
    panel->updateAddButton();
    EXPECT_FALSE (panel->getAddButton()->isEnabled());
    EXPECT_FALSE (panel->getDuplicateMenuItems()[0].enabled);
    panel->duplicateMenuItemChosen (0);
    EXPECT_EQ (layers.getNumLayers(), 11) << "a duplicate at the limit is refused";

    clickRemove();
    EXPECT_EQ (layers.getNumLayers(), 10);
    EXPECT_TRUE (panel->getAddButton()->isEnabled());
}

TEST_F (PanelFixture, DuplicatingSeveralLayersStacksCopiesOnTop)
{
    // Nine rows and three selected: three more would pass the limit.
    makeStack (8);
    for (int p : { 2, 4, 6 })
        layers.selectLayer (&stackLayer (p), false);
    panel->duplicateMenuItemChosen (0);
    EXPECT_EQ (layers.getNumLayers(), 10);

    layers.removeAllLayers (false, true);
    makeStack (6); // seven rows
    layers.selectLayer (nullptr, true);
    for (int p : { 2, 4, 6 })
        layers.selectLayer (&stackLayer (p), false);
    const int undoBefore = host.undoSteps;
    panel->duplicateMenuItemChosen (0);

    ASSERT_EQ (layers.getNumLayers(), 11);
    EXPECT_EQ (stackLayer (8).layerName, "L0 copy");
    EXPECT_EQ (stackLayer (9).layerName, "L2 copy");
    EXPECT_EQ (stackLayer (10).layerName, "L4 copy");
    EXPECT_EQ (layers.getSelectedLayers(), std::vector<Layer*> { &stackLayer (10) }) << "only the last copy";
    EXPECT_EQ (host.undoSteps - undoBefore, 4) << "one per copy and one at the end";
    EXPECT_EQ (panel->getRows().size(), 10u);
}

TEST_F (PanelFixture, DuplicatingOneLayerPutsTheCopyDirectlyAbove)
{
    makeStack (3);
    row (1)->clicked ({});
    panel->duplicateMenuItemChosen (0);

    ASSERT_EQ (layers.getNumLayers(), 6);
    EXPECT_EQ (stackLayer (3).layerName, "L0 copy");
    EXPECT_TRUE (stackLayer (3).isSelected());
    EXPECT_FALSE (stackLayer (2).isSelected());
    EXPECT_EQ (&row (2)->getLayer(), &stackLayer (3));
    EXPECT_EQ (host.focusRequests, 1);

    // Neither the canvas layer nor nothing can be duplicated.
    row (0)->clicked ({});
    panel->duplicateMenuItemChosen (0);
    EXPECT_EQ (layers.getNumLayers(), 6);
}

TEST_F (PanelFixture, RemovalSelectsTheNeighbourAndKeepsTheCanvas)
{
    makeStack (3, false); // rows: L0, L1, L2
    Layer* l0 = &stackLayer (1);
    Layer* l1 = &stackLayer (2);

    // A row above selects the row below it.
    clickRemove();
    EXPECT_EQ (layers.getNumLayers(), 3);
    EXPECT_TRUE (l1->isSelected());

    // The bottom row selects the new bottom row.
    row (0)->clicked ({});
    clickRemove();
    EXPECT_EQ (layers.getNumLayers(), 2);
    EXPECT_TRUE (l1->isSelected());
    EXPECT_EQ (&row (0)->getLayer(), l1);
    (void) l0;

    // The last one leaves nothing selected.
    clickRemove();
    EXPECT_EQ (layers.getNumLayers(), 1);
    EXPECT_EQ (layers.getSelectedLayer(), nullptr);
    EXPECT_TRUE (panel->getRows().empty());

    // Nothing removable still records a step; a negative index is refused.
    const int undoBefore = host.undoSteps;
    clickRemove();
    EXPECT_EQ (host.undoSteps, undoBefore + 1);
    panel->removeItemAt (-1);

    // The canvas layer stays even when selected with others.
    layers.removeAllLayers (false, true);
    makeStack (2);
    panel->selectAllLayers();
    clickRemove();
    ASSERT_EQ (layers.getNumLayers(), 2);
    EXPECT_TRUE (stackLayer (1).isCanvasLayer());
}

TEST_F (PanelFixture, ButtonsNeedAPhoto)
{
    makeStack (2);
    host.photo = false;
    clickRemove();
    EXPECT_EQ (layers.getNumLayers(), 4);
    row (1)->clicked ({});
    EXPECT_TRUE (stackLayer (2).isSelected()) << "selection works without a photo";
}

TEST_F (PanelFixture, VisibilityTogglesAndTheQuickRedrawFlag)
{
    makeStack (2, false); // L0 below L1
    Layer& lower = stackLayer (1);
    Layer& top = stackLayer (2);

    struct Case { Layer* layer; bool dirtyBefore; bool expectQuick; const char* what; };
    const Case cases[] {
        { &top, false, true, "hiding the top layer" },
        { &lower, false, false, "hiding below a layer that must render again" },
        { &top, true, false, "showing a layer whose picture is out of date" },
        { &lower, false, false, "showing below the top layer" },
    };

    for (const auto& c : cases)
    {
        host.quickRedraw = false;
        c.layer->setNeedsRender (c.dirtyBefore);
        const int changes = managerCallback.changes, undo = host.undoSteps;
        LayerItem* item = panel->findItemForLayer (c.layer);
        item->controlChanged (item->getVisibilityButton());
        EXPECT_EQ (host.quickRedraw, c.expectQuick) << c.what;
        EXPECT_EQ (managerCallback.changes - changes, 1) << c.what;
        EXPECT_EQ (host.undoSteps - undo, 1) << c.what;
    }
    EXPECT_TRUE (top.isVisible());
    EXPECT_TRUE (lower.isVisible());
}

TEST_F (PanelFixture, NamesMenusAndResetLayers)
{
    makeStack (2);
    LayerItem* named = row (1);
    EXPECT_TRUE (named->getNameItem()->getLabel()->isEditableOnSingleClick() == stackLayer (2).isSelected());
    named->renameLayer ("");
    EXPECT_EQ (named->getNameItem()->getLabel()->getText(), "L0") << "a row keeps its built name";
    panel->rebuild();
    EXPECT_EQ (row (1)->getNameItem()->getLabel()->getText(), "Panel Test");

    panel->resetLayersAnswered (false);
    EXPECT_EQ (host.newProjects, 0);
    panel->resetLayersAnswered (true);
    EXPECT_EQ (host.newProjects, 1) << "newProject (true)";

    panel->duplicateMenuItemChosen (3);
    EXPECT_EQ (host.defaults, 1);
    panel->duplicateMenuItemChosen (2);
    EXPECT_EQ (delegate.presetSaves, 1);
    panel->duplicateMenuItemChosen (7);

    // Without rows nothing can be duplicated or saved as a preset.
    layers.removeAllLayers (false, true);
    panel->rebuild();
    const auto items = panel->getDuplicateMenuItems();
    ASSERT_EQ (items.size(), 4u);
    EXPECT_EQ (items[0].text, "Duplicate Layer");
    EXPECT_FALSE (items[0].enabled);
    EXPECT_TRUE (items[1].enabled);
    EXPECT_FALSE (items[2].enabled);
    EXPECT_EQ (items[3].text, "Save Layers as Defaults");
}

TEST_F (PanelFixture, TheButtonsOpenTheirPopovers)
{
    makeStack (2);
    delegate.extras = { "Something Else" };

    host.photo = false;
    panel->handleButton (panel->getDuplicateButton());
    EXPECT_EQ (panel->getDuplicatePopover(), nullptr) << "nothing without a photo";
    host.photo = true;

    panel->handleButton (panel->getDuplicateButton());
    SxPopoverComboBox* duplicate = panel->getDuplicatePopover();
    ASSERT_NE (duplicate, nullptr);
    EXPECT_EQ (duplicate->getName(), "duplicateLayerPopoverBox");
    ASSERT_EQ (duplicate->getNumItems(), 5);
    EXPECT_EQ (duplicate->getItemText (4), "Something Else");
    EXPECT_TRUE (duplicate->getItemButton (0)->isEnabled());

    panel->popoverItemSelected (duplicate, 2);
    EXPECT_EQ (delegate.presetSaves, 1);
    panel->popoverItemSelected (duplicate, 4);
    EXPECT_EQ (delegate.extraChosen, 0);

    // Only the canvas layer selected: nothing to duplicate or save.
    row (0)->clicked ({});
    panel->handleButton (panel->getDuplicateButton());
    EXPECT_FALSE (panel->getDuplicatePopover()->getItemButton (0)->isEnabled());
    EXPECT_FALSE (panel->getDuplicatePopover()->getItemButton (2)->isEnabled());
    EXPECT_TRUE (panel->getDuplicatePopover()->getItemButton (1)->isEnabled());

    panel->handleButton (panel->getAddButton());
    SxPopoverComboBox* add = panel->getAddPopover();
    ASSERT_NE (add, nullptr);
    EXPECT_EQ (delegate.filled, add);
    EXPECT_EQ (add->getName(), "addLayerButtonComboBox");
    panel->popoverItemSelected (add, 0);
    EXPECT_EQ (delegate.chosen, std::make_pair (add, 0));
}
