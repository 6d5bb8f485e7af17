/*
 * Tests printing against a fake print system that records the job instead of sending it to a
 * printer. Options are computed from the picture's size and the paper, the picture is handed over
 * as a temporary file, and the dialog returns the chosen printer and paper through a completion.
 * The fake offers different papers per printer, so the dialog test can tell whether the paper list
 * follows the printer. The last test covers how paper names are shown.
 */
#include "platform/ImageDecoder.h"
#include "platform/PrintService.h"

#include <gtest/gtest.h>

namespace
{
// A printing system that takes the job without a printer, as CUPS would.
class FakePrintSystem : public platform::PrintSystem
{
public:
    // Set by a test before printing; an empty refusal means that the job is accepted. The fields
    // below hold what the latest printFile call received.
    std::vector<platform::PrintDestination> destinations;
    juce::String refusal;

    juce::File printedFile;
    bool fileWasReadable = false;
    int printedWidth = 0, printedHeight = 0;
    juce::String printedTo, printedTitle;
    platform::PrintOptions printedOptions;

    std::vector<platform::PrintDestination> getDestinations() override { return destinations; }

    // "Office" has two papers, any other name just A3. A choice of "Studio" that came back with A4
    // would reveal a paper list left over from "Office".
    std::vector<platform::PaperChoice> getPapers (const platform::PrintDestination& d) override
    {
        if (d.name == "Office")
            return { { "iso_a4_210x297mm", "A4" }, { "na_letter_8.5x11in", "Letter" } };
        return { { "iso_a3_297x420mm", "A3" } };
    }

    juce::Result printFile (const platform::PrintDestination& d, const juce::File& file, const juce::String& title,
                            const platform::PrintOptions& options) override
    {
        printedFile = file;
        // The file has to be decoded during the call, because it is deleted by the time printImage
        // returns.
        const auto decoded = platform::ImageDecoder().decodeFile (file);
        fileWasReadable = decoded.succeeded();
        printedWidth = decoded.image.getWidth();
        printedHeight = decoded.image.getHeight();
        printedTo = d.name;
        printedTitle = title;
        printedOptions = options;
        return refusal.isEmpty() ? juce::Result::ok() : juce::Result::fail (refusal);
    }
};

PlatformImage imageOf (int w, int h)
{
    // Widening both factors first keeps the byte count from being multiplied in int.
    return PlatformImage (w, h, std::vector<uint8_t> ((size_t) w * (size_t) h * 4, 200));
}

// Returns the first value stored under the name. The "(missing)" text tells an option that was
// left out from one with an empty value.
juce::String option (const platform::PrintOptions& options, const char* name)
{
    for (const auto& o : options)
        if (o.first == name)
            return o.second;
    return "(missing)";
}
}

TEST (PrintService, OnePageFittedWithoutMarginsTurnedToTheImage)
{
    // In IPP, "3" is portrait and "4" is landscape. Landscape needs the width to be strictly
    // greater, so 250 by 250 stays portrait.
    const struct { int w, h; const char* orientation; } cases[] = {
        { 300, 200, "4" },   // wider than high: landscape
        { 200, 300, "3" },
        { 250, 250, "3" },   // square: portrait
    };
    for (const auto& c : cases)
    {
        const auto options = platform::printOptionsFor (c.w, c.h, "iso_a4_210x297mm");
        EXPECT_EQ (option (options, "orientation-requested"), c.orientation) << c.w << " x " << c.h;
        EXPECT_EQ (option (options, "fit-to-page"), "true");
        EXPECT_EQ (option (options, "position"), "center");
        for (const char* edge : { "page-left", "page-right", "page-top", "page-bottom" })
            EXPECT_EQ (option (options, edge), "0") << edge;
        EXPECT_EQ (option (options, "media"), "iso_a4_210x297mm");
    }
    // Without a paper the option is left out altogether, not sent with an empty value.
    EXPECT_EQ (option (platform::printOptionsFor (2, 1, {}), "media"), "(missing)");
}

TEST (PrintService, TheJobGetsThePictureAndTheFileGoesAfterwards)
{
    FakePrintSystem cups;
    const platform::PrintDestination office { "Office", "", true };
    ASSERT_TRUE (platform::printImage (cups, imageOf (30, 20), office, "iso_a4_210x297mm", "Harbour").wasOk());
    EXPECT_TRUE (cups.fileWasReadable);
    EXPECT_EQ (cups.printedWidth, 30);
    EXPECT_EQ (cups.printedHeight, 20);
    EXPECT_EQ (cups.printedTo, "Office");
    EXPECT_EQ (cups.printedTitle, "Harbour");
    // 30 by 20 is wider than high, so the job is sent as landscape.
    EXPECT_EQ (option (cups.printedOptions, "orientation-requested"), "4");
    EXPECT_FALSE (cups.printedFile.exists());
    // The folder that held the file must go as well, not just the file.
    EXPECT_FALSE (cups.printedFile.getParentDirectory().exists());

    // A refusal comes back with CUPS's reason, and the file still goes.
    cups.refusal = "The printer is not responding.";
    const auto refused = platform::printImage (cups, imageOf (10, 10), office, {}, "Harbour");
    EXPECT_TRUE (refused.failed());
    EXPECT_TRUE (refused.getErrorMessage().contains ("not responding"));
    // The refused call stored its own path here, so this checks the second file and not the first
    // again.
    EXPECT_FALSE (cups.printedFile.exists());

    // An empty picture is an error, whatever the printer.
    EXPECT_TRUE (platform::printImage (cups, {}, office, {}, "x").failed());
}

TEST (PrintDialog, NoPrinterAlertsAndAChoiceComesBack)
{
    FakePrintSystem cups;
    juce::String alerted;
    // Starts as true so that the false expected below must have come from the completion.
    bool completed = false, printed = true;
    platform::PrintDialog::launch (cups, nullptr, [&] (bool print, const platform::PrintDestination&, const juce::String&)
                                   { completed = true; printed = print; },
                                   [&] (const juce::String&, const juce::String& message) { alerted = message; });
    // With no printers the completion runs before launch returns, reporting that nothing is to be
    // printed, and no dialog opens.
    EXPECT_TRUE (completed);
    EXPECT_FALSE (printed);
    EXPECT_TRUE (alerted.contains ("No printer")) << alerted;
    EXPECT_EQ (platform::PrintDialog::getShowingDialog(), nullptr);

    // Default first; choosing the second printer offers its own paper.
    cups.destinations = { { "Office", "", true }, { "Studio", "", false } };
    platform::PrintDestination chosen;
    juce::String media;
    completed = false;
    platform::PrintDialog::launch (cups, nullptr, [&] (bool print, const platform::PrintDestination& d, const juce::String& m)
                                   { completed = true; printed = print; chosen = d; media = m; });
    auto* dialog = platform::PrintDialog::getShowingDialog();
    ASSERT_NE (dialog, nullptr);
    juce::ComboBox* printers = nullptr;
    juce::TextButton* print = nullptr;
    // A named std::function lets the lambda call itself for nested components. It visits the whole
    // tree, so if several components matched, the last one would be kept.
    std::function<void (juce::Component&)> find = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* box = dynamic_cast<juce::ComboBox*> (child); box != nullptr && box->getName() == "Printer")
                printers = box;
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == "Print")
                print = button;
            find (*child);
        }
    };
    find (*dialog);
    ASSERT_NE (printers, nullptr);
    ASSERT_NE (print, nullptr);
    EXPECT_EQ (printers->getText(), "Office");
    // The synchronous notification lets the dialog switch to the papers of "Studio" before the
    // click is handled.
    printers->setSelectedItemIndex (1, juce::sendNotificationSync);
    print->triggerClick();
    // The click arrives through the message loop; the wait ends with the completion or after 40
    // times 25 ms, one second.
    for (int i = 0; i < 40 && ! completed; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (25);
    EXPECT_TRUE (completed);
    EXPECT_TRUE (printed);
    EXPECT_EQ (chosen.name, "Studio");
    EXPECT_EQ (media, "iso_a3_297x420mm");
}

TEST (PrintService, PaperNamesAreCupsOwnElseMadeFromTheStandardSize)
{
    // A localized name is used when it is present and differs from the keyword, as with "A4
    // (Photo)". Otherwise the label comes from the keyword: a known size gives "Letter", with
    // "(Borderless)" added for that suffix, and a custom one gives its measurements, so "4x6in"
    // becomes "4 x 6 in". A keyword with no size in it is shown unchanged.
    const struct { const char* keyword; const char* localized; const char* shown; } cases[] = {
        { "iso_a4_210x297mm", "A4 (Photo)", "A4 (Photo)" },
        { "na_letter_8.5x11in_borderless", "na_letter_8.5x11in_borderless", "Letter (Borderless)" },
        { "iso_a4_210x297mm", "", "A4" },
        { "custom_card_4x6in", "custom_card_4x6in", "4 x 6 in" },
        { "custom_strip_100x297.5mm", "", "100 x 297.5 mm" },
        { "no size at all", "no size at all", "no size at all" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (platform::paperLabel (c.keyword, c.localized), juce::String (c.shown)) << c.keyword;
}
