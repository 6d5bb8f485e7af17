// Writes the starting corpus of every harness into <folder>/<harness>/, each seed made by
// the project's own writers (or, for Photoshop files, which nothing here writes, by hand
// in the layout the decoder's tests use).
//   fuzz_seed_writer <folder>

#include "effects/LayerKinds.h"
#include "effects/finishing/OriginalLayer.h"
#include "effects/finishing/QuellaroSignatureLayer.h"
#include "effects/painting/MaskStrokes.h"
#include "foundation/data/ImageStore.h"
#include "foundation/data/PresetContainer.h"
#include "foundation/data/ProjectFile.h"
#include "foundation/data/ResourceArchiveWriter.h"
#include "foundation/data/SxPropertySet.h"
#include "foundation/geometry/SxPlacement.h"
#include "foundation/geometry/SxSegment.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/image/TempImageFile.h"
#include "gpu/Sprite.h"
#include "integration/HostRequestWriter.h"
#include "integration/ExchangePaths.h"
#include "integration/HostResult.h"
#include "layers/LayerManager.h"
#include "layers/StaticImageLayer.h"
#include "panels/ColorHistoryAddon.h"
#include "platform/ImageChooser.h"
#include "platform/SingleInstance.h"
#include "platform/UserDefaults.h"
#include "services/SxAdvertisementClass.h"
#include "services/SxNewsController.h"
#include "services/ServiceFiles.h"

#include <OpenImageIO/imageio.h>
#include <OpenImageIO/tiffutils.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace
{
// Set once by main, before it calls the seed functions; writeSeed resolves each harness folder
// beneath it.
juce::File seedRoot;

// The other two overloads end up here. The harness folder is made on demand, and a seed of the
// same name is replaced, so a second run refreshes the corpus in place. With a size of zero JUCE's
// replaceWithData deletes the file and writes nothing, so empty data leaves no seed.
void writeSeed (const char* harness, const juce::String& name, const void* data, size_t size)
{
    const auto folder = seedRoot.getChildFile (harness);
    folder.createDirectory();
    folder.getChildFile (name).replaceWithData (data, size);
}

void writeSeed (const char* harness, const juce::String& name, const juce::MemoryBlock& block)
{
    writeSeed (harness, name, block.getData(), block.getSize());
}

// The byte count leaves out the terminating NUL, so the seed ends at the last character of the
// text. A format that needs the NUL has to add it itself, as the older project seed does.
void writeSeed (const char* harness, const juce::String& name, const juce::String& text)
{
    writeSeed (harness, name, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// Puts one selector byte ahead of an unchanged copy of block. The stored image seeds use 0 for a
// colour image, 1 for an alpha image and 2 for the binary records; the sprite seeds use 0 to 4 as
// the version.
juce::MemoryBlock withPrefix (uint8_t prefix, const juce::MemoryBlock& block)
{
    juce::MemoryBlock out (&prefix, 1);
    out.append (block.getData(), block.getSize());
    return out;
}

// The bytes depend only on the position, so the same size gives the same image on every run. Pixel
// (2, 1) holds 95, 34, 23, 27 in the order A, R, G, B. Values past 255 wrap in the casts: alpha
// reaches 255 at x = 6 and starts again at 39 at x = 7.
SxRef<SxImageRgbaBytes> patternImage (int w, int h)
{
    auto image = makeSxRef<SxImageRgbaBytes> (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint8_t* p = image->getRow (y) + x * 4;
            p[0] = (uint8_t) (x * 40 + 15);
            p[1] = (uint8_t) (x * 17);
            p[2] = (uint8_t) (y * 23);
            p[3] = (uint8_t) ((x + y) * 9);
        }
    return image;
}

// One value through each typed setter, plus the two string cases a reader can trip on: text
// outside ASCII and an empty value.
SxPropertySet sampleSet()
{
    SxPropertySet set;
    set.setIntValue ("count", 3);
    set.setFloatValue ("strength", 0.75f);
    set.setBoolValue ("enabled", true);
    // fromUTF8 is needed because juce::String's plain char constructor expects ASCII. The text
    // holds a two-byte and a three-byte sequence, so its byte count differs from its character
    // count.
    set.setStringValue ("name", juce::String::fromUTF8 ("Pinsel \xc3\xa4 \xe2\x82\xac"));
    set.setStringValue ("empty", {});
    return set;
}

// The binary form of a set as a block, plain or compressed. Most seeds below that hold a set go
// through here, so a change to the set's stream format reaches them on the next run.
juce::MemoryBlock record (const SxPropertySet& set, bool compressed)
{
    juce::MemoryOutputStream out;
    if (compressed)
        set.writeToCompressedStream (out);
    else
        set.writeToStream (out);
    return out.getMemoryBlock();
}

// A sprite atlas as XML text, shared by the property set, atlas and archive seeds. The two strokes
// are 32 x 48 and lie side by side, at x = 0 and x = 32.
juce::String atlasText()
{
    SxPropertySet atlas;
    atlas.setIntValue ("count", 2);
    const char* names[] = { "stroke_a", "stroke_b" };
    for (int i = 1; i <= 2; ++i)
    {
        // The keys count from 1 while the names array and the x offset count from 0, hence the i -
        // 1 below: "1_name" is stroke_a at x = 0 and "2_name" is stroke_b at x = 32.
        const juce::String n (i);
        atlas.setStringValue (n + "_name", names[i - 1]);
        atlas.setFloatValue (n + "_x", (float) (i - 1) * 32.0f);
        atlas.setFloatValue (n + "_y", 0.0f);
        atlas.setFloatValue (n + "_width", 32.0f);
        atlas.setFloatValue (n + "_height", 48.0f);
        atlas.setFloatValue (n + "_strokeWidthScale", 1.0f);
    }
    return atlas.createXml ("plist")->toString();
}

// Encodes a small gradient with the given JUCE format. Alpha falls by 10 a column, from 255 to 185
// across the 8 wide sheet and to 105 across the 16 wide one. Red wraps from column 9 on, where 270
// becomes 14.
juce::MemoryBlock encoded (juce::ImageFileFormat& format, int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, juce::Colour ((uint8_t) (x * 30), (uint8_t) (y * 30), 90, (uint8_t) (255 - x * 10)));
    juce::MemoryOutputStream out;
    format.writeImageToStream (image, out);
    return out.getMemoryBlock();
}

// The same sample set goes out plain, compressed and as XML, so the readers of all three forms
// start from equal content.
void propertySetSeeds()
{
    const auto set = sampleSet();
    writeSeed ("fuzz_property_set_record", "empty", record (SxPropertySet(), false));
    writeSeed ("fuzz_property_set_record", "plain", record (set, false));
    writeSeed ("fuzz_property_set_record", "compressed", record (set, true));

    SxPropertySet withImage = set;
    // The temporary image reference lives until the end of this statement, which keeps the raw
    // pointer valid for the whole call.
    withImage.addImage (patternImage (6, 4).get(), "images/one");
    const auto xml = withImage.createXml ("plist")->toString();
    writeSeed ("fuzz_property_set_xml", "set.xml", set.createXml ("plist")->toString());
    writeSeed ("fuzz_property_set_xml", "with-image.xml", xml);
    writeSeed ("fuzz_property_set_xml", "atlas.xml", atlasText());
    writeSeed ("fuzz_atlas_text", "atlas.xml", atlasText());

    SxPropertySet stored;
    SxSegment segment;
    segment.saveToPropertySet (stored, "segment");
    SxPlacement placement;
    // The same placement is stored twice with a different last argument, 1 and 4, under separate
    // keys, so that both stored forms become seeds. The loop below reads the raw text back by key;
    // a key that was not stored would give the empty default.
    placement.saveToPropertySet (stored, "placement", SxSize (640, 480), 1);
    placement.saveToPropertySet (stored, "placement4", SxSize (640, 480), 4);
    for (const char* key : { "segment", "placement", "placement4" })
        writeSeed ("fuzz_stored_values", key, stored.getValue (key, {}));
}

// The image classes write their own text forms first, and the seeds take the "image_data" value
// out of the set. The binary record is then put together by hand from the same pixels, and last
// comes the temp file form.
void storedImageSeeds()
{
    const auto image = patternImage (5, 3);
    SxPropertySet set;
    image->saveToPropertySet (set, "image");
    const auto rgbaText = set.getValue ("image_data", {});
    writeSeed ("fuzz_stored_image", "rgba", withPrefix (0, juce::MemoryBlock (rgbaText.toRawUTF8(), rgbaText.getNumBytesAsUTF8())));

    SxImageAlphaByte mask (4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            mask.getRow (y)[x] = (uint8_t) (x * 60 + y);
    SxPropertySet maskSet;
    mask.saveToPropertySet (maskSet, "image");
    const auto alphaText = maskSet.getValue ("image_data", {});
    writeSeed ("fuzz_stored_image", "alpha", withPrefix (1, juce::MemoryBlock (alphaText.toRawUTF8(), alphaText.getNumBytesAsUTF8())));

    // The 'IMAG' record: the same zlib payload behind its tag and byte count.
    juce::MemoryOutputStream payload;
    {
        // The compressor holds back data until it is flushed, which its destructor does. The inner
        // scope therefore has to close before payload is measured or copied; without it the zlib
        // stream would be cut short.
        juce::GZIPCompressorOutputStream z (payload, 9);
        // The uncompressed layout is a zero byte, width and height as little-endian shorts, then
        // the rows without padding. For this 5 x 3 image that makes 1 + 2 + 2 + 60 = 65 bytes.
        z.writeByte (0);
        z.writeShort ((short) image->width);
        z.writeShort ((short) image->height);
        for (int y = 0; y < image->height; ++y)
            z.write (image->getRow (y), (size_t) image->width * 4);
    }
    juce::MemoryOutputStream imag;
    // The record is the four tag characters, the compressed size as a little-endian int, then the
    // zlib bytes. The "bare-zlib" seed below is the same payload without these eight leading
    // bytes, under the same selector 2.
    imag.write ("IMAG", 4);
    imag.writeInt ((int) payload.getDataSize());
    imag << payload.getMemoryBlock();
    writeSeed ("fuzz_stored_image", "imag-record", withPrefix (2, imag.getMemoryBlock()));
    writeSeed ("fuzz_stored_image", "bare-zlib", withPrefix (2, payload.getMemoryBlock()));

    // The image writes its own temp file, which is read back and then removed. The three calls
    // must use the same name, and the delete has to come after the read.
    image->writeToTempFile ("seed.tmp");
    juce::MemoryBlock temp;
    getTempImageFile ("seed.tmp").loadFileAsData (temp);
    writeSeed ("fuzz_temp_image_file", "image.tmp", temp);
    deleteTempImageFile ("seed.tmp");
}

void archiveSeeds()
{
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    std::vector<ResourceArchiveEntry> entries;
    entries.push_back ({ "Brushes", "Brushes/sheet.png", encoded (png, 8, 6) });
    // Kept in a local because the block below copies from toRawUTF8, whose pointer is only valid
    // while the string lives.
    const auto atlas = atlasText();
    entries.push_back ({ "Brushes", "Brushes/sheet_Atlas.plist", juce::MemoryBlock (atlas.toRawUTF8(), atlas.getNumBytesAsUTF8()) });
    entries.push_back ({ "Canvas", "Canvas/weave.jpg", encoded (jpeg, 16, 16) });

    // The same entries are written with three settings: both flags off, the first on, then both
    // on. The seed name says what the flags select.
    for (const auto& [name, options] : { std::pair<const char*, ResourceArchiveWriteOptions> { "plain-index", { false, false } },
                                         std::pair<const char*, ResourceArchiveWriteOptions> { "compressed-index", { true, false } },
                                         std::pair<const char*, ResourceArchiveWriteOptions> { "masked", { true, true } } })
    {
        juce::MemoryOutputStream out;
        // A write that fails leaves out this one seed and the loop goes on with the next setting.
        if (writeResourceArchive (entries, options, out).wasOk())
            writeSeed ("fuzz_resource_archive", name, out.getMemoryBlock());
    }
}

// One sprite is serialised once, and the same bytes are then stored behind five different version
// bytes. The values differ from field to field, so a field read from the wrong place shows up as a
// wrong number.
void spriteSeeds()
{
    Sprite sprite;
    sprite.setSize (12.0f, 30.0f);
    sprite.setRotation (0.5f);
    sprite.setOpacity (0.8f);
    sprite.setPosition (100.0f, 50.0f);
    sprite.setOptions (0.1f, 0.2f, 0.3f);
    sprite.sheetIndex = 1;
    sprite.frameIndex = 3;
    juce::MemoryOutputStream out;
    sprite.writeToStream (out);
    // The byte runs from 0 to 4 while the names run from sprite-255 to sprite-259, since 255 +
    // version is computed as an int and does not wrap.
    for (uint8_t version = 0; version < 5; ++version)
        writeSeed ("fuzz_sprite", "sprite-" + juce::String (255 + version), withPrefix (version, out.getMemoryBlock()));
}

// Sets every declared number of the layer to the low or the high end of its range.
void pushToRangeEnds (Layer& layer, bool high)
{
    // The rows hold pointers to the layer's own fields, so the assignments below change the layer
    // directly and the next save stores the new values.
    for (const auto& row : layer.getSettingsTable().getRows())
    {
        // Without a declared range there is no end to go to, so such a setting keeps its default.
        // A row that has a range but is neither a number nor an integer is left alone as well.
        if (! row.hasRange)
            continue;
        const double v = high ? row.rangeMax : row.rangeMin;
        if (row.kind == LayerSettingRow::Kind::number)
            *row.floatField = (float) v;
        else if (row.kind == LayerSettingRow::Kind::integer)
            *row.intField = (int) v;
    }
}

// Everything here is built from real layers and saved through LayerManager, so the keys follow the
// layer classes. The full stack made first is used again further down for the action text and the
// three preset forms, and must stay unchanged until then.
void layerSeeds()
{
    LayerManager manager;
    manager.appendLayer (std::make_unique<StaticImageLayer>());
    // The loop moves each layer out of the returned container into the manager, behind the static
    // image layer that already stands first.
    for (auto& layer : makeEveryLayerKind())
        manager.appendLayer (std::move (layer));
    SxPropertySet stack;
    manager.saveLayers (stack, LayerSettingsContext());
    writeSeed ("fuzz_layer_stack", "stack", record (stack, true));
    SxPropertySet preset;
    // Uses the second save path, for selected layers, and is stored uncompressed, while the stack
    // seed is compressed. The harness folder thus holds both record forms.
    manager.saveSelectedLayers (preset);
    writeSeed ("fuzz_layer_stack", "preset", record (preset, false));
    // The parameters an apply hands back, which a replay reads.
    writeSeed ("fuzz_action_data", "stack", makePluginActionText (stack, "QuellaroEffect"));
    // The smallest action text the writer makes: an empty set and an empty effect name.
    writeSeed ("fuzz_action_data", "empty-stack", makePluginActionText (SxPropertySet(), {}));
    {
        // A soft paint layer with brushed strokes, both kinds, as a document stores them.
        LayerManager brushed;
        brushed.appendLayer (std::make_unique<StaticImageLayer>());
        auto soft = std::make_unique<OriginalLayer>();
        // One stroke adds with two points and a set opacity; the other removes with a single point
        // and keeps its default opacity. A lone point is the shortest stroke that still has a
        // position.
        MaskStroke on, off;
        on.points = { SxPoint (2.0f, 3.0f), SxPoint (10.0f, 8.0f) };
        on.brushSize = 12.0f;
        on.brushOpacity = 0.75f;
        off.points = { SxPoint (5.0f, 5.0f) };
        off.brushSize = 6.0f;
        off.remove = true;
        // Has to happen before the layer is moved into the manager, as soft is null from then on.
        soft->setMaskStrokes ({ on, off });
        brushed.appendLayer (std::move (soft));
        SxPropertySet softStack;
        brushed.saveLayers (softStack, LayerSettingsContext());
        writeSeed ("fuzz_layer_stack", "softpaint", record (softStack, true));
    }
    {
        // A painted signature of 25 strokes: the older keys of lists 0-17 and the numbered
        // ones after them.
        LayerManager signed_;
        signed_.appendLayer (std::make_unique<StaticImageLayer>());
        auto signature = std::make_unique<QuellaroSignatureLayer>();
        // The style is set along with the lists, so the saved layer is a painted signature and not
        // just a layer that happens to carry strokes.
        signature->sigStyle = QuellaroSignatureLayer::paintStyle;
        for (int i = 0; i < 25; ++i)
            signature->drawLists.push_back ({ SxPoint (20.0f * (float) i, 40.0f), SxPoint (20.0f * (float) i + 15.0f, 200.0f) });
        signed_.appendLayer (std::move (signature));
        SxPropertySet signatureStack;
        signed_.saveLayers (signatureStack, LayerSettingsContext());
        writeSeed ("fuzz_layer_stack", "signature", record (signatureStack, true));
    }

    // The three forms a preset file takes: a "VER3" container with its thumbnail, the
    // "VER2" state file and the older XML property list.
    juce::MemoryOutputStream container;
    // The pattern image is a temporary that lives until the call returns; it serves as the picture
    // for the thumbnail.
    writePresetContainer (container, stack, *patternImage (24, 16));
    writeSeed ("fuzz_preset_container", "ver3.pre", container.getMemoryBlock());
    juce::MemoryOutputStream state;
    // The state form is the container tag as a little-endian int followed directly by the
    // uncompressed record. The project seed "ver2.qzpr" is put together the same way.
    state.writeInt (stateContainerTag);
    state << record (stack, false);
    writeSeed ("fuzz_preset_container", "ver2.state", state.getMemoryBlock());
    writeSeed ("fuzz_preset_container", "older.pre", stack.createXml ("plist")->toString());
    // Each kind alone with its settings at the ends of their ranges: the largest strokes,
    // the densest grids, every flag of the brush styles.
    for (bool high : { false, true })
    {
        // Starts again at 0 in each of the two passes, so "kind3-low" and "kind3-high" are the
        // same layer kind. The number is the position in makeEveryLayerKind, so a new kind put in
        // the middle shifts the names after it.
        int k = 0;
        for (auto& layer : makeEveryLayerKind())
        {
            // A fresh manager for each kind keeps a seed down to the static image layer and one
            // other, so a failing input points at a single kind.
            LayerManager one;
            one.appendLayer (std::make_unique<StaticImageLayer>());
            // Must come before the move below, while layer still owns its object, and before the
            // save, which reads the changed fields.
            pushToRangeEnds (*layer, high);
            one.appendLayer (std::move (layer));
            SxPropertySet extreme;
            one.saveLayers (extreme, LayerSettingsContext());
            writeSeed ("fuzz_layer_stack", juce::String ("kind") + juce::String (k++) + (high ? "-high" : "-low"),
                       record (extreme, false));
        }
    }

    // An adding stroke of three points, one with fractional coordinates, and a removing stroke of
    // one point that keeps its default size.
    std::vector<MaskStroke> strokes (2);
    strokes[0].points = { { 1.0f, 2.0f }, { 30.5f, 40.25f }, { 80.0f, 12.0f } };
    strokes[0].brushSize = 24.0f;
    strokes[1].points = { { 5.0f, 5.0f } };
    strokes[1].remove = true;
    SxPropertySet masks;
    saveMaskStrokes (masks, strokes);
    writeSeed ("fuzz_mask_strokes", "strokes", record (masks, false));

    // Strokes at the ends of what a hand paints: the largest brush, many dabs, no opacity.
    std::vector<MaskStroke> wide (1);
    // The points run along wrapped diagonals of a 64 x 48 area: point 50 is (50, 2). As 192 is the
    // first common multiple of both sides, points 192 to 199 repeat the first eight, which gives
    // exact duplicates in the list.
    for (int i = 0; i < 200; ++i)
        wide[0].points.push_back ({ (float) (i % 64), (float) (i % 48) });
    wide[0].brushSize = 500.0f;
    wide[0].brushOpacity = 1.0f;
    // Copies the first stroke from within the same vector, which push_back handles even when it
    // has to reallocate. The changes below touch only the copy, so both strokes share their points
    // and size but differ in mode and opacity.
    wide.push_back (wide[0]);
    wide[1].remove = true;
    wide[1].brushOpacity = 0.0f;
    SxPropertySet wideMasks;
    saveMaskStrokes (wideMasks, wide);
    writeSeed ("fuzz_mask_strokes", "wide-strokes", record (wideMasks, false));
}

// Image files through OpenImageIO's writers, small and in the layouts the decoder reads.
void imageFileSeeds()
{
    // A scratch folder with a fixed name. OpenImageIO writes its files here by path; they are read
    // back as bytes, and the folder is removed at the end of the function.
    const auto tempFolder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quellaro-fuzz-seeds");
    tempFolder.createDirectory();

    // Writes one image with OpenImageIO and stores the file's bytes as a seed. The writer is
    // chosen from the extension in name, so that extension decides the format as well as the
    // seed's file name.
    const auto write = [&] (const char* harness, const juce::String& name, int w, int h, int channels, OIIO::TypeDesc type,
                            const std::function<void (OIIO::ImageSpec&)>& attributes)
    {
        const auto file = tempFolder.getChildFile (name);
        const auto path = file.getFullPathName().toStdString();
        OIIO::ImageSpec spec (w, h, channels, type);
        // An empty std::function tests false, which is how the calls that pass none leave the spec
        // as constructed.
        if (attributes)
            attributes (spec);
        std::vector<uint16_t> samples ((size_t) (w * h * channels));
        // Takes bits 8 to 23 of the product, so neighbouring samples differ widely yet repeat on
        // every run. Sample 0 is 0 and sample 1 is 0x3779, or 14201.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = (uint16_t) ((i * 2654435761u) >> 8);
        auto out = OIIO::ImageOutput::create (path);
        // create returns null when there is no writer for the extension, and open can refuse a
        // layout. Either way this seed is left out and the others still get written.
        if (out == nullptr || ! out->open (path, spec))
            return;
        // The samples are handed over as 16 bit for every file; OpenImageIO converts them to the
        // type in the spec, so the 8-bit seeds need no buffer of their own.
        out->write_image (OIIO::TypeDesc::UINT16, samples.data());
        // The file is only complete once it is closed, so this has to come before it is read back.
        out->close();
        juce::MemoryBlock bytes;
        if (file.loadFileAsData (bytes))
            writeSeed (harness, name, bytes);
        file.deleteFile();
    };

    const auto none = std::function<void (OIIO::ImageSpec&)>();
    write ("fuzz_image_decoder_png", "rgba8.png", 12, 9, 4, OIIO::TypeDesc::UINT8, none);
    write ("fuzz_image_decoder_png", "grey16.png", 7, 5, 1, OIIO::TypeDesc::UINT16, none);
    write ("fuzz_image_decoder_png", "greyalpha8.png", 6, 6, 2, OIIO::TypeDesc::UINT8, none);
    write ("fuzz_image_decoder_jpg", "rgb.jpg", 24, 16, 3, OIIO::TypeDesc::UINT8, none);
    write ("fuzz_image_decoder_jpg", "grey.jpg", 16, 16, 1, OIIO::TypeDesc::UINT8, none);
    // Carries two things the plain JPEG seeds lack: progressive scans and an Orientation tag other
    // than the upright 1.
    write ("fuzz_image_decoder_jpg", "progressive.jpg", 24, 16, 3, OIIO::TypeDesc::UINT8,
           [] (OIIO::ImageSpec& s) { s.attribute ("jpeg:progressive", 1); s.attribute ("Orientation", 6); });
    write ("fuzz_image_decoder_tif", "rgb8.tif", 10, 7, 3, OIIO::TypeDesc::UINT8, none);
    write ("fuzz_image_decoder_tif", "rgba16-lzw.tif", 10, 7, 4, OIIO::TypeDesc::UINT16,
           [] (OIIO::ImageSpec& s) { s.attribute ("compression", "lzw"); });
    // 40 x 20 does not divide by the tile size, so the file has three by two tiles. The last
    // column uses only 8 of its 16 pixels in width, and the bottom row only 4 in height.
    write ("fuzz_image_decoder_tif", "tiled-zip.tif", 40, 20, 3, OIIO::TypeDesc::UINT8,
           [] (OIIO::ImageSpec& s) { s.tile_width = 16; s.tile_height = 16; s.attribute ("compression", "zip"); });
    write ("fuzz_image_decoder_bmp", "rgb.bmp", 9, 5, 3, OIIO::TypeDesc::UINT8, none);
    write ("fuzz_image_decoder_bmp", "rgba.bmp", 4, 4, 4, OIIO::TypeDesc::UINT8, none);
    write ("fuzz_image_decoder_jp2", "rgb.jp2", 16, 8, 3, OIIO::TypeDesc::UINT8, none);
    // Camera raw files are TIFF containers; the TIFF seeds give the raw reader a start.
    write ("fuzz_image_decoder_nef", "rgb8.nef", 10, 7, 3, OIIO::TypeDesc::UINT8, none);

    // Photoshop: header, empty colour data, resources and layers, then raw or RLE planes.
    const auto psd = [] (int w, int h, int planes, bool rle)
    {
        // Builds a version 1 file of 8-bit planes. The header takes 26 bytes, the three empty
        // sections 12 and the compression word 2; the 6 x 4 raw seed with three planes adds 72
        // bytes of data and ends at 112.
        juce::MemoryOutputStream out;
        // Photoshop files are big-endian while JUCE's writeShort and writeInt are little-endian,
        // so the bytes are written one by one. 300 goes out as 1, 44.
        const auto be16 = [&out] (int v) { out.writeByte ((char) (v >> 8)); out.writeByte ((char) v); };
        const auto be32 = [&] (juce::uint32 v) { be16 ((int) (v >> 16)); be16 ((int) (v & 0xffff)); };
        out.write ("8BPS", 4);
        be16 (1);
        for (int i = 0; i < 6; ++i)
            out.writeByte (0);
        be16 (planes);
        // Height comes before width in this header; swapping the two would still give a readable
        // file, but with its rows cut at the wrong places.
        be32 ((juce::uint32) h);
        be32 ((juce::uint32) w);
        be16 (8);
        // The colour mode: 3 is RGB and 1 is greyscale. Four planes also count as RGB, the fourth
        // being an extra channel.
        be16 (planes >= 3 ? 3 : 1);
        be32 (0);
        be32 (0);
        be32 (0);
        be16 (rle ? 1 : 0);
        if (rle)
        {
            // Each row: one literal run of w bytes.
            for (int i = 0; i < planes * h; ++i)
                be16 (w + 1);
            // The row data starts only after the byte counts of all rows in all planes. The 5 x 3
            // seed with four planes has twelve counts of 6, then twelve rows of 6 bytes each.
            for (int p = 0; p < planes; ++p)
                for (int y = 0; y < h; ++y)
                {
                    // In this run-length scheme a length byte n from 0 to 127 means n + 1 literal
                    // bytes follow, so a row of 5 starts with 4. One run per row therefore works
                    // for widths up to 128.
                    out.writeByte ((char) (w - 1));
                    for (int x = 0; x < w; ++x)
                        out.writeByte ((char) (x * 20 + y * 7 + p * 50));
                }
        }
        else
        {
            // Raw data is planar: all of one plane, then the next, with no interleaving and no row
            // counts.
            for (int p = 0; p < planes; ++p)
                for (int i = 0; i < w * h; ++i)
                    out.writeByte ((char) (i * 13 + p * 70));
        }
        return out.getMemoryBlock();
    };
    writeSeed ("fuzz_image_decoder_psd", "rgb-raw.psd", psd (6, 4, 3, false));
    writeSeed ("fuzz_image_decoder_psd", "rgba-rle.psd", psd (5, 3, 4, true));
    writeSeed ("fuzz_image_decoder_psd", "grey-raw.psd", psd (4, 4, 1, false));
    tempFolder.deleteRecursively();
}

// The export writers: one seed per format, each with an Exif block holding Exif and GPS
// tags as the decoder hands them on, and a profile's first bytes.
void imageWriterSeeds()
{
    // Never describes an image here; the spec only carries the attributes for encode_exif to turn
    // into a block.
    OIIO::ImageSpec metadata;
    metadata.attribute ("Exif:ISOSpeedRatings", 400);
    metadata.attribute ("Exif:DateTimeOriginal", "2024:05:06 07:08:09");
    // The temporary vector stays alive until the call has returned, so the pointer to its two
    // values is valid throughout.
    metadata.attribute ("Exif:SubjectLocation", OIIO::TypeDesc (OIIO::TypeDesc::UINT16, 2), std::vector<uint16_t> { 120, 80 }.data());
    metadata.attribute ("GPS:LatitudeRef", "N");
    metadata.attribute ("GPS:Latitude", OIIO::TypeDesc (OIIO::TypeDesc::FLOAT, 3), std::vector<float> { 47.0f, 30.0f, 12.5f }.data());
    std::vector<char> exif;
    OIIO::encode_exif (metadata, exif, OIIO::endian::little);
    // Contains NUL bytes, so its length must come from sizeof, less one for the terminator the
    // literal adds: 24 bytes. A strlen would return 0.
    const char profileStart[] = "\0\0\2\0lcms\4\x30\0\0mntrRGB XYZ ";
    for (int format = 0; format < 4; ++format)
    {
        juce::MemoryOutputStream seed;
        // The seed is the format number, the Exif size as two bytes with the high one first, the
        // Exif block, and the profile bytes up to the end. A size of 300 is stored as 1, 44, and
        // the two bytes can hold at most 65535.
        seed.writeByte ((char) format);
        seed.writeByte ((char) (exif.size() >> 8));
        seed.writeByte ((char) exif.size());
        seed.write (exif.data(), exif.size());
        seed.write (profileStart, sizeof (profileStart) - 1);
        writeSeed ("fuzz_image_writers", "exif-gps-" + juce::String (format), seed.getData(), seed.getDataSize());
    }
}

// Seeds for what arrives as messages, feeds and settings files. Where the project has a writer for
// the form, that writer is used; the feeds and lists that come from elsewhere are spelled out as
// text.
void shellSeeds()
{
    // Covers a path with a space and letters outside ASCII, a flag, and an empty argument, which
    // has to survive as an entry of its own. The next seed is the list with no entries at all.
    const juce::StringArray arguments { "/home/someone/Pictures/été 2026/IMG_0042.JPG", "--new-window", "" };
    writeSeed ("fuzz_instance_message", "arguments", platform::SingleInstance::encode (arguments));
    writeSeed ("fuzz_instance_message", "none", platform::SingleInstance::encode ({}));
    // /proc/<pid>/cmdline: NUL-separated arguments, the last one NUL-terminated.
    writeSeed ("fuzz_proc_cmdline", "host", std::string ("/opt/host/com.adobe.lightroom.test\0--flag\0", 42).data(), 42);
    // The length is passed because the NULs belong to the data: 4 letters and one NUL make 5. In
    // the seed above it is 34 + 1 + 6 + 1 = 42, which must be counted again if the text changes.
    writeSeed ("fuzz_proc_cmdline", "bare", std::string ("bash\0", 5).data(), 5);
    writeSeed ("fuzz_update_feed", "feed", juce::String ("version=1.9.0\npage=https://tesklab.example/quellaro\n"));
    // The same two keys in the other order and with CR LF line ends, so a reader can rely neither
    // on the order nor on a bare line feed.
    writeSeed ("fuzz_update_feed", "crlf", juce::String ("page=https://tesklab.example/\r\nversion=2.0.1\r\n"));

    // The news: a list, and an item as the cache keeps it (with its picture) and as the
    // server sends it (without).
    writeSeed ("fuzz_news_list", "list", juce::String ("https://news.example/news/12.xml\r\nhttps://news.example/news/7.xml\n\n"
                                                       "http://127.0.0.1:8080/5.newsObject\rfile:///etc/3.xml\n"));
    {
        // Declared before the item that is given its address, so it is destroyed after it.
        SxNewsController controller;
        SxNewsObject item ("https://news.example/news/12.xml", nullptr, &controller);
        item.newsID = 12;
        item.imageURL = "https://news.example/news/12.png";
        item.targetURL = "https://tesklab.example/offer";
        item.whitelistText = "quellaro, com.tesklab";
        // The trailing commas make empty entries when the list is split.
        item.blacklistText = "other,,";
        juce::Image picture (juce::Image::ARGB, 8, 6, true);
        picture.clear (picture.getBounds(), juce::Colours::teal);
        SxPropertySet document;
        // Saved before picture is assigned, so this set is the server's form without a picture.
        // The cached form below goes into a new set once the picture is in place.
        item.saveToPropertySet (document);
        writeSeed ("fuzz_news_object", "document.xml", document.createXml ("plist")->toString());
        item.picture = picture;
        SxPropertySet cached;
        item.saveToPropertySet (cached);
        writeSeed ("fuzz_news_object", "cached.newsObject", cached.createXml ("plist")->toString());
        SxPropertySet flags;
        // The key is the number of a news item followed by "Viewed", here for the item 12 built
        // above.
        flags.setValue ("12Viewed", "1");
        writeSeed ("fuzz_news_object", "News.plist", flags.createXml ("plist")->toString());

        // The notification: the server's document, a stored one with its picture, the seen flags.
        SxPropertySet notification;
        notification.setValue ("notificationID", "summer-2026");
        notification.setValue ("imageURL", "https://notify.example/summer.png");
        notification.setValue ("navigateToURL", "https://tesklab.example/summer");
        notification.setValue ("blacklist", "com.other, quellarolite");
        writeSeed ("fuzz_notification", "document.xml", notification.createXml ("plist")->toString());
        // Adds to the set already written as the server's document, so the stored form is that
        // document plus three values. The first seed has to be written before this point.
        notification.setValue ("image", serviceFiles::pictureToStoredText (picture));
        notification.setValue ("notificationURL", "https://notify.example/notify/MacOS.teskNotification");
        notification.setValue ("productID", "QuellaroPro");
        writeSeed ("fuzz_notification", "stored.teskNotification", notification.createXml ("plist")->toString());
        SxPropertySet seen;
        // The key is the notificationID of the document above, which ties the seen flag to that
        // notification.
        seen.setValue ("summer-2026", "1");
        writeSeed ("fuzz_notification", "notification.plist", seen.createXml ("plist")->toString());
    }

    // The main settings and the stored start-up stack, as JUCE writes them.
    const auto file = juce::File::createTempFile ("settings");
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        // With 0 the settings file is saved on each change rather than after a delay, so no timer
        // or message loop is needed. The file is read back after the scope has closed.
        options.millisecondsBeforeSaving = 0;
        juce::PropertiesFile settings (file, options);
        settings.setValue ("lastVersionNumber", 20260);
        // The value has an ampersand, angle brackets and letters outside ASCII, which the XML
        // storage must escape and restore.
        settings.setValue ("LastDirectoryForSave", "/home/someone/Pictures/été & <more>");
        settings.setValue ("showToolTips", true);
        SxPropertySet stack;
        stack.setValue ("layerCount", 2);
        stack.setValue ("layer0.className", "StaticImageLayer");
        auto xml = stack.createXml ("plist");
        // The settings store the element's content and do not take over the pointer; xml still
        // owns the element.
        settings.setValue ("startupLayerSettings", xml.get());
    }
    juce::MemoryBlock written;
    file.loadFileAsData (written);
    file.deleteFile();
    writeSeed ("fuzz_settings_file", "settings", written);

    // The image chooser's defaults, as its own writer leaves them.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    {
        platform::UserDefaults defaults ("Quellaro Pro");
        defaults.getFile().deleteFile();
        platform::rememberImageChooserFolder (defaults, home.getChildFile (juce::String::fromUTF8 ("Bilder \xc3\xa9t\xc3\xa9/x.jpg")));
        juce::MemoryBlock chooser;
        if (defaults.getFile().loadFileAsData (chooser))
            writeSeed ("fuzz_user_defaults", "last-directory", chooser);
        defaults.setString ("Other", "<value & more>");
        if (defaults.getFile().loadFileAsData (chooser))
            writeSeed ("fuzz_user_defaults", "two-keys", chooser);
        defaults.getFile().deleteFile();
    }
}

// A store of three pictures, made in a home of its own so that nothing of the developer's
// is touched.
void imageStoreSeeds()
{
    const auto home = juce::File::createTempFile ("home");
    home.createDirectory();
    // Copied into a string before HOME is set, as the pointer getenv returns may not outlast a
    // change of the environment.
    const juce::String previousHome = std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : "";
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    const juce::StringArray keys { "Brush_Style_00", "Brush_Style_01", juce::String::fromUTF8 ("Pinsel \xc3\xa4") };
    for (int i = 0; i < keys.size(); ++i)
    {
        // The pictures are 6, 7 and 8 pixels wide with red at 0, 60 and 120, so each key has its
        // own PNG.
        juce::Image picture (juce::Image::ARGB, 6 + i, 4, true);
        picture.clear (picture.getBounds(), juce::Colour ((juce::uint8) (60 * i), 120, 200));
        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream (picture, png);
        writeImageDatabaseValue (keys[i], png.getMemoryBlock(), "Items", "seed.db");
    }
    juce::MemoryBlock store;
    // The path is asked for with the same database name as the writes above, and while HOME still
    // points to the temporary folder.
    juce::File (getImageDatabasePath ("seed.db")).loadFileAsData (store);
    writeSeed ("fuzz_image_store", "three-rows.db", store);

    ::setenv ("HOME", previousHome.toRawUTF8(), 1);
    home.deleteRecursively();
}
}

// Host requests in every layout the exchange converts, with and without a mask and recorded
// parameters.
void exchangeSeeds()
{
    // Each row is image mode, number of planes and bytes per pixel. In modes 10 and 11 a plane
    // takes two bytes, so 3 planes need 6.
    const int layouts[][3] = { { 1, 1, 1 }, { 1, 2, 2 }, { 3, 3, 3 }, { 3, 4, 4 }, { 3, 5, 5 },
                               { 11, 3, 6 }, { 11, 4, 8 }, { 11, 5, 10 }, { 10, 1, 2 }, { 10, 2, 4 } };
    int index = 0;
    for (const auto& layout : layouts)
    {
        HostRequest r;
        r.imageMode = layout[0];
        // The request names the last plane by index, not the number of planes, so 3 planes give 2.
        r.inHiPlane = layout[1] - 1;
        r.left = 4; r.top = 2; r.right = 9; r.bottom = 5;
        // The rectangle is 5 pixels wide and 3 rows high, and each row has 2 bytes of padding. At
        // 3 bytes a pixel a row takes 17 bytes and the block 51, so a reader that ignores the row
        // size runs out of step.
        r.inRowBytes = 5 * layout[2] + 2;
        r.pixels.setSize ((size_t) (3 * r.inRowBytes));
        for (size_t i = 0; i < r.pixels.getSize(); ++i)
            static_cast<uint8_t*> (r.pixels.getData())[i] = (uint8_t) (i * 37 + 11);
        // Odd entries get a mask and every third one a text, which together give all four
        // combinations: 0 has only the text, 1 only the mask, 2 neither and 3 both.
        if (index % 2 == 1)
        {
            r.haveMask = 1;
            // The mask lies inside the image rectangle, 3 wide and 2 high. With 4 bytes a row that
            // needs the 8 bytes set below, one of them padding in each row.
            r.maskLeft = 5; r.maskTop = 3; r.maskRight = 8; r.maskBottom = 5; r.maskRowBytes = 4;
            r.mask.setSize (8);
            std::memset (r.mask.getData(), 0xC0, 8);
        }
        if (index % 3 == 0)
            r.actionText = "<plist><key>EffectName</key></plist>";
        writeSeed ("fuzz_exchange_request", "layout-" + juce::String (index++), writeHostRequest (r));
    }
}

// Results as the application writes them for the plug-in, each after the four bytes of the
// pixel block the plug-in expects: with and without a recorded text, and one expecting more.
void pluginResultSeeds()
{
    const auto folder = juce::File::createTempFile ("plugin-result-seeds");
    folder.createDirectory();
    int index = 0;
    for (const char* text : { "", "<plist><key>EffectName</key></plist>" })
        for (int rows : { 1, 3 })
        {
            PluginImageInfo info;
            info.inRect = { 0, 0, 5, (int16_t) rows };
            info.inRowBytes = 17;
            // One or three rows of 17 bytes, so 17 or 51 in all.
            info.result.setSize ((size_t) (rows * info.inRowBytes));
            for (size_t i = 0; i < info.result.getSize(); ++i)
                static_cast<uint8_t*> (info.result.getData())[i] = (uint8_t) (i * 29 + 3);
            // On failure the pair is skipped before index moves on, so the seed numbers stay
            // without gaps.
            if (writeHostResult (folder, "Quellaro Pro", text, info).failed())
                continue;
            juce::MemoryBlock record;
            // The result is read back from the exchange file with the request's name, since that
            // is where writeHostResult leaves it in this folder.
            getExchangeFile (folder, exchangeFiles::request).loadFileAsData (record);
            // Each record is stored once with the size it really has and once with one row of 17
            // bytes more, so the second seed starts in the mismatch case.
            for (uint32_t expected : { (uint32_t) info.result.getSize(), (uint32_t) info.result.getSize() + 17 })
            {
                juce::MemoryOutputStream seed;
                seed.writeInt ((int) expected);
                seed << record;
                writeSeed ("fuzz_plugin_result", "result-" + juce::String (index++), seed.getMemoryBlock());
            }
        }
    folder.deleteRecursively();
}

// The plug-in's own Info.plist, as the installer finds it in an installed copy, and the
// program's own desktop entry, as the send-to search reads it.
void pluginPlistSeeds()
{
    // The path is supplied by the build. loadFileAsString returns an empty string when the file
    // cannot be read, and then no seed is left.
    writeSeed ("fuzz_plugin_plist", "Info.plist", juce::File (QUELLARO_PLUGIN_INFO_PLIST).loadFileAsString());
    writeSeed ("fuzz_desktop_entry", "entry.desktop", juce::File (QUELLARO_DESKTOP_ENTRY).loadFileAsString());
}

// A project as the program saves it (stack, colour history, document keys, thumbnail), the
// older form (XML, then the photo's 'IMAG' record), a colour history's records and its
// file, written in a home of their own.
void projectSeeds()
{
    const auto home = juce::File::createTempFile ("home");
    home.createDirectory();
    const juce::String previousHome = std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : "";
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    // Created only after HOME points to the temporary folder, so the colour history's file work
    // happens there.
    ColorHistoryAddon history;
    SxPropertySet colours;
    colours.setIntValue ("totalColors", 3);
    // Each value is 40 times the colour's index plus the length of the channel name: ColorRed2 is
    // 80 + 8 = 88, while ColorGreen and ColorAlpha, both ten letters long, come out equal.
    for (int i = 0; i < 3; ++i)
        for (auto* channel : { "ColorRed", "ColorGreen", "ColorBlue", "ColorAlpha" })
            colours.setIntValue (channel + juce::String (i), 40 * i + (int) juce::String (channel).length());
    history.readFromPropertySet (colours);
    SxPropertySet written;
    history.writeToPropertySet (written);
    writeSeed ("fuzz_color_history", "three", record (written, false));
    history.loadFromPropertiesFile();
    SxPropertySet full;
    history.writeToPropertySet (full);
    writeSeed ("fuzz_color_history", "from-file", record (full, false));
    juce::MemoryBlock file;
    history.getColorHistoryFile().loadFileAsData (file);
    writeSeed ("fuzz_settings_file", "Color History.plist", file);

    LayerManager manager;
    manager.appendLayer (std::make_unique<StaticImageLayer>());
    for (auto& layer : makeEveryLayerKind())
        manager.appendLayer (std::move (layer));
    // Layers, colour history and document keys all go into this one set. The two newer forms are
    // written from it complete, before the photo's keys are taken out for the older form.
    SxPropertySet project;
    manager.saveLayers (project, LayerSettingsContext());
    history.writeToPropertySet (project);
    const auto photo = patternImage (12, 8);
    writeProjectDocumentKeys (project, *photo, 300.0f, 150.0f);
    juce::MemoryOutputStream saved;
    writePresetContainer (saved, project, *photo);
    writeSeed ("fuzz_project_file", "saved.qzpr", saved.getMemoryBlock());
    juce::MemoryOutputStream state;
    state.writeInt (stateContainerTag);
    state << record (project, false);
    writeSeed ("fuzz_project_file", "ver2.qzpr", state.getMemoryBlock());

    juce::MemoryBlock zipped;
    // The photo's text value decodes to the zlib bytes the older form stores in binary. This must
    // run before the loop below removes the key.
    zipped.fromBase64Encoding (project.getValue (juce::String (projectKeys::original) + "_data"));
    // In the older form the photo sits behind the XML, so its data and size leave the set to keep
    // it from being stored twice.
    for (auto* suffix : { "_data", "_width", "_height" })
        project.removeValue (juce::String (projectKeys::original) + suffix);
    juce::MemoryOutputStream older;
    older.writeInt (0);
    older << project.createXml ("plist")->toString();
    // The stream operator writes the text without a terminator, so this NUL is what marks the end
    // of the XML before the photo's tag.
    older.writeByte (0);
    older.write ("IMAG", 4);
    older.writeInt ((int) zipped.getSize());
    older << zipped;
    writeSeed ("fuzz_project_file", "older.qzpr", older.getMemoryBlock());

    ::setenv ("HOME", previousHome.toRawUTF8(), 1);
    home.deleteRecursively();
}

// The argument count is checked before anything is written. After that the result is 0 even if
// single seeds were left out, so a script has to look at the folders to know what was made.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: fuzz_seed_writer <folder>\n");
        return 2;
    }
    // A relative folder is taken from the current directory; getChildFile returns an absolute path
    // as it stands.
    seedRoot = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    seedRoot.createDirectory();

    // The groups do not read each other's output and can run in any order. They share seedRoot and
    // the process's HOME, which the image store and project groups change and set again from the
    // saved text before they return.
    propertySetSeeds();
    storedImageSeeds();
    archiveSeeds();
    spriteSeeds();
    layerSeeds();
    imageFileSeeds();
    imageWriterSeeds();
    shellSeeds();
    exchangeSeeds();
    pluginResultSeeds();
    pluginPlistSeeds();
    imageStoreSeeds();
    projectSeeds();
    return 0;
}
