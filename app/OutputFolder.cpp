/*
 * Reads typed output-folder text as a folder by normalising it with wxFileName. It reads and
 * stores the last confirmed location under the app-settings key for the batch output folder. It
 * creates folders through the disk file system.
 */
#include "app/OutputFolder.h"

#include "framework/AppSettingsTable.h"
#include "framework/Config.h"
#include "framework/StandardFolders.h"
#include "imagelib/FileSys.h"

#include <memory>
#include <wx/filename.h>

namespace {

// Where the user means the folder to be: typed texts may be relative to the current folder
// or start at the home folder.
constexpr int kFolderNormalisation =
    wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_LONG;

wxFileName FolderName(const wxString& text) {
    // DirName takes the whole text as a folder, so "photos/out" keeps "out" as a folder and gains
    // a trailing separator.
    wxFileName folder = wxFileName::DirName(text);
    folder.Normalize(kFolderNormalisation);
    return folder;
}

wxString LocationKey() {
    return kAppSettingKeys[static_cast<int>(AppSetting::BatchOutputDirLocation)];
}

} // namespace

bool IsValidFolderName(const wxString& text) {
    return !text.empty() && !wxFileName(text).HasExt();
}

wxString GetFolderFullPath(const wxString& text) {
    return text.empty() ? wxString() : FolderName(text).GetFullPath();
}

wxString FindExistingFolder(const wxString& text) {
    if (text.empty())
        return wxString();
    wxFileName folder = FolderName(text);
    // Example: for "/a/b/c" where only "/a" exists, c and then b are removed, leaving "/a/"; the
    // loop stops when no folders remain.
    while (!folder.DirExists() && folder.GetDirCount() > 0)
        folder.RemoveLastDir();
    return folder.DirExists() ? folder.GetFullPath() : wxString();
}

wxString GetInitialOutputFolder(const wxString& given) {
    if (!given.empty())
        return given;
    wxString stored;
    // A stored value that is empty falls through to the documents folder.
    if (ConfigReadAppString(LocationKey(), stored) && !stored.empty())
        return stored;
    return wxFileName::DirName(GetStandardFolder(kFolderDocuments)).GetFullPath();
}

void StoreOutputFolderLocation(const wxString& fullPath) {
    ConfigWriteAppString(LocationKey(), fullPath);
}

bool CreateFolderPath(const wxString& folder) {
    if (folder.empty())
        return false;
    const wxString fullPath = GetFolderFullPath(folder);
    const std::unique_ptr<FileSys> fileSys = CreateDiskFileSys();
    // The UTF-8 buffer lives until the function returns, so both file-system calls use the same
    // bytes.
    const wxScopedCharBuffer path = fullPath.utf8_str();
    // Success means the folder is there to write into, whatever the creation reported.
    return fileSys->MakeDirs(path.data()) && fileSys->DirExists(path.data());
}
