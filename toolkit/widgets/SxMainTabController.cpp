/*
 * Keeps pages stacked over each other and switches by changing which one is opaque. addPage
 * appends to the page list and to the tab strip, so one index serves both, provided tabStrip is
 * set before the first page is added. A page starts hidden; selectPage looks up its index and
 * selectPageIndex makes the switch.
 */
#include "toolkit/widgets/SxMainTabController.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/core/SxToolkitModel.h"
#include "toolkit/widgets/SxMainTabComponent.h"
#include "toolkit/widgets/SxTabSegmentController.h"

namespace
{
// Pages are switched by alpha; a hidden one must not catch the clicks meant for the shown
// one, which is kept in front.
void showPage (SxMainTabComponent& page, bool shown)
{
    page.setAlpha (shown ? 1.0f : 0.0f);
    page.setInterceptsMouseClicks (shown, shown);
    if (shown)
        page.toFront (false);
}
}

SxMainTabController::SxMainTabController()
    : SxComponent ({})
{
}

SxMainTabController::~SxMainTabController()
{
    // The pages are their layers'; only the host's own children go with it.
    for (auto* page : pages)
        removeChildComponent (page);
}

void SxMainTabController::clearPages()
{
    removeAllChildren();
    pages.clear();
    if (tabStrip != nullptr)
        tabStrip->clearTabs();
    // Without this, refilling the host and selecting index 0 after page 0 was shown would return
    // early and leave the new page transparent.
    currentIndex = -1;
}

void SxMainTabController::addPage (SxMainTabComponent* page)
{
    if (page == nullptr)
        return;
    pages.push_back (page);
    addAndMakeVisible (page);
    // Puts the title on the tab button before the strip receives it.
    page->setName (page->pageTitle);
    setBoundsExpression (*page, "0, 0, parent.width, parent.height");
    showPage (*page, false);
    // Without a strip the page keeps its button, as a released one would have no owner.
    if (tabStrip != nullptr)
        tabStrip->addTab (page->handOverTabButton());
}

void SxMainTabController::buildTabs()
{
    if (tabStrip != nullptr)
        tabStrip->buildTabs();
}

void SxMainTabController::selectPage (SxMainTabComponent* page)
{
    const auto it = std::find (pages.begin(), pages.end(), page);
    if (it == pages.end() || (int) (it - pages.begin()) == currentIndex)
        return;
    selectPageIndex ((int) (it - pages.begin()), true);
}

void SxMainTabController::selectPageIndex (int index, bool remember)
{
    if (index == currentIndex || index < 0 || index >= (int) pages.size())
        return;

    if (tabStrip != nullptr)
        tabStrip->selectTab (index, false, true);

    if (currentIndex >= 0 && currentIndex < (int) pages.size())
        showPage (*pages[(size_t) currentIndex], false);
    auto* page = pages[(size_t) index];
    showPage (*page, true);
    currentIndex = index;

    if (remember && shownLayer != nullptr)
        shownLayer->setSelectedPageIndex (index);
    // Told last, when the page is in front and getCurrentPageIndex already returns it.
    if (page->pageCallback != nullptr)
        page->pageCallback->mainTabComponentChanged (page);
}
