#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One horizontal strip from three double-density pictures: the left cap and the right cap
// at half their widths, the middle stretched between them.
class HorizontalTileComponent : public juce::Component
{
public:
    HorizontalTileComponent (const juce::Image& left, const juce::Image& middle, const juce::Image& right)
        : leftImage (left), middleImage (middle), rightImage (right)
    {
    }

    void paint (juce::Graphics& g) override;

    juce::Image leftImage, middleImage, rightImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HorizontalTileComponent)
};
