/*
 * Shows one image slot: a picture button with a close badge, a label and a border. A press or a
 * dropped file leads to loadPicture, which decodes the file only if needed, updates the slot and
 * passes the callbacks the picture or just its path. Both setImage overloads cut a picture to a
 * 200-pixel square thumbnail and hand it to showPicture. Removing by the badge tells the callbacks
 * first, then empties the slot and sends them a null picture with an empty path.
 */
#include "toolkit/widgets/SxCustomImageComponent.h"
#include "foundation/image/ImageFiles.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "platform/ImageChooser.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/widgets/SxAlertComponents.h"
#include "toolkit/widgets/SxBorderComponent.h"
#include "toolkit/widgets/SxImageButton.h"
#include "toolkit/widgets/ToolkitPictures.h"

namespace
{
constexpr int thumbnailSize = 200;

void setButtonPictures (juce::ImageButton& button, const juce::Image& picture, float normalOpacity)
{
    // The given opacity applies only to the resting state; hovering and pressing show the picture
    // in full, which lights the button up.
    button.setImages (false, true, true, picture, normalOpacity, juce::Colours::transparentBlack, picture, 1.0f,
                      juce::Colours::transparentBlack, picture, 1.0f, juce::Colours::transparentBlack);
}

// Where a picture of the given size lands so that it covers the thumbnail square,
// centred: inclusive pixel edges, reaching outside the square on the long axis.
SxRect coveringRect (int width, int height)
{
    // A 400 by 200 picture gives f = 2, so w = 400, h = 200 and the edges -100, 0, 299, 199: a
    // quarter of its width is cut off on each side. height must not be 0; both setImage overloads
    // check this first.
    const float f = (float) width / (float) height;
    const float w = f > 1.0f ? (float) thumbnailSize * f : (float) thumbnailSize;
    const float h = f > 1.0f ? (float) thumbnailSize : (float) thumbnailSize / f;
    const float x = ((float) thumbnailSize - w) / 2.0f, y = ((float) thumbnailSize - h) / 2.0f;
    return { x, y, x + w - 1.0f, y + h - 1.0f };
}

SxRect wholeImage (int width, int height)
{
    return { 0.0f, 0.0f, (float) (width - 1), (float) (height - 1) };
}

void reportUnreadablePicture (const juce::String& path, const juce::String& reason)
{
    new SxAlertComponent ("customImageLoadFailed", "Cannot Open Picture",
                          "\"" + juce::File (path).getFileName() + "\" could not be opened: " + reason, nullptr);
}
}

SxCustomImageComponent::SxCustomImageComponent (const juce::String& name, const juce::String& labelText)
    : SxComponent (name), chooseImageFile ([] { return platform::chooseImageFile(); })
{
    setBounds ("0, 0, left + parent.width, top + 60");

    label = new juce::Label ("SxLabelColorPickerLabel", labelText);
    label->setFont (juce::Font (12.0f, juce::Font::plain));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    addAndMakeVisible (label);
    label->setInterceptsMouseClicks (false, false);
    label->setJustificationType (juce::Justification::centredRight);
    // In a slot 300 wide the label spans 80 to 230 across and the button 245 to 295, which leaves
    // a gap of 15.
    setBoundsExpression (*label, "parent.width - 50 - 20 - 150, (parent.height / 2) - 5, left + 150, top + 23");

    imageButton = new SxImageButton ("SxCustomImageComponentButton");
    addAndMakeVisible (imageButton);
    setButtonPictures (*imageButton, getToolkitPicture (ToolkitPicture::emptyImageSlot), 0.9f);
    setBoundsExpression (*imageButton, "parent.width - 50 - 5, 10, left + 50, top + 50");
    imageButton->addListener (this);

    closeButton = new SxImageButton ("SxCustomImageComponentCloseButton");
    setButtonPictures (*closeButton, getToolkitPicture (ToolkitPicture::closeBadge), 1.0f);
    // Added hidden; it appears once the slot holds an image.
    imageButton->addChildComponent (closeButton);
    setBoundsExpression (*closeButton, "0, 0, left + 23, top + 23");
    closeButton->addListener (this);

    auto* border = new SxBorderComponent (juce::Colour (150, 150, 150));
    addAndMakeVisible (border);
    border->setBounds ("0, 0, left + parent.width, top + parent.height");
    // The border covers the whole slot and lies on top, so it must let clicks through to the
    // button beneath.
    border->setInterceptsMouseClicks (false, false);
}

SxCustomImageComponent::~SxCustomImageComponent()
{
    deleteAllChildren();
}

void SxCustomImageComponent::buttonClicked (juce::Button* button)
{
    // The two buttons are told apart by name, so this text must match the one in the constructor;
    // another name opens the file dialog.
    if (button->getName() == "SxCustomImageComponentCloseButton")
    {
        for (auto* callback : callbacks)
            callback->customImageRemoving();
        removeImage();
        return;
    }
    openImageDialog();
}

bool SxCustomImageComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    static const char* const endings[] = { "JPG", "PNG", "JPEG", "TIF", "TIFF", "NEF", "CR2", "PSD", "BMP" };
    for (const auto& file : files)
        for (const char* ending : endings)
            if (file.endsWithIgnoreCase (ending))
                return true;
    return false;
}

void SxCustomImageComponent::filesDropped (const juce::StringArray& files, int, int)
{
    // One slot takes one picture: further files in the drop are ignored.
    if (! files.isEmpty())
        loadPicture (files[0], true);
}

void SxCustomImageComponent::openImageDialog()
{
    // An unset chooser counts as a cancelled dialog.
    const juce::String path = chooseImageFile ? chooseImageFile() : juce::String();
    if (path.isEmpty())
    {
        for (auto* callback : callbacks)
            callback->customImageCancelled();
        return;
    }
    loadPicture (path, true);
}

void SxCustomImageComponent::loadPicture (const juce::String& path, bool notify)
{
    // Decoded once, and only when some callback wants the picture (or nobody is told).
    bool anyWantsImage = ! notify;
    for (auto* callback : callbacks)
        anyWantsImage = anyWantsImage || callback->wantsLoadedImage();

    LoadedImage loaded;
    if (anyWantsImage)
    {
        loaded = loadImageFile (path);
        const bool usable = loaded.image != nullptr && loaded.image->width > 0 && loaded.image->height > 0;
        if (! usable)
        {
            // The slot stays as it was; whoever waited for the picture hears that none came.
            if (notify)
                for (auto* callback : callbacks)
                    if (callback->wantsLoadedImage())
                        callback->customImageCancelled();
            const juce::String reason = loaded.status.failed() ? loaded.status.getErrorMessage()
                                                               : juce::String ("the file holds no picture");
            reportUnreadablePicture (path, reason);
            return;
        }
    }

    hasImage = true;
    closeButton->setVisible (true);

    bool thumbnailShown = false;
    // juce::File expects an absolute path, hence the check in front of it. If the path is no
    // existing file, callbacks that want the picture get an empty string in its place.
    const bool fileExists = juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
    for (auto* callback : callbacks)
    {
        if (notify && ! callback->wantsLoadedImage())
        {
            callback->customImageChosen (nullptr, path);
            continue;
        }
        if (! thumbnailShown)
        {
            // loaded.image isn't null here: this point is reached only without notify or with a
            // callback that wants the picture, and either makes the decoding above run and pass
            // its check, as long as wantsLoadedImage gives the same answer both times.
            showFittedThumbnail (*loaded.image);
            thumbnailShown = true;
        }
        // The picture is held by the local loaded, so a callback can't count on the pointer after
        // loadPicture returns.
        if (notify)
            callback->customImageChosen (loaded.image.get(), fileExists ? path : juce::String());
    }
}

void SxCustomImageComponent::showFittedThumbnail (const SxImageRgbaBytes& picture)
{
    // Fitted into 300 by 300 first (one pixel more each way), then made the thumbnail.
    const int w = picture.width, h = picture.height;
    // 600 by 400 gives 300 by 200 and a 301 by 201 picture; 400 by 800 first gives ht = 600, so ht
    // becomes 300 and wd 150. The extra pixel also keeps a very flat picture, such as 1000 by 2
    // with ht = 0, one row high.
    int wd = 300, ht = h * 300 / w;
    if (ht > 300)
    {
        ht = 300;
        wd = w * 300 / h;
    }
    SxImageRgbaBytes fitted (wd + 1, ht + 1);
    fitted.drawImageScaled (picture, wholeImage (w, h), wholeImage (wd + 1, ht + 1), SxImageRgbaBytes::Resampling::bilinear);
    setImage (&fitted);
}

void SxCustomImageComponent::removeImage()
{
    hasImage = false;
    // setImage doesn't touch the badge when given null, so it is hidden here.
    closeButton->setVisible (false);
    // The cast picks the overload, since a bare nullptr would fit both.
    setImage (static_cast<const SxImageRgbaBytes*> (nullptr));
    for (auto* callback : callbacks)
        callback->customImageChosen (nullptr, {});
}

void SxCustomImageComponent::showPicture (const juce::Image& picture, float normalOpacity)
{
    setButtonPictures (*imageButton, picture, normalOpacity);
    imageButton->repaint();
}

void SxCustomImageComponent::setImage (const SxImageRgbaBytes* picture)
{
    // Null and empty pictures both mean an empty slot; the size check also keeps coveringRect from
    // dividing by zero.
    if (picture == nullptr || picture->width <= 0 || picture->height <= 0)
    {
        hasImage = false;
        showPicture (getToolkitPicture (ToolkitPicture::emptyImageSlot), 0.9f);
        return;
    }
    hasImage = true;
    SxImageRgbaBytes thumbnail (thumbnailSize, thumbnailSize);
    thumbnail.drawImageScaled (*picture, wholeImage (picture->width, picture->height),
                               coveringRect (picture->width, picture->height), SxImageRgbaBytes::Resampling::boxAverage);
    juce::Image shown;
    thumbnail.toJuceImage (shown);
    showPicture (shown, 0.9f);
    closeButton->setVisible (true);
}

void SxCustomImageComponent::setImage (const SxImageAlphaByte* picture)
{
    if (picture == nullptr || picture->width <= 0 || picture->height <= 0)
    {
        setImage (static_cast<const SxImageRgbaBytes*> (nullptr));
        return;
    }
    hasImage = true;
    SxImageAlphaByte scaled (thumbnailSize, thumbnailSize);
    // Scaled while still an alpha picture; only the 200 by 200 result is turned into RGBA for
    // display.
    scaled.drawImageScaled (*picture, wholeImage (picture->width, picture->height),
                            coveringRect (picture->width, picture->height), SxImageAlphaByte::Resampling::areaAverage);
    SxImageRgbaBytes thumbnail (thumbnailSize, thumbnailSize);
    thumbnail.setFromAlphaImage (scaled);
    juce::Image shown;
    thumbnail.toJuceImage (shown);
    showPicture (shown, 0.9f);
    closeButton->setVisible (true);
}
