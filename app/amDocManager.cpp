#include "app/amDocManager.h"

#include "app/amDocTemplate.h"
#include "document/FilterDoc.h"

namespace {

// So that the toolkit never closes a document to make room for another.
constexpr int kMaxOpenDocuments = 1000000;

} // namespace

amDocManager::amDocManager() : wxDocManager(0, false), template_(new amDocTemplate(this)) {
    SetMaxDocsOpen(kMaxOpenDocuments);
}

std::unique_ptr<FilterDoc> amDocManager::CreateImageDocument() {
    // Made through the template rather than by the manager's path lookup, which would look for
    // a template matching a file name and find none for a new document.
    wxDocument* created = template_->CreateDocument(wxString(), wxDOC_NEW | wxDOC_SILENT);
    auto* document = dynamic_cast<FilterDoc*>(created);
    if (document == nullptr) {
        delete created;
        return nullptr;
    }
    // The batch owns the document from here: off the manager's list, so that the manager's
    // destruction does not delete it again, and without a template that may go first.
    RemoveDocument(document);
    document->SetDocumentTemplate(nullptr);
    document->SetFilename(wxString(), false);
    return std::unique_ptr<FilterDoc>(document);
}
