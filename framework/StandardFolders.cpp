/*
 * Resolves folder and file kinds to paths through the toolkit's standard paths, the
 * temporary-folder and program-path helpers, and dladdr for a loaded module. Kinds without a case,
 * and any failure, give an empty string.
 */
#include "framework/StandardFolders.h"

#include "framework/OutsideText.h"
#include "imagelib/ProcessUtils.h"
#include "platform/ProcessInfo.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>
#include <wx/version.h>

namespace {

wxString UserFolder(wxStandardPaths::Dir folder) {
    return wxStandardPaths::Get().GetUserDir(folder);
}

wxString DocumentsFolder() {
    wxString folder = UserFolder(wxStandardPaths::Dir_Documents);
    if (folder.empty())
        folder = wxGetHomeDir();
    // The last fallback is the program file's own folder.
    if (folder.empty())
        folder = wxFileName(GetProgramFile()).GetPath();
    return folder;
}

} // namespace

wxString GetStandardFolder(StandardFolderKind kind) {
    switch (kind) {
    case kFolderTemporary:
        return ReadOutsideText(TempFolderPath());
    case kFolderDesktop:
        return UserFolder(wxStandardPaths::Dir_Desktop);
    case kFolderDocuments:
        return DocumentsFolder();
    case kFileProgram:
        return GetProgramFile();
    case kFileToolkitModule:
        // The address of a function from the toolkit library identifies that library's module to
        // dladdr.
        return GetModuleFile(reinterpret_cast<const void*>(&wxGetLibraryVersionInfo));
    // Kinds with no folder here, such as kFolderWindows, end at this branch.
    default:
        return wxString();
    }
}

wxString GetModuleFile(const void* addressInModule) {
    Dl_info info{};
    // dladdr returns 0 when the address lies in no loaded object.
    if (addressInModule == nullptr || dladdr(addressInModule, &info) == 0 ||
        info.dli_fname == nullptr) {
        return wxString();
    }
    char resolved[PATH_MAX];
    // The name dladdr gives may be relative or a symbolic link; realpath makes it absolute and
    // resolved, and if that fails the result is empty.
    if (realpath(info.dli_fname, resolved) == nullptr)
        return wxString();
    return ReadOutsideText(resolved);
}

wxString GetProgramFile() {
    return ReadOutsideText(GetModuleFilePath().GetText());
}
