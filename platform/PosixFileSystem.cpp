#include "platform/PosixFileSystem.h"

#include "platform/MadeFile.h"
#include "platform/PosixFile.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int64_t kMoveCopyChunkBytes = 1 << 20;

bool IsEarlier(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

timespec FromStatxTime(const struct statx_timestamp& t) {
    timespec result{};
    result.tv_sec = static_cast<time_t>(t.tv_sec);
    result.tv_nsec = static_cast<long>(t.tv_nsec);
    return result;
}

PathKind KindOfMode(unsigned mode) {
    if (S_ISREG(mode))
        return PathKind::RegularFile;
    if (S_ISDIR(mode))
        return PathKind::Folder;
    return PathKind::Other;
}

// The move of a file to another file system: copied into a new file at the target (which
// must not exist), then the source removed; a failure removes the partial copy. The copy is
// reached through the file made, never again by its name.
bool MoveFileByCopy(const char* from, const char* to) {
    std::unique_ptr<PosixFile> source = PosixFile::Open(from, PosixFile::OpenMode::ReadOnly);
    const int permissions = source ? source->Permissions() : -1;
    if (permissions < 0)
        return false;
    std::unique_ptr<MadeFile> made;
    std::unique_ptr<PosixFile> target =
        PosixFile::CreateExclusive(to, static_cast<unsigned>(permissions), made);
    if (!target)
        return false;
    // A rename keeps the permissions whatever the umask; so does the copy.
    bool ok = target->SetPermissions(static_cast<unsigned>(permissions));
    std::vector<uint8_t> chunk(static_cast<size_t>(kMoveCopyChunkBytes));
    while (ok) {
        int64_t got = source->Read(chunk.data(), kMoveCopyChunkBytes);
        if (got < kMoveCopyChunkBytes && source->Error() != 0)
            ok = false;
        if (got > 0 && target->Write(chunk.data(), got) != got)
            ok = false;
        if (got < kMoveCopyChunkBytes)
            break;
    }
    target.reset();
    if (!ok || ::unlink(from) != 0) {
        made->Remove();
        return false;
    }
    return true;
}

} // namespace

bool QueryPath(const char* path, PathStatus& status) {
    status = PathStatus();
    if (path == nullptr || *path == '\0')
        return false;
    struct statx info;
    if (::statx(AT_FDCWD, path, 0, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
        return false;
    status.kind = KindOfMode(info.stx_mode);
    status.size = static_cast<int64_t>(info.stx_size);
    status.ownerWritable = (info.stx_mode & S_IWUSR) != 0;
    status.lastWrite = FromStatxTime(info.stx_mtime);
    status.lastAccess = FromStatxTime(info.stx_atime);
    if (info.stx_mask & STATX_BTIME) {
        status.creation = FromStatxTime(info.stx_btime);
    } else {
        timespec changed = FromStatxTime(info.stx_ctime);
        status.creation = IsEarlier(changed, status.lastWrite) ? changed : status.lastWrite;
    }
    return true;
}

bool IsNameTaken(const char* path) {
    struct stat info;
    return path != nullptr && *path != '\0' && ::lstat(path, &info) == 0;
}

bool ReadFolder(const char* folder, std::vector<FolderEntry>& entries) {
    if (folder == nullptr || *folder == '\0')
        return false;
    DIR* dir = ::opendir(folder);
    if (dir == nullptr)
        return false;
    int dirFd = ::dirfd(dir);
    while (const struct dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        FolderEntry item;
        item.name = name;
        struct stat info;
        if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        item.isLink = S_ISLNK(info.st_mode);
        if (item.isLink && ::fstatat(dirFd, entry->d_name, &info, 0) != 0)
            info.st_mode = 0; // a dangling link is neither folder nor regular file
        item.isFolder = S_ISDIR(info.st_mode);
        entries.push_back(std::move(item));
    }
    ::closedir(dir);
    return true;
}

bool MakeFolder(const char* path) {
    return path != nullptr && *path != '\0' && ::mkdir(path, 0777) == 0;
}

bool DeletePlainFile(const char* path) {
    struct stat info;
    if (path == nullptr || ::lstat(path, &info) != 0)
        return false;
    if (S_ISDIR(info.st_mode))
        return false;
    // Write permission is judged by the mode bits, as a read-only attribute would be:
    // access() would let the super-user delete everything.
    if (!S_ISLNK(info.st_mode) && (info.st_mode & S_IWUSR) == 0) {
        errno = EACCES;
        return false;
    }
    return ::unlink(path) == 0;
}

bool RenameWithoutReplacing(const char* from, const char* to) {
    if (from == nullptr || to == nullptr || *from == '\0' || *to == '\0')
        return false;
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return true;
    struct stat info;
    if (errno == EXDEV)
        return ::stat(from, &info) == 0 && S_ISREG(info.st_mode) && MoveFileByCopy(from, to);
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the no-replace rename: a hard link fails atomically on an
    // existing target; folders and link-less file systems fall back to test and rename.
    if (::link(from, to) == 0) {
        ::unlink(from);
        return true;
    }
    if (errno == EEXIST || ::lstat(to, &info) == 0)
        return false;
    return ::rename(from, to) == 0;
}

bool RenameReplacing(const char* from, const char* to) {
    if (from == nullptr || to == nullptr || *from == '\0' || *to == '\0')
        return false;
    return ::rename(from, to) == 0;
}

bool SetPathTimes(const char* path, const timespec* lastWrite, const timespec* lastAccess) {
    if (path == nullptr || *path == '\0')
        return false;
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1] = times[0];
    if (lastAccess != nullptr)
        times[0] = *lastAccess;
    if (lastWrite != nullptr)
        times[1] = *lastWrite;
    return ::utimensat(AT_FDCWD, path, times, 0) == 0;
}
