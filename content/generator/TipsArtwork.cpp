// The start-up tips: four pages read at a glance (a heading, a small drawing, two lines),
// drawn at twice the size they are shown at, and the wizard's page markers.

#include "content/generator/PaintKit.h"

#include <functional>

using namespace paintkit;

namespace
{
// The text bands and the drawing's rectangle in drawPage are fixed pixel positions. Changing the
// page size moves only the horizontal centring of the text, so those numbers must be adjusted with
// it.
constexpr int pageWidth = 1360;
constexpr int pageHeight = 954;
const juce::Colour ground (0xff2c2c2c);
const juce::Colour ink (0xffe6e6e6);
const juce::Colour muted (0xff9a9a9a);
const juce::Colour turquoise (0xff00d8e8);
const juce::Colour warm (0xffe0a040);

using Drawing = std::function<void (juce::Graphics&, juce::Rectangle<float>)>;

// Lays the page out in bands from top to bottom: heading at y 60 to 160, drawing at 200 to 670,
// then the two lines at 720 to 780 and 790 to 850. Each text is drawn on a single row and never
// wrapped, so a longer wording has to fit the page width.
juce::MemoryBlock drawPage (const juce::String& heading, const juce::String& line1, const juce::String& line2,
                            const Drawing& drawing)
{
    juce::Image image (juce::Image::ARGB, pageWidth, pageHeight, true);
    juce::Graphics g (image);
    g.fillAll (ground);
    g.setColour (turquoise);
    g.setFont (juce::Font ("DejaVu Sans", 76.0f, juce::Font::bold));
    g.drawText (heading, juce::Rectangle<int> (0, 60, pageWidth, 100), juce::Justification::centred, false);

    // The rectangle is centred across the page, (1360 - 700) / 2 = 330. It is only handed over,
    // not set as a clip, so a drawing has to keep to it by its own arithmetic.
    drawing (g, juce::Rectangle<float> (330.0f, 200.0f, 700.0f, 470.0f));

    // The drawing shares this graphics context and leaves its own colour and font behind, so both
    // are set again here. The second line changes the colour only and keeps this font.
    g.setColour (ink);
    g.setFont (juce::Font ("DejaVu Sans", 40.0f, juce::Font::plain));
    g.drawText (line1, juce::Rectangle<int> (40, 720, pageWidth - 80, 60), juce::Justification::centred, false);
    g.setColour (muted);
    g.drawText (line2, juce::Rectangle<int> (40, 790, pageWidth - 80, 60), juce::Justification::centred, false);
    return encodePng (image);
}

// Measures the scenery as shares of r, so the same picture serves both frame sizes used here; the
// corner radius and border width stay in pixels.
void photoFrame (juce::Graphics& g, juce::Rectangle<float> r)
{
    g.setColour (juce::Colour (0xff4a6fa0));
    g.fillRoundedRectangle (r, 18.0f);
    juce::Path hills;
    hills.startNewSubPath (r.getX(), r.getBottom() - r.getHeight() * 0.25f);
    // The middle points are curve controls, which the hill line bends toward without reaching. It
    // does pass through its end points, 25%, 30% and 35% of the height above the bottom edge.
    hills.quadraticTo (r.getX() + r.getWidth() * 0.3f, r.getY() + r.getHeight() * 0.45f, r.getCentreX(), r.getBottom() - r.getHeight() * 0.3f);
    hills.quadraticTo (r.getRight() - r.getWidth() * 0.2f, r.getY() + r.getHeight() * 0.5f, r.getRight(), r.getBottom() - r.getHeight() * 0.35f);
    hills.lineTo (r.getRight(), r.getBottom());
    hills.lineTo (r.getX(), r.getBottom());
    hills.closeSubPath();
    g.setColour (juce::Colour (0xff3f7a4a));
    g.fillPath (hills);
    g.setColour (warm);
    // Both diameters come from the height, which keeps the sun round in a frame of any proportion:
    // 0.18 * 290 = 52.2 pixels on the first page.
    g.fillEllipse (r.getRight() - r.getWidth() * 0.28f, r.getY() + r.getHeight() * 0.14f, r.getHeight() * 0.18f, r.getHeight() * 0.18f);
    g.setColour (ink);
    // The outline goes on last so that it covers the edges of the sky and hills.
    g.drawRoundedRectangle (r, 18.0f, 6.0f);
}

void openDrawing (juce::Graphics& g, juce::Rectangle<float> area)
{
    photoFrame (g, area.withSizeKeepingCentre (420.0f, 290.0f).translated (0.0f, 60.0f));
    // A picture being dropped onto the window.
    g.setColour (turquoise);
    juce::Path arrow;
    // The tip ends on the photo's top edge: the frame is centred at y 435, so its top is 435 - 145
    // + 60 = 350, which is also 200 + 150.
    arrow.addArrow (juce::Line<float> (area.getCentreX(), area.getY(), area.getCentreX(), area.getY() + 150.0f), 22.0f, 70.0f, 50.0f);
    g.fillPath (arrow);
}

void layersDrawing (juce::Graphics& g, juce::Rectangle<float> area)
{
    // Colours and names are matched by index, and the loop's count must follow their length. Entry
    // 0 is the lowest card.
    const juce::Colour cards[] = { juce::Colour (0xff6a5a48), juce::Colour (0xff3f7a4a), juce::Colour (0xff4a6fa0) };
    const char* names[] = { "Canvas", "Alla Prima", "En Plein Air" };
    for (int i = 0; i < 3; ++i)
    {
        // Each card sits 50 pixels right of and 130 above the one before. With a card height of
        // 110, that leaves a gap of 20.
        auto card = juce::Rectangle<float> (area.getX() + 60.0f + (float) i * 50.0f, area.getBottom() - 150.0f - (float) i * 130.0f, 560.0f, 110.0f);
        g.setColour (cards[i]);
        g.fillRoundedRectangle (card, 14.0f);
        g.setColour (ink);
        g.drawRoundedRectangle (card, 14.0f, 4.0f);
        g.setFont (juce::Font ("DejaVu Sans", 40.0f, juce::Font::bold));
        g.drawText (names[i], card.reduced (28.0f, 0.0f), juce::Justification::centredLeft, false);
    }
}

void adjustDrawing (juce::Graphics& g, juce::Rectangle<float> area)
{
    // Slider positions as shares of the track, 0 to 1.
    const float values[] = { 0.3f, 0.7f, 0.5f };
    for (int i = 0; i < 3; ++i)
    {
        const float y = area.getY() + 90.0f + (float) i * 120.0f;
        const float x0 = area.getX() + 40.0f, x1 = area.getX() + 430.0f;
        g.setColour (muted);
        g.fillRoundedRectangle (x0, y - 6.0f, x1 - x0, 12.0f, 6.0f);
        g.setColour (turquoise);
        g.fillRoundedRectangle (x0, y - 6.0f, (x1 - x0) * values[i], 12.0f, 6.0f);
        g.setColour (ink);
        // The knob is centred on the end of the filled part. For 0.3 on the 390 pixel track, the
        // fill is 117 long and the knob's centre lies at x0 + 117.
        g.fillEllipse (x0 + (x1 - x0) * values[i] - 24.0f, y - 24.0f, 48.0f, 48.0f);
    }
    // The dice.
    auto die = juce::Rectangle<float> (area.getRight() - 210.0f, area.getY() + 110.0f, 190.0f, 190.0f);
    g.setColour (ink);
    g.drawRoundedRectangle (die, 30.0f, 8.0f);
    // Pip centres as shares of the die's side. The first one spells out the type, which lets the
    // others be bare pairs.
    for (auto p : { juce::Point<float> (0.28f, 0.28f), { 0.5f, 0.5f }, { 0.72f, 0.72f }, { 0.72f, 0.28f }, { 0.28f, 0.72f } })
        g.fillEllipse (die.getX() + die.getWidth() * p.x - 16.0f, die.getY() + die.getHeight() * p.y - 16.0f, 32.0f, 32.0f);
}

void saveDrawing (juce::Graphics& g, juce::Rectangle<float> area)
{
    photoFrame (g, juce::Rectangle<float> (area.getX() + 20.0f, area.getY() + 60.0f, 330.0f, 230.0f));
    // A tray taking the picture in, and a printer.
    g.setColour (ink);
    juce::Path tray;
    const float tx = area.getRight() - 300.0f, ty = area.getY() + 120.0f;
    // The path is left unclosed, so the stroke draws two sides and a floor with the top open for
    // the arrow.
    tray.startNewSubPath (tx, ty);
    tray.lineTo (tx, ty + 160.0f);
    tray.lineTo (tx + 260.0f, ty + 160.0f);
    tray.lineTo (tx + 260.0f, ty);
    g.strokePath (tray, juce::PathStrokeType (10.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
    juce::Path arrow;
    // Runs down the middle of the 260 wide tray, starting 80 above its rim and stopping 50 short
    // of its floor.
    arrow.addArrow (juce::Line<float> (tx + 130.0f, ty - 80.0f, tx + 130.0f, ty + 110.0f), 20.0f, 64.0f, 46.0f);
    g.setColour (turquoise);
    g.fillPath (arrow);
    g.setColour (muted);
    g.fillRoundedRectangle (area.getX() + 110.0f, area.getBottom() - 130.0f, 480.0f, 90.0f, 16.0f);
}

// The image starts out transparent and gets no background, so only the dot shows. The 14 pixel dot
// leaves a margin of 2 on every side.
juce::MemoryBlock drawMarker (bool current)
{
    juce::Image image (juce::Image::ARGB, 18, 18, true);
    juce::Graphics g (image);
    g.setColour (current ? turquoise : juce::Colour (0xff8a8a8a));
    g.fillEllipse (2.0f, 2.0f, 14.0f, 14.0f);
    return encodePng (image);
}
}

// The argument is unnamed and unused, here and in the functions below, so the picture is the same
// for any value passed.
juce::MemoryBlock drawWizardPage1 (uint32_t)
{
    return drawPage ("Open a Photo", "Click the photo button, press Ctrl+O or drop a picture on the window.",
                     "Quellaro Pro paints it at once.", openDrawing);
}

juce::MemoryBlock drawWizardPage2 (uint32_t)
{
    return drawPage ("Layers and Styles", "A painting is a stack of layers: canvas, brush strokes, finishes.",
                     "Add, duplicate, hide and rename them in the layers panel.", layersDrawing);
}

juce::MemoryBlock drawWizardPage3 (uint32_t)
{
    return drawPage ("Adjust and Randomize", "Every setting on the right paints the picture again.",
                     "Roll the dice for fresh settings; Undo steps back.", adjustDrawing);
}

juce::MemoryBlock drawWizardPage4 (uint32_t)
{
    return drawPage ("Save and Print", "Save Photo (Ctrl+S) writes the painting at full size.",
                     "Print (Ctrl+P) sends it to your printer.", saveDrawing);
}

juce::MemoryBlock drawWizardMarkerCurrent (uint32_t) { return drawMarker (true); }
juce::MemoryBlock drawWizardMarkerOther (uint32_t) { return drawMarker (false); }
