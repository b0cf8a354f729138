/*
 * Manages a byte block that SetSize grows in powers of two from 256 bytes, or shrinks on request,
 * copying the kept prefix into a new block before freeing the old one. Borrow points the buffer at
 * memory it must not free. Free releases only owned memory, so a borrowed block that gets resized
 * becomes an owned copy.
 */
#include "imagelib/IxaBuffer.h"

#include "imagelib/NumericHelpers.h"

#include <algorithm>

namespace {
constexpr int64_t kMinBufferBytes = 256;
// Doubling stops here so that the capacity never overflows.
constexpr int64_t kMaxBufferBytes = int64_t{1} << 62;
} // namespace

IxaBuffer::~IxaBuffer() {
    Free();
}

bool IxaBuffer::SetSize(int64_t n, int64_t shrinkDivisor) {
    if (n < 0 || n > kMaxBufferBytes) {
        return false;
    }
    const bool grow = n > capacity_;
    const bool shrink = shrinkDivisor > 0 && n < capacity_ / shrinkDivisor;
    if (grow || shrink) {
        // The new capacity is the smallest power of two from 256 up that holds n; for n = 1000 it
        // goes 256, 512, 1024. With shrinkDivisor 4 and capacity 4096, n = 500 is below 1024 and
        // shrinks the block to 512.
        int64_t capacity = kMinBufferBytes;
        while (capacity < n) {
            capacity *= 2;
        }
        auto* data = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(capacity)));
        if (data == nullptr) {
            return false;
        }
        if (data_ != nullptr) {
            MemCopy(data, data_, static_cast<size_t>(std::min(size_, n)));
        }
        Free();
        data_ = data;
        capacity_ = capacity;
    }
    size_ = n;
    return true;
}

void IxaBuffer::Borrow(void* data, int64_t size) {
    Free();
    data_ = static_cast<uint8_t*>(data);
    size_ = size;
    capacity_ = size;
    borrowed_ = true;
}

void IxaBuffer::Free() {
    if (!borrowed_) {
        MemFree(data_);
    }
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
    borrowed_ = false;
}
