/*
 * Decodes TIFF images through libtiff, reading from the framework's stream, and picks one of four
 * ways to deliver rows for each image. Layouts that ChooseDirectLayout accepts, stored in
 * contiguous strips, are read one scanline at a time. A scanline goes straight into the output
 * line, through a buffer that drops unwanted samples, or, for 32-bit gray, through a buffer of
 * floats turned into 16-bit gray. Anything else that can be read goes through TIFFReadRGBAImage
 * into a whole-image raster, and rows are copied out of it as 24-bit colour. ReadHeader must run
 * first: it opens the library handle and fixes rowSource_, the sample counts and the buffers
 * ReadLineAt uses. Close releases them all.
 */
#include "imagelib/codecs/TifDecoder.h"

#include "imagelib/IxaFile.h"
#include "imagelib/codecs/CodecMessages.h"
#include "imagelib/codecs/DecodedResolution.h"
#include "imagelib/codecs/PackedSamples.h"
#include "imagelib/codecs/TiffMetadata.h"
#include "imagelib/codecs/TiffStreamIo.h"
#include "imagelib/codecs/twMetadata.h"
#include "platform/ProcessInfo.h"

#include <tiffio.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

namespace {
constexpr double kCentimetresPerInch = 2.54;
constexpr uint16_t kMagicClassic = 42;
constexpr int kRasterBytesPerPixel = 4;
constexpr int kRgbBytes = 3;
constexpr float kLargestGray16 = 65535.0f;
constexpr uint8_t kLargestSample8 = 255;
constexpr uint16_t kLargestSample16 = 65535;
constexpr const char* kIccProfileName = "ICC Profile";

// The most bytes one byte of strip data can decode to under each compression whose expansion
// is bounded: PackBits repeats one byte at most 128 times for a two-byte run, an LZW code of at
// least nine bits stands for at most 4096 bytes, and Deflate expands at most 1032 times.
// Zero where no such bound is known.
uint64_t MostBytesPerStripByte(uint16_t compression) {
    switch (compression) {
    case COMPRESSION_NONE:
        return 1;
    case COMPRESSION_PACKBITS:
        return 64;
    case COMPRESSION_LZW:
        return 4096;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
        return 1032;
    default:
        return 0;
    }
}

// The pixel format a layout is delivered in, how many of the file's samples per pixel it
// keeps, and where its rows come from when nothing forces another way.
struct DirectLayout {
    PixelFormat format = 0;
    int channels = 0;
    bool fromFloat = false;
};

// Returns false for depths with no gray format, which sends the image to the whole-image reader.
// 32-bit samples are taken as floats and delivered as 16-bit gray.
bool ChooseGrayLayout(uint16_t bits, int extraSamples, DirectLayout& layout) {
    switch (bits) {
    case 1:
    case 4:
        // Packed samples cannot be picked out of a pixel: extra samples leave no format.
        if (extraSamples != 0) {
            return false;
        }
        layout = {bits == 1 ? PF_GRAY_1 : PF_GRAY_4, 1, false};
        return true;
    case 8:
        // Exactly one extra sample becomes alpha. With more, only the gray sample is kept, and the
        // buffer path picks it out.
        layout = extraSamples == 1 ? DirectLayout{PF_GRAY_ALPHA_8, 2, false}
                                   : DirectLayout{PF_GRAY_8, 1, false};
        return true;
    case 16:
        layout = extraSamples == 1 ? DirectLayout{PF_GRAY_ALPHA_16, 2, false}
                                   : DirectLayout{PF_GRAY_16, 1, false};
        return true;
    case 32:
        if (extraSamples != 0) {
            return false;
        }
        layout = {PF_GRAY_16, 1, true};
        return true;
    default:
        return false;
    }
}

// Picks a format that scanline samples can be copied into as they are. False means the image needs
// the whole-image reader.
bool ChooseDirectLayout(int colorSamples, uint16_t photometric, uint16_t bits, int extraSamples,
                        DirectLayout& layout) {
    if (colorSamples == 1 &&
        (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK)) {
        return ChooseGrayLayout(bits, extraSamples, layout);
    }
    if (colorSamples == 4 && photometric == PHOTOMETRIC_SEPARATED && (bits == 8 || bits == 16)) {
        layout = {bits == 8 ? PF_CMYK_32 : PF_CMYK_64, 4, false};
        return true;
    }
    // Only RGB samples can be copied as they are; YCbCr, CIELab and the others are left to
    // the whole-image reader, which converts them.
    if ((colorSamples == 3 || colorSamples == 4) && photometric == PHOTOMETRIC_RGB &&
        (bits == 8 || bits == 16)) {
        // Four colour samples with no extra samples declared are also taken as RGB plus alpha. For
        // example, 4 samples with 1 extra give 3 colour samples with alpha, and 4 samples with 0
        // extra give 4 colour samples with alpha.
        const bool withAlpha = extraSamples == 1 || (colorSamples == 4 && extraSamples == 0);
        if (withAlpha) {
            layout = {bits == 8 ? PF_ARGB_32 : PF_ARGB_64, 4, false};
        } else {
            layout = {bits == 8 ? PF_BGR_24 : PF_BGR_48, 3, false};
        }
        return true;
    }
    return false;
}

// White-is-zero files store gray inverted; alpha stays as it is.
void InvertGray(uint8_t* row, uint32_t width, int channels, int bytesPerSample) {
    if (bytesPerSample == 1) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t& gray = row[static_cast<size_t>(x) * channels];
            gray = static_cast<uint8_t>(kLargestSample8 - gray);
        }
        return;
    }
    for (uint32_t x = 0; x < width; ++x) {
        // Samples are moved through memcpy because the row gives no guarantee of alignment for
        // uint16_t.
        uint8_t* at = row + static_cast<size_t>(x) * channels * 2;
        uint16_t gray;
        std::memcpy(&gray, at, sizeof gray);
        gray = static_cast<uint16_t>(kLargestSample16 - gray);
        std::memcpy(at, &gray, sizeof gray);
    }
}
} // namespace

// Swaps the first and third samples of each four-sample pixel, byte by byte, so R,G,B,A becomes
// B,G,R,A. With 2-byte samples, bytes 0 and 1 swap with bytes 4 and 5.
void SwapTiffArgbSamples(uint8_t* row, uint32_t width, int bytesPerSample) {
    const size_t pixelBytes = static_cast<size_t>(bytesPerSample) * 4;
    for (uint32_t x = 0; x < width; ++x) {
        uint8_t* pixel = row + x * pixelBytes;
        for (int b = 0; b < bytesPerSample; ++b) {
            std::swap(pixel[b], pixel[2 * bytesPerSample + b]);
        }
    }
}

TifDecoder::TifDecoder() = default;

TifDecoder::~TifDecoder() {
    // Releases the libtiff handle and buffers when the decoder is destroyed.
    Close();
}

// Can be called more than once: a second call finds tiff_ null and the buffers empty.
bool TifDecoder::Close() {
    if (tiff_ != nullptr) {
        TIFFClose(tiff_);
        tiff_ = nullptr;
    }
    raster_.reset();
    scanlineBuffer_.reset();
    return true;
}

bool TifDecoder::IsRandomAccess() const {
    // Uncompressed scanlines can be read at any row, and the raster already holds every row in
    // memory.
    return compression_ == COMPRESSION_NONE || rowSource_ == kRowsFromRaster;
}

bool TifDecoder::ReadHeader(int level) {
    // Drops any handle and buffers from an earlier call, so each call starts from the file's
    // beginning.
    Close();
    if (!CheckSignature()) {
        return false;
    }
    if (level == HEADER_SIGNATURE) {
        return true;
    }
    if (!ReadDescription()) {
        return false;
    }
    if (level == HEADER_DESCRIPTION) {
        return true;
    }
    {
        // Only the read whose metadata goes into an output tells the user what it leaves out;
        // a file is read for its rows as often as it is shown.
        const LeftOutTelling telling(level == HEADER_METADATA);
        if (!ReadMetadata()) {
            return false;
        }
    }
    if (level == HEADER_METADATA) {
        return true;
    }
    return AllocateBuffers();
}

bool TifDecoder::CheckSignature() {
    uint8_t byteOrder[2];
    uint8_t magic[2];
    if (!ReadBytes(byteOrder, sizeof byteOrder) || !ReadBytes(magic, sizeof magic)) {
        return ReportError(kMsgFileTruncated);
    }
    if (byteOrder[0] == 'I' && byteOrder[1] == 'I') {
        bigEndian_ = false;
    } else if (byteOrder[0] == 'M' && byteOrder[1] == 'M') {
        bigEndian_ = true;
    } else {
        return ReportError(kMsgUnknownHeader);
    }
    // The magic number is read in the byte order just found: "II" followed by the bytes 42 and 0
    // gives 42.
    const uint16_t number = bigEndian_ ? static_cast<uint16_t>((magic[0] << 8) | magic[1])
                                       : static_cast<uint16_t>((magic[1] << 8) | magic[0]);
    if (number != kMagicClassic) {
        return ReportError(kMsgUnknownHeader);
    }
    return true;
}

bool TifDecoder::ReadDescription() {
    // CheckSignature consumed four bytes, and libtiff parses the file from its start.
    if (!GetStream()->SeekChecked(0, kSeekFromStart)) {
        return ReportError(kMsgFileSeekFailure);
    }
    tiff_ = OpenTiffOnStream(*this, "r");
    if (tiff_ == nullptr) {
        return false;
    }
    if (GetImageInfo() == nullptr) {
        CreateImageInfo();
    }
    ImageInfo& info = *GetImageInfo();

    uint32_t count = 0;
    void* data = nullptr;
    // SetPhotoshopResources takes an int count, so larger blocks are not stored.
    if (TIFFGetField(tiff_, TIFFTAG_PHOTOSHOP, &count, &data) && data != nullptr && count > 0 &&
        count <= static_cast<uint32_t>(INT_MAX)) {
        info.SetPhotoshopResources(static_cast<const uint8_t*>(data), static_cast<int>(count));
    }

    width_ = 0;
    height_ = 0;
    // Defaulted reads give libtiff's default when a tag is absent. Width and height stay 0 when
    // missing and are refused below.
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_COMPRESSION, &compression_);
    TIFFGetField(tiff_, TIFFTAG_IMAGEWIDTH, &width_);
    TIFFGetField(tiff_, TIFFTAG_IMAGELENGTH, &height_);
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_PLANARCONFIG, &planarConfig_);

    double resolutionX = kDefaultResolutionDpi;
    double resolutionY = kDefaultResolutionDpi;
    ReadResolution(resolutionX, resolutionY);

    TIFFGetFieldDefaulted(tiff_, TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel_);
    uint16_t extraCount = 0;
    uint16_t* extraKinds = nullptr;
    extraSamples_ = 0;
    if (TIFFGetField(tiff_, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds) && extraCount > 0 &&
        extraKinds != nullptr) {
        extraSamples_ = extraCount;
        // Only the kind of the first extra sample is recorded.
        info.SetAlphaKind(extraKinds[0]);
    }
    photometric_ = PHOTOMETRIC_MINISBLACK;
    TIFFGetField(tiff_, TIFFTAG_PHOTOMETRIC, &photometric_);
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_BITSPERSAMPLE, &bitsPerSample_);

    // Rows are counted in ints further on.
    if (width_ == 0 || height_ == 0 || width_ > static_cast<uint32_t>(INT_MAX) ||
        height_ > static_cast<uint32_t>(INT_MAX)) {
        return ReportError(kMsgUnknownImageType);
    }
    PixelFormat format = 0;
    if (!ChooseRowSource(format)) {
        return ReportError(kMsgUnknownImageType);
    }

    if (TIFFGetField(tiff_, TIFFTAG_ICCPROFILE, &count, &data) && data != nullptr && count > 0) {
        if (count > static_cast<uint32_t>(INT_MAX) ||
            !info.SetIccProfile(static_cast<const uint8_t*>(data), static_cast<int>(count),
                                IxaString(kIccProfileName))) {
            return ReportError(kMsgNotEnoughMemory);
        }
    }
    SetImageInfo(width_, height_, format, resolutionX, resolutionY);
    return true;
}

void TifDecoder::ReadResolution(double& resolutionX, double& resolutionY) {
    uint16_t unit = RESUNIT_INCH;
    TIFFGetField(tiff_, TIFFTAG_RESOLUTIONUNIT, &unit);
    float fileX = 0.0f;
    float fileY = 0.0f;
    // Without an inch or centimetre unit, or without both values, the defaults from the caller
    // stay.
    if ((unit != RESUNIT_INCH && unit != RESUNIT_CENTIMETER) ||
        !TIFFGetField(tiff_, TIFFTAG_XRESOLUTION, &fileX) ||
        !TIFFGetField(tiff_, TIFFTAG_YRESOLUTION, &fileY)) {
        return;
    }
    resolutionX = fileX;
    resolutionY = fileY;
    if (unit == RESUNIT_CENTIMETER) {
        // Per-centimetre values become per inch; for example, 100 per cm gives 254 dpi.
        resolutionX *= kCentimetresPerInch;
        resolutionY *= kCentimetresPerInch;
    }
    ResolveResolution(resolutionX, resolutionY);
}

bool TifDecoder::ChooseRowSource(PixelFormat& format) {
    // Samples left for colour after the extra ones; for example, 4 samples with 1 extra leave 3.
    const int colorSamples = static_cast<int>(samplesPerPixel_) - extraSamples_;
    DirectLayout layout;
    const bool direct =
        colorSamples > 0 &&
        ChooseDirectLayout(colorSamples, photometric_, bitsPerSample_, extraSamples_, layout);
    // Tiles cannot be read as scanlines; the whole-image reader assembles them.
    if (!direct || planarConfig_ == PLANARCONFIG_SEPARATE || TIFFIsTiled(tiff_)) {
        // The whole-image reader is used here only for 8-bit samples, or 16-bit RGB, and always
        // delivers 24-bit colour.
        const bool wholeReadable =
            bitsPerSample_ == 8 || (bitsPerSample_ == 16 && photometric_ == PHOTOMETRIC_RGB);
        if (!wholeReadable) {
            return false;
        }
        rowSource_ = kRowsFromRaster;
        formatChannels_ = kRgbBytes;
        format = PF_BGR_24;
        return true;
    }
    format = layout.format;
    formatChannels_ = layout.channels;
    scanlineSize_ = static_cast<uint64_t>(TIFFScanlineSize64(tiff_));
    const uint64_t lineBytes = static_cast<uint64_t>(GetRowBytes(width_, format));
    // Every sample of a row, extra samples included, as the buffer must hold them.
    const uint64_t fileRowBits = static_cast<uint64_t>(width_) * samplesPerPixel_ * bitsPerSample_;
    // For example, width 10 with 3 samples of 16 bits needs 480 bits, that is 60 bytes. A smaller
    // scanline size from libtiff refuses the layout.
    if (scanlineSize_ < (fileRowBits + 7) / 8) {
        return false;
    }
    if (layout.fromFloat) {
        rowSource_ = kRowsFromFloat;
    } else if (samplesPerPixel_ == layout.channels && scanlineSize_ <= lineBytes) {
        rowSource_ = kRowsDirect;
    } else {
        rowSource_ = kRowsThroughBuffer;
    }
    return true;
}

bool TifDecoder::ReadMetadata() {
    std::unique_ptr<twMetadata> metadata = ReadTiffMetadata(tiff_, GetStream(), bigEndian_);
    if (metadata) {
        GetImageInfo()->SetMetadata(metadata.get());
    }
    return true;
}

bool TifDecoder::AllocateBuffers() {
    if (rowSource_ == kRowsFromRaster) {
        // The whole-image reader fills the rows of missing strips with stale data, however
        // large the image claims to be: a file without all its data is refused first.
        if (!HasAllImageData()) {
            return ReportError(kMsgFileTruncated);
        }
        // Checked against SIZE_MAX divided by 4 before multiplying, so the byte count cannot
        // overflow.
        const uint64_t pixels = static_cast<uint64_t>(width_) * height_;
        if (pixels > SIZE_MAX / kRasterBytesPerPixel ||
            !FitsInImageMemoryShare(pixels * kRasterBytesPerPixel)) {
            return ReportError(kMsgNotEnoughMemory);
        }
        // Zeroed, so that rows the library could not decode read as black.
        raster_.reset(static_cast<uint8_t*>(std::calloc(pixels, kRasterBytesPerPixel)));
        if (!raster_) {
            return ReportError(kMsgNotEnoughMemory);
        }
        // The raster holds 4-byte pixels with its first row at the bottom of the image, which
        // CopyRasterRow reverses.
        if (!TIFFReadRGBAImage(tiff_, width_, height_, reinterpret_cast<uint32_t*>(raster_.get()),
                               0)) {
            // The raster is dropped on failure so ReadLineAt returns false rather than copying
            // partial data.
            raster_.reset();
            return false;
        }
        return true;
    }
    // The row buffers follow the width in the header; a file that cannot give even its first
    // row is refused before they are made.
    if (!FirstStripCanHoldARow()) {
        return ReportError(kMsgFileTruncated);
    }
    if (rowSource_ == kRowsThroughBuffer || rowSource_ == kRowsFromFloat) {
        // Only the buffer and float paths need a scanline buffer; the direct path reads into the
        // caller's line.
        if (scanlineSize_ == 0 || scanlineSize_ > SIZE_MAX ||
            !FitsInImageMemoryShare(scanlineSize_)) {
            return ReportError(kMsgNotEnoughMemory);
        }
        scanlineBuffer_.reset(new (std::nothrow) uint8_t[scanlineSize_]);
        if (!scanlineBuffer_) {
            return ReportError(kMsgNotEnoughMemory);
        }
    }
    return true;
}

bool TifDecoder::HasAllImageData() const {
    const uint64_t fileSize = static_cast<uint64_t>(GetStream()->GetSize());
    const uint32_t count =
        TIFFIsTiled(tiff_) ? TIFFNumberOfTiles(tiff_) : TIFFNumberOfStrips(tiff_);
    for (uint32_t i = 0; i < count; ++i) {
        if (!IsStrileInFile(i, fileSize)) {
            return false;
        }
    }
    return true;
}

bool TifDecoder::IsStrileInFile(uint32_t index, uint64_t fileSize) const {
    int error = 0;
    const uint64_t offset = TIFFGetStrileOffsetWithErr(tiff_, index, &error);
    const uint64_t bytes = TIFFGetStrileByteCountWithErr(tiff_, index, &error);
    // Comparing against fileSize - offset rather than offset + bytes keeps the check free of
    // overflow.
    return error == 0 && bytes > 0 && offset <= fileSize && bytes <= fileSize - offset;
}

// Rows read one at a time come from strips, the first row from the first strip.
bool TifDecoder::FirstStripCanHoldARow() const {
    const uint64_t fileSize = static_cast<uint64_t>(GetStream()->GetSize());
    if (TIFFNumberOfStrips(tiff_) == 0 || !IsStrileInFile(0, fileSize)) {
        return false;
    }
    const uint64_t expansion = MostBytesPerStripByte(compression_);
    // Compressions without a known bound are let through unchecked.
    if (expansion == 0) {
        return true;
    }
    int error = 0;
    const uint64_t bytes = TIFFGetStrileByteCountWithErr(tiff_, 0, &error);
    // The bytes lie inside the file, so the product cannot overflow.
    return bytes * expansion >= scanlineSize_;
}

bool TifDecoder::ReadLineAt(int index, ImageLine& line) {
    const ImageInfo* info = GetImageInfo();
    // Rejects lines too short for the format, since each path writes a full line.
    if (info == nullptr || index < 0 || static_cast<uint32_t>(index) >= height_ ||
        line.GetData() == nullptr || line.GetByteCount() < info->GetBytesPerLine()) {
        return false;
    }
    uint8_t* row = line.GetData();
    if (rowSource_ == kRowsFromRaster) {
        if (!raster_) {
            return false;
        }
        CopyRasterRow(index, row);
        return true;
    }
    const bool direct = rowSource_ == kRowsDirect;
    if (tiff_ == nullptr || (!direct && !scanlineBuffer_)) {
        return false;
    }
    // TIFFReadScanline returns 1 on success. Its row argument is the file row, so
    // non-random-access files may need rows in order.
    if (TIFFReadScanline(tiff_, direct ? row : scanlineBuffer_.get(), static_cast<uint32_t>(index),
                         0) != 1) {
        return false;
    }
    if (rowSource_ == kRowsThroughBuffer) {
        PickSamples(row);
    } else if (rowSource_ == kRowsFromFloat) {
        // Float rows are finished here: they are gray only, so there is nothing to invert or swap.
        ConvertFloatSamples(row);
        return true;
    }
    FinishRow(row);
    return true;
}

void TifDecoder::CopyRasterRow(int index, uint8_t* row) const {
    // Raster rows run bottom up, so output row 0 comes from the last raster row; each 4-byte pixel
    // gives its first 3 bytes.
    const uint8_t* source =
        raster_.get() + static_cast<size_t>(height_ - 1 - static_cast<uint32_t>(index)) * width_ *
                            kRasterBytesPerPixel;
    for (uint32_t x = 0; x < width_; ++x) {
        std::memcpy(row + static_cast<size_t>(x) * kRgbBytes,
                    source + static_cast<size_t>(x) * kRasterBytesPerPixel, kRgbBytes);
    }
}

void TifDecoder::PickSamples(uint8_t* row) const {
    const uint8_t* source = scanlineBuffer_.get();
    // Packed samples are copied as a whole line; ChooseGrayLayout allows them only with no extra
    // samples.
    if (bitsPerSample_ < 8) {
        std::memcpy(row, source,
                    static_cast<size_t>(GetRowBytes(width_, GetImageInfo()->GetPixelFormat())));
        return;
    }
    const size_t bytesPerSample = bitsPerSample_ / 8;
    // For example, 8-bit gray with 2 extra samples keeps 1 byte out of every 3.
    const size_t keptBytes = bytesPerSample * static_cast<size_t>(formatChannels_);
    const size_t filePixelBytes = bytesPerSample * samplesPerPixel_;
    for (uint32_t x = 0; x < width_; ++x) {
        std::memcpy(row + x * keptBytes, source + x * filePixelBytes, keptBytes);
    }
}

void TifDecoder::ConvertFloatSamples(uint8_t* row) const {
    const uint8_t* source = scanlineBuffer_.get();
    for (uint32_t x = 0; x < width_; ++x) {
        float value;
        std::memcpy(&value, source + static_cast<size_t>(x) * sizeof value, sizeof value);
        // NaN and negative values become 0 and values over 65535 become 65535 before the
        // conversion.
        if (std::isnan(value) || value < 0.0f) {
            value = 0.0f;
        } else if (value > kLargestGray16) {
            value = kLargestGray16;
        }
        const auto gray = static_cast<uint16_t>(value); // truncated
        std::memcpy(row + static_cast<size_t>(x) * sizeof gray, &gray, sizeof gray);
    }
}

void TifDecoder::FinishRow(uint8_t* row) const {
    const PixelFormat format = GetImageInfo()->GetPixelFormat();
    const bool whiteIsZero = photometric_ == PHOTOMETRIC_MINISWHITE;
    // Packed rows go to SwapPackedSamples, which also receives the white-is-zero flag; wider
    // samples are inverted here when needed.
    if (bitsPerSample_ < 8) {
        SwapPackedSamples(row, static_cast<uint64_t>(GetRowBytes(width_, format)), bitsPerSample_,
                          whiteIsZero);
    } else if (whiteIsZero) {
        InvertGray(row, width_, formatChannels_, bitsPerSample_ / 8);
    }
    // Only RGB-with-alpha formats get their first and third samples swapped; other formats are
    // left in file order.
    if (format == PF_ARGB_32 || format == PF_ARGB_64) {
        SwapTiffArgbSamples(row, width_, bitsPerSample_ / 8);
    }
}
