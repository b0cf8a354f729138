#include "document/LineCache.h"

#include "platform/ProcessInfo.h"

#include <algorithm>
#include <new>

bool LineCacheOwner::operator==(const LineCacheOwner& other) const {
    return source == other.source && cropX == other.cropX && cropY == other.cropY &&
           cropWidth == other.cropWidth && cropHeight == other.cropHeight &&
           orientation == other.orientation;
}

LineCache::LineCache()
    : Cache(kDefaultBudgetBytes), slots_(std::make_unique<LineCacheInfo[]>(kMaxLines)) {}

void LineCache::ResetSlots() {
    for (int i = 0; i < kMaxLines; ++i)
        slots_[i] = LineCacheInfo();
}

bool LineCache::Configure(int width, PixelFormat format, int64_t budget) {
    owner_ = LineCacheOwner();
    storage_.reset();
    lineCount_ = 0;
    bytesPerLine_ = 0;
    ResetSlots();
    if (format == 0) {
        format_ = 0;
        width_ = 0;
        bitsPerPixel_ = 0;
        return true;
    }
    if (budget > 0)
        budget_ = budget;
    width_ = width;
    format_ = format;
    bitsPerPixel_ = GetBitsPerPixel(format);
    // A source that is not open has no width, and lines of formats smaller than a byte per
    // pixel are never transformed; neither gets storage.
    if (width_ <= 0 || bitsPerPixel_ <= 0 || bitsPerPixel_ % 8 != 0)
        return true;
    bytesPerLine_ = (static_cast<int64_t>(width_) * bitsPerPixel_ + 7) / 8;
    const int64_t lines =
        std::min<int64_t>((budget_ + bytesPerLine_ - 1) / bytesPerLine_, kMaxLines);
    const int64_t count = std::max<int64_t>(lines, 1);
    // The width may be one a few bytes of a file declared before its pixels were read: a line
    // wider than an image may take is never allocated.
    if (static_cast<uint64_t>(bytesPerLine_) > SIZE_MAX / static_cast<uint64_t>(count) ||
        !FitsInImageMemoryShare(static_cast<uint64_t>(bytesPerLine_)))
        return false;
    storage_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(bytesPerLine_ * count)]);
    if (storage_ == nullptr)
        return false;
    lineCount_ = static_cast<int>(count);
    return true;
}

LineCacheInfo& LineCache::GetSlot(const LineRequest& request) {
    const int index = request.line % lineCount_;
    LineCacheInfo& slot = slots_[index];
    if (slot.line != request.line) {
        slot.buffer = storage_.get() + static_cast<int64_t>(index) * bytesPerLine_;
        slot.line = -1;
        slot.x = 0;
        slot.count = 0;
    }
    return slot;
}

void LineCache::Fill(const TransformedLineSource& source, const LineCacheInfo& slot, int x,
                     int count) {
    uint8_t* at = slot.buffer + static_cast<int64_t>(x) * bitsPerPixel_ / 8;
    source.GetTransformedLine(x, slot.line, count, at);
}

const uint8_t* LineCache::GetLine(const TransformedLineSource& source, const LineRequest& request) {
    if (lineCount_ == 0 || request.line < 0 || request.x < 0 || request.count <= 0 ||
        request.count > width_ - request.x)
        return nullptr;
    LineCacheInfo& slot = GetSlot(request);
    const int rx = request.x;
    const int re = request.x + request.count - 1;
    const int hx = slot.x;
    const int he = slot.x + slot.count - 1;
    if (slot.line != request.line || slot.count == 0 || rx > he) {
        slot.line = request.line;
        slot.x = rx;
        slot.count = request.count;
        Fill(source, slot, rx, request.count);
    } else if (rx >= hx && re <= he) {
        // Everything asked for is held.
    } else if (rx < hx && re > he) {
        // Both ends are missing: fetch the whole request, which then is what the slot holds.
        slot.x = rx;
        slot.count = request.count;
        Fill(source, slot, rx, request.count);
    } else if (rx < hx) {
        // Left of the held span, any gap to it included, so that the slot stays one run.
        Fill(source, slot, rx, hx - rx);
        slot.count = he - rx + 1;
        slot.x = rx;
    } else {
        Fill(source, slot, he + 1, re - he);
        slot.count = re - hx + 1;
    }
    return slot.buffer + static_cast<int64_t>(rx) * bitsPerPixel_ / 8;
}

LineCache& TheLineCache() {
    static LineCache cache;
    return cache;
}

bool ConfigureLineCacheFor(const TransformedLineSource& source) {
    const PixelFormat format = source.GetLinePixelFormat();
    if (format == 0)
        return TheLineCache().Configure(0, 0, 0);
    int width = 0;
    int height = 0;
    source.GetOutputSize(width, height);
    if (!TheLineCache().Configure(width, format, 0))
        return false;
    TheLineCache().SetOwner(source.GetLineCacheOwner());
    return true;
}

bool IsLineCacheConfiguredFor(const TransformedLineSource& source) {
    const LineCache& cache = TheLineCache();
    int width = 0;
    int height = 0;
    source.GetOutputSize(width, height);
    return cache.GetPixelFormat() == source.GetLinePixelFormat() && cache.GetWidth() == width &&
           cache.GetOwner() == source.GetLineCacheOwner();
}

const uint8_t* GetCachedSourceLine(const TransformedLineSource& source, int x, int line,
                                   int count) {
    return TheLineCache().GetLine(source, LineRequest{x, line, count});
}
