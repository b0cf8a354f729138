/*
 * Adds to a horizontal row a line of fixed width, a gap, the middle window, a gap and a line with
 * proportion 1 that takes all the width left.
 */
#include "app/DelimiterRow.h"

#include <wx/sizer.h>
#include <wx/statline.h>

namespace {

constexpr int kDelimiterGap = 4;

} // namespace

void AddDelimiterRow(wxBoxSizer* row, wxWindow* parent, wxWindow* middle, int leadingLineWidth) {
    row->Add(new wxStaticLine(parent, wxID_ANY, wxDefaultPosition, wxSize(leadingLineWidth, -1)), 0,
             wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(kDelimiterGap);
    row->Add(middle, 0, wxALIGN_CENTER_VERTICAL);
    row->AddSpacer(kDelimiterGap);
    row->Add(new wxStaticLine(parent, wxID_ANY), 1, wxALIGN_CENTER_VERTICAL);
}
