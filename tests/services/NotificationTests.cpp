/*
 * Checks how SxAdvertisementClass fetches a notification, shows it in a call-out box and remembers
 * it, with a loopback server in place of the real one. The fixture gives each test its own home
 * folder, server and host window. A test sets up replies or files, calls startAndWait, then looks
 * at the box, the view, the files on disk and the requests the server has logged. Closing goes
 * through controlChanged or a button click, and flush must run before the outcome is checked.
 */
#include "services/SxAdvertisementClass.h"
#include "services/ServiceFiles.h"
#include "foundation/data/SxPropertySet.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestHome.h"
#include "toolkit/FakeToolkitHost.h"
#include "toolkit/widgets/SxCallOutBox.h"

#include <gtest/gtest.h>

using testing_support::LoopbackHttpServer;

namespace
{
// The size is what matters to the callers, since the view's size is worked out from it; the bytes
// are a real PNG, so they pass through normal decoding.
std::string pngOf (int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), juce::Colours::red);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return std::string ((const char*) out.getData(), out.getDataSize());
}

struct Opened : SxAdvertisementCallback
{
    void openURL (const juce::String& url) override { urls.add (url); }
    juce::StringArray urls;
};

class Notification : public ::testing::Test
{
protected:
    // The server has to be running before any test asks for an address, because the port is known
    // only after start.
    void SetUp() override
    {
        home = testing_support::useFreshHome();
        ASSERT_NE (server.start(), 0);
        server.setReply ("/pic.png", { 200, pngOf (40, 20) });
        window.setBounds (0, 0, 1200, 900);
        products.setComponentID ("productsButton");
        window.addAndMakeVisible (products);
        products.setBounds (1000, 10, 52, 52);
        host.window = &window;
        ads.callback = &opened;
        window.addAndMakeVisible (ads);
    }
    void TearDown() override { server.stop(); }

    // Document and picture come from the same server, so both show up in its request log.
    void serveDocument (const juce::String& id)
    {
        SxPropertySet set;
        set.setValue ("notificationID", id);
        set.setValue ("imageURL", server.address ("/pic.png"));
        set.setValue ("navigateToURL", "https://tesklab.example/offer");
        server.setReply (SxAdvertisementClass::documentPath, { 200, set.createXml ("plist")->toString().toStdString() });
    }
    // One start, waited for until its worker has handed over.
    void startAndWait()
    {
        ads.setUp (home, "http://127.0.0.1:" + juce::String (server.getPort()), "com.tesklab.QuellaroProMac");
        ads.startFetchingNotification();
        // The hand-over needs the message loop, so the wait runs it in 20 ms slices, at most 1000
        // of them or about 20 seconds. Running out of time is not reported here; the caller's own
        // assertions notice it.
        for (int i = 0; i < 1000 && (ads.isFetching() || ads.isUpdatePending()); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    // Delivers what was posted to the message thread, such as the click that triggerClick only
    // queues.
    void flush() { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); }

    juce::File home;
    LoopbackHttpServer server;
    FakeToolkitHost host;
    juce::Component window, products;
    Opened opened;
    // Declared last so that it is destroyed first, while the window, host and callback it was
    // given still exist.
    SxAdvertisementClass ads;
};
}

TEST (NotificationView, FitsThePictureInto512)
{
    // The longer side is scaled to 512 and each side gets one more pixel: 1024 x 512 becomes 512 x
    // 256, then 513 x 257.
    EXPECT_EQ (SxAdvertisementClass::viewSizeFor (1024, 512), juce::Point<int> (513, 257));
    // 300 * 512 / 900 is 170.67, which ends as 171.
    EXPECT_EQ (SxAdvertisementClass::viewSizeFor (300, 900), juce::Point<int> (171, 513));
    EXPECT_EQ (SxAdvertisementClass::viewSizeFor (0, 900), juce::Point<int> ());
}

TEST_F (Notification, ANewIdIsShownOnceThenRecordedAsSeen)
{
    serveDocument ("summer");
    startAndWait();
    ASSERT_NE (ads.getCallOutBox(), nullptr);
    ASSERT_NE (ads.getView(), nullptr);
    // The 40 x 20 picture is enlarged by 12.8 to 512 x 256, plus one each way.
    EXPECT_EQ (ads.getView()->getWidth(), 513);
    EXPECT_EQ (ads.getView()->getHeight(), 257);
    // Passing the box itself as the sender stands for the user closing it.
    ads.controlChanged (ads.getCallOutBox());
    flush();
    EXPECT_EQ (ads.getCallOutBox(), nullptr);

    SxPropertySet flags;
    ASSERT_TRUE (serviceFiles::readPropertySetFile (home.getChildFile ("Notifications/notification.plist"), flags));
    EXPECT_EQ (flags.getValue ("summer"), "1");

    const auto before = server.getRequests().size();
    startAndWait();
    EXPECT_EQ (ads.getCallOutBox(), nullptr);
    // The document is asked again, the picture of a seen notification is not.
    EXPECT_EQ (server.getRequests().size(), before + 1);
}

TEST_F (Notification, AClickOnThePictureOpensItsTarget)
{
    serveDocument ("winter");
    startAndWait();
    ASSERT_NE (ads.getView(), nullptr);
    // The view's first child is expected to be the clickable picture; the cast fails the test if
    // the order changes.
    auto* button = dynamic_cast<juce::Button*> (ads.getView()->getChildComponent (0));
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getName(), "mainImageButton");
    button->triggerClick();
    flush();
    // Comparing whole arrays also proves the address was opened only once.
    EXPECT_EQ (opened.urls, juce::StringArray ("https://tesklab.example/offer"));
    EXPECT_EQ (ads.getCallOutBox(), nullptr);
}

TEST_F (Notification, TwoStoredAreShownLastFirstAndTheirFilesDeleted)
{
    const auto remind = home.getChildFile ("RemindNotifications");
    for (const auto* id : { "a", "b" })
    {
        SxPropertySet set;
        set.setValue ("notificationID", id);
        set.setValue ("navigateToURL", "https://tesklab.example/");
        ASSERT_TRUE (serviceFiles::writePropertySetFile (remind.getChildFile (juce::String (id) + ".teskNotification"), set));
        const auto png = pngOf (300, 900);
        remind.getChildFile (juce::String (id) + ".teskPicture").replaceWithData (png.data(), png.size());
    }
    ads.loadStoredAtStart = true;
    startAndWait();
    ASSERT_NE (ads.getView(), nullptr);
    EXPECT_EQ (ads.getView()->getWidth(), 171);
    EXPECT_EQ (ads.getView()->getHeight(), 513);
    EXPECT_EQ (ads.getNumStored(), 1);
    // Two files for each of two ids make four. Showing one notification removes its pair, so two
    // files and one stored entry are left.
    const int remaining = remind.findChildFiles (juce::File::findFiles, false).size();
    EXPECT_EQ (remaining, 2);
    ads.controlChanged (ads.getCallOutBox());
    flush();
    EXPECT_TRUE (server.getRequests().isEmpty());
}

TEST_F (Notification, AnIdWithAPathTouchesNothing)
{
    const auto remind = home.getChildFile ("RemindNotifications");
    SxPropertySet set;
    // Joined to RemindNotifications, this id would lead to x.teskNotification and x.teskPicture in
    // the home folder, where the two files below are placed to show they survive.
    set.setValue ("notificationID", "../x");
    ASSERT_TRUE (serviceFiles::writePropertySetFile (remind.getChildFile ("one.teskNotification"), set));
    home.getChildFile ("x.teskNotification").replaceWithText ("keep");
    home.getChildFile ("x.teskPicture").replaceWithText ("keep");
    startAndWait();
    EXPECT_TRUE (home.getChildFile ("x.teskNotification").existsAsFile());
    EXPECT_TRUE (home.getChildFile ("x.teskPicture").existsAsFile());
    EXPECT_EQ (ads.getCallOutBox(), nullptr);
}

TEST_F (Notification, NoServerNoRequest)
{
    ads.setUp (home, "", "com.tesklab.QuellaroProMac");
    ads.startFetchingNotification();
    // Checked without running the message loop, so the start itself must have declined to fetch.
    EXPECT_FALSE (ads.isFetching());
    EXPECT_TRUE (server.getRequests().isEmpty());
}
