#include "app/CurrentBatch.h"

#include "app/BatchFile.h"
#include "app/BatchHost.h"
#include "app/CurrentBatchWindow.h"
#include "app/amBatchView.h"
#include "document/amUpdateViewHint.h"
#include "framework/OutsideText.h"
#include "framework/Translations.h"
#include "imagelib/FileSys.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

namespace {

// Moves a view from the document it shows to the batch (or to none). The previous document
// forgets the view, so that neither keeps a pointer to the other once one of them goes.
void AttachView(wxView* view, BatchDoc* batch) {
    if (view == nullptr)
        return;
    wxDocument* previous = view->GetDocument();
    if (previous != nullptr && previous != batch)
        previous->RemoveView(view);
    view->SetDocument(batch);
}

wxString FullPath(const wxString& path) {
    wxFileName name(path);
    name.MakeAbsolute();
    return name.GetFullPath();
}

} // namespace

CurrentBatch::CurrentBatch(BatchHost& host) : host_(host) {}

CurrentBatch::~CurrentBatch() {
    AttachWindow(nullptr);
}

void CurrentBatch::AttachWindow(CurrentBatchWindow* window) {
    if (window_ != nullptr && window != window_)
        SetCurrentDocument(nullptr);
    window_ = window;
}

void CurrentBatch::SetBatch(std::unique_ptr<BatchDoc> batch, bool force) {
    if (window_ == nullptr)
        return;
    if (!batch && !force && batch_ && !ConfirmGiveUp())
        return;
    batchMode_ = batch != nullptr;
    amBatchView* batchView = window_->GetBatchViews().batchView;
    // The list's rows point at the items of the batch that is about to go.
    if (batch_ && batchView != nullptr)
        batchView->Clear();
    std::unique_ptr<BatchDoc> previous = std::move(batch_);
    SetCurrentDocument(nullptr);
    previous.reset();
    if (!batch)
        batch = MakeBatch();
    batch_ = std::move(batch);
    SetCurrentDocument(batch_.get());
    batch_->SetIsBatch(batchMode_);
    // "Added images" told of the batch that went.
    host_.SetStatusText(wxString());
    window_->UpdateTitle();
    window_->SetBatchLayout(batchMode_);
}

void CurrentBatch::SetCurrentDocument(BatchDoc* batch) {
    if (window_ == nullptr)
        return;
    window_->StopPreviewRender();
    const CurrentBatchViews views = window_->GetBatchViews();
    for (wxView* view : {views.navigator, views.frameView, views.originalView, views.destSizeView,
                         views.methodView})
        AttachView(view, batch);
    AttachView(views.batchView, batch);
    if (batch != nullptr)
        batch->UpdateAllViews();
}

void CurrentBatch::NewBatch() {
    if (CloseBatch())
        SetBatch(MakeBatch(), false);
}

void CurrentBatch::ShowOpenBatchDialog() {
    if (window_ == nullptr || !ConfirmGiveUp())
        return;
    wxFileDialog dialog(window_->GetWindow(), translate("Open Batch"), wxEmptyString, wxEmptyString,
                        GetBatchFileFilter(), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK)
        OpenBatch(dialog.GetPath(), false);
}

bool CurrentBatch::OpenBatch(const wxString& path, bool ask) {
    if (window_ == nullptr)
        return false;
    // A name the toolkit read beyond Unicode (from the file dialog or the recent batches)
    // names no file that can be reached.
    if (!IsConvertibleText(path) || !host_.GetFileSys().FileExists(path.utf8_str())) {
        host_.ReportCannotOpenFile(FullPath(ConvertibleText(path)));
        return false;
    }
    if (ask && !ConfirmGiveUp())
        return false;
    std::unique_ptr<BatchDoc> batch = MakeBatch();
    if (!batch->ReadBatchFile(path))
        return false;
    BatchDoc& opened = *batch;
    SetBatch(std::move(batch), true);
    ShowItems(opened, path);
    return true;
}

void CurrentBatch::ShowItems(BatchDoc& batch, const wxString& path) {
    amBatchView* batchView = window_->GetBatchViews().batchView;
    if (batchView != nullptr) {
        for (int index = 0; index < batch.GetItemCount(); ++index)
            batchView->AddItem(*batch.GetItems()[index], false);
    }
    host_.AddRecentBatch(path);
    batch.SetFilename(path, false);
    // The title was built while the batch was still untitled.
    window_->UpdateTitle();
    if (batchView != nullptr) {
        batchView->UpdateSelection();
        batchView->AutoSizeColumns();
    }
}

bool CurrentBatch::CloseBatch(wxString* closedFile) {
    if (!ConfirmGiveUp())
        return false;
    if (closedFile != nullptr)
        *closedFile = batch_ ? batch_->GetFilename() : wxString();
    if (batchMode_ && window_ != nullptr) {
        window_->StopPreviewRender();
        SetBatch(nullptr, true);
    }
    return true;
}

bool CurrentBatch::ConfirmGiveUp() {
    if (!batch_)
        return true;
    const CurrentImageAnswer answer = batch_->OfferToAddCurrentImage();
    if (answer == CurrentImageAnswer::Cancelled || !batch_->AskSaveChanges())
        return false;
    if (answer == CurrentImageAnswer::Declined && batch_->GetCurrentImage() != nullptr) {
        // The preview may still be rendering the image.
        if (window_ != nullptr)
            window_->StopPreviewRender();
        batch_->SetCurrentImage(nullptr);
        amUpdateViewHint hint(kHintEverything, nullptr);
        batch_->UpdateAllViews(nullptr, &hint);
        host_.UpdateTitle();
    }
    return true;
}

std::unique_ptr<BatchDoc> CurrentBatch::MakeBatch() const {
    const bool hasView = window_ != nullptr && window_->GetBatchViews().batchView != nullptr;
    return std::make_unique<BatchDoc>(host_, hasView);
}
