#pragma once

#include "toolkit/core/SxCallbackInterfaces.h"
#include "toolkit/widgets/SxPopoverComboBox.h"
#include "platform/Download.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SxNewsController;
class SxPropertySet;

// What the news tells the main component.
class SxNewsControllerCallback
{
public:
    virtual ~SxNewsControllerCallback() = default;
    virtual void newsCountChanged (int count, int unviewed) = 0;
    virtual void openURL (const juce::String& url) = 0;
};

// One news item: a picture and the address it leads to.
class SxNewsObject : public juce::Button::Listener
{
public:
    SxNewsObject (const juce::String& newsURL, SxNewsControllerCallback* callback, SxNewsController* controller);

    // Reads the item's document from its news address; false leaves the item unchanged.
    bool fetch (const platform::DownloadLimits& limits = {});
    // Takes the values of a downloaded news document.
    void readDocument (const SxPropertySet& set);
    bool isBlacklisted() const;
    bool isWhitelisted() const;
    bool shouldShow() const;
    // Downloads the picture when it is missing (worker threads only).
    void preparePicture (const platform::DownloadLimits& limits = {});
    bool isReady() const { return picture.isValid() && picture.getWidth() > 0 && picture.getHeight() > 0; }
    void loadFromPropertySet (const SxPropertySet& set);
    void saveToPropertySet (SxPropertySet& set) const;
    // The cache name: the news address's file name without extension.
    juce::String getCacheName() const;

    void buttonClicked (juce::Button*) override {}

    SxNewsControllerCallback* callback;
    SxNewsController* controller;
    juce::String newsURL;
    int newsID = 0;
    juce::Image picture;
    juce::String imageURL, targetURL;
    juce::StringArray blacklist, whitelist;
    juce::String blacklistText, whitelistText;

private:
    void readListTexts (const SxPropertySet& set);
};

// The popover of news pictures, one 127-pixel row each, 375 wide and at most 450 high.
class SxNewsPopoverComboBox : public SxPopoverComboBox
{
public:
    SxNewsPopoverComboBox();
    void showPopover (juce::Component* anchor) override;
};

// The maker's news: fetched once on a worker, cached under the news folder, counted for
// the news button's badge and shown in a popover at it. Without a list address nothing
// is asked.
class SxNewsController : public juce::Component,
                         public juce::Button::Listener,
                         public juce::AsyncUpdater,
                         public SxControlChangedCallback,
                         public SxPopoverComboBoxCallback
{
public:
    // The news list's path on the news server.
    static constexpr const char* listPath = "/news_inapp/desktop.newslist";
    static constexpr int maxListLines = 100;

    SxNewsController();
    ~SxNewsController() override;

    // Where the cache lives, the news server (empty: no news) and the identifier the lists
    // are tested against. Called before startFetchingNews.
    void setUp (const juce::File& newsFolder, const juce::String& serverAddress, const juce::String& bundleIdentifier);

    void handleAsyncUpdate() override;
    virtual juce::Array<juce::File> getCachedNewsFiles() const;
    virtual void loadCachedNews();
    virtual void startFetchingNews();
    void controlChanged (juce::Component* component) override;
    virtual void popoverItemChosen (SxPopoverComboBox* sender, int index);
    virtual void updateNewsCount();
    virtual bool isNewsObjectCached (const juce::String& name) const;
    virtual void saveNewsObject (const SxNewsObject& item);
    virtual juce::String getNewsListURL() const;

    void removeStaleCachedNews (const juce::Array<int>& ids);
    bool isNewsViewed (const SxNewsObject& item) const;
    void markAllNewsViewed();

    void popoverItemSelected (SxPopoverComboBox* sender, int index) override { popoverItemChosen (sender, index); }
    void popoverClosed (SxPopoverComboBox*) override { updateNewsCount(); }
    void buttonClicked (juce::Button* b) override { controlChanged (b); }

    const juce::String& getBundleIdentifier() const noexcept { return bundleIdentifier; }
    const juce::OwnedArray<SxNewsObject>& getItems() const noexcept { return items; }
    SxNewsPopoverComboBox* getPopover() const noexcept { return popover.get(); }
    bool isFetching() const noexcept { return worker != nullptr; }

    SxNewsControllerCallback* callback = nullptr;
    bool loadCacheAtStart = true;
    // Every download of the worker must end by then (tests shorten it).
    int downloadDeadlineMs = platform::DownloadLimits().totalDeadlineMs;

private:
    class SxSetupNewsObjects;
    friend class SxSetupNewsObjects;

    juce::File newsFolder;
    juce::String serverAddress, bundleIdentifier;
    std::unique_ptr<SxSetupNewsObjects> worker;
    juce::OwnedArray<SxNewsObject> items;
    juce::OwnedArray<SxNewsObject> newItems;
    juce::Array<int> listIds;
    // Only a list that arrived whole says which cached items are stale.
    bool listReceived = false;
    std::unique_ptr<SxNewsPopoverComboBox> popover;

    JUCE_DECLARE_NON_COPYABLE (SxNewsController)
};

// Splits a downloaded news list into its item addresses: lines end at LF, CR or CR LF;
// empty lines, lines that are no https (or loopback) address and lines whose file name is
// no plain name are skipped; at most maxListLines lines are looked at.
juce::StringArray parseNewsList (const juce::String& text);
