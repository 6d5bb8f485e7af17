#pragma once

#include "app/GenericApplication.h"

// The product's application object.
class QuellaroApp : public GenericApplication
{
public:
    const juce::String getApplicationName() override { return "Quellaro Pro"; }
    std::unique_ptr<GenericAppComponent> createMainComponent() override;
};
