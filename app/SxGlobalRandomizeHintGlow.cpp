/*
 * Pulses a button by overwriting its colours on each timer step and puts the saved ones back at
 * the end. startOn saves the fill and outline, tick counts the frames, and updateColours mixes
 * each frame's colours from the saved ones. A new start, stop and the destructor all go through
 * restoreTarget. The target is a weak pointer, so if the button is deleted midway the count simply
 * runs out.
 */
#include "app/SxGlobalRandomizeHintGlow.h"
#include "app/RandomizeHint.h"

#include "foundation/image/PackedColour.h"
#include "toolkit/widgets/SxRoundRectangleButton.h"

namespace
{
const juce::Colour captionColour (0xfffafafa);

uint32_t movedTowards (uint32_t packed, juce::Colour towards, float proportion)
{
    return packedFromJuceColour (juceColourFromPacked (packed).interpolatedWith (towards, proportion));
}
}

SxGlobalRandomizeHintGlow::SxGlobalRandomizeHintGlow()
{
    setName ("globalRandomizeHintGlow");
    setInterceptsMouseClicks (false, false);
}

SxGlobalRandomizeHintGlow::~SxGlobalRandomizeHintGlow()
{
    stopTimer();
    restoreTarget();
}

void SxGlobalRandomizeHintGlow::startOn (juce::Component* button)
{
    // Has to come before the saving below: a restart on the same button would otherwise save
    // half-pulsed colours as its normal ones.
    restoreTarget();
    frame = 0;
    target = dynamic_cast<SxRoundRectangleButton*> (button);
    if (target != nullptr)
    {
        savedFill = target->normalFillColour;
        savedOutline = target->normalOutlineColour;
    }
    updateColours (0);
    setVisible (true);
    startTimer (50);
}

void SxGlobalRandomizeHintGlow::stop()
{
    stopTimer();
    restoreTarget();
    setVisible (false);
}

void SxGlobalRandomizeHintGlow::tick()
{
    // Ticks 1 to 239 draw a frame; the 240th finds 239 here and stops, which makes 240 x 50 ms =
    // 12 s.
    const int before = frame++;
    if (before < lastFrame)
    {
        updateColours (frame);
        repaint();
        return;
    }
    stop();
}

void SxGlobalRandomizeHintGlow::updateColours (int n)
{
    if (target == nullptr || target->buttonTextLabel == nullptr)
        return;
    const float p = randomizeHintProportion (n);
    auto& props = target->getProperties();
    if (props.contains ("randomizeHintFillColour"))
    {
        const auto towards = juce::Colour::fromString (props["randomizeHintFillColour"].toString());
        // Mixed from the saved colour, not the current one, so the change does not build up from
        // frame to frame.
        target->normalFillColour = movedTowards (savedFill, towards, p);
        target->normalOutlineColour = movedTowards (savedOutline, towards, p);
        target->buttonTextLabel->setColour (juce::Label::textColourId, captionColour.interpolatedWith (juce::Colours::black, p));
        target->repaint();
    }
    else
    {
        target->buttonTextLabel->setColour (juce::Label::textColourId, captionColour.interpolatedWith (juce::Colour (0xffff1414), p));
    }
    target->buttonTextLabel->repaint();
}

void SxGlobalRandomizeHintGlow::restoreTarget()
{
    if (target == nullptr)
        return;
    if (target->buttonTextLabel != nullptr)
    {
        target->buttonTextLabel->setColour (juce::Label::textColourId, captionColour);
        target->buttonTextLabel->repaint();
    }
    target->normalFillColour = savedFill;
    target->normalOutlineColour = savedOutline;
    target->repaint();
    // With the target forgotten, a second call does nothing and cannot write old colours over
    // later ones.
    target = nullptr;
}
