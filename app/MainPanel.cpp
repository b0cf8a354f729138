#include "app/MainPanel.h"

#include "app/FullPanel.h"
#include "app/amDestSizePanel.h"
#include "app/amDestSizeView.h"
#include "app/amMethodView.h"
#include "app/amOriginalView.h"
#include "framework/twOriginalPanel.h"

#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>

namespace {

constexpr int kSideScrollRateY = 16;

} // namespace

MainPanel::MainPanel(wxWindow* parent, MainPanelViews& views)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE,
              "panel"),
      sidePanel_(new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxVSCROLL | wxTAB_TRAVERSAL | wxBORDER_NONE)) {
    sidePanel_->SetScrollRate(0, kSideScrollRateY);
    views.originalView = std::make_unique<amOriginalView>(sidePanel_);
    views.destSizeView = std::make_unique<amDestSizeView>(sidePanel_);
    views.methodView = std::make_unique<amMethodView>(sidePanel_);

    auto* originalRow = new wxBoxSizer(wxHORIZONTAL);
    originalRow->Add(views.originalView->GetPanel(), 1, wxEXPAND);
    auto* sideSizer = new wxBoxSizer(wxVERTICAL);
    sideSizer->Add(originalRow, 0, wxEXPAND);
    sideSizer->Add(views.destSizeView->GetPanel(), 0, wxEXPAND);
    sideSizer->Add(views.methodView->GetPanel(), 0, wxEXPAND);
    sidePanel_->SetSizer(sideSizer);
    sidePanel_->FitInside();

    auto* topSizer = new wxBoxSizer(wxHORIZONTAL);
    // Wide enough for the side panel's widest row, so that only vertical scrolling is needed.
    topSizer->Add(sidePanel_, 0, wxEXPAND);
    topSizer->SetItemMinSize(
        sidePanel_, sideSizer->GetMinSize().x + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this),
        -1);
    SetSizer(topSizer);
}
