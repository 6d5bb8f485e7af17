/*
 * Gives the generic application its product answers.
 */
#pragma once

#include "app/GenericApplication.h"
#include "platform/ProductNames.h"

// The product's application object.
class QuellaroApp : public GenericApplication
{
public:
    const juce::String getApplicationName() override { return productNames::product; }
    // QuellaroAppComponent::getProjectExtension() returns the same text; change both together.
    juce::String getProjectExtension() const override { return "qzpr"; }
    std::unique_ptr<GenericAppComponent> createMainComponent() override;
};
