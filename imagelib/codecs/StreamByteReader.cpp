#include "imagelib/codecs/StreamByteReader.h"

#include "imagelib/IxaFile.h"

StreamByteReader::StreamByteReader(IxaFile* stream) : stream_(stream) {}

bool StreamByteReader::Refill() {
    const int64_t got = stream_->Read(buffer_, kBufferBytes);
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
    for (uint64_t i = 0; i < count; ++i) {
        const int byte = Next();
        if (byte < 0) {
            return false;
        }
        bytes[i] = static_cast<uint8_t>(byte);
    }
    return true;
}

bool StreamByteReader::Skip(uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) {
        if (Next() < 0) {
            return false;
        }
    }
    return true;
}
