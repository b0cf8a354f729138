#pragma once

#include <cstdint>

// Growable byte buffer that may borrow memory it does not own.
class IxaBuffer {
public:
    IxaBuffer() = default;
    ~IxaBuffer();
    IxaBuffer(const IxaBuffer&) = delete;
    IxaBuffer& operator=(const IxaBuffer&) = delete;

    uint8_t* GetData() const { return data_; }
    int64_t GetSize() const { return size_; }
    int64_t GetCapacity() const { return capacity_; }
    bool IsBorrowed() const { return borrowed_; }

    // Sets the size to n, re-allocating when n exceeds the capacity or, with a non-zero
    // shrinkDivisor, when n is below capacity / shrinkDivisor. The first min(size, n) bytes are
    // kept. A negative size or a failed allocation leaves the buffer as it was and returns false.
    bool SetSize(int64_t n, int64_t shrinkDivisor = 0);
    // Points the buffer at foreign data, which it never frees; growing copies it into owned data.
    void Borrow(void* data, int64_t size);
    // Frees owned data (borrowed data stays) and empties the buffer.
    void Free();

private:
    uint8_t* data_ = nullptr;
    int64_t size_ = 0;
    bool borrowed_ = false;
    int64_t capacity_ = 0;
};
