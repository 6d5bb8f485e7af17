#pragma once

#include "foundation/image/SxSmartPtr.h"

#include <cstddef>
#include <utility>

// Holds one count of a shared image and releases it when it goes; copies retain.
template <typename T>
class ImageRef
{
public:
    ImageRef() noexcept = default;
    ImageRef (std::nullptr_t) noexcept {}

    // Takes over the count a new image starts with.
    static ImageRef adopt (T* object) noexcept { ImageRef r; r.object = object; return r; }
    // Adds a count to an image someone else holds.
    static ImageRef share (T* object) noexcept
    {
        if (object != nullptr)
            object->retain();
        return adopt (object);
    }

    ImageRef (const ImageRef& other) noexcept : object (other.object) { if (object != nullptr) object->retain(); }
    ImageRef (ImageRef&& other) noexcept : object (std::exchange (other.object, nullptr)) {}
    ImageRef& operator= (const ImageRef& other) noexcept { ImageRef (other).swap (*this); return *this; }
    ImageRef& operator= (ImageRef&& other) noexcept { ImageRef (std::move (other)).swap (*this); return *this; }
    ~ImageRef() { reset(); }

    void reset() noexcept
    {
        if (auto* o = std::exchange (object, nullptr))
            o->release();
    }
    void swap (ImageRef& other) noexcept { std::swap (object, other.object); }

    T* get() const noexcept { return object; }
    T* operator->() const noexcept { return object; }
    T& operator*() const noexcept { return *object; }
    explicit operator bool() const noexcept { return object != nullptr; }
    bool operator== (std::nullptr_t) const noexcept { return object == nullptr; }
    bool operator!= (std::nullptr_t) const noexcept { return object != nullptr; }

private:
    T* object = nullptr;
};
