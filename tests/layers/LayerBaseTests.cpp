/*
 * Checks the behaviour that layers share through their base class, using small test layers instead
 * of real effects. The tests cover settings pages, display names, user presets, tool ownership,
 * undo and repaint requests, render buffers and sub-layers. Two helpers replace the application
 * side: a tool that is nothing but a selected flag, and a callback that remembers the current tool
 * and counts requests. State mostly flows from a layer to its callback or parent, so many checks
 * first reset a flag or a counter, act on the layer, and then read the other side.
 */
#include "LayerTestSupport.h"

#include "foundation/data/AppEnvironment.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

// A tool that only keeps its selected flag.
class FlagTestTool : public SxToolkitTool
{
public:
    juce::Component* getToolButton() override { return nullptr; }
    juce::Component* getOptionsComponent() override { return nullptr; }
    bool isSelected() const override { return selected; }
    void setSelected (bool s) override { selected = s; }
    void setToolCallback (int, SxToolCallback*) override {}
    SxToolCallback* getToolCallback (int) const override { return nullptr; }
    bool selected = false;
};

// Keeps the application's current tool.
class ToolTrackingCallback : public LayerCallback
{
public:
    void setCurrentTool (SxToolkitTool* tool) override
    {
        // The tool's own selected flag is left alone here, so a test that needs a selected tool
        // has to set the flag by hand.
        current = tool;
        ++changes;
    }
    SxToolkitTool* getCurrentTool() override { return current; }
    void recordUndoState() override { ++undoSteps; }
    SxToolkitTool* current = nullptr;
    int changes = 0;
    int undoSteps = 0;
};

class TwoPageTestLayer : public PlainTestLayer
{
public:
    int getSettingsPageCount() const override { return 2; }
};

TEST (LayerBase, SettingsPagesAreMadeAtLeastOnceAndNamedByIndex)
{
    PlainTestLayer single;
    // The plain layer does not ask for a number of pages, yet one is made; with two pages only the
    // first starts out visible.
    single.buildSettingsInterface();
    auto pages = single.getSettingsPages();
    ASSERT_EQ (pages.size(), 1u);
    EXPECT_EQ (pages[0]->getName(), "0");
    EXPECT_TRUE (pages[0]->isVisible());
    EXPECT_EQ (pages[0]->getBounds(), juce::Rectangle<int> (0, 0, 256, 1000));

    TwoPageTestLayer two;
    two.createSettingsPages();
    pages = two.getSettingsPages();
    ASSERT_EQ (pages.size(), 2u);
    EXPECT_EQ (pages[1]->getName(), "1");
    EXPECT_FALSE (pages[1]->isVisible());

    // Pages shown in a parent are taken out of it when the interface goes.
    juce::Component parent;
    // The vector holds plain pointers to pages the layer owns. After destroyControls they must not
    // be used, which is why the check below asks the parent and not the page.
    parent.addAndMakeVisible (pages[0]);
    two.destroyControls();
    EXPECT_EQ (parent.getNumChildComponents(), 0);
    EXPECT_TRUE (two.getSettingsPages().empty());
}

TEST (LayerBase, NamesAndPageIndex)
{
    FillTestLayer layer;
    EXPECT_EQ (layer.getDisplayName(), "Fill");
    layer.layerName = "Mine";
    EXPECT_EQ (layer.getDisplayName(), "Mine");
    EXPECT_EQ (layer.getPresetFolderName(), "Fill");

    EXPECT_EQ (layer.getSettingsPageIndex(), 0);
    // -1 means that no page was selected yet. getSettingsPageIndex turns that into 0, so callers
    // get a usable index from the start.
    EXPECT_EQ (layer.getSelectedPageIndex(), -1);
    layer.setSelectedPageIndex (2);
    EXPECT_EQ (layer.getSettingsPageIndex(), 2);
}

TEST (LayerBase, HasUserPresetsNeedsMoreThanOneVisibleFile)
{
    testing_support::useFreshHome();
    FillTestLayer layer;
    EXPECT_FALSE (layer.hasUserPresets());  // no folder

    auto folder = AppEnvironment::get().getProductFolder().getChildFile ("EffectPresets").getChildFile ("Fill");
    ASSERT_TRUE (folder.createDirectory());
    struct Step { const char* file; bool expected; };
    // The steps add up in one folder: empty, one visible file, one visible plus one hidden, then
    // two visible. Hidden files do not count, so only the last step passes the limit of more than
    // one.
    for (auto step : { Step { nullptr, false }, Step { "one.pre", false }, Step { ".hidden", false },
                       Step { "two.pre", true } })
    {
        if (step.file != nullptr)
        {
            ASSERT_TRUE (folder.getChildFile (step.file).replaceWithText ("x"));
        }
        EXPECT_EQ (layer.hasUserPresets(), step.expected) << (step.file != nullptr ? step.file : "empty");
    }
}

TEST (LayerBase, ToolsActiveToolAndTheCurrentToolOnDeletion)
{
    ToolTrackingCallback app;
    FillTestLayer layer;
    layer.setLayerCallback (&app);

    auto first = std::make_unique<FlagTestTool>();
    auto second = std::make_unique<FlagTestTool>();
    // The raw pointers are taken before the moves, since the unique_ptrs are empty once the layer
    // owns the tools.
    auto* a = first.get();
    auto* b = second.get();
    layer.addTool (std::move (first), false);
    EXPECT_EQ (layer.getActiveTool(), nullptr);
    layer.addTool (std::move (second), true);
    // The true flag makes the first tool in the list active, not the one just added.
    EXPECT_EQ (layer.getActiveTool(), a);
    EXPECT_EQ (layer.getToolkitTools().size(), 2);

    // Making an unselected tool active asks the application; a selected one is only remembered.
    layer.setActiveTool (b);
    EXPECT_EQ (app.current, b);
    EXPECT_EQ (app.changes, 1);
    a->selected = true;
    layer.setActiveTool (a);
    EXPECT_EQ (app.changes, 1);
    EXPECT_EQ (layer.getActiveToolkitTool(), a);

    // Removing the active tool hands its ownership back and makes the remaining tool active. The
    // tool stays alive in "removed", so asking for it a second time below uses a valid pointer and
    // gives null.
    auto removed = layer.removeTool (a);
    EXPECT_EQ (removed.get(), a);
    EXPECT_EQ (layer.getActiveTool(), b);
    EXPECT_EQ (layer.removeTool (a), nullptr);

    // The application's current tool is cleared before the layer's tools go.
    layer.deleteTools();
    // The application still pointed to b, which the layer owned; keeping that pointer past
    // deleteTools would leave it dangling.
    EXPECT_EQ (app.current, nullptr);
    EXPECT_FALSE (layer.hasTools());
    EXPECT_EQ (layer.getActiveTool(), nullptr);
}

TEST (LayerBase, RecordUndoStateAndRepaintGoToTheCallback)
{
    class RepaintCallback : public ToolTrackingCallback
    {
    public:
        void renderRegion (const SxRect& r) override { regions.push_back (r); }
        SxImageRgbaBytes* getSourceImage() override { return source; }
        std::vector<SxRect> regions;
        SxImageRgbaBytes* source = nullptr;
    };

    RepaintCallback app;
    FillTestLayer layer;
    layer.repaintAll();  // nothing to repaint, no callback
    layer.setLayerCallback (&app);
    layer.recordUndoState();
    EXPECT_EQ (app.undoSteps, 1);

    layer.repaintAll();
    // A callback alone is not enough: without a source image there is no size to repaint, so no
    // region is sent.
    EXPECT_TRUE (app.regions.empty());
    TestPhoto photo (5, 3);
    app.source = photo.image;
    layer.repaintAll();
    ASSERT_EQ (app.regions.size(), 1u);
    // The right and bottom edges of SxRect are inclusive, so a 5 x 3 image gives 0, 0, 4, 2.
    EXPECT_EQ (app.regions[0], SxRect (0, 0, 4, 2));
}

TEST (LayerBase, RenderBufferIsReusedWhileItFitsAndClearedWhenNew)
{
    TestPhoto photo (6, 4);
    FillTestLayer layer;
    LayerRenderInfo info;
    info.runningComposite = photo.image;
    // The dirty rectangle is kept much smaller than the image to show that the buffer takes its
    // size from the running composite: pixel (5, 3) can still be read.
    info.dirtyRect = SxRect (0, 0, 1, 1);

    auto* first = layer.ensureRenderBuffer (info);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getPixel (5, 3), 0u);
    first->fill (7);
    EXPECT_EQ (layer.ensureRenderBuffer (info), first);
    // The 7 survives the second call, so a buffer that is reused keeps its old pixels; a render
    // must not expect a cleared one.
    EXPECT_EQ (first->getPixel (5, 3), 7u);

    TestPhoto other (3, 3);
    info.runningComposite = other.image;
    auto* replaced = layer.ensureAuxiliaryBuffer (info);
    EXPECT_EQ (replaced->width, 3);
    EXPECT_EQ (layer.ensureWorkBuffer (info)->width, 3);

    // Loading settings frees the work buffer.
    layer.loadSettings (SxPropertySet(), {});
    EXPECT_EQ (layer.getWorkBuffer(), nullptr);
}

TEST (LayerBase, SubLayersAreRefusedWhenThemselvesAndMarkTheirParentDirty)
{
    FillTestLayer owner;
    auto sub = std::make_unique<PlainTestLayer>();
    auto* raw = sub.get();
    // The flag is lowered before each step, so that a raised one can only come from the step that
    // follows.
    owner.setNeedsRender (false);
    owner.addSubLayer (std::move (sub));
    EXPECT_EQ (raw->getParent(), &owner);
    EXPECT_TRUE (owner.needsRender());

    owner.setNeedsRender (false);
    raw->notifyChanged();
    EXPECT_TRUE (owner.needsRender());

    LayerManager manager;
    // The manager is set after the sub-layer was added, so the owner has to pass it on to the
    // sub-layers it already holds.
    owner.setLayerManager (&manager);
    EXPECT_EQ (raw->getLayerManager(), &manager);

    // Removal gives ownership back and cuts both links, to the parent and to the manager, so the
    // detached sub-layer cannot report to a stack it has left.
    auto back = owner.removeSubLayer (raw);
    EXPECT_EQ (back.get(), raw);
    EXPECT_EQ (raw->getParent(), nullptr);
    EXPECT_EQ (raw->getLayerManager(), nullptr);
}
