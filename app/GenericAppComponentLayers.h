#pragma once

#include "app/GenericAppComponent.h"
#include "integration/SxProShareApplicationFinder.h"
#include "integration/SxProShareDialogCallback.h"

class SxCallOutBox;
class SxProShareController;

// The main component of products that work with a layer stack and its layers panel.
class GenericAppComponentLayers : public GenericAppComponent, public SxProShareDialogCallback
{
public:
    GenericAppComponentLayers();
    ~GenericAppComponentLayers() override;

    // Starts the base start-up road 100 ms later, from startUpTimerId, and makes the share menu.
    void appHasStarted() override;
    int getLayerLimit() const override { return 10; }
    // The layered product's tool tips for the top bar and the panel arrow, after tipsHook.
    void createToolTips() override;
    // Where a product sets tool tips of its own first.
    virtual void tipsHook() {}
    // With the layers panel: every visible layer becomes selected.
    void selectAll() override;
    // projectSaveTimerId writes the project the save panel chose; the rest go to the base.
    void timerCallback (int timerId) override;
    // Outside host sessions the save button opens the share menu; the rest goes to the base.
    void buttonClicked (juce::Button* sender) override;
    // The share menu's call-out closing; the rest goes to the base.
    void controlChanged (juce::Component* sender) override;

    // ---- the share menu ----
    // Makes the menu once (280 x 1640 until it is filled).
    virtual void createShareMenu();
    // Clears, builds and fills the menu, then shows it in a call-out box pointing at button,
    // modal; nothing while it is shown already.
    void showSaveMenu (juce::Button& button);
    // Closes the menu, then runs the entry's action: 0 save, 1 save the project (its entry
    // only with hasProjects), 2 save a preset, 3 the
    // product's own action, 4 the info page, 5 the products page, 8 the social page, 9 the
    // newsletter page, 10 the support mail, 100 + i the i-th send-to program.
    virtual void shareMenuItemChosen (int identifier);
    // Ends the menu's modal call-out (the interface comes back) and lets it go.
    virtual void closeShareMenu();
    // Where a product adds its own entries after "Save Preset".
    virtual void shareMenuHook() {}
    virtual void shareMenuCustomAction() {}
    void shareButtonClicked (int identifier) override { shareMenuItemChosen (identifier); }
    void closeShareDialog() override { closeShareMenu(); }

    SxProShareController* getShareMenu() const noexcept { return shareMenu.get(); }
    SxCallOutBox* getShareCallOut() const noexcept { return shareCallOut.get(); }

protected:
    // The send-to programs found so far (empty before the search has been published).
    virtual const std::vector<SendToApplication>& getSendToApplications() const;
    // Saves the picture and opens it with the send-to program of that entry.
    virtual void sendToApplication (int identifier);
    // The machine model the support mail names.
    virtual juce::String getModelIdentifier() const;

private:
    void fillShareMenu();

    std::unique_ptr<SxProShareController> shareMenu;
    std::unique_ptr<SxCallOutBox> shareCallOut;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericAppComponentLayers)
};
