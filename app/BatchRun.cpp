/*
 * Runs a batch: it fills the settings dialog from the batch, checks the folder the user confirms,
 * copies the settings into the batch and every item, then saves every item through the save
 * dialog. RunBatch fixes the order: dialog, folder check, navigator reset, ApplyBatchRunSettings,
 * save dialog, navigator restore. A cancel or a bad folder returns before the reset, so nothing in
 * the batch or the navigator changes.
 */
#include "app/BatchRun.h"

#include "app/BatchDoc.h"
#include "app/BatchHost.h"
#include "app/GlobalBatchSettingsDialog.h"
#include "app/OutputFolder.h"
#include "app/SaveDialog.h"
#include "framework/LayoutDirection.h"
#include "framework/MessageBoxes.h"
#include "framework/Translations.h"

#include <wx/filename.h>

namespace {

// The dialog starts from what the batch stores. After an earlier run, the folder is the full path
// ApplyBatchRunSettings stored, not the text once typed.
BatchRunSettings GetBatchRunSettings(BatchDoc& batch) {
    BatchRunSettings settings;
    settings.folder = batch.GetOutputFolder();
    settings.createSubfolders = batch.GetCreateSubfolders();
    settings.formatKey = batch.GetOutputFormat();
    settings.fileExistsAction = batch.GetFileExistsAction();
    return settings;
}

// Passed to the dialog as one flag: true as soon as any item's output is too large. An empty batch
// gives false.
bool HasLargeItems(BatchDoc& batch) {
    DynList<FilterDoc>& items = batch.GetItems();
    for (int index = 0; index < items.GetCount(); ++index) {
        if (items[index]->IsOutputTooLarge())
            return true;
    }
    return false;
}

// The item keeps its own file name but takes the batch's folder. Its extension becomes the format
// key, so "photo.png" with key "jpg" becomes "photo.jpg"; an empty key strips the extension.
void ApplyToItem(FilterDoc& item, const wxString& folder, const BatchRunSettings& settings) {
    item.SetOutputFolder(wxFileName::DirName(folder));
    item.SetCreateSubfolders(settings.createSubfolders);
    item.SetOutputFormat(settings.formatKey);
    wxFileName output = item.GetOutputFile();
    if (settings.formatKey.empty())
        output.ClearExt();
    else
        output.SetExt(settings.formatKey);
    item.SetOutputFile(output);
    item.SetFileExistsAction(settings.fileExistsAction);
}

} // namespace

void ApplyBatchRunSettings(BatchDoc& batch, const BatchRunSettings& settings) {
    // Stored as a full path, so that the same folder typed again leaves the batch unmodified.
    const wxString folder = GetFolderFullPath(settings.folder);
    // Only the folder, the subfolder flag and the file-exists action decide whether this function
    // marks the batch modified. The format is stored further down either way.
    bool changed = false;
    if (folder != batch.GetOutputFolder()) {
        batch.SetOutputFolder(folder);
        changed = true;
    }
    if (settings.createSubfolders != batch.GetCreateSubfolders()) {
        batch.SetCreateSubfolders(settings.createSubfolders);
        changed = true;
    }
    if (settings.fileExistsAction != batch.GetFileExistsAction()) {
        batch.SetFileExistsAction(settings.fileExistsAction);
        changed = true;
    }
    if (changed)
        batch.Modify(true);
    batch.SetOutputFormat(settings.formatKey);

    // Items get the full path, not the typed text, so every item and the batch name the same
    // folder.
    DynList<FilterDoc>& items = batch.GetItems();
    for (int index = 0; index < items.GetCount(); ++index)
        ApplyToItem(*items[index], folder, settings);
}

void RunBatch(BatchDoc& batch, wxWindow* parent) {
    BatchRunSettings settings = GetBatchRunSettings(batch);
    if (!RunGlobalBatchSettingsDialog(parent, settings.folder, settings.createSubfolders,
                                      settings.formatKey, settings.fileExistsAction,
                                      HasLargeItems(batch))) {
        return;
    }
    // Checked only after the dialog closes. An invalid name returns before the navigator reset, so
    // no restore is needed.
    if (!IsValidFolderName(settings.folder)) {
        // Keeps a path with right-to-left characters in reading order inside the translated
        // message.
        const wxString folder = IsolateLeftToRight(settings.folder);
        ShowMessageBox(kMessageWarning,
                       wxString::Format(translate("'%s' is not a valid folder name."), folder),
                       nullptr, translate("Message"));
        return;
    }
    BatchHost& host = batch.GetHost();
    // Reset before the settings are applied and restored after the save dialog returns. No return
    // lies between the two calls, so each reset is matched.
    host.ResetNavigatorOnce();
    ApplyBatchRunSettings(batch, settings);
    // Items that failed are in the dialog's log; the run itself has nothing to report.
    RunSaveDialog(parent, batch);
    host.RestoreNavigator();
}
