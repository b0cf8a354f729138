#pragma once

// What the panels share about the documents they edit: the selected documents of a view, and
// telling everyone after an edit.

#include <vector>

class FilterDoc;
class amFilterDocSelection;
class wxView;

// The view's document as a selection; none for any other document.
amFilterDocSelection* GetSelectionOf(const wxView& view);
std::vector<FilterDoc*> GetSelectedDocumentsOf(const wxView& view);

// Marks the documents and their selection modified, then updates the selection's views but
// `sender` with a hint of the flags carrying `data`.
void NotifyDocumentsChanged(amFilterDocSelection* selection,
                            const std::vector<FilterDoc*>& documents, int flags, wxView* sender,
                            void* data);
