/*
 * Finds the selection behind a view and the documents it holds, and spreads an edit: the edited
 * documents and then their selection are marked modified before the selection's views are updated.
 */
#include "app/SelectionEdits.h"

#include "document/FilterDoc.h"
#include "document/amFilterDocSelection.h"
#include "document/amUpdateViewHint.h"

amFilterDocSelection* GetSelectionOf(const wxView& view) {
    return dynamic_cast<amFilterDocSelection*>(view.GetDocument());
}

std::vector<FilterDoc*> GetSelectedDocumentsOf(const wxView& view) {
    std::vector<FilterDoc*> documents;
    // A view whose document is not a selection gives an empty list; null entries of the selection
    // are left out.
    if (const amFilterDocSelection* selection = GetSelectionOf(view)) {
        for (int i = 0; i < selection->GetCount(); ++i) {
            if (FilterDoc* document = selection->GetDocument(i))
                documents.push_back(document);
        }
    }
    return documents;
}

void NotifyDocumentsChanged(amFilterDocSelection* selection,
                            const std::vector<FilterDoc*>& documents, int flags, wxView* sender,
                            void* data) {
    for (FilterDoc* document : documents)
        document->Modify(true);
    // Without a selection the documents are still marked modified, but no view is told.
    if (selection == nullptr)
        return;
    selection->Modify(true);
    amUpdateViewHint hint(flags, data);
    selection->UpdateAllViews(sender, &hint);
}
