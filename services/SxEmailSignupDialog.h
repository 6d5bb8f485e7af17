#pragma once

#include "toolkit/core/EaseComponentAnimator.h"
#include "toolkit/widgets/SxPanelComponent.h"

#include <functional>
#include <memory>

class SxRoundRectangleButton;
class SxEmailSignupDialog;

// One newsletter sign-up: a GET to the endpoint with "email" and then "message", through the
// guarded download (https only, capped, with deadlines); the reply is read and dropped. It
// runs as a thread of its own, so a slow server never holds up the interface. A failure is
// logged with the host and the reason only: never the address.
class SubmitEmailThread : public juce::Thread
{
public:
    SubmitEmailThread (const juce::String& endpoint, const juce::String& address, const juce::String& message,
                       std::function<void()> onFinished);
    // Stops a request still running and waits for it.
    ~SubmitEmailThread() override;

    // The request as it is sent.
    juce::URL getRequestURL() const;
    void run() override;

private:
    const juce::String endpoint, address, message;
    // Called on the worker once the request has ended, either way.
    const std::function<void()> onFinished;

    JUCE_DECLARE_NON_COPYABLE (SubmitEmailThread)
};

// The newsletter endpoint's path on its server.
inline constexpr const char* newsletterPath = "/style/js/newsletterparams.php";

// Starts sending address to the newsletter server (a setting as it is stored; empty:
// nothing is sent and the result is null) with the message "InApp Email Signup:" followed
// by productName. onFinished is called on the worker when the request has ended.
std::unique_ptr<SubmitEmailThread> submitEmailSignup (const juce::String& server, const juce::String& address,
                                                      const juce::String& productName,
                                                      std::function<void()> onFinished = {});

// Hands the typed address to the dialog in a later turn of the message loop.
class SxEmailDialogPassMessage : public juce::CallbackMessage
{
public:
    SxEmailDialogPassMessage (SxEmailSignupDialog* dialog, const juce::String& address) : dialog (dialog), address (address) {}
    void messageCallback() override;

    SxEmailSignupDialog* dialog;
    juce::String address;
};

// A sheet that drops from the top of the application asking for an e-mail address (at most
// 254 characters) for the maker's newsletter. "Ok" or Return sends it once the sheet has
// slid away; "Cancel" or Escape sends nothing. It deletes itself: after the slide-out, or
// once the request has ended. Create it with new.
class SxEmailSignupDialog : public SxDialogPanelComponent,
                            public juce::Button::Listener,
                            public juce::ChangeListener,
                            private juce::AsyncUpdater
{
public:
    static constexpr int maxAddressLength = 254;

    // server: the newsletter server as the setting holds it; productName ends the message.
    SxEmailSignupDialog (const juce::String& server, const juce::String& productName);
    ~SxEmailSignupDialog() override;

    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    bool keyPressed (const juce::KeyPress& key) override;

    // Starts the request for address (the pass message's delivery); without a server the
    // dialog goes at once.
    void submit (const juce::String& address);
    bool isSending() const noexcept { return request != nullptr; }

    juce::TextEditor* getAddressBox() const noexcept { return addressBox; }
    SxRoundRectangleButton* getOkButton() const noexcept { return okButton; }
    SxRoundRectangleButton* getCancelButton() const noexcept { return cancelButton; }
    EaseComponentAnimator& getAnimator() noexcept { return animator; }

private:
    // The request has ended.
    void handleAsyncUpdate() override;

    EaseComponentAnimator animator;
    const juce::String server, productName;
    juce::TextEditor* addressBox = nullptr;
    SxRoundRectangleButton* okButton = nullptr;
    SxRoundRectangleButton* cancelButton = nullptr;
    juce::Button* clickedButton = nullptr;
    std::unique_ptr<SubmitEmailThread> request;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxEmailSignupDialog)
};
