/*
 * Checks ImageAccessor through MemoryImageAccessor, a memory image that records each raw read
 * (position and count), counts committed written rows and notes accesses outside its bounds. The
 * tests cover coordinate mapping by edge mode, reads of rows and runs that cross the edges,
 * bilinear sampling in 1/4096 steps, and row windows cached per key that slide by reading only new
 * rows and are forgotten on Release. The last tests cover the lock, fill and commit order of the
 * write buffer and direct pixel writes.
 */
#include "resize/ImageAccessor.h"

#include "MemoryImageAccessor.h"
#include "imagelib/IxaRect.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Gray image whose pixel (x, y) holds 10 × x + y, so every read names its source.
class NumberedGray : public MemoryImageAccessor {
public:
    // Each pixel holds 10 × x + y, so (3, 2) reads 32 and a read value shows which pixel it came
    // from.
    NumberedGray(int width, int height, ImageEdgeMode columns, ImageEdgeMode rows)
        : MemoryImageAccessor(width, height, PF_GRAY_8, columns, rows) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                Set(x, y, 0, static_cast<uint8_t>(10 * x + y));
            }
        }
    }
};

struct MapCase {
    int64_t a;
    int64_t size;
    int32_t mode;
    int64_t expected;
};

TEST(ImageAccessorTest, MapsCoordinatesByEdgeMode) {
    // For mirror with size 5 the period is 8, so 9 maps like 1 and 5 maps to 8 - 5 = 3. A size of
    // 1 always maps to 0. Wrap takes the positive remainder, so -11 gives 4. In these cases, mode
    // values 3 and -1 and a size of 0 all give 0.
    const MapCase cases[] = {
        // Mirror reflects about the edge pixel without repeating it; the period is 2n - 2.
        {-1, 5, kEdgeMirror, 1}, {-4, 5, kEdgeMirror, 4},
        {5, 5, kEdgeMirror, 3},  {8, 5, kEdgeMirror, 0},
        {9, 5, kEdgeMirror, 1},  {-9, 5, kEdgeMirror, 1},
        {3, 5, kEdgeMirror, 3},  {-1, 2, kEdgeMirror, 1},
        {2, 2, kEdgeMirror, 0},  {-7, 1, kEdgeMirror, 0},
        {0, 1, kEdgeMirror, 0},  {12, 1, kEdgeMirror, 0},
        {-3, 5, kEdgeClamp, 0},  {5, 5, kEdgeClamp, 4},
        {2, 5, kEdgeClamp, 2},   {-1, 5, kEdgeWrap, 4},
        {5, 5, kEdgeWrap, 0},    {-11, 5, kEdgeWrap, 4},
        {13, 5, kEdgeWrap, 3},   {7, 5, 3, 0},
        {-2, 5, -1, 0},          {3, 0, kEdgeClamp, 0},
    };
    for (const MapCase& c : cases) {
        EXPECT_EQ(ImageAccessor::MapCoordinate(c.a, c.size, c.mode), c.expected)
            << "a " << c.a << " size " << c.size << " mode " << c.mode;
    }
}

TEST(ImageAccessorTest, ReadsTheInsideRunAtOnceAndOutsidePixelsOneByOne) {
    NumberedGray image(4, 3, kEdgeMirror, kEdgeMirror);
    std::vector<uint8_t> out(8);
    // This reads eight pixels of row 1, starting two columns left of the image.
    image.ReadPixels(-2, 1, 8, out.data());

    // Columns -2..5 mirror to 2 1 | 0 1 2 3 | 2 1.
    const std::vector<uint8_t> expected = {21, 11, 1, 11, 21, 31, 21, 11};
    EXPECT_EQ(out, expected);
    // There are five raw reads: each of the four pixels outside the image is read alone at its
    // mirrored column, while the four inside columns are read as a single run starting at x = 0.
    ASSERT_EQ(image.reads.size(), 5u);
    EXPECT_EQ(image.reads[0].x, 2);
    EXPECT_EQ(image.reads[0].count, 1);
    EXPECT_EQ(image.reads[1].x, 1);
    EXPECT_EQ(image.reads[2].x, 0);
    EXPECT_EQ(image.reads[2].count, 4);
    EXPECT_EQ(image.reads[3].x, 2);
    EXPECT_EQ(image.reads[3].count, 1);
    EXPECT_EQ(image.reads[4].x, 1);
    EXPECT_EQ(image.outsideAccesses, 0);
}

struct RowEdgeCase {
    ImageEdgeMode mode;
    int y;
    uint8_t expected; // pixel (1, mapped y) = 10 + mapped y
};

// Mirror maps rows -1 and 3 of a 3-row image to row 1. Clamp maps -5 to 0 and 7 to 2. Wrap maps -1
// to 2 and 4 to 1. The expected value is 10 plus the mapped row.
TEST(ImageAccessorTest, MapsRowsOutsideTheImageByTheRowEdgeMode) {
    const RowEdgeCase cases[] = {
        {kEdgeMirror, -1, 11}, {kEdgeMirror, 3, 11}, {kEdgeClamp, -5, 10},
        {kEdgeClamp, 7, 12},   {kEdgeWrap, -1, 12},  {kEdgeWrap, 4, 11},
    };
    for (const RowEdgeCase& c : cases) {
        // Columns clamp, rows follow the case's mode.
        NumberedGray image(4, 3, kEdgeClamp, c.mode);
        uint8_t out = 0;
        image.ReadPixel(1, c.y, &out);
        EXPECT_EQ(out, c.expected) << "mode " << c.mode << " y " << c.y;
        EXPECT_EQ(image.outsideAccesses, 0);
    }
}

TEST(ImageAccessorTest, ReadsOfAnEmptyImageGiveZeros) {
    MemoryImageAccessor image(0, 0, PF_RGB_24);
    std::vector<uint8_t> out(6, 0xee);
    // Two RGB pixels are six bytes. The bytes were filled with 0xee beforehand, so all six must be
    // overwritten with zero without any raw read.
    image.ReadPixels(-1, 2, 2, out.data());
    EXPECT_EQ(out, std::vector<uint8_t>(6, 0));
    EXPECT_TRUE(image.reads.empty());
}

struct BilinearCase {
    double x;
    double y;
    ImageEdgeMode mode;
    uint8_t expected;
    const char* why;
};

TEST(ImageAccessorTest, SamplesBilinearlyInStepsOf4096ths) {
    // Row 0: 0 100 200, row 1: 40 50 150, row 2: 255 255 255.
    const uint8_t values[3][3] = {{0, 100, 200}, {40, 50, 150}, {255, 255, 255}};
    const BilinearCase cases[] = {
        {1.0, 1.0, kEdgeClamp, 50, "whole position gives the pixel"},
        {2.0, 0.0, kEdgeClamp, 200, "whole position at the right edge"},
        // (100·3072 + 200·1024)·2048 + (50·3072 + 150·1024)·2048 = 100 · 2^24.
        {1.25, 0.5, kEdgeClamp, 100, "quarter column, half row"},
        // fx = 1228: 100·1228/4096 = 29.98 truncates to 29.
        {0.3, 0.0, kEdgeClamp, 29, "fraction truncated to 1/4096"},
        // Clamp reads column 0 twice at x = -0.5.
        {-0.5, 1.0, kEdgeClamp, 40, "left of the image with clamp"},
        // Wrap reads column 2 and column 0 at x = -0.5: (150 + 40) / 2 = 95.
        {-0.5, 1.0, kEdgeWrap, 95, "left of the image with wrap"},
        // x0 = -1, fx = 4096 - 1228 = 2868: (150·1228 + 40·2868)/4096 = 72.98 -> 72.
        {-0.3, 1.0, kEdgeWrap, 72, "negative fraction with wrap"},
        // Mirror maps row 3 to row 1: halfway between 255 and 40 at column 0 -> 147.5 -> 147.
        {0.0, 2.5, kEdgeMirror, 147, "below the image with mirror"},
    };
    for (const BilinearCase& c : cases) {
        // The same edge mode is used for columns and rows.
        MemoryImageAccessor sampled(3, 3, PF_GRAY_8, c.mode, c.mode);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) {
                sampled.Set(x, y, 0, values[y][x]);
            }
        }
        uint8_t out = 0;
        sampled.SampleBilinear(c.x, c.y, &out);
        EXPECT_EQ(out, c.expected) << c.why;
        // Sampling past the edges must go through coordinate mapping and never touch memory
        // outside the image.
        EXPECT_EQ(sampled.outsideAccesses, 0) << c.why;
    }
}

TEST(ImageAccessorTest, SamplesEveryByteOfAPixel) {
    MemoryImageAccessor image(2, 1, PF_ARGB_32);
    const uint8_t left[4] = {0, 10, 200, 255};
    const uint8_t right[4] = {100, 30, 0, 255};
    for (int b = 0; b < 4; ++b) {
        image.Set(0, 0, b, left[b]);
        image.Set(1, 0, b, right[b]);
    }
    uint8_t out[4] = {};
    // The weights are 1024 for the left pixel and 3072 for the right one. The second byte is (10 ×
    // 1024 + 30 × 3072) / 4096 = 25, and the third is 200 × 1024 / 4096 = 50.
    image.SampleBilinear(0.75, 0.0, out);
    // 3/4 of the right pixel: 75, 25, 50, 255.
    EXPECT_EQ(out[0], 75);
    EXPECT_EQ(out[1], 25);
    EXPECT_EQ(out[2], 50);
    EXPECT_EQ(out[3], 255);
}

// The rows of a window must be the pixels of the rows they stand for.
void ExpectWindow(uint8_t** rows, const MemoryImageAccessor& image, const IxaRect& r,
                  const char* step) {
    ASSERT_NE(rows, nullptr) << step;
    for (int d = 0; d < r.height; ++d) {
        for (int k = 0; k < r.width; ++k) {
            // The expected pixel is found by clamping, which matches the clamp-edged images given
            // to this helper.
            const int x = static_cast<int>(
                ImageAccessor::MapCoordinate(r.x + k, image.GetWidth(), kEdgeClamp));
            const int y = static_cast<int>(
                ImageAccessor::MapCoordinate(r.y + d, image.GetHeight(), kEdgeClamp));
            EXPECT_EQ(rows[d][k], image.At(x, y)) << step << " row " << d << " column " << k;
        }
    }
}

// The count starts at readsBefore, so only the reads made by the last GetRows call are counted.
size_t RowsRead(const MemoryImageAccessor& image, size_t readsBefore) {
    size_t rows = 0;
    for (size_t i = readsBefore; i < image.reads.size(); ++i) {
        // Each window row inside the image is one raw read; these windows stay inside columns.
        rows += image.reads[i].x == 0 ? 1 : 0;
    }
    return rows;
}

struct WindowStep {
    IxaRect rectangle;
    int32_t key;
    size_t rowsRead;
    const char* what;
};

// Key 1's window slides over rows it already holds. Moving from rows 4..10 to 5..11 reads only row
// 11. Moving from 8..14 up to 6..12 reads rows 6 and 7. Jumping to 13..19 shares no row with
// 6..12, so all seven rows are read. A change of width or height rebuilds the window, while a
// narrower window over the same rows reuses it.
TEST(ImageAccessorTest, SlidesRowWindowsAndReadsOnlyNewRows) {
    NumberedGray image(6, 20, kEdgeClamp, kEdgeClamp);
    const WindowStep steps[] = {
        {{0, 4, 6, 7}, 1, 7, "first window reads every row"},
        {{0, 4, 6, 7}, 1, 0, "the same window reads nothing"},
        {{0, 5, 6, 7}, 1, 1, "one row down reads one row"},
        {{0, 8, 6, 7}, 1, 3, "three rows down reads three rows"},
        {{0, 6, 6, 7}, 1, 2, "two rows up reads two rows"},
        {{0, 13, 6, 7}, 1, 7, "a jump past the window reads everything"},
        {{0, 0, 6, 7}, 2, 7, "another key has its own window"},
        {{0, 14, 6, 7}, 1, 1, "the first key kept its window"},
        {{0, -3, 6, 7}, 1, 7, "rows above the image clamp"},
        {{0, -2, 6, 7}, 1, 1, "and slide like the others"},
        {{0, -2, 4, 7}, 1, 0, "a narrower window over the same rows reads nothing"},
        {{0, -2, 6, 7}, 1, 7, "a wider window is laid out afresh"},
        {{0, -2, 6, 5}, 1, 5, "another row count is laid out afresh"},
    };
    for (const WindowStep& step : steps) {
        const size_t before = image.reads.size();
        uint8_t** rows = image.GetRows(step.rectangle, step.key);
        EXPECT_EQ(RowsRead(image, before), step.rowsRead) << step.what;
        ExpectWindow(rows, image, step.rectangle, step.what);
    }
    EXPECT_EQ(image.outsideAccesses, 0);
}

TEST(ImageAccessorTest, AWindowAtAnotherColumnIsReadAgain) {
    NumberedGray image(6, 10, kEdgeClamp, kEdgeClamp);
    ExpectWindow(image.GetRows({0, 0, 4, 3}, 7), image, {0, 0, 4, 3}, "first");
    const size_t before = image.reads.size();
    // Rows 1 and 2 were already held, but the window now starts at column 1, so all three rows are
    // read again.
    ExpectWindow(image.GetRows({1, 1, 4, 3}, 7), image, {1, 1, 4, 3}, "moved right and down");
    EXPECT_EQ(image.reads.size() - before, 3u);
}

TEST(ImageAccessorTest, ReleasingAKeyForgetsItsWindow) {
    NumberedGray image(4, 8, kEdgeClamp, kEdgeClamp);
    // Two acquisitions mean the accessor has two users until both are released.
    image.Acquire();
    image.Acquire();
    image.GetRows({0, 0, 4, 3}, 1);
    image.GetRows({0, 0, 4, 3}, 2);

    // The first Release drops only key 1's window; key 2's window survives and reads nothing.
    image.Release(1);
    size_t before = image.reads.size();
    image.GetRows({0, 0, 4, 3}, 2);
    EXPECT_EQ(image.reads.size(), before) << "key 2 stays while another user holds the accessor";
    image.GetRows({0, 0, 4, 3}, 1);
    EXPECT_EQ(image.reads.size() - before, 3u) << "key 1 was forgotten";

    // This second Release ends the last acquisition, so every window is cleared, even though key 3
    // never had one.
    image.Release(3);
    before = image.reads.size();
    image.GetRows({0, 0, 4, 3}, 2);
    EXPECT_EQ(image.reads.size() - before, 3u) << "the last release forgets every window";
}

// A window of many narrow rows needs more room for its row pointers than for its pixels.
TEST(ImageAccessorTest, ReservesRoomForFullWidthRowPointers) {
    // 250 one-byte rows take 250 bytes of pixels, but their 250 row pointers take several times
    // that on a 64-bit build.
    NumberedGray image(2, 250, kEdgeClamp, kEdgeClamp);
    const IxaRect tall{0, 0, 1, 250};
    ExpectWindow(image.GetRows(tall, 1), image, tall, "tall");
    const IxaRect shifted{0, 3, 1, 250};
    // Sliding the tall window by three rows also has to keep its pointers and pixels consistent.
    ExpectWindow(image.GetRows(shifted, 1), image, shifted, "shifted");
}

TEST(ImageAccessorTest, RefusesEmptyWindows) {
    NumberedGray image(4, 4, kEdgeClamp, kEdgeClamp);
    // A window with zero width or zero height returns null rather than an empty window.
    EXPECT_EQ(image.GetRows({0, 0, 0, 3}, 1), nullptr);
    EXPECT_EQ(image.GetRows({0, 0, 3, 0}, 1), nullptr);
}

TEST(ImageAccessorTest, WritesTheLockedBufferAtItsPosition) {
    MemoryImageAccessor image(5, 3, PF_RGB_24);
    // Locking 3 RGB pixels at (1, 2) gives a 9-byte buffer that maps onto pixels 1 to 3 of row 2.
    uint8_t* buffer = image.LockWriteBuffer(1, 2, 3);
    ASSERT_NE(buffer, nullptr);
    for (int i = 0; i < 9; ++i) {
        buffer[i] = static_cast<uint8_t>(i + 1);
    }
    EXPECT_EQ(image.rowsWritten, 0) << "nothing is written before the commit";
    image.CommitWriteBuffer();
    EXPECT_EQ(image.rowsWritten, 1);
    EXPECT_EQ(image.At(1, 2, 0), 1);
    EXPECT_EQ(image.At(3, 2, 2), 9);
    // Pixels 0 and 4 of the row stay zero, so the commit covers only the locked run.
    EXPECT_EQ(image.At(0, 2, 0), 0);
    EXPECT_EQ(image.At(4, 2, 0), 0);

    image.CommitWriteBuffer();
    EXPECT_EQ(image.rowsWritten, 1) << "a second commit has nothing locked";
    // A lock of zero pixels is refused with null, and it leaves no pending write.
    EXPECT_EQ(image.LockWriteBuffer(0, 0, 0), nullptr);
    image.CommitWriteBuffer();
    EXPECT_EQ(image.rowsWritten, 1) << "a refused lock leaves nothing to commit";
    EXPECT_EQ(image.outsideAccesses, 0);
}

TEST(ImageAccessorTest, GrowsTheWriteBufferForLongerRuns) {
    MemoryImageAccessor image(600, 1, PF_ARGB_32);
    ASSERT_NE(image.LockWriteBuffer(0, 0, 2), nullptr);
    image.CommitWriteBuffer();
    // The second lock needs 600 × 4 = 2400 bytes, much more than the 8 bytes of the first lock, so
    // the buffer must grow.
    uint8_t* buffer = image.LockWriteBuffer(0, 0, 600);
    ASSERT_NE(buffer, nullptr);
    for (int i = 0; i < 600 * 4; ++i) {
        buffer[i] = static_cast<uint8_t>(i);
    }
    image.CommitWriteBuffer();
    // Byte 2399 holds 2399 truncated to 8 bits, which checks that the final byte of the grown
    // buffer reached the image.
    EXPECT_EQ(image.At(599, 0, 3), static_cast<uint8_t>(599 * 4 + 3));
}

TEST(ImageAccessorTest, WritesSinglePixelsAndRuns) {
    MemoryImageAccessor image(3, 2, PF_GRAY_ALPHA_8);
    const uint8_t pixel[2] = {7, 8};
    // Each direct write counts as one written row, whether it is a single pixel or a run.
    image.WritePixel(2, 1, pixel);
    const uint8_t run[4] = {1, 2, 3, 4};
    image.WritePixels(0, 0, 2, run);
    EXPECT_EQ(image.At(2, 1, 1), 8);
    // Gray-alpha pixels are two bytes each, so the run puts 1 and 2 in pixel 0 and 3 and 4 in
    // pixel 1.
    EXPECT_EQ(image.At(1, 0, 0), 3);
    EXPECT_EQ(image.rowsWritten, 2);
}

} // namespace
