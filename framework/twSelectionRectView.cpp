/*
 * Draws and edits a rectangular selection over the preview, held in source pixels and outlined
 * with marching ants. Mouse input enters at OnMouse: a press off the selection starts drawing from
 * an anchor pixel, one inside starts a move, and one on a handle resizes from the opposite corner.
 * Drags go to DragCorner or DragMove, both ending in Store, and the release ends in EndDrag.
 * SetSelection rounds and clips every new rectangle to the source. A timer steps the ants while
 * idle; during a drag it is stopped and StepWhileDragging steps them.
 */
#include "framework/twSelectionRectView.h"

#include "framework/NavigatorDrawing.h"
#include "framework/PreviewWindow.h"
#include "framework/SelectionGeometry.h"
#include "framework/wxImageNavigator.h"
#include "imagelib/IxaImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <wx/timer.h>

namespace {

// The timer fires every 50 ms, but the phase advances only once kIdleStepMs has passed, so idle
// steps fall on the first tick after 245 ms, about every 250 ms.
constexpr int kAnimationTickMs = 50;
constexpr uint32_t kIdleStepMs = 245;
constexpr uint32_t kDraggingStepMs = 250;
constexpr int kPhaseCount = 8;
// A press that moves less than this both ways is a click, which removes the selection.
constexpr int kClickSlop = 4;
// How far ahead of a moved rectangle the view scrolls.
constexpr int kMoveLookAhead = 20;

// Handle codes 0 to 7 map to resize cursors, kHitInside to the move cursor, and anything else to
// the arrow.
wxStockCursor CursorForHit(int hit) {
    switch (hit) {
    case 0:
    case 7:
        return wxCURSOR_SIZENWSE;
    case 1:
    case 6:
        return wxCURSOR_SIZENS;
    case 2:
    case 5:
        return wxCURSOR_SIZENESW;
    case 3:
    case 4:
        return wxCURSOR_SIZEWE;
    case kHitInside:
        return wxCURSOR_SIZING;
    default:
        return wxCURSOR_ARROW;
    }
}

// Gives -1, 0 or 1.
int Sign(int value) {
    return (value > 0) - (value < 0);
}

} // namespace

twSelectionRectView::twSelectionRectView(PreviewWindow& window, wxImageNavigator& navigator)
    : window_(window), navigator_(navigator) {
    Bind(wxEVT_TIMER, &twSelectionRectView::OnTimer, this);
}

twSelectionRectView::~twSelectionRectView() {
    StopAnimation();
}

// The rectangle is rounded to whole pixels and clipped to the source: a rounded (-2, 4, 10, 5) on
// a 100 by 100 source becomes (0, 4, 8, 5).
void twSelectionRectView::SetSelection(const ImageRectF& rect) {
    StopAnimation();
    // Starts invalid, so an invalid input leaves no selection.
    selection_ = ImageRectF(ImageRectF::kPixels);
    if (rect.valid) {
        IxaRect whole = RoundRect(rect.rect);
        whole.IntersectWith(IxaRect(0, 0, static_cast<int>(navigator_.GetSourceWidth()),
                                    static_cast<int>(navigator_.GetSourceHeight())));
        selection_.SetRect(IxaRectF(static_cast<float>(whole.x), static_cast<float>(whole.y),
                                    static_cast<float>(whole.width),
                                    static_cast<float>(whole.height)));
        // A rectangle clipped away entirely ends invalid.
        selection_.valid = whole.width > 0 && whole.height > 0;
    }
    if (HasValidSelection()) {
        // The ants stay stopped during a drag; losing the selection clears the coordinates Store
        // put in the status bar.
        if (dragMode_ == kIdle)
            StartAnimation();
    } else if (statusShown_) {
        navigator_.SetStatusText(wxEmptyString);
        statusShown_ = false;
    }
    Repaint();
}

bool twSelectionRectView::HasValidSelection() const {
    return selection_.valid && selection_.rect.width > 0 && selection_.rect.height > 0;
}

// Every mode change stops the ants, and only the change to idle starts them again.
void twSelectionRectView::SetDragMode(int mode) {
    StopAnimation();
    dragMode_ = mode;
    if (mode == kIdle) {
        StartAnimation();
    } else if (mode == kMoving) {
        moveStartRect_ = selection_.rect;
        // The view centre at the start of the move, in source pixels, lets DragMove add the
        // distance the view has scrolled since.
        moveStartCentre_ = IxaPointF(navigator_.GetCentreX() * navigator_.GetSourceWidth(),
                                     navigator_.GetCentreY() * navigator_.GetSourceHeight());
    }
}

void twSelectionRectView::StartAnimation() {
    if (timer_ == nullptr)
        timer_ = std::make_unique<wxTimer>(this);
    // The timer is reused, and Start restarts its interval.
    timer_->Start(kAnimationTickMs);
    animating_ = true;
}

void twSelectionRectView::StopAnimation() {
    // Resetting destroys the timer and so stops it; StartAnimation makes a new one.
    timer_.reset();
    animating_ = false;
}

IxaRect twSelectionRectView::GetViewRect() const {
    return RoundRect(navigator_.ConvertRect(selection_.rect, IxaImageNavigator::kSpaceSource,
                                            IxaImageNavigator::kSpaceView));
}

void twSelectionRectView::Draw(IxaImage& canvas, bool withHandles) {
    if (!HasValidSelection())
        return;
    const IxaRect rect = GetViewRect();
    // Passes the phase counted backwards, from 8 down to 1. Handles are drawn only when no drag is
    // under way.
    DrawSelectionOutline(canvas, rect, kPhaseCount - antsPhase_, IsDragging());
    if (withHandles && !IsDragging())
        DrawSelectionHandles(canvas, rect);
}

bool twSelectionRectView::AdvancePhase(uint32_t minimumMs) {
    const uint32_t now = navigator_.GetTimeMs();
    // Unsigned subtraction keeps the interval right when the millisecond counter wraps around.
    if (now - lastStepMs_ < minimumMs)
        return false;
    antsPhase_ = (antsPhase_ + 1) % kPhaseCount;
    lastStepMs_ = now;
    return true;
}

void twSelectionRectView::StepWhileDragging() {
    AdvancePhase(kDraggingStepMs);
}

void twSelectionRectView::OnTimer(wxTimerEvent&) {
    // No step while the navigator reports a render running.
    if (navigator_.GetRenderState() == IxaImageNavigator::kRenderRunning)
        return;
    if (AdvancePhase(kIdleStepMs))
        Repaint();
}

void twSelectionRectView::OnMouse(wxMouseEvent& event) {
    const wxPoint point = event.GetPosition();
    // While the button is held, outside a move, the navigator is asked to scroll to the pointer,
    // so drawing or resizing can reach parts of the image outside the view.
    if (event.LeftIsDown() && dragMode_ != kMoving)
        navigator_.ScrollToPoint(IxaPointF(point.x, point.y), IxaImageNavigator::kSpaceView);
    if (event.LeftDown()) {
        BeginDrag(point);
    } else if (event.Dragging() && event.LeftIsDown()) {
        if (dragMode_ == kDrawing || dragMode_ == kResizing)
            DragCorner(point);
        else if (dragMode_ == kMoving)
            DragMove(point);
    } else if (event.LeftUp()) {
        EndDrag(point);
    } else if (event.Moving() && dragMode_ == kIdle) {
        UpdateCursor(point);
    }
}

void twSelectionRectView::BeginDrag(const wxPoint& point) {
    // The capture keeps the drag's events coming when the pointer leaves the window.
    if (!window_.HasCapture())
        window_.CaptureMouse();
    pressPosition_ = point;
    lastMovePosition_ = point;
    const int hit =
        HasValidSelection() ? HitTestSelection(GetViewRect(), point.x, point.y) : kHitNone;
    if (hit == kHitNone) {
        SetDragMode(kDrawing);
        anchor_ = ToSourcePixel(point);
        moveX_ = moveY_ = true;
        // The drawing starts from a rectangle spanned by the anchor alone.
        SetSelection(ImageRectF::FromPixels(SpanRect(anchor_, anchor_)));
    } else if (hit == kHitInside) {
        SetDragMode(kMoving);
    } else {
        SetDragMode(kResizing);
        const int column = HandleColumn(hit);
        const int row = HandleRow(hit);
        // A side handle has a row or column of 0, which locks that axis, so DragCorner keeps the
        // old extent there.
        moveX_ = column != 0;
        moveY_ = row != 0;
        const IxaRect rect = RoundRect(selection_.rect);
        // The anchor is the opposite edge's last pixel: for a rectangle (10, 20, 30, 40) and
        // column -1, x is 10 + 30 - 1 = 39.
        anchor_ = IxaPoint(column == -1 ? rect.x + rect.width - 1 : rect.x,
                           row == -1 ? rect.y + rect.height - 1 : rect.y);
    }
    Repaint();
}

void twSelectionRectView::DragCorner(const wxPoint& point) {
    // Spans from the anchor to the pixel under the pointer, clipped to the source; locked axes
    // then take back the old extent.
    IxaRectF rect = SpanRect(anchor_, ToSourcePixel(point));
    rect.IntersectWith(IxaRectF(0, 0, static_cast<float>(navigator_.GetSourceWidth()),
                                static_cast<float>(navigator_.GetSourceHeight())));
    const IxaRectF& old = selection_.rect;
    if (!moveX_) {
        rect.x = old.x;
        rect.width = old.width;
    }
    if (!moveY_) {
        rect.y = old.y;
        rect.height = old.height;
    }
    // Nothing is stored until the rounded rectangle changes, so the status text and repaint change
    // only when a pixel boundary is crossed.
    if (RoundRect(rect) == RoundRect(old))
        return;
    Store(rect);
}

void twSelectionRectView::DragMove(const wxPoint& point) {
    // The direction of the last move sets which way the scroll looks ahead of the pointer.
    const int stepX = Sign(point.x - lastMovePosition_.x);
    const int stepY = Sign(point.y - lastMovePosition_.y);
    lastMovePosition_ = point;
    navigator_.ScrollToPoint(
        IxaPointF(point.x + stepX * kMoveLookAhead, point.y + stepY * kMoveLookAhead),
        IxaImageNavigator::kSpaceView);
    const double sourceWidth = navigator_.GetSourceWidth();
    const double sourceHeight = navigator_.GetSourceHeight();
    // The scale turns view pixels into source pixels: an image width of 400 at zoom 2 over a
    // source of 800 gives 1, so a 10-pixel pointer move is 10 source pixels.
    const double scaleX = navigator_.GetImageWidth() * navigator_.GetZoom() / sourceWidth;
    const double scaleY = navigator_.GetImageHeight() * navigator_.GetZoom() / sourceHeight;
    // The start position plus how far the view centre moved plus the pointer's offset in source
    // units: start 50, centre moved 5, pointer moved 20 at scale 2 gives 50 + 5 + 10 = 65.
    const double x = moveStartRect_.x +
                     (navigator_.GetCentreX() * sourceWidth - moveStartCentre_.x) +
                     (point.x - pressPosition_.x) / scaleX;
    const double y = moveStartRect_.y +
                     (navigator_.GetCentreY() * sourceHeight - moveStartCentre_.y) +
                     (point.y - pressPosition_.y) / scaleY;
    const IxaRect rounded = RoundRect(IxaRectF(static_cast<float>(x), static_cast<float>(y),
                                               moveStartRect_.width, moveStartRect_.height));
    // Rounded first, so the stored rectangle is in whole pixels; MoveInside is given the source
    // size as its bounds.
    Store(
        MoveInside(IxaRectF(static_cast<float>(rounded.x), static_cast<float>(rounded.y),
                            static_cast<float>(rounded.width), static_cast<float>(rounded.height)),
                   static_cast<float>(sourceWidth), static_cast<float>(sourceHeight)));
}

void twSelectionRectView::EndDrag(const wxPoint& point) {
    if (window_.HasCapture())
        window_.ReleaseMouse();
    // A release with no drag under way changes nothing.
    if (dragMode_ == kIdle)
        return;
    // A press at (10, 10) released at (13, 12) is a click; released at (14, 10) it is not.
    const bool click = std::abs(point.x - pressPosition_.x) < kClickSlop &&
                       std::abs(point.y - pressPosition_.y) < kClickSlop;
    // A click, or a drawn rectangle that ended empty, removes the selection through the navigator.
    // dragMode_ is set directly, so no ants restart.
    if (dragMode_ == kDrawing && (click || !HasValidSelection())) {
        dragMode_ = kIdle;
        navigator_.ResetSelection();
        return;
    }
    // Back to idle restarts the ants, and the crop button and cursor follow the finished
    // selection.
    SetDragMode(kIdle);
    navigator_.UpdateCropButton();
    UpdateCursor(point);
    Repaint();
}

void twSelectionRectView::Store(const IxaRectF& rect) {
    // Shows the rectangle as passed in, each value truncated to an integer.
    navigator_.SetStatusText(
        wxString::Format("X:%d, Y:%d  (%dx%d)", static_cast<int>(rect.x), static_cast<int>(rect.y),
                         static_cast<int>(rect.width), static_cast<int>(rect.height)));
    // Marks the text as shown, so SetSelection clears it when the selection becomes empty.
    statusShown_ = true;
    SetSelection(ImageRectF::FromPixels(rect));
}

IxaPoint twSelectionRectView::ToSourcePixel(const wxPoint& point) const {
    const wxSize size = window_.GetClientSize();
    // A captured pointer outside the window maps to the nearest edge pixel; the max with 0 keeps
    // the range valid for an empty client area.
    const int x = std::clamp(point.x, 0, std::max(size.x - 1, 0));
    const int y = std::clamp(point.y, 0, std::max(size.y - 1, 0));
    const IxaPointF source = navigator_.ConvertPoint(IxaPointF(x, y), IxaImageNavigator::kSpaceView,
                                                     IxaImageNavigator::kSpaceSource);
    // The anchor is the pixel under the pointer: floor, not round.
    return IxaPoint(static_cast<int>(std::floor(source.x)), static_cast<int>(std::floor(source.y)));
}

void twSelectionRectView::UpdateCursor(const wxPoint& point) {
    const int hit =
        HasValidSelection() ? HitTestSelection(GetViewRect(), point.x, point.y) : kHitNone;
    window_.SetCursor(wxCursor(CursorForHit(hit)));
}

void twSelectionRectView::Repaint() {
    // false repaints without erasing the background first.
    window_.Refresh(false);
}
