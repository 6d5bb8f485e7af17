#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The image handed between the system and the platform's decoding, drawing, saving and
// printing services: its own copy of straight-alpha pixels, 8 bits a channel, each pixel
// the bytes A, R, G, B, rows of width x 4 bytes without padding. It never shares memory
// with the image it was made from.
class PlatformImage
{
public:
    // An empty image: 0 x 0, no pixels.
    PlatformImage() = default;
    // Copies width x height x 4 bytes from argb. A non-positive side or no source gives an
    // empty image.
    PlatformImage (int width, int height, const uint8_t* argb);
    // Takes the bytes over. They must hold exactly width x height x 4 bytes; otherwise the
    // image is empty.
    PlatformImage (int width, int height, std::vector<uint8_t>&& argb);

    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }
    bool isEmpty() const noexcept { return pixels.empty(); }
    size_t getNumBytes() const noexcept { return pixels.size(); }

    // Null for an empty image.
    const uint8_t* getPixels() const noexcept { return pixels.empty() ? nullptr : pixels.data(); }
    uint8_t* getPixels() noexcept { return pixels.empty() ? nullptr : pixels.data(); }

private:
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
};
