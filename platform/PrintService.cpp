/*
 * Takes a picture from the choice of a printer to a CUPS job. The dialog asks PrintSystem for the
 * printers, then for the papers of the selected one, and gives its completion the destination and
 * the media keyword. printImage writes the picture to a temporary PNG and passes that file, with
 * options built from its shape and the media, to PrintSystem::printFile. The PrintSystem methods
 * wait for CUPS on the calling thread. They fetch the destination list afresh on each call and
 * free it before returning, so their results are copies in JUCE strings.
 */
#include "platform/PrintService.h"

#include "platform/ImageFileWriters.h"
#include "platform/SupportFolders.h"

#include <cups/cups.h>
#include <sys/stat.h>

namespace platform
{
namespace
{
juce::String localizedPaper (cups_dest_t* dest, cups_dinfo_t* info, cups_size_t& size)
{
    // The result may be null; it then becomes an empty string, which makes paperLabel build a name
    // from the keyword.
    const char* name = cupsLocalizeDestMedia (CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size);
    const juce::String keyword = juce::String::fromUTF8 (size.media);
    return paperLabel (keyword, name != nullptr ? juce::String::fromUTF8 (name) : juce::String());
}
}

std::vector<PrintDestination> PrintSystem::getDestinations()
{
    std::vector<PrintDestination> list;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2 (CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i)
    {
        // CUPS leaves the instance null for a plain printer; here that becomes an empty string,
        // which the lookups below turn back into null.
        PrintDestination d { juce::String::fromUTF8 (dests[i].name), juce::String::fromUTF8 (dests[i].instance != nullptr ? dests[i].instance : ""),
                             dests[i].is_default != 0 };
        // The default goes to the front because the dialog preselects the first entry; the others
        // keep CUPS's order.
        if (d.isDefault)
            list.insert (list.begin(), d);
        else
            list.push_back (d);
    }
    cupsFreeDests (count, dests);
    return list;
}

juce::String paperLabel (const juce::String& keyword, const juce::String& localized)
{
    // CUPS hands back the keyword itself for sizes it has no name for, such as the
    // borderless variants it makes of the standard sizes.
    if (localized.isNotEmpty() && localized != keyword)
        return localized;
    // The suffix is 11 characters long. Cutting it lets the size table find the standard paper:
    // na_letter_8.5x11in_borderless is looked up as na_letter_8.5x11in and becomes "Letter
    // (Borderless)".
    const bool borderless = keyword.endsWith ("_borderless");
    const juce::String base = borderless ? keyword.dropLastCharacters (11) : keyword;
    const pwg_media_t* size = pwgMediaForPWG (base.toRawUTF8());
    if (size == nullptr)
        return keyword;
    juce::String name;
    // The table counts in hundredths of a millimetre, so 2540 is an inch and 635 a quarter inch. A
    // size of 21590 by 27940 is 34 by 44 quarters and reads "8.5 x 11 in"; 21000 by 29700 does not
    // divide evenly and reads "210 x 297 mm". Zeros are trimmed before the point, so 10.00 ends as
    // 10 and not as 1.
    if (size->ppd != nullptr && ! base.startsWith ("custom_"))
        name = juce::String::fromUTF8 (size->ppd);
    else if (size->width % 635 == 0 && size->length % 635 == 0)
        name = juce::String (size->width / 2540.0, 2).trimCharactersAtEnd ("0").trimCharactersAtEnd (".") + " x "
             + juce::String (size->length / 2540.0, 2).trimCharactersAtEnd ("0").trimCharactersAtEnd (".") + " in";
    else
        name = juce::String (size->width / 100.0, 1).trimCharactersAtEnd ("0").trimCharactersAtEnd (".") + " x "
             + juce::String (size->length / 100.0, 1).trimCharactersAtEnd ("0").trimCharactersAtEnd (".") + " mm";
    return borderless ? name + " (Borderless)" : name;
}

std::vector<PaperChoice> PrintSystem::getPapers (const PrintDestination& destination)
{
    std::vector<PaperChoice> papers;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2 (CUPS_HTTP_DEFAULT, &dests);
    // The result points into the dests array, which therefore has to stay allocated until the last
    // use of dest.
    cups_dest_t* dest = cupsGetDest (destination.name.toRawUTF8(), destination.instance.isEmpty() ? nullptr : destination.instance.toRawUTF8(), count, dests);
    cups_dinfo_t* info = dest != nullptr ? cupsCopyDestInfo (CUPS_HTTP_DEFAULT, dest) : nullptr;
    if (info != nullptr)
    {
        cups_size_t size;
        // The default is added first, so that it heads the menu and is the one preselected.
        if (cupsGetDestMediaDefault (CUPS_HTTP_DEFAULT, dest, info, 0, &size))
            papers.push_back ({ juce::String::fromUTF8 (size.media), localizedPaper (dest, info, size) });
        const int media = cupsGetDestMediaCount (CUPS_HTTP_DEFAULT, dest, info, 0);
        for (int i = 0; i < media; ++i)
            if (cupsGetDestMediaByIndex (CUPS_HTTP_DEFAULT, dest, info, i, 0, &size))
            {
                const juce::String keyword = juce::String::fromUTF8 (size.media);
                // The list by index can name the default again; comparing with the front entry
                // keeps it from appearing twice.
                if (papers.empty() || papers.front().media != keyword)
                    papers.push_back ({ keyword, localizedPaper (dest, info, size) });
            }
        cupsFreeDestInfo (info);
    }
    cupsFreeDests (count, dests);
    return papers;
}

juce::Result PrintSystem::printFile (const PrintDestination& destination, const juce::File& file, const juce::String& title,
                                     const PrintOptions& options)
{
    cups_option_t* list = nullptr;
    int count = 0;
    // The printer's own saved options (an instance's settings) first, ours over them.
    cups_dest_t* dests = nullptr;
    const int destCount = cupsGetDests2 (CUPS_HTTP_DEFAULT, &dests);
    // cupsAddOption replaces the value of a name already in the list, so adding the caller's
    // options afterwards lets them win. It also copies the strings, which is why the destinations
    // can be freed before the job is sent.
    if (cups_dest_t* dest = cupsGetDest (destination.name.toRawUTF8(), destination.instance.isEmpty() ? nullptr : destination.instance.toRawUTF8(), destCount, dests))
        for (int i = 0; i < dest->num_options; ++i)
            count = cupsAddOption (dest->options[i].name, dest->options[i].value, count, &list);
    cupsFreeDests (destCount, dests);
    for (const auto& option : options)
        count = cupsAddOption (option.first.toRawUTF8(), option.second.toRawUTF8(), count, &list);
    const int job = cupsPrintFile2 (CUPS_HTTP_DEFAULT, destination.name.toRawUTF8(), file.getFullPathName().toRawUTF8(),
                                    title.toRawUTF8(), count, list);
    cupsFreeOptions (count, list);
    // Job ids are positive; zero means that CUPS refused the job.
    if (job <= 0)
        return juce::Result::fail (juce::String::fromUTF8 (cupsLastErrorString()));
    return juce::Result::ok();
}

PrintOptions printOptionsFor (int width, int height, const juce::String& media)
{
    // A square image counts as portrait: 1000 x 1000 gives "3", while 1001 x 1000 gives "4".
    PrintOptions options {
        { "fit-to-page", "true" },
        { "orientation-requested", width > height ? "4" : "3" },
        { "page-left", "0" }, { "page-right", "0" }, { "page-top", "0" }, { "page-bottom", "0" },
        { "position", "center" },
    };
    // Left out when empty, so that a paper saved in the printer's own options still applies.
    if (media.isNotEmpty())
        options.push_back ({ "media", media });
    return options;
}

juce::Result printImage (PrintSystem& system, const PlatformImage& image, const PrintDestination& destination,
                         const juce::String& media, const juce::String& title)
{
    // Both refusals come before the folder is made, so they leave nothing to clean up.
    if (image.isEmpty())
        return juce::Result::fail ("There is no picture to print.");
    if (destination.name.isEmpty())
        return juce::Result::fail ("No printer was chosen.");

    // A folder only this user can read: the picture is the user's own.
    const juce::File folder = getTemporaryFolder().getNonexistentChildFile ("quellaro-print", "", false);
    if (! folder.createDirectory())
        return juce::Result::fail ("The picture could not be prepared for printing (no temporary folder).");
    ::chmod (folder.getFullPathName().toRawUTF8(), 0700);
    const juce::File file = folder.getChildFile ("painting.png");
    juce::Result result = juce::Result::ok();
    {
        // The inner scope destroys the stream, which flushes its buffered bytes and closes the
        // file before the printer reads it.
        juce::FileOutputStream out (file);
        result = out.openedOk() ? writePngImage (image, {}, out) : juce::Result::fail (out.getStatus().getErrorMessage());
    }
    if (result.wasOk())
        result = system.printFile (destination, file, title, printOptionsFor (image.getWidth(), image.getHeight(), media));
    else
        result = juce::Result::fail ("The picture could not be prepared for printing: " + result.getErrorMessage());
    // Runs whether writing or printing succeeded or not. printFile must have finished reading the
    // file when it returns, which also binds an override; cupsPrintFile2 sends the contents before
    // it returns.
    folder.deleteRecursively();
    return result;
}

//==============================================================================
void showFailureAlert (const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}

namespace
{
// The content of the print dialog. Menu positions are indexes into destinations and papers, so
// each menu must be filled in the same order as its vector.
class PrintPanel : public juce::Component
{
public:
    PrintPanel (PrintSystem& s, std::vector<PrintDestination> list) : system (s), destinations (std::move (list))
    {
        printerLabel.setText ("Printer", juce::dontSendNotification);
        paperLabel.setText ("Paper", juce::dontSendNotification);
        printers.setName ("Printer");
        paper.setName ("Paper");
        for (size_t i = 0; i < destinations.size(); ++i)
        {
            const auto& d = destinations[i];
            // Item ids start at 1 because a JUCE combo box keeps 0 for "nothing selected"; the
            // choice is read back by index, not by id.
            printers.addItem (d.instance.isEmpty() ? d.name : d.name + "/" + d.instance, (int) i + 1);
        }
        printers.onChange = [this] { loadPapers(); };
        // Selected without a notification, so onChange does not fire and the first list of papers
        // is loaded by the explicit call below.
        printers.setSelectedItemIndex (0, juce::dontSendNotification);
        loadPapers();
        print.setButtonText ("Print");
        cancel.setButtonText ("Cancel");
        print.onClick = [this] { finish (1); };
        cancel.onClick = [this] { finish (0); };
        for (juce::Component* c : std::initializer_list<juce::Component*> { &printerLabel, &printers, &paperLabel, &paper, &print, &cancel })
            addAndMakeVisible (c);
        setSize (380, 130);
    }

    PrintDestination chosenDestination() const
    {
        const int i = printers.getSelectedItemIndex();
        // The index is -1 when nothing is selected; the empty destination that results is refused
        // by printImage for its missing name.
        return i >= 0 && i < (int) destinations.size() ? destinations[(size_t) i] : PrintDestination();
    }

    juce::String chosenMedia() const
    {
        const int i = paper.getSelectedItemIndex();
        // Empty when the printer lists no papers, and printOptionsFor then sends no media option.
        return i >= 0 && i < (int) papers.size() ? papers[(size_t) i].media : juce::String();
    }

    void resized() override
    {
        printerLabel.setBounds (12, 12, 70, 24);
        printers.setBounds (86, 12, 280, 24);
        paperLabel.setBounds (12, 46, 70, 24);
        paper.setBounds (86, 46, 280, 24);
        cancel.setBounds (176, 90, 90, 26);
        print.setBounds (276, 90, 90, 26);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));
    }

private:
    void loadPapers()
    {
        // Asks the print system on the message thread, so the dialog waits for the answer whenever
        // the printer changes.
        papers = system.getPapers (chosenDestination());
        paper.clear (juce::dontSendNotification);
        // The keyword stands in for an empty label, since a combo box item needs text.
        for (size_t i = 0; i < papers.size(); ++i)
            paper.addItem (papers[i].label.isNotEmpty() ? papers[i].label : papers[i].media, (int) i + 1);
        paper.setSelectedItemIndex (0, juce::dontSendNotification);
        paper.setEnabled (! papers.empty());
    }

    void finish (int result)
    {
        // The modal component is the window around the panel, so that is the one to dismiss; its
        // result reaches the callback in launch.
        if (auto* modal = findParentComponentOfClass<juce::DialogWindow>())
            modal->exitModalState (result);
        else
            exitModalState (result);
    }

    PrintSystem& system;
    std::vector<PrintDestination> destinations;
    std::vector<PaperChoice> papers;
    juce::Label printerLabel, paperLabel;
    juce::ComboBox printers, paper;
    juce::TextButton print, cancel;
};

juce::Component::SafePointer<juce::DialogWindow>& currentDialog()
{
    // A safe pointer turns null when the window is deleted, so getShowingDialog cannot return a
    // dangling one.
    static juce::Component::SafePointer<juce::DialogWindow> dialog;
    return dialog;
}
}

void PrintDialog::launch (PrintSystem& system, juce::Component* parent, Completion whenDone, Alert alert)
{
    if (! alert)
        alert = showFailureAlert;
    auto destinations = system.getDestinations();
    if (destinations.empty())
    {
        alert ("Print", "No printer is set up. Add a printer in the system's printer settings, then try again.");
        // Completes here too, so that a caller waiting for the dialog to end is told even though
        // none was shown.
        if (whenDone)
            whenDone (false, {}, {});
        return;
    }

    auto* panel = new PrintPanel (system, std::move (destinations));
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "Print";
    // The window takes ownership of the panel; the raw pointer is kept only to read the choices in
    // the callback.
    options.content.setOwned (panel);
    options.componentToCentreAround = parent;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;
    juce::DialogWindow* window = options.create();
    currentDialog() = window;
    // The last argument has JUCE delete the window once it is dismissed, after the callback has
    // run, so the panel can still be read there. A result other than 1 counts as cancelling.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([panel, whenDone] (int result)
    {
        currentDialog() = nullptr;
        if (whenDone)
            whenDone (result == 1, panel->chosenDestination(), panel->chosenMedia());
    }), true);
}

juce::Component* PrintDialog::getShowingDialog()
{
    return currentDialog().getComponent();
}
}
