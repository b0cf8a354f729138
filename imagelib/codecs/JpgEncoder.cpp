/*
 * Writes JPEG files through libjpeg from gray, BGR or CMYK rows. WriteHeader sets up the
 * compressor, its destination manager over the codec's stream and an error exit that throws, then
 * starts compression and writes the Exif and XMP, ICC profile and IPTC markers. Each DoWriteLine
 * passes one row, inverting CMYK into a scratch row, and finishes compression once IsLastLine
 * holds. Library errors become JpegLibraryError, which both entry points catch and turn into
 * false. Close tears the library state down and reports success only for a finished file.
 */
#include "imagelib/codecs/JpgEncoder.h"

#include "imagelib/codecs/JpegIccMarkers.h"
#include "imagelib/codecs/JpegMetadata.h"
#include "imagelib/codecs/SaveFormatSettings.h"

#include <climits>
#include <jerror.h>
#include <new>

namespace {
// The formats StartCompression maps to a libjpeg color space; for any other format it destroys the
// state, so WriteHeader returns false.
constexpr PixelFormat kJpegFormats[] = {PF_GRAY_8, PF_BGR_24, PF_CMYK_32};
constexpr size_t kDestinationBufferBytes = 4096;
constexpr uint8_t kDensityDotsPerInch = 1;

// (int)(resolution + 0.5) cut to the 16 bits of the JFIF field; a value that
// does not fit an int stores 0.
UINT16 DensityFromResolution(double dotsPerInch) {
    const double rounded = dotsPerInch + 0.5;
    // The negated test also sends NaN to 0, since every comparison with NaN is false.
    if (!(rounded > static_cast<double>(INT_MIN) && rounded < static_cast<double>(INT_MAX))) {
        return 0;
    }
    // For example 299.6 becomes 300; 70000 keeps only its low 16 bits, 4464.
    return static_cast<UINT16>(static_cast<int>(rounded));
}

// CMYK JPEG files keep their inks inverted.
void InvertInto(const uint8_t* source, uint8_t* destination, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        destination[i] = static_cast<uint8_t>(~source[i]);
    }
}
} // namespace

JpgEncoder::JpgEncoder() = default;

JpgEncoder::~JpgEncoder() {
    DestroyLibraryState();
}

int JpgEncoder::GetFormatCount() const {
    return static_cast<int>(sizeof(kJpegFormats) / sizeof(kJpegFormats[0]));
}

const PixelFormat* JpgEncoder::GetFormats() const {
    return kJpegFormats;
}

bool JpgEncoder::WriteHeader() {
    try {
        StartCompression();
    } catch (const JpegLibraryError&) {
        return false;
    }
    // StartCompression returns nothing; its early exits destroy the library state and clear
    // compressCreated_, which is how a failure shows here.
    return compressCreated_;
}

void JpgEncoder::StartCompression() {
    const ImageInfo& info = *GetImageInfo();
    // A new error manager for each header, released again by DestroyLibraryState.
    errorManager_ = std::make_unique<jpeg_error_mgr>();
    compress_ = jpeg_compress_struct{};
    compress_.err = SetupJpegErrorManager(*errorManager_, ErrorExit);
    compress_.client_data = static_cast<FormatBase*>(this);
    jpeg_create_compress(&compress_);
    compressCreated_ = true;

    destination_ = jpeg_destination_mgr{};
    destination_.init_destination = InitDestination;
    destination_.empty_output_buffer = EmptyOutputBuffer;
    destination_.term_destination = TermDestination;
    compress_.dest = &destination_;

    compress_.image_width = info.GetWidth();
    compress_.image_height = info.GetHeight();
    switch (info.GetPixelFormat()) {
    case PF_GRAY_8:
        compress_.input_components = 1;
        compress_.in_color_space = JCS_GRAYSCALE;
        break;
    case PF_BGR_24:
        compress_.input_components = 3;
        compress_.in_color_space = JCS_RGB;
        break;
    case PF_CMYK_32:
        compress_.input_components = 4;
        compress_.in_color_space = JCS_CMYK;
        // CMYK rows are inverted into this buffer so the caller's row stays unchanged; nothrow
        // makes a failed allocation end in a false WriteHeader rather than an exception.
        scratchRow_.reset(new (std::nothrow) uint8_t[info.GetBytesPerLine()]);
        if (scratchRow_ == nullptr) {
            DestroyLibraryState();
            return;
        }
        break;
    default:
        DestroyLibraryState();
        return;
    }
    // jpeg_set_defaults reads in_color_space, so it must follow the switch; the density and
    // quality set after it override its defaults.
    jpeg_set_defaults(&compress_);
    compress_.density_unit = kDensityDotsPerInch;
    compress_.X_density = DensityFromResolution(info.GetResolutionX());
    compress_.Y_density = DensityFromResolution(info.GetResolutionY());
    // TRUE limits the quantization tables to baseline values.
    jpeg_set_quality(&compress_, JpegQuality, TRUE);
    // TRUE writes complete tables, so the file stands on its own.
    jpeg_start_compress(&compress_, TRUE);
    // The metadata goes in as the file is written, in the order the metadata library writes
    // it: Exif, XMP, the ICC profile, IPTC.
    const JpegMetadataSegments metadata = EncodeJpegMetadata(info);
    WriteJpegMarkers(&compress_, JPEG_APP0 + 1, metadata.app1);
    if (info.HasIccProfile()) {
        WriteIccProfileMarkers(&compress_, info.GetIccData(),
                               static_cast<uint32_t>(info.GetIccSize()));
    }
    WriteJpegMarkers(&compress_, JPEG_APP0 + 13, metadata.app13);
}

bool JpgEncoder::DoWriteLine(const ImageLine& line) {
    if (!compressCreated_) {
        return false;
    }
    try {
        // The library only reads the rows it is given.
        JSAMPROW row = const_cast<JSAMPLE*>(line.GetData());
        // Four components means CMYK; an ink of 0 is stored as 255.
        if (compress_.input_components == 4) {
            InvertInto(line.GetData(), scratchRow_.get(),
                       static_cast<size_t>(compress_.image_width) * 4);
            row = scratchRow_.get();
        }
        if (jpeg_write_scanlines(&compress_, &row, 1) != 1) {
            return false;
        }
        // jpeg_finish_compress flushes the rest through TermDestination; completed_ is what Close
        // later requires.
        if (IsLastLine()) {
            jpeg_finish_compress(&compress_);
            completed_ = true;
        }
    } catch (const JpegLibraryError&) {
        return false;
    }
    return true;
}

bool JpgEncoder::Close() {
    DestroyLibraryState();
    // Success needs no recorded failure, a finished last row and a stream.
    return !IsFailed() && completed_ && GetStream() != nullptr;
}

void JpgEncoder::DestroyLibraryState() {
    if (compressCreated_) {
        jpeg_destroy_compress(&compress_);
        compressCreated_ = false;
    }
    // The buffer belongs to the library's image pool, so only the pointer is cleared here.
    destinationBuffer_ = nullptr;
    scratchRow_.reset();
    errorManager_.reset();
}

void JpgEncoder::ErrorExit(j_common_ptr info) {
    // The library's message goes to the codec's error report before the throw unwinds to
    // WriteHeader or DoWriteLine.
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    ReportCodecError(text);
    throw JpegLibraryError{};
}

JpgEncoder& JpgEncoder::Of(j_compress_ptr info) {
    return *static_cast<JpgEncoder*>(GetJpegOwner(reinterpret_cast<j_common_ptr>(info)));
}

void JpgEncoder::InitDestination(j_compress_ptr info) {
    JpgEncoder& encoder = Of(info);
    // Taken from the library's image pool, so it is released with the compressor and needs no
    // delete.
    encoder.destinationBuffer_ = static_cast<JOCTET*>((*info->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE, kDestinationBufferBytes));
    info->dest->next_output_byte = encoder.destinationBuffer_;
    info->dest->free_in_buffer = kDestinationBufferBytes;
}

boolean JpgEncoder::EmptyOutputBuffer(j_compress_ptr info) {
    JpgEncoder& encoder = Of(info);
    // The library calls this only when the buffer is full, so all of it goes out; a failed write
    // reaches ErrorExit through ERREXIT and throws.
    if (!encoder.WriteWithRetry(encoder.destinationBuffer_, kDestinationBufferBytes)) {
        ERREXIT(info, JERR_FILE_WRITE);
    }
    info->dest->next_output_byte = encoder.destinationBuffer_;
    info->dest->free_in_buffer = kDestinationBufferBytes;
    return TRUE;
}

void JpgEncoder::TermDestination(j_compress_ptr info) {
    JpgEncoder& encoder = Of(info);
    // Only the filled part is written: with 4096 bytes and 1000 still free, 3096 go out.
    const size_t count = kDestinationBufferBytes - info->dest->free_in_buffer;
    if (count > 0 && !encoder.WriteWithRetry(encoder.destinationBuffer_, count)) {
        ERREXIT(info, JERR_FILE_WRITE);
    }
}
