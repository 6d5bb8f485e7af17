// The one list of everything the content step generates. To add a picture or an archive
// entry, write its generator (a function from a seed to the file's bytes), declare it here
// and add one row below; see content/README.md.

#include "content/generator/ContentRegistry.h"

juce::MemoryBlock drawAppIcon (uint32_t seed);
juce::MemoryBlock drawCanvasLarge (uint32_t seed);
juce::MemoryBlock drawCanvasMedium (uint32_t seed);
juce::MemoryBlock drawSliderKnob (uint32_t seed);

const std::vector<EmbeddedPictureItem>& getEmbeddedPictureItems()
{
    static const std::vector<EmbeddedPictureItem> items {
        // file name          seed        generator     by name
        { "icon.png",         0x51C4D4u,  drawAppIcon,  true },
        { "sliderKnob.png",   0x4B4E4F42u, drawSliderKnob, false },
    };
    return items;
}

const std::vector<ArchiveEntryItem>& getArchiveEntryItems()
{
    static const std::vector<ArchiveEntryItem> items {
        // group     stored name                     seed     generator
        { "Canvas",  "Canvas/Canvas_Large_t.png",    1101u,   drawCanvasLarge },
        { "Canvas",  "Canvas/Canvas_Medium_t.png",   1102u,   drawCanvasMedium },
    };
    return items;
}
