#pragma once

#include "toolkit/widgets/SxDrawOnCanvasComponent.h"
#include "toolkit/widgets/SxInputCloseComponent.h"
#include "toolkit/widgets/SxThreeImageButton.h"

class SxDrawCanvasDialogComponent;

class SxDrawCanvasDialogCallback
{
public:
    virtual ~SxDrawCanvasDialogCallback() = default;
    // Apply: strokes is a copy of the editor's strokes.
    virtual void drawingApplied (SxDrawCanvasDialogComponent* dialog, SxDrawStrokes strokes) = 0;
    // The editor closed any other way; the shared canvas already shows the owner's strokes again.
    virtual void drawingCancelled (SxDrawCanvasDialogComponent* /*dialog*/) {}
};

// The paint editor: a modal 800 x 396 box with a 700 x 250 drawing surface and the buttons
// Clear, Cancel and Apply. The dialog object itself is never shown; each showEditor builds
// the box anew in the application component, and closing the box deletes it.
class SxDrawCanvasDialogComponent : public SxComponent,
                                    public juce::Button::Listener,
                                    public SxControlChangedCallback,
                                    public SxDrawOnCanvasComponentCallback,
                                    private juce::ComponentListener
{
public:
    SxDrawCanvasDialogComponent (const juce::String& name, SxDrawCanvasDialogCallback* callback);
    ~SxDrawCanvasDialogComponent() override;

    void paint (juce::Graphics& g) override;
    void updateComponent() override {}
    // Clear, Cancel and Apply, by name.
    void controlChanged (juce::Component* control) override;
    void buttonClicked (juce::Button* button) override;
    void setBrushSize (float size);
    // Builds and shows the editor over canvas (not owned; it must outlive the editor), its
    // surface holding a copy of strokes. The anchor is not used.
    void showEditor (juce::Component* anchor, const SxDrawStrokes& strokes, SxImageAlphaByte* canvas,
                     const juce::String& title);
    void drawingChanged (SxDrawOnCanvasComponent*, SxDrawStrokes) override {}

    // Null while no editor is open.
    SxInputCloseComponent* getContainer() const noexcept { return container.getComponent(); }
    SxDrawOnCanvasComponent* getSurface() const noexcept { return surface.getComponent(); }
    juce::Button* getApplyButton() const;
    juce::Button* getCancelButton() const;
    juce::Button* getClearButton() const;

private:
    void componentBeingDeleted (juce::Component& component) override;
    void closeEditor();

    SxDrawCanvasDialogCallback* callback;
    // The editor's parts belong to the container, which deletes itself on closing.
    juce::Component::SafePointer<SxInputCloseComponent> container;
    juce::Component::SafePointer<SxDrawOnCanvasComponent> surface;
    juce::Component::SafePointer<SxThreeImageButton> applyButton, cancelButton, clearButton;
    // What a close without Apply restores the shared canvas from.
    SxImageAlphaByte* openCanvas = nullptr;
    SxDrawStrokes openStrokes;
    float brushSize = 15.0f;
    bool applied = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxDrawCanvasDialogComponent)
};
