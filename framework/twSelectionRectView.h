#pragma once

// The crop selection of the preview: drawn out with the pointer, resized by eight handles,
// moved, or removed with a click. It is kept in source pixels so that it stays on the same
// part of the image whatever the zoom and scroll, and shown as a dashed outline whose dashes
// move while it is idle.

#include "framework/ImageRectF.h"
#include "imagelib/IxaPoint.h"

#include <cstdint>
#include <memory>
#include <wx/event.h>
#include <wx/gdicmn.h>

class IxaImage;
class PreviewWindow;
class wxImageNavigator;
class wxTimer;
class wxTimerEvent;

class twSelectionRectView : public wxEvtHandler {
public:
    // Drag modes.
    static constexpr int kIdle = 0;
    static constexpr int kDrawing = 1;
    static constexpr int kResizing = 2;
    static constexpr int kMoving = 3;

    twSelectionRectView(PreviewWindow& window, wxImageNavigator& navigator);
    ~twSelectionRectView() override;

    // Keeps the rectangle (source pixels) cut to the source; an invalid one removes it.
    void SetSelection(const ImageRectF& rect);
    const ImageRectF& GetSelection() const { return selection_; }
    bool HasValidSelection() const;
    void SetDragMode(int mode);
    int GetDragMode() const { return dragMode_; }
    bool IsDragging() const { return dragMode_ != kIdle; }
    void StartAnimation();
    void StopAnimation();
    bool IsAnimating() const { return animating_; }
    int GetAntsPhase() const { return antsPhase_; }

    // Draws the selection into the copy of the view being painted.
    void Draw(IxaImage& canvas, bool withHandles);
    // Advances the dashes while a drag repaints the view.
    void StepWhileDragging();
    void OnMouse(wxMouseEvent& event);
    // The cursor for what lies under a view point.
    void UpdateCursor(const wxPoint& point);
    // The selection in view pixels.
    IxaRect GetViewRect() const;

private:
    void OnTimer(wxTimerEvent& event);
    void BeginDrag(const wxPoint& point);
    void DragCorner(const wxPoint& point);
    void DragMove(const wxPoint& point);
    void EndDrag(const wxPoint& point);
    void Store(const IxaRectF& rect);
    IxaPoint ToSourcePixel(const wxPoint& point) const;
    bool AdvancePhase(uint32_t minimumMs);
    void Repaint();

    PreviewWindow& window_;
    wxImageNavigator& navigator_;
    std::unique_ptr<wxTimer> timer_;
    ImageRectF selection_{ImageRectF::kPixels};
    int antsPhase_ = 0;
    uint32_t lastStepMs_ = 0;
    int dragMode_ = kIdle;
    bool moveX_ = false;
    bool moveY_ = false;
    IxaPoint anchor_;
    IxaPointF moveStartCentre_;
    IxaRectF moveStartRect_;
    wxPoint pressPosition_;
    wxPoint lastMovePosition_;
    bool animating_ = false;
    bool statusShown_ = false;
};
