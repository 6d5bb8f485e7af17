#pragma once

#include "toolkit/core/EaseComponentAnimator.h"
#include "toolkit/widgets/SxPanelComponent.h"

#include <memory>

class SxRoundRectangleButton;
class SxScrollerLookAndFeel;

// A sheet that drops from the top of the application to edit a short text. "Ok" reports
// the text at once, while the sheet slides away; it deletes itself at the end of the
// slide. Create it with new.
class SxTextEditSimpleDialog : public SxDialogPanelComponent, public juce::Button::Listener, public juce::ChangeListener
{
public:
    SxTextEditSimpleDialog (const juce::String& name, SxTextEditSimpleDialogCallback* callback, const juce::String& text,
                            const juce::Font& font, bool multiLine);
    ~SxTextEditSimpleDialog() override;

    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    bool keyPressed (const juce::KeyPress& key) override;

    juce::TextEditor* getTextEditor() const noexcept { return textEditor; }
    SxRoundRectangleButton* getOkButton() const noexcept { return okButton; }
    SxRoundRectangleButton* getCancelButton() const noexcept { return cancelButton; }
    EaseComponentAnimator& getAnimator() noexcept { return animator; }

private:
    EaseComponentAnimator animator;
    SxTextEditSimpleDialogCallback* callback;
    std::unique_ptr<SxScrollerLookAndFeel> editorLookAndFeel;
    juce::TextEditor* textEditor = nullptr;
    SxRoundRectangleButton* okButton = nullptr;
    SxRoundRectangleButton* cancelButton = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxTextEditSimpleDialog)
};
