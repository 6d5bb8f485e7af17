#include "app/GenericAppComponentStretchableLayoutResizerBar.h"
#include "app/MainWindowLayout.h"
#include "app/QuellaroAppComponent.h"
#include "app/TeskMainWindow.h"
#include "content/BinaryData.h"
#include "document/GenericAppDocument.h"
#include "foundation/image/PackedColour.h"
#include "layers/LayerManager.h"
#include "support/TestHome.h"
#include "toolkit/widgets/SxLabel.h"

#include <gtest/gtest.h>

namespace
{
const MainWindowRow* findRow (const std::vector<MainWindowRow>& rows, const juce::String& name)
{
    for (const auto& r : rows)
        if (r.name == name)
            return &r;
    return nullptr;
}

juce::String boundsOf (const std::vector<MainWindowRow>& rows, const juce::String& name)
{
    const auto* r = findRow (rows, name);
    return r != nullptr ? r->bounds : juce::String ("<none>");
}

uint32_t argbAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getARGB();
}

// A photo loaded into a fresh component of the given size, its right panel slid in.
struct BuiltInterface
{
    explicit BuiltInterface (int w, int h)
    {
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
    MainWindowAnswers plain;
    const auto rows = computeMainWindowRows (plain);
    EXPECT_TRUE (findRow (rows, "getPhotoButton")->visible);
    EXPECT_EQ (boundsOf (rows, "savePhotoButton"), "82, 1, left + 50, top + 30");
    EXPECT_EQ (boundsOf (rows, "infoButton"), "parent.width - 180, 1, left + 50, top + 30");
    EXPECT_EQ (boundsOf (rows, "productsButton"), "parent.width - 126, 1, left + 50, top + 30");
    EXPECT_EQ (boundsOf (rows, "randomizeButton"), "parent.width - 68, 1, left + 50, top + 30");
    EXPECT_EQ (boundsOf (rows, "newsButton"), "parent.width - 234, 1, left + 50, top + 30");
    EXPECT_FALSE (findRow (rows, "newsButton")->visible);
    EXPECT_EQ (findRow (rows, "renderButton"), nullptr);
    // The tool row's centred buttons.
    const char* prefixes[][2] = {
        { "cropButton", "(parent.width / 2 - 25) - 320 + " }, { "zoomInButton", "(parent.width / 2 - 25) - 260 + " },
        { "undoButton", "(parent.width / 2 - 25) - 200 + " }, { "redoButton", "(parent.width / 2 - 25) - 140 + " },
        { "zoomOutButton", "(parent.width / 2 - 25) - 80 + " }, { "originalButton", "(parent.width / 2 - 25) - 20 + " },
    };
    for (const auto& p : prefixes)
        EXPECT_EQ (boundsOf (rows, p[0]), juce::String (p[1]) + "140, 1, left + 50, top + 30") << p[0];
    EXPECT_EQ (boundsOf (rows, "presetControlComponent"), "0, parent.height, left + parent.width, top + 155");
    EXPECT_EQ (boundsOf (rows, "effectControlComponent"), "parent.width, topBar.height, left + 256, presetControlComponent.top");

    // Without a tool row the buttons sit in the top bar's centre.
    MainWindowAnswers noRow;
    noRow.hasToolRow = false;
    EXPECT_EQ (boundsOf (computeMainWindowRows (noRow), "undoButton"), "(parent.width - 256 - 130)/2 - 146 + 165 + 20, 1, left + 50, top + 30");

    // A Photoshop-format host: no photo or crop button, the apply button, strip 155 even with two groups.
    MainWindowAnswers plugin;
    plugin.hostType = 2;
    plugin.layerGroupCount = 2;
    const auto pluginRows = computeMainWindowRows (plugin);
    EXPECT_FALSE (findRow (pluginRows, "getPhotoButton")->visible);
    EXPECT_EQ (findRow (pluginRows, "cropButton"), nullptr);
    EXPECT_EQ (boundsOf (pluginRows, "savePhotoButton"), "15, 5, left + 130, top + 24");
    EXPECT_EQ (boundsOf (pluginRows, "presetControlComponent"), "0, parent.height, left + parent.width, top + 155");

    MainWindowAnswers lightroom;
    lightroom.hostType = 4;
    const auto lightroomRows = computeMainWindowRows (lightroom);
    EXPECT_FALSE (findRow (lightroomRows, "getPhotoButton")->visible);
    EXPECT_EQ (findRow (lightroomRows, "cropButton"), nullptr);
    EXPECT_EQ (boundsOf (lightroomRows, "savePhotoButton"), "15, 5, left + 130, top + 24");

    MainWindowAnswers groups;
    groups.layerGroupCount = 2;
    EXPECT_EQ (boundsOf (computeMainWindowRows (groups), "presetControlComponent"), "0, parent.height, left + parent.width, top + 185");

    MainWindowAnswers captioned;
    captioned.randomizeCaption = "Randomize";
    const auto captionRows = computeMainWindowRows (captioned);
    EXPECT_EQ (boundsOf (captionRows, "infoButton"), "parent.width - 126, 1, left + 50, top + 30");
    EXPECT_EQ (boundsOf (captionRows, "productsButton"), "parent.width - 68, 1, left + 50, top + 30");
    EXPECT_EQ (boundsOf (captionRows, "randomizeButton"), "parent.width - 310, 5, left + 170, top + 24");
    EXPECT_EQ (boundsOf (captionRows, "newsButton"), "parent.width - 366, 1, left + 50, top + 30");
}

TEST (Interface, PaintedColoursAndTheSlidRightPanelAtTwoSizes)
{
    testing_support::useFreshHome();
    for (auto size : { juce::Point<int> (1024, 601), juce::Point<int> (1600, 1000) })
    {
        BuiltInterface built (size.x, size.y);
        auto& c = *built.component;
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
        EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (size.x - 256, 33, 256, size.y - 33)) << size.x;
        EXPECT_EQ (c.getDocument()->getRight(), panel->getX() + 1) << size.x;
    }
}

TEST (Interface, TheSplitStartsAtAQuarterAndIsStoredAndRestored)
{
    testing_support::useFreshHome();
    {
        BuiltInterface built (1024, 800);
        auto& c = *built.component;
        c.resized();
        auto* layers = c.findInterfaceComponent ("layerContainer");
        ASSERT_NE (layers, nullptr);
        const int panelHeight = c.rightPanel()->getHeight();
        EXPECT_NEAR (layers->getHeight(), panelHeight * 0.25, 2.0);
        EXPECT_EQ (c.findInterfaceComponent ("layerContainer")->getBottom() + 8, c.getTitleLabel()->getParentComponent()->getY());
        EXPECT_NEAR (c.getSplitLayout().getItemCurrentRelativeSize (0), -0.25, 0.02);

        // Moving the bar stores both proportions as negative numbers.
        c.getSplitLayout().setItemPosition (1, panelHeight / 2);
        auto* bar = dynamic_cast<GenericAppComponentStretchableLayoutResizerBar*> (
            c.rightPanel()->getChildComponent (c.rightPanel()->getNumChildComponents() - 1));
        ASSERT_NE (bar, nullptr);
        bar->hasBeenMoved();
        const double layersSize = c.getSettings()->getDoubleValue ("layerSplitterBarSize");
        EXPECT_LT (layersSize, -0.4);
        EXPECT_LT (c.getSettings()->getDoubleValue ("controlSplitterBarSize"), -0.4);
        c.saveSettingsFiles();
    }
    BuiltInterface rebuilt (1024, 800);
    rebuilt.component->resized();
    EXPECT_NEAR (rebuilt.component->getSplitLayout().getItemCurrentRelativeSize (0), -0.5, 0.03);
}

TEST (Interface, DamagedSplitSizesFallBackToTheDefaults)
{
    testing_support::useFreshHome();
    QuellaroAppComponent c;
    c.setup();
    auto* settings = c.getSettings();
    struct Case { const char* stored; double expected; };
    const Case cases[] = { { "-0.4", -0.4 }, { "0.5", -0.25 }, { "nan", -0.25 }, { "inf", -0.25 }, { "-7", -0.25 }, { "0", -0.25 } };
    for (const auto& k : cases)
    {
        settings->setValue ("layerSplitterBarSize", k.stored);
        EXPECT_DOUBLE_EQ (GenericAppComponent::storedSplitSize (settings, "layerSplitterBarSize", -0.25), k.expected) << k.stored;
    }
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
        if (k.clearCorners)
            for (auto p : { juce::Point<int> (0, 0), { k.w - 1, 0 }, { 0, k.h - 1 }, { k.w - 1, k.h - 1 } })
                EXPECT_EQ (image.getPixelAt (p.x, p.y).getAlpha(), 0) << k.w << "x" << k.h;
        else
            EXPECT_GT (image.getPixelAt (k.w / 2, k.h / 2).getAlpha(), 0);
    }
}
