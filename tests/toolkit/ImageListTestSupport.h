/*
 * Builds a resource archive in memory from generated pictures and serves it as the application's
 * environment, so image lists can load without files on disk. The constructor must finish the
 * archive before installing itself, and the cached index is dropped on both install and removal so
 * that no test sees another's entries.
 */
#pragma once

#include "foundation/data/AppEnvironment.h"
#include "foundation/data/ResourceArchive.h"
#include "foundation/data/ResourceArchiveWriter.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Serves a resource archive made in memory: one group whose entries are small PNG
// pictures of distinct colours, stored as "<group>/<name>.png". It installs itself for its
// lifetime.
class TestArchiveEnvironment : public AppEnvironment
{
public:
    TestArchiveEnvironment (const juce::String& group, const juce::StringArray& names)
    {
        std::vector<ResourceArchiveEntry> entries;
        for (int i = 0; i < names.size(); ++i)
        {
            juce::Image picture (juce::Image::ARGB, 8, 8, true);
            // Red steps by 20 and wraps at 256, so index 13 gives 4; colours repeat only from
            // index 64.
            picture.clear (picture.getBounds(), juce::Colour ((juce::uint8) (20 * i), 90, 200));
            juce::MemoryOutputStream png;
            juce::PNGImageFormat().writeImageToStream (picture, png);
            // The name is used as given, so it must already carry its extension, as those from
            // numberedNames do.
            entries.push_back ({ group, group + "/" + names[i], png.getMemoryBlock() });
        }
        juce::MemoryOutputStream out (archive, false);
        (void) writeResourceArchive (entries, {}, out);
        // Trims the block to the bytes written; the stream may have grown it further.
        out.flush();
        AppEnvironment::install (this);
        forgetResourceArchiveIndex();
    }

    ~TestArchiveEnvironment() override
    {
        AppEnvironment::install (nullptr);
        forgetResourceArchiveIndex();
    }

    std::unique_ptr<juce::InputStream> openResourceArchiveStream() override
    {
        // Passing false means no copy: the stream reads the archive in place and must not outlive
        // this object.
        return std::make_unique<juce::MemoryInputStream> (archive, false);
    }

    // "<prefix>_01.png" ... "<prefix>_<count>.png".
    static juce::StringArray numberedNames (const juce::String& prefix, int count)
    {
        // Numbers are padded to two digits, so 7 gives _07 and 100 gives _100; a count of 0 gives
        // an empty list.
        juce::StringArray names;
        for (int i = 1; i <= count; ++i)
            names.add (prefix + "_" + juce::String (i).paddedLeft ('0', 2) + ".png");
        return names;
    }

private:
    juce::MemoryBlock archive;
};
