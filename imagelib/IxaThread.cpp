#include "imagelib/IxaThread.h"

#include "platform/PlatformThread.h"

#include <wx/log.h>

namespace {

// Nice values for ThreadPriority, spread like the steps of the desktop system's thread priorities
// (idle far below, the others close around normal).
constexpr int kNiceByPriority[] = {19, 10, 5, 0, -5, -10};
constexpr int kPriorityCount = static_cast<int>(sizeof kNiceByPriority / sizeof kNiceByPriority[0]);
constexpr uint32_t kEndGraceMilliseconds = 100;

bool IsPriority(int priority) {
    return priority >= 0 && priority < kPriorityCount;
}

} // namespace

IxaThread::IxaThread() = default;

IxaThread::~IxaThread() {
    if (!thread_ || thread_->WaitForEnd(kEndGraceMilliseconds)) {
        return;
    }
    // Cutting a thread off would leave its locks and memory in an unknown state, so the only
    // safe course is to let it finish.
    wxLogDebug("A thread is still running after %u ms; waiting for it to end.",
               kEndGraceMilliseconds);
    thread_->WaitForEnd(0);
}

bool IxaThread::Start(int priority) {
    if (thread_ && !thread_->HasEnded()) {
        return false;
    }
    // Joins an earlier thread that has ended.
    thread_.reset();
    auto thread = std::make_unique<PlatformThread>();
    const int niceValue = kNiceByPriority[IsPriority(priority) ? priority : ThreadPriorityNormal];
    if (!thread->Start([this] { Run(); }, niceValue)) {
        return false;
    }
    thread_ = std::move(thread);
    return true;
}

void IxaThread::SetPriority(int priority) {
    if (thread_ && IsPriority(priority)) {
        // A refusal (raising a priority needs privileges) changes nothing, which is acceptable.
        thread_->SetNiceValue(kNiceByPriority[priority]);
    }
}

bool IxaThread::Wait(uint32_t timeoutMilliseconds) {
    return !thread_ || thread_->WaitForEnd(timeoutMilliseconds);
}
