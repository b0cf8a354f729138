#include "imagelib/codecs/PngDecoder.h"

#include "imagelib/IxaFile.h"
#include "imagelib/codecs/DecodedResolution.h"
#include "platform/ProcessInfo.h"

#include <cstring>
#include <new>

namespace {
constexpr int kSignatureBytes = 8;
constexpr int kChunkHeaderBytes = 8; // length and type
constexpr int kChunkCrcBytes = 4;
constexpr char kImageDataChunk[] = "IDAT";
// Given as a single-precision constant, which makes 2500 pixels per metre 63 dpi.
constexpr float kCentimetresPerInchSingle = 2.54f;
constexpr double kCentimetresPerMetre = 100.0;
constexpr const char* kReadError = "Read Error";
// libpng's words when the image data ends before the rows do.
constexpr const char* kNotEnoughImageData = "Not enough image data";
// Deflate expands at most 1032 times: two one-bit codes can stand for 258 bytes.
constexpr uint64_t kMaxDeflateExpansion = 1032;

double DotsPerInch(png_uint_32 pixelsPerUnit) {
    return static_cast<double>(static_cast<int64_t>(
        static_cast<double>(pixelsPerUnit) * static_cast<double>(kCentimetresPerInchSingle) /
            kCentimetresPerMetre +
        0.5));
}
} // namespace

PngDecoder::PngDecoder() = default;

PngDecoder::~PngDecoder() {
    DestroyLibraryState();
}

bool PngDecoder::Close() {
    DestroyLibraryState();
    return true;
}

void PngDecoder::DestroyLibraryState() {
    if (png_ != nullptr) {
        png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr);
    }
    png_ = nullptr;
    info_ = nullptr;
    rows_.reset();
    image_.reset();
    rowBytes_ = 0;
    rowsRead_ = 0;
}

bool PngDecoder::ReadHeader(int level) {
    if (!ReadSignature()) {
        return false;
    }
    if (level == HEADER_SIGNATURE) {
        return true;
    }
    if (GetImageInfo() == nullptr) {
        CreateImageInfo();
    }
    if (!ChunksBeforeTheImageFit()) {
        return ReportError(kMsgFileTruncated);
    }
    bool ok = false;
    try {
        ok = ReadDescription(level);
    } catch (const PngLibraryError&) {
        // The library's errors report nothing of their own; the caller reports the failure.
        ok = false;
    }
    if (!ok || level < HEADER_READY) {
        DestroyLibraryState();
    }
    return ok;
}

// libpng allocates and clears a text chunk's whole declared length before reading it, so a
// few bytes claiming a 2 GB chunk would cost 2 GB. The chunks it reads with the description,
// those before the first image data, must lie inside the file.
bool PngDecoder::ChunksBeforeTheImageFit() {
    IxaFile* stream = GetStream();
    const int64_t start = stream->Tell();
    const int64_t size = stream->GetSize();
    int64_t at = start;
    bool fit = true;
    uint8_t header[kChunkHeaderBytes];
    while (fit && size - at >= kChunkHeaderBytes && stream->SeekChecked(at, kSeekFromStart) &&
           ReadBytes(header, sizeof(header))) {
        const uint32_t length = (uint32_t{header[0]} << 24) | (uint32_t{header[1]} << 16) |
                                (uint32_t{header[2]} << 8) | uint32_t{header[3]};
        if (std::memcmp(header + 4, kImageDataChunk, 4) == 0) {
            break;
        }
        const int64_t end = at + kChunkHeaderBytes + int64_t{length} + kChunkCrcBytes;
        fit = end <= size;
        at = end;
    }
    stream->Seek(start, kSeekFromStart);
    return fit;
}

bool PngDecoder::ReadSignature() {
    png_byte signature[kSignatureBytes];
    if (!ReadBytes(signature, sizeof(signature))) {
        return ReportError(kMsgFileTruncated);
    }
    if (png_sig_cmp(signature, 0, kSignatureBytes) != 0) {
        return ReportError(kMsgUnknownHeader);
    }
    return true;
}

bool PngDecoder::ReadDescription(int level) {
    DestroyLibraryState();
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, static_cast<FormatBase*>(this),
                                  ErrorCallback, RoutePngWarning);
    if (png_ == nullptr) {
        return false;
    }
    info_ = png_create_info_struct(png_);
    if (info_ == nullptr) {
        return false;
    }
    // libpng refuses more than a million pixels per side unless told otherwise.
    png_set_user_limits(png_, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_sig_bytes(png_, kSignatureBytes);
    png_set_read_fn(png_, this, ReadCallback);
    png_read_info(png_, info_);

    const PixelFormat format = SetupTransforms();
    if (format == 0) {
        return ReportError(kMsgUnknownImageType);
    }
    ReadIccProfile();
    double horizontal = kDefaultResolutionDpi;
    double vertical = kDefaultResolutionDpi;
    ReadResolution(horizontal, vertical);
    SetImageInfo(png_get_image_width(png_, info_), png_get_image_height(png_, info_), format,
                 horizontal, vertical);
    return level < HEADER_READY || PrepareRows();
}

PixelFormat PngDecoder::SetupTransforms() {
    const int depth = png_get_bit_depth(png_, info_);
    switch (png_get_color_type(png_, info_)) {
    case PNG_COLOR_TYPE_GRAY:
        switch (depth) {
        case 1:
            png_set_packswap(png_);
            return PF_GRAY_1;
        case 2:
            png_set_packswap(png_);
            return PF_GRAY_2;
        case 4:
            png_set_packswap(png_);
            return PF_GRAY_4;
        case 8:
            return PF_GRAY_8;
        case 16:
            png_set_swap(png_);
            return PF_GRAY_16;
        default:
            return 0;
        }
    case PNG_COLOR_TYPE_RGB:
        png_set_bgr(png_);
        if (depth == 16) {
            png_set_swap(png_);
            return PF_RGB_48;
        }
        return depth == 8 ? PF_RGB_24 : 0;
    case PNG_COLOR_TYPE_PALETTE:
        png_set_expand(png_);
        png_set_strip_alpha(png_);
        png_set_bgr(png_);
        return PF_RGB_24;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        png_set_strip_alpha(png_);
        if (depth == 16) {
            png_set_swap(png_);
            return PF_GRAY_16;
        }
        return depth == 8 ? PF_GRAY_8 : 0;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        png_set_bgr(png_);
        if (depth == 16) {
            png_set_swap(png_);
            return PF_ARGB_64;
        }
        return depth == 8 ? PF_ARGB_32 : 0;
    default:
        return 0;
    }
}

void PngDecoder::ReadIccProfile() {
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 length = 0;
    if (png_get_iCCP(png_, info_, &name, &compression, &profile, &length) != 0 &&
        length <= static_cast<png_uint_32>(INT32_MAX)) {
        GetImageInfo()->SetIccProfile(profile, static_cast<int>(length), IxaString(name));
    }
}

// Whatever the chunk's unit says, its numbers are taken as pixels per metre.
void PngDecoder::ReadResolution(double& horizontal, double& vertical) const {
    png_uint_32 pixelsX = 0;
    png_uint_32 pixelsY = 0;
    int unit = 0;
    if (png_get_pHYs(png_, info_, &pixelsX, &pixelsY, &unit) != 0) {
        horizontal = DotsPerInch(pixelsX);
        vertical = DotsPerInch(pixelsY);
        ResolveResolution(horizontal, vertical);
    }
}

// A header can declare rows far larger than the file could ever fill. The library
// would allocate (and clear) them before reading a byte of pixel data, so a file
// too short for one row (for interlaced files, for the whole image) is refused.
bool PngDecoder::FileCanHoldRows() {
    const int64_t fileBytes = GetStream()->GetSize();
    if (fileBytes < 0 || static_cast<uint64_t>(fileBytes) > UINT64_MAX / kMaxDeflateExpansion) {
        return true;
    }
    const uint64_t filteredRowBytes = static_cast<uint64_t>(png_get_rowbytes(png_, info_)) + 1;
    const uint64_t rows = png_get_interlace_type(png_, info_) == PNG_INTERLACE_NONE
                              ? 1
                              : png_get_image_height(png_, info_);
    const uint64_t limit = static_cast<uint64_t>(fileBytes) * kMaxDeflateExpansion;
    return rows == 0 || filteredRowBytes <= limit / rows;
}

bool PngDecoder::PrepareRows() {
    if (!FileCanHoldRows()) {
        return ReportError(kMsgFileTruncated);
    }
    // Both must come before the update, or interlaced rows arrive unexpanded.
    png_set_interlace_handling(png_);
    png_read_update_info(png_, info_);
    rowBytes_ = png_get_rowbytes(png_, info_);
    const ImageInfo& info = *GetImageInfo();
    if (rowBytes_ != info.GetBytesPerLine()) {
        return ReportError(kMsgUnknownImageType);
    }
    if (png_get_interlace_type(png_, info_) == PNG_INTERLACE_NONE) {
        return true;
    }
    const uint64_t height = info.GetHeight();
    if (height != 0 && (rowBytes_ > static_cast<uint64_t>(PTRDIFF_MAX) / height ||
                        !FitsInImageMemoryShare(rowBytes_ * height))) {
        return ReportError(kMsgNotEnoughMemory);
    }
    image_.reset(new (std::nothrow) uint8_t[rowBytes_ * height]);
    rows_.reset(new (std::nothrow) png_bytep[height]);
    if (image_ == nullptr || rows_ == nullptr) {
        return ReportError(kMsgNotEnoughMemory);
    }
    for (uint64_t y = 0; y < height; ++y) {
        rows_[y] = image_.get() + y * rowBytes_;
    }
    png_read_image(png_, rows_.get());
    return true;
}

bool PngDecoder::ReadLineAt(int index, ImageLine& line) {
    const ImageInfo* info = GetImageInfo();
    if (png_ == nullptr || info == nullptr || index < 0 ||
        static_cast<uint32_t>(index) >= info->GetHeight() ||
        line.GetPixelFormat() != info->GetPixelFormat() || line.GetData() == nullptr ||
        line.GetByteCount() < rowBytes_) {
        return false;
    }
    if (image_ != nullptr) {
        std::memcpy(line.GetData(), rows_[index], rowBytes_);
        return true;
    }
    if (rowsRead_ >= info->GetHeight()) {
        return false;
    }
    try {
        png_read_row(png_, line.GetData(), nullptr);
    } catch (const PngLibraryError&) {
        // A header may declare far more rows than the data holds; the caller learns that the
        // rows stopped there, as it does of a JPEG file cut short. The library's other words
        // are its own, and the caller's failure message stands for them.
        const bool dataEnded = libraryError_ == kReadError || libraryError_ == kNotEnoughImageData;
        return dataEnded ? ReportError(kMsgFileTruncated) : false;
    }
    ++rowsRead_;
    return true;
}

void PngDecoder::ErrorCallback(png_structp png, png_const_charp text) {
    static_cast<PngDecoder*>(GetPngOwner(png))->libraryError_ = text != nullptr ? text : "";
    throw PngLibraryError{};
}

void PngDecoder::ReadCallback(png_structp png, png_bytep data, size_t length) {
    PngDecoder* decoder = static_cast<PngDecoder*>(png_get_io_ptr(png));
    if (!decoder->ReadBytes(data, length)) {
        png_error(png, kReadError);
    }
}
