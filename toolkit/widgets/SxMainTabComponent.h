#pragma once

#include "toolkit/widgets/SxLayoutComponent.h"

#include <memory>

class SxSlider;
class SxTabSegmentButton;

// One tab page: a stacked page a layer fills with its controls, carrying the tab button
// that stands for it. The page owns its tab until a page host hands it to the tab strip.
class SxMainTabComponent : public SxLayoutComponent, public SxToolCallback, public SxControlChangedCallback
{
public:
    SxMainTabComponent (int style, int scrollable);
    ~SxMainTabComponent() override;

    // Also the tab's title and the page title.
    void setName (const juce::String& newName) override;
    void paint (juce::Graphics&) override {}
    void resized() override {}
    void closeComponent() override {}
    void toolSelected (SxToolkitTool*, bool) override {}

    // A new tab button from three pictures (shown at half size); callers set the name
    // afterwards.
    virtual void setTabImages (const juce::Image& normal, const juce::Image& pressed, const juce::Image& selected);
    // Registers a bound control and appends it as one row.
    virtual void addControl (juce::Component* control);
    virtual void addThreeControlRow (juce::Component* first, juce::Component* second, juce::Component* third,
                                     bool keepExpression);
    virtual SxSlider* findSliderByName (const juce::String& name);

    // Gives up ownership of the tab button (to the tab strip); the page still refers to it.
    SxTabSegmentButton* handOverTabButton();

    SxMainTabComponentCallback* pageCallback = nullptr;
    SxTabSegmentButton* tabButton = nullptr;
    juce::String pageTitle;

private:
    std::unique_ptr<SxTabSegmentButton> ownedTabButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxMainTabComponent)
};
