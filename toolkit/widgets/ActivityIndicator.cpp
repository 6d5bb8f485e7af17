#include "toolkit/widgets/ActivityIndicator.h"
#include "toolkit/widgets/ToolkitPictures.h"

ActivityIndicator::ActivityIndicator()
    : turningImage (getToolkitPicture (ToolkitPicture::activityWheel)),
      stillImage (getToolkitPicture (ToolkitPicture::activityWheelStill))
{
}

void ActivityIndicator::startSpinning()
{
    step = 0;
    startTimer (50);
}

void ActivityIndicator::stopSpinning()
{
    stopTimer();
}

void ActivityIndicator::paint (juce::Graphics& g)
{
    g.drawImage (isStatic ? stillImage : turningImage, getLocalBounds().toFloat(),
                 juce::RectanglePlacement::stretchToFit);
}

void ActivityIndicator::timerCallback()
{
    if (isStatic)
        return;

    // A component's transform acts in its parent's space, so the pivot is the centre
    // there; the rotation replaces the previous one.
    const auto centre = getBounds().toFloat().getCentre();
    setTransform (juce::AffineTransform::rotation ((float) step * juce::MathConstants<float>::pi / 8.0f,
                                                   centre.x, centre.y));
    step = step < 15 ? step + 1 : 0;
}
