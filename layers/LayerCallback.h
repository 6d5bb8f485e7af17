#pragma once

#include "foundation/geometry/SxRect.h"

class SxImageRgbaBytes;
class SxToolkitTool;

// How a layer reaches the main component. Every answer has a harmless default so that
// private stacks (preset thumbnails, tests) implement only what they use.
class LayerCallback
{
public:
    virtual ~LayerCallback() = default;

    // The working photo the document shows (not owned by the caller).
    virtual SxImageRgbaBytes* getSourceImage() { return nullptr; }
    // The full-resolution photo.
    virtual SxImageRgbaBytes* getOriginalImage() { return nullptr; }
    virtual void repaintDocument() {}
    // Records one undo step of the whole stack.
    virtual void recordUndoState() {}
    // Makes the tool the application's current tool (null: none), unless the selected
    // layer refuses the change.
    virtual void setCurrentTool (SxToolkitTool* /*tool*/) {}
    virtual SxToolkitTool* getCurrentTool() { return nullptr; }
    // The application's pan tool.
    virtual SxToolkitTool* getPanTool() { return nullptr; }
    // Re-composites the region of the document synchronously and repaints it.
    virtual void renderRegion (const SxRect& /*region*/) {}
};
