/*
 * Puts the plug-in installer's questions to the user in modal JUCE windows and keeps its settings
 * in the product's user defaults. Each question blocks until it is answered, so the calls belong
 * on the message thread.
 */
#include "app/PluginInstallerWindows.h"

#include "platform/UserDefaults.h"

#include <juce_gui_basics/juce_gui_basics.h>

void PluginInstallerWindows::showInstallerAlert (const juce::String& title, const juce::String& message)
{
    // The answer is dropped, as there is only one button.
    askInstaller (title, message, { "OK" });
}

int PluginInstallerWindows::askInstaller (const juce::String& title, const juce::String& message, const juce::StringArray& buttons)
{
    juce::AlertWindow window (title, message, juce::MessageBoxIconType::NoIcon);
    // Values start at 1 to keep 0 free; after the - 1 the caller gets the button's index, or -1
    // for none.
    for (int i = 0; i < buttons.size(); ++i)
        window.addButton (buttons[i], i + 1);
    // 0 is the window closed without a button.
    return window.runModalLoop() - 1;
}

juce::File PluginInstallerWindows::chooseInstallFolder (const juce::String& title, const juce::String& message,
                                                        const juce::File& start, const juce::String& /*prompt*/)
{
    // The chooser has no message line: the title carries the question, the message follows it.
    juce::FileChooser chooser (title + " - " + message, start.isDirectory() ? start : juce::File(), {}, false);
    // A cancelled chooser gives an empty File.
    return chooser.browseForDirectory() ? chooser.getResult() : juce::File();
}

juce::String PluginInstallerWindows::getInstallerDefault (const juce::String& key)
{
    return platform::UserDefaults (product).getString (key);
}

void PluginInstallerWindows::setInstallerDefault (const juce::String& key, const juce::String& value)
{
    platform::UserDefaults (product).setString (key, value);
}
