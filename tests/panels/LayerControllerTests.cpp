/*
 * Drives the layer panel without a window: tests call its button, mouse, menu and timer handlers
 * directly and then check the rows, the layer stack and what the fake host and delegate recorded.
 * The fixtures build on each other: PanelFixture makes the panel and stack, DragFixture adds
 * pointer input, SubLayerFixture adds a layer that takes sub-layers, and WizardFixture adds a
 * document and a column for the source wizard. Stack position 0 has no row, so row i shows
 * position i + 1, counted from the bottom. Timers and animations are finished by hand, so no test
 * waits.
 */
#include "document/FakeDocumentHost.h"
#include "document/GenericAppDocument.h"
#include "document/SxPlacementTool.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "panels/layers/LayerController.h"
#include "panels/layers/LayerItem.h"
#include "panels/layers/SelectSourceWizard.h"
#include "panels/layers/SubLayerItem.h"
#include "support/SolidImage.h"
#include "toolkit/FakeToolkitHost.h"
#include "toolkit/widgets/SxImageButton.h"
#include "toolkit/widgets/SxPopoverComboBox.h"
#include "toolkit/widgets/SxSlideInComponent.h"

#include <gtest/gtest.h>

// Layer classes stay in the global namespace: stored stacks carry their class names.
class PanelTestLayer : public Layer
{
public:
    std::unique_ptr<Layer> clone() const override { return std::make_unique<PanelTestLayer>(); }
    juce::String getTypeName() const override { return "Panel Test"; }
    // Counts the calls, then passes them on so the base class still does its own part.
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
// Plays the panel's owner and counts what the panel asks of it. Tests switch photo off to see
// which actions need an open photo; sourcePhoto is separate and stays null until a test sets it.
class CountingPanelHost : public LayerControllerHost
{
public:
    bool hasSourceImage() const override { return photo; }
    SxImageRgbaBytes* getSourceImage() override { return sourcePhoto; }
    int getMaxLayerCount() const override { return 10; }
    bool offersLayerDefaults() const override { return true; }
    // Adds 1 for true and 100 for false, so one number shows both how often it was called and with
    // what: a total of 1 can only be one call with true.
    void newProject (bool keep) override { newProjects += keep ? 1 : 100; }
    void defineCurrentSettingsAsDefaults() override { ++defaults; }
    void recordUndoState() override { ++undoSteps; }
    void setQuickRedrawFlag() override { quickRedraw = true; }
    void focusDocumentView() override { ++focusRequests; }

    bool photo = true, quickRedraw = false;
    SxImageRgbaBytes* sourcePhoto = nullptr;
    int newProjects = 0, defaults = 0, undoSteps = 0, focusRequests = 0;
};

// Records what the panel reports. A null entry in selections means that there was no single
// selected layer whose settings could be shown.
class RecordingDelegate : public LayerControllerDelegate
{
public:
    void layerSelected (Layer* layer) override { selections.push_back (layer); }
    void fillAddLayerMenu (SxPopoverComboBox* popover) override
    {
        filled = popover;
        // One item is enough for a test to choose index 0 and see it come back through
        // addLayerMenuItemChosen.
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

// Members are destroyed in reverse order, so panel, declared last, goes before the manager,
// delegate and host that it was given. Keep it last when adding a member that the panel uses.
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
        // Takes position 0, which the panel does not list. Layer counts are therefore one higher
        // than row counts throughout the tests.
        layers.appendLayer (std::make_unique<PanelTestLayer>()); // stands for the photo
        panel = std::make_unique<LayerController> (host);
        panel->delegate = &delegate;
        panel->setLayerManager (&layers);
        panel->setBounds (0, 0, 256, 400);
    }

    // A canvas layer and count effect layers above it, the top one selected.
    void makeStack (int count, bool withCanvas = true)
    {
        // With the canvas layer, makeStack (3) gives the canvas at position 1 and L0, L1, L2 at
        // positions 2 to 4, which are rows 1 to 3. Without it L0 is at position 1, row 0.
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
        // Drops the reports made while the stack was built, so a test sees only those its own
        // actions cause.
        delegate.selections.clear();
    }

    // Counts from the photo at 0, unlike row() below, which counts from the lowest listed layer:
    // row (1) shows stackLayer (2).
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
    // getRows() runs from the bottom of the stack up while y runs down. Rows are 41 high and 42
    // apart, so of four rows the first lies at 3 * 42 = 126 and the last at 0.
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
    // Four rows and six more make ten, 420 pixels in all, which is taller than the whole 400-pixel
    // panel.
    EXPECT_EQ (panel->getRowContainer()->getHeight(), 10 * 42);
}

TEST_F (PanelFixture, ClicksSelectAloneOrToggleWithCtrl)
{
    makeStack (3);
    Layer& top = stackLayer (4);
    // makeStack left this row as the only one selected, so a plain click changes nothing and must
    // not be reported.
    row (3)->clicked ({});
    EXPECT_TRUE (delegate.selections.empty()) << "the only selected row: nothing happens";

    // Ctrl adds the row, and the same click again further down takes it out. The report follows
    // the number left: null with two selected, the remaining layer with one.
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

    // The canvas layer cannot be removed, so Remove goes grey when there is nothing else in the
    // selection.
    row (0)->clicked ({});
    EXPECT_FALSE (panel->getRemoveButton()->isEnabled()) << "only the canvas layer selected";

    // A click on an unselected layer's name selects it alone; on a selected one it is left
    // to the label, which edits on a single click only then.
    const auto now = juce::Time::getCurrentTime();
    auto* name = row (3)->getNameItem();
    // Describes a single click without a drag: press and release at the same point and time, a
    // click count of 1, and false for a moved mouse.
    const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, {}, 1.0f, 0.0f, 0.0f,
                                  0.0f, 0.0f, name, name, now, { 5.0f, 5.0f }, now, 1, false);
    EXPECT_FALSE (name->getLabel()->isEditableOnSingleClick());
    name->mouseUp (click);
    EXPECT_TRUE (top.isSelected());
    EXPECT_FALSE (stackLayer (1).isSelected());
    EXPECT_TRUE (name->getLabel()->isEditableOnSingleClick());
    // The first click selected the layer and made its label editable. The second must leave the
    // selection alone, so the number of reports stays the same.
    const auto calls = delegate.selections.size();
    name->mouseUp (click);
    EXPECT_EQ (delegate.selections.size(), calls);

    panel->selectAllLayers();
    for (int p = 1; p <= 4; ++p)
        EXPECT_TRUE (stackLayer (p).isSelected()) << "Select All takes the canvas layer too: " << p;
}

TEST_F (PanelFixture, LayerLimitsForAddAndDuplicate)
{
    // The limit of 10 from the host counts rows, not the photo layer, so the full stack has 11
    // layers. Adding is refused at ten rows and allowed again at nine.
    makeStack (9); // ten rows with the canvas layer
    panel->updateAddButton();
    EXPECT_FALSE (panel->getAddButton()->isEnabled());
    EXPECT_FALSE (panel->getDuplicateMenuItems()[0].enabled);
    // Calls the handler although the item is disabled: the limit has to hold there too, not just
    // in the menu.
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

    // Leaves the layer at position 0 in place, so the count below is that one, seven rows and
    // three copies: 11.
    layers.removeAllLayers (false, true);
    makeStack (6); // seven rows
    // makeStack leaves the top layer selected. Without this it would be copied too, and seven rows
    // with four copies would pass the limit of ten.
    layers.selectLayer (nullptr, true);
    for (int p : { 2, 4, 6 })
        layers.selectLayer (&stackLayer (p), false);
    const int undoBefore = host.undoSteps;
    panel->duplicateMenuItemChosen (0);

    ASSERT_EQ (layers.getNumLayers(), 11);
    // The copies go above the whole stack in the order of their originals, not each next to its
    // own: L0, L2 and L4 from positions 2, 4 and 6 land at 8, 9 and 10.
    EXPECT_EQ (stackLayer (8).layerName, "L0 copy");
    EXPECT_EQ (stackLayer (9).layerName, "L2 copy");
    EXPECT_EQ (stackLayer (10).layerName, "L4 copy");
    EXPECT_EQ (layers.getSelectedLayers(), std::vector<Layer*> { &stackLayer (10) }) << "only the last copy";
    EXPECT_EQ (host.undoSteps - undoBefore, 4) << "one per copy and one at the end";
    // Seven rows and three copies reach the limit of ten exactly, which is still allowed.
    EXPECT_EQ (panel->getRows().size(), 10u);
}

TEST_F (PanelFixture, DuplicatingOneLayerPutsTheCopyDirectlyAbove)
{
    makeStack (3);
    // Row 1 is L0 at position 2. A single copy goes in at position 3, below L1, while several
    // copies go to the top.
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
    // The count stays at 6: with only the canvas layer selected there is nothing to copy.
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
    // L2 was selected and is gone; the photo layer, L0 and L1 remain.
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
    // No check follows: the call has to return without reaching for a row, as there are none at
    // this point.
    panel->removeItemAt (-1);

    // The canvas layer stays even when selected with others.
    layers.removeAllLayers (false, true);
    makeStack (2);
    // Takes in the canvas layer and both effect layers. Remove deletes only the effect layers,
    // which leaves the photo layer and the canvas.
    panel->selectAllLayers();
    clickRemove();
    ASSERT_EQ (layers.getNumLayers(), 2);
    EXPECT_TRUE (stackLayer (1).isCanvasLayer());
}

TEST_F (PanelFixture, ButtonsNeedAPhoto)
{
    makeStack (2);
    // Remove is ignored and all four layers stay, yet a click on a row still selects: the photo
    // matters for changes to the stack, not for choosing a layer.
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
    // The order matters, as each case toggles what the earlier ones left: the first two hide both
    // layers, the last two show them again. Only the first, the top layer with an up-to-date
    // picture, may take the quick path.
    const Case cases[] {
        { &top, false, true, "hiding the top layer" },
        { &lower, false, false, "hiding below a layer that must render again" },
        { &top, true, false, "showing a layer whose picture is out of date" },
        { &lower, false, false, "showing below the top layer" },
    };

    for (const auto& c : cases)
    {
        // The fake host only ever sets this flag, so it is cleared here; otherwise the first
        // case's true would show in the later ones.
        host.quickRedraw = false;
        c.layer->setNeedsRender (c.dirtyBefore);
        // The counters run on over all cases, so each case checks the difference: one change
        // report and one undo step per toggle.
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
    // The empty name does not reach the visible label at once. After the rebuild the row, having
    // no name to show, falls back on the layer's type name, "Panel Test".
    named->renameLayer ("");
    EXPECT_EQ (named->getNameItem()->getLabel()->getText(), "L0") << "a row keeps its built name";
    panel->rebuild();
    EXPECT_EQ (row (1)->getNameItem()->getLabel()->getText(), "Panel Test");

    // false stands for a declined question and must not start a project; true starts one and
    // passes true on to the host.
    panel->resetLayersAnswered (false);
    EXPECT_EQ (host.newProjects, 0);
    panel->resetLayersAnswered (true);
    EXPECT_EQ (host.newProjects, 1) << "newProject (true)";

    // The index is the place in the menu: 3 stores the defaults and 2 saves a preset, matching the
    // item list checked below.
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
    // With no rows, copying and saving a preset are off, while the item at index 1 stays
    // available.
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
    // The four fixed items come first and the delegate's extras after them, so the one extra has
    // index 4.
    ASSERT_EQ (duplicate->getNumItems(), 5);
    EXPECT_EQ (duplicate->getItemText (4), "Something Else");
    EXPECT_TRUE (duplicate->getItemButton (0)->isEnabled());

    panel->popoverItemSelected (duplicate, 2);
    EXPECT_EQ (delegate.presetSaves, 1);
    // The delegate gets the index within its own list: 4 less the four fixed items is 0.
    panel->popoverItemSelected (duplicate, 4);
    EXPECT_EQ (delegate.extraChosen, 0);

    // Only the canvas layer selected: nothing to duplicate or save.
    row (0)->clicked ({});
    // The popover is built anew from the present selection, so its items now differ from the ones
    // checked above.
    panel->handleButton (panel->getDuplicateButton());
    EXPECT_FALSE (panel->getDuplicatePopover()->getItemButton (0)->isEnabled());
    EXPECT_FALSE (panel->getDuplicatePopover()->getItemButton (2)->isEnabled());
    EXPECT_TRUE (panel->getDuplicatePopover()->getItemButton (1)->isEnabled());

    panel->handleButton (panel->getAddButton());
    SxPopoverComboBox* add = panel->getAddPopover();
    ASSERT_NE (add, nullptr);
    // The panel opens the popover but the delegate fills it, and the choice goes back to the
    // delegate with the same popover and index.
    EXPECT_EQ (delegate.filled, add);
    EXPECT_EQ (add->getName(), "addLayerButtonComboBox");
    panel->popoverItemSelected (add, 0);
    EXPECT_EQ (delegate.chosen, std::make_pair (add, 0));
}

// ---- reordering by drag ----

namespace
{
enum class Mouse { down, drag, up };

// Drives the panel as JUCE does for a press on a row: the component's own handler, the
// scroller (a listener of the row container), then the panel (a listener of the scroller).
// Points are in the scroller's coordinates, as a pointer stays put on screen while the list
// scrolls under it.
struct DragDriver
{
    // A reference, so the driver must not be used after its panel is gone.
    LayerController& panel;
    juce::Point<int> pressAt;
    juce::int64 time = 1000;

    void send (Mouse kind, juce::Component& target, juce::Point<int> atInScroller)
    {
        auto* scroller = panel.getScroller();
        if (kind == Mouse::down)
            pressAt = atInScroller;
        // Converted anew for each event, because the target may have moved since the last one. A
        // pointer at rest over a row that follows it keeps its place in the scroller but not in
        // the row.
        const auto local = target.getLocalPoint (scroller, atInScroller).toFloat();
        // The press point is converted in the same way, so both points are in the target's present
        // coordinates.
        const auto down = target.getLocalPoint (scroller, pressAt).toFloat();
        // Each event comes 20 ms after the last, while the press time stays at 1000.
        time += 20;
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), local,
                                  kind == Mouse::up ? juce::ModifierKeys() : juce::ModifierKeys::leftButtonModifier,
                                  1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target, juce::Time (time), down,
                                  juce::Time (1000), 1, kind == Mouse::drag);
        // The order is that of the real listeners. The row sees the event first and the panel
        // last, after the scroller has done its part.
        switch (kind)
        {
            case Mouse::down: target.mouseDown (e); scroller->mouseDown (e); panel.mouseDown (e); break;
            case Mouse::drag: target.mouseDrag (e); scroller->mouseDrag (e); panel.mouseDrag (e); break;
            case Mouse::up: target.mouseUp (e); scroller->mouseUp (e); panel.mouseUp (e); break;
        }
    }

    // Presses at from, moves by dy in steps of at most step pixels, optionally releases.
    void drag (juce::Component& target, juce::Point<int> from, int dy, bool arm, bool release = true, int step = 10)
    {
        send (Mouse::down, target, from);
        // Calls the timer's handler instead of waiting for the pause that turns a press into a
        // reorder.
        if (arm)
            panel.timerCallback (LayerController::armDragTimerId);
        for (int moved = 0; moved != dy;)
        {
            // Goes by whole steps and then the rest: -84 with a step of 10 gives eight moves of
            // -10 and one of -4. With dy 0 no drag event is sent at all.
            moved += juce::jlimit (-step, step, dy - moved);
            send (Mouse::drag, target, from.translated (0, moved));
        }
        if (release)
            send (Mouse::up, target, from.translated (0, dy));
        // Puts gliding rows at their final places at once, so that positions can be checked right
        // after the call.
        panel.getRowAnimator().cancelAllAnimations (true);
    }
};

struct DragFixture : public PanelFixture
{
    std::unique_ptr<DragDriver> driver;

    void SetUp() override
    {
        PanelFixture::SetUp();
        // Made after the base SetUp, which creates the panel that the driver refers to.
        driver = std::make_unique<DragDriver> (DragDriver { *panel, {} });
    }

    // The row's point (x, y of its own) in the scroller's coordinates.
    juce::Point<int> at (int index, int x = 40, int y = 20)
    {
        // By default y is 20, the middle of a 41-pixel row. The point is worked out from where the
        // row is now, so call it after any move or scroll.
        return panel->getScroller()->getLocalPoint (row (index), juce::Point<int> (x, y));
    }

    // Lists the layers from position 1 up, bottom first, so the last name is the top row. A layer
    // without a name gives an empty string.
    std::vector<juce::String> stackNames()
    {
        std::vector<juce::String> names;
        for (int p = 1; p < layers.getNumLayers(); ++p)
            names.push_back (stackLayer (p).isCanvasLayer() ? "canvas" : stackLayer (p).layerName);
        return names;
    }

    // After this, a set flag can only come from what the test does next.
    void clearRenderFlags()
    {
        for (int p = 0; p < layers.getNumLayers(); ++p)
            stackLayer (p).setNeedsRender (false);
    }
};

using Names = std::vector<juce::String>;
}

TEST_F (DragFixture, QuickDragScrollsAndAPauseArmsAReorder)
{
    makeStack (9); // ten rows: the list scrolls
    const auto order = stackNames();
    auto* scroller = panel->getScroller();
    ASSERT_EQ (scroller->getViewPositionY(), 0);

    // Unarmed: the list scrolls with the pointer, nothing moves or gets selected.
    driver->drag (*row (5), at (5), -30, false);
    // The same movement that would carry an armed row only scrolls the list, and no drop is
    // waiting afterwards.
    EXPECT_GT (scroller->getViewPositionY(), 0);
    EXPECT_EQ (stackNames(), order);
    EXPECT_FALSE (stackLayer (6).isSelected());
    EXPECT_FALSE (panel->isTimerRunning (LayerController::dropRenderTimerId));

    // Armed by the pause: the row follows, the list stays.
    scroller->setViewPosition (0, 0);
    clearRenderFlags();
    // Row 5 is L4 at position 6. Two slots of 42 pixels take it to position 8, past L5 and L6.
    driver->drag (*row (5), at (5), -84, true); // L4 two slots up
    EXPECT_EQ (scroller->getViewPositionY(), 0) << "an armed drag does not scroll";
    EXPECT_EQ (stackNames(), (Names { "canvas", "L0", "L1", "L2", "L3", "L5", "L6", "L4", "L7", "L8" }));
    EXPECT_FALSE (stackLayer (7).isSelected()) << "the dragged row's release selects nothing";
    EXPECT_EQ (host.undoSteps, 0);
    ASSERT_TRUE (panel->isTimerRunning (LayerController::dropRenderTimerId));

    // The drop itself records nothing; rendering and the undo step wait for this timer. Rendering
    // starts at position 6, the lowest place that changed, so the layers below it keep their
    // pictures.
    panel->timerCallback (LayerController::dropRenderTimerId);
    EXPECT_EQ (host.undoSteps, 1);
    EXPECT_FALSE (stackLayer (5).needsRender());
    EXPECT_TRUE (stackLayer (6).needsRender()) << "rendered from the dragged row's old row";
    panel->timerCallback (LayerController::dropRenderTimerId);
    EXPECT_EQ (host.undoSteps, 1) << "one undo step per drop";
}

TEST_F (DragFixture, TheGripArmsAtOnceWithoutScrolling)
{
    makeStack (9);
    auto* top = row (9);
    // A step of 24 makes this one single move, from y 30 to y 6 in the row. It arms the drag
    // without the pause, and the mouse button stays down so the shadow can be checked.
    driver->drag (*top, at (9, 120, 30), -24, false, false, 24); // into the grip strip, y 6
    EXPECT_TRUE (panel->isDragArmed());
    EXPECT_EQ (panel->getScroller()->getViewPositionY(), 0);
    ASSERT_NE (panel->getDragShadow(), nullptr);
    EXPECT_EQ (panel->getDragShadow()->getHeight(), top->getHeight() + 15);
    EXPECT_EQ (panel->getDragShadow()->getPosition(), top->getPosition());

    // Releasing removes the shadow and turns drag scrolling back on. The row never left the top
    // slot, so no drop is waiting.
    driver->send (Mouse::up, *top, at (9, 120, 6));
    EXPECT_EQ (panel->getDragShadow(), nullptr);
    EXPECT_FALSE (panel->isTimerRunning (LayerController::dropRenderTimerId)) << "still the top row: nothing to render";
    EXPECT_TRUE (panel->getScroller()->dragScrollEnabled);
}

TEST_F (DragFixture, DropsBelowTheCanvasAndUnchangedSlots)
{
    makeStack (3);
    const auto order = stackNames();

    // Under the canvas row: the canvas goes back to the bottom, render from row 1.
    clearRenderFlags();
    // Row 1 goes from y 84 to 126, the canvas row's slot. The canvas is put back at the bottom, so
    // the order ends as it began, but the row did change slots and the drop still counts: position
    // 2 renders again and a step is recorded.
    driver->drag (*row (1), at (1), 42, true);
    EXPECT_EQ (stackNames(), order);
    EXPECT_EQ (row (0)->getLayer().isCanvasLayer(), true);
    panel->timerCallback (LayerController::dropRenderTimerId);
    EXPECT_FALSE (stackLayer (1).needsRender());
    EXPECT_TRUE (stackLayer (2).needsRender());
    EXPECT_EQ (host.undoSteps, 1);

    // Moved, but never into another slot: no render, no undo step.
    driver->drag (*row (2), at (2), 12, true);
    EXPECT_EQ (stackNames(), order);
    EXPECT_FALSE (panel->isTimerRunning (LayerController::dropRenderTimerId));
    EXPECT_EQ (host.undoSteps, 1);
}

TEST_F (DragFixture, SelectedRowsMoveAsABlock)
{
    makeStack (5); // canvas, L0..L4 bottom up
    // Selects rows that are not all neighbours: L3 lies between L2 and L4, and the drag has to
    // close that gap.
    for (int p : { 3, 4, 6 }) // L1, L2, L4
        layers.selectLayer (&stackLayer (p), false);
    panel->rebuild();

    auto* dragged = row (3); // L2
    // L2 starts at y 84 and is held at 134, with L4 directly above it at 92 and L1 directly below
    // at 176. L3 and L0 end up above the block. The order changes during the drag, before the
    // release.
    driver->drag (*dragged, at (3), 50, true, false);
    EXPECT_EQ (stackNames(), (Names { "canvas", "L1", "L2", "L4", "L0", "L3" }));
    std::vector<int> ys;
    for (int p : { 3, 2, 1 }) // L4, L2, L1 in rows
        ys.push_back (row (p)->getY());
    EXPECT_EQ (ys[1], 84 + 50);
    EXPECT_EQ (ys[0], ys[1] - 42) << "one pixel apart";
    EXPECT_EQ (ys[2], ys[1] + 42);
    // By now L2 is row 2. It is released at its own middle, so this last event adds no movement
    // and the order stays.
    driver->send (Mouse::up, *dragged, at (2).translated (0, 0));
    EXPECT_EQ (stackNames(), (Names { "canvas", "L1", "L2", "L4", "L0", "L3" }));
    EXPECT_TRUE (panel->isTimerRunning (LayerController::dropRenderTimerId));

    // An unselected row moves alone.
    panel->timerCallback (LayerController::dropRenderTimerId);
    // L3 is now the top row and is not selected. It changes places with L0 only, and the selected
    // block below stays as it is.
    driver->drag (*row (5), at (5), 42, true); // L3 one slot down
    EXPECT_EQ (stackNames(), (Names { "canvas", "L1", "L2", "L4", "L3", "L0" }));
}

TEST_F (DragFixture, PressesThatStartNoDrag)
{
    makeStack (3);
    // None of these presses is released: the check is whether a row was taken up at all, which
    // getDragRow() shows at once.
    driver->send (Mouse::down, *row (0), at (0));
    EXPECT_EQ (panel->getDragRow(), nullptr) << "the canvas row stays";
    auto* button = row (2)->getVisibilityButton();
    // The press goes to the button inside the row, at a point of its own, so the row itself is not
    // the target.
    driver->send (Mouse::down, *button, panel->getScroller()->getLocalPoint (button, juce::Point<int> (5, 5)));
    EXPECT_EQ (panel->getDragRow(), nullptr) << "a control keeps its press";

    host.photo = false;
    driver->send (Mouse::down, *row (2), at (2));
    EXPECT_EQ (panel->getDragRow(), nullptr) << "no photo";
}

TEST_F (DragFixture, APressSoonAfterADropRendersThatDrop)
{
    makeStack (3);
    clearRenderFlags();
    // L0 goes from row 1 to the top, so everything from position 2 up has to render again.
    driver->drag (*row (1), at (1), -84, true); // L0 to the top, lowest row 1
    ASSERT_TRUE (panel->isTimerRunning (LayerController::dropRenderTimerId));

    // A new press does not wait for the earlier drop's timer; it completes that drop first.
    // Position 2 is marked from the drop's own lowest row, before the new drag starts to keep
    // track of its own.
    driver->send (Mouse::down, *row (2), at (2));
    EXPECT_FALSE (panel->isTimerRunning (LayerController::dropRenderTimerId));
    EXPECT_EQ (host.undoSteps, 1);
    EXPECT_TRUE (stackLayer (2).needsRender()) << "the drop's row, not the press's 1000";
    EXPECT_FALSE (stackLayer (1).needsRender());
    // The drop is already done, so a late timer call adds no second undo step.
    panel->timerCallback (LayerController::dropRenderTimerId);
    EXPECT_EQ (host.undoSteps, 1);
}

TEST_F (DragFixture, DropSlotsByNumbers)
{
    makeStack (3); // rows 41 high at 126, 84, 42, 0 (bottom first)
    auto* moving = row (1);
    // Row y -> nearest slot centre (21, 63, 105, 147 from the top; ties go up).
    const std::pair<int, int> cases[] { { 84, 1 }, { 0, 3 },     { -500, 3 }, { 21, 3 },   { 22, 3 },
                                           { 23, 2 }, { 106, 1 }, { 107, 0 },  { 900, 0 }, { 20000, 1 } };
    for (const auto& [y, expected] : cases)
    {
        moving->setPositioner (nullptr);
        moving->setTopLeftPosition (0, y);
        EXPECT_EQ (panel->findDropIndex (moving), expected) << "y " << y;
    }
}

TEST_F (DragFixture, RegroupingByNumbers)
{
    // Rows top down: L4 (selected), L3, L2 (selected, dragged), L1 (selected), L0, canvas.
    struct Case { int y; Names order; };
    // The fraction is dropped, and the result says how many of the unselected rows L3, L0 and
    // canvas, taken from the top, stay above the block. At y 134 that is two, L3 and L0. At 500 it
    // is all three: this step alone lets the block go below the canvas.
    const Case cases[] {
        { 84, { "canvas", "L0", "L1", "L2", "L4", "L3" } },  // (84 - 41 + 20) / 41 = 1.5: one row above the block
        { 40, { "canvas", "L0", "L3", "L1", "L2", "L4" } },  // 19 / 41 = 0.46: the top
        { -30, { "canvas", "L0", "L3", "L1", "L2", "L4" } }, // negative: the top
        { 134, { "canvas", "L1", "L2", "L4", "L0", "L3" } }, // 2.75: two rows above
        { 500, { "L1", "L2", "L4", "canvas", "L0", "L3" } }, // past all of them
    };
    makeStack (5);
    for (int p : { 3, 4, 6 })
        layers.selectLayer (&stackLayer (p), false);
    // Keeps the starting order as plain pointers, so every case begins from the same stack and not
    // from the last case's result.
    std::vector<Layer*> start;
    for (int p = 1; p < layers.getNumLayers(); ++p)
        start.push_back (&stackLayer (p));

    for (const auto& c : cases)
    {
        // taken owns the layers while the stack is empty. They are moved and not copied, so the
        // pointers in start stay good, and an entry already moved out is null and matches nothing
        // further.
        auto taken = layers.removeAllLayers (false, false);
        for (auto* layer : start)
            for (auto& owned : taken)
                if (owned.get() == layer)
                    layers.appendLayer (std::move (owned));
        panel->rebuild();
        auto* dragged = row (3);
        dragged->setPositioner (nullptr);
        dragged->setTopLeftPosition (0, c.y);
        // The block is given from the top down: L4, L2, L1. The dragged row is one of its members.
        std::vector<LayerItem*> moving { row (5), row (3), row (2) };
        panel->regroupSelectedRows (moving, dragged);
        EXPECT_EQ (stackNames(), c.order) << "y " << c.y;
        EXPECT_EQ (&panel->getRows()[0]->getLayer(), &stackLayer (1)) << "rows follow the stack";
    }
}

// ---- the composite-mode row ----

namespace
{
// Asks for the taller row with a mode box and keeps the controls reported to it, so a test can
// tell that the layer hears of a change as well as storing it.
class ModeTestLayer : public PanelTestLayer
{
public:
    bool showsCompositeModeControl() const override { return true; }
    void controlChanged (juce::Component* control) override { changedControls.push_back (control); }
    std::vector<juce::Component*> changedControls;
};
}

TEST_F (PanelFixture, TheCompositeModeRowShowsAndStoresTheMode)
{
    auto owned = std::make_unique<ModeTestLayer>();
    auto& layer = *owned;
    // Set before the row is built, so the box must take its first text, "Multiply", from the
    // layer.
    layer.compositeMode = 2;
    layers.appendLayer (std::make_unique<PanelCanvasTestLayer>());
    layers.appendLayer (std::move (owned));
    panel->rebuild();

    auto* modeRow = dynamic_cast<CompositeModeLayerItem*> (row (1));
    ASSERT_NE (modeRow, nullptr) << "the layer asks for the mode row";
    EXPECT_EQ (dynamic_cast<CompositeModeLayerItem*> (row (0)), nullptr);
    // 20 pixels more than a plain row, to hold the box below the name.
    EXPECT_EQ (modeRow->getHeight(), 61);
    auto* box = modeRow->getModeBox();
    EXPECT_EQ (box->getName(), "paintComboBox");
    EXPECT_EQ (box->getNumItems(), 12);
    EXPECT_EQ (box->getText(), "Multiply");
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (80, 38, 100, 17));

    // Set without a notification, so the handler runs only through the direct call below and the
    // layer hears of one change. Item ids start at 1, as 0 means no choice in a combo box, while
    // modes start at 0: id 1 stores mode 0.
    box->setSelectedId (1, juce::dontSendNotification);
    modeRow->comboBoxChanged (box);
    EXPECT_EQ (layer.compositeMode, 0) << "Normal";
    ASSERT_EQ (layer.changedControls.size(), 1u);
    EXPECT_EQ (layer.changedControls[0], box);
}

// ---- sub-rows ----

namespace
{
// A layer that takes sub-layers of the kinds its flags allow.
class SubLayerHostLayer : public PanelTestLayer
{
public:
    std::unique_ptr<Layer> clone() const override { return std::make_unique<SubLayerHostLayer>(); }
    // Kind 0 goes with the BEFORE label and kind 1 with AFTER. A test can turn either off while
    // the panel is open.
    bool acceptsSubLayerKind0() const override { return takesBefore; }
    bool acceptsSubLayerKind1() const override { return takesAfter; }
    bool takesBefore = true, takesAfter = true;
};

class PanelBeforeSubLayer : public SubLayer
{
public:
    std::unique_ptr<Layer> clone() const override { return std::make_unique<PanelBeforeSubLayer>(); }
    juce::String getTypeName() const override { return "Test Before"; }
};

class PanelAfterSubLayer : public SubLayer
{
public:
    std::unique_ptr<Layer> clone() const override { return std::make_unique<PanelAfterSubLayer>(); }
    juce::String getTypeName() const override { return "Test After"; }
    // Only this class states its kind; PanelBeforeSubLayer relies on the base class for its own.
    int getSubLayerKind() const override { return 1; }
};
}

TEST_F (PanelFixture, WithoutSubLayerPrototypesNoSubRowPartShows)
{
    // Has to run before any SubLayerFixture test in the same process, because that fixture fills
    // this global registry and does not empty it.
    ASSERT_EQ (gSubLayerEffectRegistry.size(), 0) << "this program registers no sub-layer prototype";
    layers.appendLayer (std::make_unique<PanelCanvasTestLayer>());
    // The layer accepts both kinds, so what keeps the button and sub-rows hidden is the empty
    // registry alone.
    layers.appendLayer (std::make_unique<SubLayerHostLayer>());
    layers.selectLayer (layers.getLayer (2), true);
    panel->rebuild();

    EXPECT_FALSE (panel->getAddSubLayerButton()->isVisible());
    EXPECT_FALSE (panel->getAddSubLayerButton()->isEnabled());
    EXPECT_EQ (panel->subLayerTargetRow(), nullptr);
    for (auto* r : panel->getRows())
    {
        EXPECT_TRUE (r->getSubRows().empty());
        EXPECT_FALSE (r->getDisclosureButton()->isVisible());
        EXPECT_FALSE (r->getSubRowContainer()->isVisible());
        EXPECT_EQ (r->getHeight(), 41);
    }
}

namespace
{
struct SubLayerFixture : public DragFixture
{
    SubLayerHostLayer* hostLayer = nullptr;

    void SetUp() override
    {
        DragFixture::SetUp();
        // A static local is set up once per process, although SetUp runs for every test. Adding
        // the prototypes each time would fill the chooser with duplicates and shift its indices.
        static const bool registered = [] {
            gSubLayerEffectRegistry.add (std::make_unique<PanelBeforeSubLayer>());
            gSubLayerEffectRegistry.add (std::make_unique<PanelAfterSubLayer>());
            return true;
        }();
        ASSERT_TRUE (registered);

        // Gives the canvas at row 0, the host layer at row 1 and, at row 2, a layer that takes no
        // sub-layers.
        layers.appendLayer (std::make_unique<PanelCanvasTestLayer>());
        auto owned = std::make_unique<SubLayerHostLayer>();
        hostLayer = owned.get();
        layers.appendLayer (std::move (owned));
        layers.appendLayer (std::make_unique<PanelTestLayer>());
        layers.selectLayer (hostLayer, true);
        panel->rebuild();
    }

    // Looked up by layer on each call, because a rebuild replaces the row objects; a kept
    // reference would go stale.
    LayerItem& hostRow() { return *panel->findItemForLayer (hostLayer); }
    SubLayerItem* subRow (int index) { return hostRow().getSubRows()[(size_t) index]; }
    // Two animators are at work, the panel's for the rows and the host row's own for its sub-rows.
    // Both are finished before heights and positions are read.
    void settle()
    {
        panel->getRowAnimator().cancelAllAnimations (true);
        hostRow().getSubRowAnimator().cancelAllAnimations (true);
    }
    std::vector<juce::String> subNames()
    {
        std::vector<juce::String> names;
        for (auto& sub : hostLayer->getSubLayers())
            names.push_back (sub->getDisplayName());
        return names;
    }
};
}

TEST_F (SubLayerFixture, AddingDuplicatingAndRemovingSubRows)
{
    // The button follows the one selected row: the host takes sub-layers, the plain layer none.
    EXPECT_TRUE (panel->getAddSubLayerButton()->isVisible());
    EXPECT_TRUE (panel->getAddSubLayerButton()->isEnabled());
    panel->selectItem (row (2), false, true);
    EXPECT_FALSE (panel->getAddSubLayerButton()->isEnabled());
    panel->selectItem (&hostRow(), false, true);

    // The chooser offers each prototype the layer's kinds allow.
    hostLayer->takesAfter = false;
    // The chooser is built with AFTER refused, so its second button exists but is disabled: what a
    // layer refuses is greyed out, not left out.
    panel->handleButton (panel->getAddSubLayerButton());
    auto* chooser = panel->getSubLayerChooser();
    ASSERT_NE (chooser, nullptr);
    EXPECT_EQ (chooser->getHeight(), 70);
    auto* first = dynamic_cast<juce::Button*> (chooser->getChildComponent (0));
    auto* second = dynamic_cast<juce::Button*> (chooser->getChildComponent (3));
    ASSERT_TRUE (first != nullptr && second != nullptr);
    EXPECT_EQ (first->getName(), "gSubLayerEffectRegistry0");
    EXPECT_TRUE (first->isEnabled());
    EXPECT_FALSE (second->isEnabled()) << "the host takes no AFTER sub-layer now";
    EXPECT_EQ (second->getBounds(), juce::Rectangle<int> (0, 37, 230, 32));
    // Allowed again before the choice is made, so that index 1 can be added below.
    hostLayer->takesAfter = true;

    host.undoSteps = 0;
    panel->handleButton (first);
    // The first sub-row is selected by now, yet the second still goes to the same host layer,
    // beside it and not under it.
    panel->subLayerChosen (1);
    settle();
    ASSERT_EQ (hostRow().getSubRows().size(), 2u);
    EXPECT_EQ (subNames(), (Names { "Test Before", "Test After" }));
    EXPECT_EQ (host.undoSteps, 2);
    EXPECT_TRUE (subRow (1)->getLayer().isSelected()) << "the new sub-row is selected";
    EXPECT_FALSE (hostLayer->isSelected());
    // Each sub-row adds 26 pixels to the row's 41, so two give 93. They are drawn from the last to
    // the first: index 1 at y 1 and index 0 at 1 + 26 = 27.
    EXPECT_EQ (hostRow().getHeight(), 41 + 2 * 26);
    EXPECT_EQ (subRow (1)->getY(), 1) << "the last sub-layer is drawn at the top";
    EXPECT_EQ (subRow (0)->getY(), 27);
    EXPECT_EQ (subRow (0)->getKindLabel()->getText(), "BEFORE");
    EXPECT_EQ (subRow (1)->getKindLabel()->getText(), "AFTER");
    EXPECT_TRUE (hostRow().getDisclosureButton()->isVisible());
    EXPECT_EQ (hostRow().getDisclosureButton()->getTooltip(), "Collapse layer effects");

    // Duplicate: the copy goes in at the duplicated sub-row's index, the layer limit aside.
    panel->selectItem (subRow (0), false, false);
    EXPECT_TRUE (panel->getDuplicateMenuItems()[0].enabled);
    // The copy takes index 0 and pushes its original up to index 1. In the row it is therefore
    // drawn below the original, unlike a copied top-level layer, which goes above.
    panel->duplicateMenuItemChosen (0);
    settle();
    EXPECT_EQ (subNames(), (Names { "Test Before copy", "Test Before", "Test After" }));
    EXPECT_TRUE (subRow (0)->getLayer().isSelected());
    EXPECT_EQ (host.undoSteps, 3);

    // Remove: the neighbour now at the index is selected, the parent row after the last one.
    clickRemove();
    EXPECT_EQ (subNames(), (Names { "Test Before", "Test After" }));
    EXPECT_TRUE (subRow (0)->getLayer().isSelected());
    EXPECT_EQ (host.undoSteps, 4);
    EXPECT_EQ (layers.getNumLayers(), 4) << "no top-level layer goes with a sub-row";
    panel->selectItem (subRow (1), false, false);
    clickRemove();
    EXPECT_TRUE (subRow (0)->getLayer().isSelected()) << "the index is past the end: the last one left";
    // Removes the last sub-row. With none left the selection goes up to the host layer, and the
    // disclosure button disappears.
    clickRemove();
    EXPECT_TRUE (hostRow().getSubRows().empty());
    EXPECT_TRUE (hostLayer->isSelected());
    EXPECT_FALSE (hostRow().getDisclosureButton()->isVisible());
    settle();
    EXPECT_EQ (hostRow().getHeight(), 41);

    // A layer that takes neither kind refuses a sub-layer.
    EXPECT_EQ (row (2)->insertSubLayer (std::make_unique<PanelBeforeSubLayer>(), -1), nullptr);
    EXPECT_TRUE (stackLayer (3).getSubLayers().empty());
}

TEST_F (SubLayerFixture, SubRowDragsStayAmongTheirKind)
{
    // The kinds are added in turn, B0, A0, B1, A1, but the layer keeps each kind together, with
    // all BEFORE sub-layers ahead of the AFTER ones.
    for (int i = 0; i < 2; ++i)
    {
        auto before = std::make_unique<PanelBeforeSubLayer>();
        before->layerName = "B" + juce::String (i);
        hostLayer->addSubLayer (std::move (before));
        auto after = std::make_unique<PanelAfterSubLayer>();
        after->layerName = "A" + juce::String (i);
        hostLayer->addSubLayer (std::move (after));
    }
    panel->rebuild();
    settle();
    ASSERT_EQ (subNames(), (Names { "B0", "B1", "A0", "A1" }));
    // 13 is the middle of a 26-pixel sub-row. The point is converted to the scroller's
    // coordinates, as the driver expects.
    auto atSub = [this] (int index, int dy) {
        return panel->getScroller()->getLocalPoint (subRow (index), juce::Point<int> (120, 13 + dy));
    };

    // The bottom BEFORE row dragged three slots up stops at the top of the BEFORE rows.
    host.undoSteps = 0;
    auto* b0 = subRow (0);
    // -78 is three sub-rows up, but B0 may pass only B1. No arming is needed: a sub-row follows
    // the pointer without the pause that a top-level row waits for.
    driver->drag (*b0, atSub (0, 0), -78, false, false);
    EXPECT_EQ (b0->getY(), hostRow().subRowSlotY (1)) << "held at the top BEFORE slot";
    driver->send (Mouse::up, *b0, atSub (1, 0));
    settle();
    EXPECT_EQ (subNames(), (Names { "B1", "B0", "A0", "A1" }));
    EXPECT_EQ (host.undoSteps, 1);
    EXPECT_TRUE (b0->getLayer().isSelected()) << "the press selected it";
    EXPECT_FALSE (b0->dragging);
    EXPECT_EQ (b0->getY(), hostRow().subRowSlotY (1));

    // The top AFTER row dragged down stops at the bottom of the AFTER rows.
    auto* a1 = subRow (3);
    // The mirror case: A1 passes A0 and is stopped before B0, which is the highest BEFORE sub-row
    // by now.
    driver->drag (*a1, atSub (3, 0), 78, false);
    settle();
    EXPECT_EQ (subNames(), (Names { "B1", "B0", "A1", "A0" }));
    EXPECT_EQ (host.undoSteps, 2);

    // A press without a move records nothing.
    driver->drag (*subRow (0), atSub (0, 0), 2, false);
    EXPECT_EQ (host.undoSteps, 2);
    EXPECT_EQ (stackNames(), (Names { "canvas", "", "" })) << "top-level rows stay";
}

TEST_F (SubLayerFixture, CollapsingARowWithASelectedSubRowSelectsTheRow)
{
    ASSERT_NE (hostRow().insertSubLayer (std::make_unique<PanelBeforeSubLayer>(), -1), nullptr);
    panel->selectItem (subRow (0), false, false);
    host.undoSteps = 0;

    // The sub-row's dot hides the sub-layer and has its parent rendered again.
    hostLayer->setNeedsRender (false);
    subRow (0)->controlChanged (subRow (0)->getVisibilityButton());
    EXPECT_FALSE (subRow (0)->getLayer().isVisible());
    EXPECT_TRUE (hostLayer->needsRender());
    EXPECT_EQ (host.undoSteps, 1);
    host.undoSteps = 0;

    // The selected sub-row is about to be hidden, so the selection moves up to its row. The
    // sub-row object itself remains and is still used below.
    hostRow().controlChanged (hostRow().getDisclosureButton());
    settle();
    EXPECT_TRUE (hostLayer->isSelected());
    EXPECT_FALSE (subRow (0)->getLayer().isSelected());
    EXPECT_FALSE (hostLayer->subLayersShown);
    EXPECT_EQ (hostRow().getHeight(), 41);
    EXPECT_FALSE (hostRow().getSubRowContainer()->isVisible());
    EXPECT_EQ (hostRow().getDisclosureButton()->getTooltip(), "Expand layer effects");
    EXPECT_EQ (host.undoSteps, 1);

    // Selecting a sub-row of a collapsed row expands it first.
    panel->selectItem (subRow (0), false, false);
    settle();
    EXPECT_TRUE (hostLayer->subLayersShown);
    EXPECT_EQ (hostRow().getHeight(), 41 + 26);
    EXPECT_TRUE (hostRow().getSubRowContainer()->isVisible());
}

// ---- the source wizard ----

namespace
{
class SourceButtonLayer : public PanelTestLayer
{
public:
    // Set in the constructor, so clones, which are made with it, have the button as well.
    SourceButtonLayer() { sourceButton = true; }
    std::unique_ptr<Layer> clone() const override { return std::make_unique<SourceButtonLayer>(); }
};

// Turns the point into one that the checks can compare as a whole instead of one coordinate at a
// time.
juce::Point<float> pointOf (const SxPoint& p)
{
    return { p.x, p.y };
}

struct WizardFixture : public PanelFixture
{
    FakeToolkitHost toolkit;
    juce::Component rightColumn;
    FakeDocumentHost documentHost;
    std::unique_ptr<GenericAppDocument> document;
    SxRef<SxImageRgbaBytes> photo = test_support::solidImage (300, 200, packColour (255, 0, 0, 0));

    void SetUp() override
    {
        PanelFixture::SetUp();
        rightColumn.setBounds (0, 0, 256, 600);
        toolkit.right = &rightColumn;
        document = std::make_unique<GenericAppDocument> (true, documentHost);
        // The document has the photo's size, a zoom of 1 and no offset, so a document point and a
        // photo pixel have the same coordinates in the painting checks.
        document->setBounds (0, 0, 300, 200);
        document->zoom = 1.0f;
        document->offsetX = document->offsetY = 0.0f;
        host.sourcePhoto = photo.get();
        layers.appendLayer (std::make_unique<PanelCanvasTestLayer>());
        layers.appendLayer (std::make_unique<SourceButtonLayer>());
        panel->rebuild();
    }

    // Runs before any member is destroyed. A wizard that is still open lets go of the document and
    // the current tool when it is deleted, so the column's children go first, then the document,
    // while the toolkit is still there.
    void TearDown() override
    {
        // Panels still sliding out go with the column.
        rightColumn.deleteAllChildren();
        document.reset();
    }

    SelectSourceWizard* open()
    {
        // Goes through the row's own handler, as a click on the button would, and returns what the
        // row then holds.
        row (1)->controlChanged (row (1)->getSourceButton());
        return row (1)->getSourceWizard();
    }

    // The wizard's drawing over a black view of the photo.
    juce::Image paintedBy (SelectSourceWizard& wizard)
    {
        juce::Image view (juce::Image::ARGB, 300, 200, true);
        juce::Graphics g (view);
        g.fillAll (juce::Colours::black);
        wizard.paintOnDocument (*document, g);
        return view;
    }

    // Both links have to go: the current tool in the toolkit and the paint callback on the
    // document. Either one left behind would point to a wizard that may be deleted.
    void expectOffCanvas()
    {
        EXPECT_EQ (toolkit.currentTool, nullptr) << "no tool is left current";
        EXPECT_EQ (document->getPaintCallback(), nullptr);
    }
};
}

TEST (SelectSourceWizard, FitsAPictureIntoThePhotoByNumbers)
{
    struct Case { int w, h, photoW, photoH; juce::Rectangle<int> expected; };
    // The smaller ratio sets the size. For 400 x 100 it is 300 / 400 = 0.75, giving 300 x 75 at y
    // (200 - 75) / 2 = 62.5, cut to 62. For 100 x 400 it is 0.5, giving 50 x 200 at x 125. The
    // one-pixel picture is not enlarged, although it would fit at four times its size.
    const Case cases[] {
        { 400, 100, 300, 200, { 0, 62, 300, 75 } },  // letterboxed
        { 100, 400, 300, 200, { 125, 0, 50, 200 } }, // pillarboxed
        { 1, 50, 300, 200, { 0, 0, 1, 50 } },        // one pixel wide: its own size
        { 400, 100, 0, 0, { 0, 0, 400, 100 } },      // no photo: its own size
    };
    for (const auto& c : cases)
        EXPECT_EQ (SelectSourceWizard::fitIntoPhoto (c.w, c.h, c.photoW, c.photoH), c.expected) << c.w << " x " << c.h;
}

TEST_F (WizardFixture, TheSourceButtonOpensTheWizardOverTheCanvas)
{
    EXPECT_EQ (row (0)->getSourceButton(), nullptr) << "only a layer that asks has the button";
    auto* button = row (1)->getSourceButton();
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getName(), "srcImageButton");
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (45, 11, 20, 20));

    auto* wizard = open();
    ASSERT_NE (wizard, nullptr);
    EXPECT_EQ (document->getPaintCallback(), wizard);
    EXPECT_EQ (toolkit.currentTool, wizard->getPlacementTool());
    ASSERT_NE (wizard->getSlideIn(), nullptr);
    EXPECT_EQ (wizard->getSlideIn()->getName(), "maskSlideinComponent");
    EXPECT_EQ (wizard->getSlideIn()->getParentComponent(), &rightColumn);
    EXPECT_EQ (wizard->getWidth(), 256);
    EXPECT_EQ (wizard->getImageSlot()->getName(), "customImageComponent");
    EXPECT_TRUE (wizard->isParentOf (wizard->getImageSlot())) << "the slot is on the page";

    // Nothing is drawn before a picture is loaded; then it lies letterboxed at 75 %.
    EXPECT_EQ (paintedBy (*wizard).getPixelAt (150, 100), juce::Colours::black);
    auto picture = test_support::solidImage (400, 100, packColour (255, 255, 255, 255));
    wizard->customImageChosen (picture.get(), "picture.png");
    const auto& placement = wizard->getSourcePlacement();
    // scale holds the size in pixels, not a factor. The centre's y is 62 + 75 / 2 = 99.5, so the
    // cut half pixel from the fit stays visible here.
    EXPECT_EQ (pointOf (placement.scale), juce::Point<float> (300.0f, 75.0f));
    EXPECT_EQ (pointOf (placement.center), juce::Point<float> (150.0f, 99.5f));
    EXPECT_TRUE (placement.isSelected);
    const auto view = paintedBy (*wizard);
    // 75 % of 255 is 191.25, hence the margin of 1. The picture covers y 62 to 137, so the points
    // at 50 and 150 below must stay black.
    EXPECT_NEAR (view.getPixelAt (150, 100).getRed(), 191, 1) << "white at 75 % over black";
    EXPECT_EQ (view.getPixelAt (150, 50), juce::Colours::black) << "above the letterbox";
    EXPECT_EQ (view.getPixelAt (150, 150), juce::Colours::black) << "below it";

    // A second picture replaces the first and is fitted afresh.
    auto tall = test_support::solidImage (100, 400, packColour (255, 255, 255, 255));
    wizard->customImageChosen (tall.get(), "tall.png");
    // Fitted from the new picture's own size: 50 x 200 at x 125 has its centre at 150, 100.
    // Nothing of the first placement is kept.
    EXPECT_EQ (pointOf (wizard->getSourcePlacement().scale), juce::Point<float> (50.0f, 200.0f));
    EXPECT_EQ (pointOf (wizard->getSourcePlacement().center), juce::Point<float> (150.0f, 100.0f));
    EXPECT_EQ (wizard->getSourceImage()->width, 100);

    // Removing the picture lets go of it and its display image: nothing is drawn any more.
    wizard->customImageChosen (nullptr, {});
    EXPECT_EQ (wizard->getSourceImage(), nullptr);
    EXPECT_FALSE (wizard->getSourceDisplayImage().isValid());
    EXPECT_EQ (paintedBy (*wizard).getPixelAt (150, 100), juce::Colours::black);

    // Without a photo a picture keeps its own size at the origin.
    host.sourcePhoto = nullptr;
    wizard->customImageChosen (picture.get(), "picture.png");
    EXPECT_EQ (pointOf (wizard->getSourcePlacement().scale), juce::Point<float> (400.0f, 100.0f));
    EXPECT_EQ (pointOf (wizard->getSourcePlacement().center), juce::Point<float> (200.0f, 50.0f));

    // Closing ends the canvas presence and the panel takes the wizard with it.
    juce::Component::SafePointer<SelectSourceWizard> alive (wizard);
    wizard->getSlideIn()->slideOut();
    // Runs the end of the slide by hand; this is the call that deletes the panel and the wizard in
    // it.
    wizard->getSlideIn()->timerCallback (SxSlideInComponent::closedTimerId);
    EXPECT_EQ (alive.getComponent(), nullptr);
    EXPECT_EQ (row (1)->getSourceWizard(), nullptr);
    expectOffCanvas();
}

TEST_F (WizardFixture, AWizardWhoseRowOrPanelGoesLetsGoOfTheCanvas)
{
    // The panel rebuilds its rows while the wizard is open: it closes at once, without its row.
    auto* wizard = open();
    ASSERT_NE (wizard, nullptr);
    juce::Component::SafePointer<SelectSourceWizard> alive (wizard);
    juce::Component::SafePointer<SxSlideInComponent> slideIn (wizard->getSlideIn());
    auto picture = test_support::solidImage (40, 30);
    wizard->customImageChosen (picture.get(), "picture.png");
    panel->rebuild();
    // The canvas is freed by the rebuild itself, not by the end of the slide, which has yet to
    // come.
    expectOffCanvas();
    ASSERT_NE (alive.getComponent(), nullptr) << "it slides out with its panel";
    EXPECT_TRUE (slideIn->isTimerRunning (SxSlideInComponent::closedTimerId));
    // Only has to run without its row, which the rebuild has deleted; the picture it draws is not
    // checked.
    paintedBy (*wizard);
    slideIn->timerCallback (SxSlideInComponent::closedTimerId);
    EXPECT_EQ (alive.getComponent(), nullptr);
    expectOffCanvas();

    // The panel deleted with its wizard still open: the wizard's destructor lets go.
    wizard = open();
    ASSERT_NE (wizard, nullptr);
    EXPECT_NE (toolkit.currentTool, nullptr);
    // Deletes the slide-in panel directly, with no closing step before it, and the wizard goes
    // with it as its content.
    delete wizard->getSlideIn();
    expectOffCanvas();

    // Escape closes the panel rather than orphaning the wizard.
    wizard = open();
    ASSERT_NE (wizard, nullptr);
    EXPECT_TRUE (wizard->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // Escape takes the dismissed timer, not the closed one used above, and the canvas has to be
    // free after that path too.
    EXPECT_TRUE (wizard->getSlideIn()->isTimerRunning (SxSlideInComponent::dismissedTimerId));
    wizard->getSlideIn()->timerCallback (SxSlideInComponent::dismissedTimerId);
    expectOffCanvas();
}
