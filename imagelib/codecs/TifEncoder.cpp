/*
 * Writes TIFF images through libtiff on the codec's stream. WriteHeader rejects pixel formats
 * missing from the layout table, opens libtiff with the chosen byte order, copies baseline Exif
 * fields, sets the image fields and checkpoints the directory. DoWriteLine then copies each row,
 * turns ARGB rows into the file's sample order and passes them to libtiff at the codec's line
 * counter. Close flushes and closes libtiff, and only on success appends the Exif, GPS and IPTC
 * data to the finished file. If Close is never reached, the destructor marks the codec failed and
 * releases libtiff.
 */
#include "imagelib/codecs/TifEncoder.h"

#include "imagelib/codecs/IxaFileIo.h"
#include "imagelib/codecs/PhotoshopResources.h"
#include "imagelib/codecs/SaveFormatSettings.h"
#include "imagelib/codecs/TifDecoder.h"
#include "imagelib/codecs/TiffMetadata.h"
#include "imagelib/codecs/TiffStreamIo.h"
#include "imagelib/codecs/twExivData.h"
#include "imagelib/codecs/twMetadata.h"

#include <tiffio.h>

#include <iterator>

namespace {
// The pixel formats offered to callers through GetFormats; GetFormatCount reports eight.
constexpr PixelFormat kTifFormats[] = {PF_GRAY_8,  PF_BGR_24, PF_ARGB_32, PF_CMYK_32,
                                       PF_GRAY_16, PF_BGR_48, PF_ARGB_64, PF_CMYK_64};

struct TiffLayout {
    PixelFormat format;
    uint16_t bitsPerSample;
    uint16_t photometric;
    uint16_t samplesPerPixel;
};

// Each entry maps an offered format to its TIFF sample layout. The alpha formats have four RGB
// samples; SetExtraSamples marks the fourth one.
constexpr TiffLayout kTiffLayouts[] = {
    {PF_GRAY_8, 8, PHOTOMETRIC_MINISBLACK, 1}, {PF_BGR_24, 8, PHOTOMETRIC_RGB, 3},
    {PF_ARGB_32, 8, PHOTOMETRIC_RGB, 4},       {PF_GRAY_16, 16, PHOTOMETRIC_MINISBLACK, 1},
    {PF_BGR_48, 16, PHOTOMETRIC_RGB, 3},       {PF_ARGB_64, 16, PHOTOMETRIC_RGB, 4},
    {PF_CMYK_32, 8, PHOTOMETRIC_SEPARATED, 4}, {PF_CMYK_64, 16, PHOTOMETRIC_SEPARATED, 4},
};

// Returns nullptr for formats not in the table; WriteHeader rejects those before WriteImageFields
// dereferences the result.
const TiffLayout* FindLayout(PixelFormat format) {
    for (const TiffLayout& layout : kTiffLayouts) {
        if (layout.format == format) {
            return &layout;
        }
    }
    return nullptr;
}

// Larger uncompressed images would pass the 2 GiB that many readers handle.
constexpr uint64_t kLargestUncompressedBytes = 0x7FFF0000;
// Target size of the uncompressed bytes in one strip; TiffRowsPerStrip divides it by the row size.
constexpr uint64_t kStripBytes = 8192;
// Under JPEG compression, TiffRowsPerStrip rounds the rows in a strip up to whole blocks of this
// many rows.
constexpr uint32_t kJpegStripRowMultiple = 8;
constexpr uint16_t kOrientationTopLeft = 1;
// Photoshop's ResolutionInfo stores resolutions as 16.16 fixed point. For example, 300 dpi becomes
// 19660800.
constexpr double kFixed16Scale = 65536.0;

// Horizontal resolution, its unit and the two vertical fields: 12 bytes reach the vertical value.
constexpr uint64_t kResolutionInfoMinBytes = 12;
// Offset of the vertical resolution inside the resource data; the horizontal resolution sits at
// offset 0.
constexpr uint64_t kVerticalResolutionAt = 8;
void WriteBigEndian32(uint8_t* bytes, uint32_t value) {
    bytes[0] = static_cast<uint8_t>(value >> 24);
    bytes[1] = static_cast<uint8_t>(value >> 16);
    bytes[2] = static_cast<uint8_t>(value >> 8);
    bytes[3] = static_cast<uint8_t>(value);
}

// The value x 65536, truncated; kept inside 32 bits so that no resolution can overflow it.
uint32_t ToFixed16(double value) {
    const double scaled = value * kFixed16Scale;
    // Zero, negative and NaN inputs all fail this test, because any comparison with NaN is false,
    // so they give 0.
    if (!(scaled > 0.0)) {
        return 0;
    }
    if (scaled >= static_cast<double>(UINT32_MAX)) {
        return UINT32_MAX;
    }
    return static_cast<uint32_t>(scaled);
}
} // namespace

uint16_t ChooseTiffCompression(int setting, PixelFormat format, uint32_t width, uint32_t height) {
    const PixelFormatInfo& info = GetPixelFormatInfo(format);
    switch (setting) {
    case kTiffCompressionLzw:
        return COMPRESSION_LZW;
    case kTiffCompressionZip:
        return COMPRESSION_DEFLATE;
    case kTiffCompressionJpeg:
        // JPEG is used only for 8-bit formats without alpha. 8-bit formats with alpha get Deflate,
        // and 16-bit formats fall through to the size rule below.
        if (info.bitsPerChannel == 8) {
            return info.hasAlpha ? COMPRESSION_DEFLATE : COMPRESSION_JPEG;
        }
        break;
    default:
        break;
    }
    // Bytes are rounded up per pixel. For example, PF_BGR_24 at 30000 x 30000 gives 2.7e9 bytes,
    // which is above 0x7FFF0000, so it gets Deflate instead of no compression.
    const uint64_t rawBytes = static_cast<uint64_t>((info.bitsPerPixel + 7) / 8) * width * height;
    return rawBytes <= kLargestUncompressedBytes ? COMPRESSION_NONE : COMPRESSION_DEFLATE;
}

uint32_t TiffRowsPerStrip(PixelFormat format, uint32_t width, uint16_t compression) {
    const uint64_t rowBytes = static_cast<uint64_t>(GetRowBytes(width, format));
    // If a row takes 3000 bytes, 8192 / 3000 gives 2 rows, and JPEG raises that to 8. A row wider
    // than 8192 bytes gives 0, which is raised to 1. A zero row size gives 8192 rows.
    uint64_t rows = rowBytes > 0 ? kStripBytes / rowBytes : kStripBytes;
    if (rows < 1) {
        rows = 1;
    }
    if (compression == COMPRESSION_JPEG) {
        rows = (rows + kJpegStripRowMultiple - 1) / kJpegStripRowMultiple * kJpegStripRowMultiple;
    }
    return static_cast<uint32_t>(rows);
}

void PatchPhotoshopResolution(std::vector<uint8_t>& block, double resolutionX, double resolutionY) {
    // Patches only ResolutionInfo resources whose data reaches the vertical value. It writes into
    // the caller's block at the data offsets the walker reports.
    WalkPhotoshopResources(block.data(), block.size(), [&](const PhotoshopResource& resource) {
        if (resource.id == kPhotoshopResolutionInfoId &&
            resource.dataSize >= kResolutionInfoMinBytes) {
            WriteBigEndian32(&block[resource.dataAt], ToFixed16(resolutionX));
            WriteBigEndian32(&block[resource.dataAt + kVerticalResolutionAt],
                             ToFixed16(resolutionY));
        }
    });
}

TifEncoder::TifEncoder() = default;

TifEncoder::~TifEncoder() {
    // A handle still held means Close never ran or never finished.
    if (tiff_ != nullptr) {
        // Never finished: release the library without writing anything more.
        SetState(CODEC_FAILED);
        TIFFClose(tiff_);
    }
}

int TifEncoder::GetFormatCount() const {
    return static_cast<int>(std::size(kTifFormats));
}

const PixelFormat* TifEncoder::GetFormats() const {
    return kTifFormats;
}

bool TifEncoder::WriteHeader() {
    ImageInfo& info = *GetImageInfo();
    const PixelFormat format = info.GetPixelFormat();
    if (FindLayout(format) == nullptr) {
        return ReportError(kMsgUnknownImageType);
    }
    // Only the two known byte-order codes are appended to libtiff's mode. Any other setting leaves
    // the mode as "w" with libtiff's default order.
    const char byteOrder = TiffByteOrder.load(std::memory_order_relaxed);
    char mode[3] = {'w', 0, 0};
    if (byteOrder == kTiffByteOrderBig || byteOrder == kTiffByteOrderLittle) {
        mode[1] = byteOrder;
    }
    tiff_ = OpenTiffOnStream(*this, mode);
    if (tiff_ == nullptr) {
        return false;
    }
    // The Exif fields are set first, so the resolution fields that WriteImageFields sets
    // afterwards replace any copied from the source.
    twMetadata* metadata = info.GetMetadata();
    if (metadata != nullptr && (metadata->HasExif() || metadata->HasIptc()) &&
        metadata->GetData() != nullptr) {
        metadata->UpdateForImage(info);
        WriteExifToTiffFields(tiff_, metadata->GetData()->exif, metadata->GetData()->iptc);
    }
    if (!WriteImageFields(format)) {
        return false;
    }
    // The header is on disk before the first row. Writing a big-endian directory swaps the
    // library's own copy of ExtraSamples in place, so the field is set afresh for the final one.
    return TIFFCheckpointDirectory(tiff_) == 1 && SetExtraSamples();
}

bool TifEncoder::WriteImageFields(PixelFormat format) {
    const ImageInfo& info = *GetImageInfo();
    const TiffLayout& layout = *FindLayout(format);
    bool ok = TIFFSetField(tiff_, TIFFTAG_IMAGEWIDTH, info.GetWidth()) == 1 &&
              TIFFSetField(tiff_, TIFFTAG_IMAGELENGTH, info.GetHeight()) == 1;
    if (ok && info.HasIccProfile()) {
        ok = TIFFSetField(tiff_, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(info.GetIccSize()),
                          info.GetIccData()) == 1;
    }
    const ResourceBlock* photoshop = info.GetPhotoshopResources();
    if (ok && photoshop != nullptr && photoshop->GetSize() > 0) {
        // The resources are copied so that the resolution patch leaves the image info's own block
        // unchanged.
        std::vector<uint8_t> block(photoshop->GetData(),
                                   photoshop->GetData() + photoshop->GetSize());
        PatchPhotoshopResolution(block, info.GetResolutionX(), info.GetResolutionY());
        ok = TIFFSetField(tiff_, TIFFTAG_PHOTOSHOP, static_cast<uint32_t>(block.size()),
                          block.data()) == 1;
    }
    const uint16_t compression = ChooseTiffCompression(
        TiffCompression.load(std::memory_order_relaxed), format, info.GetWidth(), info.GetHeight());
    // The && chain stops at the first field libtiff refuses, and that makes WriteHeader fail.
    ok = ok && TIFFSetField(tiff_, TIFFTAG_BITSPERSAMPLE, layout.bitsPerSample) == 1 &&
         TIFFSetField(tiff_, TIFFTAG_PHOTOMETRIC, layout.photometric) == 1 &&
         TIFFSetField(tiff_, TIFFTAG_SAMPLESPERPIXEL, layout.samplesPerPixel) == 1 &&
         TIFFSetField(tiff_, TIFFTAG_COMPRESSION, compression) == 1;
    // The quality setting matters only when ChooseTiffCompression picked JPEG.
    if (ok && compression == COMPRESSION_JPEG) {
        ok = TIFFSetField(tiff_, TIFFTAG_JPEGQUALITY,
                          TiffJpegQuality.load(std::memory_order_relaxed)) == 1;
    }
    ok = ok && TIFFSetField(tiff_, TIFFTAG_ORIENTATION, kOrientationTopLeft) == 1 &&
         TIFFSetField(tiff_, TIFFTAG_ROWSPERSTRIP,
                      TiffRowsPerStrip(format, info.GetWidth(), compression)) == 1 &&
         TIFFSetField(tiff_, TIFFTAG_XRESOLUTION, info.GetResolutionX()) == 1 &&
         TIFFSetField(tiff_, TIFFTAG_YRESOLUTION, info.GetResolutionY()) == 1 &&
         TIFFSetField(tiff_, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1 &&
         TIFFSetField(tiff_, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) == 1;
    return ok && SetExtraSamples();
}

bool TifEncoder::SetExtraSamples() {
    const ImageInfo& info = *GetImageInfo();
    const int alphaKind = info.GetAlphaKind();
    // Formats without alpha, and alpha kinds outside libtiff's ExtraSamples range, write no field
    // and still count as success.
    if (!FormatHasAlpha(info.GetPixelFormat()) || alphaKind < EXTRASAMPLE_UNSPECIFIED ||
        alphaKind > EXTRASAMPLE_UNASSALPHA) {
        return true;
    }
    const uint16_t kinds[1] = {static_cast<uint16_t>(alphaKind)};
    return TIFFSetField(tiff_, TIFFTAG_EXTRASAMPLES, static_cast<uint16_t>(1), kinds) == 1;
}

bool TifEncoder::DoWriteLine(const ImageLine& line) {
    const ImageInfo& info = *GetImageInfo();
    const PixelFormat format = info.GetPixelFormat();
    const size_t rowBytes = static_cast<size_t>(GetRowBytes(info.GetWidth(), format));
    // A line shorter than one full row of the image's format is refused before anything is copied.
    if (tiff_ == nullptr || line.GetData() == nullptr || line.GetByteCount() < rowBytes) {
        return false;
    }
    // Copying the row lets the ARGB swap and libtiff's changes to the buffer leave the caller's
    // line as it was.
    row_.assign(line.GetData(), line.GetData() + rowBytes);
    if (format == PF_ARGB_32 || format == PF_ARGB_64) {
        SwapTiffArgbSamples(row_.data(), info.GetWidth(), format == PF_ARGB_32 ? 1 : 2);
    }
    // The codec's line counter gives the row number. Sample plane 0 is used because the planar
    // configuration is contiguous.
    return TIFFWriteScanline(tiff_, row_.data(), static_cast<uint32_t>(GetLineCounter()), 0) >= 0;
}

bool TifEncoder::Close() {
    if (tiff_ == nullptr) {
        return true;
    }
    // Closing would write the directory without saying whether that worked.
    const bool finished = GetState() != CODEC_FAILED && TIFFFlush(tiff_) == 1;
    TIFFClose(tiff_);
    tiff_ = nullptr;
    // Metadata is appended only after libtiff has closed the file, because it reads the finished
    // IFD0 from the stream to find the pointer and IPTC entries.
    if (finished) {
        AppendMetadata();
    }
    return finished;
}

void TifEncoder::AppendMetadata() {
    const ImageInfo* info = GetImageInfo();
    const twMetadata* metadata = info != nullptr ? info->GetMetadata() : nullptr;
    if (metadata == nullptr || !(metadata->HasExif() || metadata->HasIptc()) ||
        GetStream() == nullptr) {
        return;
    }
    // The metadata is read from a clone, and the clone's data is checked before use.
    std::unique_ptr<twMetadata> copy = metadata->Clone();
    if (copy->GetData() == nullptr) {
        return;
    }
    // Any exception while appending is swallowed, so Close still reports success for the image
    // itself.
    try {
        IxaFileIo io(GetStream());
        AppendExifToTiffFile(io, copy->GetData()->exif, copy->GetData()->iptc);
    } catch (const std::exception&) {
        // The image stays valid without the metadata.
    }
}
