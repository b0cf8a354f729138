#include "document/OutputFiles.h"

#include "framework/LayoutDirection.h"
#include "framework/Translations.h"
#include "imagelib/FileSys.h"
#include "platform/PosixFileSystem.h"

#include <climits>
#include <wx/log.h>

namespace {
constexpr const char* kPartSuffix = ".part";

// A target is removable as the file system's delete judges it: a regular file whose owner may
// write it (the read-only attribute of other systems), or nothing at all.
bool TargetMayBeRemoved(const wxString& targetPath) {
    PathStatus status;
    if (!QueryPath(targetPath.utf8_str(), status))
        return true;
    return status.kind == PathKind::RegularFile && status.ownerWritable;
}
} // namespace

bool OutputPathExists(const wxString& path) {
    PathStatus status;
    return QueryPath(path.utf8_str(), status);
}

wxFileName FindUniqueOutputFile(const wxFileName& file) {
    return FindUniqueOutputFile(file, OutputPathExists);
}

wxFileName FindUniqueOutputFile(const wxFileName& file,
                                const std::function<bool(const wxString& path)>& isTaken) {
    wxFileName candidate = file;
    for (int n = 1; n < INT_MAX; ++n) {
        candidate.SetFullName(wxString::Format("%s%d.%s", file.GetName(), n, file.GetExt()));
        if (!isTaken(candidate.GetFullPath()))
            return candidate;
    }
    return candidate;
}

wxString PartFilePath(const wxString& targetPath) {
    return targetPath + kPartSuffix;
}

bool ReplaceTargetWithPartFile(FileSys& fileSys, const wxString& partPath,
                               const wxString& targetPath) {
    if (!TargetMayBeRemoved(targetPath)) {
        wxLogError(translate("Unable to remove the file '%s'."), IsolateLeftToRight(targetPath));
        return false;
    }
    if (fileSys.ReplaceFile(partPath.utf8_str(), targetPath.utf8_str()))
        return true;
    wxLogError(translate("Unable to rename '%s' to '%s'."), IsolateLeftToRight(partPath),
               IsolateLeftToRight(targetPath));
    fileSys.DeleteFile(partPath.utf8_str());
    return false;
}
