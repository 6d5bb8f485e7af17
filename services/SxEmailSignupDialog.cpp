/*
 * Asks for an e-mail address on a sliding sheet and sends it to the newsletter endpoint from a
 * background thread. A click or key starts the slide-out; once the animator has come to rest, the
 * sheet either deletes itself or posts a message carrying the typed address. That message calls
 * submit, which starts the request, and the worker's finish callback triggers an async update that
 * deletes the dialog on the message thread. The dialog owns the worker, so destroying the dialog
 * stops and joins the request.
 */
#include "services/SxEmailSignupDialog.h"
#include "services/ServiceFiles.h"
#include "platform/Download.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/core/ToolkitHost.h"
#include "toolkit/widgets/SxNamingDialog.h"
#include "toolkit/widgets/SxRoundRectangleButton.h"

SubmitEmailThread::SubmitEmailThread (const juce::String& endpointToUse, const juce::String& addressToSend,
                                      const juce::String& messageToSend, std::function<void()> finished)
    : juce::Thread ("SubmitEmailThread"),
      endpoint (endpointToUse),
      address (addressToSend),
      message (messageToSend),
      onFinished (std::move (finished))
{
}

SubmitEmailThread::~SubmitEmailThread()
{
    // A negative timeout waits without limit, so the thread is not killed halfway; run can end
    // early because its download polls threadShouldExit.
    stopThread (-1);
}

juce::URL SubmitEmailThread::getRequestURL() const
{
    return juce::URL (endpoint).withParameter ("email", address).withParameter ("message", message);
}

void SubmitEmailThread::run()
{
    platform::DownloadLimits limits;
    limits.shouldStop = [this] { return threadShouldExit(); };
    juce::MemoryBlock reply;
    juce::String error;
    // The reply means nothing to the program; a failure is logged by the download itself.
    platform::download (getRequestURL(), limits, reply, error);
    // The dialog's callback only triggers an async update: deleting the dialog from here would
    // make this thread wait for its own end.
    if (onFinished)
        onFinished();
}

std::unique_ptr<SubmitEmailThread> submitEmailSignup (const juce::String& server, const juce::String& address,
                                                      const juce::String& productName, std::function<void()> onFinished)
{
    const auto endpoint = serviceFiles::addressOnServer (serviceFiles::serverBase (server), newsletterPath);
    if (endpoint.isEmpty())
        return nullptr;
    auto thread = std::make_unique<SubmitEmailThread> (endpoint, address, "InApp Email Signup:" + productName,
                                                       std::move (onFinished));
    thread->startThread (juce::Thread::Priority::low);
    return thread;
}

//==============================================================================
void SxEmailDialogPassMessage::messageCallback()
{
    if (auto* document = ToolkitHost::get().documentView())
        if (document->isShowing())
            document->grabKeyboardFocus();
    // Without a server submit deletes the dialog, so nothing after this call may touch it.
    dialog->submit (address);
}

SxEmailSignupDialog::SxEmailSignupDialog (const juce::String& serverToUse, const juce::String& product)
    : server (serverToUse), productName (product)
{
    setName ("EmailSignup");
    // At y -201 with a height of 200 the bottom edge lies at -1, just above the parent, until
    // slideIn moves the sheet.
    sheet_dialog::placeAboveTheWindow (*this, "(parent.width / 2) - (width / 2), -201, left+300, top+200", 300, 200);

    auto* explanation = new juce::TextEditor ("savePresetLabel");
    addAndMakeVisible (explanation);
    setBoundsExpression (*explanation, "20, 35, left+245, top+55");
    explanation->setMultiLine (true, true);
    explanation->setReadOnly (true);
    explanation->setCaretVisible (false);
    explanation->setScrollbarsShown (false);
    for (auto id : { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                     juce::TextEditor::focusedOutlineColourId })
        explanation->setColour (id, juce::Colours::transparentBlack);
    // Colour and font apply to text added later, so both are set before setText.
    explanation->setColour (juce::TextEditor::textColourId, juce::Colours::white);
    explanation->setFont (juce::Font (14.0f));
    explanation->setText ("Fill in email address to sign up for TeskLab Newsletters and new product announcements. "
                          "(You can opt-out at any time)",
                          false);

    addressBox = new juce::TextEditor ("presetNameBox");
    addressBox->setSize (150, 25);
    addAndMakeVisible (addressBox);
    setBoundsExpression (*addressBox, "parent.width / 2 - (width / 2), 100, left+150, top+25");
    // Escape and Return must reach the dialog.
    addressBox->setEscapeAndReturnKeysConsumed (false);
    addressBox->setInputRestrictions (maxAddressLength);

    std::tie (okButton, cancelButton) = sheet_dialog::addButtons (*this, "savePresetDoneButton", "cancelPresetDoneButton",
                                                                  addressBox->getBottom() + 12, this);
    sheet_dialog::slideIn (*this, animator);
    if (addressBox->isShowing())
        addressBox->grabKeyboardFocus();
}

SxEmailSignupDialog::~SxEmailSignupDialog()
{
    // The worker reports to this dialog: it ends first.
    request.reset();
    // Comes after the join, because the worker could trigger an update until then.
    cancelPendingUpdate();
}

bool SxEmailSignupDialog::keyPressed (const juce::KeyPress& key)
{
    return sheet_dialog::handleKey (key, *this, okButton, cancelButton);
}

void SxEmailSignupDialog::buttonClicked (juce::Button* button)
{
    // The button is recorded only when startClosing accepts, so a refused click cannot change the
    // outcome.
    if (button != nullptr && sheet_dialog::startClosing (*this, animator, *this))
        clickedButton = button;
}

void SxEmailSignupDialog::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (animator.isAnimating (this))
        return;
    animator.removeChangeListener (this);
    if (clickedButton != nullptr && clickedButton == okButton)
    {
        // The text is copied into the message before deleteAllChildren destroys the box it comes
        // from.
        auto* message = new SxEmailDialogPassMessage (this, addressBox->getText());
        deleteAllChildren();
        addressBox = nullptr;
        okButton = cancelButton = nullptr;
        clickedButton = nullptr;
        message->post();
        return;
    }
    delete this;
}

void SxEmailSignupDialog::submit (const juce::String& address)
{
    // The request may end before this assignment, but the update is delivered by the message loop,
    // so the dialog is not deleted inside this call.
    request = submitEmailSignup (server, address, productName, [this] { triggerAsyncUpdate(); });
    if (request == nullptr)
        delete this;
}

void SxEmailSignupDialog::handleAsyncUpdate()
{
    delete this;
}
