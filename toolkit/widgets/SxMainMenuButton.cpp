/*
 * Draws an icon over a background that changes with the mouse state; the icon is a separate child
 * that lets clicks through. The mouse handlers run JUCE's button handling first and then, with
 * reportsPressToApp set and the button enabled, call the host's controlChanged. mouseDown sets
 * pressReported and mouseExit uses it up, so a pointer merely passing over reports nothing.
 */
#include "toolkit/widgets/SxMainMenuButton.h"
#include "toolkit/core/ToolkitHost.h"
#include "toolkit/widgets/SxImageComponent.h"
#include "toolkit/widgets/ToolkitPictures.h"

SxMainMenuButton::SxMainMenuButton (const juce::String& name, const juce::Image& icon, const juce::String& tooltip)
    : SxImageButton (name)
{
    const auto clear = getToolkitPicture (ToolkitPicture::menuButtonClear);
    const auto pad = getToolkitPicture (ToolkitPicture::menuButtonPad);
    setImages (false, true, true, clear, 0.0f, {}, clear, 1.0f, {}, pad, 1.0f, {});
    setSize (clear.getWidth() / 2, clear.getHeight() / 2);
    setTooltip (tooltip);

    iconComponent = new SxImageComponent ({});
    iconComponent->setImage (icon);
    iconComponent->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (iconComponent);
    resized();
}

void SxMainMenuButton::resized()
{
    // setSize in the constructor gets here before the icon exists; the constructor calls resized()
    // again once it does.
    if (iconComponent == nullptr)
        return;
    const auto icon = iconComponent->getImage();
    iconComponent->setBounds (getLocalBounds().withSizeKeepingCentre (icon.getWidth() / 2, icon.getHeight() / 2));
}

// This and the other mouse handlers name juce::Button directly, so no handler of SxImageButton
// runs.
void SxMainMenuButton::mouseMove (const juce::MouseEvent& e)
{
    juce::Button::mouseMove (e);
}

void SxMainMenuButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
}

void SxMainMenuButton::mouseDrag (const juce::MouseEvent& e)
{
    juce::Button::mouseDrag (e);
}

// The handlers below may reach code that deletes this button (a click or a report), so
// they check that it still exists before going on.
void SxMainMenuButton::mouseExit (const juce::MouseEvent& e)
{
    juce::Component::SafePointer<juce::Component> self (this);
    juce::Button::mouseExit (e);
    if (self == nullptr || ! reportsPressToApp || ! isEnabled() || ! pressReported)
        return;
    // Cleared before the report, so one press gives at most one report of leaving.
    pressReported = false;
    ToolkitHost::get().controlChanged (this);
}

void SxMainMenuButton::mouseDown (const juce::MouseEvent& e)
{
    juce::Component::SafePointer<juce::Component> self (this);
    juce::Button::mouseDown (e);
    if (self == nullptr || ! reportsPressToApp || ! isEnabled())
        return;
    pressReported = true;
    ToolkitHost::get().controlChanged (this);
}

void SxMainMenuButton::mouseUp (const juce::MouseEvent& e)
{
    juce::Component::SafePointer<juce::Component> self (this);
    juce::Button::mouseUp (e);
    if (self == nullptr || ! reportsPressToApp || ! isEnabled())
        return;
    // pressReported stays set, so press, release and then leaving make three reports.
    ToolkitHost::get().controlChanged (this);
}
