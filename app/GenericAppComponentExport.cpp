// Saving and printing the painting: the full-size render goes to the platform's save panel
// and export queue, or to its print dialog.

#include "app/GenericAppComponent.h"

#include "platform/PhotoExport.h"

namespace
{
// The render as the writers take it: straight-alpha A, R, G, B, rows packed.
PlatformImage toPlatformImage (const SxImageRgbaBytes* image)
{
    if (image == nullptr || image->getPixels() == nullptr || image->width <= 0 || image->height <= 0)
        return {};
    return PlatformImage (image->width, image->height, image->getPixels());
}

// A resolution the file does not give is written as the formats' usual 72 dpi.
double dotsPerInchOr72 (float value)
{
    return value > 0.0f ? (double) value : 72.0;
}
}

void GenericAppComponent::saveOrApplyPhoto()
{
    // Host sessions hand the painting back to the host instead; that path is the host
    // session's.
    if (hostType != 0)
        return;

    platform::PhotoExportRequest request;
    {
        const SxRef<SxImageRgbaBytes> render = renderHiRes();
        request.image = toPlatformImage (render.get());
    }
    request.photoFile = photoFile;
    request.photo.horizontalResolution = dotsPerInchOr72 (horizontalResolution);
    request.photo.verticalResolution = dotsPerInchOr72 (verticalResolution);
    request.photo.exif = photoExif;
    request.photo.iccProfile = photoIccProfile;
    if (auto* settings = getSettings())
        request.lastDirectoryForSave = settings->getValue ("LastDirectoryForSave");
    request.useImageLocation = imageLocationUsed;

    // No tool tips over the panel.
    const bool hadToolTips = tooltipWindow != nullptr;
    disableToolTips();
    const juce::Component::SafePointer<GenericAppComponent> self (this);
    platform::beginPhotoExport (
        *exportQueue, std::move (request), this,
        [self] (const juce::File& folder)
        {
            if (self != nullptr)
                if (auto* settings = self->getSettings())
                    settings->setValue ("LastDirectoryForSave", folder.getFullPathName());
        },
        [self] (const juce::String& title, const juce::String& message)
        {
            if (self != nullptr)
                self->showAlert (title, message);
        },
        [self, hadToolTips]
        {
            if (self != nullptr && hadToolTips)
                self->enableToolTips();
        });
    // An empty render alerts without a panel: the tool tips come back at once.
    if (hadToolTips && platform::ImageSaveDialog::getShowingDialog() == nullptr)
        enableToolTips();
}

void GenericAppComponent::printImage()
{
    PlatformImage image;
    {
        const SxRef<SxImageRgbaBytes> render = renderHiRes();
        image = toPlatformImage (render.get());
    }
    const juce::Component::SafePointer<GenericAppComponent> self (this);
    platform::beginPrint (printSystemOverride != nullptr ? *printSystemOverride : cupsPrinting, std::move (image),
                          photoFile.getFileNameWithoutExtension(), this,
                          [self] (const juce::String& title, const juce::String& message)
                          {
                              if (self != nullptr)
                                  self->showAlert (title, message);
                          });
}
