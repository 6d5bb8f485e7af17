/*
 * Builds the canvas layer's settings page and placement tool and drives them without a window. The
 * tests set fields or call the layer's callbacks directly, then look at which rows are visible,
 * what the layer now holds, and how many undo steps the shell has counted. The later tests follow
 * the placement preview: it is drawn from the rendered edge mask during a drag and goes away when
 * the move is finished or the layer renders. A page must be built before its controls can be
 * found, and the edge mask exists only after a render.
 */
#include "effects/finishing/FinishingTestSupport.h"

#include "document/DocumentTestSupport.h"
#include "document/FakeDocumentHost.h"
#include "document/GenericAppDocument.h"
#include "document/SxPlacementTool.h"
#include "toolkit/widgets/SxComboBox.h"
#include "toolkit/widgets/SxLabelComboBox.h"
#include "toolkit/widgets/SxLayoutController.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Adds a memory of the current tool to the shell, so a test can check which tool the layer made
// active.
class PageShell : public FinishingShell
{
public:
    void setCurrentTool (SxToolkitTool* tool) override { current = tool; }
    SxToolkitTool* getCurrentTool() override { return current; }
    SxToolkitTool* current = nullptr;
};

// A canvas layer over a 40 x 30 photo, with its pages built on demand.
struct CanvasPages
{
    CanvasPages() : photo (40, 30), below (40, 30)
    {
        setPlainCanvas (canvas, 0, 0.5f, 0.5f);
        canvas.setLayerCallback (&shell);
        shell.photo = photo.image;
        canvas.releaseRenderCaches (photo.image);
        info.runningComposite = &below;
        info.resolutionFactor = 1.0f;
    }
    // The controls are taken down while the shell and the photo are still there, because the
    // destructor's body runs before the members are destroyed.
    ~CanvasPages() { canvas.destroyControls(); }

    void build()
    {
        // Removing the old controls first lets a test build again after changing fields, without a
        // second set beside the first.
        canvas.destroyControls();
        canvas.buildSettingsInterface();
        canvas.buildToolsInterface();
    }
    void render()
    {
        canvas.setNeedsRender (true);
        LayerRenderInfo copy = info;
        canvas.getRenderedImage (copy);
    }
    juce::Component* find (const juce::String& name)
    {
        if (auto* c = findOnPages (canvas, name))
            return c;
        // The controls for resetting and inverting sit in the placement tool's options and not on
        // a page, so they are searched second.
        if (auto* tool = canvas.getPlacementTool())
            return findNamed (*tool->getOptionsComponent(), name);
        return nullptr;
    }
    bool rowShown (const juce::String& name)
    {
        auto* c = find (name);
        if (c == nullptr)
            return false;
        // A slider in a two-column row shows through its row.
        auto* row = dynamic_cast<SxLayoutControllerCombinedComponent*> (c->getParentComponent()) != nullptr
                        ? c->getParentComponent() : c;
        return isShownRow (*row);
    }
    SxImageRgbaBytes picture()
    {
        SxImageRgbaBytes p (8, 6);
        p.fill (packColour (255, 200, 200, 200));
        return p;
    }

    BuiltArchive archive;
    PageShell shell;
    TestPhotoHolder photo;
    SxImageRgbaBytes below;
    LayerRenderInfo info;
    // Declared last and so destroyed first: the canvas points at the shell and must not outlive
    // it.
    CanvasEffectV2 canvas;
};
}

TEST (CanvasPages, TheAdjustPageHoldsItsSixRowsAndNoOpacity)
{
    CanvasPages f;
    f.build();
    for (const char* name : { "canvasStyleSegment", "canvasSlider", "canvasScaleSlider", "canvasColorPicker", "styleComboBox",
                              "customImageComponent", "edgeImageList", "paintedEdgeSlider", "strokeSizeSlider",
                              "canvasBlendSlider" })
        EXPECT_NE (f.find (name), nullptr) << name;
    EXPECT_EQ (f.find ("layerOpacitySlider"), nullptr);
    ASSERT_EQ (f.canvas.getSettingsPages().size(), 1u);
    EXPECT_NE (f.canvas.getSettingsPages()[0]->tabButton, nullptr);

    auto* tool = f.canvas.getPlacementTool();
    ASSERT_NE (tool, nullptr);
    EXPECT_EQ (tool->getName(), "placementTool");
    EXPECT_EQ (tool->placementCallback, &f.canvas);
    EXPECT_TRUE (tool->clickEmptyTogglesSelection);
    EXPECT_EQ (f.shell.current, tool) << "the placement tool is the layer's active tool";
    for (const char* name : { "resetImageToolButton", "inverseLabel", "inverseButton" })
        EXPECT_NE (f.find (name), nullptr) << name;
}

TEST (CanvasPages, EachEdgeStyleShowsItsRows)
{
    struct Case { int mode; float strength; bool custom, list, painted, strokes; };
    // The stroke rows need two things: a style other than square, and a painted edge strength
    // above 0. The square edge hides the strength slider as well, so its strength has no effect on
    // the rows.
    const Case cases[] = {
        { CanvasEffectV2::artisticEdgeStyle, 0.0f, false, true, true, false },
        { CanvasEffectV2::artisticEdgeStyle, 0.5f, false, true, true, true },
        { CanvasEffectV2::squareEdgeStyle, 0.0f, false, false, false, false },
        { CanvasEffectV2::squareEdgeStyle, 0.5f, false, false, false, false },
        { CanvasEffectV2::customEdgeStyle, 0.0f, true, false, true, false },
        { CanvasEffectV2::customEdgeStyle, 0.5f, true, false, true, true },
    };
    for (const auto& c : cases)
    {
        CanvasPages f;
        // The custom style depends on a picture, so one is handed over before the mode is set and
        // the page is built.
        if (c.mode == CanvasEffectV2::customEdgeStyle)
            f.canvas.customEdgeChosen (f.picture(), "frame.png");
        f.canvas.paintedEdgeStyleMode = c.mode;
        f.canvas.paintedEdgeStrength = c.strength;
        f.build();
        const juce::String label = juce::String (c.mode) + " at " + juce::String (c.strength);
        EXPECT_EQ (f.find ("customImageComponent")->isVisible(), c.custom) << label;
        // The list sits inside a container, and it is the container that is shown or hidden.
        EXPECT_EQ (f.find ("edgeImageList")->getParentComponent()->isVisible(), c.list) << label;
        EXPECT_EQ (f.rowShown ("paintedEdgeSlider"), c.painted) << label;
        EXPECT_EQ (f.rowShown ("strokeSizeSlider"), c.strokes) << label;
        EXPECT_EQ (f.rowShown ("canvasBlendSlider"), c.strokes) << label;
        EXPECT_EQ (f.find ("inverseButton")->isVisible(), c.custom) << label;
        EXPECT_EQ (f.find ("inverseLabel")->isVisible(), c.custom) << label;
    }
}

TEST (CanvasPages, CustomWithoutAPictureAsksForOneAndACancelChangesNothing)
{
    CanvasPages f;
    f.canvas.paintedEdgeStyleMode = CanvasEffectV2::artisticEdgeStyle;
    f.build();
    int asked = 0;
    // An empty path is what the chooser returns when the user cancels. Counting the calls shows
    // that the user was asked exactly once.
    f.canvas.getCustomImageComponent()->chooseImageFile = [&asked] { ++asked; return juce::String(); };
    auto* box = dynamic_cast<SxLabelComboBox*> (f.find ("styleComboBox"));
    ASSERT_NE (box, nullptr);
    f.canvas.setNeedsRender (false);
    // Id 3 is the custom style and id 1 the artistic one. The box is changed silently and the
    // layer called by hand, so the change arrives once.
    box->getComboBox()->setSelectedId (3, juce::dontSendNotification);
    f.canvas.controlChanged (box->getComboBox());

    EXPECT_EQ (asked, 1);
    EXPECT_EQ (f.canvas.paintedEdgeStyleMode, CanvasEffectV2::artisticEdgeStyle);
    EXPECT_EQ (box->getSelectedId(), 1) << "the box shows the style the layer kept";
    EXPECT_EQ (f.shell.undoSteps, 0);
    EXPECT_FALSE (f.canvas.needsRender());
}

TEST (CanvasPages, APictureInTheSlotBecomesTheCustomEdge)
{
    CanvasPages f;
    f.canvas.paintedEdgeStyleMode = CanvasEffectV2::artisticEdgeStyle;
    f.build();
    f.canvas.setNeedsRender (false);
    auto picture = f.picture();
    f.canvas.customImageChosen (&picture, "/some/folder/frame.png");
    EXPECT_EQ (f.canvas.paintedEdgeStyleMode, CanvasEffectV2::customEdgeStyle);
    // Only the file's own name is kept; the folder is dropped.
    EXPECT_EQ (f.canvas.customEdgeName, "frame.png");
    EXPECT_TRUE (f.canvas.needsRender());
    EXPECT_EQ (f.shell.undoSteps, 1);
    EXPECT_TRUE (f.find ("inverseButton")->isVisible());
    auto* box = dynamic_cast<SxLabelComboBox*> (f.find ("styleComboBox"));
    EXPECT_EQ (box->getSelectedId(), 3);

    f.render();
    ASSERT_NE (f.canvas.getEdgeMask(), nullptr);
    // The picture is an even grey of 200, so any cell of the mask must read 200 however the
    // picture was scaled to fit.
    EXPECT_EQ (f.canvas.getEdgeMask()->getRow (3)[5], 200);

    // No picture: the slot was emptied.
    f.canvas.customImageChosen (nullptr, {});
    EXPECT_EQ (f.canvas.paintedEdgeStyleMode, CanvasEffectV2::customEdgeStyle) << "a held edge stays";
}

TEST (CanvasPages, ThePreviewIsTheEdgeAtHalfSizeAtAFifthOfItsStrength)
{
    SxImageAlphaByte mask (40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            mask.getRow (y)[x] = (uint8_t) ((x * 37 + y * 11) % 256);
    SxPlacement placement;
    placement.center = SxPoint (40.0f, 30.0f);
    placement.scale = SxPoint (40.0f, 30.0f);
    placement.update();

    SxImageRgbaBytes preview (40, 30);
    preview.clear();
    CanvasEffectV2::drawPlacementPreview (preview, mask, placement);
    // The halved quad spans x 10..30 and y 7.5..22.5; its whole-pixel box ends at 29, 21.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
        {
            // Turns a preview pixel into a position from 0 to 1 inside the halved quad. Pixel 15,
            // 15 gives u = 0.25 and v = 0.5, so it reads column 10 of row 15, where the mask holds
            // (370 + 165) % 256 = 23.
            const float u = ((float) x - 10.0f) / 20.0f, v = ((float) y - 7.5f) / 15.0f;
            const uint32_t pixel = preview.getPixel (x, y);
            // Row 22 still lies inside the quad (v = 0.97) but outside its whole-pixel box, so it
            // stays empty and needs the extra test on y.
            if (u < 0.0f || u >= 1.0f || v < 0.0f || v >= 1.0f || y > 21)
            {
                EXPECT_EQ (pixel, 0u) << x << ", " << y;
                continue;
            }
            const int m = mask.getRow ((int) (v * 30.0f))[(int) (u * 40.0f)];
            // A full mask of 255 gives an alpha of 100. The 23 from the example gives 9.02,
            // rounded to 9.
            EXPECT_EQ (packedAlpha (pixel), (uint8_t) std::lround (m * 100.0 / 255.0)) << x << ", " << y;
            // The alpha is the lowest byte, so shifting it out leaves the three colours.
            EXPECT_EQ (pixel >> 8, 0u) << "black";
        }
}

TEST (CanvasPages, ADragShowsThePreviewAndTheFinishedMoveRendersAndRecordsOnce)
{
    CanvasPages f;
    f.canvas.paintedEdgeStyleMode = CanvasEffectV2::squareEdgeStyle;
    f.build();
    // The preview is made from the edge mask, so the layer has to be rendered before the first
    // drag step.
    f.render();
    ASSERT_NE (f.canvas.getEdgeMask(), nullptr);

    FakeDocumentHost host;
    GenericAppDocument document (false, host);
    document.setBounds (0, 0, 40, 30);
    HeldImage white (40, 30, packColour (255, 255, 255, 255));
    document.setImage (white.get());
    // At zoom 1 without an offset, a painted pixel is a photo pixel, and 20, 15 is the middle of
    // the 40 x 30 photo.
    document.zoom = 1.0f;
    document.offsetX = document.offsetY = 0.0f;
    auto* tool = f.canvas.getPlacementTool();
    tool->document = &document;
    auto centreGrey = [&document] { return paintDocument (document).getPixelAt (20, 15).getRed(); };
    ASSERT_EQ (centreGrey(), 255);

    f.canvas.setNeedsRender (false);
    auto& edge = *f.canvas.getPlacements().front();
    // The last argument tells a step of the drag (false) from the finished move (true). The
    // placement is passed unmoved, since the test is about the preview and the bookkeeping, not
    // the new position.
    f.canvas.placementChanged (tool, &edge, edge, false);
    ASSERT_NE (f.canvas.getPlacementPreview(), nullptr);
    EXPECT_EQ (f.canvas.getPlacementPreview()->width, 20);
    // Black at alpha 100 over white leaves about 155 where the mask is full, well under the limit
    // of 200.
    EXPECT_LT (centreGrey(), 200) << "the preview darkens the edge's inside";
    EXPECT_FALSE (f.canvas.needsRender()) << "a drag step only previews";
    EXPECT_EQ (f.shell.undoSteps, 0);

    f.canvas.placementChanged (tool, &edge, edge, true);
    EXPECT_EQ (centreGrey(), 255);
    EXPECT_EQ (f.canvas.getPlacementPreview(), nullptr);
    EXPECT_EQ (f.shell.undoSteps, 1);
    EXPECT_TRUE (f.canvas.needsRender());

    // A render of the moved edge takes a preview away too.
    f.canvas.placementChanged (tool, &edge, edge, false);
    ASSERT_LT (centreGrey(), 200);
    f.render();
    EXPECT_EQ (centreGrey(), 255);
}
