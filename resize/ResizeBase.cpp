/*
 * Drives one resize job. Start either calls Run on the calling thread or hands it to a MyThread.
 * Run prepares, clones the document's method, publishes the clone for the GUI thread's Poll and
 * GetRemainingTime, runs it, then releases the rectangles and accessors. Pause and resume go
 * through the gate only while a worker exists. Every teardown path sets cancel before JoinWorker,
 * which wakes a paused worker, and the timer is deleted only after that join.
 */
#include "resize/ResizeBase.h"

#include "imagelib/ImageAccessorBase.h"
#include "imagelib/IxaRect.h"
#include "imagelib/codecs/FormatEncoder.h"
#include "imagelib/codecs/ImageLine.h"
#include "resize/Filter.h"
#include "resize/FilterTimer.h"
#include "resize/MyThread.h"

#include <wx/app.h>

namespace {
constexpr int kPollIntervalMs = 250;
} // namespace

ResizeBase::ResizeBase() : timer_(std::make_unique<FilterTimer>(this)) {
    // Outside an application (a command-line tool) there is no one to poll for.
    if (wxAppConsole::GetInstance() != nullptr)
        timer_->Start(kPollIntervalMs, wxTIMER_CONTINUOUS);
}

// Cancel first, so a running method ends at its next poll instead of being waited out.
ResizeBase::~ResizeBase() {
    cancel_.store(true, std::memory_order_relaxed);
    JoinWorker();
    DeleteTimer();
}

void ResizeBase::Activate() {
    stopwatch_.Start(0);
    cancel_.store(false, std::memory_order_relaxed);
    if (timer_)
        timer_->SetActive(true);
    OnActivate();
}

int ResizeBase::Start(FilterDoc* document, int32_t tag, bool threaded) {
    document_ = document;
    tag_ = tag;
    cancel_.store(false, std::memory_order_relaxed);
    if (!threaded) {
        const bool result = Run();
        SetResult(result);
        return result;
    }
    worker_ = std::make_unique<MyThread>(*this);
    const wxThreadError created = worker_->Create();
    // When creating or starting the thread fails, no worker is kept, Run never runs, and the
    // toolkit's error is returned.
    if (created != wxTHREAD_NO_ERROR) {
        worker_.reset();
        return created;
    }
    const wxThreadError started = worker_->Run();
    if (started != wxTHREAD_NO_ERROR)
        worker_.reset();
    return started;
}

bool ResizeBase::Run() {
    if (!CanRun())
        return false;
    // A failed preparation still releases whatever accessors and rectangles were set.
    if (!Prepare()) {
        SetResult(false);
        ReleaseResources();
        return false;
    }
    const Filter* method = GetDocumentMethod();
    if (method != nullptr)
        filter_ = method->Clone();
    if (filter_ && sourceAccessor_ && destAccessor_ && sourceRect_ && destRect_) {
        // Until this store, Poll and GetRemainingTime return at once.
        polledFilter_.store(filter_.get(), std::memory_order_relaxed);
        filter_->Run(*sourceAccessor_, *sourceRect_, *destAccessor_, *destRect_, document_, *this);
    } else {
        SetResult(false);
    }
    if (timer_)
        timer_->Detach();
    // A cancel overrides a method that ran to its end.
    if (IsCancelSet())
        SetResult(false);
    ReleaseResources();
    return GetResult();
}

void ResizeBase::ReleaseResources() {
    // Finish runs while the rectangles and accessors still exist.
    Finish();
    sourceRect_.reset();
    destRect_.reset();
    sourceAccessor_.reset();
    destAccessor_.reset();
}

bool ResizeBase::IsCancelled() {
    if (IsCancelSet())
        return true;
    // Only a worker can wait: an inline job would hold its caller's thread for good.
    if (worker_)
        pauseGate_.WaitWhilePaused(cancel_);
    // Checked again, because a cancel is what wakes a paused worker.
    if (IsCancelSet())
        return true;
    if (!IsThreadStopRequested())
        return false;
    // The stop request becomes the cancel flag, so later calls return at the first check.
    cancel_.store(true, std::memory_order_relaxed);
    return true;
}

bool ResizeBase::IsThreadStopRequested() {
    return worker_ && worker_->TestDestroy();
}

uint32_t ResizeBase::GetPreviewKey(const IxaRectF&, const IxaRect&) {
    return 0;
}

void ResizeBase::Poll() {
    Filter* filter = polledFilter_.load(std::memory_order_relaxed);
    if (filter == nullptr)
        return;
    // True from OnProgress fails the job, and the method stops at its next IsCancelled.
    if (OnProgress(filter->GetProgress(), filter->GetOutputProgress())) {
        SetResult(false);
        cancel_.store(true, std::memory_order_relaxed);
    }
}

void ResizeBase::Pause() {
    paused_.store(true, std::memory_order_relaxed);
    if (worker_)
        pauseGate_.Pause();
    // The stopwatch stops with the job, so elapsed and remaining time leave out the pause.
    stopwatch_.Pause();
}

void ResizeBase::Resume() {
    stopwatch_.Resume();
    if (worker_)
        pauseGate_.Resume();
    paused_.store(false, std::memory_order_relaxed);
}

void ResizeBase::Abort() {
    if (IsCancelSet())
        return;
    SetResult(false);
    cancel_.store(true, std::memory_order_relaxed);
    JoinWorker();
}

void ResizeBase::Stop() {
    OnStop();
    if (timer_)
        timer_->Stop();
    SetResult(false);
    cancel_.store(true, std::memory_order_relaxed);
    JoinWorker();
    // Only now: a running worker detaches the timer when its run ends.
    DeleteTimer();
    // Withdrawn before the reset, so no poll reaches a deleted method.
    polledFilter_.store(nullptr, std::memory_order_relaxed);
    filter_.reset();
}

void ResizeBase::Destroy() {
    if (closing_)
        return;
    closing_ = true;
    cancel_.store(true, std::memory_order_relaxed);
    Stop();
    // The job must have been created with new.
    delete this;
}

int64_t ResizeBase::GetRemainingTime() {
    Filter* filter = polledFilter_.load(std::memory_order_relaxed);
    if (filter == nullptr)
        return 0;
    return estimate_.Estimate(stopwatch_.Time(), filter->GetProgress());
}

ImageLine* ResizeBase::GetOutputForRow(int) {
    return outputRow_.get();
}

void ResizeBase::SetDestination(std::unique_ptr<ImageAccessorBase> accessor) {
    destAccessor_ = std::move(accessor);
}

void ResizeBase::SetSource(std::unique_ptr<ImageAccessorBase> accessor) {
    sourceAccessor_ = std::move(accessor);
}

void ResizeBase::SetSourceRect(float x, float y, float width, float height) {
    // Only the first call sets the rectangle; later ones are ignored.
    if (!sourceRect_)
        sourceRect_ = std::make_unique<IxaRectF>(IxaRectF{x, y, width, height});
}

void ResizeBase::SetDestRect(int x, int y, int width, int height) {
    if (!destRect_)
        destRect_ = std::make_unique<IxaRect>(IxaRect{x, y, width, height});
}

void ResizeBase::FailAndCancel() {
    SetResult(false);
    cancel_.store(true, std::memory_order_relaxed);
}

void ResizeBase::JoinWorker() {
    if (!worker_)
        return;
    // A paused worker sleeps in its cancel check: wake it so that it sees the cancel.
    pauseGate_.Wake();
    worker_->Wait();
    // With no worker held, IsCancelled no longer waits, and Pause and Resume skip the gate.
    worker_.reset();
}

void ResizeBase::DeleteTimer() {
    if (!timer_)
        return;
    timer_->Stop();
    timer_.reset();
}
