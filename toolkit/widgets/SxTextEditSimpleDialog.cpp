/*
 * Builds the text sheet, slides it in and sees it through to its own deletion. The constructor
 * creates the controls and starts the slide; a button press starts the slide out and begins
 * listening to the animator. When the animator reports that the sheet has stopped,
 * changeListenerCallback ends the modal state and deletes the dialog. The callback therefore runs
 * while the dialog still exists.
 */
#include "toolkit/widgets/SxTextEditSimpleDialog.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/core/ToolkitHost.h"
#include "toolkit/lookandfeel/SxScrollerLookAndFeel.h"
#include "toolkit/widgets/SxNamingDialog.h"
#include "toolkit/widgets/SxRoundRectangleButton.h"

SxTextEditSimpleDialog::SxTextEditSimpleDialog (const juce::String& name, SxTextEditSimpleDialogCallback* callbackToUse,
                                                const juce::String& text, const juce::Font& font, bool multiLine)
    : callback (callbackToUse), editorLookAndFeel (std::make_unique<SxScrollerLookAndFeel>())
{
    setName (name);
    // The sheet starts just out of sight: with its top at -201 and a height of 200, its bottom is
    // at -1.
    sheet_dialog::placeAboveTheWindow (*this, "(parent.width / 2) - (width / 2), -201, left+400, top+200", 400, 200);
    sheet_dialog::addPrompt (*this, "Edit Text", 0.212f);

    textEditor = new juce::TextEditor ("SxRipTextItemTextEditor", 0);
    addAndMakeVisible (textEditor);
    setBoundsExpression (*textEditor, "parent.width / 2 - (370 / 2), 50, left+370, top+86");
    textEditor->setTextToShowWhenEmpty ("Bubble Text....", juce::Colour (105, 105, 105));
    textEditor->setMultiLine (multiLine, true);
    textEditor->setText (text, false);
    textEditor->setReturnKeyStartsNewLine (true);
    textEditor->setTooltip ("Type text here.");
    textEditor->setFont (font);
    // setFont alone affects text entered from now on; the text set above needs this call.
    textEditor->applyFontToAllText (font);
    textEditor->moveCaretToEnd();
    textEditor->setLookAndFeel (editorLookAndFeel.get());
    textEditor->setScrollBarThickness (10);

    std::tie (okButton, cancelButton) = sheet_dialog::addButtons (*this, "SxTextEditSimpleDialogDoneButton",
                                                                  "cancelSxTextEditSimpleDialogDoneButton",
                                                                  textEditor->getBottom() + 12, this);
    sheet_dialog::slideIn (*this, animator);
    // JUCE expects a component to be showing before it takes the keyboard focus.
    if (textEditor->isShowing())
        textEditor->grabKeyboardFocus();
}

SxTextEditSimpleDialog::~SxTextEditSimpleDialog()
{
    // The editor's look-and-feel must outlive it.
    deleteAllChildren();
}

bool SxTextEditSimpleDialog::keyPressed (const juce::KeyPress& key)
{
    return sheet_dialog::handleKey (key, *this, okButton, cancelButton);
}

void SxTextEditSimpleDialog::buttonClicked (juce::Button* button)
{
    // Presses are dropped while the sheet is moving, so a second press during the slide out cannot
    // report the text twice.
    if (button == nullptr || animator.isAnimating (this))
        return;
    sheet_dialog::slideOut (*this, animator);
    // Listening starts here and not in the constructor, so the end of the slide in does not delete
    // the sheet.
    animator.addChangeListener (this);

    if (callback != nullptr && button->getName() == "SxTextEditSimpleDialogDoneButton")
    {
        juce::Component::unfocusAllComponents();
        // The receiver may use the dialog pointer during the call but must not delete the dialog
        // or keep the pointer.
        callback->textEditFinished (textEditor->getText(), this);
        return;
    }
    if (button == cancelButton)
        juce::Component::unfocusAllComponents();
}

void SxTextEditSimpleDialog::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // A change message can also arrive while the sheet is still moving; the dialog must live until
    // it stops.
    if (animator.isAnimating (this))
        return;
    animator.removeChangeListener (this);
    ToolkitHost::get().endModalPanel (this);
    delete this;
}
