#pragma once

// The application's one current batch document and whether it is a real batch (batch mode)
// or image mode's placeholder that holds only the open image. It replaces the batch when one
// is made, opened or closed, moves the main window's views to the new one, and asks about
// an open image and unsaved changes before a batch is given up.

#include "app/BatchDoc.h"

#include <memory>
#include <wx/string.h>

class BatchHost;
class CurrentBatchWindow;

class CurrentBatch {
public:
    explicit CurrentBatch(BatchHost& host);
    // The views are detached from the batch before it goes.
    ~CurrentBatch();
    CurrentBatch(const CurrentBatch&) = delete;
    CurrentBatch& operator=(const CurrentBatch&) = delete;

    // The main window; null detaches its views from the batch. Nothing changes batches
    // before a window is attached.
    void AttachWindow(CurrentBatchWindow* window);

    // None before the first SetBatch with a window.
    BatchDoc* GetBatch() const { return batch_.get(); }
    bool IsBatchMode() const { return batchMode_; }

    // Makes the batch current and enters batch mode; without one, a new placeholder enters
    // image mode, unless force is false and the user keeps the current batch.
    void SetBatch(std::unique_ptr<BatchDoc> batch, bool force);
    // Gives the batch (or none) to the window's views.
    void SetCurrentDocument(BatchDoc* batch);

    // A new empty batch once the current one is closed.
    void NewBatch();
    // Asks about the current batch, then for the file of the batch to open.
    void ShowOpenBatchDialog();
    // ask: the questions about the current batch come first. False when the file is missing,
    // cannot be read or the user cancels; the current batch then stays.
    bool OpenBatch(const wxString& path, bool ask);
    // Returns to image mode; false when the user keeps the batch. closedFile, when given,
    // receives the file the closed batch is kept in (after a save asked for here), empty for
    // a batch never saved.
    bool CloseBatch(wxString* closedFile = nullptr);

private:
    // The questions before the current batch is given up; false when the user cancels.
    // An open image the user chose not to add goes only once no question was cancelled.
    bool ConfirmGiveUp();
    std::unique_ptr<BatchDoc> MakeBatch() const;
    void ShowItems(BatchDoc& batch, const wxString& path);

    BatchHost& host_;
    CurrentBatchWindow* window_ = nullptr;
    bool batchMode_ = false;
    std::unique_ptr<BatchDoc> batch_;
};
