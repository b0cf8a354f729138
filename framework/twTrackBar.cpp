/*
 * A popup track bar that sets the value of a twEditRange as the pointer moves sideways. Open
 * places the bar so that the thumb starts under the pointer. OnMotion turns the pointer's screen
 * offset from its opening x into a thumb position, and MoveThumb maps that position to a value
 * within the owner's range and writes it to the field. OnCancel restores the value the field had
 * when the bar opened.
 */
#include "framework/twTrackBar.h"

#include "framework/TrackBarMapping.h"
#include "framework/twEditRange.h"

#include <algorithm>
#include <cmath>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/utils.h>

namespace {
constexpr int kBarHeight = 14;
constexpr int kTickCount = 10;
constexpr int kLongTick = 5;
constexpr int kShortTick = 3;
// The popup opens this far below the pointer, and this far left of its fitted edge.
constexpr int kDropBelowPointer = 14;
constexpr int kOriginShift = 3;
constexpr int kThumbHalfWidth = 3;
constexpr int kThumbShoulder = 4;

bool CanWarpPointer() {
    // The pointer is moved to follow a shifted bar only on X11.
    return wxGetDisplayInfo().type == wxDisplayX11;
}

wxColour SystemColour(wxSystemColour index) {
    return wxSystemSettings::GetColour(index);
}
} // namespace

twTrackBar::twTrackBar(twEditRange* owner, wxWindow* dropButton)
    : twPopupWindowBase(dropButton, wxSize(kTrackPositions, kBarHeight), wxBORDER_DOUBLE),
      owner_(owner), valueAtOpening_(owner->GetValue()) {
    position_ = PositionFromValue();
    positionAtOpening_ = position_;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_MOTION, &twTrackBar::OnMotion, this);
    Bind(wxEVT_PAINT, &twTrackBar::OnPaint, this);
}

twTrackBar* twTrackBar::Open(twEditRange* owner, wxWindow* dropButton, const wxPoint& pointer) {
    auto* bar = new twTrackBar(owner, dropButton);
    // The left edge that puts the thumb under the pointer: a pointer x of 500 and a position of 40
    // give 461.
    const int wanted = pointer.x - static_cast<int>(std::lround(bar->position_)) + 1;
    const int left = FitPopupLeft(wanted, kTrackPositions, wxGetDisplaySize().GetWidth());
    wxPoint opening = pointer;
    if (left != wanted && CanWarpPointer()) {
        // When the bar had to be shifted, the pointer is moved by the same amount so that it stays
        // over the thumb; a wanted edge of -20 fitted to 0 moves it 20 pixels to the right.
        opening.x += left - wanted;
        const wxPoint client = dropButton->ScreenToClient(opening);
        dropButton->WarpPointer(client.x, client.y);
    }
    // Taken after any warp, so motion is measured from where the pointer actually is.
    bar->pointerXAtOpening_ = opening.x;
    bar->Popup(wxPoint(left - kOriginShift, opening.y + kDropBelowPointer), opening);
    return bar;
}

double twTrackBar::ValueFromPosition(double position) const {
    return TrackValueFromPosition(position, owner_->GetMin(), owner_->GetMax());
}

double twTrackBar::PositionFromValue() const {
    return TrackPositionFromValue(owner_->GetValue(), owner_->GetMin(), owner_->GetMax());
}

void twTrackBar::OnCancel() {
    owner_->SetValueAndText(valueAtOpening_, true);
}

void twTrackBar::OnMotion(wxMouseEvent& event) {
    // One screen pixel moves the thumb one position: opened at x 500 with position 40, the pointer
    // at x 510 gives 50.
    const double moved =
        ClientToScreen(event.GetPosition()).x - pointerXAtOpening_ + positionAtOpening_;
    MoveThumb(std::clamp(moved, 0.0, static_cast<double>(kTrackPositions)));
    event.Skip();
}

void twTrackBar::MoveThumb(double position) {
    // The offset from the opening position is a whole number. Returning the pointer to its opening
    // x therefore gives exactly positionAtOpening_, so the exact comparisons here and below hold.
    if (position == position_) {
        return;
    }
    position_ = position;
    Refresh();
    // Back at the opening position the field gets its own value again, not
    // the value the mapping gives there: opening and closing the bar without
    // moving the thumb away must leave the field as it was.
    const double value =
        position_ == positionAtOpening_ ? valueAtOpening_ : ValueFromPosition(position_);
    if (value != owner_->GetValue()) {
        owner_->SetValueAndText(value, true);
    }
}

int twTrackBar::ThumbX() const {
    // The thumb is scaled to the client width less 2, the same span the ticks use.
    const int width = GetClientSize().GetWidth() - 2;
    return static_cast<int>(std::lround(position_ * width / kTrackPositions));
}

void twTrackBar::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(SystemColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();

    const wxPen text(SystemColour(wxSYS_COLOUR_BTNTEXT));
    const wxPen highlight(SystemColour(wxSYS_COLOUR_BTNHIGHLIGHT));
    const wxPen shadow(SystemColour(wxSYS_COLOUR_BTNSHADOW));
    const wxPen darkShadow(SystemColour(wxSYS_COLOUR_3DDKSHADOW));
    for (int i = 0; i <= kTickCount; ++i) {
        const int x = i * (size.GetWidth() - 2) / kTickCount;
        // Every fifth tick is long, so of the 11 ticks the two ends and the middle are long.
        const int length = i % (kTickCount / 2) == 0 ? kLongTick : kShortTick;
        dc.SetPen(text);
        dc.DrawLine(x, 0, x, length);
        dc.SetPen(highlight);
        dc.DrawLine(x + 1, 1, x + 1, length + 1);
    }

    // A groove of three lines (dark shadow, shadow and highlight) centred one pixel below the
    // middle; a client height of 14 puts them at 7, 8 and 9.
    const int grooveY = size.GetHeight() / 2 + 1;
    dc.SetPen(darkShadow);
    dc.DrawLine(0, grooveY - 1, size.GetWidth(), grooveY - 1);
    dc.SetPen(shadow);
    dc.DrawLine(0, grooveY, size.GetWidth(), grooveY);
    dc.SetPen(highlight);
    dc.DrawLine(0, grooveY + 1, size.GetWidth(), grooveY + 1);

    const int x = ThumbX();
    const int bottom = size.GetHeight() - 1;
    // A pentagon with its point at the top, shoulders at y 4 and sides 3 pixels either side of x,
    // so 7 pixels wide.
    const wxPoint thumb[] = {{x, 1},
                             {x + kThumbHalfWidth, kThumbShoulder},
                             {x + kThumbHalfWidth, bottom},
                             {x - kThumbHalfWidth, bottom},
                             {x - kThumbHalfWidth, kThumbShoulder}};
    dc.SetBrush(wxBrush(SystemColour(wxSYS_COLOUR_BTNFACE)));
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawPolygon(WXSIZEOF(thumb), thumb);
    dc.SetPen(highlight);
    dc.DrawLine(x - kThumbHalfWidth + 1, kThumbShoulder, x - kThumbHalfWidth + 1, bottom);
    dc.SetPen(shadow);
    dc.DrawLine(x + kThumbHalfWidth - 1, kThumbShoulder, x + kThumbHalfWidth - 1, bottom);
}
