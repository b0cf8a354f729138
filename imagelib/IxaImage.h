#pragma once

#include "imagelib/DrawFlags.h"
#include "imagelib/PixelFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class wxDC;
struct IxaRect;
struct IxaRectF;

// A rectangle of pixels in one pixel format, stored row by row with a signed stride (negative
// for rows stored upward), owning its pixels or viewing pixels owned by somebody else.
class IxaImage {
public:
    IxaImage();
    explicit IxaImage(PixelFormat format);
    // As Allocate; the image is empty when that fails.
    IxaImage(int width, int height, PixelFormat format, int stride = 0);
    // As Attach.
    IxaImage(void* pixels, int width, int height, PixelFormat format, int stride = 0);
    virtual ~IxaImage();
    IxaImage(const IxaImage&) = delete;
    IxaImage& operator=(const IxaImage&) = delete;
    // Moving hands over the pixels and their ownership and leaves the other image empty.
    IxaImage(IxaImage&& other) noexcept;
    IxaImage& operator=(IxaImage&& other) noexcept;

    // A new image with its own buffer; none when the sizes are invalid or memory runs out.
    static std::unique_ptr<IxaImage> Create(int width, int height, PixelFormat format,
                                            int stride = 0);
    // Stride 0 means the default stride. A buffer of the same byte count is kept with its
    // contents. False for negative sizes, an invalid format, a stride shorter than a row, a
    // size that does not fit, or a failed allocation; the image then has no pixels.
    bool Allocate(int width, int height, PixelFormat format, int stride = 0);
    bool Resize(int width, int height, int stride = 0);
    // Views pixels owned by somebody else; invalid sizes or no pixels leave the image empty.
    void Attach(void* pixels, int width, int height, PixelFormat format, int stride = 0);
    // Views a rectangle of another image, clipped to it; a rectangle of a sub-byte format
    // that does not start on a byte leaves the image empty.
    void AttachSubImage(const IxaImage& image, int x, int y, int width, int height);

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    int GetStride() const { return stride_; }
    PixelFormat GetPixelFormat() const { return format_; }
    int GetBitsPerPixel() const;
    uint8_t* GetPixels() const { return pixels_; }
    bool OwnsPixels() const { return ownedBuffer_ != nullptr; }
    // No pixels to read or write: zero width or height, or no buffer.
    bool IsEmpty() const;
    // Start of row y, which must lie inside a non-empty image.
    uint8_t* GetRow(int y) const { return pixels_ + static_cast<ptrdiff_t>(y) * stride_; }

    // Raw values; reads outside the image are clamped (wrapped with kDrawWrap), writes outside
    // are skipped (wrapped with kDrawWrap). An empty image reads 0 and writes nothing.
    uint32_t GetPixel(int x, int y, DrawFlags flags = 0) const;
    uint64_t GetPixel64(int x, int y, DrawFlags flags = 0) const;
    void SetPixel(int x, int y, uint32_t value, DrawFlags flags = 0);
    void SetPixel64(int x, int y, uint64_t value, DrawFlags flags = 0);
    uint32_t GetPixelArgb(int x, int y, DrawFlags flags = 0) const;
    void SetPixelArgb(int x, int y, uint32_t argb);
    // The raw value of this image's format for an ARGB colour.
    uint64_t FromArgb(uint32_t argb) const;

    // Drawing. Colours are ARGB. BlendPixel, FillRect and the lines write into this image; the
    // draw operations draw this image into a destination, touching only what lies inside both.
    // Combines one colour into one pixel by the blend op, source alpha and transparency.
    void BlendPixel(int x, int y, uint32_t argb, DrawFlags flags);
    // BlendPixel with a colour given as a raw value of this image's format.
    void BlendPixelNative(int x, int y, uint64_t value, DrawFlags flags);
    // Draws a rectangle of this image unscaled at (x, y) of the destination.
    void DrawRect(const IxaRect& source, IxaImage& destination, int x, int y,
                  DrawFlags flags) const;
    void Draw(IxaImage& destination, int x, int y, DrawFlags flags) const;
    // Draws a source rectangle scaled into a destination rectangle: sampled when enlarging,
    // area averages when reducing.
    void StretchDrawRect(const IxaRectF& source, IxaImage& destination, int x, int y, int width,
                         int height, DrawFlags flags) const;
    void StretchDraw(IxaImage& destination, int x, int y, int width, int height,
                     DrawFlags flags) const;
    // The enlarging half of StretchDrawRect.
    void StretchDrawSampled(const IxaRectF& source, IxaImage& destination, int x, int y, int width,
                            int height, DrawFlags flags) const;
    // ARGB mean of an area given in 1/1024 pixel units.
    uint32_t AverageArea(const IxaRect& area, DrawFlags flags = 0) const;
    // ARGB from the 4 x 4 neighbourhood of a 16.16 position, weighted by the flags' filter.
    uint32_t SampleFiltered(int64_t x, int64_t y, DrawFlags flags) const;
    // Filled with kDrawFilled, else a one-pixel outline with each corner drawn once.
    void FillRect(int x, int y, int width, int height, uint32_t argb, DrawFlags flags);
    void DrawHorizontalLine(int x1, int x2, int y, uint32_t argb, DrawFlags flags);
    void DrawVerticalLine(int x, int y1, int y2, uint32_t argb, DrawFlags flags);
    // Shows the image at (x, y) of a device context.
    void DrawToDC(wxDC& dc, int x, int y) const;

private:
    struct Span;

    void Release();
    void MakeEmpty(PixelFormat format);
    void WrapOrClamp(int& x, int& y, DrawFlags flags) const;
    bool PlaceForWrite(int& x, int& y, DrawFlags flags) const;
    uint64_t ReadRaw(int x, int y) const;
    void WriteRaw(int x, int y, uint64_t value);
    uint32_t RawToArgb(uint64_t value) const;

    void CopySpan(const Span& span, IxaImage& destination) const;
    void MakeSpanOpaque(const Span& span);
    void BlendSpan32(const Span& span, IxaImage& destination, DrawFlags flags) const;
    void ConvertSpan(const Span& span, IxaImage& destination, DrawFlags flags) const;
    bool ReduceByBlocks(double sx, double sy, double sw, double sh, IxaImage& destination, int x,
                        int y, int width, int height, DrawFlags flags) const;
    void ReduceByAreas(double sx, double sy, double sw, double sh, IxaImage& destination, int x,
                       int y, int width, int height, DrawFlags flags) const;
    uint32_t AverageArea64(int64_t x0, int64_t y0, int64_t x1, int64_t y1, DrawFlags flags) const;
    void AccumulateSpan(int64_t row, int64_t x0, int64_t x1, DrawFlags flags,
                        int64_t sums[4]) const;
    void FillClipped(int64_t x, int64_t y, int64_t width, int64_t height, uint32_t argb,
                     DrawFlags flags);
    void FillBlended(int x, int y, int width, int height, uint32_t argb, DrawFlags flags);
    void FillSolid(int x, int y, int width, int height, uint32_t argb);

    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    uint8_t* pixels_ = nullptr;
    PixelFormat format_ = kDefaultPixelFormat;
    std::unique_ptr<uint8_t[]> ownedBuffer_;
};

// Weight of a sampling filter at a distance in 16.16 fixed point; 16384 = 1.0.
int FilterKernelWeight(int64_t distance, DrawFlags flags);
