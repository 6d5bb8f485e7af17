#pragma once

#include "toolkit/widgets/SxImageButton.h"

// Told the path of an image file dropped on a button that accepts drops.
class SxFileDropCallback
{
public:
    virtual void fileDropped (const juce::String& path) = 0;

protected:
    ~SxFileDropCallback() = default;
};

// A picture button whose picture covers the whole button, proportions kept and the
// overflow clipped (a plain ImageButton fits the picture inside instead).
class SxScaleToFillImageButton : public SxImageButton, public juce::FileDragAndDropTarget
{
public:
    explicit SxScaleToFillImageButton (const juce::String& name) : SxImageButton (name) {}

    // As juce::ImageButton::setImages; the settings are kept here too, since the covering
    // layout draws the pictures itself.
    void setImages (bool resizeButtonNowToFitThisImage, bool rescaleImagesWhenButtonSizeChanges,
                    bool preserveImageProportions, const juce::Image& normalImage, float imageOpacityWhenNormal,
                    juce::Colour overlayColourWhenNormal, const juce::Image& overImage, float imageOpacityWhenOver,
                    juce::Colour overlayColourWhenOver, const juce::Image& downImage, float imageOpacityWhenDown,
                    juce::Colour overlayColourWhenDown, float hitTestAlphaThreshold = 0.0f);

    void filesDropped (const juce::StringArray& files, int x, int y) override;
    // Only with drops enabled, and only for photo files (by the end of the path).
    bool isInterestedInFileDrag (const juce::StringArray& files) override;

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    bool hitTest (int x, int y) override;

    // Where the picture was last drawn, in the button's coordinates.
    juce::Rectangle<int> getImageBounds() const noexcept { return imageBounds; }

    bool dropEnabled = false;
    SxFileDropCallback* dropCallback = nullptr;

private:
    juce::Image currentImage() const;

    bool scaleToFit = true, keepProportions = true;
    float opacities[3] { 1.0f, 1.0f, 1.0f };
    juce::Colour overlays[3];
    juce::uint8 alphaThreshold = 0;
    juce::Rectangle<int> imageBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxScaleToFillImageButton)
};
