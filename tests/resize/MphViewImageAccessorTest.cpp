/*
 * Checks the view accessor that presents a 16-bit-per-channel MemoryAccessor base in an 8-bit view
 * format. The tests cover the format mapping for each colour model, reads with channel reordering
 * and edge repetition, and narrowing to high bytes. They also cover writes that gain table noise
 * or pass through an unsharp-mask stage before reaching the base. Expected values are recomputed
 * here from GetNoiseTable and the widening rule.
 */
#include "resize/MphViewImageAccessor.h"

#include "ResizeTestSupport.h"
#include "imagelib/IxaRect.h"
#include "resize/UnsharpMaskPostProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// 8-bit values widened the way 8-bit images are, so that narrowing them back is exact.
uint16_t Wide(int value) {
    // Multiplying by 257 copies the byte into both halves: 200 gives 51400 = 0xC8C8, whose high
    // byte is again 200.
    return static_cast<uint16_t>(value * 257);
}

} // namespace

TEST(MphViewImageAccessorTest, ViewFormatFollowsTheColourModel) {
    struct Row {
        PixelFormat base;
        PixelFormat view;
    };
    // Each row pairs a base format with its expected view. Padded, packed, wide and palette
    // formats all collapse to the 8-bit layout of their colour model, and palette images read as
    // RGB 24.
    const Row rows[] = {
        {PF_GRAY_8, PF_GRAY_8},
        {PF_GRAY_16, PF_GRAY_8},
        {PF_GRAY_4, PF_GRAY_8},
        {PF_GRAY_ALPHA_8, PF_GRAY_ALPHA_8},
        {PF_GRAY_ALPHA_16, PF_GRAY_ALPHA_8},
        {PF_RGB_24, PF_RGB_24},
        {PF_BGR_24, PF_RGB_24},
        {PF_RGB_32, PF_RGB_24},
        {PF_RGB_48, PF_RGB_24},
        {PF_BGR_48, PF_RGB_24},
        {PF_RGB_565, PF_RGB_24},
        {PF_ARGB_32, PF_ARGB_32},
        {PF_ARGB_64, PF_ARGB_32},
        {PF_ARGB_4444, PF_ARGB_32},
        {PF_CMYK_32, PF_CMYK_32},
        {PF_CMYK_64, PF_CMYK_32},
        {PF_PALETTE_8, PF_RGB_24},
    };
    for (const Row& row : rows)
        EXPECT_EQ(MphViewImageAccessor::ViewFormatFor(row.base), row.view) << row.base;
}

TEST(MphViewImageAccessorTest, ReadsBaseRowsInTheViewFormatWithEdgesRepeated) {
    // The base stores R, G, B in memory (24-bit BGR); the view stores B, G, R.
    MemoryAccessor base(PF_BGR_24, 3, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // The 10/20/30 bases plus x plus 100 * y make every value tell its channel, column and
            // row: pixel (2, 1) green is 20 + 2 + 100 = 122.
            base.At(x, y, 0) = Wide(10 + x + 100 * y); // red
            base.At(x, y, 1) = Wide(20 + x + 100 * y); // green
            base.At(x, y, 2) = Wide(30 + x + 100 * y); // blue
        }
    }
    MphViewImageAccessor view(base);
    ASSERT_TRUE(view.IsUsable());
    EXPECT_EQ(view.GetFormat(), PF_RGB_24);
    EXPECT_EQ(view.GetWidth(), 3);
    EXPECT_EQ(view.GetHeight(), 2);
    EXPECT_EQ(view.GetColumnEdgeMode(), kEdgeClamp);
    EXPECT_EQ(view.GetRowEdgeMode(), kEdgeClamp);

    struct Case {
        int y;
        int sourceRow;
    };
    // Rows -2 and 5 lie outside the 2-row image and repeat rows 0 and 1. The read from x -2 for 6
    // pixels covers columns -2..3, which clamp to 0, 0, 0, 1, 2, 2.
    for (const Case& c : {Case{-2, 0}, Case{0, 0}, Case{1, 1}, Case{5, 1}}) {
        std::vector<uint8_t> pixels(6 * 3);
        view.ReadPixels(-2, c.y, 6, pixels.data());
        for (int i = 0; i < 6; ++i) {
            const int x = std::clamp(-2 + i, 0, 2);
            const int offset = x + 100 * c.sourceRow;
            // Byte 0 of each view pixel is blue, so the checks reverse the base's red-first order.
            EXPECT_EQ(pixels[static_cast<size_t>(3 * i)], 30 + offset) << c.y << " blue " << i;
            EXPECT_EQ(pixels[static_cast<size_t>(3 * i + 1)], 20 + offset) << c.y << " green " << i;
            EXPECT_EQ(pixels[static_cast<size_t>(3 * i + 2)], 10 + offset) << c.y << " red " << i;
        }
    }
}

TEST(MphViewImageAccessorTest, SixteenBitGrayWithAlphaReadsAsItsHighBytes) {
    MemoryAccessor base(PF_GRAY_ALPHA_16, 2, 1);
    base.At(0, 0, 0) = Wide(7);
    base.At(0, 0, 1) = Wide(255);
    base.At(1, 0, 0) = Wide(200);
    base.At(1, 0, 1) = Wide(0);
    MphViewImageAccessor view(base);
    EXPECT_EQ(view.GetFormat(), PF_GRAY_ALPHA_8);
    std::vector<uint8_t> pixels(4);
    view.ReadPixels(0, 0, 2, pixels.data());
    // Each 16-bit channel reads back as its high byte: Wide(7) = 1799 = 0x0707 gives 7.
    EXPECT_EQ(pixels, (std::vector<uint8_t>{7, 255, 200, 0}));
}

TEST(MphViewImageAccessorTest, WrittenRowsGetNoiseFromTheTableAndReachTheBase) {
    MemoryAccessor base(PF_GRAY_8, 10, 4);
    MphViewImageAccessor view(base);
    constexpr int32_t kAmplitude = 51;
    view.SetNoise(kAmplitude);
    const std::vector<uint8_t> pixels = {0, 1, 2, 128, 253, 254, 255};
    constexpr int kX = 3;
    constexpr int kY = 2;
    view.WritePixels(kX, kY, static_cast<int>(pixels.size()), pixels.data());
    // The 7-pixel run reaches the base as one row write, at row 2 starting at column 3.
    ASSERT_EQ(base.writtenRows, std::vector<int>{kY});
    EXPECT_EQ(base.writtenX, std::vector<int>{kX});
    const int32_t* table = GetNoiseTable();
    for (size_t i = 0; i < pixels.size(); ++i) {
        // The index starts from the run's seed kX + 139 * kY = 3 + 278 = 281, plus i + 1, masked
        // with 32767, so pixel 0 uses entry 282. The entry is scaled by 51/65536 through the shift
        // by 16. The clamp keeps 0 and 255 from wrapping when noise pushes them out of range.
        const int entry = table[(kX + 139 * kY + static_cast<int>(i) + 1) & 32767];
        const int n = (kAmplitude * entry) >> 16;
        const int expected = std::clamp(pixels[i] + n, 0, 255);
        EXPECT_EQ(base.At(kX + static_cast<int>(i), kY), Wide(expected)) << i << " noise " << n;
    }
}

TEST(MphViewImageAccessorTest, WithoutNoiseWrittenPixelsArriveUnchanged) {
    MemoryAccessor base(PF_ARGB_32, 4, 3);
    MphViewImageAccessor view(base);
    // ARGB 32 is its own view, so with no noise set every byte arrives only widened by 257.
    EXPECT_EQ(view.GetFormat(), PF_ARGB_32);
    const std::vector<uint8_t> pixels = {1, 2, 3, 4, 250, 0, 128, 255};
    view.WritePixels(1, 1, 2, pixels.data());
    for (int i = 0; i < 2; ++i) {
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(base.At(1 + i, 1, c), Wide(pixels[static_cast<size_t>(4 * i + c)]))
                << i << " " << c;
    }
}

TEST(MphViewImageAccessorTest, WithAnUnsharpMaskStageRowsGoThroughIt) {
    MemoryAccessor base(PF_RGB_24, 5, 3);
    UnsharpMaskPostProcess stage(base);
    // Noise of full amount on 16-bit channels: offsets are the table's entries themselves.
    stage.SetNoise(1.0);
    // The stage is prepared for the destination rectangle of column 1, width 3 and 3 rows, in the
    // base's 16-bit format.
    stage.Prepare(IxaRect(1, 0, 3, 3), base.GetFormat16());
    MphViewImageAccessor view(base);
    view.SetUnsharpMask(&stage);
    const std::vector<uint8_t> pixels = {100, 110, 120, 130, 140, 150, 160, 170, 180};
    view.WritePixels(1, 0, 3, pixels.data());
    ASSERT_EQ(base.writtenRows, std::vector<int>{0});
    const int32_t* table = GetNoiseTable();
    for (int i = 0; i < 3; ++i) {
        // Row 0 adds nothing to the seed, so pixel i of the run starting at column 1 uses entry 2
        // + i.
        const int n = static_cast<int>((int64_t{65536} * table[(1 + i + 1) & 32767]) >> 16);
        for (int c = 0; c < 3; ++c) {
            // Here the noise lands on the widened 16-bit value and clamps to 0..65535, not to the
            // 8-bit range of the view's own noise.
            const int expected =
                std::clamp(Wide(pixels[static_cast<size_t>(3 * i + c)]) + n, 0, 65535);
            EXPECT_EQ(base.At(1 + i, 0, c), expected) << i << " " << c;
        }
    }
}

// The save job's accessor reports the source's width while the rows it takes are as wide as the
// destination.
TEST(MphViewImageAccessorTest, WritesRowsWiderThanTheBaseReports) {
    MemoryAccessor base(PF_GRAY_8, 3, 2);
    MphViewImageAccessor view(base);
    const std::vector<uint8_t> pixels = {9, 8, 7, 6, 5, 4, 3};
    // One 7-pixel write to a 3-pixel-wide base: writtenCounts shows the whole request passed on,
    // while Row(1) shows that only the first three values landed.
    view.WritePixels(0, 1, 7, pixels.data());
    EXPECT_TRUE(view.IsUsable());
    EXPECT_EQ(base.writtenCounts, std::vector<int>{7});
    EXPECT_EQ(base.Row(1), (std::vector<uint16_t>{Wide(9), Wide(8), Wide(7)}));
}
