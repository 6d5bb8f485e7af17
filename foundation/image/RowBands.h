#pragma once

#include "foundation/data/WorkerPool.h"

#include <cstdint>

// Calls rowBody (y) for every row first..last (inclusive), the rows cut into bands on the
// worker pool. rowCost is roughly the bytes one row reads and writes. Every row must depend
// only on inputs no other row writes.
template <typename RowBody>
void forEachRowInBands (int first, int last, int64_t rowCost, RowBody&& rowBody)
{
    if (last < first)
        return;
    parallelForBands (last - first + 1, rowCost, [&] (int begin, int end)
    {
        for (int y = first + begin; y < first + end; ++y)
            rowBody (y);
    });
}
