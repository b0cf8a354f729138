#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

// Where a paused worker waits: inside its cancel check, until the GUI thread resumes it or
// cancels the job. Cancelling must wake the gate, so that joining a paused worker never hangs.
class JobPauseGate {
public:
    JobPauseGate() = default;
    JobPauseGate(const JobPauseGate&) = delete;
    JobPauseGate& operator=(const JobPauseGate&) = delete;

    void Pause();
    void Resume();
    bool IsPaused() const;
    // Called by the worker: returns at once unless paused, else when resumed or cancel is set.
    void WaitWhilePaused(const std::atomic<bool>& cancel);
    // Lets a waiting worker look at its cancel flag again; call after setting it.
    void Wake();

private:
    mutable std::mutex mutex_;
    std::condition_variable resumed_;
    // Read without the lock on every poll of a running job; written under it.
    std::atomic<bool> paused_{false};
};
