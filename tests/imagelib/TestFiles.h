#pragma once

#include "imagelib/IxaFile.h"
#include "imagelib/MemFile.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A memory file holding bytes, positioned at its start.
inline IxaFilePtr MemFileWith(const std::string& bytes) {
    IxaFilePtr file = CreateMemFile();
    file->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    file->Seek(0, kSeekFromStart);
    return file;
}

// The bytes of a file that maps itself (a memory file).
inline std::string ContentsOf(IxaFile& file) {
    const uint8_t* data = file.MapView();
    return data == nullptr ? std::string()
                           : std::string(reinterpret_cast<const char*>(data),
                                         static_cast<size_t>(file.GetSize()));
}

// What a CountingFile saw; kept apart so that it outlives the file when another file owns it.
struct FileLog {
    struct Access {
        int64_t position;
        int64_t count;
    };
    std::vector<Access> reads;
    int seeks = 0;
    int mapViews = 0;
    int unmapViews = 0;
    bool closed = false;
};

// A memory file that records how it is used, for tests of the files built on top of others.
// Reads past readableBytes come up short; onRead runs after every read.
class CountingFile : public IxaFile {
public:
    CountingFile(const std::string& bytes, std::shared_ptr<FileLog> log)
        : IxaFile(kFileOpenReadWrite), inner_(CreateMemFile()), log_(std::move(log)) {
        inner_->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
        inner_->Seek(0, kSeekFromStart);
    }

    int64_t readableBytes = INT64_MAX;
    std::function<void()> onRead;

    int64_t Read(void* buffer, int64_t count) override {
        int64_t position = inner_->Tell();
        log_->reads.push_back({position, count});
        int64_t allowed = readableBytes - position;
        int64_t got = inner_->Read(buffer, count < allowed ? count : (allowed > 0 ? allowed : 0));
        if (onRead)
            onRead();
        return got;
    }
    int64_t Write(const void* buffer, int64_t count) override {
        return inner_->Write(buffer, count);
    }
    int64_t Tell() override { return inner_->Tell(); }
    int64_t Seek(int64_t offset, SeekOrigin origin) override {
        ++log_->seeks;
        return inner_->Seek(offset, origin);
    }
    const uint8_t* MapView() override {
        ++log_->mapViews;
        return inner_->MapView();
    }
    void UnmapView() override { ++log_->unmapViews; }
    void Close() override {
        log_->closed = true;
        IxaFile::Close();
    }

    std::string Contents() {
        int64_t size = inner_->GetSize();
        const uint8_t* data = inner_->MapView();
        return data == nullptr
                   ? std::string()
                   : std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
    }

private:
    IxaFilePtr inner_;
    std::shared_ptr<FileLog> log_;
};

inline std::string PatternBytes(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}
