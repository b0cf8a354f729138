#include "app/SaveDialog.h"

#include "app/BatchDoc.h"
#include "app/BatchHost.h"
#include "document/FilterDoc.h"
#include "document/OutputFiles.h"
#include "framework/DesktopShell.h"
#include "framework/DialogLayout.h"
#include "framework/LayoutDirection.h"
#include "framework/MessageBoxes.h"
#include "framework/Mnemonics.h"
#include "framework/PathFitting.h"
#include "framework/Translations.h"
#include "framework/qlImageApp.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/datetime.h>
#include <wx/gauge.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kGaugeRange = 1000;
// The widest time a value label makes room for.
constexpr const char* kWidestTime = "5555:55:55";
// Added to the total stopwatch so that the shown seconds are rounded rather than cut.
constexpr long kRoundingMs = 500;
// Batch mode's share of the parent's width and height, in percent.
constexpr int kWidthShare = 60;
constexpr int kHeightShare = 50;

// The longest title of a single save, in average characters: a longer path gives up folders
// in its middle rather than widen the dialog without end; the file name always shows whole.
constexpr int kLongestTitleCharacters = 64;

// "Save - " and the output path.
wxString SingleSaveTitle(const wxWindow* window, const wxString& path) {
    wxString format = translate("Save");
    format.Replace("%", "%%");
    format += " - %s";
    return FitPathToWidthBy(
        path, [window](const wxString& text) { return GetTitleTextWidth(window, text); }, format,
        kLongestTitleCharacters * window->GetCharWidth());
}

wxString FormatTime(long long milliseconds) {
    return wxTimeSpan::Milliseconds(milliseconds).Format();
}

void SetTextIfChanged(wxStaticText* label, const wxString& text) {
    if (label != nullptr && label->GetLabel() != text)
        label->SetLabel(text);
}

void SetGaugeIfChanged(wxGauge* gauge, double fraction) {
    if (gauge == nullptr)
        return;
    const int value = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * kGaugeRange);
    if (gauge->GetValue() != value)
        gauge->SetValue(value);
}

// Writes the run's log records into the dialog's log text, one line each. A record of the save
// job that quotes a path it did not set apart gets the path set apart here.
class SaveLogText : public wxLog {
public:
    explicit SaveLogText(wxTextCtrl& text) : text_(text) {}

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override {
        if (level == wxLOG_Status || level > wxLOG_Info)
            return;
        text_.AppendText(IsolateQuotedPaths(message) + "\n");
    }

private:
    wxTextCtrl& text_;
};

} // namespace

wxBEGIN_EVENT_TABLE(SaveDialog, wxDialog) EVT_BUTTON(wxID_ANY, SaveDialog::OnButton)
    EVT_COMMAND(0, amEVT_SAVE_JOB_DONE, SaveDialog::OnJobDone) wxEND_EVENT_TABLE()

        bool RunSaveDialogForSelection(wxWindow* parent, BatchDoc& batch, bool forPrint) {
    if (batch.GetSingleDocument() == nullptr)
        return true;
    SaveDialog dialog(parent, batch, true, forPrint);
    return dialog.RunModal();
}

bool RunSaveDialog(wxWindow* parent, BatchDoc& batch) {
    SaveDialog dialog(parent, batch, false, false);
    return dialog.RunModal();
}

SaveDialog::SaveDialog(wxWindow* parent, BatchDoc& batch, bool singleMode, bool forPrint)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | (singleMode ? 0 : wxRESIZE_BORDER),
               "dialog"),
      singleMode_(singleMode), batch_(batch), forPrint_(forPrint), pauseText_(translate("Pause")),
      continueText_(translate("Continue")), abortText_(translate("Abort")) {
    totalStopwatch_.Start();
    if (!singleMode_) {
        SetTitle(translate("Batch"));
    } else if (forPrint_) {
        SetTitle(translate("Saving for print..."));
    } else {
        FilterDoc* document = batch_.GetSingleDocument();
        SetTitle(
            SingleSaveTitle(this, document != nullptr ? document->GetOutputPath() : wxString()));
    }
    CreateControls();
    if (!singleMode_ && parent != nullptr) {
        const wxSize size = parent->GetSize();
        SetSize(size.GetWidth() * kWidthShare / 100, size.GetHeight() * kHeightShare / 100);
    }
    WidenForTitle(this);
    AssignControlMnemonics(this, {}, wxString(), true);
    CentreOnParent();
}

SaveDialog::~SaveDialog() {
    if (job_) {
        SaveJobPtr job = std::move(job_);
        job->AbortJob();
    }
}

void SaveDialog::CreateControls() {
    // The dialog's own GetDefaultBorder names its window border style, not a spacing.
    const int border = ::GetDefaultBorder();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    if (!singleMode_) {
        logText_ =
            new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                           wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2, wxDefaultValidator, "text");
        sizer->Add(logText_, 1, wxEXPAND | wxALL, border);
    }

    auto* current = new wxStaticBoxSizer(
        wxVERTICAL, this, singleMode_ ? translate("Progress") : translate("Current Progress"));
    currentBox_ = current->GetStaticBox();
    auto* currentRows = new wxFlexGridSizer(2, border, border);
    elapsedValue_ = AddTimeRow(currentBox_, currentRows, translate("Elapsed Time:"));
    remainingValue_ = AddTimeRow(currentBox_, currentRows, translate("Estimated Time Left:"));
    current->Add(currentRows, 0, wxALL, border);
    currentGauge_ =
        new wxGauge(currentBox_, wxID_ANY, kGaugeRange, wxDefaultPosition, wxDefaultSize,
                    wxGA_HORIZONTAL | wxGA_SMOOTH, wxDefaultValidator, "gauge");
    current->Add(currentGauge_, 0, wxEXPAND | wxALL, border);
    sizer->Add(current, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border);

    if (!singleMode_) {
        auto* total = new wxStaticBoxSizer(wxVERTICAL, this, wxString());
        totalBox_ = total->GetStaticBox();
        auto* totalRows = new wxFlexGridSizer(2, border, border);
        totalElapsedValue_ = AddTimeRow(totalBox_, totalRows, translate("Elapsed Time:"));
        total->Add(totalRows, 0, wxALL, border);
        totalGauge_ = new wxGauge(totalBox_, wxID_ANY, kGaugeRange);
        total->Add(totalGauge_, 0, wxEXPAND | wxALL, border);
        sizer->Add(total, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border);
    }

    // Told at the end of the run, where it is seen without scrolling the log.
    summaryText_ = new wxStaticText(this, wxID_ANY, wxString());
    summaryText_->Hide();
    sizer->Add(summaryText_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border);

    sizer->Add(CreateButtonRow(border), 0, wxEXPAND | wxALL, border);
    // The batch dialog takes a share of its parent's size later, but never less than its
    // controls need.
    SetSizerAndFit(sizer);
}

wxStaticText* SaveDialog::AddTimeRow(wxWindow* box, wxSizer* rows, const wxString& label) {
    rows->Add(new wxStaticText(box, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    auto* value = new wxStaticText(box, wxID_ANY, FormatTime(0));
    value->SetMinSize(wxSize(value->GetTextExtent(kWidestTime).GetWidth(), -1));
    rows->Add(value, 0, wxALIGN_CENTER_VERTICAL);
    return value;
}

wxSizer* SaveDialog::CreateButtonRow(int border) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    pauseButton_ = new wxButton(this, wxID_ANY, pauseText_);
    row->Add(pauseButton_, 0, wxRIGHT, border);
    browseButton_ = new wxButton(this, wxID_ANY,
                                 singleMode_ ? translate("Browse to Resized Image")
                                             : translate("Browse to Folder"));
    browseButton_->Hide();
    // Apart from the button at the end even when the dialog is no wider than its buttons.
    row->Add(browseButton_, 0, wxRIGHT, border);
    row->AddStretchSpacer();
    // The OK id: once no job runs, the button closes the dialog as OK does.
    abortButton_ = new wxButton(this, wxID_OK, abortText_);
    row->Add(abortButton_, 0);
    return row;
}

bool SaveDialog::RunModal() {
    std::unique_ptr<wxLog> logTarget;
    wxLog* previousTarget = nullptr;
    if (!singleMode_) {
        // Records made before the run belong to the previous target.
        wxLog::FlushActive();
        logTarget = std::make_unique<SaveLogText>(*logText_);
        previousTarget = wxLog::SetActiveTarget(logTarget.get());
    }
    ProcessNext();
    ShowModal();
    if (!singleMode_) {
        // The last worker's records still wait in the toolkit's queue.
        wxLog::FlushActive();
        wxLog::SetActiveTarget(previousTarget);
    }
    return success_;
}

void SaveDialog::ProcessNext() {
    // A worker's records are queued until the GUI thread flushes them: they must land under
    // their own item's header, before the next one.
    if (!singleMode_)
        wxLog::FlushActive();
    RefreshOverwrittenSources();
    const int count = singleMode_ ? 1 : batch_.GetItemCount();
    if (!singleMode_)
        ShowTotalProgress(count > 0 ? static_cast<double>(itemIndex_) / count : 1.0);
    if (itemIndex_ >= count) {
        EndRun();
        return;
    }
    StartItem();
}

void SaveDialog::RefreshOverwrittenSources() {
    const bool replaced = outputExisted_ && outputWritten_;
    outputExisted_ = false;
    outputWritten_ = false;
    // A failed or skipped save left the file as it was: nothing to read again.
    if (replaced && currentDocument_ != nullptr)
        batch_.RefreshItemsUsingFile(currentDocument_->GetOutputPath());
}

void SaveDialog::EndRun() {
    runEnded_ = true;
    // Failed items of a batch are in its log; only an abort fails the run.
    if (!singleMode_)
        success_ = !aborted_;
    abortButton_->SetLabel(success_ ? translate("Done") : translate("Close"));
    abortButton_->SetDefault();
    abortButton_->SetFocus();
    pauseButton_->Hide();
    // A run that saved nothing would open a folder with nothing new in it.
    if (success_ && outcomes_.HasSaved())
        browseButton_->Show();
    ShowSummary();
    LayOutAgain();
    BatchHost& host = batch_.GetHost();
    host.ResetNavigatorOnce();
    host.RestoreNavigator();
}

void SaveDialog::CountOutcome(const SaveDialogResizer& job) {
    if (job.WasSkipped())
        outcomes_.CountSkipped();
    else if (job.GetResult())
        outcomes_.CountSaved(job.GetTargetFileName());
    else if (currentDocument_ != nullptr)
        outcomes_.CountFailed(currentDocument_->GetFilename());
}

void SaveDialog::ShowSummary() {
    wxString summary;
    if (!singleMode_) {
        // After the last item's records, which the run's end has flushed.
        wxLogMessage("\n%s", outcomes_.GetLogText());
        summary = outcomes_.GetShortText();
    } else if (!success_) {
        // The reasons follow in the log's box; the dialog itself must not look like success.
        summary = translate("The image could not be saved.");
    }
    if (summary.empty())
        return;
    summaryText_->SetLabelText(summary);
    // The single dialog grows to its text; the batch dialog keeps its size, and the names of
    // the failed items wrap within it.
    if (!singleMode_)
        summaryText_->Wrap(GetClientSize().GetWidth() - 2 * ::GetDefaultBorder());
    summaryText_->Show();
}

void SaveDialog::StartItem() {
    ++itemIndex_;
    currentDocument_ = singleMode_ ? batch_.GetSingleDocument() : batch_.GetItems()[itemIndex_ - 1];
    const wxString takenOutput = KeepEarlierOutput(*currentDocument_);
    if (!singleMode_)
        ShowItemProgress();
    const SaveItemLog itemLog = MakeItemLog(takenOutput);
    outputExisted_ = currentDocument_->OutputFileExists();
    // Until the new job gives an estimate there is none: a time of zero would say it is done.
    SetTextIfChanged(remainingValue_, wxString());
    job_.reset(new SaveDialogResizer(*this));
    if (!singleMode_)
        job_->SetItemLog(itemLog);
    if (!job_->StartWorker(*currentDocument_)) {
        // No worker will say that it ended: the item fails, and the run goes on as after it.
        if (!singleMode_)
            itemLog.Write(*currentDocument_, false);
        wxLogError(translate("Unable to start saving '%s'."),
                   IsolateLeftToRight(currentDocument_->GetOutputPath()));
        wxQueueEvent(this, new wxCommandEvent(amEVT_SAVE_JOB_DONE, 0));
        return;
    }
    // A run paused, or waiting for the abort question, keeps the next item waiting too.
    if (paused_ || asking_)
        job_->Pause();
}

wxString SaveDialog::KeepEarlierOutput(FilterDoc& document) {
    const wxString output = document.GetOutputPath();
    if (!outcomes_.WasSavedInto(output))
        return wxString();
    // Names free on disk alone would move every run of the same batch on to new names: what an
    // earlier run wrote is for the action to replace or skip. Only a unique name also passes
    // over what is on disk, as the action itself would from the item's name.
    const bool uniqueName = document.GetFileExistsAction() == kFileExistsUniqueName;
    document.SetOutputFile(
        FindUniqueOutputFile(document.GetOutputFile(), [this, uniqueName](const wxString& path) {
            return outcomes_.WasSavedInto(path) || (uniqueName && OutputPathExists(path));
        }));
    return output;
}

void SaveDialog::ShowItemProgress() {
    const int count = batch_.GetItemCount();
    totalBox_->SetLabel(
        wxString::Format("%s (%d/%d)", translate("Total Progress"), itemIndex_, count));
    // The item's header stands where the lines of the language begin, as its lines below do.
    wxLogMessage("%s%s", itemIndex_ == 1 ? wxString() : wxString("\n"),
                 InReadingDirection(wxString::Format("%d/%d", itemIndex_, count)));
}

SaveItemLog SaveDialog::MakeItemLog(const wxString& takenOutput) const {
    SizeUnit printUnit = kUnitNotSet;
    SizeUnit densityUnit = kUnitNotSet;
    if (auto* app = dynamic_cast<qlImageApp*>(wxTheApp)) {
        printUnit = app->GetOriginalPrintUnit();
        densityUnit = app->GetOriginalDensityUnit();
    }
    return SaveItemLog(printUnit, densityUnit, takenOutput);
}

void SaveDialog::OnProgress(ResizeBase& job, float fraction) {
    if (!wxThread::IsMain())
        return;
    SetTextIfChanged(elapsedValue_, FormatTime(job.GetElapsedTime()));
    // No estimate yet: the last one shown stays.
    const int64_t remaining = job.GetRemainingTime();
    if (remaining != 0)
        SetTextIfChanged(remainingValue_, FormatTime(remaining));
    SetGaugeIfChanged(currentGauge_, fraction);
    if (!singleMode_) {
        const int count = std::max(1, batch_.GetItemCount());
        ShowTotalProgress(static_cast<double>(itemIndex_ - 1) / count +
                          static_cast<double>(fraction) / count);
    }
}

void SaveDialog::ShowTotalProgress(double fraction) {
    SetTextIfChanged(totalElapsedValue_, FormatTime(totalStopwatch_.Time() + kRoundingMs));
    SetGaugeIfChanged(totalGauge_, fraction);
}

void SaveDialog::OnStop(SaveDialogResizer& job) {
    if (job.IsItemDone())
        OnProgress(job, 1.0f);
    if (singleMode_) {
        currentBox_->Disable();
        currentGauge_->Hide();
        // The print application waits for the file; nobody needs to close this dialog.
        if (forPrint_)
            CloseWith(0);
    }
    SetTextIfChanged(remainingValue_, FormatTime(0));
}

void SaveDialog::OnJobDone(wxCommandEvent&) {
    if (job_) {
        SaveJobPtr job = std::move(job_);
        success_ = job->IsItemDone();
        outputWritten_ = job->GetResult();
        CountOutcome(*job);
    }
    if (!aborted_)
        ProcessNext();
}

void SaveDialog::OnButton(wxCommandEvent& event) {
    const int id = event.GetId();
    if (id == pauseButton_->GetId())
        TogglePause();
    else if (id == browseButton_->GetId())
        BrowseToResult();
    else if (id == wxID_OK || id == wxID_CANCEL)
        AskAbort(id);
    else
        event.Skip();
}

void SaveDialog::TogglePause() {
    if (!job_)
        return;
    paused_ = !paused_;
    SetRunPaused(paused_);
    pauseButton_->SetLabel(paused_ ? continueText_ : pauseText_);
    LayOutAgain();
}

void SaveDialog::AskAbort(int buttonId) {
    if (runEnded_) {
        CloseWith(buttonId);
        return;
    }
    const bool wasPaused = paused_;
    SetRunPaused(true);
    asking_ = true;
    const bool abort = AskYesNo(translate("Are you sure you want to abort?"), this);
    asking_ = false;
    // The question ran its own event loop: the job asked about may have ended and the next
    // one started, or the run ended. What follows acts on what exists now.
    if (!abort) {
        SetRunPaused(wasPaused);
    } else if (!runEnded_) {
        wxBusyCursor busy;
        success_ = false;
        aborted_ = true;
        if (job_) {
            SaveJobPtr job = std::move(job_);
            job->AbortJob();
        }
    }
    if (closePending_)
        CloseWith(pendingCloseCode_);
    if (abort)
        CloseWith(buttonId);
}

void SaveDialog::SetRunPaused(bool paused) {
    if (job_ && job_->IsPaused() != paused) {
        if (paused)
            job_->Pause();
        else
            job_->Resume();
    }
    if (totalPaused_ != paused) {
        if (paused)
            totalStopwatch_.Pause();
        else
            totalStopwatch_.Resume();
        totalPaused_ = paused;
    }
}

void SaveDialog::LayOutAgain() {
    // The single dialog is as large as its controls, which a new label or button may outgrow.
    // Kept at the width of its title, it may keep its size, which lays nothing out by itself.
    if (singleMode_) {
        Fit();
    } else {
        // The batch dialog keeps its size unless the summary at the end needs more.
        wxSize size = GetSize();
        size.IncTo(GetSizer()->ComputeFittingWindowSize(this));
        SetSize(size);
    }
    Layout();
}

void SaveDialog::BrowseToResult() {
    if (currentDocument_ == nullptr)
        return;
    const wxString folder = currentDocument_->GetOutputFile().GetPath();
    // Told late, this dialog may have gone: the main window takes the message.
    ShowInExplorer(
        singleMode_ ? currentDocument_->GetOutputPath()
                    : currentDocument_->GetOutputFile().GetPathWithSep(),
        [folder] {
            ShowWarning(wxString::Format(translate("The desktop could not open the folder '%s'."),
                                         IsolateLeftToRight(folder)),
                        wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr);
        });
}

void SaveDialog::CloseWith(int code) {
    if (asking_) {
        if (!closePending_) {
            closePending_ = true;
            pendingCloseCode_ = code;
        }
        return;
    }
    // Saving for print ends the loop by itself when its job stops, and an abort stops it.
    if (!IsModal())
        return;
    EndModal(code);
}
