#include "toolkit/widgets/SxToolTabController.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/core/SxToolkitModel.h"
#include "toolkit/core/ToolkitHost.h"
#include "toolkit/widgets/SxImageComponent.h"
#include "toolkit/widgets/ToolkitPictures.h"

SxToolTabController::SxToolTabController (SxToolkitLayerSelection* selection)
    : SxComponent ({}), layerSelection (selection)
{
}

SxToolTabController::~SxToolTabController()
{
    releaseToolComponents();
    if (separator != nullptr && separator->getParentComponent() == nullptr)
        delete separator;
    if (optionsArea != nullptr && optionsArea->getParentComponent() == nullptr)
        delete optionsArea;
}

SxToolkitLayerSelection* SxToolTabController::getSelection() const
{
    return layerSelection != nullptr ? layerSelection : ToolkitHost::get().layerSelection();
}

void SxToolTabController::releaseToolComponents()
{
    if (optionsArea != nullptr)
        optionsArea->removeAllChildren();
    for (int i = getNumChildComponents(); --i >= 0;)
    {
        auto* child = getChildComponent (i);
        if (child != separator && child != optionsArea && child != blockingOverlay)
            removeChildComponent (child);
    }
}

void SxToolTabController::toolSelected (SxToolkitTool* tool, bool selected)
{
    if (optionsArea != nullptr)
        optionsArea->removeAllChildren();
    if (! selected || tool == nullptr)
        return;

    if (ToolkitHost::get().appTools().contains (tool))
        currentTool = tool;
    if (optionsArea != nullptr)
        if (auto* options = tool->getOptionsComponent())
            optionsArea->addAndMakeVisible (options);
}

void SxToolTabController::buildToolStrip (bool includeLayerTools, bool showOptionsArea)
{
    auto& host = ToolkitHost::get();
    releaseToolComponents();
    removeAllChildren();

    const auto appTools = host.appTools();
    juce::Array<SxToolkitTool*> layerTools;
    SxToolkitLayer* layer = nullptr;
    if (auto* selection = getSelection())
        if (selection->getSelectedToolkitLayers().size() == 1)
            layer = selection->getSelectedToolkitLayer();
    if (layer != nullptr)
        layerTools = layer->getToolkitTools();

    if (appTools.isEmpty() && layerTools.isEmpty())
    {
        if (blockingOverlay != nullptr)
            addAndMakeVisible (blockingOverlay);
        return;
    }

    // The current tool: kept while shown and selected, else the layer's active tool, else
    // the default tool, else the layer's first.
    if (currentTool != nullptr && ! appTools.contains (currentTool) && ! layerTools.contains (currentTool))
        currentTool = nullptr;
    if (layer != nullptr)
        if (auto* active = layer->getActiveToolkitTool())
            if (currentTool == nullptr || ! currentTool->isSelected())
                currentTool = active;
    if (currentTool == nullptr)
        currentTool = host.getPanTool();
    if (currentTool == nullptr && ! layerTools.isEmpty())
        currentTool = layerTools.getFirst();

    int x = 0;
    auto addTools = [&] (const juce::Array<SxToolkitTool*>& tools)
    {
        for (auto* tool : tools)
        {
            if (tool == nullptr)
                continue;
            tool->setToolCallback (0, this);
            if (auto* button = tool->getToolButton())
            {
                addAndMakeVisible (button);
                setBoundsExpression (*button, juce::String (x) + ", 3, left + 24, top + 24");
            }
            x += 39;
        }
    };
    addTools (appTools);
    if (includeLayerTools && layer != nullptr)
        addTools (layerTools);

    delete separator;
    separator = new SxImageComponent ({});
    separator->setImage (getToolkitPicture (ToolkitPicture::toolSeparator), juce::RectanglePlacement::stretchToFit);
    addAndMakeVisible (separator);
    setBoundsExpression (*separator, juce::String (x + 3) + ", 3, left + 2, top + 23");

    if (optionsArea != nullptr)
        optionsArea->removeAllChildren();
    delete optionsArea;
    optionsArea = new SxComponent ("toolInsideUIComponent");
    setBoundsExpression (*optionsArea, juce::String (x + 23) + ", 0, left + parent.width, top + 24 + 3");
    addChildComponent (optionsArea);
    optionsArea->setVisible (showOptionsArea);

    if (currentTool != nullptr)
    {
        host.setCurrentTool (currentTool);
        if (auto* options = currentTool->getOptionsComponent())
            optionsArea->addAndMakeVisible (options);
    }

    if (blockingOverlay != nullptr)
        addAndMakeVisible (blockingOverlay);
}

void SxToolTabController::setComponentEnabled (bool shouldBeEnabled)
{
    delete blockingOverlay;
    blockingOverlay = nullptr;
    if (! shouldBeEnabled)
    {
        blockingOverlay = new SxComponent ("blockingComponent");
        addAndMakeVisible (blockingOverlay);
        setBoundsExpression (*blockingOverlay, "0, 0, left + parent.width, top + parent.height");
    }
    SxComponent::setComponentEnabled (shouldBeEnabled);
}
