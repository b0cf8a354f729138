#pragma once

#include <cstdint>

class IxaFile;

// Reads a stream forward through a small buffer, for the decoders of run-length and LZW data
// and the walk through a JPEG file's segments. The stream's own position runs ahead.
class StreamByteReader {
public:
    explicit StreamByteReader(IxaFile* stream);

    // The next byte, or -1 at the end of the stream.
    int Next();
    // Exactly count bytes; false at a short read.
    bool Read(uint8_t* bytes, uint64_t count);
    bool Skip(uint64_t count);

private:
    bool Refill();
    // Moves count bytes on, copying them to out unless it is null.
    bool Consume(uint8_t* out, uint64_t count);

    static constexpr int kBufferBytes = 4096;
    IxaFile* stream_;
    uint8_t buffer_[kBufferBytes];
    int filled_ = 0;
    int next_ = 0;
};
