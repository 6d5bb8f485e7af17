#pragma once

// Every name by which the resource archive's writers (the content generator, the packer)
// and its readers (the loaders, the sheets, the contact sheet) reach its contents. Header
// only, so that programs that link nothing of foundation can use it.

// The archive index: a property-set record whose keys are group names and whose values
// are the XML text of a set with these keys (<j> counts from 0).
namespace archiveIndexKeys
{
inline constexpr const char* count = "Count";
inline constexpr const char* namePrefix = "Name";          // + <j>: the stored entry name
inline constexpr const char* locationPrefix = "Location";  // + <j>: the entry's offset
inline constexpr const char* sizePrefix = "Size";          // + <j>: the entry's length
// A pair beside the groups: above 0, every entry's bytes are masked.
inline constexpr const char* version = "binaryFileVersion";
}

// The archive's groups.
namespace archiveGroups
{
inline constexpr const char* canvas = "Canvas";
inline constexpr const char* brushes = "Brushes_02";
inline constexpr const char* brushesSmall = "Brushes_02_Small";
inline constexpr const char* brushesAbstract = "Brushes_Abstract";
inline constexpr const char* brushStyleThumbnails = "Thumbnail_BrushStrokes";
inline constexpr const char* artisticOverlay = "Artistic_Overlay";
inline constexpr const char* artisticOverlayThumbnails = "Thumbnail_Artistic_Overlay";
inline constexpr const char* edges = "Edges";
inline constexpr const char* edgeThumbnails = "Thumbnail_Edges";
}

// Entries that readers ask for by their reduced name (no folder, no extension).
namespace archiveEntries
{
inline constexpr const char* canvasLarge = "Canvas_Large_t";
inline constexpr const char* canvasMedium = "Canvas_Medium_t";
}

// The atlas text of a brush sheet: a property list with the frame count and, for frame
// i = 1..count, the keys "<i>_" + one of the field names.
namespace atlasKeys
{
inline constexpr const char* count = "count";
inline constexpr const char* name = "name";
inline constexpr const char* strokeWidthScale = "strokeWidthScale";
inline constexpr const char* x = "x";
inline constexpr const char* y = "y";
inline constexpr const char* width = "width";
inline constexpr const char* height = "height";
}
