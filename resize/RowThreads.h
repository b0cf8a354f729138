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

    // The job's thread is thread 0.
    int GetThreadCount() const { return static_cast<int>(threads_.size()) + 1; }

    // Runs task(item, thread) for items 0 .. count - 1 and returns when every one is done.
    void Run(int count, std::function<void(int, int)> task) {
        Begin(count, std::move(task));
        Wait();
    }
    // Hands items 0 .. count - 1 to the helpers and returns at once, so that the job's thread can
    // write earlier rows meanwhile. Wait must follow before the next Begin.
    void Begin(int count, std::function<void(int, int)> task);
    // Takes part in the items begun until every one is done; returns at once when none are.
    void Wait();

private:
    void Serve(int thread);
    void Work(int thread);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::function<void(int, int)> work_;
    bool begun_ = false;
    int count_ = 0;
    std::atomic<int> next_{0};
    int busy_ = 0;
    uint64_t generation_ = 0;
    bool quit_ = false;
};
