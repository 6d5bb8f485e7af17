#pragma once

#include "foundation/geometry/SxRect.h"
#include "toolkit/core/SxCallbackInterfaces.h"
#include "toolkit/core/SxComponent.h"

class CropInsideComponent;
class SxImageRgbaBytes;
class SxScrollingSegmentController;

// The crop panel the application shows in a call-out box: the photo before editing with a
// crop rectangle, a Custom / Square choice and Apply. Apply reports the button named
// "applyButton" to the listener; Escape takes the panel out of its parent and then reports
// the same button renamed "cropCancel".
class CropController : public SxComponent,
                       public juce::Button::Listener,
                       public SxControlChangedCallback,
                       public SegmentControllerCallback
{
public:
    CropController();
    ~CropController() override;

    // Builds the controls and lays the photo out; photo and listener must be set.
    void createInterface();

    // Restores a crop: the mode's segment (without a report), the mode, then the rectangle.
    virtual void setCropState (const SxRect& normalised, int cropMode);
    virtual SxRect getCropState (int& cropMode);
    void buttonClicked (juce::Button* button) override;
    void segmentChanged (int index, juce::Component* sender) override;
    void controlChanged (juce::Component* control) override;
    bool keyPressed (const juce::KeyPress& key) override;

    // Receives Apply and Escape; not owned.
    SxControlChangedCallback* listener = nullptr;
    // The photo shown; not owned.
    SxImageRgbaBytes* photo = nullptr;

    CropInsideComponent* getDrawingArea() const noexcept { return drawingArea; }
    juce::ImageButton* getApplyButton() const noexcept { return applyButton; }
    SxScrollingSegmentController* getModeControl() const noexcept { return modeControl; }

private:
    CropInsideComponent* drawingArea = nullptr;
    juce::ImageButton* applyButton = nullptr;
    SxScrollingSegmentController* modeControl = nullptr;
    // Escape reports once: a second press before the report arrives adds nothing.
    bool cancelPosted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CropController)
};
