#pragma once

#include <atomic>
#include <cstdint>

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
