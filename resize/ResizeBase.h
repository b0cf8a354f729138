#pragma once

#include "imagelib/IxaFile.h"
#include "imagelib/PixelFormat.h"
#include "resize/JobPauseGate.h"
#include "resize/RemainingTimeEstimator.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <wx/stopwatch.h>

class FilterDoc;
class Filter;
class FilterTimer;
class FormatEncoder;
class ImageAccessorBase;
class ImageLine;
class MyThread;
struct IxaRect;
struct IxaRectF;

// One resize of a document through its method into a destination, on a worker thread or on
// the caller's thread: preparation, a private copy of the method settings, progress polled on
// the GUI thread, cancellation, pause and resume, elapsed and remaining time. Subclasses supply
// the destination. Values the GUI thread and the worker share are atomic.
class ResizeBase {
public:
    ResizeBase(const ResizeBase&) = delete;
    ResizeBase& operator=(const ResizeBase&) = delete;
    // Joins a worker that still runs.
    virtual ~ResizeBase();

    // Clears cancel, restarts the stopwatch and lets the timer poll; the factories call it.
    void Activate();
    // Runs the job threaded or on this thread. Threaded: the toolkit's thread error (0 when the
    // worker started); inline: the job's result.
    int Start(FilterDoc* document, int32_t tag, bool threaded);
    // The whole job on the calling thread; false when it did not run or did not succeed.
    bool Run();

    // Called by the methods between rows: true once cancelled. A paused worker waits here.
    bool IsCancelled();
    virtual bool UseResultCache() = 0;
    // The preview-cache key of the job's document for the two rectangles.
    virtual uint32_t GetPreviewKey(const IxaRectF& sourceRect, const IxaRect& destRect);

    // GUI thread: progress, pause, abort and time.
    void Poll();
    void Pause();
    void Resume();
    bool IsPaused() const { return paused_.load(std::memory_order_relaxed); }
    // Cancels and joins the worker, waking it when paused; nothing once cancelled.
    void Abort();
    // Ends everything the job holds: timer, worker, settings copy.
    void Stop();
    // Stops and deletes the job; a call made while the first one runs does nothing.
    void Destroy();
    long GetElapsedTime() const { return stopwatch_.Time(); }
    // Milliseconds still to run; 0 means no estimate.
    int64_t GetRemainingTime();

    bool GetResult() const { return result_.load(std::memory_order_relaxed); }
    FilterDoc* GetDocument() const { return document_; }
    int32_t GetTag() const { return tag_; }
    // The object that receives a finished row.
    virtual ImageLine* GetOutputForRow(int row);

protected:
    ResizeBase();

    virtual bool IsThreadStopRequested();
    virtual bool Prepare() = 0;
    virtual void Finish() = 0;
    virtual void OnActivate() = 0;
    // Every timer tick; true asks to cancel.
    virtual bool OnProgress(float progress, float outputProgress) = 0;
    virtual void OnStop() = 0;
    // On the worker, after a threaded run.
    virtual void OnFinished() = 0;
    virtual bool CanRun() { return true; }
    // The method settings of the document, which the run copies.
    virtual const Filter* GetDocumentMethod() const = 0;

    void SetDestination(std::unique_ptr<ImageAccessorBase> accessor);
    void SetSource(std::unique_ptr<ImageAccessorBase> accessor);
    void SetSourceRect(float x, float y, float width, float height);
    void SetDestRect(int x, int y, int width, int height);
    // A failed write: the job fails and the method stops at its next poll.
    void FailAndCancel();
    void SetResult(bool result) { result_.store(result, std::memory_order_relaxed); }
    bool IsCancelSet() const { return cancel_.load(std::memory_order_relaxed); }

    // Output slots of a subclass that writes a file.
    IxaFile* outputFile_ = nullptr; // handed to the encoder, which closes it
    std::unique_ptr<FormatEncoder> encoder_;
    std::unique_ptr<ImageLine> outputRow_;
    PixelFormat rowPixelFormat_ = 0;

private:
    friend class MyThread;
    void ReleaseResources();
    void JoinWorker();
    void DeleteTimer();

    FilterDoc* document_ = nullptr;
    int32_t tag_ = 0;
    bool closing_ = false;
    std::unique_ptr<IxaRectF> sourceRect_;
    std::unique_ptr<IxaRect> destRect_;
    std::unique_ptr<ImageAccessorBase> sourceAccessor_;
    std::unique_ptr<ImageAccessorBase> destAccessor_;
    std::atomic<bool> result_{true};
    std::atomic<bool> cancel_{false};
    wxStopWatch stopwatch_;
    std::unique_ptr<MyThread> worker_;
    RemainingTimeEstimator estimate_;
    std::unique_ptr<Filter> filter_;
    // The clone as the GUI thread's polls see it: published once made, withdrawn before deletion.
    std::atomic<Filter*> polledFilter_{nullptr};
    std::unique_ptr<FilterTimer> timer_;
    std::atomic<bool> paused_{false};
    JobPauseGate pauseGate_;
};
