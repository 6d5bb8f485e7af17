/*
 * Builds a fixed-size busy box from a background picture, a status label and an activity wheel,
 * and passes a few calls on to the last two. The constructor creates both and keeps their
 * pointers, so the other methods use them without null checks.
 */
#include "toolkit/widgets/SxActivityContainer.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/widgets/ActivityIndicator.h"
#include "toolkit/widgets/SxImageComponent.h"
#include "toolkit/widgets/ToolkitPictures.h"

SxActivityContainer::SxActivityContainer()
    : SxComponent ({})
{
    // The box is half the picture's pixel size, so a 400 x 300 picture gives 200 x 150. The
    // label's relative centre below needs this size to be set already.
    const auto background = getToolkitPicture (ToolkitPicture::activityBackground);
    setSize (background.getWidth() / 2, background.getHeight() / 2);

    // Added first, so it lies behind the label and the wheel.
    auto* backgroundComponent = new SxImageComponent ({});
    backgroundComponent->setImage (background, juce::RectanglePlacement::stretchToFit);
    addAndMakeVisible (backgroundComponent);
    setBoundsExpression (*backgroundComponent, "0, 0, left + parent.width, top + parent.height");

    statusLabel = new juce::Label ("SxActivityContainerTitleLabel", {});
    statusLabel->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    addAndMakeVisible (statusLabel);
    statusLabel->setSize (300, 23);
    statusLabel->setCentreRelative (0.5f, 0.8f);
    statusLabel->setJustificationType (juce::Justification::centred);

    indicator = new ActivityIndicator();
    addAndMakeVisible (indicator);
    indicator->setBounds (65, 15, 100, 100);
}

void SxActivityContainer::startIndicator()
{
    indicator->startSpinning();
}

void SxActivityContainer::stopIndicator()
{
    indicator->stopSpinning();
}

void SxActivityContainer::setIndicatorStatic (bool shouldBeStatic)
{
    indicator->setStatic (shouldBeStatic);
}

void SxActivityContainer::setMessage (const juce::String& text)
{
    statusLabel->setText (text, juce::sendNotification);
}
