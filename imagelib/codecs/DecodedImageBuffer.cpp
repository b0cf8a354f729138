/*
 * Owns calloc'd pixel memory sized from headers, growing it with realloc.
 */
#include "imagelib/codecs/DecodedImageBuffer.h"

#include "platform/ProcessInfo.h"

#include <cstring>

bool DecodedImageBuffer::Allocate(uint64_t size) {
    Free();
    // A zero size succeeds with an empty buffer; a size that is too large fails and leaves it
    // empty.
    if (size == 0 || size > SIZE_MAX || !FitsInImageMemoryShare(size)) {
        return size == 0;
    }
    data_.reset(static_cast<uint8_t*>(std::calloc(static_cast<size_t>(size), 1)));
    if (!data_) {
        return false;
    }
    size_ = size;
    return true;
}

bool DecodedImageBuffer::GrowTo(uint64_t size) {
    if (size <= size_) {
        return true;
    }
    if (size > SIZE_MAX || !FitsInImageMemoryShare(size)) {
        return false;
    }
    void* grown = std::realloc(data_.get(), static_cast<size_t>(size));
    if (grown == nullptr) {
        return false;
    }
    // realloc has already taken over or freed the old block, so it is released rather than freed a
    // second time.
    data_.release();
    data_.reset(static_cast<uint8_t*>(grown));
    std::memset(data_.get() + size_, 0, static_cast<size_t>(size - size_));
    size_ = size;
    return true;
}

void DecodedImageBuffer::Free() {
    data_.reset();
    size_ = 0;
}
