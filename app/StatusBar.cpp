#include "app/StatusBar.h"

#include <wx/gauge.h>

namespace {

constexpr int kFieldCount = 2;
// The gauge sits a little below the field's top and is as much lower than the field.
constexpr int kGaugeOffsetY = 2;
constexpr int kGaugeHeightReduction = 4;

} // namespace

StatusBar::StatusBar(wxWindow* parent)
    : wxStatusBar(parent, wxID_ANY, wxSTB_DEFAULT_STYLE),
      gauge_(new wxGauge(this, wxID_ANY, kGaugeRange, wxDefaultPosition, wxDefaultSize,
                         wxGA_HORIZONTAL | wxGA_SMOOTH, wxDefaultValidator, "gauge")) {
    SetFieldsCount(kFieldCount);
    gauge_->Hide();
    Bind(wxEVT_SIZE, &StatusBar::OnSize, this);
}

void StatusBar::SetFieldBoundary(wxWindow* window) {
    boundary_ = window;
    LayoutFields();
}

void StatusBar::LayoutFields() {
    int firstWidth = GetClientSize().x / 2;
    if (boundary_ != nullptr) {
        // Summed up the parents rather than through the screen, which a hidden window lacks.
        const wxWindow* frame = wxGetTopLevelParent(this);
        firstWidth = 0;
        for (const wxWindow* window = boundary_; window != nullptr && window != frame;
             window = window->GetParent())
            firstWidth += window->GetPosition().x;
    }
    const int widths[kFieldCount] = {std::max(firstWidth, 0), -1};
    SetStatusWidths(kFieldCount, widths);
    wxRect rect;
    if (!GetFieldRect(1, rect))
        return;
    rect.y += kGaugeOffsetY;
    rect.height -= kGaugeHeightReduction;
    // A bar not laid out yet has no room for the gauge.
    if (rect.width > 0 && rect.height > 0)
        gauge_->SetSize(rect);
}

void StatusBar::OnSize(wxSizeEvent& event) {
    LayoutFields();
    event.Skip();
}
