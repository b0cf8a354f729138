/*
 * Keeps a file's bytes in one malloc block that grows by doubling, with a read/write position
 * clamped to the current size. Reads and seeks never grow the file, while Write calls SetSize when
 * the bytes would pass the end. Growth copies the bytes into a new block, frees the old one only
 * when it is owned, and from then on owns the new one.
 */
#include "imagelib/MemFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int64_t kFirstCapacityBytes = 4096;

} // namespace

MemFile::MemFile(FileOpenMode mode, uint8_t* data, int64_t size, bool owned)
    : IxaFile(mode), data_(data), capacity_(size), size_(size), owned_(owned) {}

MemFile::~MemFile() {
    // Borrowed bytes are left to the caller.
    if (owned_)
        std::free(data_);
}

IxaFilePtr CreateMemFile() {
    return IxaFilePtr(new MemFile(kFileCreateReadWrite, nullptr, 0, true));
}

IxaFilePtr CreateMemFileOver(void* data, int64_t size) {
    // Without a buffer the file starts empty, so no read ever touches data.
    if (data == nullptr || size < 0)
        size = 0;
    return IxaFilePtr(new MemFile(kFileOpenReadWrite, static_cast<uint8_t*>(data), size, false));
}

int64_t MemFile::Read(void* buffer, int64_t count) {
    int64_t available = size_ - position_;
    int64_t n = count < available ? count : available;
    if (n <= 0)
        return 0;
    std::memcpy(buffer, data_ + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

int64_t MemFile::Write(const void* buffer, int64_t count) {
    // The second test keeps position_ + count from overflowing int64.
    if (count <= 0 || count > INT64_MAX - position_)
        return 0;
    if (position_ + count > size_ && !SetSize(position_ + count))
        return 0;
    std::memcpy(data_ + position_, buffer, static_cast<size_t>(count));
    position_ += count;
    return count;
}

bool MemFile::Truncate() {
    // Only the size shrinks; the capacity and its bytes stay, and a later growth within the
    // capacity zeroes them again.
    size_ = position_;
    return true;
}

int64_t MemFile::Seek(int64_t offset, SeekOrigin origin) {
    position_ = ClampedSeekTarget(position_, size_, offset, origin);
    return position_;
}

bool MemFile::SetSize(int64_t size) {
    if (size < 0)
        return false;
    if (size > capacity_) {
        // Capacity restarts from 4096 and doubles until it covers size: 5000 bytes gives 4096,
        // then 8192.
        int64_t capacity = kFirstCapacityBytes;
        while (capacity < size) {
            if (capacity > INT64_MAX / 2)
                return false;
            capacity *= 2;
        }
        auto* grown = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(capacity)));
        if (grown == nullptr)
            return false;
        // Only the live size_ bytes are copied; the rest of the new block is zeroed below only
        // when the size grows into it.
        if (size_ > 0)
            std::memcpy(grown, data_, static_cast<size_t>(size_));
        if (owned_)
            std::free(data_);
        data_ = grown;
        capacity_ = capacity;
        owned_ = true;
    }
    if (size > size_)
        std::memset(data_ + size_, 0, static_cast<size_t>(size - size_));
    size_ = size;
    // Shrinking pulls the position back, so Read and Write never start past the end.
    if (position_ > size_)
        position_ = size_;
    return true;
}
