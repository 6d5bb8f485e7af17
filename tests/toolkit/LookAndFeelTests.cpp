/*
 * Paints with the toolkit's look-and-feel classes into images in memory and checks pixels, sizes
 * and colours; some tests look at typefaces, alert sounds or the mouse wheel instead. Typically a
 * drawing method is called inside paintImage, and the result is read pixel by pixel with
 * colourNear or as a whole with summariseInk. The look-and-feels are mostly locals that components
 * point to without owning, so a component that was given one is set back to nullptr before the
 * test ends. The alert bell hook is shared state and is cleared in the same way.
 */
#include "toolkit/FakeToolkitHost.h"
#include "toolkit/WidgetTestSupport.h"
#include "toolkit/core/SxComponent.h"
#include "platform/AlertSound.h"
#include "platform/FontCoverage.h"
#include "toolkit/lookandfeel/FallbackTypeface.h"
#include "toolkit/lookandfeel/SxMainLookAndFeel.h"
#include "toolkit/lookandfeel/SxMainWindowLookAndFeel.h"
#include "toolkit/lookandfeel/SxNoDisableButton.h"
#include "toolkit/lookandfeel/SxScrollerLookAndFeel.h"
#include "toolkit/lookandfeel/SxSliderLookAndFeel.h"
#include "toolkit/widgets/SxSliderLabelComp.h"

#include <gtest/gtest.h>
#include <juce_gui_extra/juce_gui_extra.h>

using widget_test::colourNear;

namespace
{
// Paints into a fresh image, optionally over a background colour.
template <typename Paint>
juce::Image paintImage (int w, int h, Paint&& paint, juce::Colour background = juce::Colours::transparentBlack)
{
    // The image starts out cleared, so with the default background an untouched pixel keeps alpha
    // 0 and can be told from a drawn one.
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.fillAll (background);
    paint (g);
    return image;
}

// The strongest alpha and the leftmost column where the alpha passes a threshold.
struct InkSummary
{
    int maxAlpha = 0;
    // Stays -1 when no pixel reaches the threshold.
    int leftmost = -1;
};

// Goes column by column, so the first pixel that reaches the threshold gives the leftmost column.
// The maximum is taken over all pixels, whatever the threshold. It measures alpha, so the picture
// must have been painted over a transparent background.
InkSummary summariseInk (const juce::Image& image, int threshold = 40)
{
    InkSummary s;
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const int a = image.getPixelAt (x, y).getAlpha();
            s.maxAlpha = juce::jmax (s.maxAlpha, a);
            if (a >= threshold && s.leftmost < 0)
                s.leftmost = x;
        }
    return s;
}
}

//==============================================================================
TEST (SxMainLookAndFeel, TooltipSizeLayoutAndColours)
{
    SxMainLookAndFeel lf;
    juce::LookAndFeel_V2 base;
    // Large enough for (100, 100) to lie in the upper left quarter, where the tip goes to the
    // right of and below the mouse.
    const juce::Rectangle<int> parent (0, 0, 2000, 1000);

    // One short line lays out the same in both, so only the margins differ.
    const auto ours = lf.getTooltipBounds ("Brush size", { 100, 100 }, parent);
    const auto theirs = base.getTooltipBounds ("Brush size", { 100, 100 }, parent);
    // JUCE's base class adds 14 to the text's width and 6 to its height; ours adds 8 to both.
    // Taking the base margin off first leaves the text size, so the check does not depend on the
    // installed font.
    EXPECT_EQ (ours.getWidth(), theirs.getWidth() - 14 + 8);
    EXPECT_EQ (ours.getHeight(), theirs.getHeight() - 6 + 8);
    // The offset from the mouse is the base class's own, 24 across and 6 down.
    EXPECT_EQ (ours.getPosition(), juce::Point<int> (124, 106));
    int w = 0, h = 0;
    lf.getTooltipSize ("Brush size", w, h);
    EXPECT_EQ (ours.getWidth(), w);

    // A long tip wraps within 300 px.
    const juce::String longTip = juce::String::repeatedString ("Paints the strokes again with the chosen settings. ", 4);
    lf.getTooltipSize (longTip, w, h);
    // 300 of text and 8 of margin. The lower bounds make sure that the tip really uses the width
    // and runs to more than three lines.
    EXPECT_LE (w, 308);
    EXPECT_GT (w, 200);
    EXPECT_GT (h, 3 * 13);

    const auto tip = paintImage (120, 30, [&] (juce::Graphics& g) { lf.drawTooltip (g, "Wy", 120, 30); });
    EXPECT_TRUE (colourNear (tip.getPixelAt (0, 0), juce::Colours::white));
    EXPECT_TRUE (colourNear (tip.getPixelAt (119, 15), juce::Colours::white));
    // Right of the two short letters and inside the white outline, so this is plain background.
    EXPECT_TRUE (colourNear (tip.getPixelAt (80, 20), juce::Colour (0xff424242)));
    // The text starts at (4, 3): nothing bright left of it, white ink right of it.
    int brightLeft = 0, brightText = 0;
    // The loops leave out the first and last rows and column 0, which hold the white outline and
    // would count as bright.
    for (int y = 1; y < 29; ++y)
        for (int x = 1; x < 60; ++x)
            if (tip.getPixelAt (x, y).getRed() > 200)
                ++(x < 4 || y < 3 ? brightLeft : brightText);
    EXPECT_EQ (brightLeft, 0);
    EXPECT_GT (brightText, 10);
}

TEST (SxMainLookAndFeel, PopupBackgroundStripesAndSeparator)
{
    SxMainLookAndFeel lf;
    const auto bg = paintImage (20, 10, [&] (juce::Graphics& g) { lf.drawPopupMenuBackground (g, 20, 10); });
    // The translucent blue is blended over white first, because the painted picture holds the
    // blended colour. Rows 0, 3, 6 and 9 carry it.
    const auto stripe = juce::Colours::white.overlaidWith (juce::Colour (0x2badd8e6));
    for (int y = 0; y < 10; ++y)
        EXPECT_TRUE (colourNear (bg.getPixelAt (10, y), y % 3 == 0 ? stripe : juce::Colours::white)) << y;

    // Over mid grey: the dark line sits around y = 4, the light one around y = 5.
    const juce::Colour grey (0xff808080);
    // On mid grey both halves of the separator show: one line darkens it and the other lightens
    // it. On white the light line would be lost.
    const auto sep = paintImage (100, 8, [&] (juce::Graphics& g) {
        lf.drawPopupMenuItem (g, { 0, 0, 100, 8 }, true, true, false, false, false, "x", {}, nullptr, nullptr);
    }, grey);
    EXPECT_LT (sep.getPixelAt (50, 3).getRed(), 0x80);
    EXPECT_GT (sep.getPixelAt (50, 5).getRed(), 0x80);
    // Points just above and below the pair of lines and near both ends, which must keep the
    // background.
    for (auto p : { juce::Point<int> (50, 2), juce::Point<int> (50, 6), juce::Point<int> (4, 4), juce::Point<int> (95, 4) })
        EXPECT_TRUE (colourNear (sep.getPixelAt (p.x, p.y), grey)) << p.toString();
}

TEST (SxMainLookAndFeel, PopupItemTextPlacementHighlightAndInactive)
{
    SxMainLookAndFeel lf;
    // Paints one item on a transparent background, so without a highlight the text is the only
    // ink. A null colour leaves the text in the default colour.
    auto item = [&] (bool active, bool highlighted, const juce::Colour* colour) {
        return paintImage (200, 20, [&] (juce::Graphics& g) {
            lf.drawPopupMenuItem (g, { 0, 0, 200, 20 }, false, active, highlighted, false, false, "HHHH", {},
                                  nullptr, colour);
        });
    };

    const auto plain = summariseInk (item (true, false, nullptr));
    // The text area starts at about 25. The few pixels of play allow for the blank space at the
    // left of the letter.
    EXPECT_GE (plain.leftmost, 25);
    EXPECT_LE (plain.leftmost, 28);
    EXPECT_GT (plain.maxAlpha, 240);

    const auto inactive = summariseInk (item (false, false, nullptr), 10);
    // From a full 255 this expects about 76, give or take 8.
    EXPECT_NEAR (inactive.maxAlpha, 0.3 * plain.maxAlpha, 8);

    const juce::Colour red (0xffff0000);
    const auto redText = item (true, false, &red);
    bool sawRed = false;
    // Which pixels are fully covered depends on the font, so the search goes along the middle row
    // until one is close to pure red.
    for (int x = 25; x < 60 && ! sawRed; ++x)
        sawRed = colourNear (redText.getPixelAt (x, 10), red, 20);
    EXPECT_TRUE (sawRed);

    // Highlight keeps a 1-px margin.
    const auto highlighted = item (false, true, nullptr);
    EXPECT_EQ (highlighted.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_TRUE (colourNear (highlighted.getPixelAt (150, 1), juce::Colour (0x991111aa)));
}

TEST (SxMainLookAndFeel, MenuBarShinyWhenEnabledFlatAndFadedWhenDisabled)
{
    SxMainLookAndFeel lf;
    // The bar has no menu model. It is just passed to the drawing methods, which look at its
    // enabled state.
    juce::MenuBarComponent bar (nullptr);
    bar.setLookAndFeel (&lf);
    bar.setSize (200, 24);

    const auto shiny = paintImage (200, 24, [&] (juce::Graphics& g) { lf.drawMenuBarBackground (g, 200, 24, false, bar); });
    const auto lower = shiny.getPixelAt (100, 18);
    EXPECT_GT (lower.getBlue(), lower.getRed()); // the bluish lower half of the gradient
    EXPECT_TRUE (colourNear (shiny.getPixelAt (100, 2), juce::Colours::white, 3));

    // The mouse is over the item and no menu is open, which is enough for the highlight.
    const auto item = paintImage (80, 24, [&] (juce::Graphics& g) {
        lf.drawMenuBarItem (g, 80, 24, 0, "File", true, false, true, bar);
    });
    EXPECT_TRUE (colourNear (item.getPixelAt (1, 1), juce::Colour (0x991111aa)));

    bar.setEnabled (false);
    const auto flat = paintImage (200, 24, [&] (juce::Graphics& g) { lf.drawMenuBarBackground (g, 200, 24, false, bar); });
    // The same point that was bluish in the enabled bar is plain white now.
    EXPECT_TRUE (colourNear (flat.getPixelAt (100, 18), juce::Colours::white));
    // The item is marked as under the mouse and open, yet it must not be highlighted: the
    // highlight's alpha of 0x99, 153, would exceed the expected 128.
    const auto faded = summariseInk (paintImage (80, 24, [&] (juce::Graphics& g) {
        lf.drawMenuBarItem (g, 80, 24, 0, "File", true, true, true, bar);
    }), 10);
    EXPECT_NEAR (faded.maxAlpha, 128, 3);
    bar.setLookAndFeel (nullptr);
}

TEST (SxMainLookAndFeel, FileNamesInOtherScriptsDrawWithAFaceThatHasThem)
{
    SxMainLookAndFeel lookAndFeel;
    const juce::Font font (15.0f);
    auto typeface = lookAndFeel.getTypefaceForFont (font);
    auto* fallback = dynamic_cast<FallbackTypeface*> (typeface.get());
    ASSERT_NE (fallback, nullptr);
    // The qualified call goes past the override and gets the plain face, with which the fallback
    // is compared.
    auto own = lookAndFeel.juce::LookAndFeel_V2::getTypefaceForFont (font);

    // Latin text lays out exactly as in the own face.
    const juce::String latin ("Harbour at dusk, Kerning AV Wa.jpg");
    EXPECT_FLOAT_EQ (fallback->getStringWidth (latin), own->getStringWidth (latin));

    const juce::String name (juce::CharPointer_UTF8 ("\xe6\xb5\xb7\xe8\xbe\xba caf\xc3\xa9 \xd8\xb3.jpg")); // sea shore, cafe, Arabic seen
    // Everything below needs a face with the first character. The Latin check above has already
    // run by then, so it counts on machines without one too.
    if (platform::fontFileForCharacter (name[0]) == juce::File())
        GTEST_SKIP() << "no installed font has Japanese characters (fonts-noto-cjk)";
    juce::Array<int> glyphs, ownGlyphs;
    juce::Array<float> offsets, ownOffsets;
    fallback->getGlyphPositions (name, glyphs, offsets);
    own->getGlyphPositions (name, ownGlyphs, ownOffsets);
    // One glyph for each character: a character that the own face lacks must be neither dropped
    // nor doubled, or the positions would no longer match the text.
    ASSERT_EQ (glyphs.size(), name.length());
    // Rising offsets mean that each glyph has a width, including those taken from another face.
    for (int i = 1; i < offsets.size(); ++i)
        EXPECT_GT (offsets[i], offsets[i - 1]) << i;
    // The Japanese letters are no longer the own face's box: their outlines differ from
    // it and from each other.
    juce::Path first, second, box;
    ASSERT_TRUE (fallback->getOutlineForGlyph (glyphs[0], first));
    ASSERT_TRUE (fallback->getOutlineForGlyph (glyphs[1], second));
    // The result is not asserted. If the own face drew nothing for the character, the empty bounds
    // would still differ from the real outline.
    own->getOutlineForGlyph (ownGlyphs[0], box);
    EXPECT_NE (first.getBounds(), box.getBounds());
    EXPECT_NE (first.getBounds(), second.getBounds());
    // Outlines are in units of the font height, so this rules out an empty or tiny shape.
    EXPECT_GT (first.getBounds().getHeight(), 0.3f);
}

TEST (SxNoDisableButton, DisabledLabelsKeepFullOpacity)
{
    SxMainLookAndFeel mainLf;
    SxNoDisableButton noDisable;
    juce::Label label ({}, "MMMM");
    label.setSize (120, 30);
    label.setFont (juce::Font (24.0f));
    label.setColour (juce::Label::textColourId, juce::Colours::black);
    // A strong outline gives a second place to read the opacity, apart from the black text.
    label.setColour (juce::Label::outlineColourId, juce::Colour (0xffff0000));
    label.setEnabled (false);

    // Draws the label with the given look-and-feel and takes the pointer away again, so that the
    // label never outlives the one it points to.
    auto paintWith = [&] (juce::LookAndFeel& lf) {
        label.setLookAndFeel (&lf);
        auto image = paintImage (120, 30, [&] (juce::Graphics& g) { lf.drawLabel (g, label); });
        label.setLookAndFeel (nullptr);
        return image;
    };

    const auto full = paintWith (noDisable);
    const auto faded = paintWith (mainLf);
    EXPECT_TRUE (colourNear (full.getPixelAt (0, 15), juce::Colour (0xffff0000)));
    // Alpha 0x80 is 128, half of full, and the text below must fade to the same value.
    EXPECT_TRUE (colourNear (faded.getPixelAt (0, 15), juce::Colour (0x80ff0000), 3));
    // Clipping 2 pixels from each side leaves out the red outline, so the maximum comes from the
    // letters alone.
    EXPECT_GT (summariseInk (full.getClippedImage ({ 2, 2, 116, 26 })).maxAlpha, 240);
    EXPECT_NEAR (summariseInk (faded.getClippedImage ({ 2, 2, 116, 26 })).maxAlpha, 128, 3);
    EXPECT_EQ (SxNoDisableButton::getShared(), SxNoDisableButton::getShared());
}

TEST (SxMainLookAndFeel, AlertSoundsOnlyWhileAllowed)
{
    FakeToolkitHost host;
    SxMainLookAndFeel lf;
    int rings = 0;
    // The hook counts rings in a local variable by reference, so it has to be cleared before the
    // test returns.
    platform::setAlertBellHook ([&] { ++rings; });

    // The call is still made while sound is forbidden; the look-and-feel asks the host itself.
    host.soundAllowed = false;
    lf.playAlertSound();
    EXPECT_EQ (rings, 0);
    host.soundAllowed = true;
    lf.playAlertSound();
    lf.playAlertSound();
    EXPECT_EQ (rings, 2);

    // Modal refusal sounds the look-and-feel's alert, so it too follows the permission.
    auto panel = std::make_unique<SxComponent> ("panel");
    panel->setLookAndFeel (&lf);
    for (bool allowed : { false, true })
    {
        rings = 0;
        // Here the permission is handed over with the panel. The panel has to be modal when the
        // refused input arrives, and it is released in each round so that the next one starts
        // without it.
        host.beginModalPanel (panel.get(), allowed);
        panel->inputAttemptWhenModal();
        EXPECT_EQ (rings, allowed ? 1 : 0);
        host.endModalPanel (panel.get());
    }
    panel->setLookAndFeel (nullptr);
    platform::setAlertBellHook ({});
}

//==============================================================================
TEST (SxMainWindowLookAndFeel, DarkMenusAndBubbles)
{
    SxMainWindowLookAndFeel lf;
    const juce::Colour whiteSmoke (0xfff5f5f5);

    const auto bg = paintImage (20, 10, [&] (juce::Graphics& g) { lf.drawPopupMenuBackground (g, 20, 10); });
    // There are no stripes in this menu, so every row must match exactly, with a tolerance of 0.
    for (int y = 0; y < 10; ++y)
        EXPECT_TRUE (colourNear (bg.getPixelAt (10, y), juce::Colour (0xff404040), 0)) << y;

    // The highlight covers the whole item, and the text stays whitesmoke whatever the item asks.
    const juce::Colour red (0xffff0000);
    const auto item = paintImage (200, 20, [&] (juce::Graphics& g) {
        lf.drawPopupMenuItem (g, { 0, 0, 200, 20 }, false, true, true, false, false, "HHHH", {}, nullptr, &red);
    });
    EXPECT_TRUE (colourNear (item.getPixelAt (0, 0), juce::Colour (0xff5e5e5e), 0));
    EXPECT_TRUE (colourNear (item.getPixelAt (199, 19), juce::Colour (0xff5e5e5e), 0));
    int brightest = 0;
    for (int x = 25; x < 70; ++x)
        for (int y = 0; y < 20; ++y)
        {
            const auto p = item.getPixelAt (x, y);
            // Background and text are both neutral greys, and so is any blend of them at the
            // letters' edges. A trace of the requested red would set the red and blue values
            // apart.
            EXPECT_LE (std::abs (p.getRed() - p.getBlue()), 2);
            brightest = juce::jmax (brightest, (int) p.getRed());
        }
    // The brightest pixel is a fully covered one and shows the text colour itself, 0xf5 or 245.
    EXPECT_NEAR (brightest, 0xf5, 2);

    auto plainItem = [&] (bool active) {
        return summariseInk (paintImage (200, 20, [&] (juce::Graphics& g) {
            lf.drawPopupMenuItem (g, { 0, 0, 200, 20 }, false, active, false, false, false, "HHHH", {}, nullptr, nullptr);
        }), 10);
    };
    EXPECT_NEAR (plainItem (false).maxAlpha, 0.3 * plainItem (true).maxAlpha, 8);

    juce::MenuBarComponent bar (nullptr);
    bar.setSize (200, 24);
    const auto barBg = paintImage (200, 24, [&] (juce::Graphics& g) { lf.drawMenuBarBackground (g, 200, 24, false, bar); });
    EXPECT_TRUE (colourNear (barBg.getPixelAt (100, 12), juce::Colour (0xff282828), 0));
    // An open menu's title takes the popup's background colour, 0xff404040, so the two look
    // joined.
    const auto open = paintImage (80, 24, [&] (juce::Graphics& g) { lf.drawMenuBarItem (g, 80, 24, 0, "File", false, true, true, bar); });
    EXPECT_TRUE (colourNear (open.getPixelAt (1, 1), juce::Colour (0xff404040), 0));
    bar.setEnabled (false);
    const auto faded = summariseInk (paintImage (80, 24, [&] (juce::Graphics& g) {
        lf.drawMenuBarItem (g, 80, 24, 0, "File", true, true, true, bar);
    }), 10);
    EXPECT_NEAR (faded.maxAlpha, 128, 3); // the bar's text colour (black) at half alpha

    // Both results fit a fifth of the shorter side with a limit of 15: 20 / 5 = 4, while 200 / 5 =
    // 40 is cut to 15.
    EXPECT_FLOAT_EQ (SxMainWindowLookAndFeel::getBubbleArrowBaseWidth ({ 0, 0, 50, 20 }), 4.0f);
    EXPECT_FLOAT_EQ (SxMainWindowLookAndFeel::getBubbleArrowBaseWidth ({ 0, 0, 200, 200 }), 15.0f);

    // BubbleComponent is abstract, so the two required methods are filled in with the least that
    // compiles. The body and tip are passed straight to drawBubble, not worked out from the
    // content size.
    struct Bubble : juce::BubbleComponent
    {
        void getContentSize (int& w, int& h) override { w = h = 1; }
        void paintContent (juce::Graphics&, int, int) override {}
    } bubble;
    // The body spans (10, 10) to (110, 60) and the tip lies 15 below it. The points read are the
    // body's centre, its top edge and a corner outside.
    const auto drawn = paintImage (120, 80, [&] (juce::Graphics& g) {
        lf.drawBubble (g, bubble, { 60.0f, 75.0f }, { 10.0f, 10.0f, 100.0f, 50.0f });
    });
    EXPECT_TRUE (colourNear (drawn.getPixelAt (60, 35), juce::Colour (0xff3a3a3a), 0));
    EXPECT_GT (drawn.getPixelAt (60, 10).getRed(), 0xa0); // the translucent white outline
    EXPECT_EQ (drawn.getPixelAt (2, 2).getAlpha(), 0);

    // An empty body is safe to draw; nothing lands away from the tip.
    const auto tipOnly = paintImage (40, 40, [&] (juce::Graphics& g) {
        lf.drawBubble (g, bubble, { 20.0f, 20.0f }, { 20.0f, 20.0f, 0.0f, 0.0f });
    });
    EXPECT_EQ (tipOnly.getPixelAt (5, 5).getAlpha(), 0);
    EXPECT_EQ (tipOnly.getPixelAt (35, 35).getAlpha(), 0);
}

//==============================================================================
TEST (SxSliderLookAndFeel, TwoColourTrackAndBar)
{
    SxSliderLookAndFeel lf;
    EXPECT_EQ (lf.findColour (juce::ColourSelector::labelTextColourId), juce::Colour (0xffffffff));
    // The shared instance is made once and the same pointer comes back each time.
    EXPECT_EQ (getSliderLookAndFeel(), getSliderLookAndFeel());

    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&lf);
    slider.setSize (100, 20);

    // Draws the line for a thumb at 40. Slider coordinate x is image column 10 + x, so the last
    // one read, 108, is column 118 of 120.
    auto track = [&] {
        return paintImage (120, 20, [&] (juce::Graphics& g) {
            g.setOrigin (10, 0); // room for the ends left of x
            lf.drawLinearSliderBackground (g, 0, 0, 100, 20, 40.0f, 0.0f, 100.0f, juce::Slider::LinearHorizontal, slider);
        });
    };

    // Teal from -3.5 to the thumb, grey from 43.5 to 107, rows 8 and 9 only.
    const auto enabled = track();
    const juce::Colour teal (0xff4fc3d4), grey (0xffa8adb0);
    EXPECT_TRUE (colourNear (enabled.getPixelAt (10 + 0, 8), teal));
    EXPECT_TRUE (colourNear (enabled.getPixelAt (10 + 42, 9), teal));
    EXPECT_TRUE (colourNear (enabled.getPixelAt (10 + 45, 8), grey));
    EXPECT_TRUE (colourNear (enabled.getPixelAt (10 + 105, 9), grey));
    EXPECT_EQ (enabled.getPixelAt (10 - 5, 8).getAlpha(), 0);
    EXPECT_EQ (enabled.getPixelAt (10 + 108, 8).getAlpha(), 0);
    // Rows 7 and 10 lie directly above and below the line and must stay empty.
    EXPECT_EQ (enabled.getPixelAt (10 + 20, 7).getAlpha(), 0);
    EXPECT_EQ (enabled.getPixelAt (10 + 20, 10).getAlpha(), 0);

    slider.setEnabled (false);
    const auto disabled = track();
    // Disabled, the line stays opaque and takes two darker colours of its own instead of fading.
    EXPECT_TRUE (colourNear (disabled.getPixelAt (10 + 20, 8), juce::Colour (0xff1c7083)));
    EXPECT_TRUE (colourNear (disabled.getPixelAt (10 + 60, 8), juce::Colour (0xff73787a)));
    slider.setEnabled (true);

    // A 10 px high slider: indent 5, the teal line starts 2.5 px left of x.
    slider.setSize (100, 10);
    // Here x itself is 10 and the origin is not moved, so the line starts at 7.5: column 6 is
    // empty and column 9 is teal.
    const auto small = paintImage (120, 10, [&] (juce::Graphics& g) {
        lf.drawLinearSliderBackground (g, 10, 0, 100, 10, 50.0f, 0.0f, 100.0f, juce::Slider::LinearHorizontal, slider);
    });
    EXPECT_EQ (small.getPixelAt (6, 3).getAlpha(), 0);
    EXPECT_TRUE (colourNear (small.getPixelAt (9, 3), teal));

    // Bar style: the thumb colour, less saturated, up to the position only.
    slider.setSliderStyle (juce::Slider::LinearBar);
    slider.setSize (100, 20);
    slider.setColour (juce::Slider::thumbColourId, juce::Colour (0xffcc3300));
    const auto bar = paintImage (100, 20, [&] (juce::Graphics& g) {
        lf.drawLinearSlider (g, 0, 0, 100, 20, 40.0f, 0.0f, 100.0f, juce::Slider::LinearBar, slider);
    });
    // The bar is filled up to 40, so column 20 is coloured and column 60 is still transparent.
    EXPECT_TRUE (colourNear (bar.getPixelAt (20, 10), juce::Colour (0xffcc3300).withMultipliedSaturation (0.9f)));
    EXPECT_EQ (bar.getPixelAt (60, 10).getAlpha(), 0);
    slider.setLookAndFeel (nullptr);
}

TEST (SxSliderLookAndFeel, KnobPictureDrawnAtHalfSizeOnThePosition)
{
    SxSliderLookAndFeel lf;
    const auto& knob = lf.getKnobImage();
    // The picture holds twice the drawn size, so half of 38 gives the 19 x 19 knob on screen.
    ASSERT_EQ (knob.getWidth(), 38);
    ASSERT_EQ (knob.getHeight(), 38);
    EXPECT_EQ (knob.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_TRUE (colourNear (knob.getPixelAt (19, 18), juce::Colour (142, 144, 143), 12));
    EXPECT_GT (knob.getPixelAt (19, 4).getBrightness(), knob.getPixelAt (19, 32).getBrightness()); // lit rim on top

    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&lf);
    slider.setSize (100, 20);
    // The image is 100 high although the slider is 20, which leaves room for the vertical case at
    // 60.
    auto thumb = [&] (juce::Slider::SliderStyle style, float pos) {
        return paintImage (100, 100, [&] (juce::Graphics& g) {
            lf.drawLinearSliderThumb (g, 0, 0, 100, 20, pos, 0.0f, 100.0f, style, slider);
        });
    };

    // Centre (40, 10): a 19 x 19 picture from (30, 0).
    const auto drawn = thumb (juce::Slider::LinearHorizontal, 40.0f);
    EXPECT_GT (drawn.getPixelAt (39, 9).getAlpha(), 250);
    // A drawn pixel covers two by two of the picture. Column 39 is the tenth of the knob, (39 -
    // 30) * 2 = 18, so it blends columns 18 and 19.
    EXPECT_TRUE (colourNear (drawn.getPixelAt (39, 9), knob.getPixelAt (19, 18), 12));
    // Columns 30 to 48 are covered; 29 and 49 are the first ones outside, and so is row 19.
    EXPECT_EQ (drawn.getPixelAt (29, 9).getAlpha(), 0);
    EXPECT_EQ (drawn.getPixelAt (49, 9).getAlpha(), 0);
    EXPECT_EQ (drawn.getPixelAt (39, 19).getAlpha(), 0);

    // Vertical: centred across the width at the position.
    const auto vertical = thumb (juce::Slider::LinearVertical, 60.0f);
    // The width of 100 puts the centre at x = 50, so the knob starts at (40, 50). Row 49 is the
    // one just above it.
    EXPECT_GT (vertical.getPixelAt (49, 59).getAlpha(), 250);
    EXPECT_EQ (vertical.getPixelAt (49, 49).getAlpha(), 0);

    // A bar shows its value by its fill, so this style must paint no thumb at all.
    EXPECT_EQ (summariseInk (thumb (juce::Slider::LinearBar, 40.0f), 1).maxAlpha, 0);

    slider.setEnabled (false);
    EXPECT_NEAR (thumb (juce::Slider::LinearHorizontal, 40.0f).getPixelAt (39, 9).getAlpha(), 128, 3);
    slider.setLookAndFeel (nullptr);
}

TEST (SxSliderLookAndFeel, TextBoxColoursAndWheel)
{
    SxSliderLookAndFeel lf;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xff112233));
    slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff445566));
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff778899));
    slider.setLookAndFeel (&lf);

    // The method returns a new label that belongs to the caller, here outside the slider.
    std::unique_ptr<juce::Label> box (lf.createSliderTextBox (slider));
    ASSERT_NE (dynamic_cast<SxSliderLabelComp*> (box.get()), nullptr);
    EXPECT_FLOAT_EQ (box->getFont().getHeight(), 11.0f);
    EXPECT_EQ (box->getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_EQ (box->findColour (juce::Label::textColourId), juce::Colour (0xff112233));
    EXPECT_EQ (box->findColour (juce::Label::backgroundColourId), juce::Colour (0xff445566));
    // The colours are passed on to the editor too, so the box keeps its look while a value is
    // typed.
    EXPECT_EQ (box->findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xff445566));
    EXPECT_EQ (box->findColour (juce::TextEditor::outlineColourId), juce::Colour (0xff778899));

    slider.setSliderStyle (juce::Slider::LinearBar);
    std::unique_ptr<juce::Label> barBox (lf.createSliderTextBox (slider));
    // In a bar the label lies over the fill and must let it show through. The editor's background
    // is mostly opaque, 0.7, to keep typed text readable.
    EXPECT_EQ (barBox->findColour (juce::Label::backgroundColourId), juce::Colour (0x00000000));
    EXPECT_NEAR (barBox->findColour (juce::TextEditor::backgroundColourId).getFloatAlpha(), 0.7f, 0.01f);

    // The wheel over the slider's own text box leaves the slider alone; over a plain label
    // it would reach the slider.
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setRange (0.0, 100.0);
    // The middle of the range leaves room both ways, so a wheel step that did arrive would change
    // the value.
    slider.setValue (50.0);
    slider.setSize (200, 20);
    // The slider makes its own text box through the look-and-feel, so the box is found among its
    // children.
    juce::Label* textBox = nullptr;
    for (auto* child : slider.getChildren())
        if (auto* l = dynamic_cast<juce::Label*> (child))
            textBox = l;
    ASSERT_NE (dynamic_cast<SxSliderLabelComp*> (textBox), nullptr);

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // The event names the text box as both its target and its origin, as a real wheel turn over
    // the box would.
    const juce::MouseEvent event (source, {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, textBox, textBox,
                                  juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
    juce::MouseWheelDetails wheel { 0.0f, 0.5f, false, false, false };
    textBox->mouseWheelMove (event, wheel);
    EXPECT_EQ (slider.getValue(), 50.0);
    // Calls the base class's version past the override. It hands the wheel on to the parent, which
    // proves that this same event does move the slider when it is not held back.
    textBox->juce::Label::mouseWheelMove (event, wheel);
    EXPECT_NE (slider.getValue(), 50.0);
    slider.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (SxScrollerLookAndFeel, RoundedThumbOnly)
{
    SxScrollerLookAndFeel lf;
    EXPECT_EQ (lf.getDefaultScrollbarWidth(), 0);

    juce::ScrollBar bar (true);
    bar.setLookAndFeel (&lf);
    bar.setSize (10, 100);
    // Both sizes follow the bar's thickness of 10: twice it is 20, and 2 more than it is 12.
    EXPECT_EQ (lf.getMinimumScrollbarThumbSize (bar), 20);
    EXPECT_EQ (lf.getScrollbarButtonSize (bar), 12);

    // Paints the bar and a button into one picture, so a button that drew anything would show up
    // in the checks. The bar is resized first to agree with the width passed in.
    auto draw = [&] (int w, int start, int size) {
        bar.setSize (w, 100);
        return paintImage (w, 100, [&] (juce::Graphics& g) {
            lf.drawScrollbar (g, bar, 0, 0, w, 100, true, start, size, true, true);
            lf.drawScrollbarButton (g, bar, w, w, 0, true, true, true);
        });
    };

    // 10 px thick: thumb inset 1 px.
    const auto thin = draw (10, 20, 40);
    // The thumb runs from 20 to 60, so row 40 crosses its middle, clear of the rounded ends.
    EXPECT_LT (thin.getPixelAt (0, 40).getAlpha(), 30); // only the thin outline's edge
    EXPECT_GT (thin.getPixelAt (1, 40).getAlpha(), 200);
    EXPECT_TRUE (colourNear (thin.getPixelAt (3, 40), juce::Colours::white, 2));
    EXPECT_EQ (thin.getPixelAt (5, 10).getAlpha(), 0); // no track, no buttons
    EXPECT_EQ (thin.getPixelAt (5, 95).getAlpha(), 0);

    // 16 px thick: inset 2 px, and the right half is shaded a little.
    const auto wide = draw (16, 20, 40);
    EXPECT_LT (wide.getPixelAt (1, 40).getAlpha(), 30);
    EXPECT_GT (wide.getPixelAt (2, 40).getAlpha(), 200);
    // Column 4 is left of the centre at 8 and column 12 right of it, so the shaded half is the
    // darker.
    EXPECT_LT (wide.getPixelAt (12, 40).getRed(), wide.getPixelAt (4, 40).getRed());

    // A thumb of size 0 means there is nothing to scroll, and not even an outline may remain.
    const auto none = draw (10, 20, 0);
    EXPECT_EQ (summariseInk (none, 1).maxAlpha, 0);
    bar.setLookAndFeel (nullptr);
}
