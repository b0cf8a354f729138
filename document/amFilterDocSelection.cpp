/*
 * Keeps an optional owned list of documents and derives the count, first, indexed and
 * single-document lookups from it. These lookups go through the virtual GetCount and GetDocuments,
 * so an overriding document's list is used instead of the stored one. Without a list, the count is
 * zero and every lookup gives null.
 */
#include "document/amFilterDocSelection.h"

#include "document/FilterDoc.h"

amFilterDocSelection::amFilterDocSelection() : wxDocument(nullptr) {}

amFilterDocSelection::~amFilterDocSelection() {
    // The list's destruction frees only its own storage, never the documents.
    documents_.reset();
}

int amFilterDocSelection::GetCount() const {
    return documents_ ? documents_->GetCount() : 0;
}

DynList<FilterDoc>* amFilterDocSelection::GetDocuments() const {
    return documents_.get();
}

void amFilterDocSelection::SetDocuments(std::unique_ptr<DynList<FilterDoc>> documents) {
    documents_ = std::move(documents);
}

FilterDoc* amFilterDocSelection::GetFirstDocument() const {
    return GetCount() > 0 ? GetDocument(0) : nullptr;
}

FilterDoc* amFilterDocSelection::GetDocument(int index) const {
    DynList<FilterDoc>* documents = GetDocuments();
    return documents != nullptr ? documents->GetAt(index) : nullptr;
}

// A count of zero or of more than one gives null.
FilterDoc* amFilterDocSelection::GetSingleDocument() const {
    return GetCount() == 1 ? GetFirstDocument() : nullptr;
}
