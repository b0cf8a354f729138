#include "resize/RowBand.h"

#include <algorithm>
#include <cstring>

RowBand::RowBand(size_t lineBytes, int linesPerRow)
    : lineBytes_(lineBytes), linesPerRow_(linesPerRow) {}

void RowBand::Clear() {
    rowCount_ = 0;
    lineRows_.clear();
}

int RowBand::NewLines(int64_t firstLine) const {
    if (lineRows_.empty())
        return linesPerRow_;
    return static_cast<int>(
        std::clamp<int64_t>(firstLine + linesPerRow_ - 1 - lineRows_.back(), 0, linesPerRow_));
}

bool RowBand::CanTake(int64_t firstLine) const {
    if (rowCount_ == 0)
        return true;
    return rowCount_ < kMaxRows &&
           static_cast<int64_t>(lineRows_.size()) + NewLines(firstLine) <= kMaxLines;
}

void RowBand::AddRow(int64_t firstLine, const uint8_t* const* windowLines) {
    for (int j = 0; j < linesPerRow_; ++j) {
        const int64_t sourceLine = firstLine + j;
        if (!lineRows_.empty() && sourceLine <= lineRows_.back())
            continue;
        lineRows_.push_back(sourceLine);
        lines_.resize(lineRows_.size() * lineBytes_);
        std::memcpy(lines_.data() + (lineRows_.size() - 1) * lineBytes_, windowLines[j],
                    lineBytes_);
    }
    // The previous row held every line from its first to the last one held, and this row starts
    // no earlier: so this row's lines lie one after the other from its first one on.
    const auto first = std::lower_bound(lineRows_.begin(), lineRows_.end(), firstLine);
    firstLineIndex_[rowCount_++] = static_cast<int>(first - lineRows_.begin());
}
