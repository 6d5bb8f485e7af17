/*
 * Shows a button's picture, by default scaled to cover the button, and takes image files dropped
 * on it. setImages keeps its own copy of the scaling, opacity and overlay settings and hands
 * everything to the base class, from which currentImage later fetches the pictures. paintButton
 * works out the picture's rectangle and stores it in imageBounds; hitTest maps mouse positions
 * back through that rectangle, so hits follow what was last painted.
 */
#include "toolkit/widgets/SxScaleToFillImageButton.h"

#include <cmath>

void SxScaleToFillImageButton::setImages (bool resizeButtonNowToFitThisImage, bool rescaleImagesWhenButtonSizeChanges,
                                          bool preserveImageProportions, const juce::Image& normalImage,
                                          float imageOpacityWhenNormal, juce::Colour overlayColourWhenNormal,
                                          const juce::Image& overImage, float imageOpacityWhenOver,
                                          juce::Colour overlayColourWhenOver, const juce::Image& downImage,
                                          float imageOpacityWhenDown, juce::Colour overlayColourWhenDown,
                                          float hitTestAlphaThreshold)
{
    scaleToFit = rescaleImagesWhenButtonSizeChanges;
    keepProportions = preserveImageProportions;
    opacities[0] = imageOpacityWhenNormal;
    opacities[1] = imageOpacityWhenOver;
    opacities[2] = imageOpacityWhenDown;
    overlays[0] = overlayColourWhenNormal;
    overlays[1] = overlayColourWhenOver;
    overlays[2] = overlayColourWhenDown;
    // Turns a 0 to 1 threshold into an alpha value, 0.2 becoming 51; the clamp keeps values
    // outside that range from wrapping in the 8-bit field.
    alphaThreshold = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (255.0f * hitTestAlphaThreshold));
    juce::ImageButton::setImages (resizeButtonNowToFitThisImage, rescaleImagesWhenButtonSizeChanges,
                                  preserveImageProportions, normalImage, imageOpacityWhenNormal,
                                  overlayColourWhenNormal, overImage, imageOpacityWhenOver, overlayColourWhenOver,
                                  downImage, imageOpacityWhenDown, overlayColourWhenDown, hitTestAlphaThreshold);
}

juce::Image SxScaleToFillImageButton::currentImage() const
{
    // Down or toggled on wins over hovering. The getters fall back when a picture is not set, from
    // down to over and from over to normal.
    if (isDown() || getToggleState())
        return getDownImage();
    if (isOver())
        return getOverImage();
    return getNormalImage();
}

void SxScaleToFillImageButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    if (! isEnabled())
        isMouseOver = isButtonDown = false;

    juce::Image image (currentImage());
    if (! image.isValid())
        return;

    const int iw = image.getWidth(), ih = image.getHeight();
    const int w = getWidth(), h = getHeight();
    // The picture's natural size, centred; it stands when scaling is off.
    juce::Rectangle<int> area ((w - iw) / 2, (h - ih) / 2, iw, ih);

    if (scaleToFit && keepProportions)
    {
        // The covering size: the longer relative side fills, the other overflows.
        const float imageRatio = (float) ih / (float) iw;
        int newW, newH;
        // A 200 x 100 picture on a 100 x 100 button has ratio 0.5, below the button's 1, so it is
        // drawn 200 x 100 from x -50 and loses 50 pixels on each side. A 100 x 200 picture takes
        // the other branch and overflows at top and bottom.
        if ((float) h / (float) w > imageRatio)
        {
            newW = (int) std::nearbyint ((float) h / imageRatio);
            newH = h;
        }
        else
        {
            newW = w;
            newH = (int) std::nearbyint ((float) w * imageRatio);
        }
        area = { (w - newW) / 2, (h - newH) / 2, newW, newH };
    }
    else if (scaleToFit)
    {
        area = { 0, 0, w, h };
    }

    imageBounds = area;

    // Uses the same precedence as currentImage, so that opacity and overlay belong to the picture
    // shown.
    const int state = (isButtonDown || getToggleState()) ? 2 : (isMouseOver ? 1 : 0);
    getLookAndFeel().drawImageButton (g, &image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                      overlays[state], opacities[state], *this);
}

bool SxScaleToFillImageButton::hitTest (int x, int y)
{
    if (! juce::Component::hitTest (x, y))
        return false;
    // A zero threshold turns the per-pixel test off and the whole button reacts.
    if (alphaThreshold == 0)
        return true;

    const auto image = currentImage();
    if (image.isNull())
        return true;
    // The bounds stay empty until a valid picture has been painted; the check also keeps the
    // divisions below from dividing by zero.
    if (imageBounds.isEmpty() || ! imageBounds.contains (x, y))
        return false;
    // Maps the point from the drawn size to the picture's pixels, multiplying first to keep
    // integer precision: 30 pixels into a 200-pixel picture drawn 100 wide reads column 60. An
    // alpha equal to the threshold is a miss.
    return alphaThreshold < image.getPixelAt (((x - imageBounds.getX()) * image.getWidth()) / imageBounds.getWidth(),
                                              ((y - imageBounds.getY()) * image.getHeight()) / imageBounds.getHeight())
                                .getAlpha();
}

bool SxScaleToFillImageButton::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (! dropEnabled || files.isEmpty())
        return false;

    static const char* const endings[] = { "JPG", "PNG", "JPEG", "TIF", "TIFF", "NEF", "CR2", "PSD", "BMP" };
    // One matching path is enough to accept the drag, and case is ignored, so "photo.jpg" matches.
    for (const auto& path : files)
        for (auto* ending : endings)
            if (path.endsWithIgnoreCase (ending))
                return true;
    return false;
}

void SxScaleToFillImageButton::filesDropped (const juce::StringArray& files, int, int)
{
    if (dropCallback != nullptr && ! files.isEmpty())
        dropCallback->fileDropped (files[0]);
}
