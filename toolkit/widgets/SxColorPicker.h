#pragma once

#include "toolkit/core/SxCallbackInterfaces.h"
#include "toolkit/core/SxToolkitModel.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class SxCallOutBox;
class SxColorSelector;
class SxDialogPanelComponent;

// A colour chip. Pressed, it opens its colour selector beside it in a call-out box, where
// a click on the painting also picks that colour (the eyedropper), or, in panel mode, in
// a "Select Color" panel. Every change is reported to callback at once as a packed colour
// (alpha 255 unless alpha editing is on). The selector is kept between openings.
class SxColorPicker : public juce::Button,
                      public SxUpdateComponent,
                      public juce::ChangeListener,
                      public juce::Button::Listener,
                      public SxControlChangedCallback,
                      public juce::KeyListener
{
public:
    // The integer argument is not used (callers pass 0).
    SxColorPicker (const juce::String& name, juce::Colour colour, juce::Colour frameColour, int unused, bool dialogMode);
    ~SxColorPicker() override;

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    using juce::Button::keyPressed;
    // The call-out box closed.
    void controlChanged (juce::Component* sender) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void updateComponent() override {}
    // Rebuilds the selector with or without its alpha slider (colour, listener and place
    // kept).
    virtual void setAlphaEditable (bool editable);

    // Shows colour without reporting it.
    void setPackedColour (uint32_t packedColour);

    // The document view's mouse-up while the call-out is open.
    void eyedropperMouseUp (const juce::MouseEvent& e);

    juce::Colour getColour() const noexcept { return colour; }
    SxColorSelector* getSelector() const noexcept { return selector.get(); }
    SxCallOutBox* getCallOutBox() const noexcept { return callOutBox; }
    SxDialogPanelComponent* getDialogPanel() const noexcept { return dialogPanel; }
    juce::ImageButton* getDoneButton() const noexcept { return doneButton; }
    bool isPanelInCallOut() const noexcept { return panelInCallOut; }

    SxColorPickerCallback* callback = nullptr;
    juce::Colour frameColour;

private:
    // The document view's intercept, kept apart from the chip's own mouse handling.
    struct Eyedropper : GenericAppDocumentMouseInterceptCallback
    {
        explicit Eyedropper (SxColorPicker& p) : picker (p) {}
        void mouseUp (const juce::MouseEvent& e) override { picker.eyedropperMouseUp (e); }
        SxColorPicker& picker;
    };

    void openSelector();
    void donePressed();
    void installEyedropper (bool install);
    // Takes the selector out of the box and panel and frees them once the current call
    // has returned (they may be what is calling).
    void releaseOpenedParts (bool now);
    uint32_t reportedColour() const;

    Eyedropper eyedropper { *this };
    SxCallOutBox* callOutBox = nullptr;
    bool dialogMode;
    bool panelInCallOut = false;
    juce::Colour colour;
    std::unique_ptr<SxColorSelector> selector;
    SxDialogPanelComponent* dialogPanel = nullptr;
    juce::ImageButton* doneButton = nullptr;
    bool showAlpha = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxColorPicker)
};
