/*
 * Runs the news controller against a loopback server and a fresh cache folder, from the list of
 * addresses through item documents and pictures to the popover. A test sets the server's replies
 * first and then calls fetchOnce, which builds a new controller and waits for its report of items
 * and unviewed items. Because each fetch has its own controller, what carries over from one to the
 * next is the folder on disk. Besides the reports, tests check the cached files and how often a
 * path was requested.
 */
#include "services/SxNewsController.h"
#include "services/ServiceFiles.h"
#include "foundation/data/SxPropertySet.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestHome.h"
#include "toolkit/FakeToolkitHost.h"
#include "toolkit/widgets/SxCallOutBox.h"
#include "toolkit/widgets/SxScroller.h"

#include <gtest/gtest.h>

using testing_support::LoopbackHttpServer;

namespace
{
// Encodes a real PNG of the given size. The length is passed explicitly because the bytes may
// contain zeros.
std::string pngBytes (int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), juce::Colours::orange);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return std::string ((const char*) out.getData(), out.getDataSize());
}

// Goes through SxPropertySet, so the served documents have the form which that class writes.
std::string plist (const juce::StringPairArray& values)
{
    SxPropertySet set;
    for (const auto& key : values.getAllKeys())
        set.setValue (key, values[key]);
    return set.createXml ("plist")->toString().toStdString();
}

// Keeps the reports in order; fetchOnce and the badge test read the last one.
struct Recorder : public SxNewsControllerCallback
{
    void newsCountChanged (int count, int unviewed) override { reports.push_back ({ count, unviewed }); }
    void openURL (const juce::String& url) override { opened.add (url); }
    std::vector<std::pair<int, int>> reports;
    juce::StringArray opened;
};

class News : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home = testing_support::useFreshHome();
        folder = home.getChildFile ("News");
        ASSERT_NE (server.start(), 0);
        // The picture that items point to unless a test overrides imageURL.
        server.setReply ("/pic.png", { 200, pngBytes (30, 20) });
    }
    void TearDown() override { server.stop(); }

    // An item document at /doc/<name> whose picture is /pic.png unless told otherwise.
    void serveItem (const juce::String& name, int id, juce::StringPairArray extra = {})
    {
        juce::StringPairArray values;
        values.set ("newsID", juce::String (id));
        values.set ("imageURL", server.address ("/pic.png"));
        values.set ("navigateToURL", "https://tesklab.example/" + juce::String (id));
        // Added last, so a key in extra replaces the default of the same name.
        values.addArray (extra);
        server.setReply ("/doc/" + name, { 200, plist (values) });
    }
    void serveList (const juce::StringArray& names)
    {
        // One address per line, in the order given, which lets tests show that the display order
        // does not follow the list.
        std::string text;
        for (const auto& n : names)
            text += server.address ("/doc/" + n).toStdString() + "\n";
        server.setReply (SxNewsController::listPath, { 200, text });
    }

    // One start of a fresh controller, waited for until it reports.
    std::pair<int, int> fetchOnce (std::unique_ptr<SxNewsController>& controller, int deadlineMs = 30000)
    {
        controller = std::make_unique<SxNewsController>();
        controller->callback = &recorder;
        // The deadline is set before the fetch starts; tests that do not care about it get 30
        // seconds.
        controller->downloadDeadlineMs = deadlineMs;
        controller->setUp (folder, "http://127.0.0.1:" + juce::String (server.getPort()), "com.tesklab.QuellaroProMac");
        // Drops whatever setUp may have reported, so the loop below waits for a report made after
        // the fetch began.
        recorder.reports.clear();
        controller->startFetchingNews();
        // Up to 1500 rounds of 20 ms, about 30 seconds. Without a report the result is -1, -1,
        // which no real count can equal.
        for (int i = 0; i < 1500 && recorder.reports.empty(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        return recorder.reports.empty() ? std::pair<int, int> { -1, -1 } : recorder.reports.back();
    }
    // For tests that need only the counts: the controller is destroyed on return and just its
    // files remain.
    std::pair<int, int> fetchOnce()
    {
        std::unique_ptr<SxNewsController> controller;
        return fetchOnce (controller);
    }
    // Compares the whole request string, so a request with a query would not be counted.
    int requestsFor (const juce::String& path) const
    {
        int n = 0;
        for (const auto& r : server.getRequests())
            n += r == path ? 1 : 0;
        return n;
    }

    juce::File home, folder;
    LoopbackHttpServer server;
    Recorder recorder;
};
}

TEST (NewsNames, NumbersAndCacheNamesOfListLines)
{
    EXPECT_EQ (serviceFiles::fileNameWithoutExtension ("https://h/a/17.xml"), "17");
    // The query is dropped first and then only the last extension, so 17.b.xml?x=1 gives 17.b.
    EXPECT_EQ (serviceFiles::fileNameWithoutExtension ("https://h/a/17.b.xml?x=1"), "17.b");
    EXPECT_EQ (serviceFiles::leadingNumber ("17"), 17);
    // Reading stops at the first character that is not a digit. Text without a number and a number
    // too large for an int both give 0, while 2147483647, the largest int, is still accepted.
    EXPECT_EQ (serviceFiles::leadingNumber ("-4x"), -4);
    EXPECT_EQ (serviceFiles::leadingNumber ("news"), 0);
    EXPECT_EQ (serviceFiles::leadingNumber ("99999999999"), 0);
    EXPECT_EQ (serviceFiles::leadingNumber ("2147483647"), 2147483647);
    const std::string tooLong (201, 'a');
    // Refused are the empty name, both dot names, a control character and a name of 201
    // characters.
    for (const auto* bad : { "", ".", "..", "a\x01", tooLong.c_str() })
        EXPECT_FALSE (serviceFiles::isPlainFileName (bad)) << bad;

    // CR LF, a lone CR and a lone LF each end a line, and blank lines vanish. The file and gopher
    // addresses and the one ending in ".." are dropped, so only 1.xml and 4.xml remain.
    const auto lines = parseNewsList ("https://h/1.xml\r\n\r\nfile:///etc/2.xml\rgopher://h/3.xml\nhttps://h/..\nhttps://h/4.xml");
    EXPECT_EQ (lines, juce::StringArray ({ "https://h/1.xml", "https://h/4.xml" }));
    juce::String many;
    for (int i = 0; i < 150; ++i)
        many << "https://h/" << i << ".xml\n";
    // A list of 150 good lines is cut at the limit.
    EXPECT_EQ (parseNewsList (many).size(), SxNewsController::maxListLines);
}

TEST_F (News, NoServerMeansNoRequestAndNoThread)
{
    SxNewsController controller;
    controller.callback = &recorder;
    controller.setUp (folder, "", "com.tesklab.QuellaroProMac");
    controller.startFetchingNews();
    // Checked straight after the call: without a server address a fetch must not even begin.
    EXPECT_FALSE (controller.isFetching());
    EXPECT_TRUE (server.getRequests().isEmpty());
}

TEST_F (News, TwoLinesOfOneNumberGiveOneItemCachedUnderItsName)
{
    // Two addresses carry the same number, so they share one cache name and must count as one
    // item.
    serveItem ("17.xml", 17);
    serveItem ("17.news", 17);
    serveList ({ "17.xml", "17.news" });
    EXPECT_EQ (fetchOnce(), std::make_pair (1, 1));
    EXPECT_TRUE (folder.getChildFile ("17.newsObject").existsAsFile());
}

TEST_F (News, ACachedListedItemIsNotFetchedAgainAndAnUnlistedOneGoes)
{
    serveItem ("17.xml", 17);
    serveItem ("5.xml", 5);
    serveList ({ "17.xml", "5.xml" });
    ASSERT_EQ (fetchOnce(), std::make_pair (2, 2));
    // The second list leaves out 5, so its cached file has to go while 17 stays.
    serveList ({ "17.xml" });
    EXPECT_EQ (fetchOnce(), std::make_pair (1, 1));
    // The count covers both fetches, so 1 means the second one used the cache.
    EXPECT_EQ (requestsFor ("/doc/17.xml"), 1);
    EXPECT_FALSE (folder.getChildFile ("5.newsObject").exists());
    EXPECT_TRUE (folder.getChildFile ("17.newsObject").exists());
}

TEST_F (News, TheListsDecideWhatIsShown)
{
    struct Case
    {
        const char* white;
        const char* black;
        bool shown;
    };
    // The lists are matched against com.tesklab.QuellaroProMac. Case is ignored and part of the
    // name is enough: "quellaro" blocks it. An empty white list admits the product, and the empty
    // pieces in "other,," block nothing. So items 1 and 2 are shown.
    const Case cases[] = {
        { "QUELLAROPROMAC", "", true }, { "", "", true }, { "otherproduct", "", false },
        { "", "other,,", false }, { "", "quellaro", false },
    };
    juce::StringArray names;
    int expected = 0;
    for (int i = 0; i < (int) std::size (cases); ++i)
    {
        juce::StringPairArray extra;
        extra.set ("whitelistString", cases[i].white);
        extra.set ("blacklistString", cases[i].black);
        serveItem (juce::String (i + 1) + ".xml", i + 1, extra);
        names.add (juce::String (i + 1) + ".xml");
        expected += cases[i].shown ? 1 : 0;
    }
    serveList (names);
    std::unique_ptr<SxNewsController> controller;
    ASSERT_EQ (fetchOnce (controller).first, expected);
    juce::Array<int> ids;
    for (auto* item : controller->getItems())
        ids.add (item->newsID);
    // The highest number comes first.
    EXPECT_EQ (ids, juce::Array<int> ({ 2, 1 }));
}

TEST_F (News, OnlyWebAddressesAreAskedAndOnlyWebTargetsOpened)
{
    juce::StringPairArray extra;
    extra.set ("navigateToURL", "javascript:alert(1)");
    serveItem ("3.xml", 3, extra);
    // The gopher line points at this same server and document, so following it would show up as a
    // second request for 3.xml.
    const auto port = juce::String (server.getPort());
    server.setReply (SxNewsController::listPath,
                     { 200, ("file:///etc/passwd\ngopher://127.0.0.1:" + port + "/doc/3.xml\n" + server.address ("/doc/3.xml") + "\n").toStdString() });
    std::unique_ptr<SxNewsController> controller;
    ASSERT_EQ (fetchOnce (controller), std::make_pair (1, 1));
    // Item 0 is the only one. Its javascript target must not reach openURL, though the item itself
    // is still listed.
    controller->popoverItemChosen (nullptr, 0);
    EXPECT_TRUE (recorder.opened.isEmpty());
    for (const auto& r : server.getRequests())
        EXPECT_FALSE (r.contains ("javascript")) << r;
    EXPECT_EQ (requestsFor ("/doc/3.xml"), 1);
}

TEST_F (News, AListThatDidNotArriveKeepsTheCacheAndAnEmptyOneClearsIt)
{
    serveItem ("7.xml", 7);
    serveList ({ "7.xml" });
    ASSERT_EQ (fetchOnce(), std::make_pair (1, 1));

    // One byte over 64 KiB; a list this long is treated like one that did not arrive.
    LoopbackHttpServer::Reply oversized { 200, std::string (64 * 1024 + 1, 'a') };
    for (const auto& reply : { LoopbackHttpServer::Reply { 404, "not here" }, oversized })
    {
        server.setReply (SxNewsController::listPath, reply);
        // The item now comes from the cache, since a failed list says nothing about which items
        // are current.
        EXPECT_EQ (fetchOnce(), std::make_pair (1, 1));
        EXPECT_TRUE (folder.getChildFile ("7.newsObject").exists());
    }

    // An empty list that did arrive means there are no items, so the cache is cleared.
    server.setReply (SxNewsController::listPath, { 200, "" });
    EXPECT_EQ (fetchOnce(), std::make_pair (0, 0));
    EXPECT_FALSE (folder.getChildFile ("7.newsObject").exists());
}

TEST_F (News, ADeadServerKeepsTheCache)
{
    serveItem ("7.xml", 7);
    serveList ({ "7.xml" });
    ASSERT_EQ (fetchOnce(), std::make_pair (1, 1));
    // TearDown stops the server again, so stop() has to bear a second call.
    server.stop();
    EXPECT_EQ (fetchOnce(), std::make_pair (1, 1));
    EXPECT_TRUE (folder.getChildFile ("7.newsObject").exists());
}

TEST_F (News, EmptyAndOversizedPicturesAreDropped)
{
    auto zero = pngBytes (1, 1);
    // In a PNG the width follows the 8-byte signature and the 8 bytes of length and type of the
    // first chunk, hence offset 16.
    zero[16] = zero[17] = zero[18] = zero[19] = 0; // the width in the header
    server.setReply ("/zero.png", { 200, zero });
    // One byte over 8 MiB.
    server.setReply ("/huge.png", { 200, std::string (8 * 1024 * 1024 + 1, 'x') });
    juce::StringPairArray a, b;
    a.set ("imageURL", server.address ("/zero.png"));
    b.set ("imageURL", server.address ("/huge.png"));
    serveItem ("1.xml", 1, a);
    serveItem ("2.xml", 2, b);
    serveList ({ "1.xml", "2.xml" });
    // An item without a usable picture is dropped as a whole: it is neither counted nor cached.
    EXPECT_EQ (fetchOnce(), std::make_pair (0, 0));
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, true, "*.newsObject").size(), 0);
}

TEST_F (News, ATrickleEndsAtTheDeadlineWhileTheMessageThreadRuns)
{
    LoopbackHttpServer::Reply slow { 200, std::string (4000, '\n') };
    slow.trickleMs = 2;
    server.setReply (SxNewsController::listPath, slow);

    struct Ticker : juce::Timer
    {
        void timerCallback() override { ++ticks; }
        int ticks = 0;
    } ticker;
    ticker.startTimer (10);
    std::unique_ptr<SxNewsController> controller;
    // The deadline is 300 ms instead of 30000. The home is fresh, so there is no cached item to
    // fall back on and the report is zero.
    EXPECT_EQ (fetchOnce (controller, 300), std::make_pair (0, 0));
    // More than five ticks of a 10 ms timer show that the message loop kept running during the
    // download.
    EXPECT_GT (ticker.ticks, 5);
}

TEST_F (News, TheBadgeCountsUnviewedItemsUntilThePopoverCloses)
{
    for (int id : { 5, 12, 7 })
        serveItem (juce::String (id) + ".xml", id);
    serveList ({ "5.xml", "12.xml", "7.xml" });
    SxPropertySet flags;
    // The key is the item's number followed by "Viewed". Written before the fetch, it leaves two
    // of the three items unviewed.
    flags.setValue ("12Viewed", "1");
    ASSERT_TRUE (serviceFiles::writePropertySetFile (folder.getChildFile ("News.plist"), flags));

    std::unique_ptr<SxNewsController> controller;
    ASSERT_EQ (fetchOnce (controller), std::make_pair (3, 2));
    juce::Array<int> ids;
    for (auto* item : controller->getItems())
        ids.add (item->newsID);
    // Sorted by falling number; the list had them as 5, 12, 7.
    EXPECT_EQ (ids, juce::Array<int> ({ 12, 7, 5 }));

    FakeToolkitHost host;
    juce::Component window, bell ("newsButton");
    window.setBounds (0, 0, 1200, 900);
    window.addAndMakeVisible (bell);
    bell.setBounds (1100, 10, 52, 52);
    host.window = &window;
    // The bell is passed as the control that changed, and the controller opens its popover in
    // answer.
    controller->controlChanged (&bell);
    ASSERT_NE (controller->getPopover(), nullptr);
    // Three rows of 127 make 381, which is below the limit of 450.
    EXPECT_EQ (controller->getPopover()->getScroller()->getLocalBounds(), juce::Rectangle<int> (0, 0, 375, 381));
    // Closing marks the items as viewed, so the count stays 3 and the unviewed count falls to 0.
    controller->popoverClosed (controller->getPopover());
    EXPECT_EQ (recorder.reports.back(), std::make_pair (3, 0));

    SxNewsController again;
    // With no server address this controller has only the folder to read, so the viewed flags must
    // have been saved there.
    again.setUp (folder, {}, "com.tesklab.QuellaroProMac");
    again.loadCachedNews();
    ASSERT_EQ (again.getItems().size(), 3);
    for (auto* item : again.getItems())
        EXPECT_TRUE (again.isNewsViewed (*item)) << item->newsID;
    // Ends the call-out's modal state while the window and bell it was opened over still exist.
    controller->getPopover()->getCallOutBox()->exitModalState (0);
}

TEST_F (News, ThePopoverIsAtMost450High)
{
    juce::StringArray names;
    for (int id = 1; id <= 8; ++id)
    {
        serveItem (juce::String (id) + ".xml", id);
        names.add (juce::String (id) + ".xml");
    }
    serveList (names);
    std::unique_ptr<SxNewsController> controller;
    ASSERT_EQ (fetchOnce (controller), std::make_pair (8, 8));
    FakeToolkitHost host;
    juce::Component window, bell ("newsButton");
    window.setBounds (0, 0, 1200, 900);
    window.addAndMakeVisible (bell);
    bell.setBounds (1100, 10, 52, 52);
    host.window = &window;
    controller->controlChanged (&bell);
    // Eight rows need 8 * 127 = 1016 pixels. The scroller stops at 450 while the content keeps its
    // full height, so the rest is reached by scrolling.
    EXPECT_EQ (controller->getPopover()->getScroller()->getLocalBounds(), juce::Rectangle<int> (0, 0, 375, 450));
    EXPECT_EQ (controller->getPopover()->getContent()->getHeight(), 8 * 127);
    // As above, the call-out is ended before the local window and bell are destroyed.
    controller->getPopover()->getCallOutBox()->exitModalState (0);
}
