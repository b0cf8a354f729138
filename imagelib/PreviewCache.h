#pragma once

#include "imagelib/IxaPoint.h"
#include "imagelib/IxaRect.h"
#include "imagelib/PtrList.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class ImageAccessorBase;

// The last rendered preview results as 16-bit channel rows under a 32-bit key, so that a region
// rendered before with the same image and settings is shown again without resizing. Not locked:
// only one resize runs at a time.
class PreviewCache {
public:
    // Results kept; storing one more drops the least recently used.
    static constexpr int kMaxEntries = 11;

    PreviewCache() = default;
    virtual ~PreviewCache();
    PreviewCache(const PreviewCache&) = delete;
    PreviewCache& operator=(const PreviewCache&) = delete;

    // Writes the rows stored under the key into the accessor from the position on and returns
    // their number; 0 when the key is absent or its rows do not fit the accessor.
    int Get(ImageAccessorBase& accessor, const IxaPoint& position, std::uint32_t key);
    // Stores the rectangle's rows read from the accessor under the key, replacing what the key
    // held.
    void Put(ImageAccessorBase& accessor, const IxaRect& rect, std::uint32_t key);

    int GetCount() const { return entries_.GetCount(); }

private:
    // One stored result; without rows (height 0) when they could not be allocated.
    class CacheImage {
    public:
        CacheImage(ImageAccessorBase& accessor, const IxaRect& rect, std::uint32_t key);

        std::uint32_t GetKey() const { return key_; }
        int GetHeight() const { return height_; }
        bool FitsInto(const ImageAccessorBase& accessor, const IxaPoint& position) const;
        void WriteInto(ImageAccessorBase& accessor, const IxaPoint& position) const;

    private:
        // Channel values before row index.
        std::size_t RowOffset(int index) const;

        int width_;
        int height_;
        int channels_;
        std::uint32_t key_;
        std::unique_ptr<std::uint16_t[]> rows_;
    };

    int IndexOfKey(std::uint32_t key) const;

    // Front is the most recently used.
    DynList<CacheImage> entries_;
};
