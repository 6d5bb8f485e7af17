/*
 * Checks the combo box, its look and feel, the checkbox and the captioned combo row, covering both
 * what they report and what they paint. A selection goes from the combo box to its listeners
 * except when it is the first one or repeats the id already shown. Painting is judged from pixels
 * of a component drawn into an image. The tests for a long popup list and for a real mouse click
 * need a desktop window and are skipped without a display.
 */
#include "toolkit/FakeToolkitHost.h"
#include "toolkit/WidgetTestSupport.h"
#include "toolkit/lookandfeel/SxComboBoxLookAndFeel.h"
#include "toolkit/widgets/SxCheckbox.h"
#include "toolkit/widgets/SxComboBox.h"
#include "toolkit/widgets/SxLabel.h"
#include "toolkit/widgets/SxLabelComboBox.h"
#include "toolkit/widgets/ToolkitPictures.h"

namespace
{
struct ComboListener : juce::ComboBox::Listener
{
    void comboBoxChanged (juce::ComboBox*) override { ++changes; }
    int changes = 0;
};

// Tells whether a colour appears anywhere in the picture, so a test need not know where an arrow
// is drawn. It stops at the first match, and an empty picture gives false.
bool hasColourNear (const juce::Image& image, juce::Colour colour, int tolerance)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (widget_test::colourNear (image.getPixelAt (x, y), colour, tolerance))
                return true;
    return false;
}
}

TEST (SxComboBox, FirstSelectionTellsNobodyAndTheShownIdIsNotSentAgain)
{
    SxComboBox box ("paintComboBox", 120, false);
    box.setSize (120, 24);
    for (int id = 1; id <= 5; ++id)
        box.addItem ("Mode " + juce::String (id), id);
    ComboListener listener;
    box.addListener (&listener);

    // Even with a synchronous notification asked for, the first selection is silent, while the id
    // and the label text do change. This lets a page fill in its starting value without being told
    // of a change.
    box.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (listener.changes, 0);
    EXPECT_EQ (box.getSelectedId(), 3);
    ASSERT_NE (box.findLabel(), nullptr);
    EXPECT_EQ (box.findLabel()->getText(), "Mode 3");
    EXPECT_EQ (box.findLabel()->getFont().getHeight(), 17.0f);

    box.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (listener.changes, 1);
    // Id 4 is already showing, so the second call is dropped and the count stays at 1.
    box.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (listener.changes, 1);

    // The arrow keys take the same road.
    box.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (box.getSelectedId(), 5);
    widget_test::runMessageLoop();
    EXPECT_EQ (listener.changes, 2);

    // After clearing, the first selection tells nobody again.
    box.clear (juce::dontSendNotification);
    box.addItem ("Again", 7);
    box.setSelectedId (7, juce::sendNotificationSync);
    EXPECT_EQ (listener.changes, 2);
    // The listener is declared after the box and destroyed before it, so it has to be unregistered
    // first.
    box.removeListener (&listener);
}

TEST (SxComboBox, LookAndFeelSizesAndPainting)
{
    SxComboBoxLookAndFeel lf (false);
    struct Case
    {
        bool separator;
        int standard, height;
    };
    // With no standard height an entry is 17 high and a separator 10. With a standard of 24 the
    // entry takes all of it and the separator half, 12.
    for (auto c : { Case { false, 0, 17 }, Case { true, 0, 10 }, Case { false, 24, 24 }, Case { true, 24, 12 } })
    {
        int w = 0, h = 0;
        lf.getIdealPopupMenuItemSize ("Normal", c.separator, c.standard, w, h);
        EXPECT_EQ (h, c.height) << c.separator << " " << c.standard;
    }

    SxComboBox box ("paintComboBox", 120, false);
    box.setSize (120, 24);
    const juce::Colour arrows (180, 180, 180);
    EXPECT_TRUE (hasColourNear (widget_test::paintComponent (box), arrows, 8));
    box.setEnabled (false);
    const auto disabled = widget_test::paintComponent (box);
    // The tolerance is wider than in the enabled case, which makes a check for absence stricter: a
    // slightly dimmed arrow would still be found and fail the test.
    EXPECT_FALSE (hasColourNear (disabled, arrows, 30));
    EXPECT_TRUE (widget_test::colourNear (disabled.getPixelAt (100, 12), juce::Colour (65, 65, 65), 1));

    // Font previews ignore letter case.
    juce::Array<juce::Font> fonts;
    juce::Font::findFonts (fonts);
    ASSERT_FALSE (fonts.isEmpty());
    // The name comes from the fonts installed on the machine, so the test needs no particular
    // face. Looking it up in lower case has to give back the original spelling.
    const auto name = fonts.getLast().getTypefaceName();
    EXPECT_EQ (SxComboBoxLookAndFeel::getPreviewFont (name.toLowerCase()).getTypefaceName(), name);
    // An unknown name falls back to the default font instead of failing.
    EXPECT_EQ (SxComboBoxLookAndFeel::getPreviewFont ("No Such Face").getTypefaceName(), juce::Font().getTypefaceName());
}

TEST (SxComboBox, TallListsStayWithinTheLimitAndScroll)
{
    if (! widget_test::haveDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    SxComponent window ("window");
    window.setBounds (10, 10, 600, 900);
    SxComboBox box ("QuellaroSignatureLayerTextFontComboBox", 250, true);
    window.addAndMakeVisible (box);
    box.setBounds (100, 100, 200, 24);
    // Even at 10 pixels an entry, 300 entries would need 3000 pixels, so the list has to hit its
    // limit of 250 and scroll.
    for (int i = 1; i <= 300; ++i)
        box.addItem ("Face " + juce::String (i), i);
    box.setSelectedId (1, juce::dontSendNotification);
    window.addToDesktop (0);
    window.setVisible (true);

    box.showPopup();
    // The popup area is there as soon as showPopup returns. After the menu is dismissed the box
    // gives it up, so this pointer must not be used past that point.
    auto* area = box.getPopupArea();
    ASSERT_NE (area, nullptr);
    ASSERT_EQ (area->getNumChildComponents(), 1);
    auto* list = area->getChildComponent (0);
    EXPECT_LE (list->getHeight(), 250);
    // The lower bound shows that the list makes use of the room it is allowed and has not shrunk
    // to a few entries.
    EXPECT_GT (list->getHeight(), 200);
    EXPECT_TRUE (hasColourNear (widget_test::paintComponent (*list), juce::Colour (0, 255, 255), 20)); // scroll arrow

    juce::PopupMenu::dismissAllActiveMenus();
    widget_test::runMessageLoop (100);
    EXPECT_EQ (box.getPopupArea(), nullptr);
    window.removeChildComponent (&box);
    window.removeFromDesktop();
}

namespace
{
struct Reports : SxControlChangedCallback
{
    void controlChanged (juce::Component*) override { ++count; }
    int count = 0;
};
}

TEST (SxCheckbox, StateClicksPicturesAndLayout)
{
    Reports reports;
    SxCheckbox box ("showTooltips", "Show Tooltips", &reports);
    EXPECT_FALSE (box.isChecked());
    // Setting the same state twice must leave it set, since setChecked assigns and does not
    // toggle. It also makes no report, unlike a click.
    box.setChecked (true);
    box.setChecked (true);
    EXPECT_TRUE (box.isChecked());
    EXPECT_EQ (reports.count, 0);

    box.buttonClicked (box.getBox());
    EXPECT_FALSE (box.isChecked());
    EXPECT_EQ (reports.count, 1);
    SxCheckbox silent ("silent", "No callback", nullptr);
    // A checkbox without a callback still has to toggle when clicked.
    silent.buttonClicked (silent.getBox());
    EXPECT_TRUE (silent.isChecked());

    // Recolouring keeps alpha: a clear corner stays clear, the box turns turquoise.
    const auto source = getToolkitPicture (ToolkitPicture::checkboxChecked);
    ASSERT_EQ (source.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (box.getCheckedImage().getPixelAt (0, 0).getAlpha(), 0);
    // This point lies on the body of the box. Turquoise has far more blue than red, so the margin
    // of 60 tells it from grey, where the two would be equal.
    const auto body = box.getCheckedImage().getPixelAt (5, 16);
    EXPECT_GT (body.getBlue(), body.getRed() + 60);

    // 31 x 31 fitted at x 0, drawn at 20 x 20 from (6, 6); the caption from x 26.
    widget_test::paintComponent (box);
    EXPECT_EQ (box.getBox()->getDrawnBounds(), juce::Rectangle<int> (6, 6, 20, 20));
    EXPECT_EQ (box.getCaption()->getX(), 26);
}

TEST (SxCheckbox, ARealClickReachesTheBox)
{
    if (! widget_test::haveDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    Reports reports;
    SxComponent window ("window");
    window.setBounds (10, 10, 300, 100);
    auto* box = new SxCheckbox ("useImageLocationCheckbox", "Use Image Location", &reports);
    window.addAndMakeVisible (box);
    box->setBounds (25, 55, 180, 15);
    window.addToDesktop (0);
    window.setVisible (true);
    auto* peer = window.getPeer();
    // The click enters at the window's peer and JUCE finds the component under it, whereas the
    // test above calls buttonClicked directly. Inside the checkbox, which starts at (25, 55), the
    // point is (5, 5).
    widget_test::injectClick (*peer, { 30, 60 });
    EXPECT_TRUE (box->isChecked());
    EXPECT_EQ (reports.count, 1);
    window.removeFromDesktop();
}

TEST (SxLabelComboBox, ComboStartsAfterTheCaption)
{
    struct ComboReports : SxComboBoxCallback
    {
        void comboBoxChanged (juce::ComboBox*) override { ++count; }
        int count = 0;
    } reports;
    juce::Component page;
    page.setSize (250, 100);
    auto* row = new SxLabelComboBox ("canvasTexture", "Texture", &reports, 200);
    page.addAndMakeVisible (row);
    EXPECT_EQ (row->getBounds(), juce::Rectangle<int> (0, 0, 250, 20));
    // The caption width depends on the font, so it is measured here and not written as a number.
    // With a width of 45, the combo box would start at 50 and be 200 wide to reach the right edge
    // at 250.
    const int t = row->getCaption()->getTextWidth();
    EXPECT_EQ (row->getComboBox()->getX(), t + 5);
    EXPECT_EQ (row->getComboBox()->getRight(), 250);

    row->addItem ("Linen", 1);
    row->addItem ("Canvas", 2);
    row->setSelectedId (1);
    row->setSelectedId (2);
    widget_test::runMessageLoop();
    EXPECT_EQ (reports.count, 1); // the first selection tells nobody
    EXPECT_EQ (row->getSelectedId(), 2);
    page.deleteAllChildren();
}
