#pragma once

#include <atomic>
#include <cstdint>

struct IxaRect;
struct IxaRectF;

// One resize job as the methods see it: they poll it for cancellation and ask it whether the
// preview cache takes part. Values the GUI thread and the worker share are atomic.
class ResizeBase {
public:
    ResizeBase() = default;
    ResizeBase(const ResizeBase&) = delete;
    ResizeBase& operator=(const ResizeBase&) = delete;
    virtual ~ResizeBase() = default;

    // True once cancelled; a stop request of the worker thread cancels for good.
    bool IsCancelled();
    virtual bool IsThreadStopRequested();
    virtual bool UseResultCache() = 0;
    // The preview-cache key of the job's document for the two rectangles.
    virtual uint32_t GetPreviewKey(const IxaRectF& sourceRect, const IxaRect& destRect);

protected:
    std::atomic<bool> m_cancel{false};
};
