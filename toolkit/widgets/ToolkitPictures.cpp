#include "toolkit/widgets/ToolkitPictures.h"
#include "content/BinaryData.h"

namespace
{
struct PictureBytes
{
    const char* data;
    int size;
};

// In the order of ToolkitPicture.
const PictureBytes pictureTable[] = {
    { BinaryData::activityWheel_png, BinaryData::activityWheel_pngSize },
    { BinaryData::activityWheelStill_png, BinaryData::activityWheelStill_pngSize },
    { BinaryData::menuButtonClear_png, BinaryData::menuButtonClear_pngSize },
    { BinaryData::menuButtonPad_png, BinaryData::menuButtonPad_pngSize },
    { BinaryData::notifyBadge_png, BinaryData::notifyBadge_pngSize },
    { BinaryData::pillOutlineLeft_png, BinaryData::pillOutlineLeft_pngSize },
    { BinaryData::pillOutlineMiddle_png, BinaryData::pillOutlineMiddle_pngSize },
    { BinaryData::pillOutlineRight_png, BinaryData::pillOutlineRight_pngSize },
    { BinaryData::pillFilledLeft_png, BinaryData::pillFilledLeft_pngSize },
    { BinaryData::pillFilledMiddle_png, BinaryData::pillFilledMiddle_pngSize },
    { BinaryData::pillFilledRight_png, BinaryData::pillFilledRight_pngSize },
    { BinaryData::panelTitleLeft_png, BinaryData::panelTitleLeft_pngSize },
    { BinaryData::panelTitleMiddle_png, BinaryData::panelTitleMiddle_pngSize },
    { BinaryData::panelTitleRight_png, BinaryData::panelTitleRight_pngSize },
    { BinaryData::panelBodyLeft_png, BinaryData::panelBodyLeft_pngSize },
    { BinaryData::panelBodyMiddle_png, BinaryData::panelBodyMiddle_pngSize },
    { BinaryData::panelBodyRight_png, BinaryData::panelBodyRight_pngSize },
    { BinaryData::panelBottomLeft_png, BinaryData::panelBottomLeft_pngSize },
    { BinaryData::panelBottomMiddle_png, BinaryData::panelBottomMiddle_pngSize },
    { BinaryData::panelBottomRight_png, BinaryData::panelBottomRight_pngSize },
    { BinaryData::panelTopInset_png, BinaryData::panelTopInset_pngSize },
    { BinaryData::panelCentreInset_png, BinaryData::panelCentreInset_pngSize },
    { BinaryData::activityBackground_png, BinaryData::activityBackground_pngSize },
    { BinaryData::sliderCentreMark_png, BinaryData::sliderCentreMark_pngSize },
    { BinaryData::tabTitleBubble_png, BinaryData::tabTitleBubble_pngSize },
    { BinaryData::homeTabOutline_png, BinaryData::homeTabOutline_pngSize },
    { BinaryData::homeTabFilled_png, BinaryData::homeTabFilled_pngSize },
    { BinaryData::toolSeparator_png, BinaryData::toolSeparator_pngSize },
};

static_assert (sizeof (pictureTable) / sizeof (pictureTable[0]) == (size_t) ToolkitPicture::toolSeparator + 1,
               "one row per picture");
}

juce::Image getToolkitPicture (ToolkitPicture picture)
{
    const auto& bytes = pictureTable[(size_t) picture];
    return juce::ImageCache::getFromMemory (bytes.data, bytes.size);
}
