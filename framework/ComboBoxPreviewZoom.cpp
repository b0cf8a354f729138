/*
 * Fills a choice with the fixed factors as percentages and starts on the 100% entry. It hands each
 * chosen factor to the navigator, after a one-time note for any zoom other than 1.
 */
#include "framework/ComboBoxPreviewZoom.h"

#include "framework/PreviewZoomNote.h"

wxImageNavigator::ComboBoxPreviewZoom::ComboBoxPreviewZoom(wxWindow* parent,
                                                           wxImageNavigator& navigator)
    : wxChoice(parent, wxID_ANY), navigator_(navigator) {
    for (const double factor : kFactors)
        Append(FormatFactor(factor));
    SetSelection(kInitialEntry);
    Bind(wxEVT_CHOICE, &ComboBoxPreviewZoom::OnSelect, this);
}

wxString wxImageNavigator::ComboBoxPreviewZoom::FormatFactor(double factor) {
    return wxString::Format("%s%%", wxString::Format("%.0f", factor * 100));
}

void wxImageNavigator::ComboBoxPreviewZoom::OnSelect(wxCommandEvent& event) {
    const int entry = event.GetSelection();
    // A negative or out-of-range entry is ignored, so kFactors is never read outside its bounds.
    if (entry < 0 || entry >= kFactorCount)
        return;
    const double factor = kFactors[entry];
    if (factor != 1)
        ShowPreviewZoomNoteOnce(this);
    // The note is shown before the zoom changes, even if it appears more than once.
    navigator_.SetZoom(factor);
}
