/*
 * Reads source descriptions and decodes source pixels, showing load progress. OpenSourceImage
 * reads only the header and attaches the cache chosen by size. The caches later call
 * LoadWholeImage or LoadLineImage, and both run ReadImageWithProgress. That function creates a
 * decoder, by probing when no format name is given, refuses empty or oversized images, and
 * allocates a DecodeTarget as one image or as growing line buffers. DecodeRows then reads the rows
 * one by one. Each failure returns empty DecodedPixels, and once a decoder exists every exit
 * deletes it through DeleteFormatDecoder.
 */
#include "document/ImageLoading.h"

#include "document/ImageCache.h"
#include "document/LoadProgress.h"
#include "framework/ByteSize.h"
#include "framework/LayoutDirection.h"
#include "framework/LogCapture.h"
#include "framework/Translations.h"
#include "framework/Units.h"
#include "imagelib/codecs/FormatCodecRegistry.h"
#include "imagelib/codecs/ImageLine.h"
#include "platform/PosixFileSystem.h"
#include "platform/ProcessInfo.h"

#include <wx/log.h>

#include <limits>

namespace {

std::unique_ptr<FormatDecoder> CreateSourceDecoder(IxaFile* file, const wxString& formatName) {
    // With no format name the file's content decides the decoder.
    if (formatName.empty())
        return CreateDecoderByProbing(file);
    const FormatCodec* codec = FindFormatCodecByExtension(formatName.utf8_str());
    // An unknown extension gives null, which the caller logs as an unrecognized format.
    if (codec == nullptr)
        return nullptr;
    return codec->CreateDecoderFor(file);
}

// The rows the decoder writes into, one image or one buffer per line.
class DecodeTarget {
public:
    bool Allocate(int width, int height, PixelFormat format, bool whole) {
        if (!whole) {
            // Only the line image's frame is made here; its lines come from NextRow.
            pixels_.lineImage = NewLineImage(width, height, format);
            return pixels_.lineImage != nullptr;
        }
        const int64_t rowBytes = GetRowBytes(width, format);
        // Create takes the row size as an int. A non-positive size or one above int's range counts
        // as a failed allocation.
        if (rowBytes <= 0 || rowBytes > std::numeric_limits<int>::max())
            return false;
        pixels_.image = IxaImage::Create(width, height, format, static_cast<int>(rowBytes));
        return pixels_.image != nullptr && !pixels_.image->IsEmpty();
    }
    // The row the decoder fills next; a line of a line image is allocated only now, so that
    // memory follows the rows the file really delivers. Null when memory is out.
    uint8_t* NextRow(int y) {
        // Whole-image rows already exist and are indexed by y. A line image ignores y and appends
        // a line, so calls must come in row order.
        return pixels_.image != nullptr ? pixels_.image->GetRow(y) : pixels_.lineImage->AddLine();
    }
    DecodedPixels Take() { return std::move(pixels_); }

private:
    DecodedPixels pixels_;
};

enum class DecodeResult { kDecoded, kFailed, kOutOfMemory };

DecodeResult DecodeRows(FormatDecoder& decoder, DecodeTarget& target, int width, int height,
                        PixelFormat format) {
    // Fetched before progress starts, so running out of memory on the first row shows no progress.
    // It also gives ImageLine the data pointer it is built with.
    uint8_t* firstRow = target.NextRow(0);
    if (firstRow == nullptr)
        return DecodeResult::kOutOfMemory;
    ImageLine line(width, format, firstRow, nullptr);
    BeginLoadProgress(translate("Opening image..."), true);
    DecodeResult result = DecodeResult::kDecoded;
    for (int y = 0; y < height && result == DecodeResult::kDecoded; ++y) {
        // Row 0 reuses firstRow, so a line image does not append an extra line.
        uint8_t* row = y == 0 ? firstRow : target.NextRow(y);
        // For y = 50 and height 200 the fraction is 0.25.
        const double fraction = static_cast<double>(y) / static_cast<double>(height);
        if (row == nullptr) {
            result = DecodeResult::kOutOfMemory;
        } else {
            line.SetData(row);
            // A false return ends decoding as failed, without a message of its own.
            if (!UpdateLoadProgress(fraction)) {
                result = DecodeResult::kFailed;
            } else if (!decoder.ReadLine(line)) {
                // Some readers give up on a row without a word: the user learns at least where.
                wxLogError(translate("Only %d of %d rows of the image could be read."), y, height);
                result = DecodeResult::kFailed;
            }
        }
    }
    // Runs on every path that started the progress display, including failures.
    EndLoadProgress();
    return result;
}

} // namespace

SourceImage OpenSourceImage(const wxString& path, const wxString& formatName, wxString* reason) {
    SourceImage source;
    source.SetFile(path, formatName);
    wxString failure;
    if (!AttemptGivingReason([&source] { return source.ReadHeader(true); }, failure)) {
        wxLogError("%s", FormatCannotOpen(path, failure));
        if (reason != nullptr)
            *reason = failure;
        // The caller's reason is filled in only when a pointer was passed.
        return SourceImage::Empty();
    }
    // Chosen after the header is read, because the choice needs the width, height and format.
    source.SetImageCache(ChooseSourceCache(source));
    return source;
}

wxString FormatCannotOpen(const wxString& path, const wxString& reason) {
    const wxString message =
        wxString::Format(translate("Could not open file '%s'."), IsolateLeftToRight(path));
    return reason.empty() ? message : message + "\n" + reason;
}

wxString SourcePathProblem(const wxString& path) {
    PathStatus status;
    // A path that cannot be queried is reported as nonexistent.
    if (!QueryPath(path.utf8_str(), status))
        return translate("The file does not exist.");
    switch (status.kind) {
    case PathKind::Folder:
        return translate("This is a folder, not a file.");
    case PathKind::Other:
        return translate("This is a device or another special file, not an ordinary file.");
    default:
        return wxString();
    }
}

DecodedPixels ReadImageWithProgress(IxaFile* file, const wxString& formatName, bool whole) {
    std::unique_ptr<FormatDecoder> decoder = CreateSourceDecoder(file, formatName);
    if (decoder == nullptr) {
        wxLogError(translate("Unrecognized file format"));
        return {};
    }
    if (!decoder->Begin()) {
        DeleteFormatDecoder(decoder);
        return {};
    }
    const ImageInfo& info = *decoder->GetImageInfo();
    const uint32_t width = info.GetWidth();
    const uint32_t height = info.GetHeight();
    const PixelFormat format =
        IsPalettedFormat(info.GetPixelFormat()) ? PF_RGB_24 : info.GetPixelFormat();
    constexpr uint32_t kIntMax = static_cast<uint32_t>(std::numeric_limits<int>::max());
    // Zero width or height is refused without a message.
    if (width == 0 || height == 0) {
        DeleteFormatDecoder(decoder);
        return {};
    }
    // The decoded source is followed by its converted lines and the destination, so an image
    // needing more than its share of the memory is refused as if its allocation had failed.
    DecodeTarget target;
    // Short-circuiting keeps the int casts from running on values above int's range. Allocation is
    // tried only after the size fits the memory share.
    if (width > kIntMax || height > kIntMax ||
        !FitsInImageMemoryShare(
            UncompressedImageSize(static_cast<int>(width), static_cast<int>(height), format)) ||
        !target.Allocate(static_cast<int>(width), static_cast<int>(height), format, whole)) {
        LogOutOfMemory(width, height, format, whole);
        DeleteFormatDecoder(decoder);
        return {};
    }
    const DecodeResult result =
        DecodeRows(*decoder, target, static_cast<int>(width), static_cast<int>(height), format);
    // Deleted before the result is examined, so no path leaks the decoder.
    DeleteFormatDecoder(decoder);
    // Only running out of memory is logged here; a failed row was logged in DecodeRows.
    if (result == DecodeResult::kOutOfMemory)
        LogOutOfMemory(width, height, format, whole);
    if (result != DecodeResult::kDecoded)
        return {};
    return target.Take();
}

std::unique_ptr<IxaImage> LoadWholeImage(IxaFile* file, const wxString& formatName) {
    // Only the whole image was asked for, so the empty line-image member is discarded.
    return ReadImageWithProgress(file, formatName, true).image;
}

std::unique_ptr<LineImage> LoadLineImage(IxaFile* file, const wxString& formatName) {
    return ReadImageWithProgress(file, formatName, false).lineImage;
}

void LogOutOfMemory(uint32_t width, uint32_t height, PixelFormat format, bool whole) {
    // Clamped because UncompressedImageSize takes ints, while the message still prints the
    // unclamped dimensions.
    const int clampedWidth =
        static_cast<int>(std::min<uint32_t>(width, std::numeric_limits<int>::max()));
    const int clampedHeight =
        static_cast<int>(std::min<uint32_t>(height, std::numeric_limits<int>::max()));
    wxLogError("Out of memory (allocating %s%s, %u x %u pixels)",
               FormatByteSize(UncompressedImageSize(clampedWidth, clampedHeight, format)),
               whole ? "" : " of lines", width, height);
}
