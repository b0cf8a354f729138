#pragma once

#include <atomic>
#include <wx/timer.h>

class ResizeBase;

// Polls a job's progress on the GUI thread every 250 ms while the job runs.
class FilterTimer : public wxTimer {
public:
    explicit FilterTimer(ResizeBase* job) : job_(job) {}

    // Ticks reach the job only while active and the job is not paused.
    void SetActive(bool active) { active_.store(active, std::memory_order_relaxed); }
    // No tick reaches the job any more.
    void Detach();
    void Notify() override;

private:
    std::atomic<ResizeBase*> job_;
    std::atomic<bool> active_{false};
};
