#include "foundation/data/WorkerPool.h"
#include "platform/SystemLog.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// Below this many bytes of work in all a range is not worth waking the workers for; bands
// should carry at least a quarter of it each.
constexpr int64_t defaultMinimumSplitCost = (int64_t) 1 << 18;
std::atomic<int64_t> minimumSplitCost { defaultMinimumSplitCost };

thread_local bool insideBand = false;
std::atomic<int> concurrencyLimit { 0 };

struct Job
{
    const std::function<void (int, int)>* body = nullptr;
    int count = 0;
    int bandSize = 1;
    int bands = 0;
    std::atomic<int> next { 0 };
    std::atomic<int> finished { 0 };
    std::atomic<bool> failed { false };
    std::mutex mutex;
    std::condition_variable allDone;

    // Runs bands until none is left; true when this call finished the last one.
    void runBands()
    {
        const bool wasInside = insideBand;
        insideBand = true;
        for (int band = next.fetch_add (1); band < bands; band = next.fetch_add (1))
        {
            const int begin = band * bandSize;
            // A band that throws (out of memory) must still count as finished, or the
            // caller would wait for ever; the failure is logged and the rest carries on.
            try
            {
                (*body) (begin, std::min (count, begin + bandSize));
            }
            catch (...)
            {
                failed.store (true);
            }
            if (finished.fetch_add (1) + 1 == bands)
            {
                const std::lock_guard<std::mutex> lock (mutex);
                allDone.notify_all();
            }
        }
        insideBand = wasInside;
    }
};

class WorkerPool
{
public:
    WorkerPool()
    {
        const unsigned cores = std::max (1u, std::thread::hardware_concurrency());
        threads = (int) cores;
        for (unsigned i = 1; i < cores; ++i)
            std::thread ([this] { work(); }).detach();
    }

    int getThreads() const noexcept { return threads; }

    void run (const std::shared_ptr<Job>& job)
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            jobs.push_back (job);
        }
        wake.notify_all();
        job->runBands();

        {
            std::unique_lock<std::mutex> lock (job->mutex);
            job->allDone.wait (lock, [&job] { return job->finished.load() == job->bands; });
        }
        if (job->failed.load())
            platform::writeToSystemLog ("worker pool: a band of pixel work failed (out of memory?); its rows are incomplete");
    }

private:
    // Workers take bands of the oldest job that has any left; a job whose bands are all
    // taken leaves the queue.
    void work()
    {
        for (;;)
        {
            std::shared_ptr<Job> job;
            {
                std::unique_lock<std::mutex> lock (mutex);
                wake.wait (lock, [this] { return ! jobs.empty(); });
                job = jobs.front();
                if (job->next.load() >= job->bands)
                {
                    jobs.pop_front();
                    continue;
                }
            }
            job->runBands();
        }
    }

    int threads = 1;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<Job>> jobs;
};

// Made on first use and never destroyed: its threads may still be waiting when the process
// ends, and no static destructor may run while they hold its lock.
WorkerPool& getPool()
{
    static WorkerPool* pool = new WorkerPool();
    return *pool;
}

thread_local bool forcedSingleThread = false;
}

int getWorkerPoolConcurrency()
{
    const int limit = concurrencyLimit.load();
    const int threads = getPool().getThreads();
    return limit > 0 ? std::min (limit, threads) : threads;
}

void setWorkerPoolConcurrencyLimit (int threads)
{
    concurrencyLimit.store (std::max (0, threads));
}

ScopedSingleThreadedPixelWork::ScopedSingleThreadedPixelWork() : previous (forcedSingleThread)
{
    forcedSingleThread = true;
}

ScopedSingleThreadedPixelWork::~ScopedSingleThreadedPixelWork()
{
    forcedSingleThread = previous;
}

void setWorkerPoolMinimumSplitCost (int64_t bytes)
{
    minimumSplitCost.store (bytes > 0 ? bytes : defaultMinimumSplitCost);
}

void parallelForBands (int count, int64_t itemCost, const std::function<void (int begin, int end)>& body)
{
    if (count <= 0)
        return;
    const int64_t cost = std::max<int64_t> (itemCost, 1);
    const int threads = forcedSingleThread || insideBand ? 1 : getWorkerPoolConcurrency();
    const int64_t splitCost = minimumSplitCost.load();
    if (threads <= 1 || count < 2 || cost * count < splitCost)
    {
        body (0, count);
        return;
    }

    // A few bands per thread even out rows of unequal work; no band below the minimum.
    const int64_t perBandItems = std::max<int64_t> (1, (splitCost / 4) / cost);
    const int bands = (int) std::max<int64_t> (1, std::min<int64_t> ((int64_t) threads * 4, count / perBandItems));
    if (bands <= 1)
    {
        body (0, count);
        return;
    }

    auto job = std::make_shared<Job>();
    job->body = &body;
    job->count = count;
    job->bandSize = (count + bands - 1) / bands;
    job->bands = (count + job->bandSize - 1) / job->bandSize;
    getPool().run (job);
}
