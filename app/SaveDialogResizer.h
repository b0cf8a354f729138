#pragma once

// The save job of the save progress dialog: progress and the end go to the dialog, and the
// worker's disk-full questions reach the user through the GUI thread.

#include "app/SaveItemLog.h"
#include "document/ResizeSaveBase.h"

#include <memory>
#include <optional>
#include <wx/event.h>

class DiskFullRelay;
class SaveDialog;

// Posted by a job to its dialog, with id 0, once its worker's run ended.
wxDECLARE_EVENT(amEVT_SAVE_JOB_DONE, wxCommandEvent);

class SaveDialogResizer : public ResizeSaveBase {
public:
    explicit SaveDialogResizer(SaveDialog& dialog);
    ~SaveDialogResizer() override;

    // The item's lines for a batch run's log, written once the job has decided over the
    // output; set before the job starts.
    void SetItemLog(const SaveItemLog& itemLog) { itemLog_ = itemLog; }
    // Starts the worker on the document; a worker that cannot start fails the job.
    bool StartWorker(FilterDoc& document);
    // Answers a disk-full question No, then cancels and joins the worker.
    void AbortJob();
    // Whether the job did what its file-exists action asked: saved, or skipped.
    bool IsItemDone() const { return GetResult() || WasSkipped(); }

protected:
    void OnActivate() override {}
    bool CanRun() override;
    bool OnProgress(float progress, float outputProgress) override;
    void OnStop() override;
    void OnFinished() override;

private:
    SaveDialog& dialog_;
    std::shared_ptr<DiskFullRelay> diskFull_;
    std::optional<SaveItemLog> itemLog_;
};

// Destroys a job through its own Destroy, which stops it first.
struct SaveJobDestroyer {
    void operator()(SaveDialogResizer* job) const;
};
using SaveJobPtr = std::unique_ptr<SaveDialogResizer, SaveJobDestroyer>;
