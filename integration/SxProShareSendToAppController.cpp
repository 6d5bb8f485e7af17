/*
 * Searches for programs in the background, then saves the picture as a PNG and opens it with the
 * chosen one. The worker passes its list to the message thread, where applications and finished
 * are set together, so those members need no lock. sendToApplication maps an identifier to a place
 * in that list, and startSaving renders, writes and launches in that order, stopping with an alert
 * at the first failure.
 */
#include "integration/SxProShareSendToAppController.h"

#include "platform/ImageWriter.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

namespace
{
// Finds the programs away from the message thread; the lists are handed over once, whole.
class FindTeskLabAppsThread final : public juce::Thread
{
public:
    using Publish = std::function<void (std::vector<SendToApplication>)>;

    // The finder and the ID are held by value, so the thread does not depend on the constructor's
    // arguments once it runs.
    FindTeskLabAppsThread (SxProShareApplicationFinder f, juce::String id, Publish p)
        : juce::Thread ({}), finder (std::move (f)), ownIdentifier (std::move (id)), publish (std::move (p))
    {
    }

    void run() override { publish (finder.findApplications (ownIdentifier)); }

private:
    SxProShareApplicationFinder finder;
    juce::String ownIdentifier;
    Publish publish;
};
}

SxProShareSendToAppController::SxProShareSendToAppController (SendToHost& h, const juce::String& ownIdentifier, juce::File pictures,
                                                              SxProShareApplicationFinder finder, Launcher l)
    : host (h), picturesFolder (std::move (pictures)), launcher (l ? std::move (l) : Launcher (launchWithGio)),
      alive (std::make_shared<std::atomic<bool>> (true))
{
    // The worker's callback and the posted message each hold their own copy of this token, so the
    // flag can still be read after the controller is gone.
    auto token = alive;
    searchThread = std::make_unique<FindTeskLabAppsThread> (std::move (finder), ownIdentifier, [this, token] (std::vector<SendToApplication> found)
    {
        juce::MessageManager::callAsync ([this, token, list = std::move (found)]() mutable
        {
            // Tested before any member is touched: this message may be handled after destruction,
            // when the captured this no longer points to an object. That relies on the controller
            // being destroyed on the message thread.
            if (! token->load())
                return;
            applications = std::move (list);
            finished = true;
        });
    });
    searchThread->startThread();
}

SxProShareSendToAppController::~SxProShareSendToAppController()
{
    // Clearing the flag first makes a list that is already posted, but not yet handled, get
    // dropped. The wait for the worker is limited to 10000 milliseconds.
    alive->store (false);
    searchThread->stopThread (10000);
}

PlatformImage SxProShareSendToAppController::getApplicationIcon (const juce::String& path) const
{
    for (const auto& app : applications)
        if (app.entryFile.getFullPathName() == path)
            return app.icon;
    return {};
}

// With "beach.png" and "beach(1).png" present, the result is "beach(2).png". The name is only
// chosen, not reserved; the file appears when the caller writes it.
juce::File SxProShareSendToAppController::makeSendFile (const juce::File& folder, const juce::String& baseName)
{
    auto file = folder.getChildFile (baseName + ".png");
    for (int n = 1; file.exists(); ++n)
        file = folder.getChildFile (baseName + "(" + juce::String (n) + ").png");
    return file;
}

void SxProShareSendToAppController::sendToApplication (int identifier)
{
    // Identifier 102 gives index 2. Negative results are refused before the cast to size_t, which
    // would turn them into huge values. Until the search is published the list is empty, so any
    // identifier is ignored.
    const int index = identifier - 100;
    if (index < 0 || (size_t) index >= applications.size())
        return;
    // Only the photo's base name is used: "beach.jpg" is sent as "beach.png".
    startSaving (host.getSendPhotoFile().getFileNameWithoutExtension(), applications[(size_t) index]);
}

void SxProShareSendToAppController::startSaving (const juce::String& baseName, const SendToApplication& application)
{
    // Rendering happens before the saving activity starts, so the worker only creates the folder
    // and writes the file.
    const auto image = host.renderForSending();
    if (image.getWidth() <= 0 || baseName.isEmpty())
    {
        host.showSendAlert ("Could not send the picture", "There is no picture to send.");
        return;
    }
    const auto folder = picturesFolder.getChildFile ("TeskLab");
    juce::File written;
    juce::Result result = juce::Result::ok();
    // The work captures local variables by reference, which holds only because runSavingActivity
    // returns after the work has ended.
    host.runSavingActivity ([&]
    {
        // An existing folder counts as success, so this fails only when the folder cannot be made.
        if (const auto made = folder.createDirectory(); made.failed())
        {
            result = made;
            return;
        }
        written = makeSendFile (folder, baseName);
        result = platform::ImageWriter (platform::ImageFileType::png, written, {}).write (image);
    });
    // A file that is not whole is never handed on.
    if (result.failed())
    {
        host.showSendAlert ("Could not send the picture", result.getErrorMessage());
        return;
    }
    // The saved PNG stays in the folder even when the launch fails.
    if (const auto launched = launcher (application.entryFile, written); launched.failed())
        host.showSendAlert ("Could not send the picture", launched.getErrorMessage());
}

juce::Result SxProShareSendToAppController::launchWithGio (const juce::File& entry, const juce::File& png)
{
    // Gives null when the entry cannot be loaded as a usable program, for example after it was
    // removed since the search.
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename (entry.getFullPathName().toRawUTF8());
    if (info == nullptr)
        return juce::Result::fail ("The program " + entry.getFileNameWithoutExtension() + " cannot be started.");
    GFile* file = g_file_new_for_path (png.getFullPathName().toRawUTF8());
    GList* files = g_list_append (nullptr, file);
    GError* error = nullptr;
    // Returns once the program has been started, without waiting for it to end.
    const bool ok = g_app_info_launch (G_APP_INFO (info), files, nullptr, &error);
    juce::String reason;
    // The message is copied into reason before g_error_free releases it.
    if (! ok)
        reason = error != nullptr ? juce::String::fromUTF8 (error->message) : juce::String ("The program could not be started.");
    if (error != nullptr)
        g_error_free (error);
    // Frees only the list's nodes; the GFile inside has its own reference, dropped next.
    g_list_free (files);
    g_object_unref (file);
    g_object_unref (info);
    return ok ? juce::Result::ok() : juce::Result::fail (reason);
}
