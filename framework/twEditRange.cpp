#include "framework/twEditRange.h"

#include "framework/ValueChangedEvent.h"
#include "framework/twTrackBar.h"

#include <algorithm>
#include <cmath>
#include <wx/bmpbuttn.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

wxIMPLEMENT_DYNAMIC_CLASS(twEditRange, wxPanel);

namespace {
constexpr int kChildGap = 2;
constexpr const char* kWidthSample = "####.####";
// The spin button only says up or down. It sits in the middle of its own
// range so that a wrap, which it would report as the other direction, never
// happens.
constexpr int kSpinLow = 0;
constexpr int kSpinHigh = 100;
constexpr int kSpinMiddle = 50;
constexpr int kArrowSize = 8;

// A small arrow pointing down, black on a transparent white ground.
wxBitmap MakeDropArrow() {
    wxImage image(kArrowSize, kArrowSize);
    image.SetRGB(wxRect(0, 0, kArrowSize, kArrowSize), 255, 255, 255);
    constexpr int kTopRow = 2;
    constexpr int kRows = 4;
    for (int row = 0; row < kRows; ++row) {
        image.SetRGB(wxRect(row, kTopRow + row, kArrowSize - 1 - 2 * row, 1), 0, 0, 0);
    }
    image.SetMaskColour(255, 255, 255);
    return wxBitmap(image);
}
} // namespace

class twEditRange::Edit : public wxTextCtrl {
public:
    Edit(twEditRange* owner, int width)
        : wxTextCtrl(owner, wxID_ANY, wxString(), wxDefaultPosition, wxSize(width, -1)),
          owner_(owner) {
        Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
            owner_->OnTextChanged();
            // The value-changed event comes later; the windows above may want every keystroke.
            event.Skip();
        });
        Bind(wxEVT_CHAR, [this](wxKeyEvent& event) { owner_->OnKey(event); });
        Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
            owner_->UpdateText();
            event.Skip();
        });
    }

private:
    twEditRange* owner_;
};

class twEditRange::Spin : public wxSpinButton {
public:
    Spin(twEditRange* owner, int fieldHeight)
        : wxSpinButton(owner, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxSP_VERTICAL | wxSP_ARROW_KEYS | wxSP_WRAP),
          owner_(owner) {
        // The spin matches the field's height only where that is not below its own smallest
        // height: GTK squeezes a lower spin button's buttons and warns at every layout.
        SetInitialSize(wxSize(-1, std::max(fieldHeight, GetBestSize().GetHeight())));
        SetRange(kSpinLow, kSpinHigh);
        SetValue(kSpinMiddle);
        Bind(wxEVT_SPIN_UP, [this](wxSpinEvent&) { owner_->StepBy(owner_->step_); });
        Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent&) { owner_->StepBy(-owner_->step_); });
        Bind(wxEVT_SPIN, [this](wxSpinEvent& event) {
            SetValue(kSpinMiddle);
            event.Skip();
        });
    }

private:
    twEditRange* owner_;
};

class twEditRange::DropButton : public wxBitmapButton {
public:
    explicit DropButton(twEditRange* owner)
        : wxBitmapButton(owner, wxID_ANY, MakeDropArrow(), wxDefaultPosition, wxDefaultSize,
                         wxBU_AUTODRAW),
          owner_(owner) {
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
            twTrackBar::Open(owner_, this, ClientToScreen(event.GetPosition()));
        });
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            twTrackBar::Open(owner_, this, ClientToScreen(wxPoint(0, 0)));
        });
        // The field keeps the focus while its track bar is used.
        Bind(wxEVT_SET_FOCUS, [](wxFocusEvent&) {});
    }

private:
    twEditRange* owner_;
};

twEditRange::twEditRange() = default;

twEditRange::twEditRange(wxWindow* parent, wxWindowID id, double value, double minValue,
                         double maxValue, double step, int minIntegerDigits, int minDecimals,
                         int decimals, bool withDropButton)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize,
              wxTAB_TRAVERSAL | (withDropButton ? wxBORDER_STATIC : wxBORDER_NONE)) {
    CreateChildren(withDropButton);
    SetFormat(minIntegerDigits, minDecimals, decimals);
    SetRange(minValue, maxValue);
    SetValueAndText(value, false);
    step_ = step;
}

twEditRange::~twEditRange() {
    // The children call back into this object (a focus loss rewrites the text),
    // so they go while it is still whole.
    DestroyChildren();
}

void twEditRange::CreateChildren(bool withDropButton) {
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    edit_ = new Edit(this, GetParent()->GetTextExtent(kWidthSample).GetWidth());
    sizer->Add(edit_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, kChildGap);
    spin_ = new Spin(this, edit_->GetSize().GetHeight());
    sizer->Add(spin_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kChildGap);
    if (withDropButton) {
        dropButton_ = new DropButton(this);
        sizer->Add(dropButton_, 0, wxEXPAND);
    }
    SetSizerAndFit(sizer);
}

void twEditRange::SetFormat(int minIntegerDigits, int minDecimals, int decimals) {
    format_ = {minIntegerDigits, minDecimals, decimals};
}

void twEditRange::SetRange(double minValue, double maxValue) {
    if (spin_ == nullptr) {
        return;
    }
    minValue_ = minValue;
    maxValue_ = maxValue;
}

void twEditRange::SetValue(double value, bool notify) {
    if (!std::isfinite(value)) {
        return;
    }
    const double clamped = ClampToRange(value, minValue_, maxValue_);
    if (clamped == value_) {
        return;
    }
    value_ = clamped;
    if (notify && !OnValueChanging(clamped)) {
        auto* event = new wxCommandEvent(twEVT_VALUE_CHANGED, GetId());
        event->SetEventObject(this);
        wxQueueEvent(this, event);
    }
}

void twEditRange::UpdateText() {
    if (edit_ == nullptr) {
        return;
    }
    acceptText_ = false;
    edit_->ChangeValue(
        FormatNumber(value_, format_.minIntegerDigits, format_.minDecimals, format_.decimals));
    acceptText_ = true;
    EnableSpin();
}

void twEditRange::SetValueAndText(double value, bool notify) {
    SetValue(value, notify);
    UpdateText();
}

void twEditRange::SetText(const wxString& text) {
    if (edit_ == nullptr) {
        return;
    }
    acceptText_ = false;
    edit_->ChangeValue(text);
    acceptText_ = true;
    if (!text.empty()) {
        EnableSpin();
    }
}

wxTextCtrl* twEditRange::GetTextField() const {
    return edit_;
}

wxSpinButton* twEditRange::GetSpinButton() const {
    return spin_;
}

wxBitmapButton* twEditRange::GetDropButton() const {
    return dropButton_;
}

bool twEditRange::OnValueChanging(double) {
    return false;
}

void twEditRange::OnTextChanged() {
    double parsed = 0.0;
    if (!acceptText_ || !ParseEditText(edit_->GetValue(), parsed)) {
        return;
    }
    SetValue(parsed, true);
    EnableSpin();
}

void twEditRange::OnKey(wxKeyEvent& event) {
    const bool shift = event.ShiftDown();
    const auto amount = [&](bool page) {
        return KeyStepAmount(step_, shift, event.ControlDown(), event.AltDown(), page);
    };
    switch (event.GetKeyCode()) {
    case WXK_UP:
        StepBy(amount(false));
        return;
    case WXK_DOWN:
        StepBy(-amount(false));
        return;
    case WXK_PAGEUP:
        StepBy(amount(true));
        return;
    case WXK_PAGEDOWN:
        StepBy(-amount(true));
        return;
    case WXK_TAB:
        MoveFocusOn(!shift, event.ControlDown());
        return;
    case WXK_ESCAPE:
        UpdateText();
        return;
    default:
        // Every other key edits the text as usual. The keys above are not
        // passed on: the text control would move the focus on them.
        event.Skip();
    }
}

void twEditRange::MoveFocusOn(bool forward, bool windowChange) {
    wxWindow* parent = GetParent();
    if (parent == nullptr) {
        return;
    }
    wxNavigationKeyEvent navigation;
    navigation.SetDirection(forward);
    navigation.SetWindowChange(windowChange);
    navigation.SetCurrentFocus(this);
    navigation.SetEventObject(parent);
    // Where the toolkit moves the focus itself, nobody handles the event, and
    // the field asks the toolkit directly.
    if (!parent->HandleWindowEvent(navigation)) {
        Navigate((forward ? wxNavigationKeyEvent::IsForward : wxNavigationKeyEvent::IsBackward) |
                 (windowChange ? wxNavigationKeyEvent::WinChange : 0));
    }
}

void twEditRange::StepBy(double amount) {
    SetValueAndText(value_ + amount, true);
}

void twEditRange::EnableSpin() {
    if (spin_ != nullptr && !spin_->IsEnabled()) {
        spin_->Enable();
    }
}
