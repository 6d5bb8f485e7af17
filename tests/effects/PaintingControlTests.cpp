#include "effects/EffectsTestSupport.h"
#include "effects/painting/GardenQuellaroEffect.h"
#include "effects/painting/PaintingLinks.h"
#include "effects/painting/QuellaroEffect.h"

#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/paint/StrokeRandom.h"
#include "layers/LayerCallback.h"
#include "layers/LayerManager.h"

#include <gtest/gtest.h>

#include <tuple>

namespace
{
// The document a layer reports to. The 300 by 200 source gives the layer its dimensions, and the
// default ellipse's expected centre and radii follow from them.
class CountingDocument : public LayerCallback
{
public:
    SxImageRgbaBytes* getSourceImage() override { return &source; }
    void recordUndoState() override { ++undoSteps; }
    void repaintDocument() override { ++repaints; }
    void renderRegion (const SxRect&) override { ++repaints; }

    SxImageRgbaBytes source { 300, 200 };
    int undoSteps = 0;
    int repaints = 0;
};

} // namespace

TEST (PaintingControls, EachRuleRecordsAndRendersAsItShould)
{
    FreshShared shared;
    struct Rule { const char* name; double value; int undoSteps; bool renders; };
    // The three mask brush sliders write shared settings and record nothing. The mask buttons, the
    // layer opacity and adding an ellipse record an undo step without asking for a new render. The
    // other rows do both; removing an ellipse does so even on this layer, which has none yet.
    const Rule rules[] = {
        { "manualBrushSizeSlider", 150.0, 0, false },
        { "manualBrushOpacitySliderPaintOn", 0.5, 0, false },
        { "manualBrushOpacitySliderPaintOff", 0.25, 0, false },
        { "fillButton1", 0, 1, false },
        { "invertButton2", 0, 1, false },
        { "clearButton1", 0, 1, false },
        { "layerOpacitySlider", 0, 1, false },
        { "canvasStrengthSlider", 0, 1, true },
        { "colorEnhanceLinkButton", 0, 1, true },
        { "addEllipseTool", 0, 1, false },
        { "removeEllipseTool", 0, 1, true },
        { "applyEllipseButton", 0, 1, true },
        { "seedSlider", 0, 1, true },
        { "bristleStyleSegment", 0, 1, true },
    };
    for (const auto& rule : rules)
    {
        // A new document and layer for each rule, so one rule's undo step or render flag cannot
        // count for the next.
        CountingDocument document;
        QuellaroEffect layer;
        layer.setLayerCallback (&document);
        // Cleared first, so that a flag found set after controlChanged can only have come from the
        // control.
        layer.setNeedsRender (false);
        auto c = control (rule.name, rule.value);
        layer.controlChanged (c.get());
        EXPECT_EQ (document.undoSteps, rule.undoSteps) << rule.name;
        EXPECT_EQ (layer.needsRender(), rule.renders) << rule.name;
    }
    // Read after the layers that set them are gone: the values live in the shared settings, not in
    // a layer.
    EXPECT_EQ (getMaskBrushSettings().size, 150.0f);
    EXPECT_EQ (getMaskBrushSettings().brushOnOpacity, 0.5f);
    EXPECT_EQ (getMaskBrushSettings().brushOffOpacity, 0.25f);
}

TEST (PaintingControls, LinkedSlidersReachEveryPaintingLayer)
{
    FreshShared shared;
    LayerManager manager;
    manager.appendLayer (std::make_unique<QuellaroEffect>());
    manager.appendLayer (std::make_unique<QuellaroEffect>());
    auto& a = static_cast<QuellaroEffect&> (*manager.getLayer (0));
    auto& b = static_cast<QuellaroEffect&> (*manager.getLayer (1));
    // The two layers start with different values, so the checks can tell whose value the link
    // takes over.
    a.canvasDepth = 0.2f;
    b.canvasDepth = 0.6f;

    auto link = control ("canvasStrengthLinkButton");
    a.controlChanged (link.get());
    EXPECT_TRUE (getPaintingLinks().canvasStrengthLinked);
    EXPECT_EQ (getPaintingLinks().canvasStrength, 0.2f);   // the switching layer's value
    EXPECT_EQ (b.getCanvasStrength(), 0.2f);

    // The slider writes the shared value while linked.
    a.setNeedsRender (false);
    // Both flags are cleared because linking may have set them; what is tested next is whether a
    // change made through a reaches b.
    b.setNeedsRender (false);
    *a.getCanvasStrengthField() = 0.9f;
    // This control holds 0, yet the expected value is 0.9. The layer goes by the control's name
    // here and takes the setting from the field, which the real slider would have written already.
    auto slider = control ("canvasStrengthSlider");
    a.controlChanged (slider.get());
    EXPECT_EQ (b.getCanvasStrength(), 0.9f);
    EXPECT_TRUE (b.needsRender());
    EXPECT_EQ (a.canvasDepth, 0.2f);

    // Unlinked, each layer has its own again.
    a.controlChanged (link.get());
    EXPECT_FALSE (getPaintingLinks().canvasStrengthLinked);
    EXPECT_EQ (a.getCanvasStrength(), 0.2f);
    EXPECT_EQ (b.getCanvasStrength(), 0.6f);
    // The field pointer changes with the link, so one obtained while linked must not be kept after
    // unlinking.
    EXPECT_EQ (a.getCanvasStrengthField(), &a.canvasDepth);

    // Linking the finish copies the name too.
    a.overlayTextureFileName = "Artistic_04";
    a.overlayStrength = 0.45f;
    auto finish = control ("artisticFinishLinkButton");
    a.controlChanged (finish.get());
    // The finish link carries two values, name and strength, and b must get both although neither
    // was set on it.
    EXPECT_EQ (b.getArtisticFinishName(), "Artistic_04");
    EXPECT_EQ (b.getArtisticFinishStrength(), 0.45f);
}

TEST (PaintingControls, BracketKeysStepTheMaskBrushWithinItsRange)
{
    FreshShared shared;
    CountingDocument document;
    QuellaroEffect layer;
    layer.setLayerCallback (&document);
    struct Step { float from; juce::juce_wchar key; float to; };
    // A step is 20 and the range is 10 to 400. 395 + 20 = 415 stops at 400 and 25 - 20 = 5 stops
    // at 10; at either limit the size stays put.
    const Step steps[] = { { 395, ']', 400 }, { 400, ']', 400 }, { 120, ']', 140 }, { 25, '[', 10 }, { 10, '[', 10 } };
    for (const auto& s : steps)
    {
        getMaskBrushSettings().size = s.from;
        EXPECT_TRUE (layer.keyPressed (juce::KeyPress ((int) s.key, 0, s.key)));
        EXPECT_EQ (getMaskBrushSettings().size, s.to) << s.from;
    }
    // All five presses record a step, including the two that left the size unchanged.
    EXPECT_EQ (document.undoSteps, 5);
    for (juce::juce_wchar key : { 'B', 'E', 'D' })
        EXPECT_FALSE (layer.keyPressed (juce::KeyPress ((int) key, 0, key)));

    // Keys are ignored while a mask line is drawn.
    SxImageRgbaBytes photo (300, 200);
    LayerRenderInfo info;
    info.runningComposite = &photo;
    // The dab needs the layer's buffers, which take their dimensions from the composite passed in
    // here, so this call comes first.
    layer.ensureRenderBuffer (info);
    // The line is begun and not finished, which keeps the layer in the drawing state for the key
    // press below.
    layer.paintMaskDab (SxPoint (10.0f, 10.0f), true);
    getMaskBrushSettings().size = 100.0f;
    EXPECT_FALSE (layer.keyPressed (juce::KeyPress (']', 0, ']')));
    EXPECT_EQ (getMaskBrushSettings().size, 100.0f);
}

TEST (PaintingControls, DetailEllipsesStopAtFourAndRemoveTheSelected)
{
    FreshShared shared;
    CountingDocument document;
    QuellaroEffect layer;
    layer.setLayerCallback (&document);
    // The centre is half of 300 by 200 and the radii are a fifth: 60 and 40. The angle is checked
    // as a range of 0.1 either way, not as a fixed value.
    const SxEllipse e = layer.makeDefaultEllipse();
    EXPECT_EQ (e.center.x, 150.0f);
    EXPECT_EQ (e.center.y, 100.0f);
    EXPECT_EQ (e.radii.x, 60.0f);
    EXPECT_EQ (e.radii.y, 40.0f);
    EXPECT_LE (std::abs (e.angle), 0.1);
    EXPECT_EQ (e.innerFraction, 0.4);
    EXPECT_TRUE (e.isSelected);

    auto add = control ("addEllipseTool");
    for (int i = 0; i < 5; ++i)
        layer.controlChanged (add.get());
    const auto four = layer.copyEllipses();
    ASSERT_EQ (four.size(), 4u);
    EXPECT_TRUE (four[3].isSelected);
    EXPECT_FALSE (four[0].isSelected);
    EXPECT_EQ (document.undoSteps, 4);   // the fifth did nothing

    auto remove = control ("removeEllipseTool");
    // Takes out the selected ellipse, the fourth. The selection then passes to the first, so
    // pressing remove again always has something to act on until the list is empty.
    layer.controlChanged (remove.get());
    const auto three = layer.copyEllipses();
    ASSERT_EQ (three.size(), 3u);
    EXPECT_TRUE (three[0].isSelected);
    for (int i = 0; i < 3; ++i)
        layer.controlChanged (remove.get());
    EXPECT_TRUE (layer.copyEllipses().empty());
}

TEST (PaintingControls, PaletteChooserAndRandomButton)
{
    FreshShared shared;
    CountingDocument document;
    GardenQuellaroEffect layer;
    layer.setLayerCallback (&document);
    layer.setNeedsRender (false);
    layer.colorPalette = 3;
    auto chooser = control ("colorPaletteStyleSegment");
    // The chooser's value is already in colorPalette; the call copies that palette's colours into
    // the layer, replacing edits made to them.
    layer.controlChanged (chooser.get());
    EXPECT_EQ (layer.palette[0], packColour (255, 188, 193, 104));
    EXPECT_EQ (layer.paletteCount, 5);
    EXPECT_TRUE (layer.needsRender());

    layer.colorPalette = 2;
    layer.controlChanged (chooser.get());
    layer.palette[4] = packColour (255, 1, 2, 3);   // five distinct colours to follow
    const auto before = layer.palette;
    layer.seed = 17.0f;

    // The shared stroke generator's sequence is left as it was.
    setStrokeRandomSeed (99);
    // The first number after seeding with 99 is noted, and the seed is set again. If the shuffle
    // drew from the shared generator without restoring it, the next draw would be a later number
    // of the sequence.
    const float expected = strokeRandomFloat();
    setStrokeRandomSeed (99);
    auto random = control ("randomButton");
    layer.controlChanged (random.get());
    EXPECT_EQ (strokeRandomFloat(), expected);

    const auto shuffled = layer.palette;
    EXPECT_TRUE (std::is_permutation (before.begin(), before.end(), shuffled.begin()));
    // The shuffle works on the current order, so the starting order has to be put back before the
    // same seed can be expected to give the same result.
    layer.palette = before;
    layer.controlChanged (random.get());
    EXPECT_EQ (layer.palette, shuffled);   // the same seed, the same order
}

//==============================================================================
#include "effects/painting/ImpressionEffect.h"
#include "effects/painting/SmudgeEffect.h"
#include "toolkit/widgets/SxLabelSlider.h"
#include "toolkit/widgets/SxLayoutComponent.h"

TEST (PaintingPages, TheAdjustPageAndTheVariantsChanges)
{
    FreshShared shared;
    const char* common[] = { "layerOpacitySlider", "brushSizeSlider", "brushThicknessSlider", "seedSlider",
                             "canvasStrengthSlider", "canvasStrengthLinkButton", "colorEnhanceSlider",
                             "colorEnhanceLinkButton", "strokeColorVariationSlider", "bristleStrengthSlider",
                             "bristleDepthSlider" };
    QuellaroEffect prima;
    SmudgeEffect smudge;
    ImpressionEffect tache;
    GardenQuellaroEffect garden;
    // Goes through the base type, as the program's other code can, so the pages must come from
    // what each variant overrides or inherits.
    for (Layer* layer : std::initializer_list<Layer*> { &prima, &smudge, &tache, &garden })
    {
        layer->buildSettingsInterface();
        for (const char* name : common)
            EXPECT_NE (findOnPages (*layer, name), nullptr) << layer->getTypeName() << " " << name;
    }
    EXPECT_NE (findOnPages (prima, "strokeConformSlider"), nullptr);
    EXPECT_NE (findOnPages (prima, "artisticFinishLinkButton"), nullptr);
    EXPECT_EQ (findOnPages (smudge, "strokeConformSlider"), nullptr);
    EXPECT_EQ (findOnPages (garden, "artisticFinishStrengthSlider"), nullptr);
    EXPECT_NE (findOnPages (garden, "overlayStrengthSlider"), nullptr);
    EXPECT_NE (findOnPages (garden, "randomButton"), nullptr);
    for (const char* name : { "effectStyleSegment", "colorPaletteStyleSegment", "colorPickersComponent" })
        EXPECT_NE (findOnPages (garden, name), nullptr) << name;
    for (const char* name : { "brushStyleImageList", "bristleStyleSegment" })
        EXPECT_NE (findOnPages (prima, name), nullptr) << name;
    EXPECT_NE (findOnPages (prima, "artisticFinishImageList"), nullptr);
    EXPECT_EQ (findOnPages (garden, "artisticFinishImageList"), nullptr);

    // The Tache slider writes its setting; the layer hears it by name.
    auto* angle = dynamic_cast<SxLabelSlider*> (findOnPages (tache, "strokeAngleSlider"));
    ASSERT_NE (angle, nullptr);
    // The synchronous notification runs the listeners before setValue returns, so the layer's
    // field can be read on the next line.
    angle->slider->setValue (0.6, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (tache.strokeAngleAdjust, 0.6f);

    // Linked, the canvas slider shows and writes the shared value.
    auto* canvas = dynamic_cast<SxLabelSlider*> (findOnPages (prima, "canvasStrengthSlider"));
    ASSERT_NE (canvas, nullptr);
    EXPECT_EQ (canvas->slider->valuePointer, &prima.canvasDepth);
    auto* link = dynamic_cast<juce::Button*> (findOnPages (prima, "canvasStrengthLinkButton"));
    ASSERT_NE (link, nullptr);
    link->triggerClick();
    // triggerClick posts a message instead of acting at once. Without this short run of the
    // message loop the link would still be off in the checks below.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_TRUE (getPaintingLinks().canvasStrengthLinked);
    // The slider on the page is redirected to the shared value. If it kept pointing at
    // prima.canvasDepth, moving it would change a value that is not in use while linked.
    EXPECT_EQ (canvas->slider->valuePointer, &getPaintingLinks().canvasStrength);
    EXPECT_TRUE (link->getToggleState());

    for (Layer* layer : std::initializer_list<Layer*> { &prima, &smudge, &tache, &garden })
        layer->destroyControls();
}

#include "effects/EffectsTestSupport.h"
#include "toolkit/widgets/GenericImageList.h"

TEST (PaintingPages, ChoosersShowTheArchiveAndSetTheLayersChoice)
{
    FreshShared shared;
    // Installed before the page is built, so the choosers can read their items and pictures from
    // the archive.
    BuiltArchive archive;
    QuellaroEffect prima;
    prima.buildSettingsInterface();
    prima.refreshControls();
    auto* styles = dynamic_cast<GenericImageList*> (findOnPages (prima, "brushStyleImageList"));
    auto* finishes = dynamic_cast<GenericImageList*> (findOnPages (prima, "artisticFinishImageList"));
    ASSERT_NE (styles, nullptr);
    ASSERT_NE (finishes, nullptr);
    // Eleven matches the brush styles numbered 0 to 10, so a list index can be used as the style
    // number.
    EXPECT_EQ (styles->getItemCount(), 11);
    EXPECT_EQ (finishes->getItemCount(), 5);
    for (auto* list : { styles, finishes })
    {
        EXPECT_EQ (list->callback, &prima);
        EXPECT_EQ (list->getColumns(), 3);
        ASSERT_NE (list->getChooserButton(), nullptr);
        EXPECT_TRUE (list->getChooserButton()->getNormalImage().isValid());
    }
    EXPECT_EQ (styles->getChooserButton()->getTooltip(), "Click to view brush library");
    EXPECT_EQ (finishes->getChooserButton()->getTooltip(), "Change Finish");
    // The chooser shows the layer's current choices.
    EXPECT_EQ (styles->getSelectedIndex(), prima.brushStyle);
    EXPECT_EQ (finishes->getItemNames()[finishes->getSelectedIndex()], prima.getArtisticFinishName());

    // The owner hears of a choice through the list's update.
    styles->selectItem (4);
    // Called directly so the test need not wait for the message loop; the layer's choice is
    // checked after this, not after selectItem.
    styles->handleAsyncUpdate();
    EXPECT_EQ (prima.brushStyle, 4);
    finishes->selectItem (2);
    finishes->handleAsyncUpdate();
    EXPECT_EQ (prima.getArtisticFinishName(), finishes->getItemNames()[2]);
    prima.destroyControls();
}

#include "document/SxBrushTool.h"
#include "document/SxEllipseTool.h"

namespace
{
// Adds the current tool to the counting document. The pointer is not owned and can outlive the
// tool when a layer's controls are destroyed, so the tests compare it and do not follow it.
class ToolDocument : public CountingDocument
{
public:
    void setCurrentTool (SxToolkitTool* tool) override { current = tool; }
    SxToolkitTool* getCurrentTool() override { return current; }
    SxToolkitTool* current = nullptr;
};

// Returns the first match, or null when the layer has no such tool. The cast passes over toolkit
// tools that are not SxTool objects.
SxTool* toolNamed (Layer& layer, const juce::String& name)
{
    for (auto* tool : layer.getToolkitTools())
        if (auto* t = dynamic_cast<SxTool*> (tool); t != nullptr && t->getName() == name)
            return t;
    return nullptr;
}

// Searches the tools' options first and the tools panel last, so for a name used by two tools the
// earlier tool's control is returned. A control of one particular tool has to be looked up in that
// tool's own options.
juce::Component* findInTools (Layer& layer, const juce::String& name)
{
    for (auto* tool : layer.getToolkitTools())
        if (auto* options = tool->getOptionsComponent())
            if (auto* found = findNamed (*options, name))
                return found;
    return layer.getToolsPanel() != nullptr ? findNamed (*layer.getToolsPanel(), name) : nullptr;
}
} // namespace

TEST (PaintingPages, TheToolsShareTheMaskBrushAndFollowTheEllipses)
{
    FreshShared shared;
    ToolDocument document;
    QuellaroEffect layer;
    layer.setLayerCallback (&document);
    layer.buildToolsInterface();
    auto* on = dynamic_cast<SxBrushLineTool*> (toolNamed (layer, "brushOnTool"));
    auto* off = dynamic_cast<SxBrushLineTool*> (toolNamed (layer, "brushOffTool"));
    ASSERT_NE (on, nullptr);
    ASSERT_NE (off, nullptr);
    ASSERT_NE (toolNamed (layer, "ellipseTool"), nullptr);
    // Building the tools also picks one; with fresh shared settings that is the brush-on tool.
    EXPECT_EQ (document.current, on);
    EXPECT_EQ (on->getBrushHardness(), 0.2f);
    EXPECT_EQ (off->getBrushSize(), 120.0f);
    EXPECT_EQ (on->getBrushOpacity(), 0.75f);
    EXPECT_EQ (off->getBrushOpacity(), 1.0f);

    // Either size slider moves both tools and the other slider.
    auto* sizes = dynamic_cast<SxSlider*> (findNamed (*off->getOptionsComponent(), "manualBrushSizeSlider"));
    auto* other = dynamic_cast<SxSlider*> (findNamed (*on->getOptionsComponent(), "manualBrushSizeSlider"));
    ASSERT_NE (sizes, nullptr);
    ASSERT_NE (other, nullptr);
    // The value is set silently and the layer told by hand. The other slider can then have moved
    // only through the layer's handling of the change.
    sizes->slider->setValue (200.0, juce::dontSendNotification);
    layer.controlChanged (sizes);
    EXPECT_EQ (on->getBrushSize(), 200.0f);
    EXPECT_EQ (other->slider->getValue(), 200.0);
    for (const char* name : { "fillButton1", "clearButton2", "invertButton1", "manualBrushOpacitySliderPaintOff" })
        EXPECT_NE (findInTools (layer, name), nullptr) << name;

    // Four ellipses disable adding; none left disables removing and the detail size.
    auto* add = dynamic_cast<juce::Button*> (findInTools (layer, "addEllipseTool"));
    auto* remove = dynamic_cast<juce::Button*> (findInTools (layer, "removeEllipseTool"));
    auto* detail = findInTools (layer, "detailBrushSizeSlider");
    ASSERT_NE (add, nullptr);
    ASSERT_NE (remove, nullptr);
    ASSERT_NE (detail, nullptr);
    // The layer starts without ellipses, so there is nothing to remove yet.
    EXPECT_FALSE (remove->isEnabled());
    for (int i = 0; i < 4; ++i)
        layer.controlChanged (add);
    EXPECT_FALSE (add->isEnabled());
    EXPECT_TRUE (remove->isEnabled());
    // Adding an ellipse also switches to the ellipse tool, so the new shape can be adjusted
    // straight away.
    EXPECT_EQ (document.current, toolNamed (layer, "ellipseTool"));
    for (int i = 0; i < 4; ++i)
        layer.controlChanged (remove);
    EXPECT_TRUE (add->isEnabled());
    EXPECT_FALSE (remove->isEnabled());

    // B, E and D pick the tools and let the key go on; the tool in use is remembered.
    EXPECT_FALSE (layer.keyPressed (juce::KeyPress ('E', 0, 'E')));
    EXPECT_EQ (document.current, off);
    layer.destroyControls();
    // The tool is remembered in the shared settings, not in the layer, which is how it survives
    // the destruction of the tool objects.
    EXPECT_EQ (getMaskBrushSettings().lastTool, MaskBrushSettings::Tool::brushOff);
    layer.buildToolsInterface();
    // Looked up again by name, since off belonged to the tools that were destroyed and must not be
    // used any more.
    EXPECT_EQ (document.current, toolNamed (layer, "brushOffTool"));
    layer.destroyControls();

    // Background Paint has no ellipse tool.
    SmudgeEffect smudge;
    smudge.setLayerCallback (&document);
    smudge.buildToolsInterface();
    EXPECT_EQ (toolNamed (smudge, "ellipseTool"), nullptr);
    EXPECT_EQ (findInTools (smudge, "addEllipseTool"), nullptr);
    smudge.destroyControls();
}

TEST (PaintingPages, TheMaskToolOptionsSitSideBySide)
{
    FreshShared shared;
    ToolDocument document;
    QuellaroEffect layer;
    layer.setLayerCallback (&document);
    layer.buildToolsInterface();
    // The two tools have the same row of controls under different names: suffix 1 or 2, except for
    // the opacity slider, which ends in PaintOn or PaintOff, and the size slider, whose name is
    // the same in both.
    for (const auto& [tool, suffix, which] : { std::make_tuple ("brushOnTool", "1", "PaintOn"),
                                               std::make_tuple ("brushOffTool", "2", "PaintOff") })
    {
        auto* options = toolNamed (layer, tool)->getOptionsComponent();
        ASSERT_NE (options, nullptr);
        const juce::String s (suffix);
        // Left to right, each control shown with room of its own, none over the one before.
        const juce::StringArray row { "manualBrushSizeSlider", "brushOpacityLabel" + s,
                                      "manualBrushOpacitySlider" + juce::String (which), "strokesLabel" + s,
                                      "fillButton" + s, "clearButton" + s, "invertButton" + s };
        // Holds the right edge of the control before. The size slider runs from 65 to 215, so the
        // opacity label may begin at 215 but not at 214.
        int previousRight = 0;
        for (const auto& name : row)
        {
            auto* c = findNamed (*options, name);
            ASSERT_NE (c, nullptr) << name;
            EXPECT_GT (c->getWidth(), 20) << name;
            EXPECT_GE (c->getX(), previousRight) << name;
            previousRight = c->getRight();
        }
        EXPECT_EQ (findNamed (*options, "manualBrushSizeSlider")->getBounds(), juce::Rectangle<int> (65, 6, 150, 21));
    }
    layer.destroyControls();
}

TEST (PaintingPages, TheAdjustPagePaints)
{
    FreshShared shared;
    GardenQuellaroEffect layer;
    layer.buildSettingsInterface();
    ASSERT_FALSE (layer.getSettingsPages().empty());
    auto* page = layer.getSettingsPages().front();
    // Painted off screen: a bare display server without a window manager refuses some of
    // the window properties JUCE sets.
    page->setVisible (true);
    page->setBounds (0, 0, 256, 640);
    // The bounds were set on a page without a parent, so its contents are laid out explicitly
    // before painting.
    if (auto* layout = dynamic_cast<SxLayoutComponent*> (page))
        layout->relayout();

    juce::Image shot (juce::Image::ARGB, 256, 640, true);
    {
        juce::Graphics g (shot);
        g.fillAll (juce::Colour (0xff3a3a3a));
        page->paintEntireComponent (g, true);
    }
    // Labels, slider tracks and the link pictures leave their marks.
    int marked = 0;
    // Counts pixels that differ from the background. 2000 of the 163840 is little more than one
    // percent, enough to tell a painted page from an empty one without depending on fonts.
    for (int y = 0; y < shot.getHeight(); ++y)
        for (int x = 0; x < shot.getWidth(); ++x)
            marked += shot.getPixelAt (x, y) != juce::Colour (0xff3a3a3a) ? 1 : 0;
    EXPECT_GT (marked, 2000);
    const auto file = juce::File (QUELLARO_BINARY_DIR).getChildFile ("effects-adjust-page.png");
    // A JUCE file output stream continues at the end of an existing file, so the old picture is
    // deleted first. The picture is left for viewing and the test does not check it.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (shot, out);

    layer.destroyControls();
}

#include "toolkit/WidgetTestSupport.h"
#include "toolkit/widgets/SxMainTabComponent.h"
#include "toolkit/widgets/SxMainTabController.h"
#include "toolkit/widgets/SxLayoutController.h"
#include "toolkit/widgets/SxScroller.h"

// In a right panel shorter than the page (a small window), the lowest settings can still be
// reached: the page shows a scroll bar and the wheel and a drag move it.
TEST (PaintingPages, TheAdjustPageScrollsInAShortPanel)
{
    using widget_test::mouseEvent;
    FreshShared shared;
    QuellaroEffect prima;
    GardenQuellaroEffect garden;
    for (Layer* layer : std::initializer_list<Layer*> { &prima, &garden })
    {
        SCOPED_TRACE (layer->getTypeName().toStdString());
        layer->buildSettingsInterface();
        SxMainTabController host;
        // 400 is lower than the page's contents; the assertion on the inner height below makes
        // sure of that, as nothing could scroll otherwise.
        host.setSize (256, 400);
        for (auto* page : layer->getSettingsPages())
            if (auto* tab = dynamic_cast<SxMainTabComponent*> (page))
                host.addPage (tab);
        host.selectPageIndex (0, false);
        ASSERT_FALSE (host.getPages().empty());
        auto* page = host.getPages().front();
        auto* scroller = page->getScroller();
        EXPECT_EQ (page->getHeight(), 400);
        EXPECT_EQ (scroller->getHeight(), 400);
        ASSERT_GT (page->getInner()->getHeight(), scroller->getViewHeight());
        EXPECT_TRUE (scroller->getVerticalScrollBar().isVisible());

        // The lowest row starts out of view.
        juce::Component* row = nullptr;
        // The lowest row is found by its bottom edge, because the order of the children need not
        // be their order on the page.
        for (auto* child : page->getController()->getChildren())
            if (row == nullptr || child->getBottom() > row->getBottom())
                row = child;
        ASSERT_NE (row, nullptr);
        // Worked out anew at each call, in the inner component's coordinates, so it can be
        // compared with the view area before and after scrolling.
        auto rowArea = [&] { return page->getInner()->getLocalArea (row, row->getLocalBounds()); };
        EXPECT_FALSE (scroller->getViewArea().contains (rowArea()));

        // A wheel over a row's label bubbles up to the scroller.
        juce::MouseWheelDetails wheel { 0.0f, -1.0f, false, false, false };
        // Twenty turns are meant to reach the end whatever distance one turn covers. The position
        // must stop there, or the last row would leave the view again.
        for (int i = 0; i < 20; ++i)
            page->getInner()->mouseWheelMove (mouseEvent (*page->getInner(), { 20.0f, 20.0f }, 0, { 20.0f, 20.0f }, false),
                                              wheel);
        EXPECT_GT (scroller->getViewPositionY(), 0);
        EXPECT_TRUE (scroller->getViewArea().contains (rowArea()))
            << scroller->getViewArea().toString() << " / " << rowArea().toString();

        // Dragging up by 100 pixels from the top brings the page 100 pixels back down.
        scroller->setViewPosition (0, 0);
        // The view starts at 0 because the wheel had left it lower down. The drag is measured from
        // the press at y = 300, so moving to 200 gives a position of 100.
        scroller->mouseDown (mouseEvent (*scroller, { 100.0f, 300.0f }, 1000, { 100.0f, 300.0f }));
        scroller->mouseDrag (mouseEvent (*scroller, { 100.0f, 200.0f }, 1100, { 100.0f, 300.0f }));
        EXPECT_EQ (scroller->getViewPositionY(), 100);

        // The host lets go of the pages before the layer destroys them, so it is not left holding
        // components that are gone.
        host.clearPages();
        layer->destroyControls();
    }
}

// Each linked row's own control, moved on one layer's page: unlinked it changes that layer
// only; linked it changes every painting layer and renders them all again.
TEST (PaintingPages, ALinkedRowChangedOnOneLayerChangesTheLinkedLayers)
{
    FreshShared shared;
    CountingDocument document;
    LayerManager manager;
    manager.appendLayer (std::make_unique<QuellaroEffect>());
    manager.appendLayer (std::make_unique<ImpressionEffect>());
    manager.appendLayer (std::make_unique<SmudgeEffect>());
    std::vector<QuellaroEffect*> layers;
    for (int i = 0; i < 3; ++i)
    {
        // The cast is unchecked and holds because the three layers appended above are
        // QuellaroEffect objects or derived from it. A layer of another kind must not be added to
        // this list.
        layers.push_back (static_cast<QuellaroEffect*> (manager.getLayer (i)));
        layers.back()->setLayerCallback (&document);
    }
    auto& first = *layers.front();
    // Only the first layer gets a page, so the other two can change through the shared value alone
    // and not through widgets of their own.
    first.buildSettingsInterface();

    using Value = float (QuellaroEffect::*)() const;
    // Pairs a settings key with the getter that yields the value in use, shared or own. The plain
    // field would not show the effect of a link.
    struct Linked { const char* key; Value value; };
    const Linked rows[] = { { "canvasDepth", &QuellaroEffect::getCanvasStrength },
                            { "saturation", &QuellaroEffect::getColorEnhance },
                            { "overlayStrength", &QuellaroEffect::getArtisticFinishStrength } };
    for (const auto& linked : rows)
    {
        SCOPED_TRACE (linked.key);
        // The names of the slider and its link button come from the settings table, so the test
        // follows the table if a control is renamed.
        const auto* row = first.getSettingsTable().find (linked.key);
        ASSERT_NE (row, nullptr);
        ASSERT_TRUE (row->isLinkedAcrossLayers());
        auto* slider = dynamic_cast<SxLabelSlider*> (findOnPages (first, row->componentName));
        auto* link = dynamic_cast<juce::Button*> (findOnPages (first, row->linkButtonName));
        ASSERT_NE (slider, nullptr);
        ASSERT_NE (link, nullptr);
        for (auto* layer : layers)
            *layer->getSettingsTable().find (linked.key)->floatField = 0.1f;
        // The slider shows the fields' value (a random draw may have left it at 0.4 already,
        // where moving it to 0.4 would report nothing).
        slider->slider->setValue (0.1, juce::dontSendNotification);

        // Clears the render flags before moving the slider, so the flags read afterwards belong to
        // this move and not to linking or an earlier row.
        auto moveTo = [&] (double value)
        {
            for (auto* layer : layers)
                layer->setNeedsRender (false);
            slider->slider->setValue (value, juce::sendNotificationSync);
        };
        moveTo (0.4);
        EXPECT_FLOAT_EQ ((first.*linked.value)(), 0.4f);
        EXPECT_FLOAT_EQ ((layers[1]->*linked.value)(), 0.1f);
        EXPECT_FALSE (layers[2]->needsRender());

        // Linking takes over the first layer's 0.4. The move to 0.8 is then a real change, which
        // the slider reports, and it has to reach the other layers.
        first.controlChanged (link);
        moveTo (0.8);
        for (auto* layer : layers)
        {
            EXPECT_FLOAT_EQ ((layer->*linked.value)(), 0.8f) << layer->getTypeName();
            EXPECT_TRUE (layer->needsRender()) << layer->getTypeName();
        }
        // The layers' own values wait for the link to go.
        EXPECT_FLOAT_EQ (*layers[1]->getSettingsTable().find (linked.key)->floatField, 0.1f);
        // Switches the link off again, which brings back the second layer's own 0.1 and leaves the
        // page unlinked at the end of the row.
        first.controlChanged (link);
        EXPECT_FLOAT_EQ ((layers[1]->*linked.value)(), 0.1f);
    }
    first.destroyControls();
}
