#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

// Intrusive reference count shared by the image buffers. Every derived constructor starts
// the count at 1; the last release deletes the object. The count is atomic because image
// copies travel to save and undo threads.
class SxSmartPtr
{
public:
    SxSmartPtr() = default;
    virtual ~SxSmartPtr() = default;

    void retain() noexcept { refCount.fetch_add (1, std::memory_order_relaxed); }

    void release() noexcept
    {
        if (refCount.fetch_sub (1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    int32_t getRefCount() const noexcept { return refCount.load (std::memory_order_relaxed); }

    SxSmartPtr (const SxSmartPtr&) = delete;
    SxSmartPtr& operator= (const SxSmartPtr&) = delete;

private:
    std::atomic<int32_t> refCount { 1 };
};

// The handle for a shared image: holds one count of an SxSmartPtr object, retains on copy
// and releases when it goes. Factories and loaders return it; a raw pointer never owns.
template <typename T>
class SxRef
{
public:
    SxRef() noexcept = default;
    SxRef (std::nullptr_t) noexcept {}

    // Takes over the count a new object starts with (new T gives count 1).
    static SxRef adopt (T* object) noexcept { SxRef r; r.object = object; return r; }
    // Adds a count to an object that someone else already holds.
    static SxRef share (T* object) noexcept
    {
        if (object != nullptr)
            object->retain();
        return adopt (object);
    }

    SxRef (const SxRef& other) noexcept : object (other.object) { if (object != nullptr) object->retain(); }
    SxRef (SxRef&& other) noexcept : object (std::exchange (other.object, nullptr)) {}
    SxRef& operator= (const SxRef& other) noexcept { SxRef (other).swap (*this); return *this; }
    SxRef& operator= (SxRef&& other) noexcept { SxRef (std::move (other)).swap (*this); return *this; }
    ~SxRef() { reset(); }

    void reset() noexcept
    {
        if (auto* o = std::exchange (object, nullptr))
            o->release();
    }
    void swap (SxRef& other) noexcept { std::swap (object, other.object); }
    // Hands this handle's count to the caller, who must release it.
    [[nodiscard]] T* detach() noexcept { return std::exchange (object, nullptr); }

    T* get() const noexcept { return object; }
    T* operator->() const noexcept { return object; }
    T& operator*() const noexcept { return *object; }
    explicit operator bool() const noexcept { return object != nullptr; }
    bool operator== (std::nullptr_t) const noexcept { return object == nullptr; }
    bool operator!= (std::nullptr_t) const noexcept { return object != nullptr; }

private:
    T* object = nullptr;
};

// A new object of count 1 held by its handle.
template <typename T, typename... Args>
SxRef<T> makeSxRef (Args&&... args)
{
    return SxRef<T>::adopt (new T (std::forward<Args> (args)...));
}
