/*
 * InitLayout creates the page sizer before the subclass's CreateControls fills it, then fits the
 * panel around it; it runs from the subclass constructor.
 */
#include "framework/twPrefsPanel.h"

#include <wx/sizer.h>

twPrefsPanel::twPrefsPanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE,
              "panel") {}

void twPrefsPanel::InitLayout() {
    pageSizer_ = new wxBoxSizer(wxVERTICAL);
    CreateControls();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(pageSizer_, 1, wxEXPAND);
    SetSizerAndFit(sizer);
}
