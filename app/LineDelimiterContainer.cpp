/*
 * Builds the row of a group heading: a delimiter row around a static text that shows the
 * descriptor's label.
 */
#include "app/LineDelimiterContainer.h"

#include "app/DelimiterRow.h"
#include "app/amResizeMethodPanel.h"
#include "resize/FilterSettingInfo.h"

#include <wx/stattext.h>

namespace {

constexpr int kLeadingLineWidth = 4;

} // namespace

LineDelimiterContainer::LineDelimiterContainer(amResizeMethodPanel* panel,
                                               const FilterSettingInfo* descriptor)
    : TriStateContainer(panel, descriptor) {
    // The panel is the text's parent, so wxWidgets deletes the label along with the panel.
    AddDelimiterRow(row_, panel, new wxStaticText(panel, wxID_ANY, descriptor->label),
                    kLeadingLineWidth);
}
