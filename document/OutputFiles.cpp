#include "document/OutputFiles.h"

#include "framework/LayoutDirection.h"
#include "framework/Translations.h"
#include "imagelib/FileSys.h"
#include "platform/MadeFile.h"
#include "platform/PosixFileSystem.h"
#include "platform/SiblingNames.h"
#include "platform/SystemError.h"

#include <cerrno>
#include <climits>
#include <string>
#include <wx/log.h>

namespace {
constexpr const char* kPartSuffix = ".part";
// Names a save tries for its temporary file before it gives up, so that a folder full of
// leftovers of one target ends the save instead of holding it.
constexpr int kPartNameAttempts = 1000;

// A target is removable as the file system's delete judges it: a regular file whose owner may
// write it (the read-only attribute of other systems), or nothing at all.
bool TargetMayBeRemoved(const wxString& targetPath) {
    PathStatus status;
    if (!QueryPath(targetPath.utf8_str(), status))
        return true;
    return status.kind == PathKind::RegularFile && status.ownerWritable;
}

wxString PathText(const std::string& path) {
    return wxString::FromUTF8(path.c_str());
}

void ReportDisplacedPartFile(const std::string& partPath) {
    wxLogError(translate("The temporary file '%s' was removed or replaced while the image was "
                         "being saved; the image was not saved."),
               IsolateLeftToRight(PathText(partPath)));
}

// The system's words for an errno value, in the interface's language when the system has it;
// empty when it has none.
wxString SystemReason(int errorNumber) {
    const wxString language = GetLanguageCode(GetCurrentLanguage());
    const std::string text = SystemErrorText(errorNumber, std::string(language.utf8_str()));
    const wxString reason = wxString::FromUTF8(text.c_str());
    // Text in the process's own character set that is not UTF-8.
    return reason.empty() ? wxString(text.c_str(), wxConvLibc) : reason;
}
} // namespace

bool OutputPathExists(const wxString& path) {
    return IsNameTaken(path.utf8_str());
}

wxFileName FindUniqueOutputFile(const wxFileName& file) {
    return FindUniqueOutputFile(file, OutputPathExists);
}

wxFileName FindUniqueOutputFile(const wxFileName& file,
                                const std::function<bool(const wxString& path)>& isTaken) {
    wxFileName candidate = file;
    // The number and the extension always stay; the name before them is cut, as the temporary
    // file's is, when the whole would be longer than the folder takes.
    const std::string name(file.GetName().utf8_str());
    const std::string extension(file.GetExt().utf8_str());
    const size_t limit = FolderNameLimit(std::string(file.GetPathWithSep().utf8_str()));
    for (int n = 1; n < INT_MAX; ++n) {
        const std::string suffix = std::to_string(n) + "." + extension;
        candidate.SetFullName(wxString::FromUTF8(NameWithSuffix(name, suffix, limit)));
        if (!isTaken(candidate.GetFullPath()))
            return candidate;
    }
    return candidate;
}

wxString PartFilePath(const wxString& targetPath, int attempt) {
    const std::string suffix =
        attempt == 0 ? kPartSuffix : "." + std::to_string(attempt) + kPartSuffix;
    return wxString::FromUTF8(SiblingPath(std::string(targetPath.utf8_str()), suffix));
}

IxaFilePtr CreatePartFile(FileSys& fileSys, const wxString& targetPath, uint32_t typeCode,
                          uint32_t creatorCode, std::unique_ptr<MadeFile>& partFile) {
    partFile.reset();
    for (int attempt = 0; attempt < kPartNameAttempts; ++attempt) {
        // The path's bytes outlive the call, so that nothing is freed between the failed open
        // and the reading of its reason.
        const wxString candidate = PartFilePath(targetPath, attempt);
        const wxScopedCharBuffer candidateBytes = candidate.utf8_str();
        errno = 0;
        IxaFilePtr file =
            fileSys.CreateNewFile(candidateBytes.data(), typeCode, creatorCode, partFile);
        if (file && partFile)
            return file;
        partFile.reset();
        // Only a name in use is worth another try: any other reason holds for every name.
        if (errno != EEXIST)
            break;
    }
    const wxString reason = SystemReason(errno);
    const wxString shownPath = IsolateLeftToRight(targetPath);
    if (reason.empty())
        wxLogError(translate("Unable to create the file '%s'."), shownPath);
    else
        wxLogError(translate("Unable to create the file '%s': %s."), shownPath, reason);
    return nullptr;
}

bool ReplaceTargetWithPartFile(FileSys& fileSys, MadeFile& partFile, const wxString& targetPath) {
    if (!TargetMayBeRemoved(targetPath)) {
        wxLogError(translate("Unable to remove the file '%s'."), IsolateLeftToRight(targetPath));
        DiscardPartFile(fileSys, partFile);
        return false;
    }
    const std::string partPath = partFile.GetPath();
    const wxScopedCharBuffer targetBytes = targetPath.utf8_str();
    errno = 0;
    const MadeFile::Outcome outcome = fileSys.ReplaceWithMadeFile(partFile, targetBytes.data());
    const int refusal = errno;
    if (outcome == MadeFile::Outcome::Done)
        return true;
    if (outcome == MadeFile::Outcome::Displaced) {
        ReportDisplacedPartFile(partPath);
        return false;
    }
    const wxString reason = SystemReason(refusal);
    const wxString shownPart = IsolateLeftToRight(PathText(partPath));
    const wxString shownTarget = IsolateLeftToRight(targetPath);
    if (reason.empty())
        wxLogError(translate("Unable to rename '%s' to '%s'."), shownPart, shownTarget);
    else
        wxLogError(translate("Unable to rename '%s' to '%s': %s."), shownPart, shownTarget, reason);
    DiscardPartFile(fileSys, partFile);
    return false;
}

void DiscardPartFile(FileSys& fileSys, MadeFile& partFile) {
    if (fileSys.DeleteMadeFile(partFile) == MadeFile::Outcome::Displaced)
        ReportDisplacedPartFile(partFile.GetPath());
}
