/*
 * Checks the image data compiled into the program at three levels: the hash of a resource name,
 * the lookup from name to bytes and size, and the decoding of those bytes through JUCE's image
 * cache.
 */
#include "content/BinaryData.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>
#include <cstring>

TEST (EmbeddedImages, NameHash)
{
    EXPECT_EQ (hashEmbeddedResourceName ("icon_png"), 0xd4093963u);
    EXPECT_EQ (hashEmbeddedResourceName (""), 0u);
    EXPECT_EQ (hashEmbeddedResourceName (nullptr), 0u);
    // Bytes above 127 count as negative: "\xe9" alone is -23 as a 32-bit value.
    EXPECT_EQ (hashEmbeddedResourceName ("\xe9"), (uint32_t) -23);
}

TEST (EmbeddedImages, NamedResourceLookup)
{
    int size = -1;
    const char* icon = BinaryData::getNamedResource ("icon_png", size);
    ASSERT_NE (icon, nullptr);
    // The same address, so the lookup hands out the embedded bytes and not a copy.
    EXPECT_EQ (icon, BinaryData::icon_png);
    EXPECT_EQ (size, BinaryData::icon_pngSize);
    // Keeps the eight-byte signature comparison below from reading past the end.
    ASSERT_GT (size, 8);
    EXPECT_EQ (std::memcmp (icon, "\x89PNG\r\n\x1a\n", 8), 0);

    for (const char* unknown : { "icon.png", "", "Icon_png", "icon_pn" })
    {
        // A stale value, set anew for each name, so the zero must come from the call.
        size = 99;
        EXPECT_EQ (BinaryData::getNamedResource (unknown, size), nullptr) << unknown;
        EXPECT_EQ (size, 0) << unknown;
    }
    size = 99;
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (EmbeddedImages, IconDecodesOnceThroughTheCache)
{
    const juce::Image first = juce::ImageCache::getFromMemory (BinaryData::icon_png, BinaryData::icon_pngSize);
    const juce::Image second = juce::ImageCache::getFromMemory (BinaryData::icon_png, BinaryData::icon_pngSize);
    ASSERT_TRUE (first.isValid());
    EXPECT_EQ (first.getWidth(), 1024);
    EXPECT_EQ (first.getHeight(), 1024);
    // Image equality compares the shared pixel data object, not the colours, so a second decode
    // would fail here.
    EXPECT_TRUE (first == second);

    // Corners are see-through; the centre of the tile is opaque.
    EXPECT_EQ (first.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (first.getPixelAt (512, 512).getAlpha(), 255);
}
