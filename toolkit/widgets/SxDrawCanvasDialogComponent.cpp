/*
 * Opens a modal drawing box on a canvas shared with the owner, and settles what that canvas holds
 * once the box is gone. showEditor remembers the canvas and a copy of the strokes, then builds the
 * box; button clicks reach controlChanged, which for Cancel and Apply closes it through
 * closeEditor. The box deletes itself on closing, and componentBeingDeleted then redraws the
 * canvas from the remembered strokes unless applied was set first. Canvas and callback are used
 * during that close, so both must still be alive.
 */
#include "toolkit/widgets/SxDrawCanvasDialogComponent.h"

#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/paint/SxBrush.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/core/ToolkitHost.h"
#include "toolkit/widgets/SxInputCloseComponent.h"
#include "toolkit/widgets/SxRoundedComponent.h"
#include "toolkit/widgets/SxThreeImageButton.h"

namespace
{
constexpr const char* applyName = "SxDrawCanvasDialogComponentApplyButton";
constexpr const char* cancelName = "SxDrawCanvasDialogComponentCancelButton";
constexpr const char* clearName = "SxDrawCanvasDialogComponentClearButton";
}

SxDrawCanvasDialogComponent::SxDrawCanvasDialogComponent (const juce::String& name, SxDrawCanvasDialogCallback* cb)
    : SxComponent (name), callback (cb)
{
}

SxDrawCanvasDialogComponent::~SxDrawCanvasDialogComponent()
{
    // An editor left open would draw on a canvas its owner is about to free.
    if (auto* open = container.getComponent())
    {
        // Detached first, so this close neither redraws the canvas nor calls drawingCancelled.
        open->removeComponentListener (this);
        if (auto* s = surface.getComponent())
            s->setCanvasImage (nullptr);
        open->closeComponent();
    }
}

void SxDrawCanvasDialogComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
}

juce::Button* SxDrawCanvasDialogComponent::getApplyButton() const { return applyButton.getComponent(); }
juce::Button* SxDrawCanvasDialogComponent::getCancelButton() const { return cancelButton.getComponent(); }
juce::Button* SxDrawCanvasDialogComponent::getClearButton() const { return clearButton.getComponent(); }

void SxDrawCanvasDialogComponent::setBrushSize (float size)
{
    brushSize = size;
    if (auto* s = surface.getComponent())
        s->setBrushSize (size);
}

void SxDrawCanvasDialogComponent::showEditor (juce::Component*, const SxDrawStrokes& strokes, SxImageAlphaByte* canvas,
                                              const juce::String& title)
{
    // Must come before the fields below change: an editor still open is restored from its own
    // openCanvas and openStrokes as it closes, which needs the old values.
    closeEditor();
    applied = false;
    openCanvas = canvas;
    openStrokes = strokes;

    auto* box = new SxInputCloseComponent ("sxDrawCanvasDialogComponent");
    container = box;
    box->addComponentListener (this);
    if (auto* app = ToolkitHost::get().applicationComponent())
        app->addAndMakeVisible (box);
    box->setBounds ("((effectControlComponent.left) / 2) - (800 / 2), ((presetControlComponent.top) / 2) - (396 / 2), "
                    "left + 800, top + 396");
    // Falls back to the fixed size when the expression gives another width; the places of the
    // surface and buttons below count on it.
    if (box->getWidth() != 800)
        box->setSize (800, 396);

    auto* rounded = new SxRoundedComponent ("sxDrawCanvasDialogComponentBoxRounded", true, false, 1, false, 4.5f);
    box->addAndMakeVisible (rounded);
    rounded->setBounds ("0, 0, left + parent.width, top + parent.height");

    auto* label = new juce::Label ("editorLabel", title);
    label->setFont (juce::Font (16.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centred);
    label->setInterceptsMouseClicks (false, false);
    rounded->addAndMakeVisible (label);
    setBoundsExpression (*label, "((parent.width) / 2) - (100 / 2), 30, left + 100, top + 25");

    auto* drawn = new SxDrawOnCanvasComponent ("signatureDrawnComponent", this);
    rounded->addAndMakeVisible (drawn);
    // The four parts are left, top, right and bottom: in a box 800 wide the surface runs from 50
    // to 750 and from 70 to 320, the size of the frame the strokes use.
    drawn->setBounds ("50, 70, parent.width - 50, top + 250");
    drawn->setBrushSize (brushSize);
    // No canvas is attached yet, so this only stores the strokes; setCanvasImage then builds the
    // display from the canvas as it stands.
    drawn->setDrawLists (strokes);
    drawn->setCanvasImage (canvas);
    surface = drawn;

    auto button = [this, rounded] (const char* name, const char* text, bool highlighted, int x)
    {
        // The name decides what a click does in controlChanged, so it has to be one of the three
        // constants.
        auto* b = new SxThreeImageButton (name, text, highlighted);
        b->addListener (this);
        b->setTooltip ("Updates the text on-document.");
        rounded->addAndMakeVisible (b);
        setBoundsExpression (*b, juce::String (x) + ", 330, left + 72, top + 26");
        return b;
    };
    applyButton = button (applyName, "Apply", true, 550);
    cancelButton = button (cancelName, "Cancel", false, 458);
    clearButton = button (clearName, "Clear", false, 258);
}

void SxDrawCanvasDialogComponent::buttonClicked (juce::Button* button)
{
    controlChanged (button);
}

void SxDrawCanvasDialogComponent::controlChanged (juce::Component* control)
{
    auto* s = surface.getComponent();
    if (control == nullptr || s == nullptr)
        return;
    const auto name = control->getName();
    if (name == clearName)
    {
        s->clearDrawing();
    }
    else if (name == cancelName)
    {
        // Detached first, so that clearDrawing empties the stroke list alone; closing then redraws
        // the canvas from openStrokes.
        s->setCanvasImage (nullptr);
        s->clearDrawing();
        closeEditor();
    }
    else if (name == applyName)
    {
        s->setCanvasImage (nullptr);
        // Set before closeEditor, since componentBeingDeleted reads it to leave the applied ink in
        // the canvas.
        applied = true;
        if (callback != nullptr)
            callback->drawingApplied (this, s->getDrawLists());
        closeEditor();
    }
}

void SxDrawCanvasDialogComponent::closeEditor()
{
    if (auto* open = container.getComponent())
        open->closeComponent();
}

void SxDrawCanvasDialogComponent::componentBeingDeleted (juce::Component& component)
{
    component.removeComponentListener (this);
    // Cancel, Clear and a click outside leave ink in the shared canvas that the owner's
    // strokes do not hold: the canvas shows the owner's strokes again.
    if (applied || openCanvas == nullptr)
        return;
    // Cut to a whole number as the surface's setBrushSize does, so 15.7 restores with the same
    // brush of 15.
    SxBrush brush ((float) (int) brushSize, 1.0f, 1.0f);
    redrawCanvasFromStrokes (*openCanvas, openStrokes, brush);
    openCanvas = nullptr;
    if (callback != nullptr)
        callback->drawingCancelled (this);
}
