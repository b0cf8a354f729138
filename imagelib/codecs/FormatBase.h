#pragma once

#include "imagelib/codecs/CodecMessages.h"
#include "imagelib/codecs/ImageInfo.h"

#include <cstdint>
#include <memory>

class IxaFile;

enum CodecState { CODEC_BOUND = 1, CODEC_WORKING = 2, CODEC_FINISHED = 3, CODEC_FAILED = 4 };

// What a decoder reads of a file's header.
enum HeaderLevel {
    HEADER_SIGNATURE = 0,
    HEADER_DESCRIPTION = 1,
    HEADER_METADATA = 2,
    HEADER_READY = 3
};

// What decoders and encoders share: the stream, the state, the image
// information, the line counter and the reporting switch.
class FormatBase {
public:
    FormatBase();
    FormatBase(const FormatBase&) = delete;
    FormatBase& operator=(const FormatBase&) = delete;
    virtual ~FormatBase();

    // Releases what the format's library or reader holds; false when an encoder
    // could not finish its file.
    virtual bool Close() { return true; }

    // Binds the codec to a stream the caller opened (state 1, counter 0).
    void Bind(IxaFile* stream);
    int GetState() const { return state_; }
    IxaFile* GetStream() const { return stream_; }
    ImageInfo* GetImageInfo() const { return info_.get(); }
    int GetLineCounter() const { return lineCounter_; }

    // Reports through the hooks while reporting is on; returns false for errors.
    bool Report(int kind, const char* text);
    bool ReportError(const char* text) { return Report(CODEC_MESSAGE_ERROR, text); }
    // Returns the previous setting.
    bool SetReporting(bool on);
    // Closes the stream, which deletes it.
    void CloseStream();
    // Writes the whole block, asking the disk-full question while the disk takes less.
    bool WriteWithRetry(const void* data, uint64_t size);

protected:
    void SetState(int state) { state_ = state; }
    void SetLineCounter(int counter) { lineCounter_ = counter; }
    void AdvanceLineCounter() { ++lineCounter_; }
    void ResetImageInfo(std::unique_ptr<ImageInfo> info) { info_ = std::move(info); }
    // Reads exactly size bytes; false at a short read.
    bool ReadBytes(void* buffer, uint64_t size);

private:
    int state_ = CODEC_FAILED;
    IxaFile* stream_ = nullptr;
    bool reporting_ = true;
    std::unique_ptr<ImageInfo> info_;
    int lineCounter_ = 0;
};
