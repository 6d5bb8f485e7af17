#pragma once

#include "app/GenericAppComponent.h"

// The main component of products that work with a layer stack and its layers panel.
class GenericAppComponentLayers : public GenericAppComponent
{
public:
    GenericAppComponentLayers() = default;

    // Starts the base start-up road 100 ms later, from timer 1000.
    void appHasStarted() override;
    int getLayerLimit() const override { return 10; }
    // The layered product's tool tips for the top bar and the panel arrow.
    void createToolTips() override;
    // With the layers panel: every visible layer becomes selected.
    void selectAll() override;
    // Timer 303 writes the project the save panel chose; the rest go to the base.
    void timerCallback (int timerId) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericAppComponentLayers)
};
