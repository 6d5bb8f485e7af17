#pragma once

#include "toolkit/core/SxComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SxImageButton;
class SxImageComponent;
class SxThreeImageButton;

// What the tips wizard needs of the main component, which implements it: where it lives,
// its settings, the modal state, the information page and web addresses, and file drops.
class SxInfoWizardHost
{
public:
    virtual ~SxInfoWizardHost() = default;
    // The main component: the wizard's parent, holding "effectControlComponent" and
    // "presetControlComponent", which place it.
    virtual juce::Component& getInfoWizardParent() = 0;
    virtual juce::PropertySet* getInfoWizardSettings() = 0;
    virtual void beginModalPanel (juce::Component* panel, bool allowAlertSound) = 0;
    virtual void endModalPanel (juce::Component* panel) = 0;
    // The product's information page.
    virtual void showInfoPage() = 0;
    virtual void openURL (const juce::String& address) = 0;
    virtual bool isInterestedInFileDrag (const juce::StringArray& files) = 0;
    virtual void filesDropped (const juce::StringArray& files, int x, int y) = 0;
};

// A few pages of tips over the main window: one picture a page, markers and arrows in a bar
// along the bottom, and "More Info..." when there is an information target. It opens by
// itself once per wizard name (the setting "SxInfoWizardControllerShouldOpen_" + name), or
// whenever forced. Modal while open; a click on the last picture, a click outside it or a
// file dropped on it closes it, and it then deletes itself.
class SxInfoWizardController : public SxComponent,
                               public juce::Button::Listener,
                               public juce::FileDragAndDropTarget
{
public:
    static constexpr int barHeight = 35;

    // Shows the wizard over the host's component, or creates nothing (null) when it is
    // neither forced nor due. pages must not be empty. The wizard belongs to its parent
    // and deletes itself when it closes.
    static SxInfoWizardController* create (SxInfoWizardHost& host, const juce::Array<juce::Image>& pages,
                                           const juce::String& wizardName, bool forceOpen,
                                           const juce::String& infoTarget, float width, float height,
                                           bool showInfoButton);
    // The setting that says whether the wizard named so still opens by itself.
    static juce::String getShouldOpenKey (const juce::String& wizardName);

    ~SxInfoWizardController() override;

    int getCurrentPage() const noexcept { return currentPage; }

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void inputAttemptWhenModal() override;
    void buttonClicked (juce::Button* button) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

private:
    SxInfoWizardController (SxInfoWizardHost& host, const juce::Array<juce::Image>& pages,
                            const juce::String& infoTarget, float width, float height, bool showInfoButton);

    void layoutOutline();
    void refreshPages();
    void close();

    SxInfoWizardHost& host;
    int currentPage = 0;
    juce::Array<juce::Image> pages;
    SxImageButton* rightButton = nullptr;
    SxImageButton* leftButton = nullptr;
    SxThreeImageButton* infoButton = nullptr;
    juce::Array<SxImageComponent*> pageMarkers;
    SxComponent* markerHolder = nullptr;
    juce::Path outline;
    juce::String infoTarget;
    bool closing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxInfoWizardController)
};
