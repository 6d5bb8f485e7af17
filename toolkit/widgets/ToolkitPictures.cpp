/*
 * Turns a picture constant into an image decoded from bytes built into the program. The constant's
 * numeric value is its row number in one fixed table, and that row gives the address and length of
 * the encoded bytes, which then go to JUCE's image cache for decoding. The table never changes and
 * the cache holds the only shared state, so nothing has to be set up before the first call.
 * Constants and rows have to be edited together, at the same position in both lists.
 */
#include "toolkit/widgets/ToolkitPictures.h"
#include "content/BinaryData.h"

namespace
{
// One table row: where a picture's encoded bytes start and how many there are. The rows are
// written as brace lists that rely on this member order, address first and length second.
struct PictureBytes
{
    // Points at the embedded resource itself; the row does not own the bytes, and nothing here
    // copies or frees them.
    const char* data;
    // Length in bytes of the encoded data, not a width or height. It has to be stored because
    // encoded data may contain zero bytes anywhere, so its end cannot be found by searching for
    // one.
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
    { BinaryData::itemHighlight_png, BinaryData::itemHighlight_pngSize },
    { BinaryData::itemSeparator_png, BinaryData::itemSeparator_pngSize },
    { BinaryData::doneButtonBlue_png, BinaryData::doneButtonBlue_pngSize },
    { BinaryData::doneButtonLightBlue_png, BinaryData::doneButtonLightBlue_pngSize },
    { BinaryData::checkboxUnchecked_png, BinaryData::checkboxUnchecked_pngSize },
    { BinaryData::checkboxChecked_png, BinaryData::checkboxChecked_pngSize },
    { BinaryData::rebuildBar_png, BinaryData::rebuildBar_pngSize },
    { BinaryData::rebuildBarPressed_png, BinaryData::rebuildBarPressed_pngSize },
    { BinaryData::segment22LeftEndOutline_png, BinaryData::segment22LeftEndOutline_pngSize },
    { BinaryData::segment22RulesOutline_png, BinaryData::segment22RulesOutline_pngSize },
    { BinaryData::segment22DividerOutline_png, BinaryData::segment22DividerOutline_pngSize },
    { BinaryData::segment22RightEndOutline_png, BinaryData::segment22RightEndOutline_pngSize },
    { BinaryData::segment22LeftEndFilled_png, BinaryData::segment22LeftEndFilled_pngSize },
    { BinaryData::segment22RulesFilled_png, BinaryData::segment22RulesFilled_pngSize },
    { BinaryData::segment22DividerFilled_png, BinaryData::segment22DividerFilled_pngSize },
    { BinaryData::segment22RightEndFilled_png, BinaryData::segment22RightEndFilled_pngSize },
    { BinaryData::segment27LeftEndOutline_png, BinaryData::segment27LeftEndOutline_pngSize },
    { BinaryData::segment27RulesOutline_png, BinaryData::segment27RulesOutline_pngSize },
    { BinaryData::segment27DividerOutline_png, BinaryData::segment27DividerOutline_pngSize },
    { BinaryData::segment27RightEndOutline_png, BinaryData::segment27RightEndOutline_pngSize },
    { BinaryData::segment27LeftEndFilled_png, BinaryData::segment27LeftEndFilled_pngSize },
    { BinaryData::segment27RulesFilled_png, BinaryData::segment27RulesFilled_pngSize },
    { BinaryData::segment27DividerFilled_png, BinaryData::segment27DividerFilled_pngSize },
    { BinaryData::segment27RightEndFilled_png, BinaryData::segment27RightEndFilled_pngSize },
    { BinaryData::stripTopRule_png, BinaryData::stripTopRule_pngSize },
    { BinaryData::stripBottomRule_png, BinaryData::stripBottomRule_pngSize },
    { BinaryData::stripBackground_png, BinaryData::stripBackground_pngSize },
    { BinaryData::stripArrowLeft_png, BinaryData::stripArrowLeft_pngSize },
    { BinaryData::stripArrowLeftGrey_png, BinaryData::stripArrowLeftGrey_pngSize },
    { BinaryData::stripArrowRight_png, BinaryData::stripArrowRight_pngSize },
    { BinaryData::stripArrowRightGrey_png, BinaryData::stripArrowRightGrey_pngSize },
    { BinaryData::emptyImageSlot_png, BinaryData::emptyImageSlot_pngSize },
    { BinaryData::closeBadge_png, BinaryData::closeBadge_pngSize },
    { BinaryData::fadeMessagePanel_png, BinaryData::fadeMessagePanel_pngSize },
    { BinaryData::doneButtonDark_png, BinaryData::doneButtonDark_pngSize },
    { BinaryData::imageListPlaceholder_png, BinaryData::imageListPlaceholder_pngSize },
    { BinaryData::imageListChooserFrame_png, BinaryData::imageListChooserFrame_pngSize },
    { BinaryData::imageListItemFrame_png, BinaryData::imageListItemFrame_pngSize },
    { BinaryData::imageListBadge_png, BinaryData::imageListBadge_pngSize },
    { BinaryData::imageListSelectionFrame_png, BinaryData::imageListSelectionFrame_pngSize },
    { BinaryData::imageListShadow_png, BinaryData::imageListShadow_pngSize },
    { BinaryData::imageListClose_png, BinaryData::imageListClose_pngSize },
    { BinaryData::imageListClosePressed_png, BinaryData::imageListClosePressed_pngSize },
};

// Constants count from zero, so the row count must equal the value of the constant named here plus
// one: a value of 27 would call for 28 rows. A row or constant inserted on one side alone stops
// the build. Only the count is compared, so two swapped rows still compile and give each other's
// picture. A constant appended after the one named here has to take its place in this check.
static_assert (sizeof (pictureTable) / sizeof (pictureTable[0]) == (size_t) ToolkitPicture::imageListClosePressed + 1,
               "one row per picture");
}

// Calls for the same constant share pixel data while the cache holds the image. The cache lets go
// of an image some time after its last outside user has gone, and a later call then decodes it
// again. Copy the result before drawing into it, or the change shows wherever the picture is used.
juce::Image getToolkitPicture (ToolkitPicture picture)
{
    // A scoped enum does not convert to an index by itself, hence the cast. For example,
    // toolSeparator has the value 27 and picks the 28th row.
    const auto& bytes = pictureTable[(size_t) picture];
    // Bytes that JUCE cannot decode give a null image rather than an error.
    return juce::ImageCache::getFromMemory (bytes.data, bytes.size);
}
