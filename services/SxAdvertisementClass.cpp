/*
 * Shows one picture notification at a time in a call-out box and remembers which ones were closed.
 * After setUp, startFetchingNotification takes a stored notification, or a new one for the
 * server's document, and hands it to a low-priority worker thread that downloads what is missing
 * and triggers handleAsyncUpdate. That runs on the message thread, ends the worker and opens the
 * box if there is a picture and an unseen id. A click or a dismissal leads to closeNotification,
 * which records the id in notification.plist. The worker fills current through a reference, so
 * current must not be replaced while it runs.
 */
#include "services/SxAdvertisementClass.h"
#include "services/ServiceFiles.h"
#include "foundation/data/SxPropertySet.h"
#include "foundation/image/ImageFiles.h"
#include "platform/Launcher.h"
#include "toolkit/core/SxComponent.h"
#include "toolkit/core/ToolkitHost.h"
#include "toolkit/widgets/SxCallOutBox.h"
#include "toolkit/widgets/SxImageButton.h"

SxTeskNotification::SxTeskNotification (const juce::String& url, SxAdvertisementCallback* cb, SxAdvertisementClass* o)
    : callback (cb), owner (o), notificationURL (url)
{
}

bool SxTeskNotification::fetch (const platform::DownloadLimits& limits)
{
    SxPropertySet set;
    if (notificationURL.isEmpty() || ! serviceFiles::downloadPropertySet (notificationURL, set, limits))
        return false;
    readDocument (set);
    return true;
}

void SxTeskNotification::readDocument (const SxPropertySet& set)
{
    notificationID = set.getValue ("notificationID");
    imageURL = set.getValue ("imageURL");
    targetURL = set.getValue ("navigateToURL");
    blacklistText = set.getValue ("blacklist");
    blacklist.clear();
    if (blacklistText.isNotEmpty())
    {
        blacklist.addTokens (blacklistText, ",", {});
        blacklist.trim();
    }
}

bool SxTeskNotification::isBlacklisted() const
{
    return ! blacklist.isEmpty() && serviceFiles::listMatches (blacklistText, owner->getBundleIdentifier());
}

void SxTeskNotification::createImageButton (const platform::DownloadLimits& limits)
{
    // No button is made here; only its picture is fetched. A fetched notification that is skipped
    // keeps a null picture, and handleAsyncUpdate shows nothing without one.
    if (isBlacklisted() || owner->isNotificationSeen (*this))
        return;
    if (! picture.isValid() && imageURL.isNotEmpty())
        picture = serviceFiles::downloadPicture (imageURL, limits);
}

void SxTeskNotification::loadFromPropertySet (const SxPropertySet& set)
{
    notificationID = set.getValue ("notificationID");
    // The picture is inside the file, so no download is needed when it decodes. Without an id
    // handleAsyncUpdate would not show it, so it is not decoded.
    if (set.containsKey ("image") && notificationID.isNotEmpty())
        picture = serviceFiles::pictureFromStoredText (set.getValue ("image"));
    blacklistText = set.getValue ("blacklist");
    notificationURL = set.getValue ("notificationURL");
    imageURL = set.getValue ("imageURL");
    targetURL = set.getValue ("navigateToURL");
    productID = set.getValue ("productID");
}

void SxTeskNotification::buttonClicked (juce::Button*)
{
    if (callback != nullptr && targetURL.startsWithIgnoreCase ("http") && platform::Launcher::isOpenableAddress (targetURL))
        callback->openURL (targetURL);
    owner->closeNotification();
}

//==============================================================================
class SxAdvertisementClass::SxSetupTeskNotifications final : public juce::Thread
{
public:
    SxSetupTeskNotifications (SxTeskNotification& n, SxAdvertisementClass& o, bool fetchDocument)
        : juce::Thread ({}), notification (n), owner (o), fetch (fetchDocument)
    {
    }

    void run() override
    {
        platform::DownloadLimits limits;
        // stopThread (-1) waits without a time limit, so the download is given this way to notice
        // that the thread should end.
        limits.shouldStop = [this] { return threadShouldExit(); };
        limits.totalDeadlineMs = owner.downloadDeadlineMs;
        // The result is not needed: after a failed fetch there is no imageURL, so nothing more is
        // downloaded and nothing is shown.
        if (fetch)
            notification.fetch (limits);
        notification.createImageButton (limits);
        // Triggered after failures too, since handleAsyncUpdate frees the worker and so lets
        // startFetchingNotification start another.
        owner.triggerAsyncUpdate();
    }

private:
    SxTeskNotification& notification;
    SxAdvertisementClass& owner;
    bool fetch;
};

SxAdvertisementClass::SxAdvertisementClass()
{
    setVisible (false);
}

SxAdvertisementClass::~SxAdvertisementClass()
{
    cancelPendingUpdate();
    // The worker refers to current and to this object, so it has to end before either is
    // destroyed.
    if (worker != nullptr)
        worker->stopThread (-1);
    if (callOutBox != nullptr)
    {
        callOutBox->closeListener = nullptr;
        callOutBox.reset();
    }
}

void SxAdvertisementClass::setUp (const juce::File& productFolder, const juce::String& server, const juce::String& identifier)
{
    folder = productFolder;
    serverAddress = serviceFiles::serverBase (server);
    bundleIdentifier = identifier;
}

juce::String SxAdvertisementClass::getNotificationURL() const
{
    return serviceFiles::addressOnServer (serverAddress, documentPath);
}

juce::Array<juce::File> SxAdvertisementClass::getStoredNotificationFiles() const
{
    const auto remind = folder.getChildFile ("RemindNotifications");
    if (folder == juce::File() || ! remind.isDirectory())
        return {};
    return remind.findChildFiles (juce::File::findFiles, true, "*.teskNotification");
}

void SxAdvertisementClass::loadStoredNotifications()
{
    for (const auto& file : getStoredNotificationFiles())
    {
        SxPropertySet set;
        if (! serviceFiles::readPropertySetFile (file, set))
            continue;
        auto n = std::make_unique<SxTeskNotification> (juce::String(), callback, this);
        n->loadFromPropertySet (set);
        stored.add (n.release());
    }
}

void SxAdvertisementClass::startFetchingNotification()
{
    if (loadStoredAtStart)
        loadStoredNotifications();
    const auto url = getNotificationURL();
    // A running worker refers to current, and the button in an open box has current as its
    // listener, so neither may exist when current is replaced below. Without a server address the
    // call ends here, before stored notifications are used.
    if (url.isEmpty() || worker != nullptr || callOutBox != nullptr)
        return;
    current = std::make_unique<SxTeskNotification> (url, callback, this);
    if (! stored.isEmpty())
    {
        // A stored notification takes the place of the server's document for this call. The last
        // one loaded is used, and the others wait in stored.
        current.reset (stored.removeAndReturn (stored.size() - 1));
        const auto& id = current->notificationID;
        // An id that is no plain file name names no stored file: nothing is read or deleted.
        if (serviceFiles::isPlainFileName (id))
        {
            const auto remind = folder.getChildFile ("RemindNotifications");
            const auto pictureFile = remind.getChildFile (id + ".teskPicture");
            if (pictureFile.existsAsFile())
            {
                juce::MemoryBlock bytes;
                // The separate picture file takes precedence over the picture from the property
                // set. If it is too large or cannot be decoded, picture stays null and the worker
                // downloads it from imageURL.
                current->picture = {};
                if (pictureFile.getSize() <= (juce::int64) platform::DownloadLimits::pictureBytes && pictureFile.loadFileAsData (bytes))
                    current->picture = decodeImageBytes (bytes.getData(), bytes.getSize(), pictureFile.getFileName());
            }
            // The files are removed before anything is shown; from here on the copy in current is
            // the one in use.
            pictureFile.deleteFile();
            remind.getChildFile (id + ".teskNotification").deleteFile();
        }
        // A missing picture is downloaded on the worker, never here.
        worker = std::make_unique<SxSetupTeskNotifications> (*current, *this, false);
        worker->startThread (juce::Thread::Priority::low);
        return;
    }
    if (! isNotificationSeen (*current))
    {
        worker = std::make_unique<SxSetupTeskNotifications> (*current, *this, true);
        worker->startThread (juce::Thread::Priority::low);
    }
}

void SxAdvertisementClass::handleAsyncUpdate()
{
    if (worker != nullptr)
    {
        // The trigger is the last step of run, so this wait is short. Once the thread has ended,
        // current can be read here without a lock.
        worker->stopThread (-1);
        worker.reset();
    }
    if (current == nullptr || isNotificationSeen (*current) || ! current->picture.isValid() || current->notificationID.isEmpty())
        return;
    showNotification (*current);
}

juce::Point<int> SxAdvertisementClass::viewSizeFor (int w, int h)
{
    // Scales to a width of 512, or to a height of 512 where that would be taller, then adds 1 to
    // each side: 1024 x 512 gives 513 x 257, and 300 x 600 gives 257 x 513. The added pixel keeps
    // a very flat picture, such as 2000 x 1, from getting height 0.
    if (w <= 0 || h <= 0)
        return {};
    int fw = 512;
    int fh = (int) ((juce::int64) h * 512 / w);
    if (fh > 512)
    {
        fh = 512;
        fw = (int) ((juce::int64) w * 512 / h);
    }
    return { fw + 1, fh + 1 };
}

void SxAdvertisementClass::showNotification (SxTeskNotification& n)
{
    auto* parent = getParentComponent();
    // The box points at the parent's child with this id; without one, nothing is shown and the
    // notification stays unseen.
    auto* anchor = parent != nullptr ? parent->findChildWithID ("productsButton") : nullptr;
    if (anchor == nullptr || callOutBox != nullptr)
        return;
    const auto size = viewSizeFor (n.picture.getWidth(), n.picture.getHeight());
    view = std::make_unique<SxComponent> (juce::String());
    view->setSize (size.x, size.y);
    // view does not own the button, so deleteAllChildren has to free it. The notification listens
    // to it and must outlive it.
    auto* button = new SxImageButton ("mainImageButton");
    button->setImages (true, true, true, n.picture, 1.0f, {}, n.picture, 1.0f, {}, n.picture, 1.0f, {});
    button->addListener (&n);
    view->addAndMakeVisible (button);
    button->setBounds (view->getLocalBounds());
    callOutBox = std::make_unique<SxCallOutBox> (*view, anchor->getBounds(), parent, false);
    callOutBox->closeListener = this;
    ToolkitHost::get().beginModalPanel (callOutBox.get(), false);
}

void SxAdvertisementClass::controlChanged (juce::Component* component)
{
    // The null test matters once closeNotification has released the box: callOutBox.get() is null
    // then, and a null component would match it.
    if (component != nullptr && component == callOutBox.get())
        closeNotification();
}

void SxAdvertisementClass::removeNotificationView()
{
    if (view != nullptr)
    {
        view->deleteAllChildren();
        if (auto* p = view->getParentComponent())
            p->removeChildComponent (view.get());
    }
}

void SxAdvertisementClass::closeNotification()
{
    markNotificationSeen();
    if (callOutBox != nullptr)
    {
        // Cleared first, so that ending the panel cannot come back through controlChanged and
        // close a second time.
        callOutBox->closeListener = nullptr;
        ToolkitHost::get().endModalPanel (callOutBox.get());
        callOutBox->setVisible (false);
        // The box and the view may be inside their own click: freed afterwards.
        auto* box = callOutBox.release();
        // Releasing empties both members at once, so startFetchingNotification no longer sees an
        // open box. The lambda captures the two pointers and not this, so it can still run after
        // this object is destroyed. The box is deleted first because it was built on the view.
        auto* oldView = view.release();
        juce::MessageManager::callAsync ([box, oldView] {
            delete box;
            if (oldView != nullptr)
                oldView->deleteAllChildren();
            delete oldView;
        });
    }
    else
    {
        removeNotificationView();
        view.reset();
    }
}

bool SxAdvertisementClass::isNotificationSeen (const SxTeskNotification& n) const
{
    SxPropertySet flags;
    // The flags are read from disk on each call, on the worker thread as well. No id or no
    // readable file means unseen.
    if (n.notificationID.isEmpty() || ! serviceFiles::readPropertySetFile (folder.getChildFile ("Notifications/notification.plist"), flags))
        return false;
    return flags.getBoolValue (n.notificationID, false);
}

void SxAdvertisementClass::markNotificationSeen()
{
    if (current == nullptr || current->notificationID.isEmpty() || folder == juce::File())
        return;
    const auto& id = current->notificationID;
    // Only the deletions need a plain file name. The flag below is a key inside a file, so it is
    // set for other ids too.
    if (serviceFiles::isPlainFileName (id))
    {
        const auto remind = folder.getChildFile ("RemindNotifications");
        remind.getChildFile (id + ".teskPicture").deleteFile();
        remind.getChildFile (id + ".teskNotification").deleteFile();
    }
    const auto file = folder.getChildFile ("Notifications/notification.plist");
    SxPropertySet flags;
    // The existing flags are read first so that writing back keeps the other ids. When the file is
    // missing, flags stays empty and a new file is written.
    serviceFiles::readPropertySetFile (file, flags);
    flags.setValue (id, "1");
    serviceFiles::writePropertySetFile (file, flags);
}
