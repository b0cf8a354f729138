/*
 * Reads and writes an image's pixels in its pixel format through ReadRaw and WriteRaw, mapping
 * coordinates outside the image by the column and row edge modes. GetRows returns a window of row
 * pointers from a scan-line cache chosen by key. When that window moves up or down at the same
 * left column, its rows are rotated and only rows new to it are read. Acquire and Release count
 * users; Release drops the caches of its key, and all caches once the count reaches zero. Writes
 * go directly, or through one buffer taken by LockWriteBuffer and written out by
 * CommitWriteBuffer.
 */
#include "resize/ImageAccessor.h"

#include "imagelib/IxaRect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Bilinear weights have 12 fractional bits, so a product of two weights carries 24, and a channel
// of 255 times 4096 × 4096 still fits in 32 bits.
constexpr int kBilinearShift12 = 12;
constexpr int64_t kBilinearOne12 = int64_t{1} << kBilinearShift12;
// The widest pixel of the format table.
constexpr int kMaxBytesPerPixel = 8;
// Positions beyond this are outside every image and keep the arithmetic inside 64 bits.
constexpr double kMaxSamplePosition = 1e9;

constexpr int64_t kBlockGranularity = 1024;
// A row block larger than this is given back when it is more than 8 times what a window needs.
constexpr int64_t kRowBlockKeepLimit = 256 * 1024;
constexpr int64_t kRowBlockOversize = 8;
// A write buffer larger than this is never reused.
constexpr int64_t kWriteBufferKeepLimit = 64 * 1024;

// 1500 bytes become 2048; 1024 stays 1024.
int64_t RoundUpToBlock(int64_t bytes) {
    return (bytes + kBlockGranularity - 1) / kBlockGranularity * kBlockGranularity;
}

// −3 with n 5 gives 2 rather than −3.
int64_t NonNegativeRemainder(int64_t a, int64_t n) {
    const int64_t r = a % n;
    return r < 0 ? r + n : r;
}

// A failed allocation returns null instead of throwing; every caller checks for it.
std::unique_ptr<uint8_t[]> AllocateBytes(int64_t bytes) {
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]);
}

} // namespace

// Bits per pixel are rounded up to whole bytes: 24 bits give 3, 1 bit gives 1.
ImageAccessor::ImageAccessor(PixelFormat format, ImageEdgeMode columnEdgeMode,
                             ImageEdgeMode rowEdgeMode)
    : columnEdgeMode_(columnEdgeMode), rowEdgeMode_(rowEdgeMode), format_(format),
      bytesPerPixel_((GetBitsPerPixel(format) + 7) / 8) {}

ImageAccessor::~ImageAccessor() {
    caches_.DeleteAll();
}

// An empty size and an unknown mode give 0. Mirroring reflects without repeating the edge pixel,
// with period 2·size − 2: for size 4, −1 maps to 1, 4 to 2 and 5 to 1, and a size of 1 maps
// everything to 0.
int64_t ImageAccessor::MapCoordinate(int64_t a, int64_t size, int32_t mode) {
    if (size <= 0) {
        return 0;
    }
    switch (mode) {
    case kEdgeMirror: {
        const int64_t period = 2 * size - 2;
        const int64_t d = period == 0 ? 0 : NonNegativeRemainder(a, period);
        return d < size ? d : period - d;
    }
    case kEdgeClamp:
        return std::clamp<int64_t>(a, 0, size - 1);
    // Wrapping maps −1 to size − 1.
    case kEdgeWrap:
        return NonNegativeRemainder(a, size);
    default:
        return 0;
    }
}

void ImageAccessor::Acquire() {
    ++acquireCount_;
}

void ImageAccessor::Release(int32_t key) {
    --acquireCount_;
    DeleteCachesWithKey(key);
    // The count is reset to 0 so an unmatched Release never leaves it negative.
    if (acquireCount_ <= 0) {
        acquireCount_ = 0;
        caches_.DeleteAll();
    }
}

void ImageAccessor::SampleBilinear(double x, double y, uint8_t* out) {
    // Clamping to ±1e9 keeps the floored positions inside int for ReadPixels and 4096 times the
    // position inside 64 bits.
    x = std::clamp(x, -kMaxSamplePosition, kMaxSamplePosition);
    y = std::clamp(y, -kMaxSamplePosition, kMaxSamplePosition);
    // For x 2.3: floor 2, trunc(−9420.8) = −9420, fraction 9420 − 8192 = 1228. For x −1.5: floor
    // −2, fraction 8192 − 6144 = 2048.
    const int64_t x0 = static_cast<int64_t>(std::floor(x));
    const int64_t y0 = static_cast<int64_t>(std::floor(y));
    // The fractions in 1/4096, truncated the way the positions scale.
    const int64_t fx = -kBilinearOne12 * x0 - static_cast<int64_t>(std::trunc(-4096.0 * x));
    const int64_t fy = -kBilinearOne12 * y0 - static_cast<int64_t>(std::trunc(-4096.0 * y));

    uint8_t p00[kMaxBytesPerPixel];
    uint8_t p10[kMaxBytesPerPixel];
    uint8_t p01[kMaxBytesPerPixel];
    uint8_t p11[kMaxBytesPerPixel];
    const int column = static_cast<int>(x0);
    const int row = static_cast<int>(y0);
    // The four neighbours go through ReadPixels, so pixels past an edge follow the edge modes.
    ReadPixels(column, row, 1, p00);
    ReadPixels(column + 1, row, 1, p10);
    ReadPixels(column, row + 1, 1, p01);
    ReadPixels(column + 1, row + 1, 1, p11);

    const uint32_t wx1 = static_cast<uint32_t>(fx);
    const uint32_t wx0 = static_cast<uint32_t>(kBilinearOne12 - fx);
    const uint32_t wy1 = static_cast<uint32_t>(fy);
    const uint32_t wy0 = static_cast<uint32_t>(kBilinearOne12 - fy);
    for (int i = 0; i < bytesPerPixel_; ++i) {
        const uint32_t lower = (p01[i] * wx0 + p11[i] * wx1) * wy1;
        const uint32_t upper = (p00[i] * wx0 + p10[i] * wx1) * wy0;
        // The weighted sum is truncated, not rounded.
        out[i] = static_cast<uint8_t>((lower + upper) >> (2 * kBilinearShift12));
    }
}

void ImageAccessor::ReadPixel(int x, int y, uint8_t* out) {
    ReadPixels(x, y, 1, out);
}

void ImageAccessor::ReadPixels(int x, int y, int count, uint8_t* out) {
    if (count <= 0) {
        return;
    }
    const int64_t width = GetWidth();
    const int64_t height = GetHeight();
    // An empty image reads as zero bytes.
    if (width <= 0 || height <= 0) {
        std::memset(out, 0, static_cast<size_t>(count) * bytesPerPixel_);
        return;
    }
    // Only an out-of-range row is mapped. Columns are mapped pixel by pixel while out of range and
    // read in runs up to the right edge while inside. Width 10, x −2 and count 14 read two mapped
    // pixels, a run of 10, then two more mapped pixels.
    const int row =
        static_cast<int>(y >= 0 && y < height ? y : MapCoordinate(y, height, rowEdgeMode_));
    int64_t column = x;
    int64_t remaining = count;
    while (remaining > 0) {
        if (column < 0 || column >= width) {
            ReadRaw(static_cast<int>(MapCoordinate(column, width, columnEdgeMode_)), row, 1, out);
            ++column;
            --remaining;
            out += bytesPerPixel_;
            continue;
        }
        const int64_t run = std::min(remaining, width - column);
        ReadRaw(static_cast<int>(column), row, static_cast<int>(run), out);
        column += run;
        remaining -= run;
        out += run * bytesPerPixel_;
    }
}

uint8_t** ImageAccessor::GetRows(const IxaRect& rectangle, int32_t key) {
    if (rectangle.width < 1 || rectangle.height < 1) {
        return nullptr;
    }
    ScanLineCache& cache = CacheFor(key);
    const int64_t width = rectangle.width;
    const int64_t height = rectangle.height;
    const int64_t rowBytes = width * bytesPerPixel_;
    const int64_t pointerBytes = height * static_cast<int64_t>(sizeof(uint8_t*));
    // The window's rows and its pointer array must stay below half of the int64 range; otherwise
    // no rows are returned.
    if (rowBytes > (std::numeric_limits<int64_t>::max() / 2 - pointerBytes) / height) {
        return nullptr;
    }
    // The block holds the pointer array first, then the rows.
    const int64_t needed = height * rowBytes + pointerBytes;

    // An existing block is kept if it is large enough and either at most 256 KiB or at most 8
    // times the need: a 4 MiB block is kept for 600 KiB but replaced for 300 KiB.
    const bool keepBlock = cache.block && cache.blockCapacity >= needed &&
                           (cache.blockCapacity <= kRowBlockKeepLimit ||
                            cache.blockCapacity <= kRowBlockOversize * needed);
    if (!keepBlock) {
        cache.block.reset();
        cache.blockCapacity = 0;
        cache.holdsRows = false;
        const int64_t capacity = RoundUpToBlock(needed);
        cache.block = AllocateBytes(capacity);
        if (!cache.block) {
            return nullptr;
        }
        cache.blockCapacity = capacity;
    }
    uint8_t** rows = cache.Rows();
    // The pointers are rebuilt when the block is new, the window got wider or its row count
    // changed. A narrower window keeps the old pointers, whose spacing is still at least a row.
    // Clearing holdsRows forces every row to be read.
    if (!keepBlock || rectangle.width > cache.width || rectangle.height != cache.rowCount) {
        uint8_t* firstRow = cache.block.get() + pointerBytes;
        for (int64_t i = 0; i < height; ++i) {
            rows[i] = firstRow + i * rowBytes;
        }
        cache.holdsRows = false;
    }

    // Rows [readFrom, readTo) of the window still have to be read.
    int64_t readFrom = 0;
    int64_t readTo = height;
    // Reuse needs the same left column. With height 5, moving the first row from 10 to 12 rotates
    // the pointers left by 2, so old rows 12 to 14 come first and only the last two are read.
    // Moving to 8 rotates right by 2 and reads the first two, and a move of a full height or more
    // reads all rows.
    if (cache.holdsRows && cache.x == rectangle.x) {
        const int64_t oldFirst = cache.firstRow;
        const int64_t newFirst = rectangle.y;
        const int64_t shift = newFirst - oldFirst;
        if (shift == 0) {
            readTo = 0;
        } else if (shift > 0 && shift < height) {
            std::rotate(rows, rows + shift, rows + height);
            readFrom = height - shift;
        } else if (shift < 0 && -shift < height) {
            std::rotate(rows, rows + (height + shift), rows + height);
            readTo = -shift;
        }
    }
    for (int64_t d = readFrom; d < readTo; ++d) {
        ReadPixels(rectangle.x, static_cast<int>(rectangle.y + d), rectangle.width, rows[d]);
    }
    cache.x = rectangle.x;
    cache.firstRow = rectangle.y;
    cache.width = rectangle.width;
    cache.rowCount = rectangle.height;
    cache.holdsRows = true;
    return rows;
}

void ImageAccessor::WritePixel(int x, int y, const uint8_t* pixel) {
    WritePixels(x, y, 1, pixel);
}

void ImageAccessor::WritePixels(int x, int y, int count, const uint8_t* pixels) {
    WriteRaw(x, y, count, pixels);
}

uint8_t* ImageAccessor::LockWriteBuffer(int x, int y, int count) {
    // Cleared first, so a failed lock leaves CommitWriteBuffer with nothing to write.
    writeLocked_ = false;
    if (count < 1) {
        return nullptr;
    }
    const int64_t needed = static_cast<int64_t>(count) * bytesPerPixel_;
    // A buffer is reused while it is large enough and at most 64 KiB; a larger one is replaced on
    // every lock.
    if (!writeBuffer_ || writeCapacity_ < needed || writeCapacity_ > kWriteBufferKeepLimit) {
        writeBuffer_.reset();
        writeCapacity_ = 0;
        const int64_t capacity = RoundUpToBlock(needed);
        writeBuffer_ = AllocateBytes(capacity);
        if (!writeBuffer_) {
            return nullptr;
        }
        writeCapacity_ = capacity;
    }
    lockedX_ = x;
    lockedY_ = y;
    lockedCount_ = count;
    writeLocked_ = true;
    return writeBuffer_.get();
}

void ImageAccessor::CommitWriteBuffer() {
    if (!writeLocked_) {
        return;
    }
    // The lock is cleared before writing, so a second commit writes nothing.
    writeLocked_ = false;
    WriteRaw(lockedX_, lockedY_, lockedCount_, writeBuffer_.get());
}

ImageAccessor::ScanLineCache& ImageAccessor::CacheFor(int32_t key) {
    // Linear search by key; an unknown key gets a new, empty cache whose pointer passes to
    // caches_.
    for (int i = 0; i < caches_.GetCount(); ++i) {
        if (caches_[i]->key == key) {
            return *caches_[i];
        }
    }
    auto cache = std::make_unique<ScanLineCache>(key);
    ScanLineCache& added = *cache;
    caches_.Add(cache.release());
    return added;
}

void ImageAccessor::DeleteCachesWithKey(int32_t key) {
    // Walking backwards keeps deletions from shifting entries not yet checked.
    for (int i = caches_.GetCount() - 1; i >= 0; --i) {
        if (caches_[i]->key == key) {
            caches_.DeleteAt(i);
        }
    }
}
