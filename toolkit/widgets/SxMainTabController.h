#pragma once

#include "toolkit/core/SxComponent.h"

#include <vector>

class SxMainTabComponent;
class SxTabSegmentController;
class SxToolkitLayer;

// The host of the shown layer's tab pages: one page in front and taking the mouse, the
// others transparent behind it and deaf to the mouse. The pages belong to their layer; the
// host never deletes them.
class SxMainTabController : public SxComponent, public juce::MultiTimer
{
public:
    SxMainTabController();
    ~SxMainTabController() override;

    // Takes the pages out (without deleting them) and clears the tab strip.
    virtual void clearPages();
    virtual void addPage (SxMainTabComponent* page);
    virtual void buildTabs();
    // Remembered in the shown layer.
    virtual void selectPage (SxMainTabComponent* page);
    virtual void selectPageIndex (int index, bool remember);
    void timerCallback (int) override {}

    int getCurrentPageIndex() const noexcept { return currentIndex; }
    const std::vector<SxMainTabComponent*>& getPages() const noexcept { return pages; }

    SxTabSegmentController* tabStrip = nullptr;
    SxToolkitLayer* shownLayer = nullptr;

private:
    int currentIndex = -1;
    std::vector<SxMainTabComponent*> pages;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxMainTabController)
};
