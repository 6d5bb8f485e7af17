// Saving and printing the painting: the full-size render goes to the platform's save panel
// and export queue, or to its print dialog.

#include "app/GenericAppComponent.h"
#include "app/HostDetection.h"

#include "foundation/data/PresetContainer.h"
#include "layers/LayerManager.h"
#include "platform/PhotoExport.h"
#include "platform/SystemLog.h"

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

void GenericAppComponent::beginExportWork()
{
    exportWorkRunning = true;
}

void GenericAppComponent::endExportWork()
{
    exportWorkRunning = false;
    // The file is queued by now: the quit asked for meanwhile waits for its write.
    if (std::exchange (quitAfterExportWork, false))
        juce::MessageManager::callAsync ([self = juce::Component::SafePointer<GenericAppComponent> (this)]
        {
            if (self != nullptr)
                self->requestQuit();
        });
}

PlatformImage GenericAppComponent::renderForExport (const juce::String& status)
{
    const SxRef<SxImageRgbaBytes> render = renderHiRes (status);
    return toPlatformImage (render.get());
}

void GenericAppComponent::saveOrApplyPhoto()
{
    // Host sessions hand the painting back to the host instead.
    if (hostTypes::usesExchangeFiles (hostType) || hostTypes::isFileHost (hostType))
    {
        // No second layer manager renders beside the full-size render.
        stopPresetPreviewRender();
        if (hostTypes::usesExchangeFiles (hostType))
            applyToExchangeHost();
        else
            applyToFileHost();
        return;
    }
    if (hostType != 0)
        return;

    const juce::Component::SafePointer<GenericAppComponent> self (this);
    platform::PhotoExportRequest request;
    // The panel opens at once; the full-size render runs once a file is chosen.
    request.render = [self]
    {
        return self != nullptr ? self->renderForExport ("Saving...") : PlatformImage();
    };
    // The painting is saved as it was rendered: a change made while the file was being
    // written keeps it unsaved.
    const int changesAtSave = getIntSetting ("freshProjectUndoCount", 0);
    request.written = [self, changesAtSave]
    {
        if (self != nullptr)
            if (auto* settings = self->getSettings())
                if (settings->getIntValue ("freshProjectUndoCount", 0) == changesAtSave)
                    settings->setValue ("freshProject", true);
    };
    request.photoFile = photoFile;
    request.photo.horizontalResolution = dotsPerInchOr72 (horizontalResolution);
    request.photo.verticalResolution = dotsPerInchOr72 (verticalResolution);
    request.photo.exif = photoExif;
    request.photo.iccProfile = photoIccProfile;
    if (auto* settings = getSettings())
        request.lastDirectoryForSave = settings->getValue ("LastDirectoryForSave");
    request.useImageLocation = imageLocationUsed;

    // No tool tips over the panel. From the panel to the queued file a quit waits.
    const bool hadToolTips = tooltipWindow != nullptr;
    disableToolTips();
    beginExportWork();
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
            if (self == nullptr)
                return;
            if (hadToolTips)
                self->enableToolTips();
            self->endExportWork();
        });
}

void GenericAppComponent::applyToFileHost()
{
    // A file named by its extension goes back in that format; any other in its own, when
    // there is a writer for it. Nothing is written over a file that cannot be written back.
    const auto type = platform::imageFileTypeForWriteBack (photoFile);
    if (! type)
    {
        showAlert ("Cannot Apply", "\"" + photoFile.getFileName() + "\" cannot be written back in its format.");
        return;
    }
    const SxRef<SxImageRgbaBytes> painted = renderHiRes();
    PlatformImage image = toPlatformImage (painted.get());
    hiResResult = nullptr;
    if (image.isEmpty())
        return;

    platform::ImageWriteProperties properties;
    properties.horizontalResolution = dotsPerInchOr72 (horizontalResolution);
    properties.verticalResolution = dotsPerInchOr72 (verticalResolution);
    properties.exif = photoExif;
    properties.iccProfile = photoIccProfile;
    const auto written = platform::ImageWriter (*type, photoFile, properties).write (image);
    if (written.failed())
    {
        platform::writeToSystemLog (written.getErrorMessage());
        showAlert ("Cannot Apply", written.getErrorMessage());
        return;
    }

    if (hostType == hostTypes::photos && photosStateFile != juce::File())
    {
        SxPropertySet state;
        layerManager->saveLayers (state, LayerSettingsContext{});
        const auto saved = writeStateFile (photosStateFile, state);
        if (saved.failed())
        {
            platform::writeToSystemLog ("Cannot write " + photosStateFile.getFullPathName() + ": " + saved.getErrorMessage());
            showAlert ("Cannot Apply", "The painting's settings could not be kept for Photos: " + saved.getErrorMessage());
            return;
        }
    }
    saveSettingsFiles();
    endProcess (0);
}

void GenericAppComponent::printImage()
{
    beginExportWork();
    PlatformImage image = renderForExport ("Printing...");
    endExportWork();
    const juce::Component::SafePointer<GenericAppComponent> self (this);
    platform::beginPrint (printSystemOverride != nullptr ? *printSystemOverride : cupsPrinting, std::move (image),
                          photoFile.getFileNameWithoutExtension(), this,
                          [self] (const juce::String& title, const juce::String& message)
                          {
                              if (self != nullptr)
                                  self->showAlert (title, message);
                          });
}
