#include "resize/JobPauseGate.h"

void JobPauseGate::Pause() {
    std::lock_guard<std::mutex> lock(mutex_);
    paused_.store(true, std::memory_order_relaxed);
}

void JobPauseGate::Resume() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        paused_.store(false, std::memory_order_relaxed);
    }
    resumed_.notify_all();
}

bool JobPauseGate::IsPaused() const {
    return paused_.load(std::memory_order_relaxed);
}

void JobPauseGate::WaitWhilePaused(const std::atomic<bool>& cancel) {
    // The methods poll before every pixel: a running job must not take a lock each time.
    if (!paused_.load(std::memory_order_relaxed))
        return;
    std::unique_lock<std::mutex> lock(mutex_);
    resumed_.wait(lock, [&] {
        return !paused_.load(std::memory_order_relaxed) || cancel.load(std::memory_order_relaxed);
    });
}

void JobPauseGate::Wake() {
    // Taking the lock orders the cancel flag written before it with the waiter's check, so
    // the notification cannot fall between the check and the wait.
    { std::lock_guard<std::mutex> lock(mutex_); }
    resumed_.notify_all();
}
