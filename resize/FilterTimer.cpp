#include "resize/FilterTimer.h"

#include "resize/ResizeBase.h"

void FilterTimer::Detach() {
    job_.store(nullptr, std::memory_order_relaxed);
    SetActive(false);
}

void FilterTimer::Notify() {
    ResizeBase* job = job_.load(std::memory_order_relaxed);
    if (!active_.load(std::memory_order_relaxed) || job == nullptr || job->IsPaused())
        return;
    // A tick arriving during the poll (from a dialog the poll opens) must not poll again.
    SetActive(false);
    job->Poll();
    SetActive(true);
}
