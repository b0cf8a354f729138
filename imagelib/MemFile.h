#pragma once

#include "imagelib/IxaFile.h"

// An IxaFile over a growable memory block, owned or borrowed from the caller.
class MemFile : public IxaFile {
public:
    IxaFile* GetBuffered() override { return this; }
    int64_t Read(void* buffer, int64_t count) override;
    // Grows the file first when the bytes pass its end; a failed growth writes nothing.
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Tell() override { return position_; }
    int64_t GetSize() override { return size_; }
    bool Truncate() override;
    // Clamps the new position to 0..size.
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    const uint8_t* MapView() override { return data_; }
    void UnmapView() override {}

    // Sets the size, growing the capacity from 4096 bytes by doubling; bytes gained read as 0.
    // A negative size or a failed allocation changes nothing and answers false.
    bool SetSize(int64_t size);
    uint8_t* GetData() const { return data_; }

private:
    friend IxaFilePtr CreateMemFile();
    friend IxaFilePtr CreateMemFileOver(void* data, int64_t size);

    MemFile(FileOpenMode mode, uint8_t* data, int64_t size, bool owned);
    ~MemFile() override;

    uint8_t* data_;
    int64_t capacity_;
    int64_t size_;
    int64_t position_ = 0;
    bool owned_;
};

// A new, empty memory file.
IxaFilePtr CreateMemFile();
// A memory file over foreign bytes, which it reads and writes in place and never frees;
// growing past them moves the file into memory of its own.
IxaFilePtr CreateMemFileOver(void* data, int64_t size);
