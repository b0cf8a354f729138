/*
 * Shared codec plumbing: binding a stream, gating reports, and looping writes and reads.
 */
#include "imagelib/codecs/FormatBase.h"

#include "imagelib/IxaFile.h"

#include <algorithm>

FormatBase::FormatBase() = default;

FormatBase::~FormatBase() = default;

void FormatBase::Bind(IxaFile* stream) {
    stream_ = stream;
    state_ = CODEC_BOUND;
    lineCounter_ = 0;
}

bool FormatBase::Report(int kind, const char* text) {
    // While reporting is off, nothing is recorded, yet errors still return false.
    if (reporting_) {
        return ReportCodecMessage(kind, text);
    }
    return kind != CODEC_MESSAGE_ERROR;
}

bool FormatBase::SetReporting(bool on) {
    const bool previous = reporting_;
    reporting_ = on;
    return previous;
}

void FormatBase::CloseStream() {
    if (stream_ != nullptr) {
        CloseFile(stream_);
        stream_ = nullptr;
    }
}

bool FormatBase::WriteWithRetry(const void* data, uint64_t size) {
    if (stream_ == nullptr) {
        return false;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    const int64_t total = static_cast<int64_t>(size);
    // A negative return from Write counts as nothing written. Each time the stream takes fewer
    // bytes, the disk-full question is asked; a "yes" answer resumes where writing stopped, and no
    // handler or a "no" answer fails.
    int64_t written = std::max<int64_t>(0, stream_->Write(bytes, total));
    while (written < total) {
        if (DiskFullHandler == nullptr || !DiskFullHandler(kMsgDiskFull)) {
            return false;
        }
        written += std::max<int64_t>(0, stream_->Write(bytes + written, total - written));
    }
    return true;
}

bool FormatBase::ReadBytes(void* buffer, uint64_t size) {
    // Sizes above INT64_MAX are rejected before the signed cast.
    return stream_ != nullptr && size <= static_cast<uint64_t>(INT64_MAX) &&
           stream_->Read(buffer, static_cast<int64_t>(size)) == static_cast<int64_t>(size);
}
