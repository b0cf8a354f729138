#pragma once

#include "imagelib/PixelFormat.h"
#include "imagelib/PtrList.h"

#include <cstdint>
#include <memory>

struct IxaRect;

// What a read outside the image returns.
enum ImageEdgeMode : int32_t {
    kEdgeMirror = 0, // reflected about the edge pixel, which is not repeated
    kEdgeClamp = 1,  // the edge pixel repeated
    kEdgeWrap = 2,   // the image tiled
};

// Pixel access of the own methods in one 8-bit-per-channel format (not 16-bit channels like
// ImageAccessorBase): single pixels and runs with an edge mode outside the image, bilinear
// samples, windows of consecutive rows per caller key that slide down without copying rows, and
// a locked buffer for writing a run. Subclasses supply the size and the raw reads and writes.
// Used by one thread at a time.
class ImageAccessor {
public:
    explicit ImageAccessor(PixelFormat format = PF_ARGB_32,
                           ImageEdgeMode columnEdgeMode = kEdgeMirror,
                           ImageEdgeMode rowEdgeMode = kEdgeMirror);
    virtual ~ImageAccessor();
    ImageAccessor(const ImageAccessor&) = delete;
    ImageAccessor& operator=(const ImageAccessor&) = delete;

    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;

    PixelFormat GetFormat() const { return format_; }
    int GetBytesPerPixel() const { return bytesPerPixel_; }
    ImageEdgeMode GetColumnEdgeMode() const { return columnEdgeMode_; }
    ImageEdgeMode GetRowEdgeMode() const { return rowEdgeMode_; }

    // Counts a user of the row windows; the last Release frees every window.
    virtual void Acquire();
    // Frees the windows of key and, when no user is left, all windows.
    virtual void Release(int32_t key);

    // The pixel at a fractional position, mixed from its four neighbours in 1/4096 steps.
    virtual void SampleBilinear(double x, double y, uint8_t* out);
    virtual void ReadPixel(int x, int y, uint8_t* out);
    // Reads count pixels of row y from column x; what lies outside follows the edge modes.
    virtual void ReadPixels(int x, int y, int count, uint8_t* out);
    // Row pointers of the window rectangle (rows height apart from y, width pixels from x), kept
    // for key until its next call; rows already held are reused. Null when memory runs out.
    virtual uint8_t** GetRows(const IxaRect& rectangle, int32_t key);

    virtual void WritePixel(int x, int y, const uint8_t* pixel);
    virtual void WritePixels(int x, int y, int count, const uint8_t* pixels);
    // A buffer for count pixels to be written at (x, y) by CommitWriteBuffer; null when memory
    // runs out or count is below 1.
    virtual uint8_t* LockWriteBuffer(int x, int y, int count);
    virtual void CommitWriteBuffer();

    // Maps a coordinate onto 0..size-1 by an edge mode; 0 for an unknown mode or an empty size.
    static int64_t MapCoordinate(int64_t a, int64_t size, int32_t mode);

protected:
    // Reads count pixels that lie inside the image.
    virtual void ReadRaw(int x, int y, int count, uint8_t* out) = 0;
    virtual void WriteRaw(int x, int y, int count, const uint8_t* pixels) = 0;

private:
    // A window of consecutive rows kept for one caller key: one block holding the row pointers
    // followed by the rows.
    struct ScanLineCache {
        explicit ScanLineCache(int32_t cacheKey) : key(cacheKey) {}
        uint8_t** Rows() const { return reinterpret_cast<uint8_t**>(block.get()); }

        int32_t key;
        int width = 0;
        int rowCount = 0;
        bool holdsRows = false;
        int x = 0;
        int firstRow = 0;
        std::unique_ptr<uint8_t[]> block;
        int64_t blockCapacity = 0;
    };

    ScanLineCache& CacheFor(int32_t key);
    void DeleteCachesWithKey(int32_t key);

    ImageEdgeMode columnEdgeMode_;
    ImageEdgeMode rowEdgeMode_;
    PixelFormat format_;
    int bytesPerPixel_;
    DynList<ScanLineCache> caches_;
    std::unique_ptr<uint8_t[]> writeBuffer_;
    int64_t writeCapacity_ = 0;
    bool writeLocked_ = false;
    int lockedCount_ = 0;
    int lockedX_ = 0;
    int lockedY_ = 0;
    int32_t acquireCount_ = 0;
};
