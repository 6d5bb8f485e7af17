#pragma once

#include "integration/PluginInstaller.h"

// The installer's alerts, folder panels and defaults as the program shows and keeps them:
// modal alerts, JUCE's folder chooser and the product's user defaults.
class PluginInstallerWindows final : public PluginInstallerHost
{
public:
    explicit PluginInstallerWindows (const juce::String& productName) : product (productName) {}

    void showInstallerAlert (const juce::String& title, const juce::String& message) override;
    int askInstaller (const juce::String& title, const juce::String& message, const juce::StringArray& buttons) override;
    juce::File chooseInstallFolder (const juce::String& title, const juce::String& message, const juce::File& start,
                                    const juce::String& prompt) override;
    juce::String getInstallerDefault (const juce::String& key) override;
    void setInstallerDefault (const juce::String& key, const juce::String& value) override;

private:
    juce::String product;
};
