#pragma once

#include <cstdint>
#include <memory>
#include <string>

class MadeFile;

// A view of a whole file that its owner may change: a page is copied when it is first written,
// and the file never sees the change. Unmapped when it goes.
class PrivateFileView {
public:
    PrivateFileView(void* start, size_t length) : start_(start), length_(length) {}
    ~PrivateFileView();
    PrivateFileView(const PrivateFileView&) = delete;
    PrivateFileView& operator=(const PrivateFileView&) = delete;

    uint8_t* Data() const { return static_cast<uint8_t*>(start_); }
    size_t Length() const { return length_; }

private:
    void* start_;
    size_t length_;
};

// One open regular file on disk: the descriptor under the image library's disk file.
// Transfers loop over partial results and interrupted calls, so a count below the one
// asked for means end of file (reading) or a real failure such as a full disk (writing).
class PosixFile {
public:
    enum class OpenMode {
        CreateReadWrite, // created or truncated
        ReadOnly,        // must exist
        OpenReadWrite,   // opened or created
    };

    // None when the path cannot be opened or does not name a regular file (folders, pipes
    // and devices are refused, and a pipe without writer never blocks the caller); errno then
    // says why (EISDIR for a folder, EINVAL for a pipe or device).
    static std::unique_ptr<PosixFile> Open(const char* path, OpenMode mode);
    // A new file at path, with the permissions given (before umask). Anything already at the
    // path refuses it with EEXIST: a file, a folder, a symbolic link (even one that points
    // nowhere), which is never followed. errno says why it was refused.
    static std::unique_ptr<PosixFile> CreateExclusive(const char* path, unsigned permissions);
    // As CreateExclusive; made receives the new file's name tied to the file (MadeFile), through
    // which alone the caller should rename or remove it later. The file is made in the folder
    // that made keeps open.
    static std::unique_ptr<PosixFile> CreateExclusive(const char* path, unsigned permissions,
                                                      std::unique_ptr<MadeFile>& made);
    // A new file of a name not taken before, in the folder of target (a name that would be too
    // long for the folder is cut); made receives the new file's name tied to the file.
    static std::unique_ptr<PosixFile> CreateUniqueBeside(const char* target,
                                                         std::unique_ptr<MadeFile>& made);

    ~PosixFile();
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    int64_t Read(void* buffer, int64_t count);
    int64_t Write(const void* buffer, int64_t count);
    int Error() const { return lastError; } // errno of the last failed transfer, 0 after success
    // whence is SEEK_SET, SEEK_CUR or SEEK_END; the new position, or -1.
    int64_t Seek(int64_t offset, int whence);
    int64_t Size();
    bool TruncateAtPosition();
    // The permission bits (07777) of the open file, or -1.
    int Permissions();
    bool SetPermissions(unsigned permissions);

    // One read-only view of the whole file, kept until UnmapView; none for an empty file.
    const uint8_t* MapView();
    void UnmapView();
    // A view of the whole file of the caller's own, apart from MapView's; none for an empty file.
    std::unique_ptr<PrivateFileView> MapPrivateView();

private:
    explicit PosixFile(int descriptor) : fd(descriptor) {}
    // The length of a view of the whole file; 0 for an empty file or one too large to map.
    size_t MappableLength();

    int fd;
    int lastError = 0;
    void* view = nullptr;
    size_t viewLength = 0;
};
