#pragma once

#include <juce_core/juce_core.h>
#include <set>

struct sd_bus;
struct sd_bus_slot;

// Short named texts between the user's processes, over the D-Bus session bus. Every
// notification is one signal, path "/com/tesklab/DistributedNotification", interface
// "com.tesklab.DistributedNotification", member "Notification", body (name, text): member
// names cannot carry arbitrary names. Deliveries run on the message thread, from JUCE's event
// loop watching the bus connection; the object is used on the message thread only (other
// threads post through MessageManager::callAsync). A poster hears its own notifications.
class NotificationsManager
{
public:
    using Callback = void (*) (const juce::String& text);

    // The one instance, on the user's session bus.
    static NotificationsManager& sharedInstance();

    // A bridge on the bus at that address (tests), or on the user's session bus when empty.
    explicit NotificationsManager (const juce::String& busAddress = {});
    ~NotificationsManager();

    NotificationsManager (const NotificationsManager&) = delete;
    NotificationsManager& operator= (const NotificationsManager&) = delete;

    // Makes the function the one that hears notifications, and adds the name to the names it
    // hears. False (logged once) without a session bus.
    bool registerForNotificationName (const juce::String& name, Callback function);

    // Sends the named notification with its text and flushes it to the bus. False without a bus.
    bool postNotificationWithName (const juce::String& name, const juce::String& text);

    // A delivery: the function is called with the text when the name is one it hears.
    void notificationCallbackReceivedWithName (const juce::String& name, const juce::String& text);

    // Reads and dispatches what the bus has for us (the event loop calls it when the
    // connection can be read).
    void processPendingMessages();

    bool isConnected() const noexcept { return bus != nullptr; }

private:
    bool connect();

    juce::String address;
    sd_bus* bus = nullptr;
    sd_bus_slot* match = nullptr;
    int watchedDescriptor = -1;
    bool triedToConnect = false;
    Callback callback = nullptr;
    std::set<juce::String> names;

    JUCE_LEAK_DETECTOR (NotificationsManager)
};
