#pragma once

#include "toolkit/core/SxComponent.h"

#include <memory>

class SxImageComponent;
class SxToolkitLayerSelection;
class SxToolkitTool;

// The strip of tool buttons: the application-wide tools, then the selected layer's tools,
// a separator and the current tool's options. It decides the current tool after every
// build. The tools are never its own: it only re-parents their buttons and options, and
// takes them out again before it goes.
class SxToolTabController : public SxComponent,
                            public SxToolCallback,
                            public SxControlChangedCallback,
                            public SxMainTabControllerCallback
{
public:
    // selection: where the selected layers come from (not owned); null means the host's.
    explicit SxToolTabController (SxToolkitLayerSelection* selection);
    ~SxToolTabController() override;

    void toolStateChanged() override {}
    void toolSelected (SxToolkitTool* tool, bool selected) override;
    void controlChanged (juce::Component*) override {}
    virtual void buildToolStrip (bool includeLayerTools, bool showOptionsArea);
    void tabPageSelected (juce::Component*) override {}

    // Disabled, the strip lies under one blocking overlay.
    void setComponentEnabled (bool shouldBeEnabled) override;

    SxToolkitTool* getCurrentTool() const noexcept { return currentTool; }
    // The current tool's options; it lies in the scroller, as wide as its row needs.
    SxComponent* getOptionsArea() const noexcept { return optionsArea; }
    // From the separator to the strip's right edge: a row wider than that scrolls sideways.
    juce::Viewport* getOptionsScroller() const noexcept;
    SxComponent* getBlockingOverlay() const noexcept { return blockingOverlay; }
    SxImageComponent* getSeparator() const noexcept { return separator; }

private:
    SxToolkitLayerSelection* getSelection() const;
    // Takes out every child that is not the strip's own.
    void releaseToolComponents();
    // Shows options in the options area and sizes the area to the row they make.
    void showOptions (juce::Component* options);

    SxToolkitLayerSelection* layerSelection;
    SxToolkitTool* currentTool = nullptr;
    SxComponent* optionsArea = nullptr;
    SxComponent* blockingOverlay = nullptr;
    SxImageComponent* separator = nullptr;
    class OptionsScroller;
    std::unique_ptr<OptionsScroller> optionsScroller;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxToolTabController)
};
