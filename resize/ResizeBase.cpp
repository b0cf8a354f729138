#include "resize/ResizeBase.h"

bool ResizeBase::IsCancelled() {
    if (m_cancel.load(std::memory_order_relaxed))
        return true;
    if (!IsThreadStopRequested())
        return false;
    m_cancel.store(true, std::memory_order_relaxed);
    return true;
}

bool ResizeBase::IsThreadStopRequested() {
    return false;
}

uint32_t ResizeBase::GetPreviewKey(const IxaRectF&, const IxaRect&) {
    return 0;
}
