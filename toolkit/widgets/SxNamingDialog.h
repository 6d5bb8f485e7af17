#pragma once

#include "toolkit/core/EaseComponentAnimator.h"
#include "toolkit/widgets/SxPanelComponent.h"

class SxRoundRectangleButton;
class SxNamingDialog;

// Hands the entered name to the dialog's callback in a later turn of the message loop,
// then deletes the dialog.
class SxNameDialogPassMessage : public juce::CallbackMessage
{
public:
    SxNameDialogPassMessage (SxNamingDialog* dialog, const juce::String& name) : dialog (dialog), name (name) {}
    void messageCallback() override;

    SxNamingDialog* dialog;
    juce::String name;
};

// A sheet that drops from the top of the application asking for a name (letters, digits,
// "_", "-" and spaces, at most 30). "Ok" or Return reports the name once the sheet has slid
// away; "Cancel" or Escape reports nothing. It deletes itself. Create it with new.
class SxNamingDialog : public SxDialogPanelComponent, public juce::Button::Listener, public juce::ChangeListener
{
public:
    SxNamingDialog (const juce::String& name, SxNamingDialogCallback* callback, const juce::String& prompt);

    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    bool keyPressed (const juce::KeyPress& key) override;

    juce::TextEditor* getNameEditor() const noexcept { return nameEditor; }
    SxRoundRectangleButton* getOkButton() const noexcept { return okButton; }
    SxRoundRectangleButton* getCancelButton() const noexcept { return cancelButton; }
    EaseComponentAnimator& getAnimator() noexcept { return animator; }
    SxNamingDialogCallback* getCallback() const noexcept { return callback; }

private:
    EaseComponentAnimator animator;
    SxNamingDialogCallback* callback;
    juce::TextEditor* nameEditor = nullptr;
    SxRoundRectangleButton* okButton = nullptr;
    SxRoundRectangleButton* cancelButton = nullptr;
    juce::Button* clickedButton = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxNamingDialog)
};

// The sheets' shared steps.
namespace sheet_dialog
{
// Adds dialog to the application component at bounds (above the top edge) and builds its
// frame.
void placeAboveTheWindow (SxDialogPanelComponent& dialog, const juce::String& bounds, int width, int height);
// The caption centred at (0.5, relativeY).
juce::Label* addPrompt (SxDialogPanelComponent& dialog, const juce::String& text, float relativeY);
// The "Ok" and "Cancel" buttons under the editor, reporting to listener.
std::pair<SxRoundRectangleButton*, SxRoundRectangleButton*> addButtons (SxDialogPanelComponent& dialog,
                                                                       const juce::String& okName,
                                                                       const juce::String& cancelName, int y,
                                                                       juce::Button::Listener* listener);
// Drops the sheet so its top 25 px stay above the edge, and makes it modal.
void slideIn (SxDialogPanelComponent& dialog, EaseComponentAnimator& animator);
// Starts the slide back up.
void slideOut (SxDialogPanelComponent& dialog, EaseComponentAnimator& animator);
// A press of Ok or Cancel: false while the sheet moves (so it closes only once); else the
// slide back up starts, the focus goes, listener hears the slide's end and the modal state
// ends.
bool startClosing (SxDialogPanelComponent& dialog, EaseComponentAnimator& animator, juce::ChangeListener& listener);
// Escape (without modifiers) as cancel, Return as ok.
bool handleKey (const juce::KeyPress& key, juce::Button::Listener& listener, juce::Button* ok, juce::Button* cancel);
}
