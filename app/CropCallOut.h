#pragma once

#include "foundation/geometry/SxRect.h"
#include "foundation/image/SxSmartPtr.h"
#include "toolkit/core/SxCallbackInterfaces.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class CropController;
class SxCallOutBox;
class SxImageRgbaBytes;

// The crop button's call-out: the photo as it was before editing in a crop panel, shown
// over the main component and modal until it closes. Apply hands the cut photo to
// onApplied; Escape and a click outside close it without cutting. Every way out ends the
// modal state, so the window's controls come back.
class CropCallOut : public SxControlChangedCallback
{
public:
    // The last applied crop, fractions 0..1 of the photo, with its mode; offered to the
    // next opening.
    struct LastCrop
    {
        SxRect rect;
        int mode = 0;
    };

    // photoFileName: the temporary file of the photo before editing (the main component's).
    CropCallOut (juce::Component& mainComponent, LastCrop& last, const juce::String& photoFileName,
                 std::function<void (SxRef<SxImageRgbaBytes>)> onApplied);
    ~CropCallOut();

    // Opens the panel pointing at button; false when the photo before editing cannot be read.
    bool open (juce::Button& button, const SxImageRgbaBytes* photoBeforeEditing = nullptr);
    bool isOpen() const noexcept { return controller != nullptr; }
    void controlChanged (juce::Component* control) override;

    CropController* getController() const noexcept { return controller.get(); }
    SxCallOutBox* getCallOutBox() const noexcept { return box.get(); }

    // The crop of a photo by a rectangle of fractions, clamped to 0..1: the truncated size,
    // copied from the truncated top-left. Null when nothing of the photo is left.
    static SxRef<SxImageRgbaBytes> cutPhoto (const SxImageRgbaBytes& photo, SxRect& fractions);

private:
    void apply();
    // Ends the modal state and lets the panel and its box go once the current event is done.
    void close();

    juce::Component& owner;
    LastCrop& lastCrop;
    juce::String photoBeforeEditingFile;
    std::function<void (SxRef<SxImageRgbaBytes>)> applied;
    SxRef<SxImageRgbaBytes> source;
    std::unique_ptr<CropController> controller;
    std::unique_ptr<SxCallOutBox> box;

    JUCE_DECLARE_NON_COPYABLE (CropCallOut)
};
