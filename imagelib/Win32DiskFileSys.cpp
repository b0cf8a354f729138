/*
 * Implements FileSys on the local disk. Each open goes through Open, which builds a Win32DiskFile
 * and drops it again when the open failed. Existence, size and time queries all read one
 * PathStatus from QueryPath. Listing splits a pattern into a folder and a name mask, then walks
 * folders recursively through ListFolder, matching names with MatchesNameMask. Folder creation
 * walks a path's prefixes from the left.
 */
#include "imagelib/Win32DiskFileSys.h"

#include "imagelib/IxaStringList.h"
#include "imagelib/Win32DiskFile.h"
#include "platform/PosixFile.h"
#include "platform/PosixFileSystem.h"

#include <cerrno>
#include <vector>

namespace {

// Every new file may be read and written by all whom the umask lets, as created files are.
constexpr unsigned kNewFilePermissions = 0666;

// Folds only ASCII letters, on both sides of a comparison, so matching ignores case for A to Z
// alone.
char FoldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Glob matching with backtracking to the last star.
bool MatchesGlob(const char* name, const char* mask) {
    // starMask and starName remember the last '*' and the name character it is about to absorb. On
    // a mismatch the star takes one more character and matching resumes. Example: "abc.txt"
    // against "*.TXT" fails at '.' versus 'a', 'b' and 'c', then lines up at ".txt" and matches
    // without regard to case.
    const char* starMask = nullptr;
    const char* starName = nullptr;
    while (*name != '\0') {
        // A later star replaces the earlier one as the backtracking point.
        if (*mask == '*') {
            starMask = ++mask;
            starName = name;
        } else if (*mask != '\0' && (*mask == '?' || FoldAscii(*mask) == FoldAscii(*name))) {
            ++mask;
            ++name;
        } else if (starMask != nullptr) {
            mask = starMask;
            name = ++starName;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "abc" matches "abc*".
    while (*mask == '*')
        ++mask;
    return *mask == '\0';
}

// The path without one trailing '/', the root staying "/".
std::string WithoutTrailingSeparator(const char* path) {
    std::string result = path == nullptr ? "" : path;
    if (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return result;
}

} // namespace

// Null arguments match nothing. For a mask ending in ".*", "README" against "*.*" fails the glob
// because no dot is present, has no dot itself, and so matches the trimmed mask "*".
bool MatchesNameMask(const char* name, const char* mask) {
    if (name == nullptr || mask == nullptr)
        return false;
    if (MatchesGlob(name, mask))
        return true;
    std::string trimmed = mask;
    // The fallback applies only to names without any dot. "a.b" against "x.*" must still pass the
    // plain glob.
    if (trimmed.size() >= 2 && trimmed.compare(trimmed.size() - 2, 2, ".*") == 0) {
        trimmed.resize(trimmed.size() - 2);
        return std::string(name).find('.') == std::string::npos &&
               MatchesGlob(name, trimmed.c_str());
    }
    return false;
}

IxaFilePtr Win32DiskFileSys::Open(const char* path, FileOpenMode mode) {
    // Ownership passes to IxaFilePtr at once, so the object is released on both the success and
    // failure paths.
    auto* file = new Win32DiskFile(path, mode);
    IxaFilePtr owned(file);
    if (!file->IsOpen()) {
        // The caller reads why the open failed after the empty file is gone.
        const int reason = errno;
        owned.reset();
        errno = reason;
    }
    return owned;
}

IxaFilePtr Win32DiskFileSys::OpenWrite(const char* path, uint32_t, uint32_t) {
    return Open(path, kFileCreateReadWrite);
}

IxaFilePtr Win32DiskFileSys::CreateNewFile(const char* path, uint32_t, uint32_t,
                                           std::unique_ptr<MadeFile>& made) {
    // Type and creator codes are ignored. The file is created exclusively, and made is filled by
    // PosixFile::CreateExclusive.
    std::unique_ptr<PosixFile> file = PosixFile::CreateExclusive(path, kNewFilePermissions, made);
    if (!file)
        return nullptr;
    return IxaFilePtr(new Win32DiskFile(std::move(file), path));
}

IxaFilePtr Win32DiskFileSys::OpenRead(const char* path) {
    IxaFilePtr file = Open(path, kFileReadOnly);
    // Only successful read-only opens are recorded through AddToOpenedList.
    if (file)
        AddToOpenedList(path);
    return file;
}

IxaFilePtr Win32DiskFileSys::OpenReadWrite(const char* path) {
    return Open(path, kFileOpenReadWrite);
}

bool Win32DiskFileSys::FileExists(const char* path) {
    PathStatus status;
    return QueryPath(path, status) && status.kind == PathKind::RegularFile;
}

bool Win32DiskFileSys::DirExists(const char* path) {
    PathStatus status;
    // Strips one trailing '/', so "photos/" and "photos" ask the same question, while "/" is
    // queried unchanged.
    return QueryPath(WithoutTrailingSeparator(path).c_str(), status) &&
           status.kind == PathKind::Folder;
}

int Win32DiskFileSys::ListDir(IxaStringList& list, const char* pattern, int flags) {
    std::string text = pattern == nullptr ? "" : pattern;
    size_t split = text.rfind('/');
    std::string folder = split == std::string::npos ? "" : text.substr(0, split + 1);
    std::string mask = split == std::string::npos ? text : text.substr(split + 1);
    return ListFolder(list, folder, mask, flags, "");
}

// folder is empty (the current folder) or ends in '/'.
int Win32DiskFileSys::ListFolder(IxaStringList& list, const std::string& folder,
                                 const std::string& mask, int flags,
                                 const std::string& relativePrefix) {
    std::vector<FolderEntry> entries;
    // An unreadable folder adds nothing and counts 0, also when reached inside a recursion.
    if (!ReadFolder(folder.empty() ? "." : folder.c_str(), entries))
        return 0;
    // One call lists either folders or files, never both, depending on kListFolders.
    bool wantFolders = (flags & kListFolders) != 0;
    // With kListFullPaths names are prefixed by the folder as given. Otherwise they get the path
    // relative to the starting folder, which is "" at the top level.
    const std::string& prefix = (flags & kListFullPaths) != 0 ? folder : relativePrefix;
    int added = 0;
    for (const FolderEntry& entry : entries) {
        if (entry.isFolder == wantFolders && MatchesNameMask(entry.name.c_str(), mask.c_str())) {
            list.Add((prefix + entry.name).c_str());
            ++added;
        }
    }
    // Recursion descends into every subfolder that is not a link, whatever the mask, because the
    // mask is applied to names at each level. Counts from all levels are summed.
    if ((flags & kListRecurse) == 0)
        return added;
    for (const FolderEntry& entry : entries) {
        if (!entry.isFolder || entry.isLink)
            continue;
        // Example: in folder "pics/", entry "2020" recurses with folder "pics/2020/" and relative
        // prefix "2020/".
        std::string sub = entry.name + "/";
        added += ListFolder(list, folder + sub, mask, flags, relativePrefix + sub);
    }
    return added;
}

bool Win32DiskFileSys::DeleteFile(const char* path) {
    return DeletePlainFile(path);
}

bool Win32DiskFileSys::MoveFile(const char* from, const char* to) {
    return RenameWithoutReplacing(from, to);
}

bool Win32DiskFileSys::ReplaceFile(const char* from, const char* to) {
    return RenameReplacing(from, to);
}

bool Win32DiskFileSys::MakeDirs(const char* path) {
    // An existing folder returns true at once, including the root.
    if (DirExists(path))
        return true;
    std::string full = path == nullptr ? "" : path;
    if (full.empty())
        return false;
    // A trailing '/' lets the loop below treat the last component like the others.
    if (full.back() != '/')
        full += '/';
    // The search starts at index 1, so a leading '/' yields "/usr" rather than an empty prefix.
    // "a/b" creates "a" and then "a/b". The first failure stops the walk, and folders already made
    // remain.
    for (size_t end = full.find('/', 1); end != std::string::npos; end = full.find('/', end + 1)) {
        std::string prefix = full.substr(0, end);
        if (!DirExists(prefix.c_str()) && !MakeFolder(prefix.c_str()))
            return false;
    }
    return true;
}

bool Win32DiskFileSys::GetFileTimes(const char* path, FileTimeInfo* write, FileTimeInfo* creation,
                                    FileTimeInfo* access) {
    PathStatus status;
    if (!QueryPath(path, status))
        return false;
    // Each output pointer may be null to skip that time.
    if (write != nullptr)
        *write = FileTimeToInfo(status.lastWrite);
    if (creation != nullptr)
        *creation = FileTimeToInfo(status.creation);
    if (access != nullptr)
        *access = FileTimeToInfo(status.lastAccess);
    return true;
}

bool Win32DiskFileSys::SetFileTimes(const char* path, const FileTimeInfo& info, bool setWrite, bool,
                                    bool setAccess) {
    // One timespec serves both write and access times, and the creation flag is unused. A time not
    // to be set is passed as null.
    timespec time = InfoToFileTime(info);
    return SetPathTimes(path, setWrite ? &time : nullptr, setAccess ? &time : nullptr);
}

bool Win32DiskFileSys::GetFileSize(const char* path, int64_t& size) {
    PathStatus status;
    if (!QueryPath(path, status))
        return false;
    // Folders report size 0 whatever QueryPath stored.
    size = status.kind == PathKind::Folder ? 0 : status.size;
    return true;
}

IxaFilePtr Win32DiskFileSys::CreateFileBeside(const char* target, std::unique_ptr<MadeFile>& made) {
    std::unique_ptr<PosixFile> file = PosixFile::CreateUniqueBeside(target, made);
    if (!file)
        return nullptr;
    // The new file is named by the path that was actually created, taken from made, not by target.
    return IxaFilePtr(new Win32DiskFile(std::move(file), made->GetPath().c_str()));
}

bool Win32DiskFileSys::MayReplace(const char* path) {
    PathStatus status;
    // A path that cannot be queried counts as replaceable when it is non-empty. Otherwise only
    // regular files whose owner may write them qualify.
    if (!QueryPath(path, status))
        return path != nullptr && *path != '\0';
    return status.kind == PathKind::RegularFile && status.ownerWritable;
}
