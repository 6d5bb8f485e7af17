/*
 * Runs the crop panel from opening to closing. open takes its own copy of the photo, hands it to a
 * CropController inside a call-out box and makes the box modal through ToolkitHost. Button presses
 * and the box's wish to close arrive in controlChanged, which leads to apply or close. apply cuts
 * the copy, stores the crop in the caller's LastCrop and closes the panel before it passes the
 * result on.
 */
#include "app/CropCallOut.h"

#include "document/CropController.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "platform/SystemLog.h"
#include "toolkit/core/ToolkitHost.h"
#include "toolkit/widgets/SxCallOutBox.h"

CropCallOut::CropCallOut (juce::Component& mainComponent, LastCrop& last, const juce::String& photoFileName,
                          std::function<void (SxRef<SxImageRgbaBytes>)> onApplied)
    : owner (mainComponent), lastCrop (last), photoBeforeEditingFile (photoFileName), applied (std::move (onApplied))
{
}

CropCallOut::~CropCallOut()
{
    if (box != nullptr)
    {
        // Cleared first, so that ending the modal state cannot call back into an object being
        // destroyed.
        box->closeListener = nullptr;
        if (box->isCurrentlyModal (false))
            ToolkitHost::get().endModalPanel (box.get());
    }
    // The box was built around the controller, so it goes first.
    box.reset();
    controller.reset();
}

bool CropCallOut::open (juce::Button& button, const SxImageRgbaBytes* photoBeforeEditing)
{
    if (isOpen())
        return true;
    source = makeSxRef<SxImageRgbaBytes> (0, 0);
    if (photoBeforeEditing != nullptr)
    {
        source = makeSxRef<SxImageRgbaBytes> (photoBeforeEditing->width, photoBeforeEditing->height);
        source->copyImage (*photoBeforeEditing);
    }
    else if (! source->readFromTempFile (photoBeforeEditingFile) || source->width < 1 || source->height < 1)
    {
        platform::writeToSystemLog ("crop: the photo before editing could not be read from " + photoBeforeEditingFile);
        source.reset();
        return false;
    }

    controller = std::make_unique<CropController>();
    controller->photo = source.get();
    controller->listener = this;
    auto* window = owner.getTopLevelComponent();
    // A square of two thirds of the window's shorter side: 1200 by 900 gives the smaller of 800
    // and 600, so 600.
    const int side = juce::jmin ((int) ((float) window->getWidth() / 1.5f), (int) ((float) window->getHeight() / 1.5f));
    controller->setBounds (0, 0, side, side);
    controller->createInterface();
    if (! (isUnsetRect (lastCrop.rect)))
        controller->setCropState (lastCrop.rect, lastCrop.mode);

    // The button's bounds are relative to its parent; the box needs them in the main component's
    // coordinates.
    const auto target = owner.getLocalArea (button.getParentComponent(), button.getBounds());
    box = std::make_unique<SxCallOutBox> (*controller, target, &owner, false);
    box->closeListener = this;
    ToolkitHost::get().beginModalPanel (box.get(), false);
    controller->grabKeyboardFocus();
    return true;
}

void CropCallOut::controlChanged (juce::Component* control)
{
    if (control == nullptr || controller == nullptr)
        return;
    if (control == box.get())
    {
        close();
        return;
    }
    if (control != controller->getApplyButton())
        return;
    // One button serves both outcomes, and its current name decides between them.
    if (control->getName() == "applyButton")
        apply();
    else
        close();
}

SxRef<SxImageRgbaBytes> CropCallOut::cutPhoto (const SxImageRgbaBytes& photo, SxRect& f)
{
    // The clamped values go back to the caller, so apply stores a crop within the photo. For 1000
    // by 800 pixels, fractions 0.25 to 0.75 both ways give 500 by 400 from (250, 200); the copied
    // rectangle ends at (749, 599), as its far edges are inclusive.
    f.left = juce::jmax (0.0f, f.left);
    f.top = juce::jmax (0.0f, f.top);
    f.right = juce::jmin (1.0f, f.right);
    f.bottom = juce::jmin (1.0f, f.bottom);
    const int w = (int) ((f.right - f.left) * (float) photo.width);
    const int h = (int) ((f.bottom - f.top) * (float) photo.height);
    if (w < 1 || h < 1)
        return {};
    auto cut = makeSxRef<SxImageRgbaBytes> (w, h);
    const float x = (float) (int) (f.left * (float) photo.width), y = (float) (int) (f.top * (float) photo.height);
    cut->copyImage (photo, SxRect (x, y, x + (float) w - 1.0f, y + (float) h - 1.0f), SxPoint (0.0f, 0.0f));
    return cut;
}

void CropCallOut::apply()
{
    int mode = 0;
    SxRect fractions = controller->getCropState (mode);
    auto cut = source != nullptr ? cutPhoto (*source, fractions) : SxRef<SxImageRgbaBytes>();
    lastCrop.rect = fractions;
    lastCrop.mode = mode;
    // close drops the controller and the source, so the crop state is read and the cut made before
    // it.
    close();
    if (cut == nullptr)
    {
        platform::writeToSystemLog ("crop: the chosen area holds no pixel; the photo stays as it was");
        return;
    }
    if (applied)
        applied (std::move (cut));
}

void CropCallOut::close()
{
    source.reset();
    if (box != nullptr)
    {
        box->closeListener = nullptr;
        ToolkitHost::get().endModalPanel (box.get());
        box->setVisible (false);
    }
    // The call may come from the panel's own button: both go after this event.
    auto* oldBox = box.release();
    // Releasing both makes isOpen false at once. The callback captures only the two pointers, so
    // it works even if this object is gone by then.
    auto* oldController = controller.release();
    juce::MessageManager::callAsync ([oldBox, oldController] {
        delete oldBox;
        delete oldController;
    });
}
