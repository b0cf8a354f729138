/*
 * Adapts the codec's stream to the Exiv2 I/O interface so that Exiv2 can read metadata in place.
 * The constructor remembers the stream position and rewinds to the start, and the destructor
 * releases every mapping it made and then restores that position. Reads, seeks and size queries
 * pass straight to the stream, and byte-buffer writes go to it as well. Open and close do nothing,
 * because the stream's lifetime belongs to the codec.
 */
#include "imagelib/codecs/IxaFileIo.h"

#include "imagelib/IxaFile.h"
#include "imagelib/IxaString.h"

IxaFileIo::IxaFileIo(IxaFile* stream)
    : stream_(stream), savedPosition_(stream != nullptr ? stream->Tell() : 0) {
    if (stream_ != nullptr) {
        stream_->Seek(0, kSeekFromStart);
    }
}

IxaFileIo::~IxaFileIo() {
    // Each munmap call lowers the count, so this releases exactly the mappings this adapter made.
    while (ownMappings_ > 0) {
        munmap();
    }
    if (stream_ != nullptr) {
        stream_->Seek(savedPosition_, kSeekFromStart);
    }
}

long IxaFileIo::write(const Exiv2::byte* data, long count) {
    if (stream_ == nullptr || count <= 0) {
        return 0;
    }
    return static_cast<long>(stream_->Write(data, count));
}

long IxaFileIo::write(Exiv2::BasicIo& /*source*/) {
    return 0;
}

int IxaFileIo::putb(Exiv2::byte data) {
    return write(&data, 1) == 1 ? data : EOF;
}

Exiv2::DataBuf IxaFileIo::read(long count) {
    // A negative count gives an empty buffer, and size_ is then cut to what the stream actually
    // delivered.
    Exiv2::DataBuf buffer(count > 0 ? count : 0);
    const long got = read(buffer.pData_, buffer.size_);
    buffer.size_ = got;
    return buffer;
}

long IxaFileIo::read(Exiv2::byte* buffer, long count) {
    if (stream_ == nullptr || count <= 0) {
        return 0;
    }
    const int64_t got = stream_->Read(buffer, count);
    return got > 0 ? static_cast<long>(got) : 0;
}

int IxaFileIo::getb() {
    Exiv2::byte byte = 0;
    return read(&byte, 1) == 1 ? byte : EOF;
}

void IxaFileIo::transfer(Exiv2::BasicIo& /*source*/) {}

int IxaFileIo::seek(long offset, Exiv2::BasicIo::Position origin) {
    if (stream_ == nullptr) {
        return 1;
    }
    // The three Exiv2 origins map onto the stream's. The result is 0 for success and 1 for
    // failure, and only a seek from the start is checked against the position reached.
    const SeekOrigin from = origin == beg   ? kSeekFromStart
                            : origin == cur ? kSeekFromCurrent
                                            : kSeekFromEnd;
    const int64_t reached = stream_->Seek(offset, from);
    return origin == beg && reached != offset ? 1 : 0;
}

Exiv2::byte* IxaFileIo::mmap(bool /*isWriteable*/) {
    if (stream_ == nullptr) {
        return nullptr;
    }
    const uint8_t* view = stream_->Map();
    if (view == nullptr) {
        return nullptr;
    }
    // Counted so that the destructor unmaps whatever Exiv2 left mapped.
    ++ownMappings_;
    // Exiv2 asks for a writable pointer but only reads through this one.
    return const_cast<Exiv2::byte*>(view);
}

int IxaFileIo::munmap() {
    if (stream_ != nullptr && ownMappings_ > 0) {
        stream_->Unmap();
        --ownMappings_;
    }
    return 0;
}

long IxaFileIo::tell() const {
    return stream_ != nullptr ? static_cast<long>(stream_->Tell()) : 0;
}

size_t IxaFileIo::size() const {
    if (stream_ == nullptr) {
        return 0;
    }
    const int64_t size = stream_->GetSize();
    return size > 0 ? static_cast<size_t>(size) : 0;
}

bool IxaFileIo::eof() const {
    return stream_ == nullptr || stream_->Tell() >= stream_->GetSize();
}

std::string IxaFileIo::path() const {
    IxaString name;
    if (stream_ != nullptr) {
        stream_->GetName(name);
    }
    return name.GetText();
}
