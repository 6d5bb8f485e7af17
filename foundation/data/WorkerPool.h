#pragma once

#include <cstdint>
#include <functional>

// The process's one pool of worker threads for pixel work, sized to the cores. An operation
// hands it a range of independent items (rows, or columns) and a body; the range is cut
// into bands that the workers and the calling thread run, and the call returns when every
// band is done. Each item must be computed from inputs no other item writes, so the result
// is the same whatever the number of threads.
//
// Work runs on the calling thread alone when it is small, when the pool is limited to one
// thread, or when the call comes from inside a band (a nested call never waits for the
// workers it occupies).

// Runs body (begin, end) over bands covering [0, count). itemCost is a rough number of
// bytes an item touches; ranges below a few hundred kilobytes in all are not split.
void parallelForBands (int count, int64_t itemCost, const std::function<void (int begin, int end)>& body);

// The threads a split range may use (the calling thread counted): the cores, or the limit.
int getWorkerPoolConcurrency();
// Limits the pool for the rest of the process (1: every operation on its calling thread; 0:
// the cores again). Tests compare banded and single-thread results this way.
void setWorkerPoolConcurrencyLimit (int threads);

// Below this many bytes of work a range is not split (default 256 KiB); bands carry at least
// a quarter of it. Tests set 1 to cut even tiny images into many bands; 0 restores it.
void setWorkerPoolMinimumSplitCost (int64_t bytes);

// While it exists, every split range on this thread runs on this thread alone.
class ScopedSingleThreadedPixelWork
{
public:
    ScopedSingleThreadedPixelWork();
    ~ScopedSingleThreadedPixelWork();
    ScopedSingleThreadedPixelWork (const ScopedSingleThreadedPixelWork&) = delete;
    ScopedSingleThreadedPixelWork& operator= (const ScopedSingleThreadedPixelWork&) = delete;

private:
    bool previous;
};
