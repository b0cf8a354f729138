/*
 * Adds files to the batch from the open dialog, a folder scan or a given list of paths. Each route
 * ends in AddImageFiles, which asks the batch document to open each path and records whether it
 * was added and, if not, the reason. ReportAddition then sets the status text, shows a warning or
 * a results dialog for rejected files, and selects only the new rows. The row count taken before
 * adding is what tells new rows from old ones. The last scanned folder is held in memory for the
 * process and written to the configuration after each scan.
 */
#include "app/BatchAddition.h"

#include "app/BatchAdditionResultsDialog.h"
#include "app/BatchDoc.h"
#include "app/BatchHost.h"
#include "app/BatchListCtrl.h"
#include "app/FolderScan.h"
#include "app/amBatchPanel.h"
#include "app/amBatchView.h"
#include "framework/Config.h"
#include "framework/ImageFileDialogs.h"
#include "framework/LayoutDirection.h"
#include "framework/MessageBoxes.h"
#include "framework/Translations.h"

#include <algorithm>
#include <wx/app.h>
#include <wx/busyinfo.h>
#include <wx/checkbox.h>
#include <wx/dirdlg.h>
#include <wx/log.h>
#include <wx/utils.h>

namespace {

constexpr const char* kLastFolderSetting = "BatchAddDirLocation";
// The rejected files a warning names; the rest are left to "...".
constexpr size_t kMostNamedFiles = 10;

// The folder of the last scan, read once per process.
wxString& LastFolder() {
    // Read from the configuration only on the first call; later changes go through the returned
    // reference, not the configuration.
    static wxString folder = [] {
        wxString stored;
        ConfigReadAppString(kLastFolderSetting, stored);
        return stored;
    }();
    return folder;
}

wxWindow* MainWindow() {
    return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
}

// The warning that no file was added, with the first rejected files and their reasons.
wxString NoneAddedMessage(const ImageAdditionList& results) {
    wxString message = translate(
        "None of the files have been added to the batch (Not an image or unsupported format).");
    message += "\n";
    for (size_t index = 0; index < results.size(); ++index) {
        message += "\n";
        // With 12 rejected files, ten paths are named and the eleventh line is "..."; with exactly
        // 10, the loop ends before any "..." is added.
        if (index == kMostNamedFiles) {
            message += "...";
            break;
        }
        message += DescribeAddition(results[index]);
    }
    return message;
}

} // namespace

void AddImages(amBatchView& view) {
    wxArrayString paths;
    if (ShowSelectImagesDialog(MainWindow(), paths))
        AddFiles(view, paths);
}

void AddFolder(amBatchView& view) {
    const bool includeSubfolders = view.GetPanel()->GetIncludeSubfolders()->GetValue();
    const wxString folder =
        wxDirSelector(translate("Select a folder"), LastFolder(), wxDD_DEFAULT_STYLE & ~wxCLOSE_BOX,
                      wxDefaultPosition, MainWindow());
    if (folder.empty())
        return;
    // Kept for the next dialog even when the scan adds nothing.
    LastFolder() = folder;
    // Rows at or after this count are the new ones that ReportAddition selects.
    const int rowsBefore = view.GetListCount();
    ImageAdditionList results;
    {
        wxBusyInfo scanning(translate("Scanning selected folder for images..."), MainWindow());
        wxBusyCursor busy;
        wxArrayString paths;
        for (const wxString& path :
             ListFolderFiles(view.GetHost().GetFileSys(), folder, includeSubfolders))
            paths.Add(path);
        AddImageFiles(view, paths, results);
    }
    // Only now: the scanning note stays on top of every window and would hide the results.
    ReportAddition(view, rowsBefore, results);
    ConfigWriteAppString(kLastFolderSetting, folder);
}

void AddFiles(amBatchView& view, const wxArrayString& paths) {
    const int rowsBefore = view.GetListCount();
    ImageAdditionList results;
    AddImageFiles(view, paths, results);
    ReportAddition(view, rowsBefore, results);
}

void ReportAddition(amBatchView& view, int rowsBefore, const ImageAdditionList& results) {
    const auto added = static_cast<unsigned>(std::count_if(
        results.begin(), results.end(), [](const ImageAddition& result) { return result.added; }));
    view.GetHost().SetStatusText(wxString::Format(translate("Added images: %u"), added));
    // All added: only the status text; none added: the short warning; some added: the dialog
    // listing both groups.
    if (added < results.size()) {
        if (added == 0) {
            ShowWarning(NoneAddedMessage(results), MainWindow());
        } else {
            BatchAdditionResultsDialog dialog(MainWindow(), results);
            dialog.ShowModal();
        }
    }
    // Without new rows the existing selection is left untouched.
    if (view.GetListCount() == rowsBefore)
        return;
    BatchListCtrl* list = view.GetList();
    for (long row = 0; row < list->GetItemCount(); ++row)
        list->SelectRow(row, row >= rowsBefore);
}

unsigned AddImageFiles(amBatchView& view, const wxArrayString& paths, ImageAdditionList& results) {
    // Log messages are suppressed while this object lives, so failed opens raise no log popups;
    // their reasons go into the results instead.
    wxLogNull quiet;
    BatchDoc* batch = view.GetBatch();
    unsigned added = 0;
    for (const wxString& path : paths) {
        ImageAddition result{path, false, wxString()};
        // Without a batch document, every path is recorded as not added, with an empty reason.
        result.added = batch != nullptr && batch->AddImageFile(path, &result.reason);
        added += result.added ? 1 : 0;
        results.push_back(std::move(result));
    }
    return added;
}

wxString DescribeAddition(const ImageAddition& result) {
    // Added files, and rejections whose reader gave no reason, are shown as the bare path.
    if (result.added || result.reason.empty())
        return result.path;
    wxString reason = result.reason;
    // Newlines are flattened so that the description fits on one list row.
    reason.Replace("\n", " ");
    // The reason is a sentence of the language: the line reads in its direction, the path
    // whole where it begins.
    return InReadingDirection(IsolateLeftToRight(result.path) + " (" + reason + ")");
}
