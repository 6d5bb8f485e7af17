#pragma once

#include "foundation/data/SxPropertySet.h"
#include "foundation/image/SxImageRgbaBytes.h"

#include <juce_core/juce_core.h>

// A project: the preset container ("VER3" as written, "VER2" read too) whose set holds the
// stack, the colour history and the document keys: the full photo under "ORIG_IMAGE" (as
// SxImageRgbaBytes stores images: "ORIG_IMAGE_width", "_height", "_data") and the
// resolution under "doc_WidthDPI" and "doc_HeightDPI" (float text).
// The older form read as well: an int32 (ignored), the set's XML property list as
// NUL-terminated UTF-8 text, then the photo as an 'IMAG' image record.
namespace projectKeys
{
inline constexpr const char* original = "ORIG_IMAGE";
inline constexpr const char* widthResolution = "doc_WidthDPI";
inline constexpr const char* heightResolution = "doc_HeightDPI";
}

struct ProjectContents
{
    SxPropertySet settings;
    SxRef<SxImageRgbaBytes> photo;
    // As stored; 72 when missing (the reader's callers judge the values).
    float horizontalResolution = 72.0f, verticalResolution = 72.0f;
};

// The document keys of photo and its resolution; fails, storing nothing of the photo, for
// sides above 32767.
juce::Result writeProjectDocumentKeys (SxPropertySet& set, const SxImageRgbaBytes& photo, float horizontal, float vertical);
// The photo (null when missing or damaged) and the resolution the set stores.
void readProjectDocumentKeys (const SxPropertySet& set, ProjectContents& contents);

// Reads a whole project from memory into fresh contents. Every failure (no known form, cut
// short, damaged set, XML that does not parse, no readable photo) gives the reason and
// leaves contents empty: a half-read project is never handed on.
juce::Result readProjectContainer (const void* data, size_t size, ProjectContents& contents);
// The same for a file; the container's int32 offsets bound its size.
juce::Result readProjectFile (const juce::File& file, ProjectContents& contents);
