#include "app/BatchListCtrl.h"

#include "app/BatchRowTexts.h"
#include "document/FilterDoc.h"
#include "framework/PathFitting.h"
#include "framework/Translations.h"

namespace {

constexpr int kColumnCount = 5;
enum Column { kFileName = 0, kInputSize, kInformation, kMethod, kOutputSize };

// Translated once per process, as the list shows them.
const wxString& ColumnTitle(int column) {
    static const wxString titles[kColumnCount] = {
        translate("Filename"), translate("Input size"), translate("Resize information"),
        translate("Resize method"), translate("Output size")};
    return titles[column];
}

} // namespace

BatchListCtrl::BatchListCtrl(wxWindow* parent)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxBORDER_SUNKEN,
                 wxDefaultValidator, "listCtrl") {
    for (int column = 0; column < kColumnCount; ++column)
        AppendColumn(ColumnTitle(column));
    FitColumnsToWidth();
    Bind(wxEVT_LIST_COL_END_DRAG, &BatchListCtrl::OnColumnResized, this);
}

void BatchListCtrl::AddRow(FilterDoc& document, bool select) {
    const long row = InsertItem(GetItemCount(), wxString());
    SetItemPtrData(row, reinterpret_cast<wxUIntPtr>(&document));
    if (select)
        SelectRow(row, true);
    FitFileName(row);
    UpdateRowTexts(row, kRowAllTexts);
}

void BatchListCtrl::UpdateRowTexts(long row, int flags) {
    FilterDoc* document = GetRowDocument(row);
    if (document == nullptr)
        return;
    if ((flags & kRowInputSize) != 0)
        SetItem(row, kInputSize, InputSizeText(*document));
    if ((flags & kRowInformation) != 0)
        SetItem(row, kInformation, ResizeInformationText(*document));
    if ((flags & kRowMethod) != 0 && document->GetMethodSettings() != nullptr)
        SetItem(row, kMethod, ResizeMethodText(*document->GetMethodSettings()));
    SetItem(row, kOutputSize, OutputSizeText(*document));
}

FilterDoc* BatchListCtrl::GetRowDocument(long row) const {
    if (row < 0 || row >= GetItemCount())
        return nullptr;
    return reinterpret_cast<FilterDoc*>(GetItemData(row));
}

long BatchListCtrl::FindRow(const FilterDoc* document) const {
    for (long row = 0; row < GetItemCount(); ++row) {
        if (GetRowDocument(row) == document)
            return row;
    }
    return -1;
}

std::vector<long> BatchListCtrl::GetSelectedRows() const {
    std::vector<long> rows;
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(row);
    return rows;
}

void BatchListCtrl::SelectRow(long row, bool select) {
    SetItemState(row, select ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
}

void BatchListCtrl::FitColumnsToWidth() {
    const int width = GetClientSize().GetWidth() / kColumnCount;
    for (int column = 0; column < kColumnCount; ++column)
        SetColumnWidth(column, width);
}

void BatchListCtrl::AutoSizeColumns() {
    // The rows were added while the column was as narrow as the list then was: sized to
    // those shortened names, the column would keep them short however wide the list grows.
    for (long row = 0; row < GetItemCount(); ++row) {
        if (const FilterDoc* document = GetRowDocument(row))
            SetItem(row, kFileName, document->GetFilename());
    }
    // Sized to the texts of the rows alone, the columns of a batch that opened without items
    // (or with texts shorter than the titles) would cut their titles off or hide them.
    for (int column = 0; column < kColumnCount; ++column)
        SetColumnWidth(column, wxLIST_AUTOSIZE_USEHEADER);
}

void BatchListCtrl::FitFileName(long row) {
    if (const FilterDoc* document = GetRowDocument(row))
        SetItem(
            row, kFileName,
            FitPathToWidth(document->GetFilename(), this, wxString(), GetColumnWidth(kFileName)));
}

void BatchListCtrl::OnColumnResized(wxListEvent& event) {
    for (long row = 0; row < GetItemCount(); ++row)
        FitFileName(row);
    event.Skip();
}
