/*
 * Lays out page tabs, swaps their pictures to mark the selected one and paints a highlight behind
 * it. Tabs are added first, then buildTabs makes the row and selects page 0; it does nothing again
 * until clearTabs has removed the row. A click runs buttonClicked, which shows the title bubble
 * and calls selectTab, which tells the page host. A tab's place in the vector is its page index
 * throughout.
 */
#include "toolkit/widgets/SxTabSegmentController.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/widgets/SxMainTabController.h"
#include "toolkit/widgets/SxTabSegmentButton.h"
#include "toolkit/widgets/SxTabTextAnimationComponent.h"

SxTabSegmentController::SxTabSegmentController()
    : SxComponent ({})
{
}

SxTabSegmentController::~SxTabSegmentController()
{
    clearTabs();
}

void SxTabSegmentController::addTab (SxTabSegmentButton* tab)
{
    if (tab == nullptr)
        return;
    tab->addListener (this);
    // buttonClicked reads the index back from this name, so a tab must not be renamed afterwards.
    tab->setName (juce::String ((int) tabs.size()));
    tabs.push_back (tab);
}

void SxTabSegmentController::clearTabs()
{
    // The buttons go before the row: each leaves its parent as it is deleted, so the row holds
    // none of them when its turn comes.
    for (auto* tab : tabs)
        delete tab;
    tabs.clear();
    selectedTab = nullptr;
    delete rowContainer;
    rowContainer = nullptr;
}

void SxTabSegmentController::buildTabs()
{
    if (tabs.empty() || rowContainer != nullptr)
        return;

    // Double-density pictures are shown at half their width, and the first tab's width counts for
    // the whole row: three tabs with 48-pixel pictures and a spacing of 14 need 3 * (14 + 24) =
    // 114.
    const int w = tabs.front()->selectedImage.getWidth();
    const int rowWidth = (int) tabs.size() * (tabSpacing + w / 2);

    rowContainer = new SxComponent ({});
    addAndMakeVisible (rowContainer);
    if (centred)
        setBoundsExpression (*rowContainer, "(parent.width / 2) - (" + juce::String (rowWidth / 2) + "), 0, left + "
                                                + juce::String (rowWidth) + ", top + parent.height");
    else
        setBoundsExpression (*rowContainer, "0, 0, left + " + juce::String (rowWidth) + ", top + parent.height");

    // Half a gap lies at each end: tabs 24 wide with a spacing of 14 start at 7, 45 and 83. The
    // highlight in paint reaches half a gap beyond its tab, here 0 to 38 for the first.
    int x = tabSpacing / 2;
    for (auto* tab : tabs)
    {
        rowContainer->addAndMakeVisible (tab);
        tab->setTopLeftPosition (x, (int) ((float) (rowContainer->getHeight() - tab->getHeight()) * 0.5f));
        x += tab->getWidth() + tabSpacing;
    }
    if (selectedTab == nullptr)
        selectedTab = tabs.front();

    // A single tab is not shown, but it is still selected below so that the page host opens its
    // page.
    rowContainer->setVisible (tabsVisible && tabs.size() >= 2);
    selectTab (0, true, false);
}

void SxTabSegmentController::selectTab (int index, bool notify, bool remember)
{
    if (index < 0 || index >= (int) tabs.size())
        return;

    // The old tab is restored before the new one is marked, so selecting the same tab again leaves
    // it marked.
    if (selectedTab != nullptr)
    {
        selectedTab->setImages (false, true, true, selectedTab->normalImage, 1.0f, {}, selectedTab->normalImage, 1.0f, {},
                                selectedTab->pressedImage, 1.0f, {});
        selectedTab->setInterceptsMouseClicks (true, true);
    }

    selectedTab = tabs[(size_t) index];
    const auto& image = selectedTab->selectedImage;
    selectedTab->setImages (false, true, true, image, 1.0f, {}, image, 1.0f, {}, image, 1.0f, {});
    selectedTab->setInterceptsMouseClicks (false, false);

    if (notify && mainTabController != nullptr)
        mainTabController->selectPageIndex (index, remember);
    repaint();
}

void SxTabSegmentController::buttonClicked (juce::Button* button)
{
    if (mainTabController == nullptr || button == nullptr || button == selectedTab)
        return;

    const int index = button->getName().getIntValue();
    if (index < 0 || index >= (int) tabs.size())
        return;

    // The bubble deletes itself when it has faded away.
    auto* bubble = new SxTabTextAnimationComponent();
    bubble->setMessageText (tabs[(size_t) index]->tabTitle);
    bubble->positionAbove (button, -5);
    bubble->fadeInAndHold (300);

    selectTab (index, true, true);
}

void SxTabSegmentController::paint (juce::Graphics& g)
{
    g.fillAll (stripBackgroundColour);
    if (selectedTab == nullptr || rowContainer == nullptr || (tabsVisible && tabs.size() < 2))
        return;
    g.setColour (highlightColour);
    g.fillRect (selectedTab->getX() + rowContainer->getX() - tabSpacing / 2, 0, selectedTab->getWidth() + tabSpacing,
                rowContainer->getHeight());
}
