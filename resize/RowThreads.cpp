#include "resize/RowThreads.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kMaxHelpers = 15;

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
    return cores > 1 ? std::min(static_cast<int>(cores) - 1, kMaxHelpers) : 0;
}

void RowThreads::Begin(int count, std::function<void(int, int)> task) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        work_ = std::move(task);
        count_ = count;
        next_.store(0, std::memory_order_relaxed);
        busy_ = static_cast<int>(threads_.size());
        begun_ = true;
        ++generation_;
    }
    wake_.notify_all();
}

void RowThreads::Wait() {
    if (!begun_)
        return;
    Work(0);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
    work_ = nullptr;
    begun_ = false;
}

void RowThreads::Serve(int thread) {
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this, seen] { return quit_ || generation_ != seen; });
            if (quit_)
                return;
            seen = generation_;
        }
        Work(thread);
        std::lock_guard<std::mutex> lock(mutex_);
        if (--busy_ == 0)
            done_.notify_one();
    }
}

void RowThreads::Work(int thread) {
    // Every helper reads count_ and work_ after taking the lock that published them.
    for (int item = next_.fetch_add(1); item < count_; item = next_.fetch_add(1))
        work_(item, thread);
}
