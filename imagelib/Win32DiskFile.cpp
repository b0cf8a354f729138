/*
 * Wraps a PosixFile owned through a unique_ptr behind the IxaFile interface. Each operation
 * forwards to that file once one is open. With no file open, each returns a neutral value instead:
 * 0 bytes, -1, false or nullptr. The path is kept separately so GetName still works after a failed
 * open.
 */
#include "imagelib/Win32DiskFile.h"

#include "platform/PosixFile.h"

#include <cstdio>

namespace {

// Only the two modes with a PosixFile mode of their own are named here. kFileOpenReadWrite, and
// any other value reaching this point, maps to OpenReadWrite.
PosixFile::OpenMode PosixModeOf(FileOpenMode mode) {
    switch (mode) {
    case kFileCreateReadWrite:
        return PosixFile::OpenMode::CreateReadWrite;
    case kFileReadOnly:
        return PosixFile::OpenMode::ReadOnly;
    case kFileOpenReadWrite:
        break;
    }
    return PosixFile::OpenMode::OpenReadWrite;
}

// Lets the constructor leave file_ empty for a mode outside the three known ones, so IsOpen
// reports failure instead of a read-write open.
bool IsKnownMode(FileOpenMode mode) {
    return mode == kFileCreateReadWrite || mode == kFileReadOnly || mode == kFileOpenReadWrite;
}

} // namespace

Win32DiskFile::Win32DiskFile(const char* path, FileOpenMode mode) : IxaFile(mode) {
    path_.Assign(path);
    if (IsKnownMode(mode))
        file_ = PosixFile::Open(path, PosixModeOf(mode));
}

// The base is given kFileOpenReadWrite whatever mode the adopted file was actually opened in.
Win32DiskFile::Win32DiskFile(std::unique_ptr<PosixFile> file, const char* path)
    : IxaFile(kFileOpenReadWrite), file_(std::move(file)) {
    path_.Assign(path);
}

Win32DiskFile::~Win32DiskFile() = default;

int64_t Win32DiskFile::Read(void* buffer, int64_t count) {
    if (!file_ || count <= 0)
        return 0;
    return file_->Read(buffer, count);
}

int64_t Win32DiskFile::Write(const void* buffer, int64_t count) {
    if (!file_ || count <= 0)
        return 0;
    return file_->Write(buffer, count);
}

int64_t Win32DiskFile::Tell() {
    // Tell is a zero-length seek from the current position, so it reports the same offset or error
    // that Seek would.
    return file_ ? file_->Seek(0, SEEK_CUR) : -1;
}

int64_t Win32DiskFile::Seek(int64_t offset, SeekOrigin origin) {
    if (!file_)
        return -1;
    // Any origin other than current or end is treated as from the start.
    int whence =
        origin == kSeekFromCurrent ? SEEK_CUR : (origin == kSeekFromEnd ? SEEK_END : SEEK_SET);
    return file_->Seek(offset, whence);
}

bool Win32DiskFile::Truncate() {
    // Cuts the file at its current position, so callers must Seek to the wanted length first.
    return file_ && file_->TruncateAtPosition();
}

const uint8_t* Win32DiskFile::MapView() {
    return file_ ? file_->MapView() : nullptr;
}

void Win32DiskFile::UnmapView() {
    if (file_)
        file_->UnmapView();
}

std::unique_ptr<IxaFileCopy> Win32DiskFile::CopyWhole() {
    // Gives null when nothing is open or when no private view could be mapped. Only a mapped view
    // is wrapped in an IxaFileCopy.
    std::unique_ptr<PrivateFileView> view = file_ ? file_->MapPrivateView() : nullptr;
    return view ? std::make_unique<IxaFileCopy>(std::move(view)) : nullptr;
}

void Win32DiskFile::GetName(IxaString& name) {
    name.Assign(path_.GetText());
}
