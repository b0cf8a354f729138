#pragma once

#include "imagelib/IxaFile.h"
#include "imagelib/IxaString.h"

#include <memory>

class PosixFile;

// An IxaFile on disk.
class Win32DiskFile : public IxaFile {
public:
    // Opens path in the mode; an empty path opens nothing. Check IsOpen, and close the object
    // when the open failed.
    Win32DiskFile(const char* path, FileOpenMode mode);
    // Takes over a file opened elsewhere (in mode 2) under its path.
    Win32DiskFile(std::unique_ptr<PosixFile> file, const char* path);
    bool IsOpen() const { return file_ != nullptr; }

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Tell() override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    bool Truncate() override;
    // Maps the whole file once and returns the same view until UnmapView.
    const uint8_t* MapView() override;
    void UnmapView() override;
    // A private view of the file: the pages changed are copied.
    std::unique_ptr<IxaFileCopy> CopyWhole() override;
    void GetName(IxaString& name) override;

private:
    ~Win32DiskFile() override;

    std::unique_ptr<PosixFile> file_;
    IxaString path_;
};
