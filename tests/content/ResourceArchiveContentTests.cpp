#include "foundation/data/AppEnvironment.h"
#include "foundation/data/ResourceArchive.h"
#include "foundation/image/SxImageAlphaByte.h"

#include <gtest/gtest.h>

namespace
{
// Reads the archive the build packed beside the program.
class BuiltArchiveEnvironment : public AppEnvironment
{
public:
    std::unique_ptr<juce::InputStream> openResourceArchiveStream() override
    {
        const juce::File file = juce::File (QUELLARO_BINARY_DIR).getChildFile ("bin").getChildFile (getResourceArchiveName() + ".bin");
        auto stream = std::make_unique<juce::FileInputStream> (file);
        return stream->openedOk() ? std::move (stream) : nullptr;
    }
};
}

TEST (BuiltResourceArchive, CanvasHeightMapsLoad)
{
    BuiltArchiveEnvironment environment;
    AppEnvironment::install (&environment);
    loadResourceArchiveIndex();

    EXPECT_EQ (getResourceNames ("Canvas", false), juce::StringArray ({ "Canvas_Large_t", "Canvas_Medium_t" }));
    for (const char* name : { "Canvas_Large_t", "Canvas_Medium_t" })
    {
        const auto map = loadResourceAlphaImage ("Canvas", name);
        ASSERT_NE (map, nullptr) << name;
        EXPECT_EQ (map->width, 1024);
        EXPECT_EQ (map->height, 1024);

        // A woven relief, not a flat field, but a soft one: primed canvas has no black pits
        // between its threads, which the painting would show as a screen of holes.
        uint8_t lowest = 255, highest = 0;
        for (size_t i = 0; i < map->getNumBytes(); ++i)
        {
            lowest = std::min (lowest, map->pixels[i]);
            highest = std::max (highest, map->pixels[i]);
        }
        EXPECT_GT (highest - lowest, 60) << name;
        EXPECT_GE (lowest, 64) << name;
        EXPECT_LE (highest, 200) << name;
    }

    AppEnvironment::install (nullptr);
    forgetResourceArchiveIndex();
}
