#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class GenericAppComponent;

// The bar between the layers panel and the settings area: a dark strip with a turquoise
// grip; moving it stores the split through the main component.
class GenericAppComponentStretchableLayoutResizerBar : public juce::StretchableLayoutResizerBar
{
public:
    GenericAppComponentStretchableLayoutResizerBar (juce::StretchableLayoutManager* layout, int itemIndex,
                                                    GenericAppComponent& owner);
    ~GenericAppComponentStretchableLayoutResizerBar() override;

    void paint (juce::Graphics& g) override;
    void hasBeenMoved() override;

private:
    GenericAppComponent& owner;
};
