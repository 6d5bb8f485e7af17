#include "foundation/data/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{
struct ManyBands
{
    ManyBands() { setWorkerPoolMinimumSplitCost (1); }
    ~ManyBands() { setWorkerPoolMinimumSplitCost (0); }
};
}

TEST (WorkerPool, EveryItemRunsOnceAndNestedCallsStayOnTheirThread)
{
    const ManyBands bands;
    for (int count : { 0, 1, 2, 7, 1000, 4099 })
    {
        std::vector<std::atomic<int>> seen ((size_t) count);
        std::atomic<int> nestedElsewhere { 0 };
        parallelForBands (count, 1, [&] (int begin, int end)
        {
            ASSERT_LE (0, begin);
            ASSERT_LE (end, count);
            for (int i = begin; i < end; ++i)
                seen[(size_t) i].fetch_add (1);
            // Inside a band (the outer range was split) a nested range runs inline: on this
            // thread, before the band goes on. A range too small to split is no band.
            if (count < 2)
                return;
            const auto outer = std::this_thread::get_id();
            parallelForBands (50, 1 << 20, [&] (int, int)
            {
                if (std::this_thread::get_id() != outer)
                    nestedElsewhere.fetch_add (1);
            });
        });
        for (int i = 0; i < count; ++i)
            EXPECT_EQ (seen[(size_t) i].load(), 1) << "item " << i << " of " << count;
        EXPECT_EQ (nestedElsewhere.load(), 0);
    }
}

TEST (WorkerPool, SingleThreadScopesAndFailingBands)
{
    const ManyBands bands;
    {
        const ScopedSingleThreadedPixelWork oneThread;
        std::vector<std::thread::id> threads;
        parallelForBands (1000, 1, [&] (int, int) { threads.push_back (std::this_thread::get_id()); });
        ASSERT_EQ (threads.size(), 1u);
        EXPECT_EQ (threads[0], std::this_thread::get_id());
    }

    // A band that throws still lets the call return (the failure is logged); the others run.
    std::atomic<int> done { 0 };
    parallelForBands (64, 1, [&] (int begin, int end)
    {
        if (begin == 0)
            throw std::runtime_error ("band failed");
        done.fetch_add (end - begin);
    });
    EXPECT_GT (done.load(), 0);
}
