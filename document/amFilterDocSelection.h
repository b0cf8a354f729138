#pragma once

// A document that stands for the selected image documents: the main frame's views attach to
// it and act on the selection without knowing whether one image is open or several batch
// items are selected. The batch document supplies its documents by overriding the two
// virtual operations.

#include "imagelib/PtrList.h"

#include <memory>
#include <wx/docview.h>

class FilterDoc;

class amFilterDocSelection : public wxDocument {
public:
    amFilterDocSelection();
    ~amFilterDocSelection() override;

    virtual int GetCount() const;
    virtual DynList<FilterDoc>* GetDocuments() const; // none without a list

    // Takes the list; the documents in it stay with their owners.
    void SetDocuments(std::unique_ptr<DynList<FilterDoc>> documents);
    FilterDoc* GetFirstDocument() const;
    // The caller keeps the index below the count.
    FilterDoc* GetDocument(int index) const;
    // The document when exactly one is selected; a larger selection is a batch.
    FilterDoc* GetSingleDocument() const;

    // The toolkit would delete this document with its last view; whoever made it deletes it.
    void OnChangedViewList() override {}

private:
    std::unique_ptr<DynList<FilterDoc>> documents_;
};
