/*
 * WriteHeader creates the libpng write and info structures and writes the header chunks.
 * DoWriteLine then hands each row to the library, and after the last row it writes the end chunks
 * and marks the file completed, which Close reports. Library errors arrive as PngLibraryError from
 * ErrorCallback and are caught in both methods, and bytes leave through WriteCallback to the
 * encoder's stream.
 */
#include "imagelib/codecs/PngEncoder.h"

#include "imagelib/codecs/SaveFormatSettings.h"

namespace {
// GetFormatCount counts this array. Each entry also needs a case in WriteInfo's switch, or
// WriteHeader fails.
constexpr PixelFormat kPngFormats[] = {PF_GRAY_8,  PF_GRAY_16, PF_BGR_24, PF_RGB_24,
                                       PF_ARGB_32, PF_RGB_48,  PF_ARGB_64};
constexpr double kCentimetresPerInch = 2.54;
constexpr double kCentimetresPerMetre = 100.0;
constexpr int kMinCompressionLevel = 0;
constexpr int kMaxCompressionLevel = 9;
constexpr int kFallbackCompressionLevel = 1;

// dots per inch x 100 / 2.54 + 0.5, truncated; a value the field cannot hold stores 0.
png_uint_32 PixelsPerMetre(double dotsPerInch) {
    // 72 dpi gives 7200 / 2.54 + 0.5 = 2835.1, stored as 2835.
    const double value = dotsPerInch * kCentimetresPerMetre / kCentimetresPerInch + 0.5;
    // Negated so that NaN also stores 0.
    if (!(value >= 0.0 && value < static_cast<double>(UINT32_MAX))) {
        return 0;
    }
    return static_cast<png_uint_32>(value);
}

// A setting outside 0 to 9, such as 12 or -1, falls back to level 1.
int CompressionLevel() {
    const int level = PngCompressionLevel;
    return level >= kMinCompressionLevel && level <= kMaxCompressionLevel
               ? level
               : kFallbackCompressionLevel;
}
} // namespace

PngEncoder::PngEncoder() = default;

PngEncoder::~PngEncoder() {
    DestroyLibraryState();
}

int PngEncoder::GetFormatCount() const {
    return static_cast<int>(sizeof(kPngFormats) / sizeof(kPngFormats[0]));
}

const PixelFormat* PngEncoder::GetFormats() const {
    return kPngFormats;
}

bool PngEncoder::Close() {
    DestroyLibraryState();
    return completed_;
}

void PngEncoder::DestroyLibraryState() {
    if (png_ != nullptr) {
        // When the info structure was never created, a null pointer makes libpng free only the
        // write structure.
        png_destroy_write_struct(&png_, info_ != nullptr ? &info_ : nullptr);
    }
    png_ = nullptr;
    info_ = nullptr;
}

bool PngEncoder::WriteHeader() {
    // The codec becomes the error pointer, which GetPngOwner reads to route warnings.
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, static_cast<FormatBase*>(this),
                                   ErrorCallback, RoutePngWarning);
    if (png_ == nullptr) {
        return false;
    }
    info_ = png_create_info_struct(png_);
    if (info_ == nullptr) {
        DestroyLibraryState();
        return false;
    }
    try {
        return WriteInfo();
    } catch (const PngLibraryError&) {
        return false;
    }
}

bool PngEncoder::WriteInfo() {
    const ImageInfo& info = *GetImageInfo();
    png_set_write_fn(png_, this, WriteCallback, FlushCallback);
    png_set_user_limits(png_, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    // libpng checks an ICC profile against the image; one it finds unfit is left
    // out with a warning rather than failing the whole image.
    png_set_benign_errors(png_, 1);

    int colorType;
    switch (info.GetPixelFormat()) {
    case PF_GRAY_8:
    case PF_GRAY_16:
        colorType = PNG_COLOR_TYPE_GRAY;
        break;
    // The decoder reads PNG RGB with png_set_bgr into PF_RGB_24, so the formats below get the same
    // transform, while BGR_24 rows are written as they stand.
    case PF_BGR_24:
        colorType = PNG_COLOR_TYPE_RGB;
        break;
    case PF_RGB_24:
    case PF_RGB_48:
        colorType = PNG_COLOR_TYPE_RGB;
        png_set_bgr(png_);
        break;
    case PF_ARGB_32:
    case PF_ARGB_64:
        colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        png_set_bgr(png_);
        break;
    default:
        return false;
    }
    const int bitDepth = GetPixelFormatInfo(info.GetPixelFormat()).bitsPerChannel;
    png_set_IHDR(png_, info_, info.GetWidth(), info.GetHeight(), bitDepth, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (info.HasIccProfile()) {
        const IxaString name = info.GetIccName();
        png_set_iCCP(png_, info_, name.GetText(), PNG_COMPRESSION_TYPE_BASE, info.GetIccData(),
                     static_cast<png_uint_32>(info.GetIccSize()));
    }
    // Always written in pixels per metre; an axis out of range stores 0.
    png_set_pHYs(png_, info_, PixelsPerMetre(info.GetResolutionX()),
                 PixelsPerMetre(info.GetResolutionY()), PNG_RESOLUTION_METER);
    png_set_compression_level(png_, CompressionLevel());
    png_write_info(png_, info_);
    // The swap takes effect only once png_write_info has given the library its bit depth.
    if (bitDepth == 16) {
        png_set_swap(png_);
    }
    return true;
}

bool PngEncoder::DoWriteLine(const ImageLine& line) {
    if (png_ == nullptr) {
        return false;
    }
    try {
        png_write_row(png_, line.GetData());
        // Only after png_write_end does Close return true.
        if (IsLastLine()) {
            png_write_end(png_, info_);
            completed_ = true;
        }
    } catch (const PngLibraryError&) {
        return false;
    }
    return true;
}

void PngEncoder::ErrorCallback(png_structp, png_const_charp text) {
    // Unlike the decoder, the encoder reports the library's text itself before unwinding.
    ReportCodecMessage(CODEC_MESSAGE_ERROR, text);
    throw PngLibraryError{};
}

void PngEncoder::WriteCallback(png_structp png, png_bytep data, size_t length) {
    PngEncoder* encoder = static_cast<PngEncoder*>(png_get_io_ptr(png));
    // The error unwinds through ErrorCallback to the try in WriteHeader or DoWriteLine.
    if (!encoder->WriteWithRetry(data, length)) {
        png_error(png, kMsgDiskFull);
    }
}

// The stream has no buffer of its own to flush; without this callback libpng
// would flush its io pointer as a C stdio file.
void PngEncoder::FlushCallback(png_structp) {}
