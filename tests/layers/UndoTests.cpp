#include "LayerStackTestSupport.h"

#include "layers/LayerUndoController.h"

#include <gtest/gtest.h>

namespace
{
// The main component's side of the undo history.
class UndoHost : public LayerUndoControllerCallback
{
public:
    bool isPhotoOpen() override { return photoOpen; }
    void clearCurrentTool() override { ++toolClears; }
    juce::PropertySet& getMainSettings() override { return settings; }
    LayerCallback* getLayerCallback() override { return &layerCallback; }
    void layerStackRestored() override { ++restores; }

    bool photoOpen = true;
    int toolClears = 0;
    int restores = 0;
    juce::PropertySet settings;
    LayerCallback layerCallback;
};

struct UndoFixture
{
    UndoFixture() : photo (4, 4), undo (manager, host)
    {
        registerTestPrototypes();
        addPhotoLayer (manager, photo.image);
        layer = appendTestLayer<FillTestLayer> (manager);
        manager.selectLayer (layer, true);
    }

    // Records the state with the selected layer's strength at value.
    void record (float value)
    {
        selectedLayer()->strength = value;
        undo.recordUndoState();
    }
    FillTestLayer* selectedLayer() { return dynamic_cast<FillTestLayer*> (manager.getSelectedLayer()); }

    TestPhoto photo;
    LayerManager manager;
    UndoHost host;
    LayerUndoController undo;
    FillTestLayer* layer = nullptr;
};
}

TEST (SxUndo, EmptyHistoryAndReset)
{
    SxUndo history;
    EXPECT_EQ (history.getCurrent(), -1);
    EXPECT_EQ (history.getRedoLimit(), -1);
    EXPECT_EQ (history.stepForward().getAllProperties().size(), 0);
    EXPECT_EQ (history.getCurrent(), -1);
    EXPECT_EQ (history.stepBack().getAllProperties().size(), 0);
    EXPECT_EQ (history.getCurrent(), -1);  // not 0: slot 0 is empty

    SxPropertySet s;
    s.setIntValue ("k", 1);
    history.push (s);
    EXPECT_EQ (history.getCurrent(), 0);
    history.reset();
    EXPECT_EQ (history.getCurrent(), -1);
    EXPECT_EQ (history.getRedoLimit(), -1);
}

TEST (LayerUndo, OperationsAgainstCurrentIndexAndRestoredState)
{
    // Each step: an operation, the history's current index after it, the selected layer's
    // strength afterwards and whether a snapshot was restored. Before an undo or redo the
    // strength is set to -1, an unrecorded change that only a restore replaces.
    enum Op { record, undoStep, redoStep };
    struct Step { Op op; float value; int current; float strength; bool restored; };
    const std::vector<Step> steps {
        { record, 0.1f, 0, 0.1f, false }, { record, 0.2f, 1, 0.2f, false }, { record, 0.3f, 2, 0.3f, false },
        { record, 0.4f, 3, 0.4f, false }, { record, 0.5f, 4, 0.5f, false },
        { record, 0.6f, 4, 0.6f, false },                                    // six keep five
        { undoStep, 0, 3, 0.5f, true }, { undoStep, 0, 2, 0.4f, true }, { undoStep, 0, 1, 0.3f, true },
        { undoStep, 0, 0, 0.2f, true },                                      // the oldest kept
        { undoStep, 0, 0, -1.0f, false },                                    // nothing further
        { redoStep, 0, 1, 0.3f, true }, { redoStep, 0, 2, 0.4f, true }, { redoStep, 0, 3, 0.5f, true },
        { redoStep, 0, 4, 0.6f, true },
        { redoStep, 0, 4, 0.6f, true },                                      // reloads the newest
        { undoStep, 0, 3, 0.5f, true }, { undoStep, 0, 2, 0.4f, true },
        { record, 0.9f, 3, 0.9f, false },                                    // ends redo
        { redoStep, 0, 3, -1.0f, false },
    };

    UndoFixture f;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const auto& s = steps[i];
        const int restoresBefore = f.host.restores;
        if (s.op == record)
        {
            f.record (s.value);
        }
        else
        {
            f.selectedLayer()->strength = -1.0f;
            if (s.op == undoStep)
                f.undo.undo();
            else
                f.undo.redo();
        }
        EXPECT_EQ (f.host.restores > restoresBefore, s.restored) << "step " << i;
        EXPECT_EQ (f.undo.getHistory().getCurrent(), s.current) << "step " << i;
        EXPECT_FLOAT_EQ (f.selectedLayer()->strength, s.strength) << "step " << i;
    }
    // Restores went through the fast path: the layer object survived.
    EXPECT_EQ (f.manager.getLayer (1), f.layer);
    EXPECT_GT (f.host.toolClears, 0);
}

TEST (LayerUndo, RestoringNothingLeavesTheStackAlone)
{
    UndoFixture f;
    f.record (0.3f);
    f.undo.undo();  // current 0: nothing earlier
    EXPECT_EQ (f.host.restores, 0);
    f.undo.redo();  // nothing newer
    EXPECT_EQ (f.host.restores, 0);

    f.host.photoOpen = false;
    f.record (0.4f);
    EXPECT_EQ (f.undo.getHistory().getCurrent(), 0);
}

TEST (LayerUndo, FreshProjectSurvivesOnlyTheFirstRecordedStep)
{
    UndoFixture f;
    f.host.settings.setValue ("freshProject", true);
    f.host.settings.setValue ("feshProject", true);
    f.record (0.1f);
    EXPECT_TRUE (f.host.settings.getBoolValue ("freshProject", false));
    EXPECT_EQ (f.host.settings.getIntValue ("freshProjectUndoCount"), 1);
    f.record (0.2f);
    EXPECT_FALSE (f.host.settings.getBoolValue ("freshProject", true));
    EXPECT_TRUE (f.host.settings.getBoolValue ("feshProject", false));  // a different key
}

TEST (LayerUndo, ActiveLayerIsRecordedOnlyForASingleSelection)
{
    UndoFixture f;
    auto* second = appendTestLayer<PlainTestLayer> (f.manager);
    f.manager.selectLayer (f.layer, true);
    SxPropertySet probe;
    f.manager.saveLayers (probe, { true, false, false, false });
    EXPECT_FALSE (probe.containsKey ("ActiveUndoLayer"));

    // A visibility change of the unselected layer is undone.
    f.undo.recordUndoState();
    second->setVisible (false);
    f.undo.recordUndoState();
    f.undo.undo();
    EXPECT_EQ (f.manager.getLayer (2), second);
    EXPECT_TRUE (second->isVisible());

    // Two selected: no active layer; the restore rebuilds the stack.
    f.manager.selectLayer (second, false);
    f.undo.recordUndoState();
    f.layer->strength = 0.7f;
    f.undo.recordUndoState();
    f.undo.undo();
    EXPECT_EQ (f.manager.getNumLayers(), 3);
    auto* rebuilt = dynamic_cast<FillTestLayer*> (f.manager.getLayer (1));
    ASSERT_NE (rebuilt, nullptr);
    EXPECT_EQ (rebuilt->renders, 0);
}
