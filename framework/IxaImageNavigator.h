#pragma once

// The window-free heart of the image navigator: the sizes of the source, of the result image,
// of the navigation window (a thumbnail of the whole source with a frame around the visible
// part) and of the view window (the zoomed preview); the zoom and the centre of the view; the
// conversions between their coordinate spaces; the thumbnail and the quick view drawn from
// the source; and the preview render on a thread of its own. A change only marks a render as
// pending: OnTimer starts it once the view has stayed unchanged long enough.
//
// Threads: everything runs on the GUI thread except Render and ReportRenderedRows, which run
// on the render thread. The render thread writes only the render buffer (and the state flags);
// it never paints and never waits for the GUI thread. Finished rows reach the view through
// QueueRenderedRows, which the window class turns into a queued call of ShowReportedRows.

#include "framework/ImageNavigatorBase.h"
#include "imagelib/IxaImage.h"
#include "imagelib/IxaPoint.h"
#include "imagelib/IxaRect.h"

#include <atomic>
#include <cstdint>
#include <memory>

class twNavSourceImage;

class IxaImageNavigator : public ImageNavigatorBase {
public:
    // Coordinate spaces.
    static constexpr int kSpaceNormalised = 0;
    static constexpr int kSpaceSource = 1;
    static constexpr int kSpaceResult = 2;
    static constexpr int kSpaceNavigation = 3;
    static constexpr int kSpaceView = 4;

    static constexpr double kMinZoom = 0.00001;
    static constexpr double kMaxZoom = 100000.0;
    static constexpr int kDefaultRenderDelayMs = 750;
    static constexpr int kZoomStepCount = 12;
    static const double kZoomSteps[kZoomStepCount];

    // The render states.
    static constexpr int kRenderIdle = 0;
    static constexpr int kRenderRunning = 1;
    static constexpr int kRenderFinished = 2;

    IxaImageNavigator();
    // A subclass stops its render before the core goes.
    ~IxaImageNavigator() override;
    IxaImageNavigator(const IxaImageNavigator&) = delete;
    IxaImageNavigator& operator=(const IxaImageNavigator&) = delete;

    // What to show.
    void SetNavigationSize(unsigned width, unsigned height);
    void SetSourceSize(unsigned width, unsigned height);
    void SetViewSize(unsigned width, unsigned height);
    void SetImageSize(unsigned width, unsigned height);
    // A width or height of -1 is taken from the source; a null source changes nothing.
    void SetSource(const twNavSourceImage* source, int width, int height, bool resetView,
                   bool forceDraw);
    // Shows a plain image (or nothing) as the source.
    void SetImage(const IxaImage* image, bool resetView);
    void SetZoom(double zoom);
    // Either value may be -1 to keep it.
    void SetCentre(double x, double y);
    void ResetView();

    // Rendering.
    void RequestRender();
    // Counts the delay of a pending render again from the next tick, as a change does, without
    // asking for a render.
    void RestartRenderDelay();
    void StartRender();
    // One tick of the main frame's timer.
    void OnTimer();

    // Moving the view with the pointer (window pixels).
    void BeginDrag(int x, int y, bool inView);
    void Drag(int x, int y);
    void EndDrag();
    // Moves the view just far enough to show the point; the movement in result pixels.
    IxaPointF ScrollToPoint(const IxaPointF& point, int space);

    // Coordinates; (-1, -1) without all sizes.
    IxaPointF ConvertPoint(const IxaPointF& point, int from, int to) const;
    IxaRectF ConvertRect(const IxaRectF& rect, int from, int to) const;
    // The part of the result image that the view shows; (0, 0, 0, 0) without all sizes.
    IxaRectF GetVisibleRect(int space) const;

    unsigned GetSourceWidth() const { return sourceWidth; }
    unsigned GetSourceHeight() const { return sourceHeight; }
    unsigned GetImageWidth() const { return imageWidth; }
    unsigned GetImageHeight() const { return imageHeight; }
    unsigned GetNavWidth() const { return navWidth; }
    unsigned GetNavHeight() const { return navHeight; }
    unsigned GetViewWidth() const { return viewWidth; }
    unsigned GetViewHeight() const { return viewHeight; }
    double GetZoom() const { return zoom; }
    double GetCentreX() const { return centreX; }
    double GetCentreY() const { return centreY; }
    const IxaRect& GetThumbRect() const { return thumbRect; }
    // The source, result and view sizes are all non-zero.
    bool HasSizes() const;
    bool IsDragging() const { return dragging; }
    int GetRenderState() const { return renderState.load(std::memory_order_relaxed); }
    bool IsRenderPending() const { return renderPending; }
    // The last band of rendered rows shown; its height is -1 once a render was stopped.
    const IxaRect& GetLastRowsRect() const { return lastRowsRect; }
    const IxaImage& GetViewImage() const { return viewImage; }
    const IxaImage& GetNavigationImage() const { return navImage; }
    // Pixels of the last render, kept between renders while they fit.
    const IxaImage& GetRenderBuffer() const { return renderBuffer; }

    bool centreOnClick = false;
    bool autoRender = true;
    bool showTransparency = true;
    int renderDelay = kDefaultRenderDelayMs;

    // The render thread's work: the quick version of the visible region, then the preview job.
    void Render(bool forceQuick);
    // Render thread: the first rows of the render image are final.
    void ReportRenderedRows(int rows);
    // GUI thread: a report queued by QueueRenderedRows arrives.
    void ShowReportedRows(uint32_t generation);

    // Navigator operations drawn into the core's images.
    void DrawRenderedRows(int rows) override;
    void BuildNavigationImage(const IxaRect& thumbRect) override;
    void DrawNavigationFrame(const IxaRect& frame) override;
    void DrawQuickView(const IxaRectF& sourceRect, const IxaRect& viewRect, bool draw) override;
    void LaunchRender(const IxaRectF& sourceRect, const IxaRectF& resultRect,
                      const IxaRect& viewRect) override;
    // Stops through the process-wide stopping flag, polling the thread.
    void StopRender() override;

    virtual void ClearSource();
    virtual void ShowNavigationImage(const IxaImage& image) { static_cast<void>(image); }
    virtual void ShowViewImage(const IxaImage& image) { static_cast<void>(image); }
    virtual void SleepMs(uint32_t milliseconds) = 0;
    // The started thread, or null when none could be made.
    virtual std::unique_ptr<NavigatorRenderThread> CreateRenderThread() = 0;
    virtual bool IsThreadRunning(const NavigatorRenderThread* thread) = 0;
    // Wraps a plain image as a source and runs the preview job on it.
    virtual void RunPreviewOnImage(const IxaImage& image, IxaImage& destination,
                                   const IxaPoint& origin, const std::atomic<int>* stop);
    // Around every change of the shared images.
    virtual void BeginImageUpdate() {}
    virtual void EndImageUpdate() {}
    // Render thread: renders the region of the result image starting at origin into
    // destination, returning when done or when *stop is set.
    virtual void RunPreviewJob(const twNavSourceImage& source, IxaImage& destination,
                               const IxaPoint& origin, const std::atomic<int>* stop);

protected:
    // Render thread: hands a report of finished rows to the GUI thread, which is to call
    // ShowReportedRows(generation) there. Never waits for the GUI thread.
    virtual void QueueRenderedRows(uint32_t generation) = 0;

    // For a window class's own StopRender: takes the thread, asks it to stop and marks the
    // render idle; the caller joins what it gets.
    std::unique_ptr<NavigatorRenderThread> DetachRenderThread();
    // After joining: the render is idle, its result and its progress line forgotten.
    void MarkRenderStopped();
    const twNavSourceImage* GetSource() const { return source.get(); }
    bool IsStopRequested() const { return stopRequested.load(std::memory_order_acquire) != 0; }

private:
    void Relayout(bool draw);
    void FitThumbnail();
    double ClampCentre(double value, unsigned viewSize, unsigned imageSize) const;
    bool StoreCentre(double x, double y);
    double ToNormalised(double value, int space, bool horizontal) const;
    double FromNormalised(double value, int space, bool horizontal) const;
    void SizeViewImage();
    void FillAroundRect(const IxaRect& rect);
    bool IsInsideFrame(int x, int y) const;
    void SizeRenderImage(int width, int height, bool& redraw);

    std::unique_ptr<NavigatorRenderThread> renderThread;
    bool layoutDirty = true;
    unsigned sourceWidth = 0;
    unsigned sourceHeight = 0;
    unsigned imageWidth = 0;
    unsigned imageHeight = 0;
    unsigned navWidth = 0;
    unsigned navHeight = 0;
    unsigned viewWidth = 0;
    unsigned viewHeight = 0;
    IxaRect thumbRect{0, 0, 0, 0};
    unsigned layoutSourceWidth = 0;
    unsigned layoutSourceHeight = 0;
    unsigned layoutNavWidth = 0;
    unsigned layoutNavHeight = 0;
    double centreX = 0.5;
    double centreY = 0.5;
    double zoom = 1.0;
    bool dragging = false;
    bool dragMoved = false;
    bool dragRelative = false;
    bool dragInView = false;
    double dragCentreX = 0.0;
    double dragCentreY = 0.0;
    int dragX = 0;
    int dragY = 0;
    uint32_t pendingSince = 0;
    std::atomic<bool> renderDone{false};
    bool renderPending = false;
    bool timingStarted = false;
    std::unique_ptr<twNavSourceImage> source;
    IxaRect lastRowsRect;
    IxaImage navImage{PF_RGB_24};
    IxaImage navFrameImage{PF_RGB_24};
    IxaImage renderBuffer{PF_RGB_24};
    IxaImage renderImage{PF_RGB_24};
    IxaImage viewImage{PF_RGB_24};
    IxaPoint renderOrigin;
    std::atomic<int> renderState{kRenderIdle};
    std::atomic<int> stopRequested{0};
    IxaRectF lastVisibleRect;
    // Tells the reports of one render from those of an earlier one still in the queue.
    uint32_t renderGeneration = 0;
    std::atomic<int> rowsReported{0};
    std::atomic<bool> reportQueued{false};
};
