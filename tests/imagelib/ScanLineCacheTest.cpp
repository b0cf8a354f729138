/*
 * Tests ScanLineCache, a window of consecutive image rows that fetches only the rows entering it
 * when it moves. RecordingWindow overrides FetchLine to log each requested row and fill it with
 * PatternByte values. ExpectWindowHolds then checks every byte against the row it should hold, so
 * a row in the wrong slot or a corrupted row is caught. The parameterized suite walks sequences of
 * MoveTo calls on one window and checks the fetches and contents after each. Further tests check
 * that kept rows keep their buffers, that Invalidate forces a full refetch, that short rows stay
 * clear of the pointer arrays, and which sizes MoveTo refuses, up to the edge of the int range.
 */
#include "imagelib/ScanLineCache.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// Every byte of a fetched row tells which source row and which byte it is, so that a row moved to
// the wrong index or overwritten by the window's own bookkeeping shows up.
std::uint8_t PatternByte(int row, int byte) {
    // Unsigned arithmetic lets negative rows wrap instead of overflowing; row 2, byte 1 gives 2×31
    // + 1×7 + 3 = 72.
    return static_cast<std::uint8_t>(static_cast<unsigned>(row) * 31u +
                                     static_cast<unsigned>(byte) * 7u + 3u);
}

class RecordingWindow : public ScanLineCache {
public:
    std::vector<int> fetched;

protected:
    void FetchLine(int row, std::uint8_t* destination) override {
        fetched.push_back(row);
        // The fill uses the current row width, so it matches whatever rowBytes the latest MoveTo
        // gave.
        for (int b = 0; b < GetRowBytes(); ++b) {
            destination[b] = PatternByte(row, b);
        }
    }
};

void ExpectWindowHolds(const RecordingWindow& window, int first, int rowBytes, int rowCount) {
    ASSERT_EQ(window.GetFirstRow(), first);
    ASSERT_EQ(window.GetRowCount(), rowCount);
    for (int i = 0; i < rowCount; ++i) {
        const std::uint8_t* line = window.GetLine(i);
        // GetLine(i) and GetLines()[i] must name the same buffer.
        ASSERT_EQ(line, window.GetLines()[i]);
        for (int b = 0; b < rowBytes; ++b) {
            ASSERT_EQ(line[b], PatternByte(first + i, b)) << "window row " << i << " byte " << b;
        }
    }
}

// One MoveTo call and the rows it should fetch, in fetch order.
struct Move {
    int first;
    int rowBytes;
    int rowCount;
    std::vector<int> expectedFetches;
};

struct MoveSequence {
    const char* name;
    std::vector<Move> moves;
};

// Lets gtest print a sequence by its name in failure messages.
void PrintTo(const MoveSequence& sequence, std::ostream* os) {
    *os << sequence.name;
}

class ScanLineCacheMoves : public ::testing::TestWithParam<MoveSequence> {};

TEST_P(ScanLineCacheMoves, FetchesOnlyTheRowsThatEnterTheWindow) {
    RecordingWindow window;
    int step = 0;
    for (const Move& move : GetParam().moves) {
        SCOPED_TRACE("move " + std::to_string(step++) + " to first row " +
                     std::to_string(move.first));
        window.fetched.clear();
        // Every move acts on the same window, so the expected fetches depend on what the earlier
        // moves left in it.
        ASSERT_TRUE(window.MoveTo(move.first, move.rowBytes, move.rowCount));
        EXPECT_EQ(window.fetched, move.expectedFetches);
        ExpectWindowHolds(window, move.first, move.rowBytes, move.rowCount);
    }
}

// Each sequence starts with an empty window. In DownUpAndAway, rows 10–13 then a move to 12 keep
// 12 and 13 and fetch 14 and 15. Moving back to 10 fetches 10 and 11, a jump to 30 shares nothing,
// and a repeat fetches nothing. Changing row bytes or row count refetches every row even at the
// same first row. RowsAboveTheImage shows negative rows are passed to FetchLine as they are.
INSTANTIATE_TEST_SUITE_P(
    Window, ScanLineCacheMoves,
    ::testing::Values(
        MoveSequence{"DownUpAndAway",
                     {{10, 6, 4, {10, 11, 12, 13}},
                      {12, 6, 4, {14, 15}},
                      {10, 6, 4, {10, 11}},
                      {30, 6, 4, {30, 31, 32, 33}},
                      {30, 6, 4, {}}}},
        MoveSequence{"UpUntilOnlyTheLastRowIsShared",
                     {{10, 6, 4, {10, 11, 12, 13}}, {7, 6, 4, {7, 8, 9}}, {3, 6, 4, {3, 4, 5, 6}}}},
        MoveSequence{
            "DownUntilOnlyTheFirstRowIsShared",
            {{10, 6, 4, {10, 11, 12, 13}}, {13, 6, 4, {14, 15, 16}}, {17, 6, 4, {17, 18, 19, 20}}}},
        MoveSequence{
            "OneRowAtATime",
            {{0, 2, 3, {0, 1, 2}}, {1, 2, 3, {3}}, {2, 2, 3, {4}}, {3, 2, 3, {5}}, {2, 2, 3, {2}}}},
        MoveSequence{"RowsAboveTheImage",
                     {{-2, 4, 3, {-2, -1, 0}}, {-1, 4, 3, {1}}, {-3, 4, 3, {-3, -2}}}},
        MoveSequence{"ChangedRowBytesOrCountRefetchEverything",
                     {{10, 6, 4, {10, 11, 12, 13}},
                      {10, 8, 4, {10, 11, 12, 13}},
                      {10, 6, 4, {10, 11, 12, 13}},
                      {11, 6, 3, {11, 12, 13}},
                      {11, 6, 5, {11, 12, 13, 14, 15}},
                      {12, 6, 5, {16}}}},
        MoveSequence{"SingleRowWindow",
                     {{5, 10, 1, {5}}, {5, 10, 1, {}}, {6, 10, 1, {6}}, {4, 10, 1, {4}}}}),
    [](const ::testing::TestParamInfo<MoveSequence>& info) { return info.param.name; });

TEST(ScanLineCache, KeptRowsKeepTheirMemory) {
    RecordingWindow window;
    ASSERT_TRUE(window.MoveTo(10, 6, 4));
    // Copies the four row pointers so later moves can be compared with the original buffers.
    std::vector<std::uint8_t*> before(window.GetLines(), window.GetLines() + 4);

    ASSERT_TRUE(window.MoveTo(12, 6, 4));
    // Rows 12 and 13 stay where they were; rows 14 and 15 reuse the memory of rows 10 and 11.
    EXPECT_EQ(window.GetLine(0), before[2]);
    EXPECT_EQ(window.GetLine(1), before[3]);
    EXPECT_EQ(window.GetLine(2), before[0]);
    EXPECT_EQ(window.GetLine(3), before[1]);

    // Moving up from 12–15 drops row 15, so row 11 takes its buffer, before[1], and rows 12–14
    // shift down one slot.
    ASSERT_TRUE(window.MoveTo(11, 6, 4));
    EXPECT_EQ(window.GetLine(0), before[1]);
    EXPECT_EQ(window.GetLine(1), before[2]);
    EXPECT_EQ(window.GetLine(2), before[3]);
    EXPECT_EQ(window.GetLine(3), before[0]);
}

TEST(ScanLineCache, InvalidateRefetchesTheSameRows) {
    RecordingWindow window;
    ASSERT_TRUE(window.MoveTo(10, 6, 4));
    // Without Invalidate, repeating the same move would fetch nothing, as the last move of
    // DownUpAndAway shows.
    window.Invalidate();
    window.fetched.clear();
    ASSERT_TRUE(window.MoveTo(10, 6, 4));
    EXPECT_EQ(window.fetched, (std::vector<int>{10, 11, 12, 13}));
    ExpectWindowHolds(window, 10, 6, 4);
}

TEST(ScanLineCache, RowsNeverOverlapThePointerArrays) {
    // Short rows make the two pointer arrays the larger part of the buffer: with room for only
    // 4-byte pointers, fetching full rows would write past the block (the sanitizer build reports
    // it) and rotating would read row bytes as pointers.
    for (int rowBytes : {1, 2, 3, 5}) {
        for (int rowCount : {1, 2, 4, 7}) {
            SCOPED_TRACE("row bytes " + std::to_string(rowBytes) + ", rows " +
                         std::to_string(rowCount));
            RecordingWindow window;
            // Moves down, back up and far away, so both rotation and full refetches run at each
            // size.
            for (int first : {0, 1, 3, 2, 40}) {
                ASSERT_TRUE(window.MoveTo(first, rowBytes, rowCount));
                ExpectWindowHolds(window, first, rowBytes, rowCount);
            }
            // As many distinct pointers as rows shows no two rows share memory.
            std::set<const std::uint8_t*> distinct(window.GetLines(), window.GetLines() + rowCount);
            EXPECT_EQ(distinct.size(), static_cast<std::size_t>(rowCount));
        }
    }
}

TEST(ScanLineCache, RefusesWindowsItCannotHold) {
    struct Case {
        const char* what;
        int first;
        int rowBytes;
        int rowCount;
    };
    // INT_MAX - 2 with 4 rows would put the last row at INT_MAX + 1; the last case asks for
    // INT_MAX rows of INT_MAX bytes each.
    const Case cases[] = {
        {"no row bytes", 0, 0, 4},
        {"negative row bytes", 0, -6, 4},
        {"no rows", 0, 6, 0},
        {"negative row count", 0, 6, -1},
        {"last row past the int range", INT_MAX - 2, 6, 4},
        {"buffer too large to allocate", 0, INT_MAX, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingWindow window;
        // A good window is set up first so the test can see that a refused move drops it.
        ASSERT_TRUE(window.MoveTo(7, 6, 4));
        window.fetched.clear();
        EXPECT_FALSE(window.MoveTo(c.first, c.rowBytes, c.rowCount));
        EXPECT_TRUE(window.fetched.empty());
        // A refused move leaves nothing held, so the next good move fetches every row.
        ASSERT_TRUE(window.MoveTo(7, 6, 4));
        EXPECT_EQ(window.fetched, (std::vector<int>{7, 8, 9, 10}));
        ExpectWindowHolds(window, 7, 6, 4);
    }
}

TEST(ScanLineCache, WindowEndingAtTheLastIntRowIsAccepted) {
    RecordingWindow window;
    // The last row is INT_MAX - 3 + 4 - 1 = INT_MAX, the largest the range allows.
    ASSERT_TRUE(window.MoveTo(INT_MAX - 3, 2, 4));
    EXPECT_EQ(window.fetched, (std::vector<int>{INT_MAX - 3, INT_MAX - 2, INT_MAX - 1, INT_MAX}));
}

} // namespace
