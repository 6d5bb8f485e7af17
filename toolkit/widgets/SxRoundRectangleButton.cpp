/*
 * Paints a push button as a filled, outlined rounded rectangle, with one pair of colours while it
 * is held down and another otherwise. The caption is not painted here: it is a child label laid
 * over the whole button, made in the constructor and deleted in the destructor. The colours are
 * read at each paint, so a changed colour shows at the next repaint.
 */
#include "toolkit/widgets/SxRoundRectangleButton.h"
#include "foundation/image/PackedColour.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/widgets/SxLabel.h"

juce::Label* addButtonTextLabel (juce::Component& button, const juce::String& text)
{
    if (text.isEmpty())
        return nullptr;

    auto* label = new juce::Label (button.getName() + "label", text);
    styleCaption (*label, juce::Justification::centred);
    button.addAndMakeVisible (label);
    setBoundsExpression (*label, "0, 0, left + parent.width, top + parent.height");
    return label;
}

SxRoundRectangleButton::SxRoundRectangleButton (const juce::String& name, const juce::String& text,
                                                const juce::String& tooltip, int radius, uint32_t normalOutline,
                                                uint32_t pressedOutline, uint32_t normalFill, uint32_t pressedFill)
    : juce::Button ({}), buttonText (text), cornerRadius (radius), normalOutlineColour (normalOutline),
      pressedOutlineColour (pressedOutline), normalFillColour (normalFill), pressedFillColour (pressedFill)
{
    setComponentID (name);
    setName (name);
    setTooltip (tooltip);
    // The label takes its name from getName(), so this must follow setName: a button "ok" gets
    // "oklabel".
    buttonTextLabel = addButtonTextLabel (*this, text);
}

SxRoundRectangleButton::~SxRoundRectangleButton()
{
    // addAndMakeVisible takes no ownership, so the label made with new is freed here.
    deleteAllChildren();
}

void SxRoundRectangleButton::paintButton (juce::Graphics& g, bool, bool isButtonDown)
{
    const auto area = getLocalBounds().toFloat();
    const auto corner = (float) cornerRadius;
    g.setOpacity (1.0f);
    g.setColour (juceColourFromPacked (isButtonDown ? pressedFillColour : normalFillColour));
    g.fillRoundedRectangle (area, corner);
    g.setColour (juceColourFromPacked (isButtonDown ? pressedOutlineColour : normalOutlineColour));
    g.drawRoundedRectangle (area, corner, isButtonDown ? 1.5f : 1.0f);
}
