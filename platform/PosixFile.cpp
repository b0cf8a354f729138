/*
 * Wraps one descriptor of a regular file. Open and the create functions are the only way to make a
 * PosixFile, and they first check that the path names a regular file or a file just made.
 * CreateExclusive opens the folder first and makes the file inside it, then hands a second
 * descriptor to a MadeFile so later renames and removals go through that folder.
 * CreateUniqueBeside retries CreateExclusive under counter-based names. Read and Write loop in
 * bounded chunks, retry interrupted calls and keep errno in lastError. MapView keeps one shared
 * read-only mapping until UnmapView or the destructor, while MapPrivateView gives each caller a
 * separate copy-on-write mapping.
 */
#include "platform/PosixFile.h"

#include "platform/MadeFile.h"
#include "platform/SiblingNames.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The kernel moves at most this much in one call; larger requests are split.
constexpr int64_t kMaxTransferBytes = 0x40000000;
// Each attempt draws a new counter value, so attempts run out only after a thousand names in a row
// were already taken.
constexpr int kUniqueNameAttempts = 1000;

// Opening without blocking keeps a pipe without writer from hanging the caller; regular
// files ignore the flag, which is cleared again once the file is known to be one. A refusal
// leaves its reason in errno, also when the path opened but names no regular file.
int OpenRegular(const char* path, int flags) {
    // The 0666 mode applies only when flags include O_CREAT, and the umask reduces it. O_CLOEXEC
    // keeps the descriptor out of programs this process runs.
    int fd = ::open(path, flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0)
        return -1;
    struct stat info;
    int refusal = 0;
    if (::fstat(fd, &info) != 0)
        refusal = errno;
    else if (!S_ISREG(info.st_mode))
        refusal = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        refusal = errno;
    // close may overwrite errno, so the first refusal is saved first and put back after the close.
    if (refusal != 0) {
        ::close(fd);
        errno = refusal;
        return -1;
    }
    return fd;
}

} // namespace

std::unique_ptr<PosixFile> PosixFile::Open(const char* path, OpenMode mode) {
    // A null or empty path fails before any system call, with ENOENT.
    if (path == nullptr || *path == '\0') {
        errno = ENOENT;
        return nullptr;
    }
    int flags = 0;
    switch (mode) {
    case OpenMode::CreateReadWrite:
        flags = O_RDWR | O_CREAT | O_TRUNC;
        break;
    case OpenMode::ReadOnly:
        flags = O_RDONLY;
        break;
    case OpenMode::OpenReadWrite:
        flags = O_RDWR | O_CREAT;
        break;
    }
    // Every mode goes through OpenRegular, so each mode refuses a folder, pipe or device.
    int fd = OpenRegular(path, flags);
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<PosixFile>(new PosixFile(fd));
}

std::unique_ptr<PosixFile> PosixFile::CreateExclusive(const char* path, unsigned permissions) {
    std::unique_ptr<MadeFile> made;
    return CreateExclusive(path, permissions, made);
}

std::unique_ptr<PosixFile> PosixFile::CreateExclusive(const char* path, unsigned permissions,
                                                      std::unique_ptr<MadeFile>& made) {
    // made is cleared first, so after any failure the caller finds it empty.
    made.reset();
    if (path == nullptr || *path == '\0') {
        errno = ENOENT;
        return nullptr;
    }
    const std::string text = path;
    const size_t slash = text.rfind('/');
    // For "a/b.jpg" the folder is "a" and the name is "b.jpg". For "/x" the folder is "/", and for
    // "x" it is ".". "a/" leaves an empty name, which is refused below with EISDIR.
    const std::string folderPath =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : text.substr(0, slash));
    const std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    // The folder is opened first and the file made in it, so that the folder later renames and
    // removals go through is the one the file was made in.
    const int folder = ::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return nullptr;
    // O_CREAT with O_EXCL fails with EEXIST on anything already at the name, a dangling link
    // included, so no existing file is ever opened here.
    const int fd = name.empty()
                       ? -1
                       : ::openat(folder, name.c_str(),
                                  O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions);
    if (fd < 0) {
        // The reason is taken before close can change errno.
        const int reason = name.empty() ? EISDIR : errno;
        ::close(folder);
        errno = reason;
        return nullptr;
    }
    // A second descriptor of the file for made, which outlives the caller's.
    const int kept = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (kept < 0) {
        const int reason = errno;
        // A temporary MadeFile takes over folder and fd, removes the new file only if the name
        // still holds it, and closes both descriptors when it goes.
        MadeFile(folder, fd, text).Remove();
        errno = reason;
        return nullptr;
    }
    made = std::make_unique<MadeFile>(folder, kept, text);
    return std::unique_ptr<PosixFile>(new PosixFile(fd));
}

std::unique_ptr<PosixFile> PosixFile::CreateUniqueBeside(const char* target,
                                                         std::unique_ptr<MadeFile>& made) {
    // Every thread shares this counter. Together with the process id it gives each attempt a
    // suffix that no other call in this process uses.
    static std::atomic<unsigned> counter{0};
    made.reset();
    if (target == nullptr || *target == '\0')
        return nullptr;
    for (int attempt = 0; attempt < kUniqueNameAttempts; ++attempt) {
        const std::string path = SiblingPath(
            target, ".~" + std::to_string(::getpid()) + "-" +
                        std::to_string(counter.fetch_add(1, std::memory_order_relaxed)));
        std::unique_ptr<PosixFile> file = CreateExclusive(path.c_str(), 0666, made);
        if (file)
            return file;
        // Any failure other than a taken name ends the search and leaves its errno for the caller.
        if (errno != EEXIST)
            break;
    }
    return nullptr;
}

PosixFile::~PosixFile() {
    UnmapView();
    ::close(fd);
}

int64_t PosixFile::Read(void* buffer, int64_t count) {
    auto* out = static_cast<uint8_t*>(buffer);
    int64_t done = 0;
    // lastError is reset on each call, so Error reports only this transfer.
    lastError = 0;
    while (done < count) {
        // Each call asks for the smaller of what remains and 1 GiB. A 3 GiB request asks three
        // times for 1 GiB, or more often when a call returns less.
        int64_t part = count - done < kMaxTransferBytes ? count - done : kMaxTransferBytes;
        ssize_t got = ::read(fd, out + done, static_cast<size_t>(part));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            lastError = errno;
            break;
        }
        // Zero bytes means end of file: done keeps what was read before it, and lastError stays 0.
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

int64_t PosixFile::Write(const void* buffer, int64_t count) {
    const auto* in = static_cast<const uint8_t*>(buffer);
    int64_t done = 0;
    lastError = 0;
    while (done < count) {
        int64_t part = count - done < kMaxTransferBytes ? count - done : kMaxTransferBytes;
        ssize_t put = ::write(fd, in + done, static_cast<size_t>(part));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            lastError = errno;
            break;
        }
        // A regular file accepts nothing at all only when the device is full.
        if (put == 0) {
            lastError = ENOSPC;
            break;
        }
        done += put;
    }
    return done;
}

int64_t PosixFile::Seek(int64_t offset, int whence) {
    off_t result = ::lseek(fd, static_cast<off_t>(offset), whence);
    return result < 0 ? -1 : static_cast<int64_t>(result);
}

int64_t PosixFile::Size() {
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return -1;
    return static_cast<int64_t>(info.st_size);
}

int PosixFile::Permissions() {
    struct stat info;
    // The 07777 mask keeps the permission, set-id and sticky bits and drops the file type bits.
    return ::fstat(fd, &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

bool PosixFile::SetPermissions(unsigned permissions) {
    return ::fchmod(fd, static_cast<mode_t>(permissions)) == 0;
}

bool PosixFile::TruncateAtPosition() {
    // Cutting at the current position drops any old content left past the end of what was just
    // written.
    off_t position = ::lseek(fd, 0, SEEK_CUR);
    return position >= 0 && ::ftruncate(fd, position) == 0;
}

PrivateFileView::~PrivateFileView() {
    ::munmap(start_, length_);
}

const uint8_t* PosixFile::MapView() {
    // A later call returns the first mapping, even if the file has changed size since.
    if (view != nullptr)
        return static_cast<const uint8_t*>(view);
    size_t length = MappableLength();
    // mmap refuses a length of zero, so an empty file gets no view.
    if (length == 0)
        return nullptr;
    void* mapped = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    view = mapped;
    viewLength = length;
    return static_cast<const uint8_t*>(view);
}

void PosixFile::UnmapView() {
    if (view != nullptr)
        ::munmap(view, viewLength);
    view = nullptr;
    viewLength = 0;
}

std::unique_ptr<PrivateFileView> PosixFile::MapPrivateView() {
    size_t length = MappableLength();
    if (length == 0)
        return nullptr;
    void* mapped = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    return std::make_unique<PrivateFileView>(mapped, length);
}

size_t PosixFile::MappableLength() {
    int64_t size = Size();
    // Size returns -1 on failure, so a failed fstat, an empty file and a size past SIZE_MAX all
    // give 0, which means no view.
    return size > 0 && static_cast<uint64_t>(size) <= SIZE_MAX ? static_cast<size_t>(size) : 0;
}
