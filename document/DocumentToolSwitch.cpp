/*
 * Keeps one tool current for a document view and lends its place to the pan tool while the space
 * bar is held. Both space-bar methods go through setCurrentTool, so the layer that may refuse a
 * tool is asked for them as well.
 */
#include "document/DocumentToolSwitch.h"

#include "document/GenericAppDocument.h"
#include "document/SxTool.h"
#include "layers/LayerManager.h"

DocumentToolSwitch::DocumentToolSwitch (GenericAppDocument& view)
    : document (view)
{
}

namespace
{
// The layer whose tools page decides about tool changes.
Layer* decidingLayer (const LayerManager* layers)
{
    if (layers == nullptr)
        return nullptr;
    if (Layer* selected = layers->getSelectedLayer())
        return selected;
    return layers->getNumLayers() == 2 ? layers->getFirstEffectLayer() : nullptr;
}
}

bool DocumentToolSwitch::setCurrentTool (SxTool* tool)
{
    SxTool* old = current.getComponent();
    if (tool == old)
        return false;

    if (Layer* layer = decidingLayer (document.getHost().getLayerManager()))
        if (! layer->allowsToolChange (tool))
            return false;

    if (old != nullptr)
        old->setSelected (false);

    current = tool;
    if (tool != nullptr)
    {
        // The tool gets its view before it is selected, so setSelected already finds the document
        // in place.
        tool->document = &document;
        document.currentTool = tool;
        tool->setSelected (true);
    }
    else
    {
        document.currentTool = nullptr;
        document.setMouseCursor (juce::MouseCursor::NormalCursor);
    }

    document.repaint();
    return true;
}

void DocumentToolSwitch::spaceBarPressed (SxTool* panTool)
{
    if (spaceHeld || panTool == nullptr || panTool->isSelected())
        return;

    spaceHeld = true;
    beforeSpaceBar = current.getComponent();
    // If the layer refuses, the earlier tool stays current and the release then finds nothing to
    // switch.
    setCurrentTool (panTool);
}

void DocumentToolSwitch::spaceBarReleased()
{
    if (! spaceHeld)
        return;

    spaceHeld = false;
    SxTool* earlier = beforeSpaceBar.getComponent();
    beforeSpaceBar = nullptr;
    if (earlier != nullptr)
        setCurrentTool (earlier);
}
