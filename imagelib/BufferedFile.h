#pragma once

#include "imagelib/IxaFile.h"

#include <memory>

// Reads another file through a 128 KiB window whose placement follows the recent direction of
// reading, so that readers which seek back and forth (TIFF, JPEG) issue few seeks and small
// reads; large reads bypass the window. Writes go straight through.
class BufferedFile : public IxaFile {
public:
    static constexpr int64_t kWindowCapacityBytes = 131072;

    // The logical size is the wrapped file's, or 0 for mode 0 (a file created empty).
    BufferedFile(IxaFilePtr file, FileOpenMode mode);

    IxaFile* GetBuffered() override { return this; }
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Tell() override { return position_; }
    int64_t GetSize() override { return size_; }
    bool Truncate() override { return false; }
    // Clamps the new position to 0..size.
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    // Drops the window and returns the wrapped file's view.
    const uint8_t* MapView() override;
    void UnmapView() override;
    // The wrapped file's copy: writes go straight through, so it holds every byte.
    std::unique_ptr<IxaFileCopy> CopyWhole() override;
    void GetName(IxaString& name) override;

private:
    ~BufferedFile() override;

    bool IsInWindow(int64_t offset) const {
        return offset >= windowStart_ && offset < windowStart_ + windowLength_;
    }
    // Copies count bytes held by the window from offset on.
    void CopyFromWindow(uint8_t* out, int64_t offset, int64_t count) const;
    int64_t ReadDirect(uint8_t* out, int64_t count);
    // Accounts for bytes moved at the position in both files; a failure (< 0) counts as none.
    int64_t AdvanceBy(int64_t transferred);
    bool SeekWrapped(int64_t offset);
    bool FillBuffer(int64_t position);

    IxaFilePtr file_;
    int64_t wrappedPosition_; // -1 when unknown
    int64_t size_;
    std::unique_ptr<uint8_t[]> window_;
    int64_t windowStart_ = 0;
    int64_t windowLength_ = 0;
    int64_t windowCapacity_ = 0;
    float directionAverage_ = 0.0f;
    int64_t position_ = 0;
};
