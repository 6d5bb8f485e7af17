// Preview and full-size render control of the main component.
#include "app/ActivityOverlay.h"
#include "app/GenericAppComponent.h"
#include "app/HostDetection.h"
#include "app/RenderThread.h"
#include "app/ThreadedActivityWindow.h"

#include "foundation/data/SharedHelpers.h"
#include "foundation/geometry/ClipRect.h"
#include "document/GenericAppDocument.h"
#include "layers/LayerManager.h"
#include "layers/StaticImageLayer.h"
#include "platform/SystemLog.h"

namespace
{
// Brings a preview's end to the message thread. A completion that was already handled
// (a full-size render waited for the thread) finds another serial and does nothing.
class RenderPreviewCompleteMessage final : public juce::CallbackMessage
{
public:
    RenderPreviewCompleteMessage (GenericAppComponent& o, int s) : owner (&o), serial (s) {}

    void messageCallback() override
    {
        if (owner != nullptr)
            owner->previewThreadFinished (serial);
    }

private:
    juce::Component::SafePointer<GenericAppComponent> owner;
    const int serial;
};

}

// The full-size render under the activity overlay.
class RenderHiResActivityThread final : public ThreadedActivityWindow
{
public:
    RenderHiResActivityThread (GenericAppComponent& o, LayerManager& m, bool previewAfter)
        : ThreadedActivityWindow ("Rendering...", 10000), owner (o), manager (m), renderPreviewAfter (previewAfter) {}

    void run() override;

    GenericAppComponent& owner;
    LayerManager& manager;
    const bool renderPreviewAfter;
    SxImageRgbaBytes* fullSource = nullptr;
    SxRef<SxImageRgbaBytes> result;
    SxRef<SxImageRgbaBytes> preview;
};

void RenderThread::run()
{
    const auto start = juce::Time::getHighResolutionTicks();
    owner.layerManager->renderLayers (&region, false);
    seconds = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start);
    layerTimes = owner.layerManager->describeLastLayerTimes();
    (new RenderPreviewCompleteMessage (owner, serial))->post();
}

// ---- LayerManagerCallback ----

void GenericAppComponent::layersChanged (bool showOverlay, const SxRect* region)
{
    // Renders start from the message thread only; a worker must post its change.
    if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        platform::writeToSystemLog ("A layer change off the message thread was ignored");
        return;
    }
    startPreviewRender (showOverlay, region);
}

void GenericAppComponent::redrawRequested (bool showOverlay, const SxRect* region)
{
    // This product offers no manual rendering: every request renders.
    startPreviewRender (showOverlay, region);
}

float GenericAppComponent::getResolutionFactor()
{
    if (layerManager == nullptr || layerManager->getNumLayers() == 0)
        return 1.0f;
    auto* base = dynamic_cast<StaticImageLayer*> (layerManager->getLayer (0));
    if (base == nullptr || base->photo == nullptr)
        return 1.0f;
    return (float) juce::jmax (base->photo->width, base->photo->height) / 1024.0f;
}

// ---- photos ----

void GenericAppComponent::replacePhotos (SxRef<SxImageRgbaBytes> full, SxRef<SxImageRgbaBytes> working)
{
    jassert (! renderInProgress);
    if (layerManager == nullptr)
        return;
    forgetShownControls (true);
    for (auto* layer : layerManager->getLayers())
        layer->destroyControls();
    layerManager->removeAllLayers (true, true);
    displayedImage = nullptr;
    hiResResult.reset();

    fullPhoto = std::move (full);
    workingPhoto = std::move (working);
    if (workingPhoto == nullptr)
        return;

    auto base = std::make_unique<StaticImageLayer>();
    base->photo = workingPhoto.get();
    base->setLayerCallback (this);
    layerManager->appendLayer (std::move (base));
}

// ---- preview ----

void GenericAppComponent::startPreviewRender (bool showOverlay, const SxRect* region)
{
    startStopwatch();
    stopTimer (presetLoadTimerId);
    if (layerManager == nullptr || workingPhoto == nullptr)
        return;

    SxRect r = region != nullptr ? *region : imageBoundsRect (workingPhoto->width, workingPhoto->height);
    clipRectToBounds (r, imageBoundsRect (workingPhoto->width, workingPhoto->height));

    // A running preview is abandoned for a new one, started when it has stopped; a
    // full-size render renders the preview again afterwards.
    if (previewSuppressed)
        return;
    if (renderThread != nullptr)
    {
        changedDuringPreview = true;
        renderThread->signalThreadShouldExit();
        return;
    }
    if (renderInProgress)
    {
        changedDuringFullSizeRender = true;
        return;
    }

    renderInProgress = true;
    repaintDocument();

    overlayStatusPending = takeQuickRedrawFlag() && showOverlay;
    layerManager->setHighResolution (false);
    renderThread = std::make_unique<RenderThread> (*this, r, ++renderSerial);
    renderThread->startThread (juce::Thread::Priority::normal);

    // No input reaches the stack while it renders: the overlay is modal at once. It shows
    // only once the render has run for the delay, so a quick render shows nothing; an
    // overlay shown for the render this one replaces stays.
    if (activityOverlay != nullptr && activityOverlay->isVisible() && activityOverlay->getAlpha() > 0.0f)
    {
        showPreviewOverlay();
        return;
    }
    showActivityOverlay ({}, false, true);
    activityOverlay->setAlpha (0.0f);
    if (! activityOverlay->isCurrentlyModal (false))
        activityOverlay->enterModalState (false, nullptr, false);
    modalBeepAllowed = false;
    startTimer (overlayDelayTimerId, overlayDelayMs);
}

void GenericAppComponent::showPreviewOverlay()
{
    stopTimer (overlayDelayTimerId);
    if (renderThread == nullptr)
        return;
    showActivityOverlay (overlayStatusPending ? "Rendering..." : juce::String(), overlayStatusPending, true);
    beginModalPanel (activityOverlay.get(), false);
}

void GenericAppComponent::finishPreviewRender()
{
    if (renderThread != nullptr)
    {
        renderThread->waitForThreadToExit (-1);
        previewThreadFinished (renderThread->serial);
    }
}

void GenericAppComponent::previewThreadFinished (int serial)
{
    if (renderThread == nullptr || renderThread->serial != serial)
        return;

    // The worker has posted its message as its last step.
    renderThread->waitForThreadToExit (-1);
    stopTimer (overlayDelayTimerId);

    // Abandoned for a change, and the next render starts now (its overlay, if up, stays
    // up). A layer changed while the worker was inside it has had that change's mark
    // cleared by its render's end: everything is rendered again.
    if (std::exchange (changedDuringPreview, false))
    {
        layerManager->markAllNeedRender();
        renderThread.reset();
        renderInProgress = false;
        startPreviewRender (true, nullptr);
        return;
    }

    platform::writeToSystemLog ("Preview rendered in " + juce::String (renderThread->seconds, 3) + " s ("
                                + renderThread->layerTimes + ")");
    showRenderResult();
    hideActivityOverlay();
    renderInProgress = false;
    renderThread.reset();
    renderComplete();

    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<GenericAppComponent> (this)] {
        if (safe != nullptr)
            safe->loadPendingImage();
    });
}

void GenericAppComponent::showRenderResult()
{
    if (layerManager == nullptr)
        return;
    layerManager->setHighResolution (false);
    const auto image = layerManager->renderLayers (nullptr, false);
    if (image == nullptr)
    {
        reportRenderFailure ("the layer stack gave no picture");
        return;
    }
    applyHostMask (*image, nullptr);
    showResultImage (image.get());
}

void GenericAppComponent::applyHostMask (SxImageRgbaBytes& image, const SxRect* clip)
{
    if (! hostTypes::usesExchangeFiles (hostType) || workingHostMask == nullptr || workingPhoto == nullptr)
        return;
    // Only a mask and photo of the picture's own size line up with it.
    if (workingHostMask->width != image.width || workingHostMask->height != image.height
        || workingPhoto->width != image.width || workingPhoto->height != image.height)
    {
        platform::writeToSystemLog ("The host's mask does not match the picture; it was not applied");
        return;
    }
    image.drawImageThroughMask (*workingPhoto, *workingHostMask, clip);
}

void GenericAppComponent::showResultImage (SxImageRgbaBytes* image)
{
    // A picture shown replaces the original held up for comparison.
    originalShowing = false;
    displayedImage = image;
    if (document != nullptr)
        document->setImage (image);
}

void GenericAppComponent::renderRegion (const SxRect& region)
{
    if (renderThread != nullptr || renderInProgress || layerManager == nullptr || workingPhoto == nullptr)
        return;
    SxRect r = region;
    if (! clipRectToBounds (r, imageBoundsRect (workingPhoto->width, workingPhoto->height)))
        return;
    layerManager->setHighResolution (false);
    const auto image = layerManager->renderLayers (&r, false);
    if (image == nullptr)
    {
        reportRenderFailure ("the layer stack gave no picture");
        return;
    }
    applyHostMask (*image, &r);
    displayedImage = image.get();
    documentRepaintRegion (r);
}

void GenericAppComponent::renderComplete()
{
    stopStopwatch ("Render Complete");
    // The Photos session's earlier painting comes back once its photo has rendered.
    if (hostType == 8 && ! std::exchange (photosFirstRenderDone, true))
        startTimer (photosStateTimerId, 100);
    takePendingHistorySteps();
}

void GenericAppComponent::takePendingHistorySteps()
{
    if (undoController == nullptr || renderInProgress)
        return;
    // Steps back and forward cancel out; what is left is taken at once.
    for (int steps = std::exchange (pendingHistorySteps, 0); steps != 0; steps += steps < 0 ? 1 : -1)
    {
        if (steps < 0)
            undoController->undo();
        else
            undoController->redo();
    }
}

void GenericAppComponent::reportRenderFailure (const juce::String& reason)
{
    platform::writeToSystemLog ("Render failed: " + reason);
    if (std::exchange (renderFailureReported, true))
        return;
    showAlert ("Rendering Failed", "The painting could not be rendered: " + reason + ".");
}

// ---- full size ----

void RenderHiResActivityThread::run()
{
    result = manager.renderLayers (nullptr, true);
    manager.restoreLayerScale (owner.workingPhoto.get(), fullSource);
    if (renderPreviewAfter)
    {
        manager.setHighResolution (false);
        if (auto* base = dynamic_cast<StaticImageLayer*> (manager.getLayer (0)))
            base->photo = owner.workingPhoto.get();
        preview = manager.renderLayers (nullptr, false);
    }
    if (owner.afterRenderAction)
        owner.afterRenderAction();
}

SxRef<SxImageRgbaBytes> GenericAppComponent::renderHiRes (const juce::String& status)
{
    if (layerManager == nullptr || fullPhoto == nullptr || workingPhoto == nullptr || layerManager->getNumLayers() == 0)
        return nullptr;
    // Nested renders (a key or another launch inside the modal loop) are refused.
    if (renderInProgress && renderThread == nullptr)
        return nullptr;
    // A preview still running would render the same stack: let it end and show it first.
    // Showing a finished preview starts another when the stack changed meanwhile (as it
    // does right after a photo is opened); none may run beside the full-size render, which
    // renders the same layers.
    while (renderThread != nullptr)
        finishPreviewRender();

    renderInProgress = true;
    documentBeginFullSizeRender();
    layerManager->setHighResolution (true);

    auto* effect = layerManager->getFirstEffectLayer();
    auto fullSource = effect != nullptr ? effect->prepareSourceImage (fullPhoto) : fullPhoto;
    if (fullSource == nullptr)
        fullSource = fullPhoto;
    auto* base = dynamic_cast<StaticImageLayer*> (layerManager->getLayer (0));
    if (base != nullptr)
        base->photo = fullSource.get();
    layerManager->rescaleLayersForImage (workingPhoto.get(), fullSource.get());

    const bool previewAfter = rendersPreviewAfterHiRes() || hasLayersPanel();
    SxRef<SxImageRgbaBytes> result;
    SxRef<SxImageRgbaBytes> preview;
    {
        RenderHiResActivityThread job (*this, *layerManager, previewAfter);
        job.fullSource = fullSource.get();
        job.setStatusMessage (status);
        fullSizeRenderStatus = status;
        job.runThread (juce::Thread::Priority::normal);
        fullSizeRenderStatus = {};
        result = std::move (job.result);
        preview = std::move (job.preview);
    }
    afterRenderAction = nullptr;

    if (previewAfter)
    {
        documentEndFullSizeRender (true);
        if (preview != nullptr)
            showResultImage (preview.get());
        else
            reportRenderFailure ("the preview after the full-size render gave no picture");
    }
    else
    {
        layerManager->setHighResolution (false);
        if (base != nullptr)
            base->photo = workingPhoto.get();
        documentEndFullSizeRender (false);
    }

    renderInProgress = false;
    renderComplete();
    hiResResult = result;
    if (result == nullptr)
        reportRenderFailure ("the full-size render gave no picture");

    if (std::exchange (changedDuringFullSizeRender, false))
        startPreviewRender (true, nullptr);
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<GenericAppComponent> (this)] {
        if (safe != nullptr)
            safe->loadPendingImage();
    });
    return result;
}

// ---- overlay ----

juce::Component& GenericAppComponent::overlayParent()
{
    return document != nullptr ? static_cast<juce::Component&> (*document) : static_cast<juce::Component&> (*this);
}

void GenericAppComponent::showActivityOverlay (const juce::String& text, bool spinning, bool show)
{
    if (! show)
        return;
    if (activityOverlay == nullptr)
        activityOverlay = createActivityOverlay();
    // A preview's overlay may be waiting unseen; whatever is shown now is seen.
    activityOverlay->setAlpha (1.0f);
    placeActivityOverlay (*activityOverlay, overlayParent());
    setActivityOverlayMessage (*activityOverlay, text, spinning);
}

void GenericAppComponent::hideActivityOverlay()
{
    if (activityOverlay == nullptr)
        return;
    // Deleting a modal overlay would leave the interface disabled for good.
    if (activityOverlay->isCurrentlyModal (false))
        endModalPanel (activityOverlay.get());
    if (auto* parent = activityOverlay->getParentComponent())
        parent->removeChildComponent (activityOverlay.get());
    activityOverlay.reset();
}

// ---- the document view's side ----

void GenericAppComponent::repaintDocument()
{
    if (document != nullptr)
        document->repaint();
}

void GenericAppComponent::documentRepaintRegion (const SxRect& region)
{
    if (document != nullptr)
        document->updateImageArea (region);
}

void GenericAppComponent::documentBeginFullSizeRender()
{
    // The layers' buffers change during the render: the view shows its own copy.
    if (displayedImage != nullptr)
        documentPrivateCopy = displayedImage->clone();
    if (document != nullptr)
    {
        document->suspendToolPainting = true;
        if (documentPrivateCopy != nullptr)
            document->image = documentPrivateCopy.get();
        document->repaint();
    }
}

void GenericAppComponent::documentEndFullSizeRender (bool dropPrivateCopy)
{
    if (document != nullptr)
    {
        document->suspendToolPainting = false;
        document->repaint();
    }
    if (dropPrivateCopy)
        documentPrivateCopy.reset();
}

// ---- activity window ----

ThreadedActivityWindow::ThreadedActivityWindow (const juce::String& s, int stopTimeoutMs)
    : juce::Thread ("Activity Window"), status (s), stopTimeout (stopTimeoutMs)
{
    auto* owner = GenericAppComponent::getInstance();
    overlay = createActivityOverlay();
    if (owner != nullptr)
    {
        owner->hideActivityOverlay();
        placeActivityOverlay (*overlay, owner->overlayParent());
        setActivityOverlayMessage (*overlay, s, true);
        owner->beginModalPanel (overlay.get(), false);
    }
}

ThreadedActivityWindow::~ThreadedActivityWindow()
{
    stopTimer();
    stopThread (stopTimeout);
    finishModalState();
}

void ThreadedActivityWindow::setStatusMessage (const juce::String& text)
{
    const juce::ScopedLock sl (statusLock);
    status = text;
}

juce::String ThreadedActivityWindow::getStatusMessage() const
{
    const juce::ScopedLock sl (statusLock);
    return status;
}

void ThreadedActivityWindow::copyStatusToOverlay()
{
    setActivityOverlayMessage (*overlay, getStatusMessage(), true);
}

void ThreadedActivityWindow::runThread (juce::Thread::Priority priority)
{
    startThread (priority);
    startTimer (50);
    copyStatusToOverlay();
    overlay->setVisible (true);
    if (! overlay->isCurrentlyModal (false))
        overlay->enterModalState (false, nullptr, false);
    overlay->runModalLoop();

    stopThread (stopTimeout);
    stopTimer();
    stopActivityOverlayIndicator (*overlay);
    overlay->setVisible (false);
    finishModalState();
}

void ThreadedActivityWindow::timerCallback()
{
    if (isThreadRunning())
    {
        copyStatusToOverlay();
        return;
    }
    stopTimer();
    stopActivityOverlayIndicator (*overlay);
    finishModalState();
    overlay->setVisible (false);
}

void ThreadedActivityWindow::finishModalState()
{
    if (overlay == nullptr)
        return;
    if (auto* owner = GenericAppComponent::getInstance())
        owner->endModalPanel (overlay.get());
    else if (overlay->isCurrentlyModal (false))
        overlay->exitModalState (0);
}
