#include "imagelib/codecs/JpgDecoder.h"

#include "imagelib/IxaFile.h"
#include "imagelib/codecs/CodecMessages.h"
#include "imagelib/codecs/DecodedResolution.h"
#include "imagelib/codecs/JpegIccMarkers.h"
#include "imagelib/codecs/JpegMetadata.h"
#include "imagelib/codecs/twMetadata.h"
#include "platform/ProcessInfo.h"

#include <climits>
#include <jerror.h>
#include <vector>

namespace {
constexpr int kSignatureBytes = 3;
constexpr uint8_t kSignature[kSignatureBytes] = {0xFF, 0xD8, 0xFF};
constexpr int kSourceBufferBytes = 2048;
// Supplied when the stream has nothing left, so that a truncated file ends cleanly.
constexpr JOCTET kEndOfImage[] = {0xFF, JPEG_EOI};
// After a file's data has ended the library invents the missing rows, so that a photo cut
// short still shows what it holds. A few bytes can declare billions of pixels, though, so the
// invented rows stop where the bytes read could not have held the pixels delivered: Huffman
// coding needs at least two bits for a block of 64 samples of each component (the shortest
// codes for its DC difference and its end of block), which in any sampling is less than this
// many bytes of pixels per byte of file. Rows beyond fail as truncated.
constexpr uint64_t kPixelBytesPerFileByte = 1024;

constexpr uint8_t kDensityDotsPerInch = 1;
constexpr uint8_t kDensityDotsPerCentimetre = 2;
constexpr double kCentimetresPerInch = 2.54;

constexpr uint16_t kTagXResolution = 282;
constexpr uint16_t kTagYResolution = 283;
constexpr uint16_t kTagResolutionUnit = 296;
constexpr int16_t kExifUnitNone = 1;
constexpr int16_t kExifUnitInch = 2;
constexpr int16_t kExifUnitCentimetre = 3;

constexpr const char* kIccProfileName = "ICC Profile";

// Progressive and multi-scan files keep every coefficient of the image in memory, so the
// library is held to an image's share of the machine's memory and fails cleanly beyond it.
// 0 (no limit) when the machine's memory is unknown.
long LibraryMemoryLimit() {
    const uint64_t share = ImageMemoryBytes() / kImageMemoryShareDivisor;
    return share < static_cast<uint64_t>(LONG_MAX) ? static_cast<long>(share) : LONG_MAX;
}

PixelFormat FormatForComponents(int components) {
    switch (components) {
    case 1:
        return PF_GRAY_8;
    case 3:
        return PF_RGB_24;
    case 4:
        return PF_CMYK_32;
    default:
        return 0;
    }
}

// The file stores R, G, B; PF_RGB_24 keeps B, G, R in memory.
void SwapRedAndBlue(uint8_t* row, JDIMENSION width) {
    for (JDIMENSION x = 0; x < width; ++x) {
        uint8_t* pixel = row + static_cast<size_t>(x) * 3;
        const uint8_t red = pixel[0];
        pixel[0] = pixel[2];
        pixel[2] = red;
    }
}

// CMYK JPEG files keep their inks inverted.
void InvertBytes(uint8_t* row, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        row[i] = static_cast<uint8_t>(~row[i]);
    }
}
} // namespace

JpgDecoder::JpgDecoder() = default;

JpgDecoder::~JpgDecoder() {
    DestroyLibraryState();
}

bool JpgDecoder::Close() {
    DestroyLibraryState();
    return true;
}

void JpgDecoder::DestroyLibraryState() {
    if (decompressCreated_) {
        jpeg_destroy_decompress(&decompress_);
        decompressCreated_ = false;
    }
    sourceBuffer_.reset();
}

bool JpgDecoder::ReadHeader(int level) {
    if (level == HEADER_SIGNATURE) {
        return ReadSignature();
    }
    if (GetImageInfo() == nullptr) {
        CreateImageInfo();
    }
    try {
        if (!StartDecompression()) {
            return false;
        }
    } catch (const JpegLibraryError&) {
        // The library's own message went to the warnings at most; the caller reports the
        // failure, unless the file ended before its image did.
        DestroyLibraryState();
        if (dataEnded_) {
            ReportError(kMsgFileTruncated);
        }
        return false;
    }
    const PixelFormat format = FormatForComponents(decompress_.output_components);
    if (format == 0) {
        DestroyLibraryState();
        return ReportError(kMsgUnknownImageType);
    }
    {
        // Only the read whose metadata goes into an output tells the user what it leaves out;
        // a file is read for its description and for its rows as often as it is shown.
        const LeftOutTelling telling(level == HEADER_METADATA);
        ReadMetadata();
    }
    double horizontal = 0.0;
    double vertical = 0.0;
    ReadResolution(horizontal, vertical);
    ReadIccProfile();
    SetImageInfo(decompress_.output_width, decompress_.output_height, format, horizontal, vertical);
    return true;
}

bool JpgDecoder::ReadSignature() {
    uint8_t bytes[kSignatureBytes];
    if (!ReadBytes(bytes, sizeof(bytes))) {
        return ReportError(kMsgFileTruncated);
    }
    for (int i = 0; i < kSignatureBytes; ++i) {
        if (bytes[i] != kSignature[i]) {
            return ReportError(kMsgUnknownHeader);
        }
    }
    return true;
}

bool JpgDecoder::StartDecompression() {
    DestroyLibraryState();
    decompress_ = jpeg_decompress_struct{};
    decompress_.err = SetupJpegErrorManager(errorManager_, ErrorExit);
    libraryEmitMessage_ = errorManager_.emit_message;
    errorManager_.emit_message = EmitMessage;
    decompress_.client_data = static_cast<FormatBase*>(this);
    jpeg_create_decompress(&decompress_);
    decompressCreated_ = true;
    dataEnded_ = false;
    bytesRead_ = 0;
    rowsOfData_ = 0;
    decompress_.mem->max_memory_to_use = LibraryMemoryLimit();

    source_ = jpeg_source_mgr{};
    source_.init_source = InitSource;
    source_.fill_input_buffer = FillInputBuffer;
    source_.skip_input_data = SkipInputData;
    source_.resync_to_restart = jpeg_resync_to_restart;
    source_.term_source = TermSource;
    decompress_.src = &source_;

    SetupReadIccProfile(&decompress_);
    jpeg_read_header(&decompress_, TRUE);
    jpeg_start_decompress(&decompress_);
    return true;
}

void JpgDecoder::ReadMetadata() {
    const std::unique_ptr<twMetadata> metadata = ReadJpegMetadata(*GetStream());
    if (metadata) {
        GetImageInfo()->SetMetadata(metadata.get());
    }
}

void JpgDecoder::ReadResolution(double& horizontal, double& vertical) const {
    horizontal = vertical = kDefaultResolutionDpi;
    const double densityX = decompress_.X_density;
    const double densityY = decompress_.Y_density;
    if (decompress_.density_unit == kDensityDotsPerInch) {
        horizontal = densityX;
        vertical = densityY;
    } else if (decompress_.density_unit == kDensityDotsPerCentimetre) {
        horizontal = densityX * kCentimetresPerInch;
        vertical = densityY * kCentimetresPerInch;
    } else {
        const twMetadata* metadata = GetImageInfo()->GetMetadata();
        int16_t unit = 0;
        if (metadata != nullptr && metadata->GetExifShort(kTagResolutionUnit, unit)) {
            const double scale = unit == kExifUnitCentimetre ? kCentimetresPerInch : 1.0;
            if (unit == kExifUnitNone || unit == kExifUnitInch || unit == kExifUnitCentimetre) {
                float value = 0.0f;
                if (metadata->GetExifFloat(kTagXResolution, value)) {
                    horizontal = static_cast<double>(value) * scale;
                }
                if (metadata->GetExifFloat(kTagYResolution, value)) {
                    vertical = static_cast<double>(value) * scale;
                }
            }
        } else {
            if (densityX > 1.0) {
                horizontal = densityX;
            }
            if (densityY > 1.0) {
                vertical = densityY;
            }
        }
    }
    ResolveResolution(horizontal, vertical);
}

void JpgDecoder::ReadIccProfile() {
    std::vector<uint8_t> profile;
    if (ReadIccProfileMarkers(&decompress_, profile)) {
        GetImageInfo()->SetIccProfile(profile.data(), static_cast<int>(profile.size()),
                                      kIccProfileName);
    }
}

bool JpgDecoder::ReadLineAt(int index, ImageLine& line) {
    const ImageInfo* info = GetImageInfo();
    if (!decompressCreated_ || info == nullptr || index < 0 ||
        line.GetPixelFormat() != info->GetPixelFormat() || line.GetData() == nullptr ||
        line.GetWidth() < 0 ||
        static_cast<JDIMENSION>(line.GetWidth()) < decompress_.output_width ||
        decompress_.output_scanline >= decompress_.output_height) {
        return false;
    }
    // A scan read in rows that met the end of image has no more data, whether or not the file
    // went on to its end.
    if (decompress_.unread_marker == JPEG_EOI &&
        decompress_.input_iMCU_row < decompress_.total_iMCU_rows) {
        NoteEndOfData();
    }
    if (IsPastData()) {
        return ReportError(kMsgFileTruncated);
    }
    JSAMPROW row = line.GetData();
    try {
        if (jpeg_read_scanlines(&decompress_, &row, 1) != 1) {
            return false;
        }
    } catch (const JpegLibraryError&) {
        if (dataEnded_) {
            ReportError(kMsgFileTruncated);
        }
        return false;
    }
    const JDIMENSION width = decompress_.output_width;
    if (decompress_.output_components == 4) {
        InvertBytes(row, static_cast<size_t>(width) * 4);
    } else if (decompress_.output_components == 3) {
        SwapRedAndBlue(row, width);
    }
    return true;
}

void JpgDecoder::NoteEndOfData() {
    if (dataEnded_) {
        return;
    }
    dataEnded_ = true;
    // The first scan ended inside the iMCU row it was reading, whose rows are partly real; a
    // scan that came to its end has given every row (the later scans only refine them).
    if (decompress_.input_scan_number > 1) {
        rowsOfData_ = UINT64_MAX;
    } else if (decompress_.input_scan_number == 1) {
        const uint64_t rowsPerIMcuRow = static_cast<uint64_t>(decompress_.max_v_samp_factor) *
                                        static_cast<uint64_t>(decompress_.min_DCT_scaled_size);
        rowsOfData_ = (static_cast<uint64_t>(decompress_.input_iMCU_row) + 1) * rowsPerIMcuRow;
    }
    // The rows after the end read as the library makes them; the user is told once.
    Report(CODEC_MESSAGE_WARNING, kMsgFileTruncated);
}

bool JpgDecoder::IsPastData() const {
    const uint64_t row = decompress_.output_scanline;
    if (!dataEnded_ || row < rowsOfData_ || bytesRead_ > UINT64_MAX / kPixelBytesPerFileByte) {
        return false;
    }
    const uint64_t rowBytes = static_cast<uint64_t>(decompress_.output_width) *
                              static_cast<uint64_t>(decompress_.output_components);
    return rowBytes != 0 && row + 1 > bytesRead_ * kPixelBytesPerFileByte / rowBytes;
}

void JpgDecoder::ErrorExit(j_common_ptr) {
    throw JpegLibraryError{};
}

// The data of a scan that stops at the end of image, long before the frame's size is reached,
// has ended as surely as a file cut short: the rest is what the library invents.
void JpgDecoder::EmitMessage(j_common_ptr info, int level) {
    JpgDecoder& decoder = Of(reinterpret_cast<j_decompress_ptr>(info));
    decoder.libraryEmitMessage_(info, level);
    if (info->err->msg_code == JWRN_HIT_MARKER && decoder.decompress_.unread_marker == JPEG_EOI) {
        decoder.NoteEndOfData();
    }
}

JpgDecoder& JpgDecoder::Of(j_decompress_ptr info) {
    return *static_cast<JpgDecoder*>(GetJpegOwner(reinterpret_cast<j_common_ptr>(info)));
}

void JpgDecoder::InitSource(j_decompress_ptr info) {
    JpgDecoder& decoder = Of(info);
    decoder.sourceBuffer_.reset(new JOCTET[kSourceBufferBytes]);
    info->src->next_input_byte = nullptr;
    info->src->bytes_in_buffer = 0;
}

boolean JpgDecoder::FillInputBuffer(j_decompress_ptr info) {
    JpgDecoder& decoder = Of(info);
    const int64_t count =
        decoder.GetStream()->Read(decoder.sourceBuffer_.get(), kSourceBufferBytes);
    if (count > 0) {
        decoder.bytesRead_ += static_cast<uint64_t>(count);
        info->src->next_input_byte = decoder.sourceBuffer_.get();
        info->src->bytes_in_buffer = static_cast<size_t>(count);
    } else {
        decoder.NoteEndOfData();
        info->src->next_input_byte = kEndOfImage;
        info->src->bytes_in_buffer = sizeof(kEndOfImage);
    }
    return TRUE;
}

void JpgDecoder::SkipInputData(j_decompress_ptr info, long byteCount) {
    if (byteCount <= 0) {
        return;
    }
    size_t remaining = static_cast<size_t>(byteCount);
    while (remaining > info->src->bytes_in_buffer) {
        remaining -= info->src->bytes_in_buffer;
        FillInputBuffer(info);
    }
    info->src->next_input_byte += remaining;
    info->src->bytes_in_buffer -= remaining;
}

// Gives the bytes read ahead back to the stream.
void JpgDecoder::TermSource(j_decompress_ptr info) {
    JpgDecoder& decoder = Of(info);
    if (info->src->bytes_in_buffer > 0 && info->src->next_input_byte != kEndOfImage) {
        decoder.GetStream()->Seek(-static_cast<int64_t>(info->src->bytes_in_buffer),
                                  kSeekFromCurrent);
    }
    info->src->bytes_in_buffer = 0;
    decoder.sourceBuffer_.reset();
}
