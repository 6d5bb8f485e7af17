/*
 * Builds the crop panel's controls and passes state between them, the drawing area and the
 * listener. createInterface has to run first; until then the control pointers are null, so
 * setCropState does nothing and getCropState answers with the whole photo. A segment press goes to
 * the drawing area as its mode, an Apply press goes straight to the listener, and Escape reaches
 * the listener later through a posted message.
 */
#include "document/CropController.h"

#include "document/CancelCropDialogMessage.h"
#include "document/CropInsideComponent.h"
#include "foundation/image/PackedColour.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/widgets/SegmentController.h"
#include "toolkit/widgets/SxColorComponent.h"

#include <content/BinaryData.h>

namespace
{
// The Apply button owns its caption.
struct ApplyButton : juce::ImageButton
{
    ApplyButton() : juce::ImageButton ("applyButton") {}
    // JUCE components do not delete their children, so the caption made with new in
    // createInterface is freed here.
    ~ApplyButton() override { deleteAllChildren(); }
};

// The block is returned without a parent; the panel adds it and deletes it with its other
// children. Channels must be 0 to 255, since the casts keep just the low eight bits.
SxColorComponent* colourBlock (int r, int g, int b)
{
    auto* block = new SxColorComponent();
    block->setFillColour (packColour (255, (uint8_t) r, (uint8_t) g, (uint8_t) b));
    return block;
}
}

CropController::CropController() : SxComponent ({}) {}

CropController::~CropController()
{
    deleteAllChildren();
}

// Adds a full new set of controls at each call, so call it once per panel. Children are stacked in
// the order they are added, which keeps the background behind the rest.
void CropController::createInterface()
{
    auto* background = colourBlock (32, 32, 32);
    background->setOpaque (true);
    addAndMakeVisible (background);
    setBoundsExpression (*background, "0, 0, left + parent.width, top+parent.height");

    auto* titleStrip = colourBlock (72, 72, 72);
    addAndMakeVisible (titleStrip);
    setBoundsExpression (*titleStrip, "0, 0, left + parent.width, top + 26");

    auto* title = new juce::Label ("presetEffectTitleLabel", "Crop");
    title->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    title->setFont (juce::Font (14.0f));
    title->setJustificationType (juce::Justification::centred);
    addAndMakeVisible (title);
    setBoundsExpression (*title, "(parent.width / 2) - (width / 2), 3, left + 190, top + 23");

    const auto normal = juce::ImageCache::getFromMemory (BinaryData::cropApplyNormal_png, BinaryData::cropApplyNormal_pngSize);
    const auto down = juce::ImageCache::getFromMemory (BinaryData::cropApplyDown_png, BinaryData::cropApplyDown_pngSize);
    auto* apply = new ApplyButton();
    apply->setImages (false, true, true, normal, 1.0f, {}, normal, 1.0f, {}, down, 1.0f, {});
    addAndMakeVisible (apply);
    setBoundsExpression (*apply, "(parent.width / 2) - (width / 2), parent.height - 31 - 10 + 1, left + 92, top + 31");
    apply->addListener (this);
    auto* caption = new juce::Label ("cancelImageListLabel", "Apply");
    caption->setFont (juce::Font (12.0f));
    caption->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    caption->setJustificationType (juce::Justification::centred);
    // The label lies over the button and would otherwise take its clicks.
    caption->setInterceptsMouseClicks (false, false);
    caption->setSize (190, 23);
    apply->addAndMakeVisible (caption);
    caption->setCentrePosition (apply->getLocalBounds().getCentre());
    applyButton = apply;

    auto* modes = new SxScrollingSegmentController (true);
    modes->segmentWidth = 100;
    modes->segmentCallback = this;
    addAndMakeVisible (modes);
    setBoundsExpression (*modes, "0, parent.height - 76, left + parent.width, top + 27");
    // Segment positions double as the drawing area's modes, 0 Custom and 1 Square: segmentChanged
    // hands the index on unchanged, so the order matters.
    modes->addSegment ("Custom");
    modes->addSegment ("Square");
    modes->buildSegments();
    modes->setEnabled (true);
    modeControl = modes;

    auto* area = new CropInsideComponent();
    // layoutPhoto reaches the photo through this pointer, so it is set before the call at the end.
    area->panel = this;
    area->setOpaque (false);
    addAndMakeVisible (area);
    setBoundsExpression (*area, "4, 27, left+parent.width - 8, top + parent.height - (79 + 27)");
    drawingArea = area;

    // Escape must reach the panel.
    setWantsKeyboardFocus (true);
    if (isShowing())
        grabKeyboardFocus();
    drawingArea->layoutPhoto();
}

void CropController::setCropState (const SxRect& normalised, int cropMode)
{
    if (modeControl != nullptr)
        modeControl->setSelectedIndex (cropMode);
    if (drawingArea == nullptr)
        return;
    // The mode goes first because a fixed-aspect mode places its own centred rectangle, which the
    // saved one then replaces.
    drawingArea->setMode (cropMode);
    drawingArea->setCropRectNormalised (normalised);
}

SxRect CropController::getCropState (int& cropMode)
{
    cropMode = drawingArea != nullptr ? drawingArea->getMode() : 0;
    return drawingArea != nullptr ? drawingArea->getCropRectNormalised() : SxRect (0.0f, 0.0f, 1.0f, 1.0f);
}

void CropController::buttonClicked (juce::Button* button)
{
    if (listener != nullptr)
        listener->controlChanged (button);
}

void CropController::segmentChanged (int index, juce::Component*)
{
    if (drawingArea != nullptr)
        drawingArea->setMode (index);
}

void CropController::controlChanged (juce::Component*) {}

bool CropController::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;
    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
    if (! std::exchange (cancelPosted, true))
        (new CancelCropDialogMessage (*this))->post();
    return true;
}
