#pragma once

#include <juce_graphics/juce_graphics.h>

// The widgets' built-in pictures (double density: shown at half their pixel size).
enum class ToolkitPicture
{
    activityWheel,
    activityWheelStill,
    menuButtonClear,
    menuButtonPad,
    notifyBadge,
    pillOutlineLeft,
    pillOutlineMiddle,
    pillOutlineRight,
    pillFilledLeft,
    pillFilledMiddle,
    pillFilledRight,
    panelTitleLeft,
    panelTitleMiddle,
    panelTitleRight,
    panelBodyLeft,
    panelBodyMiddle,
    panelBodyRight,
    panelBottomLeft,
    panelBottomMiddle,
    panelBottomRight,
    panelTopInset,
    panelCentreInset,
    activityBackground,
    sliderCentreMark,
    tabTitleBubble,
    homeTabOutline,
    homeTabFilled,
    toolSeparator
};

// The picture, decoded once and shared through JUCE's image cache.
juce::Image getToolkitPicture (ToolkitPicture picture);
