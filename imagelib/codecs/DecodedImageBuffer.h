#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

// Zero-filled pixel memory of a decoder that reads a whole image at once. Sizes come
// from untrusted headers, so allocation failure is an answer, never an abort.
class DecodedImageBuffer {
public:
    // False when the size cannot be allocated; the buffer is then empty.
    bool Allocate(uint64_t size);
    // Grows to size, keeping the contents and zero-filling the new part.
    bool GrowTo(uint64_t size);
    void Free();

    uint8_t* GetData() const { return data_.get(); }
    uint64_t GetSize() const { return size_; }

private:
    struct FreeDeleter {
        void operator()(uint8_t* data) const { std::free(data); }
    };
    std::unique_ptr<uint8_t, FreeDeleter> data_;
    uint64_t size_ = 0;
};
