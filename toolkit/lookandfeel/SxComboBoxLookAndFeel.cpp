/*
 * Draws a combo box, its popup list and its label, with colours mostly looked up from the
 * component or this look-and-feel. One plain 13-point menu font serves the box, the label and the
 * measuring of list entries. In preview mode the drawing of an entry swaps that font for the
 * installed one named by the entry's text, found in a list that is filled on first use and shared
 * by all instances. An entry is drawn by cutting strips off its rectangle: icon column, sub-menu
 * arrow, then what is left for the text.
 */
#include "toolkit/lookandfeel/SxComboBoxLookAndFeel.h"
#include "toolkit/lookandfeel/SxMainWindowLookAndFeel.h"

#include <cmath>

namespace
{
juce::Font menuFont()
{
    return juce::Font (13.0f, juce::Font::plain);
}

// Listed once per process, on the first preview; message thread only.
juce::Array<juce::Font>& installedFonts()
{
    static juce::Array<juce::Font> fonts;
    // An empty result is not remembered as final: the search runs again on the next call until it
    // finds fonts.
    if (fonts.isEmpty())
        juce::Font::findFonts (fonts);
    return fonts;
}
}

SxComboBoxLookAndFeel::SxComboBoxLookAndFeel (bool previewFonts)
    : fontMode (previewFonts)
{
}

// Walks the shared list and takes the first font whose name matches. It returns a copy, so the
// caller may change the height without touching the list.
juce::Font SxComboBoxLookAndFeel::getPreviewFont (const juce::String& text)
{
    for (auto& font : installedFonts())
        if (font.getTypefaceName().equalsIgnoreCase (text))
        {
            // Loading the typeface once here keeps later popups quick.
            juce::Font (font).withHeight (15.0f).getTypefacePtr();
            return font;
        }
    return {};
}

void SxComboBoxLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip,
                                        const juce::Rectangle<float>& body)
{
    SxMainWindowLookAndFeel::drawBubbleFilled (g, tip, body, bubble.findColour (juce::BubbleComponent::backgroundColourId));
}

void SxComboBoxLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
}

juce::Font SxComboBoxLookAndFeel::getPopupMenuFont()
{
    return menuFont();
}

// Same triangle as in drawPopupScrollArrow, but in fixed cyan and without the fading band behind
// it.
void SxComboBoxLookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    const float hw = (float) width * 0.5f, arrowW = (float) height * 0.3f;
    const float y1 = (float) height * (isScrollUpArrow ? 0.6f : 0.3f);
    const float y2 = (float) height * (isScrollUpArrow ? 0.3f : 0.6f);
    juce::Path arrow;
    arrow.addTriangle (hw - arrowW, y1, hw + arrowW, y1, hw, y2);
    g.setColour (juce::Colour (0xff00ffff));
    g.fillPath (arrow);
}

// A standard height of 0 or less means none is set, and the height then follows from the font: 13
// * 1.3 rounds to 17. With a standard height of 13 the font shrinks to 10 instead. Preview mode is
// measured in the menu font too.
void SxComboBoxLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                       int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        // A separator takes half the standard height, or 10 pixels without one.
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 10;
        return;
    }

    auto font = menuFont();
    if (standardMenuItemHeight > 0 && font.getHeight() > (float) standardMenuItemHeight / 1.3f)
        font.setHeight ((float) standardMenuItemHeight / 1.3f);
    idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight : juce::roundToInt (font.getHeight() * 1.3f);
    // The extra width of twice the item height leaves room for the icon column and the sub-menu
    // arrow: 34 pixels at a height of 17.
    idealWidth = font.getStringWidth (text) + idealHeight * 2;
}

void SxComboBoxLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                               bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                               const juce::String& text, const juce::String&,
                                               const juce::Drawable* icon, const juce::Colour* textColour)
{
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        // The dark row sits just above the middle and the light one below it: with a height of 10
        // they fill rows 4 and 5 of the area.
        const int d = juce::jmin (h, h / 2 - 1);
        g.setColour (juce::Colour (0x33000000));
        // The height is cut to what remains above the area's bottom edge, so the row cannot spill
        // into the next item.
        g.fillRect (x + 5, y + d, w - 10, juce::jmin (1, r.getBottom() - (y + d)));
        g.setColour (juce::Colour (0x66ffffff));
        g.fillRect (x + 5, y + d + 1, w - 10, juce::jmin (1, r.getBottom() - (y + d + 1)));
        return;
    }

    // The entry's own colour applies while it is not highlighted; the highlight brings its own
    // text colour.
    auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);
    auto r = area.reduced (1);
    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (colour);
    }
    // Comes after the colour calls, since each of them would reset the opacity.
    if (! isActive)
        g.setOpacity (0.3f);

    auto font = menuFont();
    if (fontMode)
    {
        // Text that names no installed font gives the default font. The height is capped after the
        // lookup because listed fonts bring their own: an entry 26 pixels high allows 20.
        font = getPreviewFont (text);
        if (font.getHeight() > (float) h / 1.3f)
            font.setHeight ((float) h / 1.3f);
    }
    g.setFont (font);

    // Cutting the column off r moves the text's left edge past it, with or without an icon. For an
    // area 22 high the column is 25 wide, and the 3-pixel margin leaves 19 by 14 for the icon or
    // tick.
    const auto iconArea = r.removeFromLeft (juce::jmin (r.getWidth(), (r.getHeight() * 5) / 4)).reduced (3).toFloat();
    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea, true));
    }

    if (hasSubMenu)
    {
        // Uses the menu font rather than the current one, so arrows keep one size across previewed
        // typefaces.
        const float arrowH = 0.6f * menuFont().getAscent();
        // Taken off before the text is drawn, so that long text ends before the arrow.
        const auto piece = r.removeFromRight (juce::jmin ((int) arrowH, r.getWidth()));
        const float ax = (float) piece.getX();
        const float cy = (float) r.getCentreY();
        juce::Path arrow;
        arrow.addTriangle (ax, cy - arrowH * 0.5f, ax, cy + arrowH * 0.5f, ax + arrowH * 0.6f, cy);
        g.fillPath (arrow);
    }

    r.removeFromRight (3);
    // Text too wide for the rest is squeezed to no less than 0.7 of its width, on one line.
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1, 0.7f);
}

void SxComboBoxLookAndFeel::drawComboBox (juce::Graphics& g, int, int, bool, int bx, int by, int bw, int bh,
                                          juce::ComboBox& box)
{
    g.fillAll (box.findColour (juce::ComboBox::backgroundColourId));
    // A disabled box is left with its background and no arrows.
    if (! box.isEnabled())
        return;

    const float fx = (float) bx, fy = (float) by, fw = (float) bw, fh = (float) bh;
    juce::Path arrows;
    // An up and a down triangle, back to back around the button's middle. In a 20 by 20 button the
    // upper one has its tip at y = 5 and its base at y = 9, the lower one its base at 11 and its
    // tip at 15; both span x = 6 to 14.
    arrows.addTriangle (fx + fw * 0.5f, fy + fh * 0.25f, fx + fw * 0.7f, fy + fh * 0.45f, fx + fw * 0.3f, fy + fh * 0.45f);
    arrows.addTriangle (fx + fw * 0.5f, fy + fh * 0.75f, fx + fw * 0.7f, fy + fh * 0.55f, fx + fw * 0.3f, fy + fh * 0.55f);
    g.setColour (box.findColour (juce::ComboBox::arrowColourId));
    g.fillPath (arrows);
}

juce::Font SxComboBoxLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return menuFont();
}

juce::Label* SxComboBoxLookAndFeel::createComboBoxTextBox (juce::ComboBox&)
{
    // The combo box takes ownership of the label. Its font, colour and bounds are set in
    // positionComboBoxText.
    return new juce::Label ({}, {});
}

void SxComboBoxLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Leaves the right end to the arrows: in a box 120 by 20 the label is 103 wide and ends at x =
    // 104, and JUCE gives the button the 16 pixels beyond it.
    label.setBounds (1, 1, box.getWidth() + 3 - box.getHeight(), box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
    // The label's text colour is the box's.
    label.setColour (juce::Label::textColourId, box.findColour (juce::ComboBox::textColourId));
}
