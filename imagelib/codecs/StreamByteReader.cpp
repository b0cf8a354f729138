/*
 * Serves bytes from a 4096-byte buffer that Refill loads with one stream Read at a time. Next,
 * Read and Skip all draw from that buffer, so calls to them can be mixed. The stream's own
 * position ends wherever the last refill left it, not at the last byte handed out.
 */
#include "imagelib/codecs/StreamByteReader.h"

#include "imagelib/IxaFile.h"

#include <algorithm>
#include <cstring>

StreamByteReader::StreamByteReader(IxaFile* stream) : stream_(stream) {}

bool StreamByteReader::Refill() {
    const int64_t got = stream_->Read(buffer_, kBufferBytes);
    // A zero or negative result from the stream leaves the buffer empty, which callers see as the
    // end of the stream.
    filled_ = got > 0 ? static_cast<int>(got) : 0;
    next_ = 0;
    return filled_ > 0;
}

int StreamByteReader::Next() {
    if (next_ >= filled_ && !Refill()) {
        return -1;
    }
    return buffer_[next_++];
}

bool StreamByteReader::Read(uint8_t* bytes, uint64_t count) {
    return Consume(bytes, count);
}

bool StreamByteReader::Skip(uint64_t count) {
    return Consume(nullptr, count);
}

bool StreamByteReader::Consume(uint8_t* out, uint64_t count) {
    while (count > 0) {
        if (next_ >= filled_ && !Refill()) {
            return false;
        }
        // Takes what is left in the buffer, up to count; the loop refills for the rest. For
        // example, 5000 bytes with a full buffer take 4096, then 904 after a refill.
        const uint64_t taken = std::min(count, static_cast<uint64_t>(filled_ - next_));
        if (out != nullptr) {
            std::memcpy(out, buffer_ + next_, taken);
            out += taken;
        }
        next_ += static_cast<int>(taken);
        count -= taken;
    }
    return true;
}
