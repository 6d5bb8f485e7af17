/*
 * Lays out a strip of tool buttons, a separator and a scroller with the current tool's options.
 * buildToolStrip rebuilds it all from the host's application tools and the tools of a single
 * selected layer, settles the current tool and passes it to the host; toolSelected then swaps the
 * options. Buttons and options components come from the tools, so they are taken out of the strip
 * and not deleted here, while the separator, the options area and the overlay are made here. The
 * overlay must stay the front child to cover the rest.
 */
#include "toolkit/widgets/SxToolTabController.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/core/SxToolkitModel.h"
#include "toolkit/core/ToolkitHost.h"
#include "toolkit/widgets/SxImageComponent.h"
#include "toolkit/widgets/ToolkitPictures.h"

// Holds the options area. The area is as wide as the furthest right edge of the options'
// controls, at least as wide as the scroller; wider, a thin bar under the row scrolls it.
class SxToolTabController::OptionsScroller : public juce::Viewport
{
public:
    OptionsScroller() : juce::Viewport ("toolOptionsScroller")
    {
        setScrollBarsShown (false, true);
        setScrollBarThickness (barThickness);
    }

    void resized() override
    {
        juce::Viewport::resized();
        fitArea();
    }

    void fitArea()
    {
        auto* area = getViewedComponent();
        // The scroller can be resized before buildToolStrip has given it an area.
        if (area == nullptr)
            return;
        // A control's right edge is relative to its options component, so that component's x is
        // added. Hidden controls take no room.
        int rowRight = 0;
        for (auto* options : area->getChildren())
            for (auto* control : options->getChildren())
                if (control->isVisible())
                    rowRight = juce::jmax (rowRight, options->getX() + control->getRight());
        // The bar takes its height from the area: in a scroller of 300 by 30, controls ending at
        // 420 give an area of 420 by 27, and controls ending at 250 give 300 by 30.
        const bool scrolls = rowRight > getWidth();
        area->setSize (juce::jmax (getWidth(), rowRight), juce::jmax (0, getHeight() - (scrolls ? barThickness : 0)));
    }

private:
    static constexpr int barThickness = 3;
};

SxToolTabController::SxToolTabController (SxToolkitLayerSelection* selection)
    : SxComponent ({}), layerSelection (selection), optionsScroller (std::make_unique<OptionsScroller>())
{
}

SxToolTabController::~SxToolTabController()
{
    // The tools' components leave the strip and the options area before either is destroyed.
    releaseToolComponents();
    // The scroller never owns the area: it is the strip's to delete.
    optionsScroller->setViewedComponent (nullptr, false);
    // buildToolStrip can return early after removeAllChildren, which leaves the separator without
    // a parent; it is deleted here in that case.
    if (separator != nullptr && separator->getParentComponent() == nullptr)
        delete separator;
    if (optionsArea != nullptr && optionsArea->getParentComponent() == nullptr)
        delete optionsArea;
}

juce::Viewport* SxToolTabController::getOptionsScroller() const noexcept
{
    return optionsScroller.get();
}

SxToolkitLayerSelection* SxToolTabController::getSelection() const
{
    // Looked up at each call, so without a selection of its own the strip follows the host's.
    return layerSelection != nullptr ? layerSelection : ToolkitHost::get().layerSelection();
}

void SxToolTabController::releaseToolComponents()
{
    if (optionsArea != nullptr)
        optionsArea->removeAllChildren();
    // Runs backwards because each removal shifts the children after it.
    for (int i = getNumChildComponents(); --i >= 0;)
    {
        auto* child = getChildComponent (i);
        if (child != separator && child != optionsScroller.get() && child != blockingOverlay)
            removeChildComponent (child);
    }
}

void SxToolTabController::toolSelected (SxToolkitTool* tool, bool selected)
{
    // Deselection empties the area as well, so when tools change, the report for the newly
    // selected one has to come last.
    if (optionsArea != nullptr)
        optionsArea->removeAllChildren();
    if (! selected || tool == nullptr)
        return;

    // A layer tool shows its options without becoming currentTool here; buildToolStrip takes it
    // from the layer's active tool instead.
    if (ToolkitHost::get().appTools().contains (tool))
        currentTool = tool;
    showOptions (tool->getOptionsComponent());
}

void SxToolTabController::showOptions (juce::Component* options)
{
    if (optionsArea == nullptr || options == nullptr)
        return;
    optionsArea->addAndMakeVisible (options);
    // The options fill the area as wide as the scroller first, so that their controls are
    // placed, then the area takes the row's width.
    optionsArea->setSize (optionsScroller->getWidth(), optionsScroller->getHeight());
    optionsScroller->fitArea();
    // Back to the left end, so that scrolling done for the previous tool does not hide the start
    // of this row.
    optionsScroller->setViewPosition (0, 0);
}

void SxToolTabController::buildToolStrip (bool includeLayerTools, bool showOptionsArea)
{
    auto& host = ToolkitHost::get();
    releaseToolComponents();
    // Detaches the strip's own parts too, without deleting them; they are replaced or added again
    // below.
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
        // A disabled strip keeps its overlay even when there is nothing to show.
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
            // Each slot is a button 24 wide and a gap of 15. Three tools start at 0, 39 and 78 and
            // leave x at 117, which puts the separator at 120 and the scroller at 140. A null tool
            // takes no slot; a tool without a button leaves its slot empty.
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

    // The order matters: the old area leaves the scroller, then gives up the tool's options
    // component, and is deleted last, so nothing still in use goes with it.
    optionsScroller->setViewedComponent (nullptr, false);
    if (optionsArea != nullptr)
        optionsArea->removeAllChildren();
    delete optionsArea;
    optionsArea = new SxComponent ("toolInsideUIComponent");
    optionsScroller->setViewedComponent (optionsArea, false);
    optionsArea->setVisible (showOptionsArea);
    setBoundsExpression (*optionsScroller, juce::String (x + 23) + ", 0, parent.width, top + parent.height");
    // Added without being made visible, because showOptionsArea decides that on the next line.
    addChildComponent (optionsScroller.get());
    optionsScroller->setVisible (showOptionsArea);

    if (currentTool != nullptr)
    {
        // The host is told first: should that lead to toolSelected, which empties the area,
        // showOptions still fills it afterwards.
        host.setCurrentTool (currentTool);
        showOptions (currentTool->getOptionsComponent());
    }

    // Added last, so that it lies in front of the new buttons and options.
    if (blockingOverlay != nullptr)
        addAndMakeVisible (blockingOverlay);
}

void SxToolTabController::setComponentEnabled (bool shouldBeEnabled)
{
    // The old overlay goes first, so disabling twice does not stack two of them. The pointer is
    // cleared because buildToolStrip adds the overlay whenever it is not null.
    delete blockingOverlay;
    blockingOverlay = nullptr;
    if (! shouldBeEnabled)
    {
        // An empty component over the whole strip, which takes the mouse clicks meant for the
        // buttons and options below it.
        blockingOverlay = new SxComponent ("blockingComponent");
        addAndMakeVisible (blockingOverlay);
        setBoundsExpression (*blockingOverlay, "0, 0, left + parent.width, top + parent.height");
    }
    SxComponent::setComponentEnabled (shouldBeEnabled);
}
