/*
 * Renames the apply button before calling the listener, which gets the same button for Apply and
 * can tell the two apart by name.
 */
#include "document/CancelCropDialogMessage.h"

#include "document/CropController.h"

CancelCropDialogMessage::CancelCropDialogMessage (CropController& p) : panel (&p) {}

void CancelCropDialogMessage::messageCallback()
{
    auto* p = panel.getComponent();
    if (p == nullptr || p->listener == nullptr || p->getApplyButton() == nullptr)
        return;
    p->getApplyButton()->setName ("cropCancel");
    p->listener->controlChanged (p->getApplyButton());
}
