/*
 * Implements a check box whose state is not a flag but the picture its button currently shows. The
 * constructor makes one image per state and keeps both; setChecked hands them to the button in the
 * right roles, and isChecked asks which one is in the normal role. A click arrives from the button
 * at buttonClicked, which toggles the state and then informs the owner.
 */
#include "toolkit/widgets/SxCheckbox.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/widgets/ToolkitPictures.h"

#include <cmath>

namespace
{
const juce::Colour turquoise (0xff51c4d4);
}

juce::Image makeCheckboxImage (const juce::Image& picture, bool checked)
{
    // Image objects share their pixels when copied, and a picture already in ARGB is returned as
    // it is. The explicit copy keeps the recolouring out of the source picture.
    auto image = picture.convertedToFormat (juce::Image::ARGB).createCopy();
    if (checked)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                const float brightness = (float) juce::jmax (c.getRed(), c.getGreen(), c.getBlue()) / 255.0f;
                // Brightness up to 0.2 stays pure turquoise and full brightness becomes white. A
                // strongest channel of 153 is 0.6, so p is (0.6 - 0.2) / 0.8 = 0.5, halfway
                // between.
                const float p = juce::jlimit (0.0f, 1.0f, (brightness - 0.2f) / 0.8f);
                image.setPixelAt (x, y, turquoise.interpolatedWith (juce::Colours::white, p).withAlpha (c.getAlpha()));
            }
        return image;
    }

    juce::Graphics g (image);
    g.setColour (turquoise);
    // The inset of 1 keeps the 2-pixel stroke within the image.
    g.drawRoundedRectangle (1.0f, 1.0f, (float) juce::jmax (image.getWidth() - 2, 0),
                            (float) juce::jmax (image.getHeight() - 2, 0), 2.0f, 2.0f);
    return image;
}

void SxCheckboxImageButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    if (! isEnabled())
        isMouseOver = isButtonDown = false;

    const bool down = isButtonDown || getToggleState();
    const auto image = down ? getDownImage() : (isMouseOver ? getOverImage() : getNormalImage());
    if (! image.isValid())
        return;

    // Scaled to fit with proportions kept (as this button is set up), at the left edge.
    const int iw = image.getWidth(), ih = image.getHeight(), w = getWidth(), h = getHeight();
    const float imageRatio = (float) ih / (float) iw;
    int fw, fh;
    // The picture is relatively taller than the button, so height limits the fit. A square picture
    // in the default 190 x 31 is fitted to 31 x 31, then drawn 20 x 20 at (6, 6).
    if (imageRatio > (float) h / (float) w)
    {
        fw = juce::roundToInt ((float) h / imageRatio);
        fh = h;
    }
    else
    {
        fw = w;
        fh = juce::roundToInt ((float) w * imageRatio);
    }
    const int x = 0, y = (h - fh) / 2;

    const int dw = (int) std::nearbyint ((float) fw * 0.65f);
    const int dh = (int) std::nearbyint ((float) fh * 0.65f);
    const int dx = x + (int) std::nearbyint ((float) (fw - dw) * 0.5f);
    const int dy = y + (int) std::nearbyint ((float) (fh - dh) * 0.5f);
    drawnBounds = { dx, dy, dw, dh };

    getLookAndFeel().drawImageButton (g, const_cast<juce::Image*> (&image), dx, dy, dw, dh, juce::Colour(), 1.0f, *this);
}

SxCheckbox::SxCheckbox (const juce::String& name, const juce::String& text, SxControlChangedCallback* callbackToUse)
    : SxComponent ({}), callback (callbackToUse)
{
    setName (name);
    setBounds (0, 0, 190, 31);
    uncheckedImage = makeCheckboxImage (getToolkitPicture (ToolkitPicture::checkboxUnchecked), false);
    checkedImage = makeCheckboxImage (getToolkitPicture (ToolkitPicture::checkboxChecked), true);

    box = new SxCheckboxImageButton (name);
    addAndMakeVisible (box);
    setBoundsExpression (*box, "0,0, parent.width, parent.height");
    box->setImages (false, true, true, uncheckedImage, 1.0f, {}, uncheckedImage, 1.0f, {}, checkedImage, 1.0f, {}, 0.0f);
    box->addListener (this);

    caption = new juce::Label ("SxPanelComponentTitleLabel", text);
    caption->setColour (juce::Label::textColourId, juce::Colour (240, 240, 240));
    const juce::Font font (11.0f, juce::Font::plain);
    caption->setFont (font);
    caption->setSize (getWidth(), 23);
    addAndMakeVisible (caption);
    // Half the font height in whole pixels, 5 for this font. In the expression below, 0.65 matches
    // the scale of the drawn picture: at height 31 the caption starts at about x 26, where a
    // square picture ends.
    const int f = (int) font.getHeight() / 2;
    setBoundsExpression (*caption, "parent.height * 0.65 + 6, (parent.height/2-1) - (parent.height - " + juce::String (f)
                                       + ")/2 , parent.width, parent.height");
    caption->setJustificationType (juce::Justification::left);
    caption->setInterceptsMouseClicks (false, false);

    // The box lies over the whole check box and must take the clicks.
    box->toFront (true);
    setInterceptsMouseClicks (true, true);
}

bool SxCheckbox::isChecked() const
{
    // Compares the identity of the pixel data, not its content. This works because the button's
    // copy shares its pixels with checkedImage; an image set on the button from elsewhere would
    // read as unchecked.
    return box->getNormalImage().getPixelData() == checkedImage.getPixelData();
}

void SxCheckbox::setChecked (bool checked)
{
    const auto& shown = checked ? checkedImage : uncheckedImage;
    // The pressed role gets the opposite state's picture, so holding the button down already shows
    // what the click will lead to.
    const auto& next = checked ? uncheckedImage : checkedImage;
    box->setImages (false, true, true, shown, 1.0f, {}, shown, 1.0f, {}, next, 1.0f, {}, 0.0f);
}

void SxCheckbox::buttonClicked (juce::Button*)
{
    // Toggled first, so both the callback and onChange read the new state. onChange is read after
    // the callback returns, so the callback must not delete this check box.
    setChecked (! isChecked());
    if (callback != nullptr)
        callback->controlChanged (this);
    if (onChange != nullptr)
        onChange();
}
