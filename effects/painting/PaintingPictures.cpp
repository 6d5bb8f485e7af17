/*
 * Hands out the embedded PNG pictures and uses them to dress image buttons and the first settings
 * page. Both helpers fetch through get(), which goes to JUCE's image cache, so asking again for a
 * picture the cache still holds costs no new decoding.
 */
#include "effects/painting/PaintingPictures.h"

#include "content/BinaryData.h"
#include "toolkit/widgets/SxMainTabComponent.h"

namespace paintingPictures
{
juce::Image get (Picture picture)
{
    // The cache knows a picture by the address of its data, and the images it returns share their
    // pixels: drawing into one would change it for everyone who shows it.
    auto from = [] (const char* data, int size) { return juce::ImageCache::getFromMemory (data, size); };
    // There is no default case, so a compiler can warn when a new enumerator has no picture here.
    // A value without a case gives a null image, which setButtonPicture() would turn into a button
    // of size 0 by 0.
    switch (picture)
    {
        case Picture::linkLinked:          return from (BinaryData::linkLinked_png, BinaryData::linkLinked_pngSize);
        case Picture::linkUnlinked:        return from (BinaryData::linkUnlinked_png, BinaryData::linkUnlinked_pngSize);
        case Picture::brushOnNormal:       return from (BinaryData::brushOnNormal_png, BinaryData::brushOnNormal_pngSize);
        case Picture::brushOnDown:         return from (BinaryData::brushOnDown_png, BinaryData::brushOnDown_pngSize);
        case Picture::brushOffNormal:      return from (BinaryData::brushOffNormal_png, BinaryData::brushOffNormal_pngSize);
        case Picture::brushOffDown:        return from (BinaryData::brushOffDown_png, BinaryData::brushOffDown_pngSize);
        case Picture::ellipseToolNormal:   return from (BinaryData::ellipseToolNormal_png, BinaryData::ellipseToolNormal_pngSize);
        case Picture::ellipseToolDown:     return from (BinaryData::ellipseToolDown_png, BinaryData::ellipseToolDown_pngSize);
        case Picture::addEllipse:          return from (BinaryData::addEllipse_png, BinaryData::addEllipse_pngSize);
        case Picture::removeEllipse:       return from (BinaryData::removeEllipse_png, BinaryData::removeEllipse_pngSize);
        case Picture::paletteRandomNormal: return from (BinaryData::paletteRandomNormal_png, BinaryData::paletteRandomNormal_pngSize);
        case Picture::paletteRandomDown:   return from (BinaryData::paletteRandomDown_png, BinaryData::paletteRandomDown_pngSize);
        case Picture::adjustTabNormal:     return from (BinaryData::adjustTabNormal_png, BinaryData::adjustTabNormal_pngSize);
        case Picture::adjustTabSelected:   return from (BinaryData::adjustTabSelected_png, BinaryData::adjustTabSelected_pngSize);
        case Picture::textAlignLeft:       return from (BinaryData::textAlignLeft_png, BinaryData::textAlignLeft_pngSize);
        case Picture::textAlignCentre:     return from (BinaryData::textAlignCentre_png, BinaryData::textAlignCentre_pngSize);
        case Picture::textAlignRight:      return from (BinaryData::textAlignRight_png, BinaryData::textAlignRight_pngSize);
        case Picture::placementToolNormal: return from (BinaryData::placementToolNormal_png, BinaryData::placementToolNormal_pngSize);
        case Picture::placementToolDown:   return from (BinaryData::placementToolDown_png, BinaryData::placementToolDown_pngSize);
        case Picture::resetPlacement:      return from (BinaryData::resetPlacement_png, BinaryData::resetPlacement_pngSize);
    }
    return {};
}

void setButtonPicture (juce::ImageButton& button, Picture picture)
{
    const juce::Image image = get (picture);
    // The first flag is false because the size is set below. The second lets the picture be scaled
    // to the button, which draws the double-density pixels at half size.
    button.setImages (false, true, true, image, 1.0f, {}, image, 1.0f, {}, image, 0.7f, {});
    // A picture of 48 x 48 pixels gives a 24 x 24 button; an odd side is rounded down, 49 giving
    // 24.
    button.setSize (image.getWidth() / 2, image.getHeight() / 2);
}

void makeAdjustPage (SxMainTabComponent& page)
{
    page.pageTitle = "Adjust";
    page.setTabImages (get (Picture::adjustTabNormal), get (Picture::adjustTabSelected), get (Picture::adjustTabSelected));
    // A starting size, set before any rows are there: QuellaroEffect adds its rows afterwards and
    // then calls relayout().
    page.setSize (256, 1000);
}
}
