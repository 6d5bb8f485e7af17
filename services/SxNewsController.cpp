/*
 * Fetches a list of news addresses, keeps the items with their pictures as files in a folder, and
 * shows them in a popover. startFetchingNews can load the cached files first and then starts one
 * worker, which gathers uncached items in newItems and the numbers of the listed ones in listIds.
 * The worker's last act is to trigger handleAsyncUpdate, which joins it before reading those
 * results, rebuilds items, saves what is new and reports the counts. The worker reads the
 * controller's settings without a lock, so setUp has to come before the fetch.
 */
#include "services/SxNewsController.h"
#include "services/ServiceFiles.h"
#include "foundation/data/SxPropertySet.h"
#include "platform/Download.h"
#include "platform/Launcher.h"

#include <algorithm>

namespace
{
juce::StringArray splitEntries (const juce::String& text)
{
    juce::StringArray entries;
    if (text.isEmpty())
        return entries;
    entries.addTokens (text, ",", {});
    if (text.endsWithChar (','))
        entries.add ({});
    entries.trim();
    return entries;
}

void sortHighestFirst (juce::OwnedArray<SxNewsObject>& items)
{
    // Only the pointers move, and items with equal numbers keep their order: 3, 7, 5 becomes 7, 5,
    // 3.
    std::stable_sort (items.begin(), items.end(), [] (const SxNewsObject* a, const SxNewsObject* b) { return a->newsID > b->newsID; });
}
}

juce::StringArray parseNewsList (const juce::String& text)
{
    juce::StringArray lines;
    // Line ends of all three kinds become a single newline, with the pair replaced first so that
    // it does not turn into two.
    const auto unified = text.replace ("\r\n", "\n").replace ("\r", "\n");
    int looked = 0;
    for (const auto& line : juce::StringArray::fromTokens (unified, "\n", {}))
    {
        if (line.isEmpty())
            continue;
        // Blank lines are not counted, but a line rejected below is, so a long list of bad lines
        // also ends at the limit.
        if (++looked > SxNewsController::maxListLines)
            break;
        // The name part of the address later becomes a file name in the cache folder, so it must
        // pass the plain name test as well.
        if (! platform::isDownloadableAddress (juce::URL (line))
            || ! serviceFiles::isPlainFileName (serviceFiles::fileNameWithoutExtension (line)))
            continue;
        lines.add (line);
    }
    return lines;
}

//==============================================================================
SxNewsObject::SxNewsObject (const juce::String& url, SxNewsControllerCallback* cb, SxNewsController* c)
    : callback (cb), controller (c), newsURL (url)
{
}

void SxNewsObject::readListTexts (const SxPropertySet& set)
{
    blacklistText = set.getValue ("blacklistString");
    whitelistText = set.getValue ("whitelistString");
}

bool SxNewsObject::fetch (const platform::DownloadLimits& limits)
{
    if (newsURL.isEmpty())
        return false;
    SxPropertySet set;
    if (! serviceFiles::downloadPropertySet (newsURL, set, limits))
        return false;
    readDocument (set);
    return true;
}

void SxNewsObject::readDocument (const SxPropertySet& set)
{
    // The document does not supply newsURL: it stays the address the item was built with, and the
    // cache name comes from it.
    newsID = serviceFiles::leadingNumber (set.getValue ("newsID"));
    imageURL = set.getValue ("imageURL");
    targetURL = set.getValue ("navigateToURL");
    readListTexts (set);
    blacklist = splitEntries (blacklistText);
    whitelist = splitEntries (whitelistText);
}

bool SxNewsObject::isBlacklisted() const
{
    return serviceFiles::listMatches (blacklistText, controller->getBundleIdentifier());
}

bool SxNewsObject::isWhitelisted() const
{
    // An empty whitelist admits every identifier. A blacklist match still wins, since shouldShow
    // needs both tests to pass.
    return whitelistText.isEmpty() || serviceFiles::listMatches (whitelistText, controller->getBundleIdentifier());
}

bool SxNewsObject::shouldShow() const
{
    return ! isBlacklisted() && isWhitelisted() && newsURL.isNotEmpty() && imageURL.isNotEmpty();
}

void SxNewsObject::preparePicture (const platform::DownloadLimits& limits)
{
    if (shouldShow() && ! isReady() && imageURL.isNotEmpty())
        picture = serviceFiles::downloadPicture (imageURL, limits);
}

juce::String SxNewsObject::getCacheName() const
{
    return serviceFiles::fileNameWithoutExtension (newsURL);
}

void SxNewsObject::loadFromPropertySet (const SxPropertySet& set)
{
    newsID = serviceFiles::leadingNumber (set.getValue ("newsID"));
    readListTexts (set);
    newsURL = set.getValue ("newsURL");
    imageURL = set.getValue ("imageURL");
    targetURL = set.getValue ("navigateToURL");
    // shouldShow reads the two list texts and both addresses, so those are loaded first. A stored
    // item that the lists now refuse gets no picture from its file.
    if (shouldShow() && set.containsKey ("image") && newsID > 0)
        picture = serviceFiles::pictureFromStoredText (set.getValue ("image"));
}

void SxNewsObject::saveToPropertySet (SxPropertySet& set) const
{
    // The keys match those loadFromPropertySet reads, so a change to one needs the same change in
    // the other.
    set.setValue ("newsID", newsID);
    set.setValue ("blacklistString", blacklistText);
    set.setValue ("whitelistString", whitelistText);
    set.setValue ("newsURL", newsURL);
    set.setValue ("imageURL", imageURL);
    set.setValue ("navigateToURL", targetURL);
    const auto stored = serviceFiles::pictureToStoredText (picture);
    // Without a picture the key is left out, which the containsKey test on loading allows for.
    if (stored.isNotEmpty())
        set.setValue ("image", stored);
}

//==============================================================================
SxNewsPopoverComboBox::SxNewsPopoverComboBox() : SxPopoverComboBox ("newsPopoverBox", 375, 450, false)
{
    rowGap = 0;
    setItemHeight (127);
}

void SxNewsPopoverComboBox::showPopover (juce::Component* anchor)
{
    SxPopoverComboBox::showPopover (anchor);
}

//==============================================================================
class SxNewsController::SxSetupNewsObjects final : public juce::Thread
{
public:
    SxSetupNewsObjects (juce::String url, SxNewsController& c)
        : juce::Thread ({}), listURL (std::move (url)), controller (c)
    {
    }

    void run() override
    {
        platform::DownloadLimits limits;
        limits.shouldStop = [this] { return threadShouldExit(); };
        limits.totalDeadlineMs = controller.downloadDeadlineMs;
        juce::String text, error;
        if (listURL.isNotEmpty() && platform::downloadText (juce::URL (listURL), limits, text, error))
        {
            // Marks the list as usable even if it has no acceptable line. listIds then stays
            // empty, and the stale removal deletes every file its pattern matches.
            controller.listReceived = true;
            for (const auto& line : parseNewsList (text))
            {
                if (threadShouldExit())
                {
                    // A list not worked through whole must not drive the stale removal.
                    controller.listReceived = false;
                    break;
                }
                const auto name = serviceFiles::fileNameWithoutExtension (line);
                const int id = serviceFiles::leadingNumber (name);
                // Recorded before the cache test and the download, so the file of a cached item
                // counts as current and survives the stale removal.
                controller.listIds.add (id);
                if (controller.isNewsObjectCached (name))
                    continue;
                auto item = std::make_unique<SxNewsObject> (line, controller.callback, &controller);
                // The result needs no test: after a failed fetch imageURL is still empty,
                // shouldShow is false and preparePicture downloads nothing.
                item->fetch (limits);
                item->preparePicture (limits);
                if (! item->isReady())
                    continue;
                const bool duplicate = std::any_of (controller.newItems.begin(), controller.newItems.end(),
                                                    [id] (const SxNewsObject* o) { return o->newsID == id; });
                if (! duplicate)
                    controller.newItems.add (item.release());
            }
        }
        // Must stay the last use of the controller's data here, because the update joins this
        // thread and then takes over the lists. It is triggered after a failed download too, so
        // the worker is always released and the counts are reported.
        controller.triggerAsyncUpdate();
    }

private:
    juce::String listURL;
    SxNewsController& controller;
};

SxNewsController::SxNewsController()
{
    setVisible (false);
}

SxNewsController::~SxNewsController()
{
    cancelPendingUpdate();
    if (worker != nullptr)
        worker->stopThread (-1);
    popover.reset();
}

void SxNewsController::setUp (const juce::File& folder, const juce::String& server, const juce::String& identifier)
{
    newsFolder = folder;
    serverAddress = serviceFiles::serverBase (server);
    bundleIdentifier = identifier;
}

juce::String SxNewsController::getNewsListURL() const
{
    return serviceFiles::addressOnServer (serverAddress, listPath);
}

void SxNewsController::startFetchingNews()
{
    // Makes cached items available before the network answers, and also when there is no server
    // address.
    if (loadCacheAtStart)
        loadCachedNews();
    const auto url = getNewsListURL();
    if (url.isEmpty() || worker != nullptr)
        return;
    // Reset before the thread starts; from then on the worker alone writes it until it is joined.
    listReceived = false;
    worker = std::make_unique<SxSetupNewsObjects> (url, *this);
    worker->startThread (juce::Thread::Priority::low);
}

void SxNewsController::handleAsyncUpdate()
{
    if (worker != nullptr)
    {
        worker->stopThread (-1);
        worker.reset();
    }
    // The items loaded at the start go, since the cache is read again below and would otherwise
    // add them twice.
    items.clear();
    // Runs before the cache is loaded, so dropped items do not come back. If the list did not
    // arrive, the cache is kept whole.
    if (listReceived)
        removeStaleCachedNews (listIds);
    loadCachedNews();
    // The worker skipped items that had a cache file, so these join the cached ones. Ownership
    // passes from one array to the other.
    while (! newItems.isEmpty())
        items.add (newItems.removeAndReturn (0));
    listIds.clear();
    sortHighestFirst (items);
    int unviewed = 0;
    for (auto* item : items)
    {
        // Cached items already have their file and are passed over; in effect only new ones are
        // written.
        saveNewsObject (*item);
        if (! isNewsViewed (*item))
            ++unviewed;
    }
    if (callback != nullptr)
        callback->newsCountChanged (items.size(), unviewed);
}

juce::Array<juce::File> SxNewsController::getCachedNewsFiles() const
{
    if (! newsFolder.isDirectory())
        return {};
    return newsFolder.findChildFiles (juce::File::findFiles, true, "*.newsObject");
}

void SxNewsController::loadCachedNews()
{
    for (const auto& file : getCachedNewsFiles())
    {
        SxPropertySet set;
        if (! serviceFiles::readPropertySetFile (file, set))
            continue;
        auto item = std::make_unique<SxNewsObject> (juce::String(), callback, this);
        item->loadFromPropertySet (set);
        // A cached item without a readable picture is not downloaded again here: that
        // would read the network on the message thread.
        if (item->isReady())
            items.add (item.release());
    }
}

bool SxNewsController::isNewsObjectCached (const juce::String& name) const
{
    return serviceFiles::isPlainFileName (name) && newsFolder.getChildFile (name + ".newsObject").existsAsFile();
}

void SxNewsController::saveNewsObject (const SxNewsObject& item)
{
    const auto name = item.getCacheName();
    if (! serviceFiles::isPlainFileName (name) || newsFolder == juce::File())
        return;
    const auto file = newsFolder.getChildFile (name + ".newsObject");
    // An existing file is never overwritten. As the worker skips cached names too, changed content
    // under the same name is not picked up while the file exists.
    if (file.exists())
        return;
    SxPropertySet set;
    item.saveToPropertySet (set);
    serviceFiles::writePropertySetFile (file, set);
}

void SxNewsController::removeStaleCachedNews (const juce::Array<int>& ids)
{
    if (! newsFolder.isDirectory())
        return;
    // News.plist does not match this pattern, so the viewed flags outlive the items.
    for (const auto& file : newsFolder.findChildFiles (juce::File::findFiles, true, "*.news*"))
        if (! ids.contains (serviceFiles::leadingNumber (file.getFileNameWithoutExtension())))
            file.deleteFile();
}

bool SxNewsController::isNewsViewed (const SxNewsObject& item) const
{
    SxPropertySet flags;
    // With no readable flags file, every item counts as not viewed.
    if (! serviceFiles::readPropertySetFile (newsFolder.getChildFile ("News.plist"), flags))
        return false;
    return flags.getBoolValue (item.getCacheName() + "Viewed", false);
}

void SxNewsController::markAllNewsViewed()
{
    if (newsFolder == juce::File())
        return;
    const auto file = newsFolder.getChildFile ("News.plist");
    SxPropertySet flags;
    // The existing flags are read first and written back with the new ones, so those of items no
    // longer loaded are kept.
    serviceFiles::readPropertySetFile (file, flags);
    for (auto* item : items)
        flags.setValue (item->getCacheName() + "Viewed", "1");
    serviceFiles::writePropertySetFile (file, flags);
}

void SxNewsController::controlChanged (juce::Component* component)
{
    if (component == nullptr || component->getName() != "newsButton" || items.isEmpty())
        return;
    // Items that came only from loadCachedNews are still in file search order, so they are sorted
    // here as well.
    sortHighestFirst (items);
    popover = std::make_unique<SxNewsPopoverComboBox>();
    popover->callback = this;
    // Rows are added in the order of items, because popoverItemChosen uses the row index to look
    // up the item.
    for (auto* item : items)
        popover->addImageItem ({}, item->picture);
    markAllNewsViewed();
    popover->showPopover (component);
}

void SxNewsController::popoverItemChosen (SxPopoverComboBox*, int index)
{
    // An index out of range gives null, so no address is opened, but the count is still reported.
    if (auto* item = items[index])
        if (callback != nullptr && item->targetURL.startsWithIgnoreCase ("http")
            && platform::Launcher::isOpenableAddress (item->targetURL))
            callback->openURL (item->targetURL);
    updateNewsCount();
}

void SxNewsController::updateNewsCount()
{
    if (callback != nullptr)
        callback->newsCountChanged (items.size(), 0);
}
