/*
 * Checks the main window from two sides: the rows computed from a set of answers, and the real
 * component with its built interface. The row test needs no application component: it resolves the
 * bounds expressions on plain JUCE components and compares rectangles. The tests that create a
 * QuellaroAppComponent ask for a fresh home first, because split sizes travel through the stored
 * settings from one component to the next. Slides and timers are driven by calling timerCallback
 * directly, so no test waits for real time to pass. The last test decodes the embedded pictures on
 * their own.
 */
#include "app/GenericAppComponentStretchableLayoutResizerBar.h"
#include "app/MainWindowLayout.h"
#include "app/QuellaroAppComponent.h"
#include "app/TeskMainWindow.h"
#include "content/BinaryData.h"
#include "document/GenericAppDocument.h"
#include "foundation/image/PackedColour.h"
#include "layers/LayerManager.h"
#include "support/TestHome.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/widgets/SxLabel.h"

#include <gtest/gtest.h>

namespace
{
// The pointer refers into the vector passed in, so that vector must outlive it and must not grow
// meanwhile. Duplicate names yield the first match. A null result means the row is absent, which
// the tests treat differently from a row that is present but not visible.
const MainWindowRow* findRow (const std::vector<MainWindowRow>& rows, const juce::String& name)
{
    for (const auto& r : rows)
        if (r.name == name)
            return &r;
    return nullptr;
}

// The rows' components laid out in a window of the given size as the interface build places
// them: each named by its row, beside the top bar that the right panel's expression names.
// A name without a row has empty bounds.
struct LaidOutRows
{
    LaidOutRows (const std::vector<MainWindowRow>& rows, int width, int height)
    {
        // The size comes first, then the top bar, then the rows, because the expressions refer to
        // the parent's width and to components already placed.
        window.setSize (width, height);
        place ("topBar", "0, 0, left+parent.width, top+" + juce::String (topBarHeight));
        for (const auto& row : rows)
            place (row.name, row.bounds);
    }

    juce::Rectangle<int> operator() (const juce::String& name) const
    {
        // An unknown name gives an empty rectangle, so a missing row shows up as a failed
        // comparison instead of a null dereference.
        auto* c = window.findChildWithID (name);
        return c != nullptr ? c->getBounds() : juce::Rectangle<int>();
    }

    // Members are destroyed in reverse order: the parts go first and detach themselves from a
    // window that still exists.
    juce::Component window;
    juce::OwnedArray<juce::Component> parts;

private:
    void place (const juce::String& name, const juce::String& bounds)
    {
        // The array owns the component, as addChildComponent takes no ownership. The ID and the
        // parent are set before the expression is applied, since an expression can name a sibling
        // by ID or use the parent's size. The child stays invisible, which does not affect its
        // bounds.
        auto* c = parts.add (new juce::Component (name));
        c->setComponentID (name);
        window.addChildComponent (c);
        setBoundsExpression (*c, bounds);
    }
};

uint32_t argbAt (const juce::Image& image, int x, int y)
{
    // The value is packed as alpha, red, green, blue, so an expected colour starting with 0xff
    // also demands a fully opaque pixel.
    return image.getPixelAt (x, y).getARGB();
}

// A photo loaded into a fresh component of the given size, its right panel slid in.
struct BuiltInterface
{
    explicit BuiltInterface (int w, int h)
    {
        // The interface is built before the size is set, so that the resize lays out children that
        // already exist.
        component = std::make_unique<QuellaroAppComponent>();
        component->setup();
        component->buildInterface();
        component->setSize (w, h);
    }

    std::unique_ptr<QuellaroAppComponent> component;
};
}

TEST (Interface, RowsFollowTheProductAnswersAndTheHost)
{
    // Every position below is resolved in a window of 1400 by 800.
    constexpr int w = 1400, h = 800;
    // The square buttons differ in x alone, which lets the expectations below state just the left
    // edge.
    const auto button = [] (int x) { return juce::Rectangle<int> (x, 1, 50, 30); };

    MainWindowAnswers plain;
    const auto rows = computeMainWindowRows (plain);
    const LaidOutRows laidOut (rows, w, h);
    EXPECT_TRUE (findRow (rows, "getPhotoButton")->visible);
    EXPECT_EQ (laidOut ("savePhotoButton"), button (82));
    EXPECT_EQ (laidOut ("infoButton"), button (w - 180));
    EXPECT_EQ (laidOut ("productsButton"), button (w - 126));
    EXPECT_EQ (laidOut ("randomizeButton"), button (w - 68));
    EXPECT_EQ (laidOut ("newsButton"), button (w - 234));
    // The news button has a row and a position although it is hidden, whereas the render button
    // has no row at all.
    EXPECT_FALSE (findRow (rows, "newsButton")->visible);
    EXPECT_EQ (findRow (rows, "renderButton"), nullptr);
    // The tool row's buttons, 60 pixels apart about the window's centre.
    const std::pair<const char*, int> tools[] = {
        { "cropButton", 495 }, { "zoomInButton", 555 }, { "undoButton", 615 },
        { "redoButton", 675 }, { "zoomOutButton", 735 }, { "originalButton", 795 },
    };
    for (const auto& [name, x] : tools)
        EXPECT_EQ (laidOut (name), button (x)) << name;
    // Parked: the strip below the bottom edge, the right panel beyond the right one, as tall
    // as the space between the top bar and the strip.
    EXPECT_EQ (laidOut ("presetControlComponent"), juce::Rectangle<int> (0, h, w, 155));
    // With h at 800 the strip's top edge is at 800, so the panel runs from the top bar down to the
    // window's bottom edge. Its x of 1400 puts it wholly outside the window.
    EXPECT_EQ (laidOut ("effectControlComponent"), juce::Rectangle<int> (w, topBarHeight, 256, h - topBarHeight));

    // Without a tool row the buttons sit in the top bar's centre, left of the right panel.
    MainWindowAnswers noRow;
    noRow.hasToolRow = false;
    // The same undo button moves from 615 to 546 when the tool row is gone.
    EXPECT_EQ (LaidOutRows (computeMainWindowRows (noRow), w, h) ("undoButton"), button (546));

    // A Photoshop-format host: no photo or crop button, the apply button, strip 155 even with two groups.
    MainWindowAnswers plugin;
    plugin.hostType = 2;
    // Two groups raise the strip to 185 under the default host, as checked further down. Setting
    // them here shows that this host type overrides the group count.
    plugin.layerGroupCount = 2;
    const auto pluginRows = computeMainWindowRows (plugin);
    const LaidOutRows pluginLaidOut (pluginRows, w, h);
    EXPECT_FALSE (findRow (pluginRows, "getPhotoButton")->visible);
    EXPECT_EQ (findRow (pluginRows, "cropButton"), nullptr);
    EXPECT_EQ (pluginLaidOut ("savePhotoButton"), juce::Rectangle<int> (15, 5, 130, 24));
    EXPECT_EQ (pluginLaidOut ("presetControlComponent"), juce::Rectangle<int> (0, h, w, 155));

    MainWindowAnswers lightroom;
    lightroom.hostType = 4;
    const auto lightroomRows = computeMainWindowRows (lightroom);
    EXPECT_FALSE (findRow (lightroomRows, "getPhotoButton")->visible);
    EXPECT_EQ (findRow (lightroomRows, "cropButton"), nullptr);
    EXPECT_EQ (LaidOutRows (lightroomRows, w, h) ("savePhotoButton"), juce::Rectangle<int> (15, 5, 130, 24));

    MainWindowAnswers groups;
    groups.layerGroupCount = 2;
    EXPECT_EQ (LaidOutRows (computeMainWindowRows (groups), w, h) ("presetControlComponent"), juce::Rectangle<int> (0, h, w, 185));

    MainWindowAnswers captioned;
    // A caption turns the randomize button into a wide one at 1400 - 310 = 1090, ending at 1260.
    // Info and products move right into the places that products and randomize had, 1274 and 1332,
    // and news moves left to 1034, ending six pixels before the caption button.
    captioned.randomizeCaption = "Randomize";
    const LaidOutRows captionLaidOut (computeMainWindowRows (captioned), w, h);
    EXPECT_EQ (captionLaidOut ("infoButton"), button (w - 126));
    EXPECT_EQ (captionLaidOut ("productsButton"), button (w - 68));
    EXPECT_EQ (captionLaidOut ("randomizeButton"), juce::Rectangle<int> (w - 310, 5, 170, 24));
    EXPECT_EQ (captionLaidOut ("newsButton"), button (w - 366));
}

TEST (Interface, PaintedColoursAndTheSlidRightPanelAtTwoSizes)
{
    testing_support::useFreshHome();
    for (auto size : { juce::Point<int> (1024, 601), juce::Point<int> (1600, 1000) })
    {
        BuiltInterface built (size.x, size.y);
        auto& c = *built.component;
        // The snapshot is taken while the right panel is still parked, so the sampled points show
        // the top bar, tool row and document background without it.
        auto image = c.createComponentSnapshot (c.getLocalBounds());
        EXPECT_EQ (argbAt (image, 300, 10), 0xff414141u) << size.x;  // top bar
        EXPECT_EQ (argbAt (image, 200, 48), 0xff4d4d4du) << size.x;  // tool row
        // Behind the document; the up arrow of the parked Style Browser holds the corner.
        EXPECT_EQ (argbAt (image, 60, size.y - 5), 0xff787878u) << size.x;
        EXPECT_EQ (argbAt (image, 5, size.y - 5), 0xff4d4d4du) << size.x;

        c.showRightPanel();
        c.timerCallback (101); // the slide's end places the panel by its expression
        auto* panel = c.rightPanel();
        ASSERT_NE (panel, nullptr);
        // At 1024 by 601 this is x 768, y 33, 256 wide and 568 high.
        EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (size.x - 256, 33, 256, size.y - 33)) << size.x;
        // getRight is one past the last column, so the document's last column coincides with the
        // panel's first: the two overlap by one pixel.
        EXPECT_EQ (c.getDocument()->getRight(), panel->getX() + 1) << size.x;
    }
}

TEST (Interface, TheSplitStartsAtAQuarterAndIsStoredAndRestored)
{
    // One fresh home serves both components in this test. The inner scope destroys the first
    // before the second is built, so the split can reach the second through the stored settings.
    testing_support::useFreshHome();
    {
        BuiltInterface built (1024, 800);
        auto& c = *built.component;
        c.resized();
        auto* layers = c.findInterfaceComponent ("layerContainer");
        ASSERT_NE (layers, nullptr);
        const int panelHeight = c.rightPanel()->getHeight();
        // For a panel 767 pixels high a quarter is 191.75, so whole heights from 190 to 193 pass.
        EXPECT_NEAR (layers->getHeight(), panelHeight * 0.25, 2.0);
        EXPECT_EQ (c.findInterfaceComponent ("layerContainer")->getBottom() + 8, c.getTitleLabel()->getParentComponent()->getY());
        // JUCE's layout manager expresses a proportion as a negative size and a pixel count as a
        // positive one, hence -0.25 for a quarter.
        EXPECT_NEAR (c.getSplitLayout().getItemCurrentRelativeSize (0), -0.25, 0.02);

        // Moving the bar stores both proportions as negative numbers.
        c.getSplitLayout().setItemPosition (1, panelHeight / 2);
        // The bar is looked up as the panel's last child. If the child order changes, the cast
        // gives null and the assertion ends the test before the bar is used.
        auto* bar = dynamic_cast<GenericAppComponentStretchableLayoutResizerBar*> (
            c.rightPanel()->getChildComponent (c.rightPanel()->getNumChildComponents() - 1));
        ASSERT_NE (bar, nullptr);
        // Called by hand, because setItemPosition moves the item without a drag of the bar. The
        // settings are read straight afterwards.
        bar->hasBeenMoved();
        const double layersSize = c.getSettings()->getDoubleValue ("layerSplitterBarSize");
        // A bar at half height gives about -0.5, which passes, while the starting -0.25 or a
        // missing value, read as 0, would fail.
        EXPECT_LT (layersSize, -0.4);
        EXPECT_LT (c.getSettings()->getDoubleValue ("controlSplitterBarSize"), -0.4);
        // The values are saved before the scope ends, so that the next component starts from them.
        c.saveSettingsFiles();
    }
    BuiltInterface rebuilt (1024, 800);
    rebuilt.component->resized();
    // The tolerance of 0.03 keeps the restored half well apart from the default quarter.
    EXPECT_NEAR (rebuilt.component->getSplitLayout().getItemCurrentRelativeSize (0), -0.5, 0.03);
}

TEST (Interface, DamagedSplitSizesFallBackToTheDefaults)
{
    testing_support::useFreshHome();
    QuellaroAppComponent c;
    c.setup();
    auto* settings = c.getSettings();
    struct Case { const char* stored; double expected; };
    // Only a negative proportion in range is kept. A positive number, zero, a value as large as -7
    // and the non-finite ones all yield the default. EXPECT_DOUBLE_EQ fails on NaN, so a NaN that
    // slipped through would be noticed.
    const Case cases[] = { { "-0.4", -0.4 }, { "0.5", -0.25 }, { "nan", -0.25 }, { "inf", -0.25 }, { "-7", -0.25 }, { "0", -0.25 } };
    for (const auto& k : cases)
    {
        settings->setValue ("layerSplitterBarSize", k.stored);
        EXPECT_DOUBLE_EQ (GenericAppComponent::storedSplitSize (settings, "layerSplitterBarSize", -0.25), k.expected) << k.stored;
    }
    // A key that is absent must give the same default as a damaged one.
    settings->removeValue ("layerSplitterBarSize");
    EXPECT_DOUBLE_EQ (GenericAppComponent::storedSplitSize (settings, "layerSplitterBarSize", -0.25), -0.25);
}

TEST (Interface, TimersRunOnceAndDoTheirWork)
{
    testing_support::useFreshHome();
    BuiltInterface built (1024, 700);
    auto& c = *built.component;
    // A restart replaces the pending run; the callback stops its id first.
    c.startTimer (8200, 1500);
    c.startTimer (8200, 1500);
    EXPECT_TRUE (c.isTimerRunning (8200));
    // Calling the callback directly stands in for the 1500 milliseconds running out.
    c.timerCallback (8200);
    EXPECT_FALSE (c.isTimerRunning (8200));
    // 3005 starts nothing in this product.
    c.startTimer (3005, 100);
    c.timerCallback (3005);
    EXPECT_FALSE (c.isTimerRunning (3005));
    EXPECT_FALSE (c.isPreviewThreadRunning());
}

TEST (Interface, PicturesDecodeAtTheirSizesWithClearCorners)
{
    struct Case { const char* data; int size; int w, h; bool clearCorners; };
// Token pasting turns one picture name into both its data pointer and its byte count, so the two
// cannot be mismatched in the table.
#define SHELL_CASE(n, w, h, c) { BinaryData::n##_png, BinaryData::n##_pngSize, w, h, c }
    const Case cases[] = {
        SHELL_CASE (shellTopBarShadow, 82, 16, false), SHELL_CASE (shellPictureIcon, 62, 52, true),
        SHELL_CASE (shellSaveIcon, 64, 52, true),      SHELL_CASE (shellCropIcon, 56, 52, true),
        SHELL_CASE (shellUndoIcon, 62, 52, true),      SHELL_CASE (shellRedoIcon, 62, 52, true),
        SHELL_CASE (shellZoomInIcon, 52, 52, true),    SHELL_CASE (shellZoomOutIcon, 52, 52, true),
        SHELL_CASE (shellInfoIcon, 88, 68, true),      SHELL_CASE (shellFlowerIcon, 88, 68, true),
        SHELL_CASE (shellBellIcon, 52, 52, true),      SHELL_CASE (shellDiceIcon, 74, 52, true),
        SHELL_CASE (shellDiceNormal, 88, 88, true),    SHELL_CASE (shellDiceOver, 88, 88, true),
        SHELL_CASE (shellDiceDown, 88, 88, true),      SHELL_CASE (shellChevronRight, 82, 60, true),
        SHELL_CASE (shellChevronLeft, 82, 60, true),   SHELL_CASE (shellResizerBar, 100, 16, false),
        SHELL_CASE (shellGripDot, 12, 12, true),
    };
#undef SHELL_CASE
    for (const auto& k : cases)
    {
        const auto image = juce::ImageFileFormat::loadFrom (k.data, (size_t) k.size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), k.w);
        EXPECT_EQ (image.getHeight(), k.h);
        // Corners use width - 1 and height - 1, for example 81 and 59 for an 82 by 60 picture.
        // JUCE reads a point outside the image as transparent, so an index one too large would
        // pass without testing anything. Pictures that fill their corners are checked for a
        // visible centre instead.
        if (k.clearCorners)
            for (auto p : { juce::Point<int> (0, 0), { k.w - 1, 0 }, { 0, k.h - 1 }, { k.w - 1, k.h - 1 } })
                EXPECT_EQ (image.getPixelAt (p.x, p.y).getAlpha(), 0) << k.w << "x" << k.h;
        else
            EXPECT_GT (image.getPixelAt (k.w / 2, k.h / 2).getAlpha(), 0);
    }
}
