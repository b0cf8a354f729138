/*
 * Builds the resize-method panel from a heading row and a choice book holding one
 * amResizeMethodPanel per registered method. The pages follow the registry order, so a page index
 * is a method index. Page changes the user makes are passed on to the view, while the initial page
 * is shown silently.
 */
#include "app/FullPanel.h"

#include "app/DelimiterRow.h"
#include "app/amChoicebook.h"
#include "app/amMethodView.h"
#include "app/amResizeMethodPanel.h"
#include "framework/Translations.h"
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

constexpr int kHeadingLineWidth = 12;
constexpr int kHeadingTopBorder = 12;
constexpr int kHeadingGap = 4;

} // namespace

FullPanel::FullPanel(wxWindow* parent, amMethodView* view)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE,
              "panel"),
      view_(view), choicebook_(new amChoicebook(this)) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* heading = new wxBoxSizer(wxHORIZONTAL);
    AddDelimiterRow(heading, this, new wxStaticText(this, wxID_ANY, translate("Resize method")),
                    kHeadingLineWidth);
    sizer->Add(heading, 0, wxEXPAND | wxTOP, kHeadingTopBorder);
    sizer->Add(kHeadingGap, kHeadingGap);
    sizer->Add(choicebook_, 0, wxEXPAND);
    choicebook_->GetChoiceCtrl()->SetToolTip(
        translate("Selects the resize method that will be used to resize the image"));

    for (int i = 0; i < GetResizeMethodCount(); ++i) {
        Filter& method = *GetResizeMethod(i);
        choicebook_->AddPage(new amResizeMethodPanel(choicebook_, view, method),
                             method.GetDisplayName());
    }
    // Page events are off while the default page is shown, so OnPageChanged does not report this
    // setup to the view.
    choicebook_->SetPageEvents(false);
    choicebook_->ShowPage(GetDefaultResizeMethodIndex());
    choicebook_->SetPageEvents(true);

    SetSizer(sizer);
    sizer->SetSizeHints(this);
    // Nudging the window two levels up makes the main window take the panel's new size.
    if (wxWindow* outer = parent->GetParent()) {
        const wxSize size = outer->GetSize();
        outer->SetSize(size.GetWidth() + 1, size.GetHeight());
        outer->SetSize(size);
        outer->Layout();
    }
    choicebook_->Bind(wxEVT_CHOICEBOOK_PAGE_CHANGED, &FullPanel::OnPageChanged, this);
}

void FullPanel::OnPageChanged(wxBookCtrlEvent& event) {
    // Ignores page-change events from other book controls that bubble up through the panel, and
    // those raised while page events are off.
    if (event.GetEventObject() == choicebook_ && choicebook_->ArePageEventsOn())
        view_->OnMethodPageChanged();
}
