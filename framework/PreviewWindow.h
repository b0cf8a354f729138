#pragma once

// The zoomed preview: shows the navigator's view image with the render's progress line,
// pans with the navigation tool (or the space bar held), and relays its size to the navigator.

#include <memory>
#include <wx/control.h>
#include <wx/cursor.h>

class IxaImage;
class twSelectionRectView;
class wxImageNavigator;

class PreviewWindow : public wxControl {
public:
    // Pan states of the space bar.
    static constexpr int kPanNone = 0;
    static constexpr int kPanSpaceHeld = 1;
    static constexpr int kPanDragging = 2;

    PreviewWindow(wxWindow* parent, wxImageNavigator& navigator);
    ~PreviewWindow() override;

    // Keeps the image (owned by the navigator) and paints it at once.
    void ShowImage(const IxaImage* image);
    void SetSelectionMode(bool on);
    bool IsSelectionMode() const { return selectionMode_; }
    int GetPanState() const { return panState_; }
    // The crop selection, made on first use.
    twSelectionRectView& GetSelectionView();
    twSelectionRectView* FindSelectionView() const { return selectionView_.get(); }
    // Paints the rectangle of the view with its overlays.
    void PaintView(wxDC& dc, const wxRect& box);
    // Always left to right: the picture and the pointer's positions in it are never mirrored,
    // whatever the parent asks.
    void SetLayoutDirection(wxLayoutDirection direction) override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnChar(wxKeyEvent& event);
    void Pan(wxMouseEvent& event);
    wxPoint PointerPosition() const;
    void DrawProgressLine(IxaImage& canvas) const;

    wxImageNavigator& navigator_;
    wxCursor openHand_;
    wxCursor closedHand_;
    const IxaImage* image_ = nullptr;
    std::unique_ptr<twSelectionRectView> selectionView_;
    bool selectionMode_ = false;
    int panState_ = kPanNone;
    wxSize lastSize_;
};
