/*
 * Keeps up to kMaxEntries rectangles of 16-bit channel values, read from an accessor under 32-bit
 * keys, in a list whose front is the most recently used. Put reads a rectangle row by row into a
 * new CacheImage. It drops any entry already under the key and evicts the back entry when the list
 * is full. Get finds the key, checks that the rows fit the target accessor, moves the entry to the
 * front and writes its rows back.
 */
#include "imagelib/PreviewCache.h"

#include "imagelib/ImageAccessorBase.h"

#include <cstddef>
#include <cstdint>
#include <new>

PreviewCache::~PreviewCache() {
    // The list does not release its entries when it is destroyed, so they are deleted here.
    entries_.DeleteAll();
}

int PreviewCache::Get(ImageAccessorBase& accessor, const IxaPoint& position, std::uint32_t key) {
    const int index = IndexOfKey(key);
    if (index < 0) {
        return 0;
    }
    const CacheImage* entry = entries_.GetAt(index);
    // Rows of another size or channel count would be written past the destination's rows.
    if (!entry->FitsInto(accessor, position)) {
        return 0;
    }
    // A hit moves to the front, so the back stays the least recently used, which Put evicts.
    entries_.Move(index, 0);
    entry->WriteInto(accessor, position);
    // An entry whose rows could not be allocated returns 0 here, as a miss does.
    return entry->GetHeight();
}

void PreviewCache::Put(ImageAccessorBase& accessor, const IxaRect& rect, std::uint32_t key) {
    // Computed in 64 bits so that y + height - 1 cannot overflow; a last row past INT32_MAX could
    // not be reached by the int row numbers the constructor passes.
    const std::int64_t lastRow = static_cast<std::int64_t>(rect.y) + rect.height - 1;
    if (rect.width <= 0 || rect.height <= 0 || lastRow > INT32_MAX) {
        return;
    }
    // Every entry with the key is deleted, so no key is held twice.
    for (int index = IndexOfKey(key); index >= 0; index = IndexOfKey(key)) {
        entries_.DeleteAt(index);
    }
    if (entries_.GetCount() >= kMaxEntries) {
        entries_.DeleteAt(entries_.GetCount() - 1);
    }
    // The entry is owned by unique_ptr until the list takes the pointer; from then on the list
    // deletes it.
    auto entry = std::make_unique<CacheImage>(accessor, rect, key);
    entries_.InsertAt(0, entry.release());
}

int PreviewCache::IndexOfKey(std::uint32_t key) const {
    for (int i = 0; i < entries_.GetCount(); ++i) {
        if (entries_.GetAt(i)->GetKey() == key) {
            return i;
        }
    }
    return -1;
}

PreviewCache::CacheImage::CacheImage(ImageAccessorBase& accessor, const IxaRect& rect,
                                     std::uint32_t key)
    : width_(rect.width), height_(rect.height), channels_(accessor.GetChannelCount()), key_(key) {
    const std::uint64_t pixels =
        static_cast<std::uint64_t>(width_) * static_cast<std::uint64_t>(height_);
    // The bound keeps RowOffset(height_) values of 2 bytes each within size_t; 1000 by 1000 pixels
    // of 3 channels need 3,000,000 values, that is 6,000,000 bytes.
    if (channels_ > 0 &&
        pixels <= SIZE_MAX / sizeof(std::uint16_t) / static_cast<unsigned>(channels_)) {
        rows_.reset(new (std::nothrow) std::uint16_t[RowOffset(height_)]);
    }
    if (!rows_) {
        // Still stored, so that the key is found; it delivers no rows.
        height_ = 0;
        return;
    }
    for (int i = 0; i < height_; ++i) {
        accessor.ReadRow(rect.x, width_, rect.y + i, rows_.get() + RowOffset(i));
    }
}

bool PreviewCache::CacheImage::FitsInto(const ImageAccessorBase& accessor,
                                        const IxaPoint& position) const {
    // The sums are 64-bit so that a position near INT_MAX plus the width cannot wrap past the
    // check.
    return channels_ == accessor.GetChannelCount() && position.x >= 0 && position.y >= 0 &&
           static_cast<std::int64_t>(position.x) + width_ <= accessor.GetWidth() &&
           static_cast<std::int64_t>(position.y) + height_ <= accessor.GetHeight();
}

void PreviewCache::CacheImage::WriteInto(ImageAccessorBase& accessor,
                                         const IxaPoint& position) const {
    for (int i = 0; i < height_; ++i) {
        accessor.WriteRow(position.x, width_, position.y + i, rows_.get() + RowOffset(i));
    }
}

std::size_t PreviewCache::CacheImage::RowOffset(int index) const {
    // Row 2 of a 100-pixel, 3-channel entry starts at value 2 * 100 * 3 = 600.
    return static_cast<std::size_t>(index) * static_cast<std::size_t>(width_) *
           static_cast<std::size_t>(channels_);
}
