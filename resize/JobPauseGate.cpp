#include "resize/JobPauseGate.h"

void JobPauseGate::Pause() {
    std::lock_guard<std::mutex> lock(mutex_);
    paused_ = true;
}

void JobPauseGate::Resume() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        paused_ = false;
    }
    resumed_.notify_all();
}

bool JobPauseGate::IsPaused() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return paused_;
}

void JobPauseGate::WaitWhilePaused(const std::atomic<bool>& cancel) {
    std::unique_lock<std::mutex> lock(mutex_);
    resumed_.wait(lock, [&] { return !paused_ || cancel.load(std::memory_order_relaxed); });
}

void JobPauseGate::Wake() {
    // Taking the lock orders the cancel flag written before it with the waiter's check, so
    // the notification cannot fall between the check and the wait.
    { std::lock_guard<std::mutex> lock(mutex_); }
    resumed_.notify_all();
}
