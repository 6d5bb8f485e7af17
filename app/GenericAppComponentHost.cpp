// Host sessions: the host's request at set-up and after start, the session on its image, the
// replay of recorded parameters, the Photos files, and the quit that asks "Quit or Apply?".
// Applying is in GenericAppComponentExport.cpp.
#include "app/GenericAppComponent.h"
#include "app/HostDetection.h"

#include "document/GenericAppDocument.h"
#include "foundation/data/SxPropertySet.h"
#include "foundation/geometry/ClipRect.h"
#include "foundation/image/TempImageFile.h"
#include "toolkit/core/BoundsExpression.h"
#include "integration/ExchangePaths.h"
#include "integration/HostResult.h"
#include "integration/PluginExchangeFile.h"
#include "integration/PluginImageInfo.h"
#include "layers/LayerManager.h"
#include "platform/ProcessExit.h"
#include "platform/SystemLog.h"
#include "toolkit/widgets/SxAlertComponents.h"

#include <unistd.h>

namespace
{
// The status a host reads as "cancelled": no result is coming.
constexpr int hostCancelledStatus = 174;

bool opensForReading (const juce::File& file)
{
    juce::FileInputStream in (file);
    return in.openedOk();
}
}

juce::String GenericAppComponent::getTempPhotoName() const
{
    if (hostType == hostTypes::none)
        return "origBeforeEdit.tmp";
    return "origBeforeEdit-" + juce::String ((int) getpid()) + ".tmp";
}

void GenericAppComponent::endProcess (int status)
{
    quitting = true;
    deleteTempImageFile (getTempPhotoName());
    platform::ProcessExit::get().exitNow (status);
}

void GenericAppComponent::setupHostExchangePaths()
{
    // The request flag is written after the whole request, so there is nothing to wait for.
    if (hostType != hostTypes::none)
        hostExchangeFolder = ::getHostExchangeFolder (hostType);
}

void GenericAppComponent::readHostRequestHeader()
{
    if (! hostTypes::usesExchangeFiles (hostType))
        return;
    const auto flag = getExchangeFile (hostExchangeFolder, exchangeFiles::requestFlag);
    const auto requestFile = getExchangeFile (hostExchangeFolder, exchangeFiles::request);
    if (! opensForReading (flag))
    {
        platform::writeToSystemLog ("No request flag at " + flag.getFullPathName());
        endProcess (hostCancelledStatus);
        return;
    }
    // The whole request is checked now, so that a damaged one ends the session before any
    // window; it is kept until the reload converts it.
    auto info = std::make_unique<PluginImageInfo>();
    auto file = PluginExchangeFile::open (requestFile, "rb");
    const auto read = file->isOpen() ? readHostRequest (*file, *info)
                                     : juce::Result::fail ("it cannot be opened");
    if (read.failed())
    {
        platform::writeToSystemLog ("Cannot read the host's request " + requestFile.getFullPathName() + ": "
                                    + read.getErrorMessage());
        endProcess (hostCancelledStatus);
        return;
    }
    hostRequest = std::move (info);
}

void GenericAppComponent::reloadHostImage()
{
    if (! hostTypes::usesExchangeFiles (hostType) || hostRequest == nullptr)
        return;
    const auto requestFile = getExchangeFile (hostExchangeFolder, exchangeFiles::request);
    if (! opensForReading (requestFile))
    {
        platform::writeToSystemLog ("The host's request went away: " + requestFile.getFullPathName());
        endProcess (hostCancelledStatus);
        return;
    }
    auto images = convertHostRequest (*hostRequest);
    convertFromHostProfile (*images.image, hostRequest->iccProfile);
    // The pixels are ours now; the result takes the request's place later.
    hostRequest->pixels.reset();
    hostRequest->mask.reset();
    requestFile.deleteFile();

    const bool replay = hostRequest->actionDataLength != 0;
    startHostSession (images.image, images.hostMask);
    if (! replay && document != nullptr)
        document->fitInWindow (false);
}

void GenericAppComponent::startHostSession (SxRef<SxImageRgbaBytes> image, SxRef<SxImageAlphaByte> mask)
{
    if (image == nullptr || layerManager == nullptr)
        return;
    hostMask = std::move (mask);
    fullPhoto = std::move (image);
    photoFile = juce::File();
    horizontalResolution = verticalResolution = 72.0f;
    photoExif.clear();
    photoIccProfile.clear();
    if (! fullPhoto->writeToTempFile (getTempPhotoName()))
        platform::writeToSystemLog ("Cannot keep the photo before editing in " + getTempPhotoName());

    if (hostRequest == nullptr || hostRequest->actionDataLength == 0)
    {
        newProject (false);
        return;
    }

    // The recorded parameters are painted and handed back without the user: no previews.
    replayingHostAction = true;
    setPreviewSuppressed (true);
    newProject (false);

    const auto failReplay = [this] (const juce::String& reason)
    {
        platform::writeToSystemLog ("The recorded parameters were not applied: " + reason);
        endProcess (hostCancelledStatus);
    };
    const auto actionFile = getExchangeFile (hostExchangeFolder, exchangeFiles::actionData);
    juce::MemoryBlock bytes;
    if (! actionFile.existsAsFile() || actionFile.getSize() > (juce::int64) maxActionTextBytes
        || ! actionFile.loadFileAsData (bytes))
        return failReplay ("cannot read " + actionFile.getFullPathName());
    SxPropertySet recorded;
    const auto read = readPluginActionText (bytes.getData(), bytes.getSize(), recorded);
    if (read.failed())
        return failReplay (read.getErrorMessage());
    if (! applyPresetSettings (recorded, false, false) || layerManager->getNumLayers() < 2)
        return failReplay ("they hold no layer above the photo");

    // renderHiRes points the base at the full-size photo and rescales the layers itself.
    saveOrApplyPhoto();
    // The apply did not end the session, and no one is there to answer.
    if (! quitting)
        failReplay ("the painting could not be handed back");
}

void GenericAppComponent::passWorkingHostMask()
{
    if (hostMask == nullptr || workingPhoto == nullptr)
        return;
    auto working = makeSxRef<SxImageAlphaByte> (workingPhoto->width, workingPhoto->height);
    working->drawImageScaled (*hostMask, imageBoundsRect (hostMask->width, hostMask->height),
                              imageBoundsRect (working->width, working->height),
                              SxImageAlphaByte::Resampling::bilinearWhenEnlarging);
    setWorkingHostMask (working);
}

void GenericAppComponent::applyToExchangeHost()
{
    if (hostRequest == nullptr)
        return;
    const SxRef<SxImageRgbaBytes> painted = renderHiRes ("Saving...");
    hiResResult = nullptr;
    if (painted == nullptr)
        return;

    SxRef<SxImageAlphaByte> mask = hostMask;
    if (mask == nullptr)
        mask = makeSxRef<SxImageAlphaByte> (painted->width, painted->height);
    const auto converted = convertResultForHost (*hostRequest, *painted, *mask);
    if (converted.failed())
    {
        showAlert ("Quellaro Studio Plugin", converted.getErrorMessage());
        return;
    }

    SxPropertySet stack;
    layerManager->saveLayers (stack, LayerSettingsContext{});
    auto* effect = layerManager->getFirstEffectLayer();
    const auto actionText = makePluginActionText (stack, effect != nullptr ? effect->getTypeName() : juce::String());
    const auto written = writeHostResult (hostExchangeFolder, getProductName(), actionText, *hostRequest);
    hostRequest->result.reset();
    if (written.failed())
    {
        platform::writeToSystemLog (written.getErrorMessage());
        showAlert ("Quellaro Studio Plugin", written.getErrorMessage());
        return;
    }
    saveSettingsFiles();
    endProcess (0);
}

bool GenericAppComponent::openFilesFromHost (const juce::StringArray& paths)
{
    if (! photosSessionStarted)
        for (const auto& p : paths)
            if (isPhotosPath (p))
            {
                startPhotosSession();
                break;
            }
    if (! photosSessionStarted)
        return false;

    for (const auto& p : paths)
    {
        const juce::File file (p);
        if (! juce::File::isAbsolutePath (p) || ! file.existsAsFile())
            continue;
        if (p.endsWith (".photosData"))
        {
            photosStateFile = file;
            break;
        }
        loadImage (file.getFullPathName(), true);
    }
    return true;
}

void GenericAppComponent::startPhotosSession()
{
    photosSessionStarted = true;
    hostType = hostTypes::photos;
    // The window's own save button becomes the apply button of the session.
    if (auto* button = dynamic_cast<juce::Button*> (findWidget ("savePhotoButton")))
    {
        button->setButtonText ("Apply to Photo");
        button->setTooltip ("Apply your image back to Photos.");
        setBoundsExpression (*button, "15, 5, left + 130, top + 24");
    }
    commandManager->commandStatusChanged();
}

void GenericAppComponent::loadPhotosState()
{
    // A photo Photos hands over for the first time has no state yet (or an empty one):
    // nothing to restore, and nothing to tell.
    if (photosStateFile.existsAsFile() && photosStateFile.getSize() > 0)
        loadPresetFile (photosStateFile.getFullPathName());
}

void GenericAppComponent::showQuitOrApply()
{
    quitAlert = new SxPluginAlertComponent ("pluginQuitAlert", "Quit or Apply?",
                                            "Plugin is active, would you like to Quit or Apply?", this);
}

void GenericAppComponent::controlChanged (juce::Component* sender)
{
    if (sender == nullptr)
        return;
    const auto name = sender->getName();
    if (name == "pluginQuitAlertApplyButton")
    {
        // The sheet has slid away; it goes once the apply has run (it ends the process when
        // the painting reached the host).
        juce::Component::SafePointer<juce::Component> sheet (std::exchange (quitAlert, nullptr));
        saveOrApplyPhoto();
        juce::MessageManager::callAsync ([sheet] { delete sheet.getComponent(); });
    }
    else if (name == "pluginQuitAlertQuitButton")
    {
        // Quitting hands nothing back: the host sees no result flag.
        saveSettingsFiles();
        endProcess (0);
    }
    else if (sender == quitAlert)
        quitAlert = nullptr; // cancelled: the sheet deletes itself
    else if (auto* button = dynamic_cast<juce::Button*> (sender))
        buttonClicked (button);
}
