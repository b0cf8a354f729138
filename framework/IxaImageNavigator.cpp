/*
 * Implements the navigator core: each setter stores sizes, source, zoom or centre, stops any
 * running render and calls Relayout. Relayout refits the thumbnail only when the source or
 * navigation size changed, clamps the centre, draws the frame and the quick view and marks a
 * render pending. Points pass between coordinate spaces through normalised fractions of the result
 * image, and the view space follows zoom and centre. OnTimer starts the render once the delay has
 * passed. Render then runs on the render thread, and its rows reach the view through
 * ReportRenderedRows, ShowReportedRows and DrawRenderedRows.
 */
#include "framework/IxaImageNavigator.h"

#include "framework/NavigatorDrawing.h"
#include "framework/NavigatorStopping.h"
#include "framework/twNavSourceImage.h"

#include <algorithm>
#include <cmath>

namespace {

// The frame on the thumbnail is drawn at least this many pixels wide and high, so a view showing a
// sliver of a large image still has a visible frame.
constexpr int kMinFrameSize = 5;
constexpr uint32_t kFrameOuterArgb = 0xFF000000u;
constexpr uint32_t kFrameInnerArgb = 0xFFFFFFFFu;
// StopRender waits this long between its checks of the render state and of the render thread.
constexpr uint32_t kStopPollMs = 50;
// A render buffer this many times larger than the region is given back.
constexpr int64_t kRenderBufferSlack = 8;
// Marks a centre coordinate to leave as it is: ClampCentre hands it back unchanged, and
// StoreCentre also turns a non-finite value into it.
constexpr double kKeepCentre = -1.0;

bool SameRect(const IxaRectF& a, const IxaRectF& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Negative sizes become 0, which HasSizes then counts as missing.
unsigned ToSize(int value) {
    return value > 0 ? static_cast<unsigned>(value) : 0u;
}

} // namespace

const double IxaImageNavigator::kZoomSteps[kZoomStepCount] = {0.1, 0.25, 0.5, 0.75, 1, 2,
                                                              3,   4,    5,   6,    8, 10};

IxaImageNavigator::IxaImageNavigator() = default;

IxaImageNavigator::~IxaImageNavigator() = default;

// ---------------------------------------------------------------------------------------------
// Sizes, source and view

void IxaImageNavigator::SetNavigationSize(unsigned width, unsigned height) {
    // Each setter stops the render first, because Render on the render thread reads these sizes,
    // the zoom and the centre.
    StopRender();
    navWidth = width;
    navHeight = height;
    // With draw false the quick view gets only its background; the picture is left to the render
    // that Relayout requests.
    Relayout(false);
}

void IxaImageNavigator::SetSourceSize(unsigned width, unsigned height) {
    StopRender();
    sourceWidth = width;
    sourceHeight = height;
    Relayout(false);
}

void IxaImageNavigator::SetViewSize(unsigned width, unsigned height) {
    StopRender();
    viewWidth = width;
    viewHeight = height;
    // A zero width or height is stored without a layout, since nothing can be shown in it.
    if (width != 0 && height != 0)
        Relayout(true);
}

void IxaImageNavigator::SetImageSize(unsigned width, unsigned height) {
    StopRender();
    // The quick view is drawn again only when the result size really changed; the same size just
    // refreshes the frame and requests a render.
    const bool changed = width != imageWidth || height != imageHeight;
    imageWidth = width;
    imageHeight = height;
    Relayout(changed);
}

void IxaImageNavigator::SetSource(const twNavSourceImage* newSource, int width, int height,
                                  bool resetView, bool forceDraw) {
    StopRender();
    if (newSource == nullptr)
        return;
    // A -1 takes the source's own size; any other negative becomes 0 through ToSize.
    imageWidth = ToSize(width == -1 ? newSource->Width() : width);
    imageHeight = ToSize(height == -1 ? newSource->Height() : height);
    // A new source needs a new thumbnail even at the same sizes, which the size comparison in
    // Relayout would miss.
    layoutDirty = true;
    source = newSource->Clone();
    BeginImageUpdate();
    // A source that cannot give 24-bit RGB is dropped: the update bracket is closed first because
    // SetImage opens its own, and SetImage(nullptr, true) clears the source and resets the view.
    if (source->IsValid() && !source->SupportsFormat(PF_RGB_24)) {
        EndImageUpdate();
        SetImage(nullptr, true);
        return;
    }
    // An invalid source has no sizes of its own, so the arguments stand for them; a -1 there
    // becomes 0.
    if (source->IsValid()) {
        sourceWidth = ToSize(source->Width());
        sourceHeight = ToSize(source->Height());
    } else {
        sourceWidth = ToSize(width);
        sourceHeight = ToSize(height);
    }
    if (resetView) {
        zoom = 1.0;
        centreX = centreY = 0.5;
    }
    Relayout(forceDraw);
    EndImageUpdate();
}

void IxaImageNavigator::SetImage(const IxaImage* image, bool resetView) {
    StopRender();
    // The image sizes become the source sizes, and SetSourceSize performs the one layout, without
    // drawing the quick view.
    source = image != nullptr ? std::make_unique<twNavSourceImage>(image) : nullptr;
    BeginImageUpdate();
    layoutDirty = true;
    // The view is reset before the layout so that the one layout shows it.
    if (resetView) {
        zoom = 1.0;
        centreX = centreY = 0.5;
    }
    SetSourceSize(image != nullptr ? ToSize(image->GetWidth()) : 0u,
                  image != nullptr ? ToSize(image->GetHeight()) : 0u);
    EndImageUpdate();
}

void IxaImageNavigator::ClearSource() {
    // All sizes are 0, so the result size becomes 0, HasSizes fails and Relayout shows an empty
    // frame and a checkerboard view.
    const twNavSourceImage none;
    SetSource(&none, 0, 0, true, true);
}

void IxaImageNavigator::SetZoom(double newZoom) {
    StopRender();
    // A NaN keeps the old zoom but still lays out; any other value is held between kMinZoom and
    // kMaxZoom, so the divisions by imageWidth * zoom never meet a zero zoom.
    if (!std::isnan(newZoom))
        zoom = std::clamp(newZoom, kMinZoom, kMaxZoom);
    Relayout(true);
}

void IxaImageNavigator::SetCentre(double x, double y) {
    // Relayout runs only when a coordinate actually moved, so repeating the same centre leaves a
    // pending render's delay running.
    if (StoreCentre(x, y))
        Relayout(true);
}

bool IxaImageNavigator::StoreCentre(double x, double y) {
    // A value that is not a number would stick in every later conversion.
    x = std::isfinite(x) ? ClampCentre(x, viewWidth, imageWidth) : kKeepCentre;
    y = std::isfinite(y) ? ClampCentre(y, viewHeight, imageHeight) : kKeepCentre;
    // Each axis is judged on its own, and the render is stopped only when at least one coordinate
    // moves.
    const bool moveX = x != kKeepCentre && x != centreX;
    const bool moveY = y != kKeepCentre && y != centreY;
    if (!moveX && !moveY)
        return false;
    StopRender();
    if (moveX)
        centreX = x;
    if (moveY)
        centreY = y;
    return true;
}

void IxaImageNavigator::ResetView() {
    StopRender();
    zoom = 1.0;
    centreX = centreY = 0.5;
    Relayout(true);
}

double IxaImageNavigator::ClampCentre(double value, unsigned viewSize, unsigned imageSize) const {
    if (value == kKeepCentre)
        return value;
    // Keeps the view inside the zoomed image. With imageSize 1000, zoom 2 and viewSize 500, zoomed
    // is 2000 and half 250, so the centre stays in 0.125..0.875; a view of 501 puts 251 on the far
    // side, giving 0.125..0.8745.
    const double zoomed = imageSize * zoom;
    // An image that fits in the view along this axis is always centred.
    if (viewSize >= zoomed)
        return 0.5;
    const unsigned half = viewSize / 2;
    value = std::max(value, half / zoomed);
    return std::min(value, 1.0 - (viewSize - half) / zoomed);
}

bool IxaImageNavigator::HasSizes() const {
    return sourceWidth != 0 && sourceHeight != 0 && imageWidth != 0 && imageHeight != 0 &&
           viewWidth != 0 && viewHeight != 0;
}

// ---------------------------------------------------------------------------------------------
// Coordinates

double IxaImageNavigator::ToNormalised(double value, int space, bool horizontal) const {
    switch (space) {
    case kSpaceSource:
        return value / (horizontal ? sourceWidth : sourceHeight);
    case kSpaceResult:
        return value / (horizontal ? imageWidth : imageHeight);
    case kSpaceNavigation:
        // Navigation pixels count from the thumbnail's corner in thumbnail widths, so points
        // beside the thumbnail fall outside 0..1.
        return horizontal ? (value - thumbRect.x) / thumbRect.width
                          : (value - thumbRect.y) / thumbRect.height;
    case kSpaceView:
        // The view's middle pixel, by integer halving, shows the centre. With view width 400,
        // image width 1000, zoom 2 and centreX 0.5, view x 0 gives (0 - 200) / 2000 + 0.5 = 0.4.
        return horizontal ? (value - viewWidth / 2) / (imageWidth * zoom) + centreX
                          : (value - viewHeight / 2) / (imageHeight * zoom) + centreY;
    // kSpaceNormalised and any unknown space pass the value through.
    default:
        return value;
    }
}

double IxaImageNavigator::FromNormalised(double value, int space, bool horizontal) const {
    switch (space) {
    case kSpaceSource:
        return value * (horizontal ? sourceWidth : sourceHeight);
    case kSpaceResult:
        return value * (horizontal ? imageWidth : imageHeight);
    case kSpaceNavigation:
        return horizontal ? value * thumbRect.width + thumbRect.x
                          : value * thumbRect.height + thumbRect.y;
    case kSpaceView:
        // The inverse of the view case: normalised 0.4 with the same numbers gives 2 * -0.1 * 1000
        // + 200 = 0.
        return horizontal ? zoom * (value - centreX) * imageWidth + viewWidth / 2
                          : zoom * (value - centreY) * imageHeight + viewHeight / 2;
    default:
        return value;
    }
}

IxaPointF IxaImageNavigator::ConvertPoint(const IxaPointF& point, int from, int to) const {
    // The thumbnail is a divisor only when navigation space is involved, so other conversions work
    // without one.
    const bool thumbnailNeeded = from == kSpaceNavigation || to == kSpaceNavigation;
    if (!HasSizes() || (thumbnailNeeded && (thumbRect.width <= 0 || thumbRect.height <= 0)))
        return IxaPointF(-1, -1);
    const double x = ToNormalised(point.x, from, true);
    const double y = ToNormalised(point.y, from, false);
    return IxaPointF(FromNormalised(x, to, true), FromNormalised(y, to, false));
}

IxaRectF IxaImageNavigator::ConvertRect(const IxaRectF& rect, int from, int to) const {
    // Width and height are the differences of the converted corners, which holds for the
    // offset-and-scale view and navigation spaces too.
    const IxaPointF topLeft = ConvertPoint(IxaPointF(rect.x, rect.y), from, to);
    const IxaPointF bottomRight =
        ConvertPoint(IxaPointF(rect.x + rect.width, rect.y + rect.height), from, to);
    return IxaRectF(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
}

IxaRectF IxaImageNavigator::GetVisibleRect(int space) const {
    if (!HasSizes())
        return IxaRectF(0, 0, 0, 0);
    // The whole view window in fractions of the image; a zoomed-out view reaches below 0 and
    // beyond 1 and is cut to the image before going to the asked space.
    IxaRectF visible =
        ConvertRect(IxaRectF(0, 0, static_cast<float>(viewWidth), static_cast<float>(viewHeight)),
                    kSpaceView, kSpaceNormalised);
    visible.x = std::max(visible.x, 0.0f);
    visible.y = std::max(visible.y, 0.0f);
    if (visible.x + visible.width > 1.0f)
        visible.width = 1.0f - visible.x;
    if (visible.y + visible.height > 1.0f)
        visible.height = 1.0f - visible.y;
    return ConvertRect(visible, kSpaceNormalised, space);
}

// ---------------------------------------------------------------------------------------------
// Layout and drawing from the source

void IxaImageNavigator::Relayout(bool draw) {
    StopRender();
    // The thumbnail is rebuilt only when the source or navigation size changed since the last
    // build or a new source marked it dirty; zoom and centre changes reuse it.
    if (layoutDirty || sourceWidth != layoutSourceWidth || sourceHeight != layoutSourceHeight ||
        navWidth != layoutNavWidth || navHeight != layoutNavHeight) {
        layoutSourceWidth = sourceWidth;
        layoutSourceHeight = sourceHeight;
        layoutNavWidth = navWidth;
        layoutNavHeight = navHeight;
        FitThumbnail();
        BuildNavigationImage(thumbRect);
        layoutDirty = false;
    }
    if (HasSizes()) {
        // Zoom and size changes move the limits of the centre, so it is clamped again before
        // anything is drawn from it.
        centreX = ClampCentre(centreX, viewWidth, imageWidth);
        centreY = ClampCentre(centreY, viewHeight, imageHeight);
        DrawNavigationFrame(RoundRect(GetVisibleRect(kSpaceNavigation)));
        DrawQuickView(GetVisibleRect(kSpaceSource), RoundRect(GetVisibleRect(kSpaceView)), draw);
        UpdateScrollBars();
        RequestRender();
    } else {
        // Without all sizes the frame and quick view are drawn empty and no render is requested.
        DrawNavigationFrame(IxaRect());
        DrawQuickView(IxaRectF(0, 0, 0, 0), IxaRect(0, 0, 0, 0), draw);
        UpdateScrollBars();
    }
}

void IxaImageNavigator::FitThumbnail() {
    if (sourceWidth == 0 || sourceHeight == 0 || navWidth == 0 || navHeight == 0) {
        thumbRect = IxaRect(0, 0, 0, 0);
        return;
    }
    // A source smaller than the navigation window keeps its size; a larger one is scaled down
    // keeping its shape. Source 400x200 in 100x100: fittedHeight is 200 * 100 / 400 = 50, which
    // fits, so the thumbnail is 100x50 at (0, 25).
    uint64_t width = sourceWidth;
    uint64_t height = sourceHeight;
    if (navWidth < sourceWidth || navHeight < sourceHeight) {
        // 64-bit products keep large sizes from overflowing before the division.
        const uint64_t fittedHeight = uint64_t{sourceHeight} * navWidth / sourceWidth;
        if (navHeight < fittedHeight) {
            width = uint64_t{sourceWidth} * navHeight / sourceHeight;
            height = navHeight;
        } else {
            width = navWidth;
            height = fittedHeight;
        }
    }
    // A strip of one pixel still gets a thumbnail: an empty one would divide by zero.
    width = std::max<uint64_t>(width, 1);
    height = std::max<uint64_t>(height, 1);
    // Centred by halving the spare space; width and height never exceed the navigation size here,
    // so the unsigned difference cannot wrap.
    thumbRect = IxaRect(static_cast<int>((navWidth - width) >> 1),
                        static_cast<int>((navHeight - height) >> 1), static_cast<int>(width),
                        static_cast<int>(height));
}

void IxaImageNavigator::BuildNavigationImage(const IxaRect& rect) {
    // Both images take the navigation window's size; the frame is drawn on navFrameImage so
    // navImage stays a bare thumbnail.
    navImage.Allocate(static_cast<int>(navWidth), static_cast<int>(navHeight), PF_RGB_24);
    navFrameImage.Allocate(static_cast<int>(navWidth), static_cast<int>(navHeight), PF_RGB_24);
    // The checkerboard shows around the thumbnail and through transparent source pixels.
    FillCheckerboard(navImage);
    BeginImageUpdate();
    if (navWidth != 0 && navHeight != 0 && rect.width > 0 && rect.height > 0 && sourceWidth != 0 &&
        sourceHeight != 0 && source != nullptr && source->IsValid()) {
        // At the source's own size the source is copied unscaled; otherwise it is stretched into
        // the thumbnail rectangle.
        if (static_cast<unsigned>(rect.width) == sourceWidth &&
            static_cast<unsigned>(rect.height) == sourceHeight)
            source->DrawWhole(navImage, rect.x, rect.y, kDrawUseAlpha);
        else
            source->StretchDraw(navImage, rect.x, rect.y, rect.width, rect.height, kDrawUseAlpha);
    }
    EndImageUpdate();
}

void IxaImageNavigator::DrawNavigationFrame(const IxaRect& frame) {
    // Without a valid source, or with a negative frame, the bare thumbnail is shown.
    if (source == nullptr || !source->IsValid() || frame.width < 0 || frame.height < 0) {
        ShowNavigationImage(navImage);
        return;
    }
    // Each call starts again from the bare thumbnail, so the previous frame disappears.
    navImage.Draw(navFrameImage, 0, 0, 0);
    const int width = std::max(frame.width, kMinFrameSize);
    const int height = std::max(frame.height, kMinFrameSize);
    // The black rectangle reaches one pixel beyond the white one on every side.
    navFrameImage.FillRect(frame.x - 1, frame.y - 1, width + 2, height + 2, kFrameOuterArgb, 0);
    navFrameImage.FillRect(frame.x, frame.y, width, height, kFrameInnerArgb, 0);
    ShowNavigationImage(navFrameImage);
}

void IxaImageNavigator::SizeViewImage() {
    // Reallocation forgets lastVisibleRect, so the next Render draws its quick version again.
    if (viewImage.GetWidth() != static_cast<int>(viewWidth) ||
        viewImage.GetHeight() != static_cast<int>(viewHeight)) {
        viewImage.Allocate(static_cast<int>(viewWidth), static_cast<int>(viewHeight), PF_RGB_24);
        lastVisibleRect = IxaRectF();
    }
}

void IxaImageNavigator::DrawQuickView(const IxaRectF& sourceRect, const IxaRect& viewRect,
                                      bool draw) {
    SizeViewImage();
    BeginImageUpdate();
    if (viewRect.width > 0 && viewRect.height > 0 && source != nullptr && source->IsValid()) {
        // With transparency shown and an alpha source the whole view gets the checkerboard, since
        // the image may let it through; otherwise only the parts outside the image need it.
        if (showTransparency && FormatHasAlpha(source->GetPixelFormat()))
            FillCheckerboard(viewImage);
        else
            FillAroundRect(viewRect);
        if (draw)
            DrawScaled(*source, sourceRect, viewImage, viewRect, showTransparency);
    } else {
        FillCheckerboard(viewImage);
    }
    EndImageUpdate();
    // An image of zero size is never handed to the window.
    if (!viewImage.IsEmpty())
        ShowViewImage(viewImage);
}

void IxaImageNavigator::FillAroundRect(const IxaRect& rect) {
    const int width = viewImage.GetWidth();
    const int height = viewImage.GetHeight();
    const int right = rect.x + rect.width;
    const int bottom = rect.y + rect.height;
    // The full width above and below the image and the two sides beside it. View 400x300 with the
    // image at (50, 20, 300, 260) fills 400x20 at the top, 50x260 on the left, 50x260 at (350, 20)
    // and 400x20 at (0, 280).
    FillCheckerboard(viewImage, IxaRect(0, 0, width, rect.y));
    FillCheckerboard(viewImage, IxaRect(0, rect.y, rect.x, rect.height));
    FillCheckerboard(viewImage, IxaRect(right, rect.y, width - right, rect.height));
    FillCheckerboard(viewImage, IxaRect(0, bottom, width, height - bottom));
}

// ---------------------------------------------------------------------------------------------
// Rendering

void IxaImageNavigator::RequestRender() {
    if (!HasSizes())
        return;
    // Each request restarts the delay: OnTimer times it from its next tick.
    renderPending = true;
    timingStarted = false;
}

void IxaImageNavigator::RestartRenderDelay() {
    timingStarted = false;
}

void IxaImageNavigator::StartRender() {
    LaunchRender(GetVisibleRect(kSpaceSource), GetVisibleRect(kSpaceResult),
                 RoundRect(GetVisibleRect(kSpaceView)));
}

void IxaImageNavigator::OnTimer() {
    if (!HasSizes())
        return;
    // A finished render is shown at the first tick after it ends, even with autoRender off, and
    // its thread is then joined.
    if (renderDone.exchange(false, std::memory_order_acq_rel)) {
        DrawRenderedRows(kAllRows);
        StopRender();
        return;
    }
    if (!autoRender)
        return;
    // Timing begins at the first tick that sees the request, not when it was made.
    if (renderPending && !timingStarted) {
        pendingSince = GetTimeMs();
        timingStarted = true;
    }
    if (!timingStarted)
        return;
    if (!renderPending) {
        timingStarted = false;
        return;
    }
    // The clock wraps; the unsigned difference is right across the wrap.
    const uint32_t elapsed = GetTimeMs() - pendingSince;
    // A negative delay never starts a render by itself. With 750, a request first seen at time
    // 1000 starts at the first tick later than 1750.
    if (renderDelay >= 0 && elapsed > static_cast<uint32_t>(renderDelay)) {
        renderPending = false;
        timingStarted = false;
        // Any earlier render is stopped before the new one reads the view.
        StopRender();
        StartRender();
    }
}

void IxaImageNavigator::LaunchRender(const IxaRectF&, const IxaRectF&, const IxaRect&) {
    if (!HasSizes() || source == nullptr || !source->IsValid())
        return;
    StopRender();
    // Sized here so that the render thread never touches what the view shows.
    SizeViewImage();
    // Reports of the old render still queued now carry an old generation, and ShowReportedRows
    // drops them.
    ++renderGeneration;
    // The flags are reset before the state turns running and the thread starts, so the new thread
    // never sees the last render's values.
    rowsReported.store(0, std::memory_order_relaxed);
    reportQueued.store(false, std::memory_order_relaxed);
    renderDone.store(false, std::memory_order_relaxed);
    stopRequested.store(0, std::memory_order_release);
    renderState.store(kRenderRunning, std::memory_order_release);
    renderThread = CreateRenderThread();
    // Without a thread the state returns to idle, so nothing waits for a render that never runs.
    if (renderThread == nullptr)
        renderState.store(kRenderIdle, std::memory_order_release);
}

void IxaImageNavigator::Render(bool forceQuick) {
    // On the render thread; the view state it reads holds still, because the GUI thread stops the
    // render before changing it.
    const IxaRectF visible = GetVisibleRect(kSpaceResult);
    // Otherwise the render image still holds the quick version of this same region.
    bool redraw = forceQuick || !SameRect(visible, lastVisibleRect);
    lastVisibleRect = visible;
    // The region is widened to whole result pixels and cut to the image: x 10.4 with width 100.2
    // gives x0 10 and x1 ceil(110.6) = 111, so 101 columns.
    const int64_t x0 = std::max<int64_t>(static_cast<int64_t>(std::floor(visible.x)), 0);
    const int64_t y0 = std::max<int64_t>(static_cast<int64_t>(std::floor(visible.y)), 0);
    const int64_t x1 =
        std::min<int64_t>(static_cast<int64_t>(std::ceil(visible.x + visible.width)), imageWidth);
    const int64_t y1 =
        std::min<int64_t>(static_cast<int64_t>(std::ceil(visible.y + visible.height)), imageHeight);
    const int width = static_cast<int>(std::max<int64_t>(x1 - x0, 0));
    const int height = static_cast<int>(std::max<int64_t>(y1 - y0, 0));
    SizeRenderImage(width, height, redraw);
    renderOrigin = IxaPoint(static_cast<int>(x0), static_cast<int>(y0));
    BeginImageUpdate();
    // The quick version, scaled from the source, fills the region before the preview job runs on
    // the same image.
    if (redraw && !renderImage.IsEmpty()) {
        const IxaRectF region(static_cast<float>(x0), static_cast<float>(y0),
                              static_cast<float>(width), static_cast<float>(height));
        DrawScaled(*source, ConvertRect(region, kSpaceResult, kSpaceSource), renderImage,
                   IxaRect(0, 0, width, height), false);
    }
    RunPreviewJob(*source, renderImage, renderOrigin, &stopRequested);
    EndImageUpdate();
    // Only an unstopped render counts as finished, and renderDone lets OnTimer show all its rows;
    // a stopped one returns to idle, which StopRender waits for.
    if (stopRequested.load(std::memory_order_acquire) == 0) {
        renderState.store(kRenderFinished, std::memory_order_release);
        renderDone.store(true, std::memory_order_release);
    } else {
        renderState.store(kRenderIdle, std::memory_order_release);
    }
}

void IxaImageNavigator::SizeRenderImage(int width, int height, bool& redraw) {
    const int bufferWidth = renderBuffer.GetWidth();
    const int bufferHeight = renderBuffer.GetHeight();
    // The buffer is reused while large enough and no more than kRenderBufferSlack times the region
    // each way. An 800x600 buffer keeps a 100x600 region (800 is not above 100 * 8) but is
    // replaced for 90x600 (720 is below 800).
    const bool tooSmall = bufferWidth < width || bufferHeight < height;
    const bool tooLarge = int64_t{width} * kRenderBufferSlack < bufferWidth ||
                          int64_t{height} * kRenderBufferSlack < bufferHeight;
    if (tooSmall || tooLarge) {
        renderBuffer.Allocate(width, height, PF_RGB_24);
        // New memory holds whatever was there: where neither the quick version nor the render
        // has drawn yet (a source that cannot give its pixels at the moment), the checkerboard
        // shows, as it does around the image.
        FillCheckerboard(renderBuffer);
        redraw = true;
    }
    // A region of another size places the old pixels elsewhere, so they must be drawn again.
    if (renderImage.GetWidth() != width || renderImage.GetHeight() != height)
        redraw = true;
    // The render image is the buffer's top-left part at the region's size.
    renderImage.AttachSubImage(renderBuffer, 0, 0, width, height);
}

void IxaImageNavigator::ReportRenderedRows(int rows) {
    // ShowReportedRows clears the flag before reading the count, so a count stored after that
    // clearing queues a report of its own.
    rowsReported.store(rows, std::memory_order_release);
    // One report in the queue at a time: it shows the latest count when it arrives.
    if (!reportQueued.exchange(true, std::memory_order_acq_rel))
        QueueRenderedRows(renderGeneration);
    SleepMs(0);
}

void IxaImageNavigator::ShowReportedRows(uint32_t generation) {
    // Dropped reports leave reportQueued set; LaunchRender clears it for the next render.
    if (generation != renderGeneration || IsStopRequested())
        return;
    reportQueued.store(false, std::memory_order_release);
    DrawRenderedRows(rowsReported.load(std::memory_order_acquire));
}

void IxaImageNavigator::DrawRenderedRows(int rows) {
    // Recorded before the checks, so even a report that draws nothing counts as the last band
    // shown.
    lastRowsRect = IxaRect(0, 0, renderImage.GetWidth(), rows);
    if (IsStopRequested() || renderImage.GetWidth() <= 0 || (rows <= 0 && rows != kAllRows))
        return;
    // Only rows the render has finished are read: the others may be being written.
    const int finished =
        rows == kAllRows ? renderImage.GetHeight() : std::min(rows, renderImage.GetHeight());
    IxaImage finishedRows;
    finishedRows.AttachSubImage(renderImage, 0, 0, renderImage.GetWidth(), finished);
    // The visible region in the render image's own coordinates, using the origin Render chose.
    IxaRectF from = GetVisibleRect(kSpaceResult);
    from.x -= static_cast<float>(renderOrigin.x);
    from.y -= static_cast<float>(renderOrigin.y);
    IxaRect to = RoundRect(GetVisibleRect(kSpaceView));
    // Past the finished rows only the finished share is drawn, into the matching top share of the
    // view. from.y 0.4, from.height 100, 50 finished rows and a 200-pixel view give shownRows 49.6
    // and to.height floor(200 * 0.496) = 99.
    if (from.y + from.height > static_cast<float>(finished)) {
        if (from.y >= static_cast<float>(finished) || from.height <= 0.0f)
            return;
        const float shownRows = static_cast<float>(finished) - from.y;
        to.height = static_cast<int>(std::floor(to.height * (shownRows / from.height)));
        from.height = shownRows;
        if (to.height <= 0)
            return;
    }
    BeginImageUpdate();
    DrawScaled(twNavSourceImage(&finishedRows), from, viewImage, to, showTransparency);
    EndImageUpdate();
    ShowViewImage(viewImage);
}

std::unique_ptr<NavigatorRenderThread> IxaImageNavigator::DetachRenderThread() {
    // The thread is asked to stop before the caller gets it to join.
    stopRequested.store(1, std::memory_order_release);
    return std::move(renderThread);
}

void IxaImageNavigator::MarkRenderStopped() {
    // OnTimer then does not draw a result that finished before the stop.
    renderState.store(kRenderIdle, std::memory_order_release);
    renderDone.store(false, std::memory_order_release);
    lastRowsRect.height = -1;
}

void IxaImageNavigator::StopRender() {
    // These run even without a thread: after a stop there is no progress line and no pending
    // request.
    lastRowsRect.height = -1;
    renderPending = false;
    // NavigatorStopping is shared across the process: while any stop is in progress, another
    // StopRender returns at once without joining.
    if (renderThread == nullptr || NavigatorStopping.load())
        return;
    NavigatorStopping.store(true);
    stopRequested.store(1, std::memory_order_release);
    // A finished render is set idle here; a running one sets idle itself at the end of Render once
    // it sees the stop request.
    for (;;) {
        int finishedState = kRenderFinished;
        renderState.compare_exchange_strong(finishedState, kRenderIdle);
        if (renderState.load(std::memory_order_acquire) == kRenderIdle)
            break;
        SleepMs(kStopPollMs);
    }
    // The state turns idle before the thread exits, so the thread itself is waited for before it
    // is destroyed.
    while (IsThreadRunning(renderThread.get()))
        SleepMs(kStopPollMs);
    DestroyRenderThread(std::move(renderThread));
    // A result that finished before the stop is not shown by OnTimer.
    renderDone.store(false, std::memory_order_release);
    NavigatorStopping.store(false);
}

void IxaImageNavigator::RunPreviewOnImage(const IxaImage& image, IxaImage& destination,
                                          const IxaPoint& origin, const std::atomic<int>* stop) {
    const twNavSourceImage wrapped(&image);
    RunPreviewJob(wrapped, destination, origin, stop);
}

// The core's job draws nothing, so Render leaves the quick version in place.
void IxaImageNavigator::RunPreviewJob(const twNavSourceImage&, IxaImage&, const IxaPoint&,
                                      const std::atomic<int>*) {}

// ---------------------------------------------------------------------------------------------
// Dragging

bool IxaImageNavigator::IsInsideFrame(int x, int y) const {
    // Half-open bounds: the right and bottom edges lie outside.
    const IxaRect frame = RoundRect(GetVisibleRect(kSpaceNavigation));
    return x >= frame.x && x < frame.x + frame.width && y >= frame.y && y < frame.y + frame.height;
}

void IxaImageNavigator::BeginDrag(int x, int y, bool inView) {
    if (!HasSizes())
        return;
    // The starting centre and pointer are kept, since relative drags measure from them, not from
    // the last event.
    dragCentreX = centreX;
    dragCentreY = centreY;
    dragX = x;
    dragY = y;
    dragging = true;
    dragMoved = false;
    dragRelative = true;
    dragInView = inView;
    // A press in the navigation window outside the frame, or anywhere there with centreOnClick,
    // centres the view on that point at once and the drag stays absolute.
    if (!inView && (centreOnClick || !IsInsideFrame(x, y))) {
        dragRelative = false;
        Drag(x, y);
    }
}

void IxaImageNavigator::Drag(int x, int y) {
    if (!dragging)
        return;
    // A relative drag does nothing until the pointer first leaves its starting point; after that
    // every event moves.
    if (dragRelative && !dragMoved && x == dragX && y == dragY)
        return;
    const bool thumbnailShown = thumbRect.width > 0 && thumbRect.height > 0;
    if (!dragInView && !thumbnailShown)
        return;
    dragMoved = true;
    double newX;
    double newY;
    if (dragRelative && dragInView) {
        // In the view the image follows the pointer, so the centre moves the other way: 100 pixels
        // right at zoom 2 on a 1000-wide image moves centreX by -0.05.
        newX = dragCentreX + (x - dragX) / -(imageWidth * zoom);
        newY = dragCentreY + (y - dragY) / -(imageHeight * zoom);
    } else if (dragRelative) {
        // In the thumbnail the frame follows the pointer: 10 pixels right on a 100-wide thumbnail
        // moves centreX by 0.1.
        newX = dragCentreX + static_cast<double>(x - dragX) / thumbRect.width;
        newY = dragCentreY + static_cast<double>(y - dragY) / thumbRect.height;
    } else {
        // The point under the pointer becomes the centre, clamped by SetCentre.
        newX = static_cast<double>(x - thumbRect.x) / thumbRect.width;
        newY = static_cast<double>(y - thumbRect.y) / thumbRect.height;
    }
    SetCentre(newX, newY);
}

void IxaImageNavigator::EndDrag() {
    dragging = false;
}

IxaPointF IxaImageNavigator::ScrollToPoint(const IxaPointF& point, int space) {
    if (!HasSizes())
        return IxaPointF(0, 0);
    const IxaPointF p = ConvertPoint(point, space, kSpaceNormalised);
    const IxaRectF visible = GetVisibleRect(kSpaceNormalised);
    double newX = kKeepCentre;
    double newY = kKeepCentre;
    // Each axis moves only as far as the point lies outside the visible part: visible x 0.2..0.6
    // and point 0.1 move centreX left by 0.1.
    if (p.x < visible.x)
        newX = centreX - (visible.x - p.x);
    else if (p.x > visible.x + visible.width)
        newX = centreX + (p.x - (visible.x + visible.width));
    if (p.y < visible.y)
        newY = centreY - (visible.y - p.y);
    else if (p.y > visible.y + visible.height)
        newY = centreY + (p.y - (visible.y + visible.height));
    // A point already visible leaves the view alone and reports no movement.
    if (newX == kKeepCentre && newY == kKeepCentre)
        return IxaPointF(0, 0);
    const double oldX = centreX;
    const double oldY = centreY;
    SetCentre(newX, newY);
    // Measured after SetCentre clamped the centre: 0.1 on a 1000-wide image gives 100 result
    // pixels, fewer near an edge.
    return IxaPointF((centreX - oldX) * imageWidth, (centreY - oldY) * imageHeight);
}
