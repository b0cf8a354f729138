#pragma once

// The batch list: one row per item of the batch, its document as the row's data, and five
// columns of text.

#include <wx/listctrl.h>

class FilterDoc;

// Which texts of a row to build again.
constexpr int kRowInputSize = 0x2;   // the source changed
constexpr int kRowInformation = 0x4; // the destination size changed
constexpr int kRowMethod = 0x8;      // the method changed
constexpr int kRowAllTexts = kRowInputSize | kRowInformation | kRowMethod;

class BatchListCtrl : public wxListCtrl {
public:
    explicit BatchListCtrl(wxWindow* parent);

    // Adds a row at the end.
    void AddRow(FilterDoc& document, bool select);
    // The output size always follows; the other texts as the flags say.
    void UpdateRowTexts(long row, int flags);
    FilterDoc* GetRowDocument(long row) const;
    long FindRow(const FilterDoc* document) const;
    std::vector<long> GetSelectedRows() const;
    void SelectRow(long row, bool select);

    // Every column a fifth of the client width.
    void FitColumnsToWidth();
    // Every column as wide as its texts and its title, the file names in full.
    void AutoSizeColumns();

private:
    void FitFileName(long row);
    void OnColumnResized(wxListEvent& event);
};
