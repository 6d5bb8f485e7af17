#pragma once

#include "foundation/image/SxImageRgbaBytes.h"

// A counted image handed to the test, released at the end of its scope.
struct OwnedImage
{
    explicit OwnedImage (SxImageRgbaBytes* i = nullptr) : image (i) {}
    ~OwnedImage() { if (image != nullptr) image->release(); }
    OwnedImage (const OwnedImage&) = delete;
    OwnedImage& operator= (const OwnedImage&) = delete;
    SxImageRgbaBytes* image;
};
