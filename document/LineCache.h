#pragma once

#include "imagelib/PixelFormat.h"

#include <cstdint>
#include <memory>

// A fixed set of slots within a byte budget.
class Cache {
public:
    virtual ~Cache() = default;
    virtual int GetCount() const = 0;
    int64_t GetBudget() const { return budget_; }

protected:
    explicit Cache(int64_t budget) : budget_(budget) {}
    int64_t budget_;
};

// One slot of the line cache: a part of one output line.
struct LineCacheInfo {
    uint8_t* buffer = nullptr;
    int x = 0;     // first column held
    int line = -1; // output line held; -1 none
    int count = 0; // columns held
};

// What the cached lines were transformed for: one source with one crop and orientation.
struct LineCacheOwner {
    const void* source = nullptr;
    int cropX = 0;
    int cropY = 0;
    int cropWidth = 0;
    int cropHeight = 0;
    int orientation = 0;

    bool operator==(const LineCacheOwner& other) const;
};

// Whatever delivers transformed lines to the line cache.
class TransformedLineSource {
public:
    virtual ~TransformedLineSource() = default;
    // Writes count pixels of output line y from column x into out, in the line format.
    virtual void GetTransformedLine(int x, int y, int count, uint8_t* out) const = 0;
    // The format of the delivered lines; 0 when there are none.
    virtual PixelFormat GetLinePixelFormat() const = 0;
    virtual void GetOutputSize(int& width, int& height) const = 0;
    // What the lines are now transformed for: cached lines of another owner are stale.
    virtual LineCacheOwner GetLineCacheOwner() const = 0;
};

// A run of columns of one output line.
struct LineRequest {
    int x;
    int line;
    int count;
};

// Transformed output lines of the current source, direct-mapped by line number, so that a
// method walking down the image with a window of rows transforms each row once.
class LineCache : public Cache {
public:
    static constexpr int64_t kDefaultBudgetBytes = 4194304;
    static constexpr int kMaxLines = 4096;

    LineCache();

    // Drops every line; format 0 or width 0 leaves the cache without storage. A budget of 0
    // keeps the present one. False, and no storage, when a line takes more than an image's
    // share of the memory or cannot be allocated.
    bool Configure(int width, PixelFormat format, int64_t budget);
    // Pixels x .. x + count - 1 of an output line in the line format, fetched where missing;
    // valid until the next request. None for a request outside the configured line.
    const uint8_t* GetLine(const TransformedLineSource& source, const LineRequest& request);

    int GetCount() const override { return lineCount_; }
    PixelFormat GetPixelFormat() const { return format_; }
    int GetWidth() const { return width_; }
    int64_t GetBytesPerLine() const { return bytesPerLine_; }
    static int GetMaxLines() { return kMaxLines; }
    int GetLineCount() const { return lineCount_; }
    const LineCacheInfo& GetInfo(int index) const { return slots_[index]; }
    const LineCacheOwner& GetOwner() const { return owner_; }
    void SetOwner(const LineCacheOwner& owner) { owner_ = owner; }

private:
    LineCacheInfo& GetSlot(const LineRequest& request);
    void Fill(const TransformedLineSource& source, const LineCacheInfo& slot, int x, int count);
    void ResetSlots();

    PixelFormat format_ = 0;
    std::unique_ptr<uint8_t[]> storage_;
    int width_ = 0;
    int lineCount_ = 0;
    int bitsPerPixel_ = 0;
    int64_t bytesPerLine_ = 0;
    std::unique_ptr<LineCacheInfo[]> slots_;
    LineCacheOwner owner_;
};

// The process-wide line cache.
LineCache& TheLineCache();
// Configures the line cache for the source's output width and line format; false when its
// lines get no storage (see LineCache::Configure), and the cache then serves no source.
bool ConfigureLineCacheFor(const TransformedLineSource& source);
// Whether the cached lines are those of the source as it is now transformed.
bool IsLineCacheConfiguredFor(const TransformedLineSource& source);
// The cached pixels of the current source; see LineCache::GetLine.
const uint8_t* GetCachedSourceLine(const TransformedLineSource& source, int x, int line, int count);
