/*
 * Lets the user load a picture of their own, draws it over the open document and keeps track of
 * where it lies. show() registers the wizard with the document and makes its placement tool
 * current; customImageChosen() then copies the picked image, fits it into the photo and tells the
 * delegate. The tool and paintOnDocument() share sourcePlacement, so what the user drags is what
 * the next paint draws. Closing, dismissing, detaching and destruction all pass through
 * endCanvasPresence(), which acts once for each show().
 */
#include "panels/layers/SelectSourceWizard.h"

#include "document/GenericAppDocument.h"
#include "document/SxPlacementTool.h"
#include "panels/layers/LayerControllerDelegate.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/core/ToolkitHost.h"
#include "toolkit/widgets/SxLabel.h"
#include "toolkit/widgets/SxLayoutComponent.h"
#include "toolkit/widgets/SxSlideInComponent.h"

#include <content/BinaryData.h>

namespace
{
juce::Image picture (const char* data, int size)
{
    // The cache hands back the already decoded image when the same data is asked for again.
    return juce::ImageCache::getFromMemory (data, size);
}
}

SelectSourceWizard::SelectSourceWizard (SelectSourceDelegate& sourceDelegate, LayerControllerHost& panelHost)
    : SxComponent ({}), delegate (&sourceDelegate), host (panelHost)
{
    sourcePlacement.center = SxPoint (0.0f, 0.0f);
    sourcePlacement.orientation = 0.0;
    sourcePlacement.scale = SxPoint (1.0f, 1.0f);
    sourcePlacement.isSelected = false;
}

SelectSourceWizard::~SelectSourceWizard()
{
    // The order matters: the toolkit and the document let go of the wizard and its tool first, and
    // only then are the children, the picture and the tool destroyed.
    stopTimer (infoTimerId);
    // Whoever deletes the wizard, the document and the tool switch must not keep it.
    endCanvasPresence();
    deleteAllChildren();
    removeSourceImage();
    placementTool.reset();
}

// Works with spans between first and last pixel, one less than the sizes. A 201 x 101 picture in a
// 101 x 101 photo has a = 200, b = 100 and W = H = 100, so fw = 100 and fh = 50: the result lies
// at (0, 25) and measures 101 x 51.
juce::Rectangle<int> SelectSourceWizard::fitIntoPhoto (int pictureWidth, int pictureHeight, int photoWidth, int photoHeight)
{
    // A span of zero would be a divisor below, hence the early return.
    const int a = pictureWidth - 1, b = pictureHeight - 1;
    if (a <= 0 || b <= 0 || photoWidth <= 0 || photoHeight <= 0)
        return { 0, 0, pictureWidth, pictureHeight };

    // 64-bit products: a photo side times a picture side can pass the int range.
    const juce::int64 W = photoWidth - 1, H = photoHeight - 1;
    juce::int64 fw = W, fh = W * b / a;
    // Filling the width made the picture too tall, so it fills the height instead: 101 x 201 in
    // 101 x 101 first gives fh = 200, then fw = 50 and fh = 100.
    if (fh > H)
    {
        fw = H * a / b;
        fh = H;
    }
    return { (int) ((W - fw) / 2), (int) ((H - fh) / 2), (int) fw + 1, (int) fh + 1 };
}

void SelectSourceWizard::show (const juce::Component* reference, const SxImageRgbaBytes* givenPicture)
{
    removeSourceImage();
    if (givenPicture != nullptr)
        sourceImage = makeSxRef<SxImageRgbaBytes> (*givenPicture);
    if (auto* document = GenericAppDocument::getMainDocument())
        document->setPaintCallback (this);
    onCanvas = true;

    const int width = reference != nullptr ? reference->getWidth() : 256;
    setBoundsExpression (*this, "0, 0, " + juce::String (width) + ", parent.height");
    buildContents();
    createPlacementTool();
    startTimer (infoTimerId, 500);

    auto* panel = new SxSlideInComponentDocumentActive ("maskSlideinComponent", this);
    slideIn = panel;
    panel->slideIn ("Source Wizard", this, "Apply", false);
}

void SelectSourceWizard::buildContents()
{
    auto* layout = new SxLayoutComponent (1, 0);
    addAndMakeVisible (layout);
    setBoundsExpression (*layout, "0, 0, left + parent.width, top + parent.height");

    auto* row = new SxComponent ({});
    row->setSize (256, 60);
    setBoundsExpression (*row, "0, 0, left + parent.width, top + 60");

    imageSlot = new SxCustomImageComponent ("customImageComponent", "Source Image");
    // The slot reports a picked picture to customImageChosen() through this registration.
    imageSlot->callbacks.add (this);
    row->addAndMakeVisible (imageSlot);
    setBoundsExpression (*imageSlot, "parent.width - 60, 0, left + 50, top + 49");

    auto* label = new SxLabel ("imageLabel", "Load Custom Image");
    label->setFont (juce::Font (12.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centredRight);
    row->addAndMakeVisible (label);
    setBoundsExpression (*label, "0, 15, left + 190, top + 20");

    layout->addRow (row, true);
    // The page takes its rows as children when it lays them out.
    layout->relayout();
}

void SelectSourceWizard::createPlacementTool()
{
    // Assigning placementTool destroys the tool of an earlier show(), so the toolkit must not hold
    // that one as current any more.
    ToolkitHost::get().setCurrentTool (nullptr);
    const auto normal = picture (BinaryData::sourceWizardTool_png, BinaryData::sourceWizardTool_pngSize);
    const auto down = picture (BinaryData::sourceWizardToolDown_png, BinaryData::sourceWizardToolDown_pngSize);
    placementTool = std::make_unique<SxPlacementTool> ("placementTool", normal, normal, down);
    setBoundsExpression (*placementTool, "0, 0, left + 50, top + 27");
    placementTool->placementCallback = this;
    placementTool->setTooltip ("Use this to move around your source image.");
    placementTool->clickEmptyTogglesSelection = true;
    placementTool->document = GenericAppDocument::getMainDocument();
    ToolkitHost::get().setCurrentTool (placementTool.get());
}

void SelectSourceWizard::endCanvasPresence()
{
    // Several paths lead here for one closing. A second run would take away a tool that something
    // else has made current since.
    if (! onCanvas)
        return;
    onCanvas = false;
    ToolkitHost::get().setCurrentTool (nullptr);
    // A repaint is itself deferred: the picture leaves the canvas at the next paint.
    if (auto* document = GenericAppDocument::getMainDocument())
    {
        // Another painter may have registered in the meantime; its callback stays.
        if (document->getPaintCallback() == this)
            document->setPaintCallback (nullptr);
        document->repaint();
    }
}

void SelectSourceWizard::detachFromRow()
{
    // Cleared first, so that a picture chosen while the panel is still sliding out is not reported
    // to a row that has gone.
    delegate = nullptr;
    endCanvasPresence();
    if (slideIn != nullptr)
        slideIn->slideOut();
}

void SelectSourceWizard::removeSourceImage()
{
    // The display image reads the picture's pixels: it goes first.
    sourceDisplayImage = {};
    sourceImage.reset();
}

void SelectSourceWizard::paintOnDocument (GenericAppDocument& document, juce::Graphics& g)
{
    // There is nothing to draw until customImageChosen() has wrapped a picture.
    if (sourceImage == nullptr || ! sourceDisplayImage.isValid())
        return;
    const SxTransform placement (sourcePlacement);
    const auto transform = document.getPlacementTransform (placement, *sourceImage);
    // Restores the opacity of the shared graphics context when the method returns.
    juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (0.75f);
    g.drawImageTransformed (sourceDisplayImage, transform, false);
}

void SelectSourceWizard::customImageChosen (SxImageRgbaBytes* image, const juce::String&)
{
    removeSourceImage();
    if (image == nullptr)
    {
        updateComponent();
        if (auto* document = GenericAppDocument::getMainDocument())
            document->repaint();
        return;
    }

    auto copy = makeSxRef<SxImageRgbaBytes> (*image);
    const auto* photo = host.getSourceImage();
    const auto fitted = photo != nullptr ? fitIntoPhoto (copy->width, copy->height, photo->width, photo->height)
                                         : juce::Rectangle<int> (0, 0, copy->width, copy->height);

    // The placement keeps the size in document pixels as its scale and the middle as its centre: a
    // fit at (0, 25) of 101 x 51 becomes scale (101, 51) and centre (50.5, 50.5).
    sourcePlacement.scale = SxPoint ((float) fitted.getWidth(), (float) fitted.getHeight());
    sourcePlacement.center = SxPoint ((float) fitted.getX() + (float) fitted.getWidth() / 2.0f,
                                      (float) fitted.getY() + (float) fitted.getHeight() / 2.0f);
    sourcePlacement.orientation = 0.0;
    sourcePlacement.update();
    sourcePlacement.isSelected = true;

    sourceImage = std::move (copy);
    // Wraps the member, as the local reference was moved from. The delegate is told only
    // afterwards, so its getters already give the new picture and placement.
    sourceImage->wrapAsJuceImage (sourceDisplayImage);
    if (delegate != nullptr)
        delegate->sourceImageChanged();
    updateComponent();
    if (auto* document = GenericAppDocument::getMainDocument())
        document->repaint();
}

void SelectSourceWizard::controlChanged (juce::Component* control)
{
    if (control != nullptr && control->getName() == "infoButton")
        showInformation();
}

void SelectSourceWizard::timerCallback (int timerId)
{
    // These timers repeat until stopped, so stopping first makes each a single shot.
    stopTimer (timerId);
    if (timerId == infoTimerId)
        showInformation();
}

bool SelectSourceWizard::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;
    // The panel goes with its content: a wizard taken out alone would be orphaned.
    if (slideIn != nullptr)
        slideIn->closeComponent();
    return true;
}
