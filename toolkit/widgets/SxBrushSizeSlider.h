#pragma once

#include "toolkit/widgets/SxSlider.h"

class SxColorComponent;
class SxHorizontalCallOutBox;

// The brush as a white disc of its size (diameter x 0.9 - 2) on the black behind it.
class SxBrushPreviewBox : public SxComponent
{
public:
    // Starts as a child of the application component; the preview moves it.
    explicit SxBrushPreviewBox (int brushSize);

    void paint (juce::Graphics& g) override;
    // The caller repaints.
    virtual void setBrushSize (int size) { brushSize = size; }
    int getBrushSize() const noexcept { return brushSize; }

private:
    int brushSize;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxBrushPreviewBox)
};

// The mask brushes' size slider: while it moves, a 150 x 150 preview of the brush opens
// beside it in a call-out box (not modal) and closes itself a second after the last
// change. It reports every change, not only releases.
class SxBrushSizeSlider : public SxSlider, public juce::MultiTimer
{
public:
    enum TimerIds
    {
        closePreviewTimerId = 1000
    };

    explicit SxBrushSizeSlider (const juce::String& name);
    ~SxBrushSizeSlider() override;

    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider*) override {}
    void timerCallback (int timerId) override;
    virtual SxBrushPreviewBox* createPreviewBox (int size);

    SxHorizontalCallOutBox* getPreviewCallOut() const noexcept { return previewCallOut; }
    SxBrushPreviewBox* getPreviewBox() const noexcept { return previewBox; }

private:
    void closePreview();

    SxHorizontalCallOutBox* previewCallOut = nullptr;
    SxColorComponent* previewContainer = nullptr;
    SxBrushPreviewBox* previewBox = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxBrushSizeSlider)
};
