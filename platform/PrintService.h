#pragma once

#include "platform/PlatformImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>
#include <vector>

namespace platform
{
// A printer (a CUPS destination).
struct PrintDestination
{
    juce::String name, instance;
    bool isDefault = false;
};

// A paper size a printer offers: its media keyword and what the user reads.
struct PaperChoice
{
    juce::String media, label;
};

// What the paper menu shows for a media keyword: CUPS's localised name when it has one,
// else a name made from the keyword's standard size ("Letter", "A4", or its dimensions),
// with "(Borderless)" for a borderless variant. Never the bare keyword of a known size.
juce::String paperLabel (const juce::String& keyword, const juce::String& localized);

using PrintOptions = std::vector<std::pair<juce::String, juce::String>>;

// The printing system: CUPS. Tests replace it.
class PrintSystem
{
public:
    virtual ~PrintSystem() = default;
    // The printers, the default one first.
    virtual std::vector<PrintDestination> getDestinations();
    // The paper sizes of a printer, its default first; empty when it says none.
    virtual std::vector<PaperChoice> getPapers (const PrintDestination& destination);
    // Hands the file to the printer as one job; the failure carries CUPS's own reason.
    virtual juce::Result printFile (const PrintDestination& destination, const juce::File& file,
                                    const juce::String& title, const PrintOptions& options);
};

// One page, fitted to the paper without margins and centred, landscape ("4") for an image
// wider than high, else portrait ("3"); media when one was chosen.
PrintOptions printOptionsFor (int width, int height, const juce::String& media);

// Prints the image: written as PNG to a private temporary file, handed to the printer and
// deleted once the job has been handed over (or refused).
juce::Result printImage (PrintSystem& system, const PlatformImage& image, const PrintDestination& destination,
                         const juce::String& media, const juce::String& title);

// The print dialog: a printer menu (the default first) and its paper sizes, "Print" and
// "Cancel", window-modal over parent. Without any printer it shows an alert instead and
// completes with false. The completion runs on the message thread.
class PrintDialog
{
public:
    using Completion = std::function<void (bool print, const PrintDestination& destination, const juce::String& media)>;
    using Alert = std::function<void (const juce::String& title, const juce::String& message)>;

    static void launch (PrintSystem& system, juce::Component* parent, Completion whenDone, Alert alert = {});
    // The dialog being shown, for tests that drive it; null when none.
    static juce::Component* getShowingDialog();
};

// The alert every failure of saving or printing shows: a warning with the reason, shown
// without waiting.
void showFailureAlert (const juce::String& title, const juce::String& message);
}
