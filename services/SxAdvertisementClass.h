#pragma once

#include "toolkit/core/SxCallbackInterfaces.h"
#include "platform/Download.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SxAdvertisementClass;
class SxCallOutBox;
class SxPropertySet;

class SxAdvertisementCallback
{
public:
    virtual ~SxAdvertisementCallback() = default;
    virtual void openURL (const juce::String& url) = 0;
};

// One pushed notification: a picture and the address it leads to.
class SxTeskNotification : public juce::Button::Listener
{
public:
    SxTeskNotification (const juce::String& url, SxAdvertisementCallback* callback, SxAdvertisementClass* owner);

    bool fetch (const platform::DownloadLimits& limits = {});
    void readDocument (const SxPropertySet& set);
    bool isBlacklisted() const;
    // Downloads the picture unless the notification is blacklisted or seen (workers only).
    void createImageButton (const platform::DownloadLimits& limits = {});
    void loadFromPropertySet (const SxPropertySet& set);
    void buttonClicked (juce::Button*) override;

    SxAdvertisementCallback* callback;
    SxAdvertisementClass* owner;
    juce::String notificationURL, notificationID;
    juce::Image picture;
    juce::String imageURL, targetURL, productID;
    juce::StringArray blacklist;
    juce::String blacklistText;
};

// Shows one pushed notification from the maker once, in a call-out box at the products
// button. Without a server address nothing is asked.
class SxAdvertisementClass : public juce::Component,
                             public juce::Button::Listener,
                             public juce::AsyncUpdater,
                             public SxControlChangedCallback
{
public:
    static constexpr const char* documentPath = "/notify/MacOS.teskNotification";

    SxAdvertisementClass();
    ~SxAdvertisementClass() override;

    // G (the product folder), the notification server (empty: none) and the identifier
    // the blacklist is tested against.
    void setUp (const juce::File& productFolder, const juce::String& serverAddress, const juce::String& bundleIdentifier);

    void handleAsyncUpdate() override;
    virtual juce::Array<juce::File> getStoredNotificationFiles() const;
    virtual void loadStoredNotifications();
    virtual void showNotification (SxTeskNotification& n);
    virtual void startFetchingNotification();
    virtual void removeNotificationView();
    virtual void closeNotification();
    void controlChanged (juce::Component* component) override;
    virtual bool isNotificationSeen (const SxTeskNotification& n) const;
    virtual void markNotificationSeen();
    virtual juce::String getNotificationURL() const;
    void buttonClicked (juce::Button*) override {}

    const juce::String& getBundleIdentifier() const noexcept { return bundleIdentifier; }
    juce::Component* getView() const noexcept { return view.get(); }
    SxCallOutBox* getCallOutBox() const noexcept { return callOutBox.get(); }
    bool isFetching() const noexcept { return worker != nullptr; }
    int getNumStored() const noexcept { return stored.size(); }

    SxAdvertisementCallback* callback = nullptr;
    bool loadStoredAtStart = true;
    int downloadDeadlineMs = platform::DownloadLimits().totalDeadlineMs;

    // The view's size for a picture: fitted into 512 x 512, plus one.
    static juce::Point<int> viewSizeFor (int w, int h);

private:
    class SxSetupTeskNotifications;

    juce::File folder;
    juce::String serverAddress, bundleIdentifier;
    std::unique_ptr<juce::Component> view;
    std::unique_ptr<SxCallOutBox> callOutBox;
    std::unique_ptr<SxSetupTeskNotifications> worker;
    std::unique_ptr<SxTeskNotification> current;
    juce::OwnedArray<SxTeskNotification> stored;

    JUCE_DECLARE_NON_COPYABLE (SxAdvertisementClass)
};
