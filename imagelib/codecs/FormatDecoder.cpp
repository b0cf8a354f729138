/*
 * Runs the decode sequence shared by all formats around their ReadHeader, Start and ReadLineAt.
 * Begin reads the header to HEADER_READY, allocates a row in the decoder's own format and caches
 * its palette; ReadLine reads into that native row when the caller's format differs and converts
 * it; End releases everything and closes. Probe checks only the signature, silently, and restores
 * the stream position.
 */
#include "imagelib/codecs/FormatDecoder.h"

#include "imagelib/IxaFile.h"
#include "imagelib/PixelRows.h"
#include "platform/ProcessInfo.h"

#include <utility>
#include <vector>

namespace {
constexpr int kBytesPerPixel24 = 3;

// Exchanges bytes 0 and 2 of each 3-byte pixel, so 10,20,30 becomes 30,20,10; saving the first
// byte keeps this correct when source and destination are the same buffer.
void SwapRedAndBlue24(const uint8_t* source, uint8_t* destination, int width) {
    for (int x = 0; x < width; ++x) {
        const uint8_t* from = source + static_cast<size_t>(x) * kBytesPerPixel24;
        uint8_t* to = destination + static_cast<size_t>(x) * kBytesPerPixel24;
        const uint8_t first = from[0];
        to[1] = from[1];
        to[0] = from[2];
        to[2] = first;
    }
}
} // namespace

FormatDecoder::~FormatDecoder() = default;

void FormatDecoder::CreateImageInfo() {
    ResetImageInfo(std::make_unique<ImageInfo>());
}

void FormatDecoder::SetImageInfo(uint32_t width, uint32_t height, PixelFormat format,
                                 double resolutionX, double resolutionY) {
    // A format may fill the info before any was created; one is then made on demand.
    if (GetImageInfo() == nullptr) {
        CreateImageInfo();
    }
    GetImageInfo()->Set(width, height, format, resolutionX, resolutionY);
}

bool FormatDecoder::Begin() {
    // A fresh info and a zero counter make each Begin independent of any earlier one; Start runs
    // only after the header was read.
    CreateImageInfo();
    SetLineCounter(0);
    bool ok = ReadHeader(HEADER_READY) && Start();
    // A few bytes can declare a width of billions of pixels; such a row is never allocated.
    if (ok && !FitsInImageMemoryShare(static_cast<uint64_t>(
                  GetRowBytes(GetImageInfo()->GetWidth(), GetImageInfo()->GetPixelFormat())))) {
        ok = ReportError(kMsgNotEnoughMemory);
    } else if (ok) {
        nativeLine_ = std::make_unique<ImageLine>(*GetImageInfo());
        // No row storage counts as failure except at zero width, where none is needed.
        ok = nativeLine_->GetData() != nullptr || GetImageInfo()->GetWidth() == 0;
        // Caches from an earlier Begin are cleared so a new image never uses the old palette.
        nativePalette_.clear();
        paletteColours_.clear();
        paletteColoursFormat_.reset();
        if (nativeLine_->GetPalette() != nullptr) {
            nativePalette_ = nativeLine_->GetPalette()->ToArgbValues();
        }
        if (!ok) {
            ReportError(kMsgNotEnoughMemory);
        }
    }
    // The state becomes CODEC_FAILED before End, which then keeps it instead of setting
    // CODEC_FINISHED.
    if (!ok) {
        SetState(CODEC_FAILED);
        End();
        return false;
    }
    SetState(CODEC_WORKING);
    return true;
}

bool FormatDecoder::ReadLine(ImageLine& line) {
    const ImageInfo* info = GetImageInfo();
    // Before Begin, after End, or once every row was read, nothing is read and the counter stays.
    if (info == nullptr || nativeLine_ == nullptr ||
        static_cast<uint32_t>(GetLineCounter()) >= info->GetHeight()) {
        return false;
    }
    const PixelFormat nativeFormat = nativeLine_->GetPixelFormat();
    bool ok;
    // When formats match, the caller's line receives the row directly with no conversion.
    if (line.GetPixelFormat() == nativeFormat) {
        ok = ReadNextLine(line);
    } else {
        ok = ReadNextLine(*nativeLine_);
        const int width = nativeLine_->GetWidth();
        if (ok && nativeFormat == PF_RGB_24 && line.GetPixelFormat() == PF_BGR_24) {
            SwapRedAndBlue24(nativeLine_->GetData(), line.GetData(), width);
        } else if (ok && !LookUpPaletteRow(line)) {
            ConvertPixelRow(nativeLine_->GetData(), line.GetData(), nativeFormat,
                            line.GetPixelFormat(), width,
                            nativePalette_.empty() ? nullptr : nativePalette_.data());
        }
    }
    // The counter advances even when the read failed, so the next call moves on to the next row.
    AdvanceLineCounter();
    return ok;
}

// The palette's colours are converted once for all rows of a format: converting them for
// every row made tall palette images slow.
bool FormatDecoder::LookUpPaletteRow(ImageLine& line) {
    if (nativePalette_.empty()) {
        return false;
    }
    const PixelFormat format = line.GetPixelFormat();
    const int indexBits = GetBitsPerPixel(nativeLine_->GetPixelFormat());
    // The table is rebuilt only when the requested format changes.
    if (paletteColoursFormat_ != format) {
        paletteColours_ = ConvertPaletteColours(nativePalette_.data(), indexBits, format);
        paletteColoursFormat_ = format;
    }
    // An empty table means this format gets no lookup table; ReadLine then falls back to
    // ConvertPixelRow.
    if (paletteColours_.empty()) {
        return false;
    }
    LookUpPaletteColours(nativeLine_->GetData(), indexBits, paletteColours_, format, line.GetData(),
                         nativeLine_->GetWidth());
    return true;
}

bool FormatDecoder::ReadNextLine(ImageLine& line) {
    return ReadLineAt(GetLineCounter(), line);
}

void FormatDecoder::End() {
    ResetImageInfo(nullptr);
    nativeLine_.reset();
    nativePalette_.clear();
    paletteColours_.clear();
    paletteColoursFormat_.reset();
    // A failed decoder stays failed; otherwise it is marked finished. Close runs after the buffers
    // are released.
    if (GetState() != CODEC_FAILED) {
        SetState(CODEC_FINISHED);
    }
    Close();
}

bool FormatDecoder::Probe() {
    IxaFile* stream = GetStream();
    if (stream == nullptr) {
        return false;
    }
    // Reporting is off so a file of another format raises no error; the earlier setting is
    // restored afterwards.
    const bool reporting = SetReporting(false);
    const int64_t position = stream->Tell();
    const bool accepted = ReadHeader(HEADER_SIGNATURE);
    SetReporting(reporting);
    stream->Seek(position, kSeekFromStart);
    return accepted;
}

void DeleteFormatDecoder(std::unique_ptr<FormatDecoder>& decoder) {
    if (decoder) {
        decoder->End();
        decoder.reset();
    }
}
