#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

class SxToolCallback;

// What the toolkit's tabs, tool strip and colour picker need of the layer stack, the
// editing tools and the document view. Those live above the toolkit (layers/, document/)
// and implement these interfaces; the toolkit never includes their headers.

// An editing tool as the tool strip sees it. document/'s SxTool implements it.
class SxToolkitTool
{
public:
    virtual ~SxToolkitTool() = default;

    // The tool's button in the tool strip; owned by the tool.
    virtual juce::Component* getToolButton() = 0;
    // The tool's one options component, named "toolUIComponent", made with the tool;
    // owned by the tool (the strip only re-parents it).
    virtual juce::Component* getOptionsComponent() = 0;
    // Whether the tool's button is the selected (current) tool.
    virtual bool isSelected() const = 0;
    // Stores the selected flag, then tells toolSelected (tool, selected) to each callback
    // that is set.
    virtual void setSelected (bool selected) = 0;
    // A tool holds two callbacks: slot 0 is the tool strip's, slot 1 its owner's.
    virtual void setToolCallback (int slot, SxToolCallback* callback) = 0;
    virtual SxToolCallback* getToolCallback (int slot) const = 0;
};

// A layer as the tabs and the tool strip see it: its tools (owned by the layer, in the
// order they were added), its current tool and the settings page last chosen by a tab.
class SxToolkitLayer
{
public:
    virtual ~SxToolkitLayer() = default;

    virtual juce::Array<SxToolkitTool*> getToolkitTools() = 0;
    // Null when the layer has no current tool.
    virtual SxToolkitTool* getActiveToolkitTool() = 0;
    virtual int getSelectedPageIndex() const = 0;
    virtual void setSelectedPageIndex (int index) = 0;
};

// The selection of the layer stack.
class SxToolkitLayerSelection
{
public:
    virtual ~SxToolkitLayerSelection() = default;

    // The selected top-level layers, bottom-up; empty when none is selected.
    virtual juce::Array<SxToolkitLayer*> getSelectedToolkitLayers() = 0;
    // The first selected layer or sub-layer, or null.
    virtual SxToolkitLayer* getSelectedToolkitLayer() = 0;
};

// While installed on the document view, it receives the view's mouse events instead of
// the view. Six operations in this order, each empty by default; not deleted through
// this interface.
class GenericAppDocumentMouseInterceptCallback
{
public:
    virtual void mouseUp (const juce::MouseEvent&) {}
    virtual void mouseMove (const juce::MouseEvent&) {}
    virtual void mouseDown (const juce::MouseEvent&) {}
    virtual void mouseDrag (const juce::MouseEvent&) {}
    virtual void mouseEnter (const juce::MouseEvent&) {}
    virtual void mouseExit (const juce::MouseEvent&) {}

protected:
    ~GenericAppDocumentMouseInterceptCallback() = default;
};

// The document view as the colour picker sees it. document/'s GenericAppDocument
// implements it.
class SxToolkitDocument
{
public:
    virtual ~SxToolkitDocument() = default;

    // Installs (or, with null, removes) the intercept; not owned.
    virtual void setMouseInterceptCallback (GenericAppDocumentMouseInterceptCallback* callback) = 0;
    virtual GenericAppDocumentMouseInterceptCallback* getMouseInterceptCallback() const = 0;
    // The document (image pixel) point under a view point.
    virtual juce::Point<float> viewToDocument (float x, float y) const = 0;
    // The packed colour (alpha in bits 0-7) of the shown image's pixel under a view point;
    // 0 outside the image or when none is shown.
    virtual uint32_t getPixelColourAt (juce::Point<float> viewPoint) const = 0;
};
