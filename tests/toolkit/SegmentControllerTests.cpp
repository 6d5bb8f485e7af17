/*
 * Drives segmented pickers through their public calls and checks the reports, bounds and pixels
 * that result; a last test covers a captioned image list. Labels are added first, then
 * buildSegments() turns them into buttons, and a rebuild replaces the strip. A click enters
 * through buttonClicked(), moves the selection and is reported to the callback, while
 * setSelectedIndex() moves it silently. The captioned picker wraps a segment controller: a click
 * writes the index to a bound int and is reported with the wrapper as sender, and
 * updateComponent() carries the int back to the segments.
 */
#include "toolkit/FakeToolkitHost.h"
#include "toolkit/ImageListTestSupport.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/WidgetTestSupport.h"
#include "toolkit/widgets/GenericImageList.h"
#include "toolkit/widgets/SegmentController.h"
#include "toolkit/widgets/SxLabel.h"
#include "toolkit/widgets/SxLabelControls.h"
#include "toolkit/widgets/SxScroller.h"

#include <clocale>

namespace
{
// Keeps the reports in order of arrival, so a test can check the index and sender of each one and
// also that none came. The sender pointer is only compared, never followed.
struct SegmentRecorder : SegmentControllerCallback
{
    void segmentChanged (int index, juce::Component* sender) override { reports.push_back ({ index, sender }); }
    std::vector<std::pair<int, juce::Component*>> reports;
};

juce::Colour segmentTurquoise (81, 196, 212);
}

TEST (SegmentController, WidthsKindsAndNumberedLabels)
{
    struct Case
    {
        int style;
        int labels;
        std::vector<juce::Rectangle<int>> bounds;
    };
    // The last segment takes what the equal widths leave over. At 200 px, style 1 gives 66 + 66 +
    // 68 and style 0 gives 63 + 63 + 74.
    const Case cases[] = {
        { 0, 3, { { 0, 0, 63, 27 }, { 63, 0, 63, 27 }, { 126, 0, 74, 27 } } },
        { 1, 3, { { 0, 0, 66, 27 }, { 66, 0, 66, 27 }, { 132, 0, 68, 27 } } },
        { 0, 1, { { 0, 0, 200, 27 } } },
        { 1, 2, { { 0, 0, 100, 27 }, { 100, 0, 100, 27 } } },
    };
    for (const auto& c : cases)
    {
        // Names the style and label count in a failure message, since the loop runs the same
        // expectations for each case.
        SCOPED_TRACE (juce::String (c.style) + " / " + juce::String (c.labels));
        SegmentController controller (c.style);
        controller.addSegments ("x", c.labels);
        controller.setSize (200, 27);
        controller.buildSegments();
        const auto& buttons = controller.getButtons();
        ASSERT_EQ (buttons.size(), c.bounds.size());
        for (size_t i = 0; i < buttons.size(); ++i)
        {
            EXPECT_EQ (buttons[i]->getBounds(), c.bounds[i]) << i;
            // Button names count from 0, unlike the numbers given to empty labels, which count
            // from 1.
            EXPECT_EQ (buttons[i]->getName(), juce::String ((int) i));
            EXPECT_EQ (buttons[i]->owner, &controller);
        }
        // A lone segment is a left button too. The right and centre kinds are checked only when
        // there are enough segments, because with one segment front() and back() are the same
        // button.
        EXPECT_NE (dynamic_cast<SxSegmentLeftButton*> (buttons.front()), nullptr);
        if (buttons.size() > 1)
        {
            EXPECT_NE (dynamic_cast<SxSegmentRightButton*> (buttons.back()), nullptr);
        }
        if (buttons.size() > 2)
        {
            EXPECT_NE (dynamic_cast<SxSegmentCenterButton*> (buttons[1]), nullptr);
        }
        EXPECT_EQ (controller.getSelectedIndex(), 0);

        // Built wider and then given the row's width, the segments follow and nothing
        // hangs past the edge.
        SegmentController resizedLater (c.style);
        resizedLater.addSegments ("x", c.labels);
        resizedLater.setSize (256, 27);
        resizedLater.buildSegments();
        // Resizing after the build has to lay the segments out again: going from 256 to 200 px
        // must end at the same bounds as building at 200 directly.
        resizedLater.setSize (200, 27);
        ASSERT_EQ (resizedLater.getButtons().size(), c.bounds.size());
        for (size_t i = 0; i < c.bounds.size(); ++i)
        {
            auto* button = resizedLater.getButtons()[i];
            EXPECT_EQ (button->getBounds(), c.bounds[i]) << i;
            auto* label = button->getChildComponent (0);
            ASSERT_NE (label, nullptr);
            // The caption has to shrink with its button; one still sized for the wider build would
            // reach past the button's right edge.
            EXPECT_LE (label->getRight(), button->getWidth()) << i;
        }
    }

    // Empty labels are numbered by their place among all labels.
    SegmentController controller (0);
    controller.addSegments ("Fine", 1);
    controller.addSegments ("Broad", 1);
    controller.addSegments ({}, 3);
    // The numbers are filled in as labels are added, so they can be read before any build.
    EXPECT_EQ (controller.getLabels(), juce::StringArray ({ "Fine", "Broad", "3", "4", "5" }));
    controller.setSize (300, 27);
    controller.buildSegments();
    auto* label = dynamic_cast<juce::Label*> (controller.getButtons()[3]->getChildComponent (0));
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getName(), "SxSegmentButtonsLabel");
    EXPECT_EQ (label->getText(), "4");
    // Both flags start as true, so the false expected below has to come from the call. The caption
    // lies on top of the button and would take its clicks if it intercepted them.
    bool clicks = true, childClicks = true;
    label->getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
}

TEST (SegmentController, ClickAndSelectionRules)
{
    SegmentRecorder recorder;
    SegmentController controller (1);
    controller.segmentCallback = &recorder;

    // Before a build there is nothing to select.
    controller.setSelectedIndex (1);
    // The request is dropped and not kept for later: after the build below, segment 0 is the
    // selected one.
    EXPECT_EQ (controller.getSelectedIndex(), -1);

    controller.addSegments ("a", 3);
    controller.setSize (150, 27);
    controller.buildSegments();
    // This is a copy of the list, and its pointers belong to this build. After the rebuild further
    // down the test asks for the buttons again.
    auto buttons = controller.getButtons();

    controller.buttonClicked (buttons[0]);
    EXPECT_TRUE (recorder.reports.empty()) << "the selected segment reports nothing";
    controller.buttonClicked (buttons[2]);
    ASSERT_EQ (recorder.reports.size(), 1u);
    EXPECT_EQ (recorder.reports[0].first, 2);
    EXPECT_EQ (recorder.reports[0].second, &controller);
    EXPECT_TRUE (buttons[2]->selected);
    EXPECT_FALSE (buttons[0]->selected);

    // Selecting by index never reports; past the end is the last, negative is ignored.
    controller.setSelectedIndex (1);
    EXPECT_EQ (controller.getSelectedIndex(), 1);
    controller.setSelectedIndex (99);
    EXPECT_EQ (controller.getSelectedIndex(), 2);
    controller.setSelectedIndex (-1);
    EXPECT_EQ (controller.getSelectedIndex(), 2);
    EXPECT_EQ (recorder.reports.size(), 1u);

    // A real click goes through the button's listener.
    buttons[0]->triggerClick();
    widget_test::runMessageLoop();
    ASSERT_EQ (recorder.reports.size(), 2u);
    EXPECT_EQ (recorder.reports[1].first, 0);

    // A rebuild starts over with new buttons.
    controller.addSegments ("b", 1);
    controller.buildSegments();
    EXPECT_EQ (controller.getButtons().size(), 4u);
    EXPECT_EQ (controller.getSelectedIndex(), 0);
    // One child means the old strip was taken out and not left underneath the new one.
    EXPECT_EQ (controller.getNumChildComponents(), 1);
    controller.buttonClicked (controller.getButtons()[3]);
    EXPECT_EQ (recorder.reports.back().first, 3);

    // Without labels one empty segment is built.
    SegmentController empty (0);
    empty.setSize (100, 27);
    empty.buildSegments();
    ASSERT_EQ (empty.getButtons().size(), 1u);
    EXPECT_EQ (empty.getButtons()[0]->getWidth(), 100);
}

// Two separate switches are told apart here. The controller's own setEnabled() stops clicks but
// changes no pixel, while a disabled parent dims the drawing but does not stop a direct
// buttonClicked().
TEST (SegmentController, OwnFlagBlocksClicksAndADisabledAncestorDims)
{
    SegmentRecorder recorder;
    juce::Component parent;
    SegmentController controller (1);
    parent.setSize (120, 27);
    parent.addAndMakeVisible (controller);
    controller.addSegments ("", 2);
    controller.setBounds (0, 0, 120, 27);
    controller.segmentCallback = &recorder;
    controller.buildSegments();

    // The middle of the filled (selected) first segment, clear of its caption.
    const auto filledAlpha = [&] { return widget_test::paintComponent (parent).getPixelAt (8, 4).getAlpha(); };
    // The undimmed alpha is the baseline for both later checks. It has to be high for dimming to
    // stand out: 255 would fall to 102.
    const int fullAlpha = filledAlpha();
    EXPECT_GT (fullAlpha, 200);

    controller.setEnabled (false);
    EXPECT_TRUE (controller.isEnabled()) << "the flag does not disable the component";
    EXPECT_FALSE (controller.isClickHandlingEnabled());
    controller.buttonClicked (controller.getButtons()[1]);
    EXPECT_TRUE (recorder.reports.empty());
    EXPECT_EQ (filledAlpha(), fullAlpha);

    controller.setEnabled (true);
    parent.setEnabled (false);
    EXPECT_NEAR (filledAlpha(), fullAlpha * 0.4, 3);
    // The count of 1 is this click alone, because the one made while the flag was off left no
    // report.
    controller.buttonClicked (controller.getButtons()[1]);
    EXPECT_EQ (recorder.reports.size(), 1u);
}

TEST (SegmentController, PicturesByHeightAndPaintedPieces)
{
    using Piece = SxSegmentButton::Piece;
    // The picture changes between heights 26 and 27: up to 26 the 44 px one is used here, twice
    // 22, and at 27 the 54 px one, twice 27.
    EXPECT_EQ (SxSegmentButton::getPiecePicture (26, Piece::rules, false).getHeight(), 44);
    EXPECT_EQ (SxSegmentButton::getPiecePicture (27, Piece::rules, false).getHeight(), 54);
    EXPECT_EQ (SxSegmentButton::getPiecePicture (22, Piece::leftEnd, true).getWidth(), 12);

    SegmentController controller (1);
    // A blank caption keeps text off the probed pixels; (90, 13) is the very middle of the second
    // segment, where a caption would sit.
    controller.addSegments (" ", 3);
    // Three segments of 60 px each, so the second covers columns 60 to 119 and its divider is at
    // 119.
    controller.setSize (180, 27);
    controller.buildSegments();
    const auto image = widget_test::paintComponent (controller);

    // First (selected) segment filled, the others outlined: rules at the top and bottom,
    // a divider at the right edge of the first and second, a rounded outer end.
    EXPECT_TRUE (widget_test::colourNear (image.getPixelAt (30, 13), segmentTurquoise, 3));
    EXPECT_LT (image.getPixelAt (90, 13).getAlpha(), 10);
    EXPECT_TRUE (widget_test::colourNear (image.getPixelAt (90, 0), segmentTurquoise, 3));
    EXPECT_TRUE (widget_test::colourNear (image.getPixelAt (90, 26), segmentTurquoise, 3));
    EXPECT_GT (image.getPixelAt (119, 13).getAlpha(), 200);
    EXPECT_LT (image.getPixelAt (121, 13).getAlpha(), 10);
    EXPECT_LT (image.getPixelAt (179, 0).getAlpha(), 60) << "the right end is rounded";
    EXPECT_GT (image.getPixelAt (179, 13).getAlpha(), 200);
}

//==============================================================================
namespace
{
// A strip of count segments built inside a controller of the given width.
struct Strip
{
    // The strip is built one pixel short and then given its real width. JUCE ignores setSize()
    // with an unchanged size, so the difference makes sure that a resize reaches the controller
    // with its segments already in place.
    Strip (int count, int width, bool style = false) : controller (style)
    {
        for (int i = 0; i < count; ++i)
            controller.addSegment ("S" + juce::String (i));
        controller.segmentCallback = &recorder;
        controller.setSize (width - 1, 27);
        controller.buildSegments();
        controller.setSize (width, 27);
    }
    // Declared before the controller, which holds a pointer to it, so it is destroyed after the
    // controller.
    SegmentRecorder recorder;
    SxScrollingSegmentController controller;
};
}

TEST (SxScrollingSegmentController, BuildsTheNamedStrip)
{
    Strip strip (4, 400);
    auto* scroller = strip.controller.getScroller();
    ASSERT_NE (scroller, nullptr);
    EXPECT_EQ (scroller->getName(), "SxScrollingSegementControllerScroller");
    EXPECT_EQ (scroller->getComponentID(), "PresetScrollerComponent");
    // Four segments of 50 px. The content keeps this width although the controller is 400 px wide.
    EXPECT_EQ (strip.controller.getContent()->getWidth(), 200);
    EXPECT_EQ (strip.controller.getLeftArrow()->getName(), "leftArrowButton");
    EXPECT_EQ (strip.controller.getRightArrow()->getName(), "rightArrowButton");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (strip.controller.getButtons()[i]->getBounds(), juce::Rectangle<int> (i * 50, 0, 50, 27));

    // The bottom rule lies inside the strip.
    auto* container = strip.controller.getChildComponent (0);
    bool bottomRuleInside = false;
    // A 2 px picture at y = 25 ends at 27, exactly the strip's height; placed any lower it would
    // be cut off.
    for (auto* child : container->getChildren())
        if (dynamic_cast<juce::ImageComponent*> (child) != nullptr && child->getHeight() == 2 && child->getY() == 25)
            bottomRuleInside = true;
    EXPECT_TRUE (bottomRuleInside);
}

TEST (SxScrollingSegmentController, ClicksReportEvenWhenSelected)
{
    Strip strip (3, 400);
    auto& c = strip.controller;
    // Segment 0 is already selected after the build. The plain controller would stay silent here,
    // but this one reports the click.
    c.buttonClicked (c.getButtons()[0]);
    c.buttonClicked (c.getButtons()[2]);
    ASSERT_EQ (strip.recorder.reports.size(), 2u);
    EXPECT_EQ (strip.recorder.reports[0].first, 0);
    EXPECT_EQ (strip.recorder.reports[1].first, 2);

    // Neither 3, one past the end, nor -1 moves the choice away from 2.
    c.setSelectedIndex (3);
    c.setSelectedIndex (-1);
    EXPECT_EQ (c.getSelectedIndex(), 2);
    c.setSelectedIndex (1);
    EXPECT_EQ (c.getSelectedIndex(), 1);
    EXPECT_EQ (strip.recorder.reports.size(), 2u);

    c.setEnabled (false);
    c.buttonClicked (c.getButtons()[0]);
    EXPECT_EQ (strip.recorder.reports.size(), 2u);

    // A rebuild replaces the strip and starts the selection over.
    c.setEnabled (true);
    // The label is added to the three from before, and the new button appears only with the
    // rebuild.
    c.addSegment ("S3");
    c.buildSegments();
    EXPECT_EQ (c.getButtons().size(), 4);
    EXPECT_EQ (c.getSelectedIndex(), 0);
    EXPECT_EQ (c.getNumChildComponents(), 1);
    c.buttonClicked (c.getButtons()[3]);
    EXPECT_EQ (strip.recorder.reports.back().first, 3);
}

TEST (SxScrollingSegmentController, NarrowStripIsCentredWithoutArrows)
{
    Strip strip (3, 400);
    auto* scroller = strip.controller.getScroller();
    EXPECT_FALSE (strip.controller.getLeftArrow()->isVisible());
    EXPECT_FALSE (strip.controller.getRightArrow()->isVisible());
    // Three segments need 150 px, and (400 - 150) / 2 = 125 puts them in the middle.
    EXPECT_EQ (scroller->getBounds(), juce::Rectangle<int> (125, 0, 150, 27));
}

TEST (SxScrollingSegmentController, ArrowsScrollOneSegmentAndKeepTheChoice)
{
    // Ten segments need 500 px, more than the 300 available. The scroller then gives up 30 px on
    // each side for the arrows: 300 - 60 = 240.
    Strip strip (10, 300);
    auto& c = strip.controller;
    auto* scroller = c.getScroller();
    EXPECT_EQ (scroller->getBounds(), juce::Rectangle<int> (30, 0, 240, 27));
    EXPECT_TRUE (c.getRightArrow()->isVisible());
    // The view is at its start, so there is nothing to scroll back to.
    EXPECT_FALSE (c.getLeftArrow()->isVisible());
    c.setSelectedIndex (2);

    juce::uint32 now = 1000;
    // The animation reads its time from this clock, so the test can move it on without waiting.
    scroller->millisecondClock = [&] { return now; };
    const auto runScroll = [&]
    {
        // Each round advances the clock by 20 ms and fires the timer by hand. The limit of 50
        // rounds, or 1000 ms, makes an animation that does not end fail the position check instead
        // of hanging the test.
        for (int i = 0; i < 50 && scroller->isTimerRunning (SxScroller::animationTimerId); ++i)
        {
            now += 20;
            scroller->timerCallback (SxScroller::animationTimerId);
        }
    };

    c.buttonClicked (c.getRightArrow());
    runScroll();
    // One press moves the view by one segment, 50 px.
    EXPECT_EQ (scroller->getViewPositionX(), 50);
    c.buttonClicked (c.getRightArrow());
    runScroll();
    EXPECT_EQ (scroller->getViewPositionX(), 100);
    EXPECT_TRUE (c.getLeftArrow()->isVisible());
    c.buttonClicked (c.getLeftArrow());
    runScroll();
    EXPECT_EQ (scroller->getViewPositionX(), 50);

    // The arrows use the same buttonClicked() as the segments, but they must neither select nor
    // report.
    EXPECT_EQ (c.getSelectedIndex(), 2);
    EXPECT_TRUE (strip.recorder.reports.empty());
}

TEST (SxScrollingSegmentController, CentringNumbersIgnoreTheLocale)
{
    // Copied into a string because a later setlocale() call may overwrite the text that the
    // returned pointer refers to.
    const std::string previous = std::setlocale (LC_NUMERIC, nullptr);
    // Asking for a locale also sets it. The French one is tried only if the German one is not
    // installed.
    const bool commaLocale = std::setlocale (LC_NUMERIC, "de_DE.UTF-8") != nullptr
                             || std::setlocale (LC_NUMERIC, "fr_FR.UTF-8") != nullptr;
    // Commas separate the parts of a bounds expression, so a decimal comma would split one number
    // into two.
    EXPECT_EQ (formatExpressionNumber (75.0), "75.000000");
    EXPECT_EQ (formatExpressionNumber (12.5), "12.500000");

    SxScrollingSegmentController centred (true);
    for (int i = 0; i < 3; ++i)
        centred.addSegment ("S");
    centred.setSize (400, 27);
    centred.buildSegments();
    // Put back once the strip is built, so the comma locale does not leak into other tests of the
    // process.
    std::setlocale (LC_NUMERIC, previous.c_str());
    // 75 is half the 150 px strip, and half the parent's 400 px less 75 gives the x of 125 checked
    // next.
    EXPECT_TRUE (getBoundsExpression (*centred.getScroller()).contains ("- 75.000000, 0, left + 150.000000,"));
    EXPECT_EQ (centred.getScroller()->getBounds(), juce::Rectangle<int> (125, 0, 150, 27));
    // The checks above have run by now; the skip only tells that they ran without a decimal comma
    // in force.
    if (! commaLocale)
        GTEST_SKIP() << "no locale with a decimal comma installed";
}

//==============================================================================
TEST (SxLabelSegmentController, BindsTheIndexAndReports)
{
    struct Recorder : SxControlChangedCallback
    {
        void controlChanged (juce::Component* sender) override { senders.add (sender); }
        juce::Array<juce::Component*> senders;
    } recorder;

    // The control works on this variable through a pointer, so it has to outlive the control's use
    // of it.
    int field = 2;
    SxLabelSegmentController bound ("style", "Bristle Style", &field, 0, false);
    bound.addSegments ("", 3);
    // Set before the build, so a report sent while the bound value is first shown would be caught
    // below.
    bound.callback = &recorder;
    bound.setSize (256, 53);
    bound.buildSegments();
    auto* segments = bound.getSegments();
    EXPECT_EQ (segments->getName(), "presetSegmentController");
    EXPECT_EQ (segments->getBounds(), juce::Rectangle<int> (8, 20, 248, 27));
    EXPECT_EQ (bound.getLabel()->getText(), "Bristle Style");
    // Built showing the bound field, and not as a change.
    EXPECT_EQ (segments->getSelectedIndex(), 2);
    EXPECT_TRUE (recorder.senders.isEmpty());

    // Changing the variable alone shows nothing; updateComponent() has to be called to bring it
    // into the segments.
    field = 0;
    bound.updateComponent();
    EXPECT_EQ (segments->getSelectedIndex(), 0);
    field = 2;
    bound.updateComponent();
    EXPECT_EQ (segments->getSelectedIndex(), 2);
    EXPECT_TRUE (recorder.senders.isEmpty());
    // The click goes to the inner controller, yet the sender reported is the outer control.
    segments->buttonClicked (segments->getButtons()[1]);
    EXPECT_EQ (field, 1);
    EXPECT_EQ (bound.getSelectedIndex(), 1);
    ASSERT_EQ (recorder.senders.size(), 1);
    EXPECT_EQ (recorder.senders[0], &bound);

    // Without a field: reports still arrive, and a refresh shows index 0.
    SxLabelSegmentController unbound ("free", "Signature Style", nullptr, 0, true);
    unbound.addSegments ("", 2);
    unbound.callback = &recorder;
    unbound.setSize (200, 53);
    unbound.buildSegments();
    // The last constructor argument is true here and false above: it makes the segments 22 px high
    // instead of 27.
    EXPECT_EQ (unbound.getSegments()->getHeight(), 22);
    unbound.getSegments()->buttonClicked (unbound.getSegments()->getButtons()[1]);
    EXPECT_EQ (recorder.senders.size(), 2);
    // The click had chosen 1. With no variable to read from, a refresh drops that choice.
    unbound.updateComponent();
    EXPECT_EQ (unbound.getSelectedIndex(), 0);

    // Caption on the left: the segments start after its text.
    SxLabelSegmentController left ("left", "Style", nullptr, 1, false);
    left.setSize (256, 30);
    // The text width depends on the font, so it is measured. With w = 40 the segments would start
    // at 45 and be 211 wide, ending at 256.
    const int w = left.getLabel()->getTextWidth();
    EXPECT_EQ (left.getLabel()->getY(), 3);
    EXPECT_EQ (left.getSegments()->getBounds(), juce::Rectangle<int> (w + 5, 0, 256 - w - 5, 27));
}


//==============================================================================
TEST (SxLabelImageList, SetsUpItsChooserAndForwardsSelections)
{
    // Declared first so that the six pictures are there before the control is created and remain
    // until after it is deleted.
    TestArchiveEnvironment archive ("Thumbnail_BrushStrokes", TestArchiveEnvironment::numberedNames ("Brush_Style", 6));
    juce::Component page;
    page.setSize (256, 200);
    auto* control = new SxLabelImageList ("brushStyleList", "Brush Style", "Thumbnail_BrushStrokes", "Brush Style",
                                          false, false, "0, 0, left + parent.width, top + parent.height", false, true);
    page.addAndMakeVisible (control);
    auto* list = control->imageList;
    ASSERT_NE (list, nullptr);
    EXPECT_EQ (list->getParentComponent(), control);
    EXPECT_EQ (list->getName(), "brushStyleList");
    EXPECT_EQ (list->getColumns(), 3);
    EXPECT_EQ (list->getPanelTitle(), "Brush Style");
    EXPECT_TRUE (list->isPanelOwned());
    EXPECT_FALSE (list->showsNumbers());
    EXPECT_TRUE (list->showsSelectionFrame());
    EXPECT_EQ (list->getItemCount(), 6);
    // The panel was built at 50 by 50: the chooser fills the list, the grid has its items.
    ASSERT_NE (list->getChooserButton(), nullptr);
    // The button keeps 2 px free on each side of the 50 px list: 50 - 4 = 46.
    EXPECT_EQ (list->getChooserButton()->getBounds(), juce::Rectangle<int> (2, 2, 46, 46));
    EXPECT_EQ (list->getItemButtons().size(), 6);
    EXPECT_EQ (control->getBounds(), juce::Rectangle<int> (0, 0, 256, 60));
    EXPECT_EQ (list->getBounds(), juce::Rectangle<int> (201, 10, 50, 50));

    control->selectItem (4);
    EXPECT_EQ (list->getSelectedIndex(), 4);
    // The names count from 01 and the indices from 0, so name 02 is index 1.
    control->selectItemByName ("Brush_Style_02");
    EXPECT_EQ (list->getSelectedIndex(), 1);
    // addAndMakeVisible() does not take ownership, so the test deletes the control itself, while
    // its page and the archive still exist.
    delete control;
}
