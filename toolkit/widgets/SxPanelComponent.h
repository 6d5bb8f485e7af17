#pragma once

#include "toolkit/core/SxComponent.h"

// A framed panel: title bar with a centred title, dark content area, bottom bar. Give it
// its name, bounds and title, call createPanelFrame, then add controls to the panel itself
// so that they lie in front of the frame.
class SxPanelComponent : public SxComponent
{
public:
    // titleBarHidden: no title bar, the content starts higher. bottomButtonSpace: a 10-px
    // band above the bottom bar stays free for a row of buttons.
    SxPanelComponent (bool titleBarHidden, bool bottomButtonSpace);

    // Builds "mainContainer" with the frame inside the panel. Call once.
    virtual void createPanelFrame();
    // Builds the title-bar strip into container and the title label into the panel.
    virtual void createTitleBar (juce::Component* container);

    // Stores the title and shows it once the frame exists.
    void setTitle (const juce::String& text);
    const juce::String& getTitle() const noexcept { return title; }
    juce::Label* getTitleLabel() const noexcept { return titleLabel; }

protected:
    bool titleBarHidden, bottomButtonSpace;
    juce::String title;
    juce::Label* titleLabel = nullptr;

private:
    // Owns the title label while the title bar is hidden (it is then nobody's child).
    std::unique_ptr<juce::Label> hiddenTitleLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxPanelComponent)
};

// The panel of dialogs, with a plain dark band behind its title when asked for one.
class SxDialogPanelComponent : public SxPanelComponent
{
public:
    SxDialogPanelComponent() : SxPanelComponent (false, false) {}

    virtual void createTitleBackground();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxDialogPanelComponent)
};
