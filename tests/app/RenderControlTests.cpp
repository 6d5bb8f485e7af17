/*
 * Checks how previews, full-size renders, modal panels and status overlays share the message
 * thread with a worker. A latch layer parks the worker inside a render, so a test can change the
 * stack, load a photo or ask for another render at a known moment and then let it go on. Results
 * are recognised by size and colour: the working photo is 40 x 30, the full one 400 x 300, and
 * both are blue under the layer's fill. Completion arrives through the message loop, so the tests
 * run that loop in short slices instead of sleeping. The last tests step the randomize hint's
 * animation by hand, frame by frame.
 */
#include "app/QuellaroAppComponent.h"
#include "app/RandomizeHint.h"
#include "app/SxGlobalRandomizeHintGlow.h"
#include "toolkit/widgets/SxRoundRectangleButton.h"
#include "document/GenericAppDocument.h"
#include "app/ThreadedActivityWindow.h"
#include "foundation/geometry/ClipRect.h"
#include "foundation/image/PackedColour.h"
#include "layers/LayerManager.h"
#include "layers/StaticImageLayer.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
// Fills its colour over the composite, counts its renders and can be held inside a render
// until released.
class LatchLayer : public Layer
{
public:
    // Atomics and events cannot be copied, so a clone has its own latch in the default state and
    // shares nothing with the original.
    std::unique_ptr<Layer> clone() const override { return std::make_unique<LatchLayer>(); }
    juce::String getTypeName() const override { return "Latch"; }

    void render (LayerRenderInfo& info) override
    {
        Layer::render (info);
        // Works on a copy of the dirty rectangle, clipped to the buffer, because the requested
        // area may reach beyond the image.
        SxRect r = info.dirtyRect;
        clipRectToBounds (r, imageBoundsRect (renderBuffer->width, renderBuffer->height));
        renderBuffer->copyImage (*info.runningComposite, &r);
        renderBuffer->fillRect (r, colour.load());
        lastSize = { renderBuffer->width, renderBuffer->height };
        // Counted before the latch signals, so a test woken by inside already sees this render in
        // the count.
        ++renders;
        // The colour is filled before the stop, so a colour set while the worker is parked can
        // only show in a later render.
        if (held)
        {
            inside.signal();
            // The limit lets the worker go on after ten seconds if a failed test never releases
            // it.
            release.wait (10000);
        }
    }

    // Set on the test's thread while the worker may be rendering, hence atomic, like the counter
    // and the flag below.
    std::atomic<uint32_t> colour { packColour (255, 200, 0, 0) };
    std::atomic<int> renders { 0 };
    std::atomic<bool> held { false };
    // Both events reset themselves after waking a waiter. A release sent while nobody waits is
    // kept and lets the next wait through at once.
    juce::WaitableEvent inside, release;
    juce::Point<int> lastSize;
};

SxRef<SxImageRgbaBytes> solidImage (int w, int h, uint32_t colour)
{
    auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
    SxRect all = imageBoundsRect (w, h);
    image->fillRect (all, colour);
    return image;
}

// Puts the four bytes together lowest first, the order in which the tests compare them with
// packColour. The position has to lie inside the image.
uint32_t pixelAt (const SxImageRgbaBytes* image, int x, int y)
{
    const auto* p = image->getRow (y) + 4 * x;
    return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24);
}

// A main component over a 40 x 30 working photo (of a 400 x 300 photo) with one latch layer.
struct RenderFixture : public ::testing::Test
{
    void SetUp() override
    {
        testing_support::useFreshHome();
        component = std::make_unique<QuellaroAppComponent>();
        component->setup();
        component->setSize (800, 600);
        // Full and working photo differ by a factor of ten, so the width of a result tells which
        // one was rendered.
        component->replacePhotos (solidImage (400, 300, packColour (255, 0, 0, 200)),
                                  solidImage (40, 30, packColour (255, 0, 0, 200)));
        auto owned = std::make_unique<LatchLayer>();
        // The manager owns the layer from here on; this pointer is a plain view of it and dangles
        // once the stack is replaced.
        layer = owned.get();
        component->getLayerManager()->appendLayer (std::move (owned));
    }

    void TearDown() override
    {
        // A newly opened photo starts a new stack, and the latch layer goes with the old one.
        if (hasLatchLayer())
        {
            // Cleared before the signal, or the worker could park again in its next render.
            // Without the release, destroying the component could have to wait for the latch's
            // time limit.
            layer->held = false;
            layer->release.signal();
        }
        component.reset();
        // Alerts open asynchronously, on desktop windows of their own: close whatever one
        // test left so that it cannot stay modal over the next.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        // The loop before this lets alerts that are still queued open, so they can be cancelled;
        // the one after it delivers the closing.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    // Runs the message loop until the alert with this title is modal (or the time is up).
    static juce::AlertWindow* waitForAlert (const juce::String& title, int ms = 5000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (uint32_t) ms;
        for (;;)
        {
            // Goes through all modal components, since an overlay or another panel may lie above
            // the alert.
            for (int i = 0; i < juce::Component::getNumCurrentlyModalComponents(); ++i)
                if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent (i)))
                    if (alert->getName() == title)
                        return alert;
            // Tested after the search, so the stack is looked at once more when the time has run
            // out before null is returned.
            if (juce::Time::getMillisecondCounter() >= end)
                return nullptr;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }
    }

    // Compares addresses only and never follows the layer pointer, which may belong to a deleted
    // layer.
    bool hasLatchLayer() const
    {
        auto* layers = component->getLayerManager();
        for (int i = 0; i < layers->getNumLayers(); ++i)
            if (layers->getLayer (i) == layer)
                return true;
        return false;
    }

    // Runs the message loop until the preview has been shown (or the time is up).
    bool waitForRenderEnd (int ms = 10000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (uint32_t) ms;
        // The state is cleared by a message and not by the thread's end alone, so the loop has to
        // run for this to become false.
        while (component->isRendering() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return ! component->isRendering();
    }

    std::unique_ptr<QuellaroAppComponent> component;
    LatchLayer* layer = nullptr;
};
}

TEST_F (RenderFixture, AChangeDuringAPreviewAbandonsItForANewRenderOfTheChange)
{
    layer->held = true;
    component->layersChanged (true, nullptr);
    // From here until the release the worker stands still inside the layer, so the checks below do
    // not race with it.
    ASSERT_TRUE (layer->inside.wait (5000));
    EXPECT_TRUE (component->isPreviewThreadRunning());
    EXPECT_EQ (layer->renders.load(), 1);

    // No input reaches the stack while it renders, but the overlay waits: a render that
    // ends before its delay never shows it.
    ASSERT_NE (component->getActivityOverlay(), nullptr);
    EXPECT_TRUE (component->getActivityOverlay()->isCurrentlyModal (false));
    // Modal but fully transparent: input is blocked from the start, while a short render causes no
    // flicker.
    EXPECT_EQ (component->getActivityOverlay()->getAlpha(), 0.0f);

    // Once the delay has passed the render is busy: the overlay is modal, the interface off.
    component->timerCallback (GenericAppComponent::overlayDelayTimerId);
    ASSERT_NE (component->getActivityOverlay(), nullptr);
    EXPECT_EQ (component->getActivityOverlay()->getAlpha(), 1.0f);
    EXPECT_TRUE (component->getActivityOverlay()->isCurrentlyModal (false));
    EXPECT_FALSE (component->isInterfaceEnabled());

    // A region render refuses to touch the stack meanwhile.
    component->renderRegion (imageBoundsRect (10, 10));
    // No preview has ended yet, so any image here would come from the region render.
    EXPECT_EQ (component->getDisplayedImage(), nullptr);

    // The stack changes while the worker is inside its render: no second thread starts, the
    // running render gives up after this layer and a new one renders the change.
    layer->colour = packColour (255, 0, 200, 0);
    layer->notifyChanged();
    EXPECT_TRUE (component->isPreviewThreadRunning());
    // Opened before the release, so the second render passes straight through the latch.
    layer->held = false;
    layer->release.signal();
    ASSERT_TRUE (waitForRenderEnd());

    ASSERT_NE (component->getDisplayedImage(), nullptr);
    // The first render had already filled red when the colour changed, so green proves that the
    // new render is the one shown.
    EXPECT_EQ (pixelAt (component->getDisplayedImage(), 5, 5), packColour (255, 0, 200, 0));
    EXPECT_EQ (layer->renders.load(), 2) << "the abandoned render and the new one, nothing queued";
    EXPECT_FALSE (component->isPreviewThreadRunning());
    EXPECT_EQ (component->getActivityOverlay(), nullptr);
    // The overlay must leave the modal stack along with the render, or the interface would stay
    // blocked.
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    EXPECT_TRUE (component->isInterfaceEnabled());
}

TEST_F (RenderFixture, ARenderWithoutAPictureKeepsTheShownImage)
{
    // There has to be a shown image first; the rest of the test checks that this same object
    // stays.
    component->renderAll();
    ASSERT_TRUE (waitForRenderEnd());
    auto* shown = component->getDisplayedImage();
    ASSERT_NE (shown, nullptr);

    // The photo layer loses its photo: the stack gives no picture.
    auto* base = dynamic_cast<StaticImageLayer*> (component->getLayerManager()->getLayer (0));
    ASSERT_NE (base, nullptr);
    base->photo = nullptr;
    layer->notifyChanged();
    ASSERT_TRUE (waitForRenderEnd());
    EXPECT_EQ (component->getDisplayedImage(), shown);
    // The document holds the shown image too and must not be left pointing elsewhere.
    EXPECT_EQ (component->getDocument()->image, shown);
    // The region path has to keep the old image just as the threaded one does.
    component->renderRegion (imageBoundsRect (10, 10));
    EXPECT_EQ (component->getDisplayedImage(), shown);
    // Put back before the loop runs again, so that a later render finds its photo.
    base->photo = component->getWorkingPhoto();

    // The failure is shown, once, in an alert the user closes.
    auto* alert = waitForAlert ("Rendering Failed");
    ASSERT_NE (alert, nullptr);
    alert->exitModalState (0);
    // Closing the alert is completed by the message loop. That no modal component is left
    // afterwards shows that the failed renders raised a single alert.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

TEST_F (RenderFixture, APhotoArrivingDuringARenderLoadsWhenItHasEnded)
{
    const auto file = testing_support::getTestHome().getChildFile ("arrives.png");
    {
        // The inner scope closes the stream, so the file is completely written before it is
        // loaded.
        juce::Image image (juce::Image::ARGB, 24, 16, true);
        image.clear (image.getBounds(), juce::Colours::teal);
        juce::FileOutputStream out (file);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }
    layer->held = true;
    component->renderAll();
    ASSERT_TRUE (layer->inside.wait (5000));
    auto* workingDuringRender = component->getWorkingPhoto();
    // False here means not now: the photo may not be exchanged under the running render, and the
    // request is kept until the render ends.
    EXPECT_FALSE (component->loadImage (file.getFullPathName(), false));
    EXPECT_EQ (component->getWorkingPhoto(), workingDuringRender);

    layer->held = false;
    layer->release.signal();
    const auto end = juce::Time::getMillisecondCounter() + 10000;
    // The kept request is carried out from the message loop, so the test runs the loop until the
    // file becomes the document's photo.
    while (component->getPhotoFile() != file && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (component->getPhotoFile(), file);
    ASSERT_NE (component->getFullPhoto(), nullptr);
    // Width 24 belongs to the new file; the fixture's photo is 400 wide.
    EXPECT_EQ (component->getFullPhoto()->width, 24);
    // The new photo brings a preview of its own, which is ended here. The latch layer went with
    // the old stack, so layer must not be used any more.
    component->finishPreviewRender();
}

TEST_F (RenderFixture, APluginHostsMaskLetsThePhotoShowWhereItIsSet)
{
    // Left half set: the photo shows there, the layer's colour on the right.
    auto mask = makeSxRef<SxImageAlphaByte> (40, 30);
    // Columns 0 to 19 are set and 20 to 39 are clear, in every row; the pixels tested at x = 5 and
    // x = 30 lie well inside the two halves.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            mask->getRow (y)[x] = x < 20 ? 255 : 0;
    component->setWorkingHostMask (mask);

    struct Case { int hostType; bool masked; };
    // The mask stays in place for all rows, and only the host type decides whether it applies: 0
    // and 4 ignore it, 2 and 11 use it.
    for (const auto& c : { Case { 0, false }, Case { 4, false }, Case { 2, true }, Case { 11, true } })
    {
        component->setHostType (c.hostType);
        layer->notifyChanged();
        ASSERT_TRUE (waitForRenderEnd());
        const auto* shown = component->getDisplayedImage();
        ASSERT_NE (shown, nullptr);
        EXPECT_EQ (pixelAt (shown, 5, 5), c.masked ? packColour (255, 0, 0, 200) : packColour (255, 200, 0, 0)) << c.hostType;
        // The right half shows the layer's red for each host type, so the mask takes nothing away
        // where it is clear.
        EXPECT_EQ (pixelAt (shown, 30, 5), packColour (255, 200, 0, 0)) << c.hostType;
    }

    // A region render applies it inside the region only.
    component->setHostType (2);
    // Nothing about the layer has changed since the last preview, so it is marked by hand to be
    // rendered again for the region.
    layer->setNeedsRender (true);
    // The lower part of the image, with 39 and 29 as the last column and row; the pixel tested at
    // (5, 25) lies in it and in the masked half.
    component->renderRegion (SxRect (0.0f, 20.0f, 39.0f, 29.0f));
    EXPECT_EQ (pixelAt (component->getDisplayedImage(), 5, 25), packColour (255, 0, 0, 200));
    component->setHostType (0);
}

TEST_F (RenderFixture, SuppressedPreviewsStartNothing)
{
    component->setPreviewSuppressed (true);
    // The same call starts a worker in the first render test, so suppression alone makes the
    // difference.
    component->layersChanged (true, nullptr);
    EXPECT_FALSE (component->isPreviewThreadRunning());
    EXPECT_FALSE (component->isRendering());
    EXPECT_EQ (layer->renders.load(), 0);
}

TEST_F (RenderFixture, FullSizeRenderGivesTheFullPhotoSizeAndRestoresThePreview)
{
    component->renderAll();
    ASSERT_TRUE (waitForRenderEnd());
    auto* shownBefore = component->getDisplayedImage();
    ASSERT_NE (shownBefore, nullptr);

    std::atomic<bool> sawPrivateCopy { false };
    auto* document = component->getDocument();
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->image, shownBefore);
    component->setAfterRenderAction ([&] {
        // The stack's buffers are being replaced; the view shows its own copy meanwhile.
        sawPrivateCopy = document->suspendToolPainting && document->image != nullptr && document->image != shownBefore
                         && document->image->width == 40;
    });
    // A change during the full-size render starts no thread now and shows afterwards.
    layer->colour = packColour (255, 0, 0, 120);
    // Posted and not called, so the change is delivered by the message loop while the full-size
    // render has the stack.
    juce::MessageManager::callAsync ([this] {
        layer->notifyChanged();
        EXPECT_FALSE (component->isPreviewThreadRunning());
    });

    auto result = component->renderHiRes();
    ASSERT_NE (result, nullptr);
    EXPECT_EQ (result->width, 400);
    EXPECT_EQ (result->height, 300);
    // The component keeps the same result object it returned, not a second image of equal size.
    EXPECT_EQ (component->getHiResResult().get(), result.get());
    EXPECT_TRUE (sawPrivateCopy.load());

    auto* base = dynamic_cast<StaticImageLayer*> (component->getLayerManager()->getLayer (0));
    ASSERT_NE (base, nullptr);
    // The full photo stood in the photo layer for the render; the working one has to be back, or
    // previews would run at full size.
    EXPECT_EQ (base->photo, component->getWorkingPhoto());
    ASSERT_NE (component->getDisplayedImage(), nullptr);
    EXPECT_EQ (component->getDisplayedImage()->width, 40);
    EXPECT_EQ (document->image, component->getDisplayedImage());
    EXPECT_FALSE (document->suspendToolPainting);

    ASSERT_TRUE (waitForRenderEnd());
    // The change may still be waiting as a message: the first wait ends a preview already under
    // way, this gives a queued one time to start, and the next wait ends that.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    ASSERT_TRUE (waitForRenderEnd());
    EXPECT_EQ (pixelAt (component->getDisplayedImage(), 3, 3), packColour (255, 0, 0, 120));
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

TEST_F (RenderFixture, AFullSizeRenderWaitsForARunningPreview)
{
    layer->held = true;
    component->renderAll();
    ASSERT_TRUE (layer->inside.wait (5000));
    // renderHiRes occupies this thread while it waits for the preview, so the latch has to be
    // released from another one. The pause gives the wait time to begin.
    juce::Thread::launch ([this] {
        juce::Thread::sleep (100);
        // Left open for good, since the full-size render goes through the same layer and would
        // park there too.
        layer->held = false;
        layer->release.signal();
    });
    auto result = component->renderHiRes();
    ASSERT_NE (result, nullptr);
    EXPECT_EQ (result->width, 400);
    EXPECT_FALSE (component->isPreviewThreadRunning());
    // The preview's late completion message finds nothing to do.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (component->isRendering());
}

TEST_F (RenderFixture, StackedModalPanelsEnableTheInterfaceOnlyWhenAllAreClosed)
{
    // These locals are destroyed before TearDown deletes the main component, and a JUCE component
    // leaves its parent when it is destroyed.
    juce::Component first, second;
    juce::TextButton getPhoto, save;
    // The names matter: getPhotoButton stays usable under a modal panel, while savePhotoButton is
    // switched off with the interface.
    getPhoto.setName ("getPhotoButton");
    save.setName ("savePhotoButton");
    component->addAndMakeVisible (getPhoto);
    component->addAndMakeVisible (save);
    component->addChildComponent (first);
    component->addChildComponent (second);

    // The second argument says whether the alert sound is allowed while this panel is on top; the
    // next panel overrules it with false.
    component->beginModalPanel (&first, true);
    EXPECT_TRUE (component->alertSoundAllowed());
    component->beginModalPanel (&second, false);
    EXPECT_FALSE (component->alertSoundAllowed());
    EXPECT_FALSE (save.isEnabled());
    EXPECT_TRUE (getPhoto.isEnabled());

    component->endModalPanel (&second);
    // The first panel is still open, so closing the upper one must not switch the interface on.
    EXPECT_FALSE (component->isInterfaceEnabled());
    EXPECT_FALSE (save.isEnabled());
    EXPECT_TRUE (getPhoto.isEnabled());

    component->endModalPanel (&first);
    EXPECT_TRUE (component->isInterfaceEnabled());
    EXPECT_TRUE (save.isEnabled());
    EXPECT_TRUE (component->alertSoundAllowed());
}

TEST_F (RenderFixture, StatusSetFromTheWorkerReachesTheOverlay)
{
    class StatusJob : public ThreadedActivityWindow
    {
    public:
        StatusJob() : ThreadedActivityWindow ("Rendering...", 1000) {}
        void run() override
        {
            setStatusMessage ("Saving...");
            // Keeps the worker, and with it the overlay, alive until the label has been read; the
            // limit ends the job even if the callback never comes.
            seen.wait (5000);
        }
        juce::WaitableEvent seen;
    };

    StatusJob job;
    ASSERT_NE (job.getOverlay(), nullptr);
    EXPECT_EQ (job.getOverlay()->getParentComponent(), &component->overlayParent());
    EXPECT_EQ (job.getOverlay()->getBounds().getCentre(), component->overlayParent().getLocalBounds().getCentre());
    juce::String shown;
    // Runs on the message thread while runThread keeps the loop going. The delay gives the status
    // time to get from the worker to the label. Capturing by reference works because runThread
    // does not return before the job has ended.
    juce::Timer::callAfterDelay (300, [&] {
        if (auto* label = job.getOverlay()->findChildWithID ({}))
            juce::ignoreUnused (label);
        // Finds the label by its type; if there were several, the text of the last one would
        // count.
        for (auto* child : job.getOverlay()->getChildren())
            if (auto* l = dynamic_cast<juce::Label*> (child))
                shown = l->getText();
        job.seen.signal();
    });
    job.runThread();
    EXPECT_EQ (shown, "Saving...");
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

TEST (RandomizeHint, EnvelopeAndPulseOverTheFrames)
{
    struct Case { int frame; float envelope, pulse; };
    // The envelope rises over 20 frames, holds until 200 and falls over 40: frame 201 gives 39 /
    // 40. The pulse climbs for 25 frames and drops for 25: frame 239 is 39 into its cycle, so 11
    // steps remain and it gives 11 / 25.
    const Case cases[] = {
        { 0, 0.0f, 0.0f },       { 19, 0.95f, 19.0f / 25.0f }, { 20, 1.0f, 20.0f / 25.0f },
        { 200, 1.0f, 0.0f },     { 201, 39.0f / 40.0f, 1.0f / 25.0f }, { 239, 1.0f / 40.0f, 11.0f / 25.0f },
        { 25, 1.0f, 1.0f },      { 26, 1.0f, 24.0f / 25.0f },  { 49, 1.0f, 1.0f / 25.0f },
    };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (randomizeHintEnvelope (c.frame), c.envelope) << c.frame;
        EXPECT_FLOAT_EQ (randomizeHintPulse (c.frame), c.pulse) << c.frame;
        // The proportion is the product: at frame 19 it is 0.95 times 0.76, about 0.722.
        EXPECT_FLOAT_EQ (randomizeHintProportion (c.frame), c.envelope * c.pulse) << c.frame;
    }
}

TEST (RandomizeHint, TheGlowPulsesATextButtonAndRestoresItAfterTwelveSeconds)
{
    // The third of the four colours, grey 39, is the normal fill that the checks below expect
    // back.
    SxRoundRectangleButton button ("randomizeButton", "Randomize", {}, 8, packColour (255, 79, 195, 212),
                                   packColour (255, 129, 129, 129), packColour (255, 39, 39, 39), packColour (255, 49, 49, 49));
    ASSERT_NE (button.buttonTextLabel, nullptr);
    SxGlobalRandomizeHintGlow glow;
    glow.startOn (&button);
    EXPECT_TRUE (glow.isVisible());
    // Ticks are given by hand. At frame 25 envelope and pulse are both 1, so the colour has to be
    // reached fully.
    for (int i = 0; i < 25; ++i)
        glow.tick();
    // Frame 25: full proportion towards red on the caption.
    EXPECT_EQ (button.buttonTextLabel->findColour (juce::Label::textColourId), juce::Colour (0xfffafafa).interpolatedWith (juce::Colour (0xffff1414), 1.0f));
    // Brings the total to 240 ticks, where the envelope has come down to 0 and the glow ends by
    // itself.
    for (int i = 25; i < 240; ++i)
        glow.tick();
    EXPECT_FALSE (glow.isVisible());
    EXPECT_EQ (button.buttonTextLabel->findColour (juce::Label::textColourId), juce::Colour (0xfffafafa));
    // Without the fill property the glow works on the caption alone.
    EXPECT_EQ (button.normalFillColour, packColour (255, 39, 39, 39));

    // With a hint colour the fill moves towards it, then comes back.
    button.getProperties().set ("randomizeHintFillColour", juce::Colour (0xff00ff00).toString());
    glow.startOn (&button);
    // Full strength after 25 ticks again, so startOn begins from frame 0 even on a glow that has
    // run before.
    for (int i = 0; i < 25; ++i)
        glow.tick();
    EXPECT_EQ (button.normalFillColour, packColour (255, 0, 255, 0));
    // Stopped at full strength, in the middle of the run: the fill must come back at once and not
    // by fading out.
    glow.stop();
    EXPECT_EQ (button.normalFillColour, packColour (255, 39, 39, 39));
}
