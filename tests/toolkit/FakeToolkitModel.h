/*
 * Supplies simple in-memory tools, layers, a layer selection and a document for toolkit tests. A
 * test fills the public fields, hands the objects to the code under test and reads the fields
 * back. Layers and selections only borrow the pointers they list, so the test keeps those objects
 * alive; a tool owns its two components.
 */
#pragma once

#include "toolkit/core/SxCallbackInterfaces.h"
#include "toolkit/core/SxToolkitModel.h"

#include <functional>
#include <memory>

// Test doubles of the layer stack's selection, a layer and a tool, as the toolkit sees
// them. A tool owns its button and its options component, as document/'s tools do.
class FakeTool : public SxToolkitTool
{
public:
    explicit FakeTool (const juce::String& name)
        : button (std::make_unique<juce::TextButton> (name)), options (std::make_unique<juce::Component> ("toolUIComponent"))
    {
    }

    juce::Component* getToolButton() override { return button.get(); }
    juce::Component* getOptionsComponent() override { return options.get(); }
    bool isSelected() const override { return selected; }
    void setSelected (bool shouldBeSelected) override
    {
        // Stored before the callbacks run, so one that asks isSelected gets the new state. Both
        // slots are told, 0 first, even when the state has not changed.
        selected = shouldBeSelected;
        for (auto* callback : callbacks)
            if (callback != nullptr)
                callback->toolSelected (this, selected);
    }
    // The mask keeps any slot number inside the array of two: 2 maps to 0 and 3 to 1.
    void setToolCallback (int slot, SxToolCallback* callback) override { callbacks[slot & 1] = callback; }
    SxToolCallback* getToolCallback (int slot) const override { return callbacks[slot & 1]; }

    std::unique_ptr<juce::TextButton> button;
    std::unique_ptr<juce::Component> options;
    bool selected = false;
    SxToolCallback* callbacks[2] {};
};

class FakeLayer : public SxToolkitLayer
{
public:
    juce::Array<SxToolkitTool*> getToolkitTools() override { return tools; }
    SxToolkitTool* getActiveToolkitTool() override { return activeTool; }
    int getSelectedPageIndex() const override { return selectedPageIndex; }
    void setSelectedPageIndex (int index) override
    {
        selectedPageIndex = index;
        // Counts writes of an unchanged index too, so a test can tell a redundant write from none.
        ++pageIndexWrites;
    }

    juce::Array<SxToolkitTool*> tools;
    SxToolkitTool* activeTool = nullptr;
    int selectedPageIndex = 0;
    int pageIndexWrites = 0;
};

class FakeLayerSelection : public SxToolkitLayerSelection
{
public:
    juce::Array<SxToolkitLayer*> getSelectedToolkitLayers() override { return selected; }
    // The first in the list when several layers are selected, null when there are none.
    SxToolkitLayer* getSelectedToolkitLayer() override { return selected.isEmpty() ? nullptr : selected.getFirst(); }

    juce::Array<SxToolkitLayer*> selected;
};

// The document view's model: view and document coordinates are the same; the shown
// image's pixels come from pixelAt (0 outside width x height).
class FakeToolkitDocument : public SxToolkitDocument
{
public:
    void setMouseInterceptCallback (GenericAppDocumentMouseInterceptCallback* callback) override { intercept = callback; }
    GenericAppDocumentMouseInterceptCallback* getMouseInterceptCallback() const override { return intercept; }
    juce::Point<float> viewToDocument (float x, float y) const override { return { x, y }; }
    uint32_t getPixelColourAt (juce::Point<float> viewPoint) const override
    {
        const int x = (int) viewPoint.x, y = (int) viewPoint.y;
        // The sign is tested on the floats because the cast truncates towards zero: -0.5 would
        // become pixel 0 and pass as inside. At the other end 99.9 is pixel 99 and inside, while
        // 100 is outside. An empty pixelAt also gives 0, since calling it would throw.
        if (viewPoint.x < 0.0f || viewPoint.y < 0.0f || x >= width || y >= height || ! pixelAt)
            return 0;
        return pixelAt (x, y);
    }

    GenericAppDocumentMouseInterceptCallback* intercept = nullptr;
    int width = 100, height = 100;
    std::function<uint32_t (int, int)> pixelAt;
};
