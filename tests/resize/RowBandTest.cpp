#include "resize/RowBand.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A window of source lines whose every byte names the line it belongs to.
struct Window {
    Window(int64_t first, int count, size_t lineBytes) {
        for (int j = 0; j < count; ++j)
            storage.emplace_back(lineBytes, static_cast<uint8_t>(first + j));
        for (const auto& line : storage)
            lines.push_back(line.data());
    }
    std::vector<std::vector<uint8_t>> storage;
    std::vector<const uint8_t*> lines;
};

} // namespace

TEST(RowBandTest, EachRowReadsItsOwnLinesThoughNeighboursShareThem) {
    RowBand band(5, 3);
    const int64_t firstLines[] = {2, 2, 3, 9, 10};
    for (const int64_t first : firstLines) {
        ASSERT_TRUE(band.CanTake(first));
        Window window(first, 3, 5);
        band.AddRow(first, window.lines.data());
    }
    ASSERT_EQ(band.GetRowCount(), 5);
    for (int row = 0; row < 5; ++row) {
        for (int j = 0; j < 3; ++j) {
            const uint8_t* line = band.GetLine(row, j);
            for (int b = 0; b < 5; ++b)
                EXPECT_EQ(line[b], firstLines[row] + j) << "row " << row << ", line " << j;
        }
    }
}

TEST(RowBandTest, ABandStopsAtItsRowLimit) {
    RowBand band(1, 2);
    for (int row = 0; row < RowBand::kMaxRows; ++row) {
        ASSERT_TRUE(band.CanTake(row));
        Window window(row, 2, 1);
        band.AddRow(row, window.lines.data());
    }
    EXPECT_FALSE(band.CanTake(RowBand::kMaxRows));
    band.Clear();
    EXPECT_EQ(band.GetRowCount(), 0);
    EXPECT_TRUE(band.CanTake(0));
}

TEST(RowBandTest, ABandStopsBeforeItsLineLimitButAlwaysTakesOneRow) {
    // Rows far apart copy 9 new lines each: 14 rows hold 126 lines, a 15th would make 135.
    RowBand band(1, 9);
    int rows = 0;
    for (int64_t first = 0; band.CanTake(first); first += 100, ++rows) {
        Window window(first, 9, 1);
        band.AddRow(first, window.lines.data());
    }
    EXPECT_EQ(rows, 14);
    // A row that shares all but one of its lines with the last row still fits.
    EXPECT_TRUE(band.CanTake(1300 + 1));

    RowBand wide(1, RowBand::kMaxLines + 10);
    EXPECT_TRUE(wide.CanTake(0)) << "a row of more lines than the limit still goes alone";
}
