/*
 * Gives a resize job source rows through the line cache of the document's transformed source and,
 * for a save job, hands finished rows to that job's output. Both public constructors go through
 * the private one: the save overload passes the job as its own save job, the other passes null,
 * and reads and writes check that pointer. Reads flip the row index for a bottom-up encoder, clamp
 * the span to the line and repeat its edge pixels, while writes accept only whole rows.
 */
#include "document/ImageAccessorDisk2.h"

#include "document/ResizeSaveBase.h"
#include "document/SourceImage.h"
#include "imagelib/codecs/FormatEncoder.h"

#include <algorithm>

namespace {
// Free function so the base-class initializer can take the height before source_ is set.
int OutputHeight(const SourceImage& source) {
    int width = 0;
    int height = 0;
    source.GetOutputSize(width, height);
    return height;
}
} // namespace

ImageAccessorDisk2::ImageAccessorDisk2(ResizeBase& job, SourceImage& source)
    : ImageAccessorDisk2(job, nullptr, source) {}

ImageAccessorDisk2::ImageAccessorDisk2(ResizeSaveBase& job, SourceImage& source)
    : ImageAccessorDisk2(job, &job, source) {}

ImageAccessorDisk2::ImageAccessorDisk2(ResizeBase& job, ResizeSaveBase* saveJob,
                                       SourceImage& source)
    : ImageAccessorBase(&job, source.GetLinePixelFormat(), OutputHeight(source)), saveJob_(saveJob),
      source_(source) {}

int ImageAccessorDisk2::GetWidth() const {
    int width = 0;
    int height = 0;
    source_.GetOutputSize(width, height);
    return width;
}

int ImageAccessorDisk2::GetHeight() const {
    return OutputHeight(source_);
}

void ImageAccessorDisk2::ReadRowRaw(int x, int count, int y, std::uint16_t* channels) {
    const int width = GetWidth();
    const int height = GetHeight();
    const FormatEncoder* encoder = saveJob_ != nullptr ? saveJob_->GetEncoder() : nullptr;
    if (encoder != nullptr && encoder->IsBottomUp())
        y = height - y - 1;
    if (width <= 0 || y < 0 || y >= height || count <= 0) {
        ClearChannels(std::max(count, 0), channels);
        return;
    }
    // Fetch only the columns inside the line (at least its nearest edge pixel); the
    // replicated read repeats the edges for the rest of the span.
    const int first = std::clamp(x, 0, width - 1);
    // Example: width 10, x -3, count 5 gives first 0, end 2, offset -3, so the three left columns
    // repeat pixel 0. The 64-bit sum keeps x + count from overflowing.
    const int end =
        static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(x) + count, first + 1, width));
    const uint8_t* pixels = source_.GetLinePixels(first, y, end - first);
    if (pixels == nullptr) {
        ClearChannels(count, channels);
        return;
    }
    ReadSpanReplicated(x - first, count, pixels, end - first, channels);
}

void ImageAccessorDisk2::WriteRow(int x, int count, int y, const std::uint16_t* channels) {
    if (saveJob_ == nullptr)
        return;
    ImageLine* row = saveJob_->GetOutputForRow(y);
    // The encoder takes whole rows in order; anything else cannot be written.
    if (row == nullptr || x != 0 || count != row->GetWidth() || row->GetData() == nullptr) {
        // The job is still told, with kNoRow in place of a row index.
        saveJob_->WriteOutputRow(ResizeSaveBase::kNoRow);
        return;
    }
    RowsFromChannels16(count, channels, row->GetData());
    saveJob_->WriteOutputRow(y);
}
