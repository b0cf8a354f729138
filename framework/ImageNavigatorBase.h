#pragma once

// The operations through which the navigator core draws and renders; the window class that
// shows the navigator overrides them.

#include "imagelib/IxaRect.h"

#include <cstdint>
#include <memory>

// A running render thread as the window class made it; the core only holds it and hands it
// back to be joined.
class NavigatorRenderThread {
public:
    virtual ~NavigatorRenderThread() = default;
};

class ImageNavigatorBase {
public:
    virtual ~ImageNavigatorBase() = default;

    // Shows the first rows of the render image in the view; kAllRows shows all of them.
    virtual void DrawRenderedRows(int rows) { static_cast<void>(rows); }
    virtual void BuildNavigationImage(const IxaRect& thumbRect) { static_cast<void>(thumbRect); }
    virtual void DrawNavigationFrame(const IxaRect& frame) { static_cast<void>(frame); }
    // Rebuilds the view from the source: sourceRect in source pixels, viewRect in view pixels.
    virtual void DrawQuickView(const IxaRectF& sourceRect, const IxaRect& viewRect, bool draw) {
        static_cast<void>(sourceRect);
        static_cast<void>(viewRect);
        static_cast<void>(draw);
    }
    virtual void UpdateScrollBars() {}
    // The visible rectangle in source pixels, result pixels and view pixels.
    virtual void LaunchRender(const IxaRectF& sourceRect, const IxaRectF& resultRect,
                              const IxaRect& viewRect) {
        static_cast<void>(sourceRect);
        static_cast<void>(resultRect);
        static_cast<void>(viewRect);
    }
    // Stops the render thread and returns once it has ended.
    virtual void StopRender() {}
    // Milliseconds of a monotonic clock that wraps at 2^32.
    virtual uint32_t GetTimeMs() = 0;
    // Waits for the thread to end and deletes it.
    virtual void DestroyRenderThread(std::unique_ptr<NavigatorRenderThread> thread) = 0;

    static constexpr int kAllRows = -99;
};
