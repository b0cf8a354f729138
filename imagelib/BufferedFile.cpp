/*
 * Serves reads from one lazily allocated window over the wrapped file, tracking two positions:
 * position_ is the logical one and wrappedPosition_ is where the wrapped file really stands, so a
 * seek is issued only when they differ. Read first uses what the window holds, refills it around
 * the position for requests up to three quarters of its capacity, and sends anything larger
 * straight to the wrapped file. FillBuffer places the window using a running average of the
 * reading direction. Write trims the window so it never returns bytes older than a write, and
 * MapView drops the window entirely.
 */
#include "imagelib/BufferedFile.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

// Requests above three quarters of the window are read directly.
constexpr int64_t kDirectReadAboveBytes = BufferedFile::kWindowCapacityBytes * 3 / 4;
// At most this much of a refilled window lies before the position (when reading backwards).
constexpr int64_t kMaxBackOffsetBytes = BufferedFile::kWindowCapacityBytes * 4 / 5;
// Weight of the newest access in the running average of the reading direction.
constexpr float kDirectionWeight = 0.7f;

} // namespace

// Starting from the wrapped file's own position lets the first SeekWrapped skip a seek; a negative
// size from the wrapped file counts as 0.
BufferedFile::BufferedFile(IxaFilePtr file, FileOpenMode mode)
    : IxaFile(mode), file_(std::move(file)) {
    wrappedPosition_ = file_->Tell();
    int64_t wrappedSize = mode == kFileCreateReadWrite ? 0 : file_->GetSize();
    size_ = wrappedSize > 0 ? wrappedSize : 0;
}

BufferedFile::~BufferedFile() = default;

int64_t BufferedFile::Read(void* buffer, int64_t count) {
    // The request is cut to the bytes left, so reading at or past the end returns 0.
    int64_t n = count < size_ - position_ ? count : size_ - position_;
    if (n <= 0)
        return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    int64_t delivered = 0;

    // With a window over 1000..2000 and position 1800, a 500-byte request takes 200 bytes here and
    // goes on with the other 300.
    if (IsInWindow(position_)) {
        int64_t held = windowStart_ + windowLength_ - position_;
        int64_t part = n < held ? n : held;
        CopyFromWindow(out, position_, part);
        position_ += part;
        if (part == n)
            return part;
        out += part;
        n -= part;
        delivered = part;
    } else if (position_ < windowStart_ && position_ + n > windowStart_ &&
               position_ + n <= windowStart_ + windowLength_) {
        // The request ends inside the window: its tail is served from the window before the
        // head is read (which may move the window).
        int64_t tail = position_ + n - windowStart_;
        // Window at 1000 holding 1000 bytes, position 900, request 300: tail is 200 and head 100.
        // If the head comes back short, only the head's count is reported.
        int64_t head = n - tail;
        CopyFromWindow(out + head, windowStart_, tail);
        int64_t got = Read(out, head);
        if (got < head)
            return got;
        position_ += tail;
        return n;
    }

    // A failed allocation returns only what was already delivered, and the next read tries again.
    if (!window_) {
        window_.reset(new (std::nothrow) uint8_t[kWindowCapacityBytes]);
        if (!window_)
            return delivered;
        windowCapacity_ = kWindowCapacityBytes;
    }
    // The limit is 98304 bytes. FillBuffer's result is not checked; only what the window actually
    // holds afterwards is used.
    if (n <= kDirectReadAboveBytes) {
        FillBuffer(position_);
        // After reading backwards the window may hold less past the position than asked for:
        // the window serves what it holds and the rest is read directly.
        int64_t held = IsInWindow(position_) ? windowStart_ + windowLength_ - position_ : 0;
        int64_t part = n < held ? n : held;
        CopyFromWindow(out, position_, part);
        position_ += part;
        out += part;
        n -= part;
        delivered += part;
        if (n == 0)
            return delivered;
    }
    return delivered + ReadDirect(out, n);
}

int64_t BufferedFile::Write(const void* buffer, int64_t count) {
    if (count <= 0)
        return 0;
    // A write overlapping the window cuts it to end at the write position: a window over
    // 1000..2000 written at 1500 keeps 1000..1500, and a write at or before its start empties it.
    if (position_ < windowStart_ + windowLength_ && position_ + count > windowStart_)
        windowLength_ = position_ > windowStart_ ? position_ - windowStart_ : 0;
    if (!SeekWrapped(position_))
        return 0;
    int64_t written = AdvanceBy(file_->Write(buffer, count));
    // Writing past the end grows the logical size.
    if (wrappedPosition_ > size_)
        size_ = wrappedPosition_;
    return written;
}

int64_t BufferedFile::Seek(int64_t offset, SeekOrigin origin) {
    position_ = ClampedSeekTarget(position_, size_, offset, origin);
    return position_;
}

const uint8_t* BufferedFile::MapView() {
    SeekWrapped(0);
    if (window_) {
        window_.reset();
        windowCapacity_ = 0;
        windowStart_ = 0;
        windowLength_ = 0;
        directionAverage_ = 0.0f;
        position_ = 0;
    }
    return file_->MapView();
}

void BufferedFile::UnmapView() {
    file_->UnmapView();
}

std::unique_ptr<IxaFileCopy> BufferedFile::CopyWhole() {
    return file_->CopyWhole();
}

void BufferedFile::GetName(IxaString& name) {
    file_->GetName(name);
}

void BufferedFile::CopyFromWindow(uint8_t* out, int64_t offset, int64_t count) const {
    // The offset and count must lie inside the window's held bytes.
    if (count > 0)
        std::memcpy(out, window_.get() + (offset - windowStart_), static_cast<size_t>(count));
}

int64_t BufferedFile::ReadDirect(uint8_t* out, int64_t count) {
    if (!SeekWrapped(position_))
        return 0;
    return AdvanceBy(file_->Read(out, count));
}

int64_t BufferedFile::AdvanceBy(int64_t transferred) {
    if (transferred < 0)
        transferred = 0;
    wrappedPosition_ += transferred;
    position_ += transferred;
    return transferred;
}

bool BufferedFile::SeekWrapped(int64_t offset) {
    // A wrapped position of -1 never equals a valid offset, so after a failure the next call
    // always seeks.
    if (wrappedPosition_ == offset)
        return true;
    wrappedPosition_ = file_->Seek(offset, kSeekFromStart);
    if (wrappedPosition_ == offset)
        return true;
    wrappedPosition_ = -1;
    return false;
}

bool BufferedFile::FillBuffer(int64_t position) {
    // A refill ahead of the old window counts +1, one behind it -1. The average moves 70% of the
    // way to the newest value: starting from 0, one backward refill gives -0.7 and puts about
    // 73400 bytes of the window before the position.
    float direction = position > windowStart_ ? 1.0f : (position == windowStart_ ? 0.0f : -1.0f);
    directionAverage_ = directionAverage_ + (direction - directionAverage_) * kDirectionWeight;
    int64_t back = static_cast<int64_t>(
        std::lround(-directionAverage_ * static_cast<float>(kMaxBackOffsetBytes)));
    // Forward reading makes the average positive, and the negative offset clamps to 0, so the
    // window starts at the position.
    back = back < 0 ? 0 : (back > kMaxBackOffsetBytes ? kMaxBackOffsetBytes : back);
    if (back > position)
        back = position;

    int64_t length = windowCapacity_ < size_ ? windowCapacity_ : size_;
    int64_t start = position - back;
    // Near the end the window slides back to end at the size: size 200000, position 150000 and no
    // back offset moves the start to 68928.
    if (start + length > size_)
        start = size_ - length;
    windowStart_ = start;
    windowLength_ = 0;
    if (!SeekWrapped(start))
        return false;
    // A short read keeps what arrived as the window and reports false.
    int64_t got = file_->Read(window_.get(), length);
    if (got < 0)
        got = 0;
    wrappedPosition_ += got;
    windowLength_ = got;
    return got == length;
}
