#pragma once

#include "toolkit/core/EaseComponentAnimator.h"
#include "toolkit/core/SxCallbackInterfaces.h"
#include "toolkit/core/SxComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The system's own alerts. Each is made with new and looks after itself: it adds itself to
// its host (the application component unless a host is given), shows itself and deletes
// itself when done, except where stated.

// A short confirmation over its host: fades in, stays 1.5 s, fades out; a click anywhere
// on it ends it at once.
class SxAlertFadeMessage : public SxComponent, public juce::MultiTimer, public SxControlChangedCallback
{
public:
    enum TimerIds
    {
        fadeInTimerId = 1,
        fadeOutTimerId = 2,
        deleteTimerId = 3
    };

    SxAlertFadeMessage (const juce::String& name, const juce::String& text, int fadeDurationMs,
                        juce::Component* host = nullptr);
    ~SxAlertFadeMessage() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void timerCallback (int timerId) override;

    EaseComponentAnimator animator;

private:
    int fadeDuration;
    std::unique_ptr<juce::Label> messageLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxAlertFadeMessage)
};

// The message area of an alert sheet: the text wrapped over at most eight lines.
class SxAlertPaintComponent : public SxComponent
{
public:
    SxAlertPaintComponent() : SxComponent ({}) {}

    void paint (juce::Graphics& g) override;
    // The glyphs paint draws, laid out in the component's bounds.
    void layOutText (juce::GlyphArrangement& glyphs) const;

    juce::String text;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxAlertPaintComponent)
};

// A modal 600 x 200 sheet dropping from the top of the application window with the
// application icon, a title, a message and "OK". After "OK" it slides back up, tells
// callback (300 ms after the press) and deletes itself (at 600 ms).
class SxAlertComponent : public SxComponent,
                         public juce::Button::Listener,
                         public juce::MultiTimer,
                         public SxControlChangedCallback
{
public:
    enum TimerIds
    {
        droppedTimerId = 1,
        reportTimerId = 2,
        deleteTimerId = 3
    };

    // callback may be null; it is not owned.
    SxAlertComponent (const juce::String& name, const juce::String& title, const juce::String& message,
                      SxControlChangedCallback* callback);
    ~SxAlertComponent() override;

    void timerCallback (int timerId) override;
    void buttonClicked (juce::Button* button) override;

    EaseComponentAnimator animator;
    SxControlChangedCallback* callback;

private:
    bool closing = false;
    // The buttons' captions, children of the buttons.
    juce::OwnedArray<juce::Label> captions;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxAlertComponent)
};

// The sheet shown when the user quits while a host application has started the program:
// "Cancel", "Quit" and "Apply". "Apply" reports applyButton at once, "Quit" reports
// quitButton after the slide-out; after either the sheet stays, hidden above the window,
// for its owner to delete. "Cancel" reports the sheet and deletes it.
class SxPluginAlertComponent : public SxComponent,
                               public juce::Button::Listener,
                               public juce::MultiTimer,
                               public SxControlChangedCallback
{
public:
    enum TimerIds
    {
        droppedTimerId = 1,
        reportTimerId = 2,
        deleteTimerId = 3,
        quitTimerId = 20
    };

    SxPluginAlertComponent (const juce::String& name, const juce::String& title, const juce::String& message,
                            SxControlChangedCallback* callback);
    ~SxPluginAlertComponent() override;

    void timerCallback (int timerId) override;
    void buttonClicked (juce::Button* button) override;

    EaseComponentAnimator animator;
    juce::ImageButton* applyButton = nullptr;
    juce::ImageButton* quitButton = nullptr;
    juce::ImageButton* cancelButton = nullptr;
    SxControlChangedCallback* callback;

private:
    bool closing = false;
    // The buttons' captions, children of the buttons.
    juce::OwnedArray<juce::Label> captions;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxPluginAlertComponent)
};
