#pragma once

// The track bar a numeric field's drop button opens: a scale of 128 positions
// with a thumb, placed below the pointer with the thumb of the field's value
// under it. Moving the pointer moves the thumb, and the field follows at once;
// Escape gives the field back the value it had when the bar opened.

#include "framework/twPopupWindowBase.h"

class twEditRange;

class twTrackBar : public twPopupWindowBase {
public:
    twTrackBar(twEditRange* owner, wxWindow* dropButton);

    // Opens a track bar for `owner` with the pointer at `pointer` (screen).
    // When the bar has to move to stay on the display, the pointer moves with
    // it where the display allows that.
    static twTrackBar* Open(twEditRange* owner, wxWindow* dropButton, const wxPoint& pointer);

    double ValueFromPosition(double position) const;
    double PositionFromValue() const;
    double GetThumbPosition() const { return position_; }

protected:
    void OnCancel() override;

private:
    void OnMotion(wxMouseEvent& event);
    void OnPaint(wxPaintEvent& event);
    void MoveThumb(double position);
    int ThumbX() const;

    double position_;
    int pointerXAtOpening_ = 0;
    double positionAtOpening_;
    twEditRange* owner_;
    double valueAtOpening_;
};
