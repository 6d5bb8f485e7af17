#include "app/QuellaroAppComponent.h"

void QuellaroAppComponent::setup()
{
    GenericAppComponentLayers::setup();

    const int factoryVersion = getFactoryPresetVersion();
    const bool force = factoryVersion != -1 && storedVersion < factoryVersion && storedVersion < currentVersion;
    installFactoryPresets (force);
}

juce::File QuellaroAppComponent::getFactoryPresetFolder() const
{
    return getProductFolder().getChildFile ("EffectPresets");
}

void QuellaroAppComponent::installFactoryPresets (bool force)
{
    installFactoryPresetFiles (getFactoryPresetFolder(), getFactoryPresetFiles(), force);
}
