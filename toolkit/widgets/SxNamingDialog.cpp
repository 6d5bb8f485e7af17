/*
 * Runs a name sheet from its slide in to its own deletion. The constructor places it above the
 * application, fills it, starts the slide and makes it modal. Clicks and keys both end in
 * buttonClicked, which starts the slide out and notes the button. Once the animator reports that
 * the sheet has stopped, Cancel deletes the dialog, while Ok posts a message that calls the
 * callback and then deletes it.
 */
#include "toolkit/widgets/SxNamingDialog.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/core/ToolkitHost.h"
#include "toolkit/widgets/SxLabel.h"
#include "toolkit/widgets/SxRoundRectangleButton.h"

namespace sheet_dialog
{
void placeAboveTheWindow (SxDialogPanelComponent& dialog, const juce::String& bounds, int width, int height)
{
    // Sized first because the bounds expression can read width: in a parent 1000 wide, a 400 wide
    // sheet gets x = 500 - 200 = 300.
    dialog.setSize (width, height);
    if (auto* application = ToolkitHost::get().applicationComponent())
        application->addAndMakeVisible (dialog);
    setBoundsExpression (dialog, bounds);
    dialog.setTitle ({});
    dialog.createPanelFrame();
}

juce::Label* addPrompt (SxDialogPanelComponent& dialog, const juce::String& text, float relativeY)
{
    auto* label = new juce::Label ("savePresetLabel", text);
    styleCaption (*label, juce::Justification::centred);
    dialog.addAndMakeVisible (label);
    label->setSize (190, 23);
    label->setCentreRelative (0.5f, relativeY);
    return label;
}

std::pair<SxRoundRectangleButton*, SxRoundRectangleButton*> addButtons (SxDialogPanelComponent& dialog,
                                                                       const juce::String& okName,
                                                                       const juce::String& cancelName, int y,
                                                                       juce::Button::Listener* listener)
{
    auto* ok = new SxRoundRectangleButton (okName, "Ok", {}, 3, 0xD4C34FFFu, 0xD4C34FFFu, 0xD4C451FFu, 0xC0B03DFFu);
    ok->addListener (listener);
    // In a 400 wide sheet Ok spans 205 to 276 and Cancel 124 to 195, leaving 10 between them.
    ok->setBounds (dialog.getWidth() / 2 + 5, y, 71, 22);
    dialog.addAndMakeVisible (ok);

    auto* cancel = new SxRoundRectangleButton (cancelName, "Cancel", {}, 3, 0x4B4B4BFFu, 0x4B4B4BFFu, 0xD4C34FFFu,
                                               0x3B3B3BFFu);
    cancel->addListener (listener);
    cancel->setBounds (dialog.getWidth() / 2 - 76, y, 71, 22);
    dialog.addAndMakeVisible (cancel);
    return { ok, cancel };
}

void slideIn (SxDialogPanelComponent& dialog, EaseComponentAnimator& animator)
{
    // Without its positioner the sheet no longer follows the bounds expression, which could pull
    // it back while it moves.
    dialog.setPositioner (nullptr);
    const auto b = dialog.getBounds();
    // From y = -151 with height 150 this ends at -151 + 150 - 24 = -25.
    animator.animateComponent (&dialog, b.withY (b.getY() + b.getHeight() - 24), 450, false, 10, 1.0f, 0.0, 0.0);
    ToolkitHost::get().beginModalPanel (&dialog, true);
}

void slideOut (SxDialogPanelComponent& dialog, EaseComponentAnimator& animator)
{
    dialog.setPositioner (nullptr);
    const auto b = dialog.getBounds();
    // From y = -25 with height 150 this ends at -25 - 150 - 47 = -222, the bottom edge at -72 and
    // so out of sight.
    animator.animateComponent (&dialog, b.withY (b.getY() - b.getHeight() - 47), 400, false, 9, 1.0f, 0.5, 0.5);
}

bool startClosing (SxDialogPanelComponent& dialog, EaseComponentAnimator& animator, juce::ChangeListener& listener)
{
    // Also true during the slide in, so a press made then is dropped.
    if (animator.isAnimating (&dialog))
        return false;
    slideOut (dialog, animator);
    juce::Component::unfocusAllComponents();
    // The first change this hears is the end of the slide-out: nothing listened before.
    animator.addChangeListener (&listener);
    ToolkitHost::get().endModalPanel (&dialog);
    return true;
}

bool handleKey (const juce::KeyPress& key, juce::Button::Listener& listener, juce::Button* ok, juce::Button* cancel)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! key.getModifiers().isAnyModifierKeyDown())
    {
        listener.buttonClicked (cancel);
        return true;
    }
    // Return counts with modifiers held too, unlike Escape.
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        listener.buttonClicked (ok);
        return true;
    }
    return false;
}
}

void SxNameDialogPassMessage::messageCallback()
{
    // Focus goes back to the document first, so a callback that moves it has the last word.
    if (auto* document = ToolkitHost::get().documentView())
        if (document->isShowing())
            document->grabKeyboardFocus();
    if (auto* callback = dialog->getCallback())
        callback->namingDialogFinished (name, dialog);
    // The callback is given a live dialog, but must neither delete it nor keep the pointer.
    delete dialog;
}

SxNamingDialog::SxNamingDialog (const juce::String& name, SxNamingDialogCallback* callbackToUse, const juce::String& prompt)
    : callback (callbackToUse)
{
    setName (name);
    sheet_dialog::placeAboveTheWindow (*this, "(parent.width / 2) - (width / 2), -151, left+400, top+150", 400, 150);
    sheet_dialog::addPrompt (*this, prompt, 0.3f);

    nameEditor = new juce::TextEditor ("presetNameBox", 0);
    nameEditor->setSize (220, 25);
    addAndMakeVisible (nameEditor);
    setBoundsExpression (*nameEditor, "parent.width / 2 - (width / 2), 60, left+220, top+25");
    // Escape and Return must reach the dialog.
    nameEditor->setEscapeAndReturnKeysConsumed (false);
    nameEditor->setInputRestrictions (30, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_- ");

    std::tie (okButton, cancelButton) = sheet_dialog::addButtons (*this, "savePresetDoneButton", "cancelPresetDoneButton",
                                                                  nameEditor->getBottom() + 12, this);
    sheet_dialog::slideIn (*this, animator);
    if (nameEditor->isShowing())
        nameEditor->grabKeyboardFocus();
}

bool SxNamingDialog::keyPressed (const juce::KeyPress& key)
{
    return sheet_dialog::handleKey (key, *this, okButton, cancelButton);
}

void SxNamingDialog::buttonClicked (juce::Button* button)
{
    // handleKey passes null once the buttons are deleted and their pointers cleared; a key pressed
    // before the message arrives then does nothing.
    if (button != nullptr && sheet_dialog::startClosing (*this, animator, *this))
        clickedButton = button;
}

void SxNamingDialog::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (animator.isAnimating (this))
        return;
    animator.removeChangeListener (this);
    if (clickedButton != nullptr && clickedButton->getName() == "savePresetDoneButton")
    {
        // The text is read before the editor is deleted; an empty editor gives an empty name.
        auto* message = new SxNameDialogPassMessage (this, nameEditor->getText());
        deleteAllChildren();
        // The dialog lives on until the message arrives, so the pointers are cleared and the
        // callback gets null from getNameEditor.
        nameEditor = nullptr;
        okButton = cancelButton = nullptr;
        clickedButton = nullptr;
        message->post();
        return;
    }
    delete this;
}
