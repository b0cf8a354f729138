#include "app/MainPanel.h"

#include "app/FullPanel.h"
#include "app/amDestSizePanel.h"
#include "app/amDestSizeView.h"
#include "app/amImageNavigator.h"
#include "app/amMethodView.h"
#include "app/amOriginalView.h"
#include "framework/NavigationWindow.h"
#include "framework/Translations.h"
#include "framework/twOriginalPanel.h"

#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>

namespace {

constexpr int kSideScrollRateY = 16;
constexpr int kSideBorder = 4;

// The side panel scrolls only vertically: it is as wide as its widest row and the scroll bar,
// measured anew whenever a row comes or goes (a method's settings shown), and may be as short as
// the window lets it be.
class SidePanel : public wxScrolledWindow {
public:
    explicit SidePanel(wxWindow* parent)
        : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                           wxVSCROLL | wxTAB_TRAVERSAL | wxBORDER_NONE) {
        SetScrollRate(0, kSideScrollRateY);
        SetMinSize(wxSize(wxDefaultCoord, 0));
    }

protected:
    wxSize DoGetBestSize() const override {
        const wxSize content = GetSizer() != nullptr ? GetSizer()->CalcMin() : wxSize();
        return wxSize(content.x + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this), content.y);
    }
};

} // namespace

MainPanel::MainPanel(wxWindow* parent, PreviewGauge& gauge, MainPanelViews& views)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE,
              "panel"),
      sidePanel_(new SidePanel(this)) {
    views.originalView = std::make_unique<amOriginalView>(sidePanel_);
    views.destSizeView = std::make_unique<amDestSizeView>(sidePanel_);
    views.methodView = std::make_unique<amMethodView>(sidePanel_);
    // The navigator's preview and tools belong here; its navigation window goes to the side.
    views.navigator =
        std::make_unique<amImageNavigator>(this, gauge, translate("Preview zooming:"));
    views.navigator->ShowToolWindow(true);
    views.navigator->SetNavigationToolTip(
        translate("Use the navigation box to preview different parts of the image"));
    views.navigator->SetZoomToolTip(translate("Sets preview zooming level"));
    wxWindow* navigationWindow = views.navigator->GetNavigationWindow();
    navigationWindow->Reparent(sidePanel_);

    auto* originalRow = new wxBoxSizer(wxHORIZONTAL);
    originalRow->Add(views.originalView->GetPanel(), 1, wxEXPAND);
    originalRow->Add(navigationWindow, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kSideBorder);
    auto* sideSizer = new wxBoxSizer(wxVERTICAL);
    sideSizer->Add(originalRow, 0, wxEXPAND | wxALL, kSideBorder);
    sideSizer->Add(views.destSizeView->GetPanel(), 0, wxEXPAND | wxALL, kSideBorder);
    sideSizer->Add(views.methodView->GetPanel(), 0, wxEXPAND | wxALL, kSideBorder);
    sidePanel_->SetSizer(sideSizer);
    sidePanel_->FitInside();

    auto* topSizer = new wxBoxSizer(wxHORIZONTAL);
    topSizer->Add(sidePanel_, 0, wxEXPAND);
    topSizer->Add(views.navigator->GetTopSizer(), 1, wxEXPAND);
    SetSizer(topSizer);
}
