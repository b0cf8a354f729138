/*
 * Keeps a window of consecutive source rows in one buffer that holds two pointer arrays followed
 * by the row memory. MoveTo validates the sizes and reserves the buffer. It then either keeps the
 * window, rotates its pointers so that shared rows stay in place and fetches only the rows that
 * enter, or lays out every pointer again and fetches the whole window. FetchLine is the only way
 * rows are filled.
 */
#include "imagelib/ScanLineCache.h"

#include <climits>
#include <cstdint>
#include <new>

namespace {

// Each row of the window costs its bytes plus one pointer in each of the two pointer arrays.
constexpr std::uint64_t kPointerBytesPerRow = 2 * sizeof(void*);

} // namespace

void ScanLineCache::Invalidate() {
    firstRow_ = kEmptyWindow;
    rowCount_ = 0;
}

bool ScanLineCache::MoveTo(int first, int rowBytes, int rowCount) {
    const std::int64_t last = static_cast<std::int64_t>(first) + rowCount - 1;
    if (rowBytes <= 0 || rowCount <= 0 || last > INT_MAX) {
        Invalidate();
        return false;
    }
    if (!ReserveBuffer(rowBytes, rowCount)) {
        return false;
    }
    // After ReserveBuffer invalidated, firstRow_ is kEmptyWindow, so a new or resized buffer
    // always gets a fresh layout below.
    const bool holdsRows = firstRow_ != kEmptyWindow;
    if (holdsRows && first == firstRow_) {
        return true;
    }
    const std::int64_t shift = static_cast<std::int64_t>(first) - firstRow_;
    // Window 10..19 of 10 rows moved to 13 gives shift 3: rows 0..6 keep old rows 3..9, and rows
    // 7..9 fetch source rows 20..22. Moved to 7 instead, shift is -3 and rows 0..2 fetch source
    // rows 7..9.
    if (holdsRows && shift > -rowCount && shift < rowCount) {
        // The new range starts or ends inside the old one: keep the shared rows in place.
        RotateRows(static_cast<int>(shift));
        firstRow_ = first;
        if (shift > 0) {
            FetchRows(rowCount - static_cast<int>(shift), rowCount);
        } else {
            FetchRows(0, static_cast<int>(-shift));
        }
        return true;
    }
    // Rotation needs pointers already laid out, so a window with no overlap resets each pointer to
    // its own slot and fetches all rows.
    LayOutRows();
    firstRow_ = first;
    FetchRows(0, rowCount);
    return true;
}

bool ScanLineCache::ReserveBuffer(int rowBytes, int rowCount) {
    // Each row needs its bytes plus two pointers: 5 rows of 100 bytes with 8-byte pointers need 5
    // * 116 = 580 bytes.
    const std::uint64_t needed = static_cast<std::uint64_t>(rowCount) *
                                 (static_cast<std::uint64_t>(rowBytes) + kPointerBytesPerRow);
    if (!buffer_ || bufferBytes_ < needed) {
        Invalidate();
        buffer_.reset();
        bufferBytes_ = 0;
        rowBytes_ = 0;
        buffer_.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(needed)]);
        if (!buffer_) {
            return false;
        }
        bufferBytes_ = static_cast<std::size_t>(needed);
    } else if (rowBytes != rowBytes_ || rowCount != rowCount_) {
        Invalidate();
    }
    rowBytes_ = rowBytes;
    rowCount_ = rowCount;
    return true;
}

void ScanLineCache::LayOutRows() {
    std::uint8_t** lines = Lines();
    std::uint8_t* rows = reinterpret_cast<std::uint8_t*>(SpareLines() + rowCount_);
    for (int i = 0; i < rowCount_; ++i) {
        lines[i] = rows + static_cast<std::size_t>(i) * static_cast<std::size_t>(rowBytes_);
    }
}

void ScanLineCache::RotateRows(int shift) {
    // New row i is old row i + shift; the memory of the rows that leave takes the rows that enter.
    std::uint8_t** lines = Lines();
    std::uint8_t** spare = SpareLines();
    for (int i = 0; i < rowCount_; ++i) {
        // The C++ remainder keeps the sign: with shift -3 and 10 rows, i = 0 gives -3, which
        // becomes old row 7.
        int from = (i + shift) % rowCount_;
        if (from < 0) {
            from += rowCount_;
        }
        spare[i] = lines[from];
    }
    // The new order is built in spare first, because rewriting lines in place would overwrite
    // pointers still to be read.
    for (int i = 0; i < rowCount_; ++i) {
        lines[i] = spare[i];
    }
}

void ScanLineCache::FetchRows(int from, int to) {
    std::uint8_t** lines = Lines();
    for (int i = from; i < to; ++i) {
        // Fetches window rows from up to, but not including, to.
        FetchLine(firstRow_ + i, lines[i]);
    }
}

std::uint8_t** ScanLineCache::Lines() const {
    return reinterpret_cast<std::uint8_t**>(buffer_.get());
}

std::uint8_t** ScanLineCache::SpareLines() const {
    return Lines() + rowCount_;
}
