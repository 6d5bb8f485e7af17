/*
 * Sends and receives named text notifications between programs as D-Bus signals, on the user's bus
 * or at a given address. Registering and posting both connect on first use; connecting also
 * subscribes to the signal and has JUCE's event loop watch the connection. When data arrives,
 * processPendingMessages lets sd-bus call handleSignal, which passes both strings to the manager,
 * and the callback runs if the name was registered.
 */
#include "platform/NotificationsManager.h"
#include "platform/SystemLog.h"

#include <juce_events/juce_events.h>
#include <systemd/sd-bus.h>
#include <cstring>

namespace
{
constexpr const char* objectPath = "/com/tesklab/DistributedNotification";
constexpr const char* interfaceName = "com.tesklab.DistributedNotification";
constexpr const char* memberName = "Notification";

int handleSignal (sd_bus_message* message, void* self, sd_bus_error*)
{
    const char* name = nullptr;
    const char* text = nullptr;
    // Another body than two strings is not one of ours: dropped.
    if (! sd_bus_message_has_signature (message, "ss") || sd_bus_message_read (message, "ss", &name, &text) < 0)
        return 0;
    // Both strings belong to the message, so they are copied before it is released.
    static_cast<NotificationsManager*> (self)->notificationCallbackReceivedWithName (
        juce::String::fromUTF8 (name), juce::String::fromUTF8 (text));
    return 0;
}
}

NotificationsManager& NotificationsManager::sharedInstance()
{
    static NotificationsManager instance;
    return instance;
}

NotificationsManager::NotificationsManager (const juce::String& busAddress) : address (busAddress) {}

NotificationsManager::~NotificationsManager()
{
    // The watch goes first, since its callback uses the bus; the slot goes before the connection
    // it belongs to.
    if (watchedDescriptor >= 0)
        juce::LinuxEventLoop::unregisterFdCallback (watchedDescriptor);
    if (match != nullptr)
        sd_bus_slot_unref (match);
    if (bus != nullptr)
        sd_bus_flush_close_unref (bus);
}

bool NotificationsManager::connect()
{
    if (bus != nullptr)
        return true;
    // There is one attempt per manager: after a failure each later call returns false at once, and
    // the log gets a single line.
    if (triedToConnect)
        return false;
    triedToConnect = true;

    sd_bus* opened = nullptr;
    int r = 0;
    if (address.isEmpty())
    {
        r = sd_bus_open_user (&opened);
    }
    else if ((r = sd_bus_new (&opened)) >= 0)
    {
        if ((r = sd_bus_set_address (opened, address.toRawUTF8())) >= 0
            && (r = sd_bus_set_bus_client (opened, 1)) >= 0)
            r = sd_bus_start (opened);
    }
    if (r >= 0)
        r = sd_bus_match_signal (opened, &match, nullptr, objectPath, interfaceName, memberName, &handleSignal, this);
    if (r < 0)
    {
        platform::writeToSystemLog ("Notifications between programs are off: no session bus ("
                                    + juce::String (strerror (-r)) + ")");
        if (opened != nullptr)
            sd_bus_flush_close_unref (opened);
        match = nullptr;
        return false;
    }
    // Set only once the match is in place, so a bus that is not null means a complete connection.
    bus = opened;
    watchedDescriptor = sd_bus_get_fd (bus);
    if (watchedDescriptor >= 0)
        juce::LinuxEventLoop::registerFdCallback (watchedDescriptor, [this] (int) { processPendingMessages(); });
    return true;
}

bool NotificationsManager::registerForNotificationName (const juce::String& name, Callback function)
{
    if (! connect())
        return false;
    // One callback serves every registered name; a later registration replaces it for the earlier
    // names too.
    callback = function;
    names.insert (name);
    return true;
}

bool NotificationsManager::postNotificationWithName (const juce::String& name, const juce::String& text)
{
    if (! connect())
        return false;
    const int r = sd_bus_emit_signal (bus, objectPath, interfaceName, memberName, "ss", name.toRawUTF8(), text.toRawUTF8());
    if (r < 0)
        return false;
    // Emitting may only queue the signal; flushing sends it out without waiting for the event
    // loop.
    return sd_bus_flush (bus) >= 0;
}

void NotificationsManager::notificationCallbackReceivedWithName (const juce::String& name, const juce::String& text)
{
    if (callback != nullptr && names.count (name) > 0)
        callback (text);
}

void NotificationsManager::processPendingMessages()
{
    if (bus == nullptr)
        return;
    // sd_bus_process handles one message a call; 0 means nothing is left.
    while (sd_bus_process (bus, nullptr) > 0)
    {
    }
}
