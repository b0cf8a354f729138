#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The source lines a band of destination rows reads, copied out of the caller's line window so
// that the helpers of RowThreads can compute the band's rows while the job's thread moves the
// window on. Every row reads the same number of consecutive source lines, and rows are added in
// order of their first line, which never decreases; a line that neighbouring rows share is
// copied once.
class RowBand {
public:
    // Enough rows to keep the helpers busy; few enough lines that a strong reduction, whose rows
    // lie far apart in the source, does not copy half the image into one band.
    static constexpr int kMaxRows = 16;
    static constexpr int kMaxLines = 128;

    RowBand(size_t lineBytes, int linesPerRow);

    // Empties the band for the next rows.
    void Clear();
    int GetRowCount() const { return rowCount_; }
    // Whether a row reading from source line firstLine on may join: the first row always does,
    // later ones while the band stays within kMaxRows rows and kMaxLines lines.
    bool CanTake(int64_t firstLine) const;
    // Adds a row reading source lines firstLine .. firstLine + linesPerRow - 1, where
    // windowLines[j] holds line firstLine + j; copies the lines the band does not hold yet.
    void AddRow(int64_t firstLine, const uint8_t* const* windowLines);
    // Line j of the lines row `row` reads.
    const uint8_t* GetLine(int row, int j) const {
        return lines_.data() + static_cast<size_t>(firstLineIndex_[row] + j) * lineBytes_;
    }

private:
    int NewLines(int64_t firstLine) const;

    size_t lineBytes_;
    int linesPerRow_;
    int rowCount_ = 0;
    // Where each row's first line lies among the copied lines; its other lines follow it.
    int firstLineIndex_[kMaxRows] = {};
    std::vector<int64_t> lineRows_; // the source line of each copied line, ascending
    std::vector<uint8_t> lines_;
};
