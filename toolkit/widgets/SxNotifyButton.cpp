/*
 * Adds a small numbered badge to the bottom right corner of a main menu button. The constructor
 * builds the badge over the icon, hidden, with the label inside it; setCount then sets the number
 * and shows or hides both.
 */
#include "toolkit/widgets/SxNotifyButton.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/widgets/ToolkitPictures.h"

namespace
{
// The label is the badge's child: the badge deletes it.
struct Badge : juce::ImageComponent
{
    ~Badge() override { deleteAllChildren(); }
};
}

SxNotifyButton::SxNotifyButton (const juce::String& name, const juce::Image& icon, const juce::String& tooltip)
    : SxMainMenuButton (name, icon, tooltip)
{
    badge = new Badge();
    badge->setImage (getToolkitPicture (ToolkitPicture::notifyBadge), juce::RectanglePlacement::stretchToFit);
    // Clicks on the badge must reach the button beneath.
    badge->setInterceptsMouseClicks (false, false);
    addChildComponent (badge);
    // In a 44 by 44 button the badge covers 28 to 44 both ways.
    setBoundsExpression (*badge, "parent.width - 16, parent.height - 16, left + 16, top + 16");

    numberLabel = new juce::Label ("numberLabel");
    numberLabel->setFont (juce::Font (13.0f, juce::Font::plain));
    numberLabel->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    numberLabel->setMinimumHorizontalScale (0.65f);
    numberLabel->setJustificationType (juce::Justification::centred);
    numberLabel->setInterceptsMouseClicks (false, false);
    badge->addChildComponent (numberLabel);
    setBoundsExpression (*numberLabel, "0,0,left+parent.width, top+parent.height");
}

void SxNotifyButton::setCount (int n)
{
    // Keeps the number to one digit: 12 becomes 9, -3 becomes 0, and 0 hides the badge.
    count = juce::jlimit (0, 9, n);
    numberLabel->setText (juce::String (count), juce::dontSendNotification);
    badge->setVisible (count != 0);
    numberLabel->setVisible (count != 0);
    repaint();
}
