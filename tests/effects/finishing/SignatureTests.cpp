/*
 * Checks the signature layer from mask to finished picture: how typed or drawn ink becomes an
 * alpha mask, how stamps carry that mask onto the composite below, and how settings, pages and
 * placement drags drive it. Most tests build a scene that fixes the layer's settings over a flat
 * grey picture, then compare bytes against that grey or an earlier render. Marking the layer
 * before compositing forces a repaint, while compositing alone shows what the layer decides for
 * itself. The stroke generator, resource index, log sink and font box are shared beyond one scene,
 * so the order in which tests touch them matters.
 */
#include "effects/finishing/FinishingTestSupport.h"
#include "effects/finishing/QuellaroSignatureLayer.h"

#include "document/DocumentTestSupport.h"
#include "document/FakeDocumentHost.h"
#include "document/GenericAppDocument.h"
#include "document/SxCenterResizePlacementTool.h"
#include "foundation/data/SxPropertySet.h"
#include "foundation/paint/StrokeRandom.h"
#include "platform/SystemLog.h"
#include "toolkit/widgets/SxComboBox.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Both sides divide by 4, so the drag preview is exactly 24 x 16, and the picture is large enough
// to leave untouched pixels around the signature.
constexpr int W = 96, H = 64;

// The layer is declared last and so destroyed first, while the shell it was given and the images
// named in the render info still exist. Keep that order when adding members.
struct SignatureScene
{
    // Settings that a new layer draws at random, such as the font, colour strength and stamp
    // variation, get fixed values here. Without that, the exact numbers and byte comparisons in
    // the tests would change from run to run.
    SignatureScene()
    {
        // Equal channels make any tint visible: a pixel pulled towards the signature's red ends
        // with red above green and blue.
        below.fill (packColour (255, 128, 128, 128));
        shell.photo = photo.image;
        layer.setLayerCallback (&shell);
        info.resolutionFactor = 1.0f;
        info.baseOutput = photo.image;
        info.runningComposite = &below;
        info.dirtyRect = SxRect (0, 0, W - 1, H - 1);
        layer.opacity = 1.0f;
        layer.text = "Ab";
        // The default face: a random one of the machine's may have no Latin letters.
        layer.fontName = {};
        layer.currentSelectedFont = 0;
        layer.sigStyle = QuellaroSignatureLayer::typeStyle;
        layer.alignmentMode = 1;
        layer.mBrushSize = 0.0f;
        layer.brushThickness = 1.0f;
        layer.sigColorStrength = 1.0f;
        layer.seedValue = 12.4f;
        layer.stampSizeVariation = 0.3f;
        // Alpha comes first, then red, green and blue.
        const uint8_t red[4] = { 255, 230, 20, 10 };
        std::memcpy (layer.sigColor, red, 4);
        setBox (48, 32, 60, 30);
    }
    // The box is given by its centre and full size: (48, 32, 60, 30) covers x 18 to 78 and y 17 to
    // 47. The update comes last, once centre, scale and orientation are all set.
    void setBox (float cx, float cy, float w, float h)
    {
        layer.placement.center = SxPoint (cx, cy);
        layer.placement.scale = SxPoint (w, h);
        layer.placement.orientation = 0.0;
        layer.placement.update();
    }
    // Marks the layer first, so the stamps are painted again even when no setting changed. A test
    // that needs two results copies the first one before calling this again.
    const SxImageRgbaBytes& renderAll (bool final = false)
    {
        layer.setNeedsRender (true);
        return composite (final);
    }
    // Does not mark the layer, so whether it repaints is the layer's own decision. The flag goes
    // into a copy of the info, so a final composite does not make later ones final too.
    const SxImageRgbaBytes& composite (bool final = false)
    {
        LayerRenderInfo copy = info;
        copy.highResolution = final;
        return *layer.getRenderedImage (copy);
    }

    BuiltArchive archive;
    FinishingShell shell;
    TestPhotoHolder photo { W, H, packColour (255, 90, 120, 150) };
    SxImageRgbaBytes below { W, H };
    LayerRenderInfo info;
    QuellaroSignatureLayer layer;
};

// Sizes are compared first, so the byte comparison runs only on pictures of equal dimensions.
bool sameBytes (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    return a.width == b.width && a.height == b.height && std::memcmp (a.getPixels(), b.getPixels(), a.getNumBytes()) == 0;
}

// The mask must hold at least one byte; an empty range has no largest element to read.
int maxByte (const SxImageAlphaByte& m)
{
    return *std::max_element (m.getPixels(), m.getPixels() + m.getNumBytes());
}

// Rows holding ink, as a share of the mask's height.
float inkHeightShare (const SxImageAlphaByte& m)
{
    // The starting values describe an empty range, so a mask with no byte above 64 gives 0. Ink
    // from row 30 to row 69 of 100 gives 40 / 100 = 0.4; fainter edge pixels do not widen it.
    int top = m.height, bottom = -1;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.getRow (y)[x] > 64)
            {
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }
    return bottom < top ? 0.0f : (float) (bottom - top + 1) / (float) m.height;
}
}

TEST (SignatureMasks, TypedTextPeaksAt170PaintedStrokesNear255AndTheFitKeepsItsShareAtEveryFactor)
{
    SignatureScene s;
    const auto typed = s.layer.buildSignatureMask (280, 100, 1.0f);
    ASSERT_NE (typed, nullptr);
    // The average of the three channels is (0 + 255 + 255) / 3 = 170, so fully covered typed ink
    // stops there and does not reach 255.
    EXPECT_EQ (maxByte (*typed), 170) << "(0, 255, 255) text, premultiplied and averaged";

    const float share = inkHeightShare (*typed);
    EXPECT_GT (share, 0.2f);
    // Width, height and factor all double, so the letters should fill the same share of the
    // height. The tolerance of 0.02 is 4 rows of 200.
    const auto twice = s.layer.buildSignatureMask (560, 200, 2.0f);
    EXPECT_NEAR (inkHeightShare (*twice), share, 0.02f) << "preview and export letter alike";

    s.layer.sigStyle = QuellaroSignatureLayer::paintStyle;
    // A stroke as the editor records it: points 20 / 7 apart.
    std::vector<SxPoint> line;
    // The 40 points run from x = 100 to about 211.4 at y = 100. In the 1400 x 500 mask that
    // becomes x 200 to 423 on row 200, so the sample at x = 220 lies well inside the stroke.
    for (int i = 0; i < 40; ++i)
        line.push_back (SxPoint (100.0f + (float) i * 20.0f / 7.0f, 100.0f));
    s.layer.drawLists = { line };
    const auto painted = s.layer.buildSignatureMask (1400, 500, 1.0f);
    // Full strokes: the soft tip's stamps pile up to within a few steps of 255 (the
    // stamping truncates), far above the typed 170.
    EXPECT_GE (maxByte (*painted), 250);
    // Lists map from the 700 x 250 frame: (110, 100) lands at (220, 200).
    EXPECT_GE (painted->getRow (200)[220], 250);
    // This pixel maps back to (10, 10) in the drawing frame, 90 units left of and above the first
    // point, so no stamp reaches it.
    EXPECT_EQ (painted->getRow (20)[20], 0);
}

TEST (SignatureRender, PaintsOnlyAroundThePlacementInItsColourAndRepeatsExactly)
{
    SignatureScene s;
    SxImageRgbaBytes first (W, H);
    // Copied at once, because the repeat check below renders again and needs the first bytes to
    // compare with.
    first.copyPixelsFrom (s.renderAll());
    // The generator is left seeded with the rounded seed + 1000.
    const float after = strokeRandomFloat();
    // The seed 12.4 rounds to 12, giving 1012. The two draws agree only if the render reseeds as
    // its last use of the generator, so nothing else may draw random numbers between the render
    // and the first draw.
    setStrokeRandomSeed (12 + 1000);
    EXPECT_EQ (after, strokeRandomFloat());

    // B = min (max (60 / 96, 0.15), 1) x (0.125 x 25 + 15) at factor 1.
    const float b = 60.0f / 96.0f * (0.125f * 25.0f + 15.0f);
    // Here b is 0.625 x 18.125, about 11.3, so changed pixels may lie from x 6.7 to 89.3 and y 5.7
    // to 58.3. Counting them keeps the test from passing on a picture where nothing was painted.
    int changed = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            const uint32_t p = first.getPixel (x, y);
            if (p == s.below.getPixel (x, y))
                continue;
            ++changed;
            EXPECT_TRUE (x >= 18 - b && x <= 78 + b && y >= 17 - b && y <= 47 + b) << x << ", " << y;
            EXPECT_GT ((int) packedRed (p), (int) packedGreen (p));
            EXPECT_GT ((int) packedRed (p), (int) packedBlue (p));
        }
    EXPECT_GT (changed, 20);

    {
        const auto& again = s.renderAll();
        // The count decides the test; the largest difference only goes into the message, to tell a
        // rounding drift from a different picture.
        int diff = 0, maxd = 0;
        for (size_t i = 0; i < again.getNumBytes(); ++i)
            if (again.getPixels()[i] != first.getPixels()[i])
                ++diff, maxd = std::max (maxd, std::abs ((int) again.getPixels()[i] - (int) first.getPixels()[i]));
        EXPECT_EQ (diff, 0) << "the same settings paint the same; largest difference " << maxd;
    }

    // Moving the box far to the left leaves the right of the picture alone.
    s.setBox (10, 32, 16, 8);
    // The box now spans x 2 to 18. By the formula above the spread is 16 / 96 x 18.125, about 3,
    // so paint ends near x = 21, far short of the columns checked from 60 on.
    const auto& moved = s.renderAll();
    for (int y = 0; y < H; ++y)
        for (int x = 60; x < W; ++x)
            ASSERT_EQ (moved.getPixel (x, y), s.below.getPixel (x, y));

    s.layer.sigColorStrength = 0.01f;
    EXPECT_TRUE (sameBytes (s.renderAll(), s.below)) << "no stamps at strength 0.01";
}

TEST (SignatureRender, WithoutItsStampSheetTheCompositeShowsUnchangedAndTheLossIsLogged)
{
    juce::StringArray lines;
    // The sink holds a reference to the local list, so it has to be replaced before that list goes
    // out of scope.
    platform::setSystemLogSink ([&lines] (const juce::String& line) { lines.add (line); });
    {
        SignatureScene s;
        // The scene is built first and loses its resources before its first render, so it is the
        // render that meets the missing sheet.
        forgetResourceArchiveIndex();
        AppEnvironment::install (nullptr);
        EXPECT_TRUE (sameBytes (s.renderAll(), s.below));
    }
    platform::setSystemLogSink ({});
    EXPECT_TRUE (lines.joinIntoString ("\n").contains ("Brushes_05")) << lines.joinIntoString ("\n");
}

TEST (SignatureRender, TheSignatureSurvivesAFinalCompositeOfTheSameSize)
{
    SignatureScene s;
    SxImageRgbaBytes working (W, H);
    working.copyPixelsFrom (s.renderAll());
    // Guards the comparison at the end: if no signature had been painted, equal pictures would
    // prove nothing.
    ASSERT_FALSE (sameBytes (working, s.below));
    s.composite (true);
    EXPECT_EQ (s.layer.getStrokeImage(), nullptr) << "a final composite frees the stroke image";
    // Nothing marks the layer here, so it must notice by itself that its stroke image is gone and
    // paint it again.
    EXPECT_TRUE (sameBytes (s.composite(), working)) << "the next composite paints it again";
}

TEST (SignatureSettings, TwentyFiveListsSeedVariationAndFontNameRoundTrip)
{
    SignatureScene s;
    // Each list holds different points, so a swapped or repeated list shows up on loading: list 24
    // ends at x = 24 + 3 = 27.
    for (int i = 0; i < 25; ++i)
        s.layer.drawLists.push_back ({ SxPoint ((float) i, 2.0f), SxPoint ((float) i + 3.0f, 40.0f) });
    const auto& fonts = QuellaroSignatureLayer::getFontList();
    ASSERT_GT (fonts.size(), 0);
    // Font ids start at 1, so the id equal to the list's size names the entry at size - 1.
    s.layer.currentSelectedFont = fonts.size();
    s.layer.fontName = fonts[fonts.size() - 1];
    SxPropertySet set;
    s.layer.saveSettings (set, LayerSettingsContext());

    // The keys fit one rule: list i below 18 is stored under "signatureDrawList:" with its first i
    // characters dropped, so list 0 keeps it whole, list 1 loses the s and list 17 is left with
    // the colon. Dropping 18 would leave nothing, so from there on the key ends in the number.
    // Stored sets depend on these exact spellings.
    EXPECT_TRUE (set.containsKey ("signatureDrawList:"));
    EXPECT_TRUE (set.containsKey ("ignatureDrawList:"));
    EXPECT_TRUE (set.containsKey (":")) << "list 17";
    EXPECT_TRUE (set.containsKey ("signatureDrawList18"));
    EXPECT_TRUE (set.containsKey ("signatureDrawList24"));

    // Another machine: the index points elsewhere, the name wins.
    set.setIntValue ("currentSelectedFont", 1);
    QuellaroSignatureLayer loaded;
    loaded.setLayerCallback (&s.shell);
    loaded.loadSettings (set, LayerSettingsContext());
    ASSERT_EQ (loaded.drawLists.size(), 25u);
    EXPECT_FLOAT_EQ (loaded.drawLists[24][1].x, 27.0f);
    EXPECT_FLOAT_EQ (loaded.seedValue, 12.4f);
    EXPECT_FLOAT_EQ (loaded.stampSizeVariation, 0.3f);
    EXPECT_EQ (loaded.getTypefaceName(), fonts[fonts.size() - 1]);
    EXPECT_EQ (loaded.currentSelectedFont, fonts.size());
    EXPECT_FLOAT_EQ (loaded.placement.center.x, 48.0f);
    EXPECT_FLOAT_EQ (loaded.placement.scale.x, 60.0f);

    // A count past the lists held reads only those; older sets without the new keys read 0.
    set.setIntValue ("numOfDrawLists", 1000);
    set.removeValue ("signatureDrawList20");
    set.removeValue ("seed");
    set.removeValue ("stampSizeVariation");
    loaded.loadSettings (set, LayerSettingsContext());
    EXPECT_EQ (loaded.drawLists.size(), 20u);
    EXPECT_EQ (loaded.seedValue, 0.0f);
    EXPECT_EQ (loaded.stampSizeVariation, 0.0f);

    set.setStringValue ("overlayTextureFileName", "Artistic_03.png");
    // That is 10000 characters, ten times what loading keeps.
    set.setStringValue ("text", juce::String::repeatedString ("ab", 5000));
    loaded.loadSettings (set, LayerSettingsContext());
    EXPECT_EQ (loaded.overlayTextureFileName, "Artistic_03");
    EXPECT_EQ (loaded.text.length(), 1000) << "a stored text is held to a signature's length";
}

TEST (SignatureSettings, NewLayersPickAFontAmongAllIdsAndRandomiseInRange)
{
    const int n = QuellaroSignatureLayer::getFontList().size();
    // The settings are drawn at random, so several layers are made to sample the ranges; a single
    // one could land inside by luck.
    for (int i = 0; i < 20; ++i)
    {
        QuellaroSignatureLayer layer;
        EXPECT_GE (layer.currentSelectedFont, 1);
        EXPECT_LE (layer.currentSelectedFont, n);
        EXPECT_EQ (layer.sigStyle, QuellaroSignatureLayer::typeStyle);
        EXPECT_GE (layer.sigColorStrength, 0.75f);
        EXPECT_GE (layer.stampSizeVariation, 0.25f);
        EXPECT_LE (layer.stampSizeVariation, 0.6f);
        EXPECT_EQ (layer.text, "Signature");
    }
}

TEST (SignaturePages, StylesSwapGroupsTypingWaitsForApplyAndTheFontBoxOutlivesThePage)
{
    SignatureScene s;
    s.layer.buildSettingsInterface();
    auto* typeGroup = findOnPages (s.layer, "typeGroup");
    auto* paintGroup = findOnPages (s.layer, "paintGroup");
    ASSERT_NE (typeGroup, nullptr);
    ASSERT_NE (paintGroup, nullptr);
    EXPECT_EQ (typeGroup->getAlpha(), 1.0f);
    EXPECT_EQ (paintGroup->getAlpha(), 0.0f);
    // Both groups stay on the page and only their alpha changes; setting the style alone does not
    // move it until the controls are refreshed.
    s.layer.sigStyle = QuellaroSignatureLayer::paintStyle;
    s.layer.refreshControls();
    EXPECT_EQ (typeGroup->getAlpha(), 0.0f);
    EXPECT_EQ (paintGroup->getAlpha(), 1.0f);

    auto* editor = dynamic_cast<juce::TextEditor*> (findOnPages (s.layer, "SxRipTextItemTextEditor"));
    auto* apply = dynamic_cast<juce::Button*> (findOnPages (s.layer, "ripTextItemApplyButton"));
    ASSERT_NE (editor, nullptr);
    ASSERT_NE (apply, nullptr);
    s.layer.setNeedsRender (false);
    editor->setText ("Quellaro", true);
    // Called directly, so the checks below do not depend on when the editor delivers its own
    // change message.
    s.layer.textEditorTextChanged (*editor);
    EXPECT_EQ (s.layer.text, "Quellaro");
    EXPECT_TRUE (apply->isEnabled());
    EXPECT_FALSE (s.layer.needsRender()) << "typing does not render";
    // Taken before Apply, as the base for two checks: Apply adds one step, and the font choice
    // after it adds none.
    const int undo = s.shell.undoSteps;
    s.layer.controlChanged (apply);
    EXPECT_FALSE (apply->isEnabled());
    EXPECT_TRUE (s.layer.needsRender());
    EXPECT_EQ (s.shell.undoSteps, undo + 1);

    // A font choice renders at once, without an undo step.
    s.layer.setNeedsRender (false);
    auto& box = QuellaroSignatureLayer::getFontComboBox();
    ASSERT_GT (box.getNumItems(), 1);
    box.setSelectedId (1, juce::dontSendNotification);  // the box's first selection tells nobody
    box.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (s.layer.currentSelectedFont, 2);
    EXPECT_EQ (s.layer.getTypefaceName(), QuellaroSignatureLayer::getFontList()[1]);
    EXPECT_TRUE (s.layer.needsRender());
    EXPECT_TRUE (apply->isEnabled());
    EXPECT_EQ (s.shell.undoSteps, undo + 1);

    // The page's preview shows the draw lists at twice their coordinates.
    s.layer.drawLists = { { SxPoint (50, 60), SxPoint (52, 60) } };
    s.layer.destroyControls();
    auto& fonts = QuellaroSignatureLayer::getFontComboBox();
    EXPECT_EQ (fonts.getParentComponent(), nullptr) << "taken off the page before it went";
    s.layer.buildSettingsInterface();
    EXPECT_EQ (fonts.getParentComponent(), findOnPages (s.layer, "typeGroup"));
    EXPECT_EQ (&QuellaroSignatureLayer::getFontComboBox(), &fonts);
    ASSERT_NE (s.layer.getCanvasImage(), nullptr);
    // The point (50, 60) doubles to column 100, row 120. Blank canvas is 255, so any lower value
    // there is ink.
    EXPECT_LT (s.layer.getCanvasImage()->getRow (120)[100], 255);

    // A new picture blanks the canvas the page's surface draws on, in place, and recentres.
    auto* canvas = s.layer.getCanvasImage();
    // The centre moves to half the new width, 200 / 2 = 100, and the box width goes from 60 to
    // 700, the width of the drawing frame.
    TestPhotoHolder larger (200, 100);
    s.layer.releaseRenderCaches (larger.image);
    EXPECT_EQ (s.layer.getCanvasImage(), canvas);
    EXPECT_EQ (s.layer.getCanvasImage()->getRow (120)[100], 255);
    EXPECT_FLOAT_EQ (s.layer.placement.center.x, 100.0f);
    EXPECT_FLOAT_EQ (s.layer.placement.scale.x, 700.0f);
    s.layer.destroyControls();
}

TEST (SignaturePages, ADragShowsAQuarterSizePreviewOfTheMaskAndTheReleaseRenders)
{
    SignatureScene s;
    s.layer.buildSettingsInterface();
    s.layer.buildToolsInterface();
    // The drag preview is made from the mask, so a render has to come before the first drag step.
    s.renderAll();
    ASSERT_NE (s.layer.getPlacementPreviewMask(), nullptr);

    FakeDocumentHost host;
    GenericAppDocument document (false, host);
    document.setBounds (0, 0, W, H);
    HeldImage white (W, H, packColour (255, 255, 255, 255));
    document.setImage (white.get());
    // With zoom 1 and no offset, document and picture coordinates are the same, which keeps the
    // box arithmetic below simple.
    document.zoom = 1.0f;
    document.offsetX = document.offsetY = 0.0f;
    auto* tool = s.layer.getPlacementTool();
    ASSERT_NE (tool, nullptr);
    EXPECT_TRUE (tool->reportWhileDragging);
    tool->document = &document;

    s.layer.setNeedsRender (false);
    // The last argument tells a drag step (false) from the release (true).
    s.layer.placementChanged (tool, &s.layer.placement, s.layer.placement, false);
    const auto* overlay = s.layer.getPlacementOverlay();
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->width, W / 4);
    EXPECT_EQ (overlay->height, H / 4);
    int darkest = 0;
    for (int y = 0; y < overlay->height; ++y)
        for (int x = 0; x < overlay->width; ++x)
        {
            const int a = packedAlpha (overlay->getPixel (x, y));
            darkest = std::max (darkest, a);
            if (a > 0)
            {
                // A quarter of the box is x 4.5 to 19.5 and y 4.25 to 11.75, widened here to whole
                // pixels.
                EXPECT_TRUE (x >= 4 && x <= 20 && y >= 4 && y <= 12) << "inside the quarter-size box";
            }
        }
    EXPECT_GT (darkest, 0);
    // 170 x 155 / 255 is 103.3, which truncates to 103.
    EXPECT_LE (darkest, 103) << "typed ink of 170 at 155 / 255";
    EXPECT_FALSE (s.layer.needsRender()) << "a drag step only previews";

    s.layer.placementChanged (tool, &s.layer.placement, s.layer.placement, true);
    EXPECT_EQ (s.layer.getPlacementOverlay(), nullptr);
    EXPECT_TRUE (s.layer.needsRender());
    s.layer.destroyControls();
}

// The faces offered draw Latin letters: one that covers another script only would sign in
// missing-glyph boxes. (Checked with the faces this machine has; none of them is needed.)
TEST (SignatureSettings, OnlyFacesThatDrawLatinLettersAreOffered)
{
    const auto all = juce::Font::findAllTypefaceNames();
    const auto& offered = QuellaroSignatureLayer::getFontList();
    // Font ids run from 1 to the list's size, so an empty list would leave a new layer no valid id
    // to pick.
    EXPECT_FALSE (offered.isEmpty());
    for (const char* oneScript : { "Noto Sans Ogham", "Noto Sans Runic", "Noto Sans Cherokee" })
        if (all.contains (oneScript))
            EXPECT_FALSE (offered.contains (oneScript)) << oneScript;
    for (const char* latin : { "DejaVu Sans", "Noto Serif", "Noto Sans" })
        if (all.contains (latin))
            EXPECT_TRUE (offered.contains (latin)) << latin;
}
