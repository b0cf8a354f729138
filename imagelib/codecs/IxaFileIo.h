#pragma once

#include "imagelib/codecs/Exiv2Api.h"

#include <cstdint>
#include <string>

class IxaFile;

// Lets Exiv2 read the codec's own stream. The stream stays open and belongs to the
// codec; Exiv2 sees the whole file from its start, and the codec finds the stream
// where it left it once the adapter is gone.
class IxaFileIo : public Exiv2::BasicIo {
public:
    explicit IxaFileIo(IxaFile* stream);
    ~IxaFileIo() override;

    int open() override { return 0; }
    int close() override { return 0; }
    long write(const Exiv2::byte* data, long count) override;
    long write(Exiv2::BasicIo& source) override;
    int putb(Exiv2::byte data) override;
    Exiv2::DataBuf read(long count) override;
    long read(Exiv2::byte* buffer, long count) override;
    int getb() override;
    void transfer(Exiv2::BasicIo& source) override;
    int seek(long offset, Exiv2::BasicIo::Position origin) override;
    Exiv2::byte* mmap(bool isWriteable) override;
    int munmap() override;
    long tell() const override;
    size_t size() const override;
    bool isopen() const override { return true; }
    int error() const override { return stream_ == nullptr ? 1 : 0; }
    bool eof() const override;
    std::string path() const override;

private:
    IxaFile* stream_;
    int64_t savedPosition_;
    // Mappings this adapter made; another user of the stream may hold its own.
    int ownMappings_ = 0;
};
