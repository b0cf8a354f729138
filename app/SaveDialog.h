#pragma once

// The modal window every save runs in: the selected image of Save As or of printing (single
// mode), or every item of a batch (batch mode), one save job after another on a worker, with
// the current item's progress and times, in batch mode the total progress and a log of every
// item, Pause/Continue, Abort, and a button that shows the result in the file manager.

#include "app/SaveDialogResizer.h"
#include "app/SaveItemLog.h"
#include "app/SaveRunSummary.h"

#include <wx/dialog.h>
#include <wx/stopwatch.h>

class BatchDoc;
class FilterDoc;
class ResizeBase;
class wxButton;
class wxGauge;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;

// Saves the batch's one selected document; true without a dialog unless exactly one is
// selected, else whether the save succeeded.
bool RunSaveDialogForSelection(wxWindow* parent, BatchDoc& batch, bool forPrint);
// Saves every item of the batch, logging each; true unless the run was aborted.
bool RunSaveDialog(wxWindow* parent, BatchDoc& batch);

class SaveDialog : public wxDialog {
public:
    SaveDialog(wxWindow* parent, BatchDoc& batch, bool singleMode, bool forPrint);
    ~SaveDialog() override;

    // Starts the first item and shows the dialog until it closes; the success flag.
    bool RunModal();

    // From the current job, on the GUI thread: a timer tick, and the job's stop.
    void OnProgress(ResizeBase& job, float fraction);
    void OnStop(SaveDialogResizer& job);

    // For tests and the runners.
    bool IsSingleMode() const { return singleMode_; }
    bool Succeeded() const { return success_; }
    bool WasAborted() const { return aborted_; }
    bool IsPaused() const { return paused_; }
    bool HasEnded() const { return runEnded_; }
    // How many items have been started.
    int GetItemIndex() const { return itemIndex_; }
    SaveDialogResizer* GetJob() const { return job_.get(); }
    wxTextCtrl* GetLogText() const { return logText_; }
    wxGauge* GetCurrentGauge() const { return currentGauge_; }
    wxStaticText* GetRemainingText() const { return remainingValue_; }
    wxGauge* GetTotalGauge() const { return totalGauge_; }
    wxStaticBox* GetTotalBox() const { return totalBox_; }
    wxButton* GetPauseButton() const { return pauseButton_; }
    wxButton* GetBrowseButton() const { return browseButton_; }
    wxButton* GetAbortButton() const { return abortButton_; }
    // What the ended run did, shown above the buttons; hidden while the run goes on.
    wxStaticText* GetSummaryText() const { return summaryText_; }

private:
    void CreateControls();
    wxStaticText* AddTimeRow(wxWindow* box, wxSizer* rows, const wxString& label);
    wxSizer* CreateButtonRow(int border);

    void ProcessNext();
    void RefreshOverwrittenSources();
    void EndRun();
    void CountOutcome(const SaveDialogResizer& job);
    void ShowSummary();
    void StartItem();
    // A file that an earlier item of this run wrote is never replaced: the item takes the first
    // name of the unique name form that this run has not written, and its file-exists action
    // decides over that name as over any other. The name the item could not take, or empty.
    wxString KeepEarlierOutput(FilterDoc& document);
    // The item's header in the log and the total progress's label.
    void ShowItemProgress();
    // The item's lines, which its job writes once it has decided over the output.
    SaveItemLog MakeItemLog(const wxString& takenOutput) const;
    void ShowTotalProgress(double fraction);

    void OnJobDone(wxCommandEvent& event);
    void OnButton(wxCommandEvent& event);
    void TogglePause();
    void AskAbort(int buttonId);
    // Pauses or resumes the current job and the total stopwatch together, each only when its
    // state differs.
    void SetRunPaused(bool paused);
    void LayOutAgain();
    void BrowseToResult();
    // Ends the modal loop once; while the abort question is open the end waits for its answer.
    void CloseWith(int code);

    bool singleMode_;
    wxStopWatch totalStopwatch_;
    bool totalPaused_ = false;
    FilterDoc* currentDocument_ = nullptr;
    BatchDoc& batch_;
    SaveJobPtr job_;
    int itemIndex_ = 0;
    wxTextCtrl* logText_ = nullptr;
    wxStaticBox* currentBox_ = nullptr;
    wxStaticText* elapsedValue_ = nullptr;
    wxStaticText* remainingValue_ = nullptr;
    wxGauge* currentGauge_ = nullptr;
    wxStaticBox* totalBox_ = nullptr;
    wxStaticText* totalElapsedValue_ = nullptr;
    wxGauge* totalGauge_ = nullptr;
    wxStaticText* summaryText_ = nullptr;
    wxButton* pauseButton_ = nullptr;
    wxButton* browseButton_ = nullptr;
    wxButton* abortButton_ = nullptr;
    bool aborted_ = false;
    bool success_ = true;
    bool forPrint_;
    bool paused_ = false;
    bool runEnded_ = false;
    SaveRunSummary outcomes_;
    // Whether the current item's output existed when it started, and whether its job wrote it.
    bool outputExisted_ = false;
    bool outputWritten_ = false;
    bool asking_ = false;
    bool closePending_ = false;
    int pendingCloseCode_ = 0;
    wxString pauseText_;
    wxString continueText_;
    wxString abortText_;

    wxDECLARE_EVENT_TABLE();
};
