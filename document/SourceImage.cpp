/*
 * Delivers the output image of a source file line by line. Reading the header fills the
 * description, the transform's pixel crop and orientation decide which stored pixel each output
 * pixel shows, and the image cache holds the decoded stored pixels. Load or Reload set the line
 * format, which reconfigures the line cache, and then select the pixels in the image cache.
 * GetLinePixels reads through the line cache, while GetTransformedLine produces a line by reading
 * stored spans or single pixels into a per-thread scratch row and converting them to the line
 * format. CopyRegion and SampleNearest draw from those lines into images.
 */
#include "document/SourceImage.h"

#include "document/ImageCache.h"
#include "document/LineConversion.h"
#include "framework/Translations.h"
#include "imagelib/FileSys.h"
#include "imagelib/IxaImage.h"
#include "imagelib/codecs/FormatCodecRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>
#include <wx/log.h>

namespace {

// Positions in SampleNearest are 16.16 fixed point: shifting right by this takes the whole pixel,
// and this constant is 1.0.
constexpr int kFixedShift16 = 16;
constexpr double kFixedOne16 = 65536.0;

// A pixel of a sub-byte format: its bit position counts from bit 0 of its row's first byte.
uint32_t ReadPackedPixel(const uint8_t* row, int64_t bitPosition, int bits) {
    // Pixels within a byte are counted from its low bit; for example 4 bits at bit position 12
    // come from byte 1, shifted right by 4 and masked with 0xF.
    const uint32_t mask = (1u << bits) - 1u;
    return (row[bitPosition / 8] >> (bitPosition % 8)) & mask;
}

// Only this pixel's bits are cleared and replaced, so other pixels sharing the byte keep their
// values.
void WritePackedPixel(uint8_t* row, int64_t bitPosition, int bits, uint32_t value) {
    const uint32_t mask = (1u << bits) - 1u;
    uint8_t& byte = row[bitPosition / 8];
    const int shift = static_cast<int>(bitPosition % 8);
    byte = static_cast<uint8_t>((byte & ~(mask << shift)) | ((value & mask) << shift));
}

// Reverses the order of count pixels of whole bytes in place.
void ReversePixels(uint8_t* pixels, int count, int bytesPerPixel) {
    // Swaps pixel pairs from both ends toward the middle; with an odd count the middle pixel stays
    // where it is.
    for (int left = 0, right = count - 1; left < right; ++left, --right) {
        uint8_t* a = pixels + static_cast<int64_t>(left) * bytesPerPixel;
        uint8_t* b = pixels + static_cast<int64_t>(right) * bytesPerPixel;
        std::swap_ranges(a, a + bytesPerPixel, b);
    }
}

// Scratch row for one line in the stored format; lines are read by one thread at a time,
// but each thread keeps its own.
uint8_t* ScratchRow(int64_t bytes) {
    // The buffer only grows and is reused, so the returned pointer stays valid until a larger
    // request on the same thread.
    thread_local std::vector<uint8_t> scratch;
    if (scratch.size() < static_cast<size_t>(bytes))
        scratch.resize(static_cast<size_t>(bytes));
    return scratch.data();
}

// 16.16 position from a float coordinate, in 64 bits so that sources 65536 pixels wide and
// more do not overflow.
uint64_t ToFixed16(float value) {
    // Rounds to the nearest 1/65536; for example 2.5 gives 163840. Negative values and NaN fail
    // the test below and give 0, and values past the uint64 range saturate.
    const double fixed = static_cast<double>(value) * kFixedOne16 + 0.5;
    if (!(fixed > 0.0))
        return 0;
    if (fixed >= 18446744073709551615.0)
        return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(fixed);
}

} // namespace

SourceImage::SourceImage() = default;

SourceImage::SourceImage(const SourceImage& other) = default;

SourceImage& SourceImage::operator=(const SourceImage& other) {
    if (this == &other || path_ == other.path_)
        return *this;
    path_ = other.path_;
    transform_ = other.transform_;
    imageCache_ = other.imageCache_;
    info_ = other.info_;
    filePixelFormat_ = other.filePixelFormat_;
    linePixelFormat_ = other.linePixelFormat_;
    fileSize_ = other.fileSize_;
    descriptionRead_ = other.descriptionRead_;
    metadataRead_ = other.metadataRead_;
    formatName_ = other.formatName_;
    return *this;
}

SourceImage::~SourceImage() = default;

const SourceImage& SourceImage::Empty() {
    // One instance shared by every caller and built on first use; its path is empty, so IsOpen is
    // false for it.
    static const SourceImage empty;
    return empty;
}

void SourceImage::SetFile(const wxString& path, const wxString& formatName) {
    path_ = path;
    formatName_ = formatName;
}

bool SourceImage::ReadHeader(bool description) {
    // Once both parts are read there is nothing to do. With description false the metadata counts
    // as read from here on, even when the read below fails.
    if (descriptionRead_ && metadataRead_)
        return true;
    if (!description)
        metadataRead_ = true;
    IxaFilePtr file = description ? OpenSourceFileSayingWhyNot(path_, formatName_)
                                  : OpenSourceFile(path_, formatName_);
    if (file == nullptr)
        return false;
    // No reader takes the file, so none would say why it is refused.
    if (description && formatName_.empty() && FindFormatCodecByProbing(file.get()) == nullptr) {
        wxLogError("%s", translate("Unrecognized file format"));
        return false;
    }
    ImageInfo info;
    const wxScopedCharBuffer extension = formatName_.utf8_str();
    const bool read =
        ReadImageInfo(file.get(), info, description ? HEADER_DESCRIPTION : HEADER_METADATA,
                      formatName_.empty() ? nullptr : extension.data());
    // The size is taken while the file is still open, even when the info read failed; the file is
    // then closed before the checks.
    fileSize_ = file->GetSize();
    file.reset();
    constexpr uint32_t kIntMax = static_cast<uint32_t>(std::numeric_limits<int>::max());
    // Sizes beyond int are refused because the getters cast them to int. A failed metadata read
    // still returns true, while a failed description returns false.
    if (!read || info.GetWidth() > kIntMax || info.GetHeight() > kIntMax)
        return !description;
    if (description) {
        metadataRead_ = false;
        filePixelFormat_ = info.GetPixelFormat();
        // info_ records paletted files as 24-bit RGB, while filePixelFormat_ keeps the file's own
        // format.
        if (IsPalettedFormat(filePixelFormat_))
            info.SetPixelFormat(PF_RGB_24);
    } else {
        // A metadata read keeps the size, pixel format and resolution of the description, so only
        // the added fields change.
        info.Set(info_.GetWidth(), info_.GetHeight(), info_.GetPixelFormat(),
                 info_.GetResolutionX(), info_.GetResolutionY());
    }
    info_ = info;
    if (description) {
        // A new description starts the transform over, with the whole stored image as the crop.
        transform_.ResetForImage(static_cast<int>(info_.GetWidth()),
                                 static_cast<int>(info_.GetHeight()));
        descriptionRead_ = true;
    }
    return true;
}

int SourceImage::GetImageWidth() const {
    return static_cast<int>(info_.GetWidth());
}

int SourceImage::GetImageHeight() const {
    return static_cast<int>(info_.GetHeight());
}

PixelFormat SourceImage::GetPixelFormat() const {
    return info_.GetPixelFormat();
}

void SourceImage::GetOutputSize(int& width, int& height) const {
    if (!IsOpen()) {
        width = 0;
        height = 0;
        return;
    }
    transform_.GetOutputSize(width, height);
}

void SourceImage::GetInfo(ImageInfo& info) const {
    info = info_;
    int width = 0;
    int height = 0;
    GetOutputSize(width, height);
    info.Set(static_cast<uint32_t>(width), static_cast<uint32_t>(height), info_.GetPixelFormat(),
             info_.GetResolutionX(), info_.GetResolutionY());
}

void SourceImage::GetFullInfo(ImageInfo& info) {
    // The metadata is read at most once; a failed read is not retried, because ReadHeader marks it
    // read before trying.
    if (!metadataRead_)
        ReadHeader(false);
    GetInfo(info);
}

int64_t SourceImage::GetFileSize() {
    // fileSize_ stays -1 until a header read has opened the file, so the first call reads the
    // description to get it.
    if (fileSize_ < 0 && !ReadHeader(true))
        return 0;
    return std::max<int64_t>(fileSize_, 0);
}

void SourceImage::SetLinePixelFormat(PixelFormat format) {
    // With the same format, the line cache is left as it is configured.
    if (format == linePixelFormat_)
        return;
    linePixelFormat_ = format;
    ConfigureLineCacheFor(*this);
}

bool SourceImage::Load(PixelFormat lineFormat) {
    return SelectPixels(lineFormat, false);
}

bool SourceImage::Reload(PixelFormat lineFormat) {
    return SelectPixels(lineFormat, true);
}

bool SourceImage::SelectPixels(PixelFormat lineFormat, bool force) {
    if (!IsOpen() || imageCache_ == nullptr)
        return false;
    // The line format is set first, so the line cache is configured for this source before the
    // pixels are selected.
    SetLinePixelFormat(lineFormat);
    return imageCache_->Select(*this, force);
}

const uint8_t* SourceImage::GetLinePixels(int x, int y, int count) const {
    // Lines come only from a line cache configured for this source; a configuration for another
    // source gives none.
    if (!IsLineCacheConfiguredFor(*this))
        return nullptr;
    return GetCachedSourceLine(*this, x, y, count);
}

void SourceImage::ReadStoredSpan(int column, int row, int count, uint8_t* out) const {
    const int bits = GetBitsPerPixel(GetPixelFormat());
    // Missing pixels become zeros. Spans of 8 bits or more are copied byte for byte, and sub-byte
    // spans are repacked so that the first pixel starts at bit 0 of out.
    const uint8_t* pixels = imageCache_->GetPixelPointer(column, row, count);
    const int64_t bytes = (static_cast<int64_t>(count) * bits + 7) / 8;
    if (pixels == nullptr) {
        std::memset(out, 0, static_cast<size_t>(bytes));
        return;
    }
    if (bits >= 8) {
        std::memcpy(out, pixels, static_cast<size_t>(bytes));
        return;
    }
    // The span keeps the bit offset of its first column within the byte it starts in.
    const int64_t firstBit = (static_cast<int64_t>(column) * bits) % 8;
    for (int i = 0; i < count; ++i)
        WritePackedPixel(out, static_cast<int64_t>(i) * bits, bits,
                         ReadPackedPixel(pixels, firstBit + static_cast<int64_t>(i) * bits, bits));
}

void SourceImage::ReadStoredPixels(int orientation, int x, int y, int count, uint8_t* out) const {
    const IxaRect& crop = transform_.GetPixelCrop();
    const int bits = GetBitsPerPixel(GetPixelFormat());
    const int bytesPerPixel = bits / 8;
    for (int i = 0; i < count; ++i) {
        // Each output pixel is mapped to its stored position within the crop and fetched on its
        // own; this serves the orientations that the span cases do not cover.
        const OrientedPoint stored =
            MapOrientationPoint(orientation, OrientedPoint{x + i, y}, crop.width, crop.height);
        const int column = crop.x + static_cast<int>(stored.x);
        const int row = crop.y + static_cast<int>(stored.y);
        const uint8_t* pixel = imageCache_->GetPixelPointer(column, row, 1);
        if (bits < 8) {
            const uint32_t value =
                pixel == nullptr
                    ? 0
                    : ReadPackedPixel(pixel, (static_cast<int64_t>(column) * bits) % 8, bits);
            WritePackedPixel(out, static_cast<int64_t>(i) * bits, bits, value);
        } else if (pixel == nullptr) {
            std::memset(out + static_cast<int64_t>(i) * bytesPerPixel, 0,
                        static_cast<size_t>(bytesPerPixel));
        } else {
            std::memcpy(out + static_cast<int64_t>(i) * bytesPerPixel, pixel,
                        static_cast<size_t>(bytesPerPixel));
        }
    }
}

LineCacheOwner SourceImage::GetLineCacheOwner() const {
    const IxaRect& crop = transform_.GetPixelCrop();
    // The owner carries the crop and orientation along with the source, so owners of the same
    // source differ when either of them changes.
    return LineCacheOwner{this,       crop.x,      crop.y,
                          crop.width, crop.height, transform_.GetOrientation()};
}

void SourceImage::GetTransformedLine(int x, int y, int count, uint8_t* out) const {
    const int lineBits = GetBitsPerPixel(linePixelFormat_);
    // out must exist and the line format must use whole bytes, since the reversal below moves
    // whole pixels.
    if (lineBits <= 0 || lineBits % 8 != 0 || out == nullptr)
        return;
    int outputWidth = 0;
    int outputHeight = 0;
    GetOutputSize(outputWidth, outputHeight);
    // The request must lie within one output line: for example x 10 with an output width of 14
    // accepts a count of at most 4.
    if (x < 0 || y < 0 || count <= 0 || y >= outputHeight || count > outputWidth - x)
        return;
    if (imageCache_ == nullptr || !imageCache_->HoldsPixelsOf(*this))
        return;
    const PixelFormat sourceFormat = GetPixelFormat();
    const int sourceBits = GetBitsPerPixel(sourceFormat);
    if (sourceBits <= 0)
        return;
    // Stored bytes round up: 10 pixels at 1 bit need 2 bytes.
    uint8_t* stored = ScratchRow((static_cast<int64_t>(count) * sourceBits + 7) / 8);
    const IxaRect& crop = transform_.GetPixelCrop();
    const Orientation orientation = transform_.GetOrientation();
    const int lastRow = crop.y + crop.height - 1;
    // This is the stored start of a span read right to left. With crop.x 10, crop.width 100, x 0
    // and count 5 it is 105, so stored columns 105 to 109 hold output pixels 4 down to 0.
    const int reversedStart = crop.x + crop.width - x - count;
    bool reversed = false;
    // Orientations 0, 2, 4 and 6 keep stored rows as output rows and are read as one span: 6 reads
    // rows from the bottom of the crop, 4 reverses the columns, and 2 does both. All other values
    // go pixel by pixel.
    switch (orientation) {
    case 0:
        ReadStoredSpan(x + crop.x, y + crop.y, count, stored);
        break;
    case 6:
        ReadStoredSpan(x + crop.x, lastRow - y, count, stored);
        break;
    case 2:
        ReadStoredSpan(reversedStart, lastRow - y, count, stored);
        reversed = true;
        break;
    case 4:
        ReadStoredSpan(reversedStart, y + crop.y, count, stored);
        reversed = true;
        break;
    default:
        ReadStoredPixels(orientation, x, y, count, stored);
        break;
    }
    ConvertLineFormat(stored, sourceFormat, count, linePixelFormat_, out);
    // The reversal comes after conversion because stored pixels may be smaller than a byte, while
    // line pixels are whole bytes.
    if (reversed)
        ReversePixels(out, count, lineBits / 8);
}

void SourceImage::CopyRegion(const IxaRect& rect, IxaImage& destination, int x, int y,
                             DrawFlags flags) const {
    if (GetTransparency(flags) > 255 || destination.IsEmpty())
        return;
    int outputWidth = 0;
    int outputHeight = 0;
    GetOutputSize(outputWidth, outputHeight);
    int64_t sourceX = rect.x;
    int64_t sourceY = rect.y;
    int64_t targetX = x;
    int64_t targetY = y;
    int64_t width = rect.width;
    int64_t height = rect.height;
    // Negative source or target starts move both by the same amount; for example rect.x -5 with x
    // 2 shifts by 5, giving source 0, target 7 and a width 5 smaller.
    const int64_t shiftX = std::max<int64_t>({0, -sourceX, -targetX});
    const int64_t shiftY = std::max<int64_t>({0, -sourceY, -targetY});
    sourceX += shiftX;
    targetX += shiftX;
    width -= shiftX;
    sourceY += shiftY;
    targetY += shiftY;
    height -= shiftY;
    // The width and height are then cut to what both the output image and the destination hold
    // past those starts.
    width = std::min({width, outputWidth - sourceX, destination.GetWidth() - targetX});
    height = std::min({height, outputHeight - sourceY, destination.GetHeight() - targetY});
    if (width <= 0 || height <= 0)
        return;
    const int destinationBits = destination.GetBitsPerPixel();
    // Rows go from the line format straight into the destination's format; a line the cache cannot
    // give stops the copy, and the rows already drawn stay.
    for (int64_t row = 0; row < height; ++row) {
        const uint8_t* line = GetLinePixels(
            static_cast<int>(sourceX), static_cast<int>(sourceY + row), static_cast<int>(width));
        if (line == nullptr)
            return;
        uint8_t* target =
            destination.GetRow(static_cast<int>(targetY + row)) + targetX * destinationBits / 8;
        ConvertLineFormat(line, linePixelFormat_, static_cast<int>(width),
                          destination.GetPixelFormat(), target);
    }
}

void SourceImage::SampleNearest(const IxaRectF& source, IxaImage& destination, int x, int y,
                                int width, int height, DrawFlags flags) const {
    // Pixels are copied without conversion, so the destination must have the same bits per pixel
    // as the line format, 24 or 32.
    const int lineBits = GetBitsPerPixel(linePixelFormat_);
    if (GetTransparency(flags) > 255 || width <= 0 || height <= 0 || !(source.width > 0.0f) ||
        !(source.height > 0.0f) || destination.IsEmpty() || (lineBits != 24 && lineBits != 32) ||
        destination.GetBitsPerPixel() != lineBits)
        return;
    if (x >= destination.GetWidth() || y >= destination.GetHeight() ||
        static_cast<int64_t>(x) + width <= 0 || static_cast<int64_t>(y) + height <= 0)
        return;
    int outputWidth = 0;
    int outputHeight = 0;
    GetOutputSize(outputWidth, outputHeight);
    if (outputWidth <= 0 || outputHeight <= 0)
        return;
    uint64_t startX = ToFixed16(source.x);
    uint64_t startY = ToFixed16(source.y);
    // The step is the source size per destination pixel: a source width of 100 over a width of 25
    // gives 6553600 / 25 = 262144, that is 4 source pixels per step.
    const uint64_t stepX = ToFixed16(source.width) / static_cast<uint64_t>(width);
    const uint64_t stepY = ToFixed16(source.height) / static_cast<uint64_t>(height);
    int64_t targetX = x;
    int64_t targetY = y;
    int64_t spanWidth = width;
    int64_t spanHeight = height;
    // A destination start left of or above the image skips that many steps, so the visible part
    // still samples the same source positions.
    if (targetX < 0) {
        startX += stepX * static_cast<uint64_t>(-targetX);
        spanWidth += targetX;
        targetX = 0;
    }
    if (targetY < 0) {
        startY += stepY * static_cast<uint64_t>(-targetY);
        spanHeight += targetY;
        targetY = 0;
    }
    spanWidth = std::min<int64_t>(spanWidth, destination.GetWidth() - targetX);
    spanHeight = std::min<int64_t>(spanHeight, destination.GetHeight() - targetY);
    const int bytesPerPixel = lineBits / 8;
    const uint64_t lastColumn = static_cast<uint64_t>(outputWidth - 1);
    const uint64_t lastLine = static_cast<uint64_t>(outputHeight - 1);
    // One line request covers every column the row will sample, from the first to the last,
    // clamped to the output image.
    const uint64_t firstColumn = std::min(startX >> kFixedShift16, lastColumn);
    const uint64_t endColumn = std::min(
        (startX + stepX * static_cast<uint64_t>(spanWidth - 1)) >> kFixedShift16, lastColumn);
    const int spanCount = static_cast<int>(endColumn - firstColumn + 1);
    for (int64_t row = 0; row < spanHeight; ++row) {
        // Positions past the output image repeat its last row or column.
        const uint64_t line =
            std::min((startY + stepY * static_cast<uint64_t>(row)) >> kFixedShift16, lastLine);
        const uint8_t* pixels =
            GetLinePixels(static_cast<int>(firstColumn), static_cast<int>(line), spanCount);
        if (pixels == nullptr)
            return;
        uint8_t* target =
            destination.GetRow(static_cast<int>(targetY + row)) + targetX * bytesPerPixel;
        for (int64_t i = 0; i < spanWidth; ++i) {
            const uint64_t column =
                std::min((startX + stepX * static_cast<uint64_t>(i)) >> kFixedShift16, lastColumn);
            std::memcpy(target + i * bytesPerPixel,
                        pixels + static_cast<int64_t>(column - firstColumn) * bytesPerPixel,
                        static_cast<size_t>(bytesPerPixel));
        }
    }
}
