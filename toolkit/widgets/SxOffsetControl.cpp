/*
 * Turns mouse positions on a round pad into a direction and an amount, and draws the knob. The
 * shared state is knobX and knobY, the top-left corner of the knob: the mouse handlers move it
 * with moveKnobTo, then writeModel derives the bound values from it. updateComponent goes the
 * other way, from the bound values through placeKnob to the knob. A press may open a degree
 * bubble, which the release drops after the callback has run.
 */
#include "toolkit/widgets/SxOffsetControl.h"
#include "toolkit/lookandfeel/SxSliderLookAndFeel.h"

#include <cmath>

OffsetControlPopupDisplayComponent::OffsetControlPopupDisplayComponent (SxOffsetControl& ownerToUse)
    : owner (ownerToUse)
{
    setAlwaysOnTop (true);
}

void OffsetControlPopupDisplayComponent::getContentSize (int& width, int& height)
{
    width = font.getStringWidth (text) + 18;
    height = (int) (font.getHeight() * 1.6f);
}

void OffsetControlPopupDisplayComponent::paintContent (juce::Graphics& g, int width, int height)
{
    g.setFont (font);
    g.setColour (findColour (juce::TooltipWindow::textColourId, true));
    g.drawFittedText (text, juce::Rectangle<int> (0, 0, width, height), juce::Justification::centred, 1, 0.7f);
}

void OffsetControlPopupDisplayComponent::setText (const juce::String& newText)
{
    text = newText;
}

void OffsetControlPopupDisplayComponent::timerCallback()
{
    // The owner lets go first: popupGone releases its unique_ptr without deleting, so the delete
    // below is the single one.
    owner.popupGone();
    delete this;
}

SxOffsetControl::SxOffsetControl (const juce::String& name)
    : SxComponent (name), knobImage (getSliderLookAndFeel()->getKnobImage())
{
}

SxOffsetControl::~SxOffsetControl() = default;

// The knob is drawn square, at half the picture's width times knobScale: a 40 px wide picture at
// scale 1 gives 20.
float SxOffsetControl::knobSize() const
{
    return (float) knobImage.getWidth() * 0.5f * knobScale;
}

// How far the knob's centre may travel from the pad's centre: a 100 px pad with a 20 px knob gives
// 40. It is zero or negative when the pad is no wider than the knob.
float SxOffsetControl::radius() const
{
    return ((float) getWidth() - knobSize()) / 2.0f;
}

juce::Point<float> SxOffsetControl::getKnobCentre() const
{
    const float d = knobSize();
    return { knobX + d / 2.0f, knobY + d / 2.0f };
}

// The result lies in -pi..pi and grows clockwise, because y points down. A knob exactly at the
// centre gives 0.
float SxOffsetControl::getKnobAngle() const
{
    const auto offset = getKnobCentre() - juce::Point<float> ((float) getWidth() / 2.0f, (float) getHeight() / 2.0f);
    return std::atan2 (offset.y, offset.x);
}

void SxOffsetControl::placeKnob (float angle, float amount)
{
    const float r = radius() * (rimOnly ? 1.0f : amount);
    const float d = knobSize();
    // Integer halves here; the mouse handlers use exact ones.
    const float cx = (float) (getWidth() / 2) + std::cos (angle) * r;
    const float cy = (float) (getHeight() / 2) + std::sin (angle) * r;
    knobX = cx - d / 2.0f;
    knobY = cy - d / 2.0f;
    repaint();
    // The bubble's text comes from the bound angle, not from the angle passed in here.
    if (popup != nullptr && rimOnly)
        updatePopup();
}

void SxOffsetControl::updateComponent()
{
    // Unbound, there is nothing to show.
    if (anglePointer == nullptr)
        return;
    placeKnob (*anglePointer, amountPointer != nullptr ? *amountPointer : 0.0f);
    repaint();
}

void SxOffsetControl::moveKnobTo (juce::Point<float> centre)
{
    const juce::Point<float> padCentre ((float) getWidth() / 2.0f, (float) getHeight() / 2.0f);
    const float r = radius();
    const auto offset = centre - padCentre;
    const float distance = offset.getDistanceFromOrigin();
    // Inside the circle a free knob follows the mouse; beyond it, or with rimOnly, it is pulled
    // back to the circle. With centre 50 and radius 40, a mouse at x 110 on the middle line puts
    // the knob's centre at 90.
    if (rimOnly || distance > r)
    {
        // Along the ray from the centre; at the exact centre that ray points right.
        const float angle = std::atan2 (offset.y, offset.x);
        centre = padCentre + juce::Point<float> (std::cos (angle) * r, std::sin (angle) * r);
    }
    const float d = knobSize();
    knobX = centre.x - d / 2.0f;
    knobY = centre.y - d / 2.0f;
    repaint();
}

void SxOffsetControl::writeModel()
{
    const juce::Point<float> padCentre ((float) getWidth() / 2.0f, (float) getHeight() / 2.0f);
    if (anglePointer != nullptr)
        *anglePointer = getKnobAngle();
    if (amountPointer != nullptr)
    {
        // A pad no wider than its knob has no usable radius, so the amount becomes 0 instead of a
        // division by zero or a negative value.
        const float r = radius();
        *amountPointer = r > 0.0f ? getKnobCentre().getDistanceFrom (padCentre) / r : 0.0f;
    }
}

void SxOffsetControl::updatePopup()
{
    if (popup == nullptr || anglePointer == nullptr)
        return;
    // Rounded down, not towards zero: the upper-left quarter gives negative values, and
    // truncating them would show left as 271.
    int degrees = (int) std::floor (((double) *anglePointer + juce::MathConstants<double>::halfPi)
                                        / juce::MathConstants<double>::twoPi * 360.0 + 0.5);
    // Up is 0 and the count runs clockwise: an angle of 0 gives 90, while -3/4 pi gives -45, which
    // becomes 315 here.
    if (degrees < 0)
        degrees += 360;
    popup->setText (juce::String (degrees));
    // The text is set beforehand because positioning a bubble asks getContentSize for its size.
    popup->setPosition (this);
    popup->repaint();
}

void SxOffsetControl::mouseDown (const juce::MouseEvent& e)
{
    moveKnobTo (e.position);
    if (showPopup)
    {
        // The unique_ptr keeps ownership even under popupParent, as a juce parent does not delete
        // its children.
        popup = std::make_unique<OffsetControlPopupDisplayComponent> (*this);
        if (popupParent != nullptr)
            popupParent->addChildComponent (popup.get());
        else
            popup->addToDesktop (0);
        popup->setVisible (true);
    }
    writeModel();
}

void SxOffsetControl::mouseDrag (const juce::MouseEvent& e)
{
    moveKnobTo (e.position);
    // Written before the bubble is refreshed, because updatePopup reads the angle back through
    // anglePointer.
    writeModel();
    if (popup != nullptr && rimOnly)
        updatePopup();
    repaint();
}

void SxOffsetControl::mouseUp (const juce::MouseEvent&)
{
    writeModel();
    // The callback may delete this control; the SafePointer then turns null and no member is
    // touched afterwards.
    juce::Component::SafePointer<juce::Component> self (this);
    if (callback != nullptr)
        callback->controlChanged (this);
    if (self == nullptr)
        return;
    popup.reset();
    repaint();
}

void SxOffsetControl::paint (juce::Graphics& g)
{
    const float d = knobSize();
    g.setOpacity (1.0f);
    g.setColour (juce::Colour::fromFloatRGBA (0.7f, 0.7f, 0.7f, 1.0f));
    juce::Path circle;
    // Inset by half a knob so that the knob's centre rides on the line: from 10 to 90 for a 100 px
    // pad and a 20 px knob.
    circle.addEllipse (d / 2.0f, d / 2.0f, (float) getWidth() - d, (float) getHeight() - d);
    g.strokePath (circle, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    if (knobImage.isValid())
        g.drawImage (knobImage, (int) knobX, (int) knobY, (int) d, (int) d, 0, 0, knobImage.getWidth(),
                     knobImage.getHeight());
}
