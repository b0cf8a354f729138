/*
 * Shows the single selected document's source image information and file size. It refreshes only
 * on an update without a hint or with the source-changed flag, and shows nothing unless exactly
 * one document is selected.
 */
#include "app/amOriginalView.h"

#include "app/SelectionEdits.h"
#include "document/FilterDoc.h"
#include "document/amUpdateViewHint.h"
#include "imagelib/codecs/ImageInfo.h"

amOriginalView::amOriginalView(wxWindow* parent) : twOriginalView(parent) {}

void amOriginalView::OnUpdate(wxView*, wxObject* hint) {
    const auto* viewHint = dynamic_cast<const amUpdateViewHint*>(hint);
    if (viewHint != nullptr && (viewHint->flags & kHintSourceChanged) == 0)
        return;
    const std::vector<FilterDoc*> documents = GetSelectedDocumentsOf(*this);
    if (documents.size() != 1) {
        SetImageInfo(nullptr, 0);
        return;
    }
    FilterDoc& document = *documents.front();
    ImageInfo info;
    document.GetSourceInfo(info);
    // The file's own pixel format overwrites the one GetSourceInfo filled in.
    info.SetPixelFormat(document.GetSourceFilePixelFormat());
    const int64_t fileSize = document.GetSourceImage().GetFileSize();
    // A file size of zero or less shows as 0.
    SetImageInfo(&info, fileSize > 0 ? static_cast<uint64_t>(fileSize) : 0);
}
