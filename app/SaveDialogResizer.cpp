#include "app/SaveDialogResizer.h"

#include "app/DiskFullRelay.h"
#include "app/SaveDialog.h"

#include <wx/thread.h>

wxDEFINE_EVENT(amEVT_SAVE_JOB_DONE, wxCommandEvent);

SaveDialogResizer::SaveDialogResizer(SaveDialog& dialog)
    : dialog_(dialog), diskFull_(DiskFullRelay::Create()) {
    Activate();
}

SaveDialogResizer::~SaveDialogResizer() {
    // Whatever ends the job, its worker must not wait for an answer while it is joined.
    diskFull_->Refuse();
}

bool SaveDialogResizer::StartWorker(FilterDoc& document) {
    if (Start(&document, 0, true) == wxTHREAD_NO_ERROR)
        return true;
    SetResult(false);
    return false;
}

void SaveDialogResizer::AbortJob() {
    diskFull_->Refuse();
    Abort();
}

bool SaveDialogResizer::CanRun() {
    // The first call on the worker: from here on its disk-full questions come to this job.
    if (!wxThread::IsMain())
        DiskFullRelay::BindToCurrentThread(diskFull_);
    const bool run = ResizeSaveBase::CanRun();
    if (itemLog_ && GetDocument() != nullptr)
        itemLog_->Write(*GetDocument(), WasSkipped());
    return run;
}

bool SaveDialogResizer::OnProgress(float progress, float) {
    dialog_.OnProgress(*this, progress);
    return false;
}

void SaveDialogResizer::OnStop() {
    diskFull_->Refuse();
    dialog_.OnStop(*this);
}

void SaveDialogResizer::OnFinished() {
    DiskFullRelay::BindToCurrentThread(nullptr);
    wxQueueEvent(&dialog_, new wxCommandEvent(amEVT_SAVE_JOB_DONE, 0));
}

void SaveJobDestroyer::operator()(SaveDialogResizer* job) const {
    job->Destroy();
}
