/*
 * Takes a title bubble through its life with two timers: fadeInAndHold starts the fade-out timer,
 * whose callback runs startFadeOut, which starts the delete timer, whose callback deletes the
 * object. What the user sees is the picture, a child of the application component; this object
 * just drives it. Set the text before calling positionAbove, because the bubble's width is
 * measured from it.
 */
#include "toolkit/widgets/SxTabTextAnimationComponent.h"
#include "toolkit/core/ToolkitHost.h"
#include "toolkit/widgets/SxImageComponent.h"
#include "toolkit/widgets/SxLabel.h"
#include "toolkit/widgets/ToolkitPictures.h"

namespace
{
// The label is the picture's child; the picture deletes it.
struct BubblePicture : SxImageComponent
{
    BubblePicture() : SxImageComponent ({}) {}
    ~BubblePicture() override { deleteAllChildren(); }
};
}

SxTabTextAnimationComponent::SxTabTextAnimationComponent()
    : SxComponent ({}), picture (std::make_unique<BubblePicture>())
{
    picture->setSize (150, 20);
    picture->setImage (getToolkitPicture (ToolkitPicture::tabTitleBubble), juce::RectanglePlacement::stretchToFit);
    // Starts transparent, so that fadeInAndHold has something to fade from.
    picture->setAlpha (0.0f);
    picture->setInterceptsMouseClicks (false, false);
    if (auto* application = ToolkitHost::get().applicationComponent())
        application->addAndMakeVisible (picture.get());

    label = new SxLabel ("SxTabControllerMessageLabel", {});
    label->setFont (juce::Font (12.0f, juce::Font::plain));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setSize (190, 40);
    picture->addAndMakeVisible (label);
    label->setCentreRelative (0.5f, 0.5f);
    label->setJustificationType (juce::Justification::centred);
}

SxTabTextAnimationComponent::~SxTabTextAnimationComponent()
{
    stopTimer (fadeOutTimerId);
    stopTimer (deleteTimerId);
    animator.cancelAllAnimations (false);
}

juce::Component* SxTabTextAnimationComponent::reference (juce::Component* near) const
{
    if (auto* application = ToolkitHost::get().applicationComponent())
        return application;
    return near != nullptr ? near->getTopLevelComponent() : nullptr;
}

void SxTabTextAnimationComponent::setMessageText (const juce::String& text)
{
    label->setText (text, juce::dontSendNotification);
}

void SxTabTextAnimationComponent::positionAbove (juce::Component* component, int dy)
{
    auto* area = reference (component);
    if (component == nullptr || area == nullptr)
        return;

    const int bubbleWidth = label->getTextWidth() + 30;
    const auto r = area->getLocalArea (component, component->getLocalBounds());
    int x = r.getX() + r.getWidth() / 2 - bubbleWidth / 2;
    // The left edge is limited last, so a bubble wider than the area starts at 0. In an area 300
    // wide, a bubble 90 wide wanted at 245 moves to 210.
    x = juce::jmax (0, juce::jmin (x, area->getWidth() - bubbleWidth));
    // A negative dy lifts the bubble: with dy -5, a component top at 40 and a picture 20 high, y
    // is 11.
    const int y = dy + r.getY() - picture->getHeight() - 4;

    picture->setSize (bubbleWidth, picture->getHeight());
    picture->setTopLeftPosition (x, y);
    // The picture's width has changed, so the label has to be centred again.
    label->setCentreRelative (0.5f, 0.5f);
}

void SxTabTextAnimationComponent::fadeInAndHold (int milliseconds)
{
    animator.cancelAllAnimations (false);
    // Drops the steps still pending from an earlier call; otherwise an old delete timer could end
    // the bubble while it is being shown again.
    for (int id : { 100, (int) fadeOutTimerId, (int) deleteTimerId })
        stopTimer (id);
    picture->setVisible (true);
    animator.animateComponent (picture.get(), picture->getBounds(), 1.0f, milliseconds, false, 1.0, 1.0);
    // A fade-in of 300 with the default holdTime starts the fade-out after 1300 ms.
    startTimer (fadeOutTimerId, juce::jmax (1, milliseconds + holdTime));
}

void SxTabTextAnimationComponent::startFadeOut (int milliseconds)
{
    animator.fadeOut (picture.get(), milliseconds);
    // The extra 50 ms let the fade finish before the picture is deleted.
    startTimer (deleteTimerId, milliseconds + 50);
}

void SxTabTextAnimationComponent::timerCallback (int timerId)
{
    // These timers repeat until stopped. Nothing may touch the object after the delete below.
    stopTimer (timerId);
    if (timerId == fadeOutTimerId)
        startFadeOut (300);
    else if (timerId == deleteTimerId)
        delete this;
}
