#pragma once

#include "document/GenericAppDocumentPaintCallback.h"
#include "document/SxPlacementToolCallback.h"
#include "foundation/geometry/SxPlacement.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "toolkit/core/SxComponent.h"
#include "toolkit/widgets/SxCustomImageComponent.h"
#include "toolkit/widgets/SxSlideInComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class LayerControllerHost;
class SxPlacementTool;

// Told when the user gives a layer a source picture of their own.
class SelectSourceDelegate
{
public:
    virtual void sourceImageChanged() = 0;

protected:
    ~SelectSourceDelegate() = default;
};

// The "Source Wizard" slide-in: the user loads a picture into its slot, sees it over the
// canvas at 75 % opacity, letterboxed into the photo, and moves, scales and turns it with a
// placement tool. While open it is the main document's paint callback and its tool is the
// current tool; closing, or the wizard going any other way, ends both.
class SelectSourceWizard : public SxComponent,
                           public juce::Button::Listener,
                           public SxControlChangedCallback,
                           public SxSlideInComponentCallback,
                           public GenericAppDocumentPaintCallback,
                           public juce::MultiTimer,
                           public SxCustomImageComponentCallback,
                           public SxPlacementToolCallback
{
public:
    // Calls the information hook 500 ms after opening.
    static constexpr int infoTimerId = 2000;

    SelectSourceWizard (SelectSourceDelegate& delegate, LayerControllerHost& host);
    ~SelectSourceWizard() override;

    // Takes the canvas (paint callback, placement tool) and slides in as wide as reference
    // (256 without one); picture, when given, is kept as the source picture.
    void show (const juce::Component* reference, const SxImageRgbaBytes* picture);
    // The row that opened it goes: no more reports, and the panel slides out.
    void detachFromRow();

    void paintOnDocument (GenericAppDocument& document, juce::Graphics& g) override;
    // With a picture: keeps a copy fitted into the photo; without: the picture is removed.
    void customImageChosen (SxImageRgbaBytes* image, const juce::String& path) override;
    void customImageCancelled() override {}

    std::vector<SxPlacement*> getPlacements (SxPlacementTool*) override { return { &sourcePlacement }; }
    bool wantsRegionRefresh (SxPlacementTool*) override { return true; }
    void placementChanged (SxPlacementTool*, SxPlacement*, const SxPlacement&, bool) override {}

    void slideInClosed (SxSlideInComponent*) override { endCanvasPresence(); }
    void slideInDismissed (SxSlideInComponent*) override { endCanvasPresence(); }

    void buttonClicked (juce::Button* button) override { controlChanged (button); }
    void controlChanged (juce::Component* control) override;
    void timerCallback (int timerId) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void updateComponent() override {}

    const SxImageRgbaBytes* getSourceImage() const noexcept { return sourceImage.get(); }
    const juce::Image& getSourceDisplayImage() const noexcept { return sourceDisplayImage; }
    const SxPlacement& getSourcePlacement() const noexcept { return sourcePlacement; }
    SxPlacementTool* getPlacementTool() const noexcept { return placementTool.get(); }
    SxCustomImageComponent* getImageSlot() const noexcept { return imageSlot; }
    SxSlideInComponent* getSlideIn() const noexcept { return slideIn.getComponent(); }
    bool isOnCanvas() const noexcept { return onCanvas; }

    // Where a picture of pictureWidth x pictureHeight lies letterboxed and centred in the
    // photo: origin and size in document pixels. A picture one pixel wide or high keeps its
    // own size at (0, 0).
    static juce::Rectangle<int> fitIntoPhoto (int pictureWidth, int pictureHeight, int photoWidth, int photoHeight);

private:
    void buildContents();
    void createPlacementTool();
    // No tool current, no paint callback, the document repainted soon.
    void endCanvasPresence();
    void removeSourceImage();
    void showInformation() {}

    SelectSourceDelegate* delegate;
    LayerControllerHost& host;
    SxRef<SxImageRgbaBytes> sourceImage;
    // Shares sourceImage's pixels: cleared before them.
    juce::Image sourceDisplayImage;
    std::unique_ptr<SxPlacementTool> placementTool;
    SxPlacement sourcePlacement;
    SxCustomImageComponent* imageSlot = nullptr;
    juce::Component::SafePointer<SxSlideInComponent> slideIn;
    bool onCanvas = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SelectSourceWizard)
};
