/*
 * Draws a pill button from three pictures side by side, chosen from an outline and a filled set.
 * loadPieces fills both arrays according to the enabled state, and paintButton picks one of them
 * for the current mouse state. Change the enabled state through setComponentEnabled or this
 * class's setEnabled, so that the pieces are loaded again.
 */
#include "toolkit/widgets/SxThreeImageButton.h"
#include "toolkit/widgets/SxRoundRectangleButton.h"
#include "toolkit/widgets/ToolkitPictures.h"

SxThreeImageButton::SxThreeImageButton (const juce::String& name, const juce::String& text, bool filled)
    : juce::Button ({}), buttonText (text), filledWhenEnabled (filled)
{
    setName (name);
    loadPieces();
    buttonTextLabel = addButtonTextLabel (*this, text);
}

SxThreeImageButton::~SxThreeImageButton()
{
    deleteAllChildren();
}

void SxThreeImageButton::loadPieces()
{
    const ToolkitPicture outline[3] = { ToolkitPicture::pillOutlineLeft, ToolkitPicture::pillOutlineMiddle,
                                        ToolkitPicture::pillOutlineRight };
    const ToolkitPicture filled[3] = { ToolkitPicture::pillFilledLeft, ToolkitPicture::pillFilledMiddle,
                                       ToolkitPicture::pillFilledRight };
    // For an enabled filled button both arrays hold the same pictures, so a press looks like the
    // resting state and hovering shows just in the opacity.
    const bool normalFilled = filledWhenEnabled && isEnabled();
    for (int i = 0; i < 3; ++i)
    {
        normalPieces[i] = getToolkitPicture (normalFilled ? filled[i] : outline[i]);
        pressedPieces[i] = getToolkitPicture (filled[i]);
    }
}

void SxThreeImageButton::setComponentEnabled (bool shouldBeEnabled)
{
    SxComponentHooks::setComponentEnabled (shouldBeEnabled);
    // loadPieces reads isEnabled, so it has to follow the state change.
    loadPieces();
    repaint();
}

void SxThreeImageButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const juce::Image* pieces = normalPieces;
    float opacity = 0.9f;
    // The order decides: highlighted beats a press, and a press beats hovering, so a pressed
    // button stays at 0.9 under the mouse.
    if (highlighted)
    {
        pieces = pressedPieces;
        opacity = 1.0f;
    }
    else if (isButtonDown)
    {
        pieces = pressedPieces;
    }
    else if (isMouseOver)
    {
        opacity = 1.0f;
    }

    const int h = getHeight();
    const int leftWidth = pieces[0].getWidth(), rightWidth = pieces[2].getWidth();
    // End pictures are drawn at half their width. The 12 is both drawn ends together and fits end
    // pictures 12 pixels wide: a button 100 wide is split at 6 and 94. Change it along with the
    // pictures.
    const juce::Rectangle<int> areas[3] = { { 0, 0, leftWidth / 2, h },
                                            { leftWidth / 2, 0, getWidth() - 12, h },
                                            { getWidth() - rightWidth / 2, 0, rightWidth / 2, h } };
    g.setOpacity (opacity);
    for (int i = 0; i < 3; ++i)
        if (pieces[i].isValid())
            g.drawImage (pieces[i], areas[i].getX(), areas[i].getY(), areas[i].getWidth(), areas[i].getHeight(), 0, 0,
                         pieces[i].getWidth(), pieces[i].getHeight());
}
