#pragma once

#include "toolkit/core/SxComponent.h"

#include <vector>

class SxMainTabController;
class SxTabSegmentButton;

// The row of page tabs: lays out the tab buttons, marks the selected one (which then takes
// no clicks) and tells the page host of clicks. It owns the tab buttons.
class SxTabSegmentController : public SxComponent, public juce::Button::Listener
{
public:
    SxTabSegmentController();
    ~SxTabSegmentController() override;

    // Takes ownership; the button is named after its index.
    virtual void addTab (SxTabSegmentButton* tab);
    // Nothing for an index out of range.
    virtual void selectTab (int index, bool notify, bool remember);
    void buttonClicked (juce::Button* button) override;
    // Deletes the tab buttons and the row.
    virtual void clearTabs();
    // Lays the tabs out in a row (once) and selects the first.
    virtual void buildTabs();

    void paint (juce::Graphics& g) override;

    const std::vector<SxTabSegmentButton*>& getTabs() const noexcept { return tabs; }
    SxTabSegmentButton* getSelectedTab() const noexcept { return selectedTab; }
    SxComponent* getRowContainer() const noexcept { return rowContainer; }

    SxMainTabController* mainTabController = nullptr;
    bool centred = true;
    int tabSpacing = 14;
    bool tabsVisible = true;
    juce::Colour highlightColour { 52, 52, 52 };
    juce::Colour stripBackgroundColour { juce::Colours::white.withAlpha (0.0f) };

private:
    SxComponent* rowContainer = nullptr;
    SxTabSegmentButton* selectedTab = nullptr;
    std::vector<SxTabSegmentButton*> tabs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxTabSegmentController)
};
