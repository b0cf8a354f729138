#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// A sliding window over consecutive rows of a source. Moving the window by a few rows fetches only
// the rows that enter it; the rows it keeps stay where they are in memory and are not copied.
// Subclasses say how one row is fetched.
class ScanLineCache {
public:
    ScanLineCache() = default;
    virtual ~ScanLineCache() = default;
    ScanLineCache(const ScanLineCache&) = delete;
    ScanLineCache& operator=(const ScanLineCache&) = delete;

    // Forgets the rows held, so that the next move fetches the whole window.
    void Invalidate();
    // Makes the window hold rows first .. first + rowCount - 1 of rowBytes bytes each; false when
    // the sizes are not positive, the rows overflow int or the buffer cannot be allocated.
    bool MoveTo(int first, int rowBytes, int rowCount);

    // Row first + index of the window; valid after a successful MoveTo until the next one.
    std::uint8_t* GetLine(int index) const { return Lines()[index]; }
    // The rowCount row pointers of the window, in row order.
    std::uint8_t* const* GetLines() const { return Lines(); }
    int GetFirstRow() const { return firstRow_; }
    int GetRowBytes() const { return rowBytes_; }
    int GetRowCount() const { return rowCount_; }

protected:
    // Fills one row of the window with source row `row`.
    virtual void FetchLine(int row, std::uint8_t* destination) = 0;

private:
    // First row of a window that holds nothing.
    static constexpr int kEmptyWindow = 0x12345678;

    bool ReserveBuffer(int rowBytes, int rowCount);
    void LayOutRows();
    void RotateRows(int shift);
    void FetchRows(int from, int to);
    std::uint8_t** Lines() const;
    std::uint8_t** SpareLines() const;

    // Two arrays of rowCount row pointers (the window's order, and room to rotate it), then the
    // rows.
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t bufferBytes_ = 0;
    int firstRow_ = kEmptyWindow;
    int rowBytes_ = 0;
    int rowCount_ = 0;
};
