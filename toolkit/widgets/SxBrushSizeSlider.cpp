/*
 * Shows a temporary picture of the brush while the slider's value changes. The first change builds
 * a container, a preview box and a call-out box; later changes only update the size and restart
 * the timer. The timer or the destructor then tears the preview down through closePreview. The
 * three preview pointers are set and cleared together, so a null previewCallOut means that none of
 * them may be used.
 */
#include "toolkit/widgets/SxBrushSizeSlider.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/core/ToolkitHost.h"
#include "toolkit/widgets/SxCallOutBox.h"
#include "toolkit/widgets/SxColorComponent.h"

SxBrushPreviewBox::SxBrushPreviewBox (int size)
    : SxComponent ({}), brushSize (size)
{
    setBounds (0, 0, 0, 0);
    setInterceptsMouseClicks (false, false);
    if (auto* application = ToolkitHost::get().applicationComponent())
        ::addAndMakeVisibleChild (*application, this);
}

void SxBrushPreviewBox::paint (juce::Graphics& g)
{
    // A size of 100 gives a diameter of 88, which in a 150-pixel box starts 31 pixels from each
    // edge.
    const float d = (float) brushSize * 0.9f - 2.0f;
    const int cx = getWidth() / 2, cy = getHeight() / 2;
    g.setColour (juce::Colours::white);
    g.fillEllipse ((float) cx - d / 2.0f, (float) cy - d / 2.0f, d, d);
}

SxBrushSizeSlider::SxBrushSizeSlider (const juce::String& name)
    : SxSlider (name, nullptr)
{
    slider->setRange (0.0, 1.0, 0.01);
    slider->setScrollWheelEnabled (false);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider->setChangeNotificationOnlyOnRelease (false);
    slider->setPopupDisplayEnabled (true, false, ToolkitHost::get().applicationComponent());
}

SxBrushSizeSlider::~SxBrushSizeSlider()
{
    stopTimer (closePreviewTimerId);
    closePreview();
}

SxBrushPreviewBox* SxBrushSizeSlider::createPreviewBox (int size)
{
    return new SxBrushPreviewBox (size);
}

void SxBrushSizeSlider::sliderValueChanged (juce::Slider* s)
{
    if (s == nullptr)
        return;

    if (previewCallOut == nullptr)
    {
        previewContainer = new SxColorComponent();
        setBoundsExpression (*previewContainer, "0,0, 150, 150");
        previewContainer->setFillColour (255u);

        previewBox = createPreviewBox ((int) slider->getValue());
        setBoundsExpression (*previewBox, "0,0, 150, 150");
        // Adding the box here takes it away from the application component, where its constructor
        // put it.
        previewContainer->addAndMakeVisible (previewBox);

        auto* application = ToolkitHost::get().applicationComponent();
        auto* parentForBox = application != nullptr ? application : getTopLevelComponent();
        // getBounds() is relative to the slider's parent, so the conversion starts from there and
        // ends in the coordinates of the component that will hold the call-out.
        const auto target = parentForBox->getLocalArea (getParentComponent(), getBounds());
        previewCallOut = new SxHorizontalCallOutBox (*previewContainer, target, parentForBox);
        previewCallOut->closeListener = nullptr;
        previewCallOut->backgroundAlpha = 1.0f;
        previewCallOut->dismissed = false;
        previewCallOut->passDocumentClicks = false;
        previewCallOut->setArrowSize (0.0f);
        // setArrowSize rebuilds the outline but leaves the box where the old arrow size put it.
        // With size 0 the border stays 20, so the box is 190 pixels square and its content touches
        // the slider's edge.
        previewCallOut->refreshPosition();
    }

    previewBox->setBrushSize ((int) s->getValue());
    previewBox->repaint();
    // Starting a running timer resets its countdown, so the preview lasts as long as changes come
    // less than a second apart.
    startTimer (closePreviewTimerId, 1000);
}

void SxBrushSizeSlider::closePreview()
{
    if (previewCallOut == nullptr)
        return;
    previewCallOut->closeComponent();
    // The box first: it refers to its content to the end.
    delete previewCallOut;
    delete previewContainer;
    previewCallOut = nullptr;
    previewContainer = nullptr;
    previewBox = nullptr;
}

void SxBrushSizeSlider::timerCallback (int timerId)
{
    // Timers repeat until stopped; this makes it fire once per burst of changes.
    stopTimer (timerId);
    if (timerId == closePreviewTimerId)
        closePreview();
}
