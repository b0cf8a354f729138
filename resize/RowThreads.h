#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Helper threads that share the rows of a band with the job's thread while a resize runs. The
// caller computes each row from data that no other row changes, so the rows come out the same on
// any thread; only the job's thread talks to the job, the caches and the destination.
class RowThreads {
public:
    explicit RowThreads(int helpers);
    RowThreads(const RowThreads&) = delete;
    RowThreads& operator=(const RowThreads&) = delete;
    ~RowThreads();

    // Helpers worth starting on this machine: one fewer than its cores.
    static int HelperCount();
    // Items one batch can hold.
    static constexpr int kMaxItems = 0xFFFF;

    // The job's thread is thread 0.
    int GetThreadCount() const { return static_cast<int>(threads_.size()) + 1; }

    // Runs task(item, thread) for items 0 .. count - 1 and returns when every one is done.
    void Run(int count, std::function<void(int, int)> task) {
        Begin(count, std::move(task));
        Wait();
    }
    // Hands items 0 .. count - 1 (at most kMaxItems) to the helpers and returns at once, so that
    // the job's thread can write earlier rows meanwhile. Wait must follow before the next Begin.
    void Begin(int count, std::function<void(int, int)> task);
    // Takes part in the items begun until every one is done; returns at once when none are. It
    // waits only for items a helper has taken, never for a helper that has not woken yet.
    void Wait();

private:
    void Serve(int thread);
    // Takes and runs items of the batch until none are left or another batch has begun.
    void Work(uint32_t batch, int thread);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::function<void(int, int)> work_;
    // The batch's number (high 32 bits), its item count (next 16) and its next item (low 16):
    // an item is taken by one compare-and-swap, and a helper late for its batch takes nothing.
    std::atomic<uint64_t> claims_{0};
    std::atomic<int> finished_{0};
    int count_ = 0;
    uint32_t batch_ = 0;
    bool begun_ = false;
    bool quit_ = false;
};
