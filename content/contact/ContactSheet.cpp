// quellaro_contact_sheet <archive manifest> <contact sheet.png>
// Lays out what the content step drew for the archive on one picture so a person can
// judge it at a glance: every brush sheet (stamps as dark paint on paper, frames
// outlined), strokes of every style painted as a painting paints them with a crop twice
// its size, the brush-style thumbnails, both canvas maps tiled two by two and pressed into
// a ground at the painting's scale, the artistic finishes and the edge masks. It is
// written into the build folder for review only.

#include "content/contact/PaintedSwatches.h"

#include "foundation/data/ResourceArchiveNames.h"

#include <juce_graphics/juce_graphics.h>

#include <iostream>

namespace
{
constexpr int sheetWidth = 2048;
constexpr int margin = 24;
// The caption text takes 22 of these pixels, and the other 4 separate it from the picture below.
constexpr int labelHeight = 26;

// One manifest line, with its fields in the order of the line's columns.
struct Entry
{
    juce::String group, name;
    juce::File file;
};

// Blank lines, lines starting with # and lines without exactly three fields are skipped silently.
// File paths are resolved against the manifest's own folder, not the working directory. A manifest
// that can't be read gives an empty list, which main reports.
std::vector<Entry> readManifest (const juce::File& manifest)
{
    std::vector<Entry> entries;
    juce::StringArray lines;
    lines.addLines (manifest.loadFileAsString());
    for (const auto& line : lines)
    {
        if (line.startsWithChar ('#') || line.trim().isEmpty())
            continue;
        // The empty quote set makes quotation marks ordinary text. Two tabs in a row still produce
        // an empty field, so the count of three holds for a blank column.
        const auto fields = juce::StringArray::fromTokens (line, "\t", "");
        if (fields.size() == 3)
            entries.push_back ({ fields[0], fields[1], manifest.getParentDirectory().getChildFile (fields[2]) });
    }
    return entries;
}

// "a/Canvas_Large_t.png" becomes "Canvas_Large_t". A name without a slash or a dot passes through
// that step unchanged, and only the last extension is removed.
juce::String reduced (const juce::String& name)
{
    return name.fromLastOccurrenceOf ("/", false, false).upToLastOccurrenceOf (".", false, false);
}

// Returns the first match in manifest order, or null. The comparison is case-sensitive. The
// pointer refers into the vector, so entries must not grow or move while a result is in use.
const Entry* find (const std::vector<Entry>& entries, const juce::String& group, const juce::String& reducedName)
{
    for (const auto& e : entries)
        if (e.group == group && reduced (e.name) == reducedName)
            return &e;
    return nullptr;
}

// A brush sheet as a painter would see it: its stamps laid in dark paint on paper, the
// grey height shading the paint.
juce::Image paintedSheet (const juce::Image& sheet)
{
    juce::Image out (juce::Image::RGB, sheet.getWidth(), sheet.getHeight(), false);
    const juce::Image::BitmapData source (sheet, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData target (out, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < sheet.getHeight(); ++y)
        for (int x = 0; x < sheet.getWidth(); ++x)
        {
            const juce::Colour c = source.getPixelColour (x, y);
            const float a = c.getFloatAlpha(), h = c.getFloatRed();
            // Shade runs from 0.55 in the hollows to 1.45 on the ridges. A height of 0.5 gives 1.0
            // and so the plain paint colour 38, 52, 92.
            const float shade = 0.55f + 0.9f * h;
            const juce::Colour paper (246, 241, 230), paint ((juce::uint8) juce::jlimit (0, 255, (int) (38 * shade)),
                                                             (juce::uint8) juce::jlimit (0, 255, (int) (52 * shade)),
                                                             (juce::uint8) juce::jlimit (0, 255, (int) (92 * shade)));
            target.setPixelColour (x, y, paper.interpolatedWith (paint, a));
        }
    return out;
}

// Maps frame rectangles from sheet pixels into the cell: the offset is area's corner and scale is
// cell width over sheet width. A missing or unparsable atlas draws no outlines and leaves the
// picture as it is.
void drawFrames (juce::Graphics& g, const Entry* atlas, juce::Rectangle<float> area, float scale)
{
    if (atlas == nullptr)
        return;
    const auto xml = juce::XmlDocument::parse (atlas->file.loadFileAsString());
    if (xml == nullptr || xml->getFirstChildElement() == nullptr)
        return;
    juce::StringPairArray pairs;
    const auto* dict = xml->getFirstChildElement();
    // Inside the dictionary, keys and values alternate as siblings, so each step moves on by two
    // elements. A last key without a value ends the loop.
    for (auto* key = dict->getFirstChildElement(); key != nullptr && key->getNextElement() != nullptr; key = key->getNextElement()->getNextElement())
        pairs.set (key->getAllSubText(), key->getNextElement()->getAllSubText());
    g.setColour (juce::Colour (0x50c04020));
    // Frames are numbered from 1. If the count key is absent its text is empty, which reads as 0,
    // and nothing is drawn.
    for (int i = 1; i <= pairs[atlasKeys::count].getIntValue(); ++i)
    {
        const juce::String p (juce::String (i) + "_");
        g.drawRect (juce::Rectangle<float> (area.getX() + pairs[p + atlasKeys::x].getFloatValue() * scale, area.getY() + pairs[p + atlasKeys::y].getFloatValue() * scale,
                                            pairs[p + atlasKeys::width].getFloatValue() * scale, pairs[p + atlasKeys::height].getFloatValue() * scale), 1.0f);
    }
}

void label (juce::Graphics& g, const juce::String& text, int x, int y, int width)
{
    // Colour and font are set on each call because drawFrames changes the colour of the same
    // graphics context between captions.
    g.setColour (juce::Colour (40, 40, 40));
    g.setFont (juce::Font (17.0f));
    g.drawText (text, x, y, width, labelHeight - 4, juce::Justification::bottomLeft, true);
}
}

// Returns 2 for a wrong argument count and 1 for an empty manifest or an output that can't be
// written. A picture or swatch that is missing doesn't stop the run; its cell keeps the caption
// and has no height of its own.
int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: quellaro_contact_sheet <archive manifest> <contact sheet.png>" << std::endl;
        return 2;
    }
    // juce::File needs an absolute path, so relative arguments are resolved against the working
    // directory; absolute ones are taken as given.
    const juce::File manifest (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    const auto entries = readManifest (manifest);
    if (entries.empty())
    {
        std::cerr << "quellaro_contact_sheet: nothing listed in " << manifest.getFullPathName() << std::endl;
        return 1;
    }
    // A file that can't be decoded gives an invalid image, which the layout and drawing code below
    // test for.
    const auto load = [] (const Entry& e) { return juce::ImageFileFormat::loadFrom (e.file); };

    // Sections, top to bottom; each item is drawn into a cell of the given width.
    struct Item
    {
        juce::String caption;
        juce::Image image;
        // Borrowed from entries; null means no frame outlines.
        const Entry* atlas = nullptr;
        // Looked at only when ownSize is false, since drawing tests ownSize first.
        bool tiled = false;
        bool ownSize = false;   // drawn pixel for pixel, not scaled to the cell
    };
    std::vector<std::pair<int, std::vector<Item>>> sections;   // columns, items

    std::vector<Item> sheets, thumbnails, canvases, overlays, edges;
    for (const auto& e : entries)
    {
        const juce::String name = reduced (e.name);
        // The extension test keeps out the atlas texts, which are listed in the same groups. The
        // atlas suffix differs in case between the two groups, and find compares case exactly.
        if ((e.group == "Brushes_02" || e.group == "Brushes_Abstract") && e.name.endsWith (".png"))
            sheets.push_back ({ e.group + " / " + name, paintedSheet (load (e)),
                                find (entries, e.group, name + (e.group == "Brushes_Abstract" ? "_atlas" : "_Atlas")) });
        else if (e.group == "Thumbnail_BrushStrokes")
            thumbnails.push_back ({ juce::String ((int) thumbnails.size()), load (e) });
        else if (e.group == "Canvas")
            canvases.push_back ({ name + " (2 x 2)", load (e), nullptr, true });
        else if (e.group == "Artistic_Overlay")
            overlays.push_back ({ name, load (e) });
        else if (e.group == "Edges")
            edges.push_back ({ name, load (e) });
    }
    // The painted swatches, in style order, with the large canvas the painting defaults to.
    std::vector<Item> swatchItems, canvasSwatches;
    // Without this entry canvasMap stays invalid, paintSwatch then returns an invalid image for
    // each style, and every one is reported below.
    const Entry* largeCanvas = find (entries, "Canvas", "Canvas_Large_t");
    const juce::Image canvasMap = largeCanvas != nullptr ? load (*largeCanvas) : juce::Image();
    // The position in this table is the style number passed to paintSwatch, which also picks the
    // size multiplier there, so the two tables must keep the same order and length.
    const char* const styleSheets[11] = { "Brushes_05", "Brushes_06", "Brushes_Design", "Quellar_Brush_New_Style_1",
                                          "Quellar_Brush_New_Style_2", "Quellar_Brush_New_Style_Design", "Quellar_Brush_Ver_2_1",
                                          "Quellar_Brush_Ver_2_2", "Abstract_01", "Quellar_Brush_Ver_2_Impression_2",
                                          "Quellar_Brush_Ver_2_Impression" };
    for (int style = 0; style < 11; ++style)
    {
        const juce::String group (style == 8 ? "Brushes_Abstract" : "Brushes_02"), name (styleSheets[style]);
        const Entry* image = find (entries, group, name);
        const Entry* atlas = find (entries, group, name + (style == 8 ? "_atlas" : "_Atlas"));
        juce::Image swatch;
        if (image != nullptr && atlas != nullptr)
            swatch = swatches::paintSwatch (load (*image), atlas->file.loadFileAsString(), canvasMap, style);
        // The items are still added after a failure, so the captions show which style is missing.
        if (! swatch.isValid())
            std::cerr << "quellaro_contact_sheet: no painted swatch for " << name << std::endl;
        swatchItems.push_back ({ juce::String (style) + ": " + name + " painted", swatch, nullptr, false, true });
        // The 300 x 100 crop becomes 600 x 200. It takes in most of the pale disc and the lower
        // end of the thin line.
        swatchItems.push_back ({ "twice the size", swatches::enlargedCrop (swatch, { 100, 50, 300, 100 }), nullptr, false, true });
    }
    for (const auto& e : entries)
        if (e.group == "Canvas")
            canvasSwatches.push_back ({ reduced (e.name) + " in relief at the painting's scale", swatches::canvasSwatch (load (e)), nullptr, false, true });

    // The order of these calls is the order down the page. The items are copied into sections, so
    // later changes to the source vectors wouldn't show.
    sections.push_back ({ 2, sheets });
    sections.push_back ({ 2, swatchItems });
    sections.push_back ({ 6, thumbnails });
    sections.push_back ({ 2, canvases });
    sections.push_back ({ 2, canvasSwatches });
    sections.push_back ({ 5, overlays });
    sections.push_back ({ 4, edges });

    // Place every cell row by row, then draw them.
    struct Cell
    {
        // Points into sections, which must stay unchanged from here until drawing is done.
        const Item* item;
        int x, y, width, height;
    };
    std::vector<Cell> cells;
    int y = margin;
    for (const auto& [columns, items] : sections)
    {
        // The margins between and beside the columns are taken off first: two columns give (2048 -
        // 72) / 2 = 988 pixels, six give 313.
        const int cellWidth = (sheetWidth - margin * (columns + 1)) / columns;
        for (size_t i = 0; i < items.size(); i += (size_t) columns)
        {
            int rowHeight = 0;
            for (size_t j = i; j < std::min (items.size(), i + (size_t) columns); ++j)
            {
                const Item& item = items[j];
                int h = 0;
                // Keeps the aspect ratio: a 1024 x 512 image in a 988-pixel cell gets a height of
                // 494. The product is formed in 64 bits so large images can't overflow it.
                if (item.image.isValid())
                    h = item.ownSize ? item.image.getHeight() : (int) ((int64_t) item.image.getHeight() * cellWidth / item.image.getWidth());
                cells.push_back ({ &item, margin + (int) (j - i) * (cellWidth + margin), y, cellWidth, h });
                rowHeight = std::max (rowHeight, h);
            }
            // The tallest cell sets the row's height, so a shorter neighbour can't be overlapped
            // by the next row.
            y += labelHeight + rowHeight + margin;
        }
    }

    // The height is known only once every row is placed, which is why layout and drawing are
    // separate loops.
    juce::Image sheet (juce::Image::RGB, sheetWidth, y, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (214, 210, 202));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    for (const auto& cell : cells)
    {
        const Item& item = *cell.item;
        label (g, item.caption, cell.x, cell.y, cell.width);
        if (! item.image.isValid())
            continue;
        const int top = cell.y + labelHeight;
        const int w = item.image.getWidth(), h = item.image.getHeight();
        if (item.ownSize)
        {
            g.drawImageAt (item.image, cell.x, top);
        }
        else if (item.tiled)
        {
            // Four half-size copies fill the cell, so any seam between repeats shows along its
            // middle lines.
            for (int ty = 0; ty < 2; ++ty)
                for (int tx = 0; tx < 2; ++tx)
                    g.drawImage (item.image, cell.x + tx * cell.width / 2, top + ty * cell.height / 2, cell.width / 2, cell.height / 2, 0, 0, w, h);
        }
        else
        {
            g.drawImage (item.image, cell.x, top, cell.width, cell.height, 0, 0, w, h);
            // The scale is taken from the widths alone, which suffices because the cell height was
            // derived from the same ratio.
            drawFrames (g, item.atlas, { (float) cell.x, (float) top, (float) cell.width, (float) cell.height }, (float) cell.width / (float) w);
        }
    }

    juce::PNGImageFormat png;
    // FileOutputStream appends to an existing file, so without this the new picture would follow
    // the old bytes.
    output.deleteFile();
    juce::FileOutputStream out (output);
    if (! out.openedOk() || ! png.writeImageToStream (sheet, out))
    {
        std::cerr << "quellaro_contact_sheet: cannot write " << output.getFullPathName() << std::endl;
        return 1;
    }
    return 0;
}
