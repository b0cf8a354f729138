/*
 * Shares the numbered items of one batch between helper threads and the caller. Begin publishes
 * the task, count and a new batch number in one packed atomic and wakes the helpers. Helpers, and
 * the caller inside Wait, claim items from that atomic by compare-and-swap. Whoever finishes the
 * last item signals done_, and the destructor waits before stopping and joining the helpers.
 */
#include "resize/RowThreads.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kMaxHelpers = 15;
constexpr int kBatchShift = 32;
constexpr int kCountShift = 16;
// The mask equals kMaxItems, so the count and the next item each fit 16 bits, and claim + 1 never
// carries into the count because claiming stops at count.
constexpr uint64_t kItemMask = 0xFFFF;

} // namespace

RowThreads::RowThreads(int helpers) {
    for (int i = 1; i <= helpers; ++i)
        threads_.emplace_back([this, i] { Serve(i); });
}

RowThreads::~RowThreads() {
    Wait();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

int RowThreads::HelperCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    // For example, 8 cores give 7 helpers and 32 cores give 15; one core or an unknown count (0)
    // gives none.
    return cores > 1 ? std::min(static_cast<int>(cores) - 1, kMaxHelpers) : 0;
}

void RowThreads::Begin(int count, std::function<void(int, int)> task) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        work_ = std::move(task);
        count_ = std::clamp(count, 0, kMaxItems);
        finished_.store(0, std::memory_order_relaxed);
        ++batch_;
        // Publishes the task with the batch: a helper that takes an item sees both.
        claims_.store(uint64_t{batch_} << kBatchShift | static_cast<uint64_t>(count_)
                                                            << kCountShift,
                      std::memory_order_release);
        begun_ = true;
    }
    wake_.notify_all();
}

void RowThreads::Wait() {
    if (!begun_)
        return;
    // The job's thread joins in as thread 0 before sleeping.
    Work(batch_, 0);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return finished_.load(std::memory_order_acquire) == count_; });
    work_ = nullptr;
    begun_ = false;
}

void RowThreads::Serve(int thread) {
    uint32_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // seen holds the last batch served, so a helper sleeps until a newer batch begins or
            // quit is set.
            wake_.wait(lock, [this, seen] { return quit_ || batch_ != seen; });
            if (quit_)
                return;
            seen = batch_;
        }
        Work(seen, thread);
    }
}

void RowThreads::Work(uint32_t batch, int thread) {
    for (;;) {
        uint64_t claim = claims_.load(std::memory_order_acquire);
        int item = 0;
        for (;;) {
            const auto count = static_cast<int>(claim >> kCountShift & kItemMask);
            item = static_cast<int>(claim & kItemMask);
            if (static_cast<uint32_t>(claim >> kBatchShift) != batch || item >= count)
                return;
            if (claims_.compare_exchange_weak(claim, claim + 1, std::memory_order_acq_rel))
                break;
        }
        work_(item, thread);
        if (finished_.fetch_add(1, std::memory_order_acq_rel) + 1 ==
            static_cast<int>(claim >> kCountShift & kItemMask)) {
            // Notifying under the lock keeps the signal from landing between Wait's predicate test
            // and its sleep.
            std::lock_guard<std::mutex> lock(mutex_);
            done_.notify_all();
        }
    }
}
