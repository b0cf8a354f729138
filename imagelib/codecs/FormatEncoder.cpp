/*
 * Chooses the stored pixel format by score and runs the encode sequence shared by all formats
 * around WriteHeader, DoWriteLine and Close. Begin binds the stream, enforces the size limit,
 * copies the description with the chosen format and writes the header; WriteLine converts rows as
 * needed; End finishes and closes the stream. The state goes from CODEC_WORKING to CODEC_FINISHED,
 * or to CODEC_FAILED on any failure.
 */
#include "imagelib/codecs/FormatEncoder.h"

#include <cstdint>

namespace {
constexpr uint32_t kMaxSideWithoutLargeImages = 65500;

constexpr int kColorModelCount = 7;
constexpr unsigned kCostOutsideTable = 999;
// Cost of storing an image of one colour model (rows) in a format of another
// (columns), models in the order paletted, gray, gray+alpha, RGB, BGR, ARGB, CMYK.
constexpr unsigned kColorModelCostTable[kColorModelCount][kColorModelCount] = {
    {9, 3, 4, 0, 0, 1, 5}, {9, 0, 1, 2, 2, 3, 5}, {9, 2, 0, 3, 3, 1, 5}, {9, 4, 5, 0, 0, 1, 3},
    {9, 4, 5, 0, 0, 2, 3}, {9, 5, 4, 1, 2, 0, 3}, {9, 4, 5, 1, 3, 2, 0},
};
constexpr uint32_t kCostScale = 65536;
constexpr uint32_t kShallowerPenalty = 256;

// Models are numbered 1 to 7 as rows and columns of the table; any other number costs 999, more
// than every table entry, so such a pair loses to any listed one.
unsigned ColorModelCost(int sourceModel, int targetModel) {
    if (sourceModel < 1 || sourceModel > kColorModelCount || targetModel < 1 ||
        targetModel > kColorModelCount) {
        return kCostOutsideTable;
    }
    return kColorModelCostTable[sourceModel - 1][targetModel - 1];
}
} // namespace

PixelFormat ChoosePixelFormat(const PixelFormat* formats, int count, PixelFormat source) {
    for (int i = 0; i < count; ++i) {
        if (formats[i] == source) {
            return source;
        }
    }
    // The colour-model cost, scaled by 65536, outweighs any depth difference; at equal cost a
    // deeper format adds its extra bits and a shallower one adds 256 minus the lost bits, so
    // deeper wins. Example: 8-bit RGB offered 16-bit RGB and 8-bit ARGB scores 8 against 65536, so
    // 16-bit RGB is chosen.
    const PixelFormatInfo& sourceInfo = GetPixelFormatInfo(source);
    // With an empty list the source is returned; the strict comparison below keeps the earlier
    // format on ties, honouring the list's order.
    PixelFormat best = count > 0 ? formats[0] : source;
    uint32_t bestScore = UINT32_MAX;
    for (int i = 0; i < count; ++i) {
        const PixelFormatInfo& candidate = GetPixelFormatInfo(formats[i]);
        int depthStep = candidate.bitsPerChannel - sourceInfo.bitsPerChannel;
        if (depthStep < 0) {
            depthStep += static_cast<int>(kShallowerPenalty);
        }
        const uint32_t score =
            ColorModelCost(sourceInfo.colorModel, candidate.colorModel) * kCostScale +
            static_cast<uint32_t>(depthStep);
        if (score < bestScore) {
            bestScore = score;
            best = formats[i];
        }
    }
    return best;
}

FormatEncoder::~FormatEncoder() = default;

PixelFormat FormatEncoder::ChooseOutputFormat(PixelFormat format) const {
    return ChoosePixelFormat(GetFormats(), GetFormatCount(), format);
}

PixelFormat FormatEncoder::GetChosenFormat() const {
    // Zero before Begin or after a finished End.
    return GetImageInfo() != nullptr ? GetImageInfo()->GetPixelFormat() : 0;
}

bool FormatEncoder::Begin(IxaFile* stream, const ImageInfo& info) {
    // The stream is bound before the size check so a refused image still closes it.
    Bind(stream);
    if (!SupportsLargeImages() && (info.GetWidth() > kMaxSideWithoutLargeImages ||
                                   info.GetHeight() > kMaxSideWithoutLargeImages)) {
        ReportError(kMsgImageTooLarge);
        CloseStream();
        SetState(CODEC_FAILED);
        return false;
    }
    // The copy leaves the caller's description unchanged while holding the chosen format.
    auto copy = std::make_unique<ImageInfo>(info);
    copy->SetPixelFormat(ChooseOutputFormat(info.GetPixelFormat()));
    ResetImageInfo(std::move(copy));
    SetLineCounter(0);
    const bool headerWritten = WriteHeader();
    // A header that could not be written leaves nothing worth finishing.
    SetState(headerWritten ? CODEC_WORKING : CODEC_FAILED);
    return headerWritten;
}

bool FormatEncoder::WriteLine(const ImageLine& line) {
    const ImageInfo* info = GetImageInfo();
    // Lines wider than the image are accepted; narrower lines, rows past the height, or any state
    // but CODEC_WORKING are refused without counting.
    if (GetState() != CODEC_WORKING || info == nullptr ||
        static_cast<uint32_t>(GetLineCounter()) >= info->GetHeight() || line.GetWidth() < 0 ||
        static_cast<uint32_t>(line.GetWidth()) < info->GetWidth()) {
        return false;
    }
    bool written;
    if (line.GetPixelFormat() != info->GetPixelFormat()) {
        const ImageLine converted(line, info->GetPixelFormat());
        // A conversion that got no buffer counts as a failed write.
        written = converted.GetData() != nullptr && DoWriteLine(converted);
    } else {
        written = DoWriteLine(line);
    }
    AdvanceLineCounter();
    if (!written) {
        SetState(CODEC_FAILED);
        // A failed write ends the encoder at once, closing the stream.
        End();
    }
    return written;
}

bool FormatEncoder::IsLastLine() const {
    const ImageInfo* info = GetImageInfo();
    // Example: height 3 with two rows written gives true; height 0 gives false without computing 0
    // - 1.
    return info != nullptr && info->GetHeight() > 0 &&
           static_cast<uint32_t>(GetLineCounter()) == info->GetHeight() - 1;
}

bool FormatEncoder::End() {
    if (GetState() == CODEC_FINISHED) {
        return true;
    }
    bool finished = false;
    if (GetState() == CODEC_FAILED) {
        // Release the library state first: it must never touch a closed stream.
        Close();
    } else {
        // A file with rows missing is as unfinished as one whose end could not be written.
        const bool allRows = GetImageInfo() != nullptr &&
                             static_cast<uint32_t>(GetLineCounter()) == GetImageInfo()->GetHeight();
        SetState(CODEC_FINISHED);
        // Close runs while the state is CODEC_FINISHED, so IsFailed reads false inside it; Close
        // runs even when rows are missing.
        finished = Close() && allRows;
        if (!finished) {
            SetState(CODEC_FAILED);
        }
    }
    CloseStream();
    if (finished) {
        // After a failure the image information is kept; only a finished file releases it.
        ResetImageInfo(nullptr);
    }
    return finished;
}
