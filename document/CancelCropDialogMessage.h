#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CropController;

// Carries the crop panel's Escape to the message thread: renames the panel's apply button
// "cropCancel" and reports it to the panel's listener. The panel is watched, not held: one
// deleted before delivery reports nothing.
class CancelCropDialogMessage : public juce::CallbackMessage
{
public:
    explicit CancelCropDialogMessage (CropController& panel);
    void messageCallback() override;

private:
    juce::Component::SafePointer<CropController> panel;
};
