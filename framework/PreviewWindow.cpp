/*
 * Shows the navigator's view image and turns the mouse into panning or, in selection mode, into
 * selection edits. Each paint copies the image, draws the progress line and the selection over the
 * copy and paints the changed part. The selection view is created on first use and works on this
 * window and the navigator. A held space bar switches selection mode to panning through panState_,
 * which the mouse and idle handlers share. Size changes are handed to the navigator as the view
 * size.
 */
#include "framework/PreviewWindow.h"

#include "framework/FocusMark.h"
#include "framework/HandCursors.h"
#include "framework/NavigatorDrawing.h"
#include "framework/PaintImageRegion.h"
#include "framework/twSelectionRectView.h"
#include "framework/wxImageNavigator.h"
#include "imagelib/IxaImage.h"

#include <cmath>
#include <cstdlib>
#include <wx/dcbuffer.h>
#include <wx/utils.h>

namespace {
constexpr uint32_t kProgressLineArgb = 0xFF808080u;
// Pause between the repaints that keep the dashes of a dragged selection moving.
constexpr unsigned long kDragRepaintPauseMs = 10;
} // namespace

PreviewWindow::PreviewWindow(wxWindow* parent, wxImageNavigator& navigator)
    : wxControl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                wxBORDER_SUNKEN | wxCLIP_CHILDREN | wxTAB_TRAVERSAL | wxWANTS_CHARS),
      navigator_(navigator), openHand_(MakeOpenHandCursor()), closedHand_(MakeClosedHandCursor()) {
    // Pointer positions go to the navigator as they are, so the window is never mirrored.
    SetLayoutDirection(wxLayout_LeftToRight);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCursor(openHand_);
    Bind(wxEVT_PAINT, &PreviewWindow::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_SIZE, &PreviewWindow::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &PreviewWindow::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &PreviewWindow::OnMouse, this);
    Bind(wxEVT_MOTION, &PreviewWindow::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &PreviewWindow::OnCaptureLost, this);
    Bind(wxEVT_IDLE, &PreviewWindow::OnIdle, this);
    Bind(wxEVT_CHAR, &PreviewWindow::OnChar, this);
    RepaintOnFocusChange(*this);
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::SetLayoutDirection(wxLayoutDirection) {
    wxControl::SetLayoutDirection(wxLayout_LeftToRight);
}

// Made on first use, so a window never put in selection mode needs none.
twSelectionRectView& PreviewWindow::GetSelectionView() {
    if (selectionView_ == nullptr)
        selectionView_ = std::make_unique<twSelectionRectView>(*this, navigator_);
    return *selectionView_;
}

wxPoint PreviewWindow::PointerPosition() const {
    return ScreenToClient(wxGetMousePosition());
}

void PreviewWindow::ShowImage(const IxaImage* image) {
    image_ = image;
    Refresh(false);
    Update();
}

void PreviewWindow::SetSelectionMode(bool on) {
    selectionMode_ = on;
    if (on)
        GetSelectionView().UpdateCursor(PointerPosition());
    else
        SetCursor(openHand_);
    Refresh(false);
}

void PreviewWindow::OnPaint(wxPaintEvent&) {
    // During a selection drag, each paint advances the view and asks for the next paint after a
    // short pause; this keeps the dashes moving until the drag ends.
    const bool draggingSelection = selectionView_ != nullptr && selectionView_->IsDragging();
    if (draggingSelection)
        selectionView_->StepWhileDragging();
    {
        wxAutoBufferedPaintDC dc(this);
        PaintView(dc, GetUpdateRegion().GetBox());
        DrawFocusMark(*this, dc);
    }
    if (draggingSelection) {
        Refresh(false);
        wxMilliSleep(kDragRepaintPauseMs);
    }
}

void PreviewWindow::PaintView(wxDC& dc, const wxRect& box) {
    if (image_ == nullptr || image_->IsEmpty())
        return;
    // Overlays are drawn into a copy: the view image itself must stay as the render left it.
    IxaImage canvas(image_->GetWidth(), image_->GetHeight(), image_->GetPixelFormat());
    image_->Draw(canvas, 0, 0, 0);
    DrawProgressLine(canvas);
    if (selectionView_ != nullptr)
        selectionView_->Draw(canvas, selectionMode_);
    PaintImageRegion(canvas, dc, IxaRect(box.x, box.y, box.width, box.height));
}

void PreviewWindow::DrawProgressLine(IxaImage& canvas) const {
    // The line sits at the zoomed row count minus two below the visible top: zoom 0.5, 102 rows
    // and visible.y 10 give y 60.
    const int rows = navigator_.GetLastRowsRect().height;
    if (navigator_.GetRenderState() != IxaImageNavigator::kRenderRunning || rows <= 0)
        return;
    const IxaRect visible = RoundRect(navigator_.GetVisibleRect(IxaImageNavigator::kSpaceView));
    const int y = static_cast<int>(navigator_.GetZoom() * (rows - 2) + visible.y);
    // Plain grey: exclusive-or with grey would turn the photo's pixels under it into a row of
    // black, white and stray colours that reads as damage rather than progress.
    canvas.DrawHorizontalLine(visible.x, visible.x + visible.width - 1, y, kProgressLineArgb,
                              kBlendCopy);
}

void PreviewWindow::OnSize(wxSizeEvent& event) {
    const wxSize size = GetClientSize();
    const int dx = std::abs(size.x - lastSize_.x);
    const int dy = std::abs(size.y - lastSize_.y);
    // A change of one pixel both ways comes from the toolkit settling the layout; a new
    // layout for it would restart the render for nothing.
    const bool changed = (dx != 0 || dy != 0) && !(dx == 1 && dy == 1);
    // A change from 800 x 600 to 801 x 601 is ignored, but one to 801 x 600 is not. lastSize_ is
    // updated either way, so the next change is measured from the settled size.
    if (size.x > 0 && size.y > 0 && changed)
        navigator_.SetViewSize(static_cast<unsigned>(size.x), static_cast<unsigned>(size.y));
    lastSize_ = size;
    event.Skip();
}

void PreviewWindow::OnMouse(wxMouseEvent& event) {
    event.Skip();
    // Without the navigator's sizes there is no view to pan or select in.
    if (!navigator_.HasSizes())
        return;
    if (selectionMode_) {
        twSelectionRectView& selection = GetSelectionView();
        // A space bar held before a selection drag starts switches the pointer to panning; during
        // a drag it is ignored, so the drag can finish.
        if (panState_ == kPanNone && !selection.IsDragging() && wxGetKeyState(WXK_SPACE))
            panState_ = kPanSpaceHeld;
        if (panState_ == kPanNone) {
            selection.OnMouse(event);
            return;
        }
    }
    Pan(event);
}

void PreviewWindow::Pan(wxMouseEvent& event) {
    // panState_ goes from space held to dragging on the press and back to space held on the
    // release; kPanNone is left as it is.
    if (event.LeftDown()) {
        if (panState_ == kPanSpaceHeld)
            panState_ = kPanDragging;
        if (!HasCapture())
            CaptureMouse();
        SetCursor(closedHand_);
        navigator_.BeginDrag(event.GetX(), event.GetY(), true);
    } else if (event.LeftUp()) {
        if (HasCapture())
            ReleaseMouse();
        navigator_.EndDrag();
        if (panState_ != kPanNone)
            panState_ = kPanSpaceHeld;
        SetCursor(openHand_);
    } else if (event.Dragging() && HasCapture()) {
        navigator_.Drag(event.GetX(), event.GetY());
    }
}

void PreviewWindow::OnCaptureLost(wxMouseCaptureLostEvent&) {
    navigator_.EndDrag();
}

// Polls the space bar at idle. While it is held, the open hand shows; once it is released,
// panState_ drops back to none and the selection's cursor returns. A pan drag under way keeps
// going after the key is released.
void PreviewWindow::OnIdle(wxIdleEvent& event) {
    event.Skip();
    if (!selectionMode_ || selectionView_ == nullptr || selectionView_->IsDragging())
        return;
    if (wxGetKeyState(WXK_SPACE)) {
        if (panState_ == kPanNone)
            panState_ = kPanSpaceHeld;
        SetCursor(openHand_);
    } else if (panState_ == kPanSpaceHeld) {
        panState_ = kPanNone;
        selectionView_->UpdateCursor(PointerPosition());
    }
}

// Escape clears a selection and is consumed; other keys go on.
void PreviewWindow::OnChar(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE && navigator_.HasSelection()) {
        navigator_.ResetSelection();
        return;
    }
    event.Skip();
}
