/*
 * Checks the unsharp-mask stage, which takes rows through ProcessRow and writes them, sharpened or
 * unchanged, to the accessor it is built on. Every test sets intensity and radius (or noise),
 * calls Prepare with the rectangle and format, feeds the rectangle's rows in order, calls Free,
 * and then reads the MemoryAccessor's samples and write log. Results are compared with
 * SharpenModel, a per-sample transcription of the mask that uses the stage's own kernel, or with
 * values worked by hand. The cases cover row paths, radii, intensities and formats, rows sharpened
 * ahead, kernel weights, pass-through, write order, range limits and noise.
 */
#include "resize/UnsharpMaskPostProcess.h"

#include "ResizeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// The kernel is square with side 2r + 1 and stored row by row, so r = 2 gives 25 weights.
std::vector<int32_t> KernelOf(const UnsharpMaskPostProcess& usm) {
    const int size = 2 * usm.GetKernelRadius() + 1;
    return std::vector<int32_t>(usm.GetKernel(), usm.GetKernel() + size * size);
}

// Feeds the rows of a gray image through the stage into a destination of the same size.
void RunRows(UnsharpMaskPostProcess& usm, const std::vector<std::vector<uint16_t>>& rows, int y) {
    // Rows go to consecutive destination rows from y, each as wide as its vector.
    for (size_t i = 0; i < rows.size(); ++i)
        usm.ProcessRow(y + static_cast<int>(i), static_cast<int>(rows[i].size()), rows[i].data());
}

// A plain transcription of the mask, one output sample at a time straight from the image with
// its edge rows and columns repeated: the reference the stage's output is checked against.
std::vector<uint16_t> SharpenModel(const std::vector<uint16_t>& image, int width, int height,
                                   int channels, int bitsPerChannel,
                                   const std::vector<int32_t>& kernel, int r) {
    const int size = 2 * r + 1;
    // The channel's full value, 65535 for 16 bits or 255 for 8, sets the upper limit below.
    const int32_t full = (1 << bitsPerChannel) - 1;
    // Coordinates outside the image are clamped, which repeats the edge rows and columns.
    const auto at = [&](int x, int y, int c) -> int32_t {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return image[static_cast<size_t>((y * width + x) * channels + c)];
    };
    std::vector<uint16_t> out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                int64_t sum = 0;
                int32_t lowest = full;
                int32_t highest = 0;
                for (int i = 0; i < size; ++i) {
                    for (int j = 0; j < size; ++j) {
                        const int32_t sample = at(x - r + j, y - r + i, c);
                        // Weights are scaled by 4096, and the sum is kept in 64 bits because large
                        // intensities push it past 32 bits.
                        sum += int64_t{kernel[static_cast<size_t>(i * size + j)]} * sample;
                        // The local range comes only from the 5 × 5 centre of the window, even
                        // when the kernel is wider.
                        if (std::abs(i - r) <= 2 && std::abs(j - r) <= 2) {
                            lowest = std::min(lowest, sample);
                            highest = std::max(highest, sample);
                        }
                    }
                }
                // Results are limited to about 0.8 of the local minimum and 0.8 of the local
                // maximum plus 0.2 of full scale. For 16 bits, lowest 1000 gives (1000 × 3276) >>
                // 12 = 799 and highest 60000 gives (60000 × 3276 + 820 × 65535) >> 12 = 61108.
                const int32_t lo = (lowest * 3276) >> 12;
                const int32_t hi = (highest * 3276 + 820 * full) >> 12;
                // The shift removes the 4096 scale; a negative sum rounds down and then falls
                // below the lower limit, which is never negative.
                const int64_t v = sum >> 12;
                out.push_back(static_cast<uint16_t>(v < lo ? lo : (v > hi ? hi : v)));
            }
        }
    }
    return out;
}

} // namespace

TEST(UnsharpMaskPostProcessTest, MatchesThePlainModelForEveryRadiusIntensityAndFormat) {
    struct Format {
        PixelFormat format;
        int channels;
        int bits;
    };
    // The methods always prepare the stage with the 16-bit format of their destination.
    const Format formats[] = {
        {PF_GRAY_16, 1, 16}, {PF_GRAY_ALPHA_16, 2, 16}, {PF_RGB_48, 3, 16}, {PF_ARGB_64, 4, 16}};
    const struct {
        int width;
        int height;
    } sizes[] = {{1, 9}, {7, 3}, {33, 20}, {12, 1}, {300, 6}}; // the last in several runs
    // Intensity 5 makes sums that leave 32 bits.
    const double intensities[] = {0.75, 1.5, 5.0};
    // Radii 1.0, 1.875 and 1.02 reappear in the kernel test below with kernel radii 1, 2 and 2.
    const double radii[] = {0.5, 1.0, 1.02, 1.875, 2.5, 4.0, 7.5};
    std::mt19937 random(11);
    for (const Format& format : formats) {
        for (const auto& size : sizes) {
            std::vector<uint16_t> image(
                static_cast<size_t>(size.width * size.height * format.channels));
            for (uint16_t& sample : image) {
                // Draws whose low two bits are zero, a quarter of them, give 0; the rest take bits
                // 8 and up, masked to the channel's width.
                const uint32_t draw = random();
                sample = static_cast<uint16_t>(
                    (draw & 3) == 0 ? 0 : (draw >> 8) & ((1u << format.bits) - 1));
            }
            for (const double intensity : intensities) {
                for (const double radius : radii) {
                    // Each row path the build offers is selected with SetRowPath and must give the
                    // same samples as the model.
                    for (const RowPath path : AvailableRowPaths()) {
                        SCOPED_TRACE(::testing::Message()
                                     << "format " << format.format << ", " << size.width << " x "
                                     << size.height << ", intensity " << intensity << ", radius "
                                     << radius << ", path " << static_cast<int>(path));
                        MemoryAccessor destination(format.format, size.width, size.height);
                        UnsharpMaskPostProcess usm(destination);
                        ASSERT_TRUE(usm.SetRowPath(path));
                        usm.SetIntensity(intensity);
                        usm.SetRadius(radius);
                        usm.Prepare(IxaRect(0, 0, size.width, size.height), format.format);
                        if (size.width == 300 && usm.IsEnabled()) {
                            // A column run under 150 pixels means a 300-wide row is processed in
                            // at least three runs.
                            ASSERT_LT(usm.GetColumnRunPixels(), 300 / 2);
                        }
                        const size_t rowSamples = static_cast<size_t>(size.width * format.channels);
                        for (int y = 0; y < size.height; ++y)
                            usm.ProcessRow(y, size.width, image.data() + y * rowSamples);
                        // A disabled stage must pass rows unchanged, so the input itself is then
                        // the expectation.
                        std::vector<uint16_t> expected = image;
                        if (usm.IsEnabled()) {
                            // The model is built before Free, from the kernel and radius the stage
                            // prepared.
                            expected =
                                SharpenModel(image, size.width, size.height, format.channels,
                                             format.bits, KernelOf(usm), usm.GetKernelRadius());
                        }
                        usm.Free();
                        int mismatches = 0;
                        size_t i = 0;
                        for (int y = 0; y < size.height; ++y) {
                            for (int x = 0; x < size.width; ++x) {
                                for (int c = 0; c < format.channels; ++c, ++i) {
                                    // Every mismatch is counted, but only the first three are
                                    // reported.
                                    if (destination.At(x, y, c) != expected[i] &&
                                        ++mismatches <= 3) {
                                        ADD_FAILURE() << "sample " << x << "," << y << "," << c
                                                      << ": " << destination.At(x, y, c)
                                                      << " instead of " << expected[i];
                                    }
                                }
                            }
                        }
                        EXPECT_EQ(mismatches, 0);
                    }
                }
            }
        }
    }
}

TEST(UnsharpMaskPostProcessTest, AnEightBitFormatsRowsFitTheRing) {
    // The ring keeps 16-bit samples also for a format of one byte per channel; rows as wide as
    // the rectangle with the full margin must land in it whole and come out sharpened within
    // the 8-bit range.
    struct Format {
        PixelFormat format;
        int channels;
    };
    // Rows are still handed over as 16-bit arrays, holding values from 0 to 255.
    const Format formats[] = {{PF_GRAY_8, 1}, {PF_RGB_24, 3}, {PF_ARGB_32, 4}};
    const int width = 37;
    const int height = 11;
    std::mt19937 random(5);
    for (const Format& format : formats) {
        for (const double radius : {1.0, 4.0}) {
            SCOPED_TRACE(::testing::Message()
                         << "format " << format.format << ", radius " << radius);
            std::vector<uint16_t> image(static_cast<size_t>(width * height * format.channels));
            for (uint16_t& sample : image)
                sample = static_cast<uint16_t>(random() & 255);
            MemoryAccessor destination(format.format, width, height);
            UnsharpMaskPostProcess usm(destination);
            usm.SetIntensity(1.5);
            usm.SetRadius(radius);
            usm.Prepare(IxaRect(0, 0, width, height), format.format);
            ASSERT_TRUE(usm.IsEnabled());
            const size_t rowSamples = static_cast<size_t>(width * format.channels);
            for (int y = 0; y < height; ++y)
                usm.ProcessRow(y, width, image.data() + y * rowSamples);
            // The model runs with 8 bits, so its upper limit uses a full value of 255.
            const std::vector<uint16_t> expected = SharpenModel(
                image, width, height, format.channels, 8, KernelOf(usm), usm.GetKernelRadius());
            usm.Free();
            size_t i = 0;
            int mismatches = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    for (int c = 0; c < format.channels; ++c, ++i)
                        mismatches += destination.At(x, y, c) != expected[i] ? 1 : 0;
            EXPECT_EQ(mismatches, 0);
        }
    }
}

TEST(UnsharpMaskPostProcessTest, RowsSharpenedAheadAreWrittenWhenAndAsWithout) {
    // Bands of every size, also past the rows the stage takes ahead, from the rectangle's first
    // row or from a later one as a resumed preview starts: after every ProcessRow the same rows
    // must have been written as by ProcessRow alone, with the values of the plain model.
    const int width = 150;
    const int height = 23;
    const int channels = 3;
    std::mt19937 random(17);
    std::vector<uint16_t> image(static_cast<size_t>(width * height * channels));
    for (uint16_t& sample : image)
        sample = static_cast<uint16_t>(random() >> 16);
    const size_t rowSamples = static_cast<size_t>(width * channels);
    const IxaRect rect(3, 7, width, height);
    for (const double radius : {1.0, 2.5, 4.0}) {
        for (const int startRow : {0, 4}) {
            // Band 0 feeds rows to ProcessRow one at a time. A positive band first hands count
            // rows at a time, with their stride, to SharpenAhead, then passes each row to
            // ProcessRow. The write log's length is recorded after every ProcessRow, so the timing
            // of writes is compared along with their order and values.
            const auto run = [&](int band, MemoryAccessor& destination) {
                UnsharpMaskPostProcess usm(destination);
                usm.SetIntensity(1.5);
                usm.SetRadius(radius);
                usm.Prepare(rect, PF_RGB_48);
                std::vector<size_t> writtenAfterEachRow;
                // Rows before startRow are never fed.
                for (int y = startRow; y < height; y += std::max(band, 1)) {
                    const int count = std::min(std::max(band, 1), height - y);
                    if (band > 0)
                        usm.SharpenAhead(rect.y + y, count, width, image.data() + y * rowSamples,
                                         rowSamples);
                    for (int i = 0; i < count; ++i) {
                        usm.ProcessRow(rect.y + y + i, width, image.data() + (y + i) * rowSamples);
                        writtenAfterEachRow.push_back(destination.writtenRows.size());
                    }
                }
                usm.Free();
                return writtenAfterEachRow;
            };
            // The destination reaches to rect.x + width and rect.y + height, so the rectangle at
            // (3, 7) lies inside it.
            MemoryAccessor plain(PF_RGB_48, rect.x + width, rect.y + height);
            const std::vector<size_t> plainCounts = run(0, plain);
            for (const int band : {1, 3, 7, 16, 40}) {
                SCOPED_TRACE(::testing::Message() << "radius " << radius << ", from row "
                                                  << startRow << ", bands of " << band);
                MemoryAccessor ahead(PF_RGB_48, rect.x + width, rect.y + height);
                EXPECT_EQ(run(band, ahead), plainCounts);
                EXPECT_EQ(ahead.writtenRows, plain.writtenRows);
                int mismatches = 0;
                for (int y = rect.y; y < rect.y + height; ++y)
                    for (int x = rect.x; x < rect.x + width; ++x)
                        for (int c = 0; c < channels; ++c)
                            mismatches += ahead.At(x, y, c) != plain.At(x, y, c) ? 1 : 0;
                EXPECT_EQ(mismatches, 0);
            }
            // The model sharpens the whole image from its first row, so only runs from row 0 are
            // checked against it.
            if (startRow == 0) {
                // The plain run itself is the model's image.
                UnsharpMaskPostProcess probe(plain);
                probe.SetIntensity(1.5);
                probe.SetRadius(radius);
                probe.Prepare(rect, PF_RGB_48);
                const std::vector<uint16_t> expected = SharpenModel(
                    image, width, height, channels, 16, KernelOf(probe), probe.GetKernelRadius());
                probe.Free();
                size_t i = 0;
                int mismatches = 0;
                // Destination samples sit at the rectangle's offset, and the model's at the
                // origin.
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        for (int c = 0; c < channels; ++c, ++i)
                            mismatches +=
                                plain.At(rect.x + x, rect.y + y, c) != expected[i] ? 1 : 0;
                EXPECT_EQ(mismatches, 0) << "radius " << radius;
            }
        }
    }
}

TEST(UnsharpMaskPostProcessTest, KernelWeightsTruncateTowardZero) {
    // w = -(I / sum g) g + (I + 1) at the centre, g a Gaussian with a = 3 / radius^2, stored as
    // trunc(4096 w); the classic presets pass intensity 1 x 0.75 and radius 2.5 x 0.75.
    struct Case {
        double intensity, radius;
        int r;
        std::vector<int32_t> kernel;
    } cases[] = {
        {1.0, 1.0, 1, {-8, -168, -8, -168, 4804, -168, -8, -168, -8}},
        {0.75, 1.875, 2, {0,    -11, -27, -11,  0,    -11,  -151, -355, -151, -11, -27, -355, 6332,
                          -355, -27, -11, -151, -355, -151, -11,  0,    -11,  -27, -11, 0}},
        {2.0, 1.02, 2, {0,    0, 0, 0,   0,    0,   -20, -370, -20, 0, 0, -370, 5661,
                        -370, 0, 0, -20, -370, -20, 0,   0,    0,   0, 0, 0}},
    };
    // One destination serves every case, because only the kernel is read, never any rows.
    MemoryAccessor destination(PF_GRAY_16, 8, 8);
    for (const Case& c : cases) {
        UnsharpMaskPostProcess usm(destination);
        usm.SetIntensity(c.intensity);
        usm.SetRadius(c.radius);
        usm.Prepare(IxaRect(0, 0, 8, 8), PF_GRAY_16);
        ASSERT_TRUE(usm.IsEnabled()) << c.radius;
        // Radius 1.02 already yields r = 2, but the outer ring of its kernel truncates to zero.
        EXPECT_EQ(usm.GetKernelRadius(), c.r) << c.radius;
        // Truncating negative weights toward zero raises them, so the sums exceed 4096: -32 - 672
        // + 4804 = 4100 for the first kernel and 4112 for the second.
        EXPECT_EQ(KernelOf(usm), c.kernel)
            << "intensity " << c.intensity << ", radius " << c.radius;
        usm.Free();
    }
}

TEST(UnsharpMaskPostProcessTest, SmallSettingsOrAShortRectanglePassRowsThrough) {
    struct Case {
        double intensity, radius;
        int height;
    } cases[] = {
        {1.0, 0.005, 4}, {0.005, 2.0, 4}, {1.0, 3.5, 3}, // r = 4 exceeds the three rows
    };
    for (const Case& c : cases) {
        MemoryAccessor destination(PF_GRAY_16, 3, c.height);
        UnsharpMaskPostProcess usm(destination);
        usm.SetIntensity(c.intensity);
        usm.SetRadius(c.radius);
        usm.Prepare(IxaRect(0, 0, 3, c.height), PF_GRAY_16);
        // Each case must leave the stage disabled, and every row must then arrive unchanged.
        EXPECT_FALSE(usm.IsEnabled());
        std::vector<std::vector<uint16_t>> rows;
        // Rows differ in their first sample, and one sample is near full scale, so a changed,
        // dropped or swapped row shows.
        for (int y = 0; y < c.height; ++y)
            rows.push_back({static_cast<uint16_t>(100 * y), 60000, 7});
        RunRows(usm, rows, 0);
        usm.Free();
        for (int y = 0; y < c.height; ++y)
            EXPECT_EQ(destination.Row(y), rows[static_cast<size_t>(y)]) << "row " << y;
    }
}

TEST(UnsharpMaskPostProcessTest, EveryRowIsWrittenOnceInOrder) {
    // Also rectangles no taller than the kernel reach, where the last row writes them all.
    for (double radius : {1.0, 1.875, 2.5}) {
        // r is only the lowest height tried; heights from r to 7 cover rectangles both shorter and
        // taller than the kernel's reach.
        const int r = radius == 1.0 ? 1 : (radius == 1.875 ? 2 : 3);
        for (int height = r; height <= 7; ++height) {
            MemoryAccessor destination(PF_GRAY_16, 20, 30);
            UnsharpMaskPostProcess usm(destination);
            usm.SetIntensity(0.75);
            usm.SetRadius(radius);
            // The rectangle is offset inside a larger destination; each write must start at x = 4
            // and cover exactly its 5 columns.
            const IxaRect rect(4, 10, 5, height);
            usm.Prepare(rect, PF_GRAY_16);
            ASSERT_TRUE(usm.IsEnabled());
            const std::vector<uint16_t> row(5, 1234);
            std::vector<int> expected;
            for (int y = 0; y < height; ++y) {
                usm.ProcessRow(rect.y + y, 5, row.data());
                expected.push_back(rect.y + y);
            }
            usm.Free();
            // Each row is written exactly once, in ascending order.
            EXPECT_EQ(destination.writtenRows, expected)
                << "radius " << radius << ", height " << height;
            EXPECT_EQ(destination.writtenX, std::vector<int>(expected.size(), 4));
            EXPECT_EQ(destination.writtenCounts, std::vector<int>(expected.size(), 5));
        }
    }
}

TEST(UnsharpMaskPostProcessTest, FlatFieldGainsTheKernelsExcessOverOne) {
    // The classic kernel sums to 4112: 8-bit 200 (51400) becomes 51600, 201 in 8 bits, and
    // 16-bit 200 stays 200.
    for (auto [in, out] : {std::pair<uint16_t, uint16_t>{51400, 51600}, {200, 200}}) {
        // Worked: 51400 × 4112 >> 12 = 51600, dropping 0.78, which is inside the upper limit
        // (51400 × 3276 + 820 × 65535) >> 12 = 54229; and 200 × 4112 >> 12 = 200.
        MemoryAccessor destination(PF_GRAY_16, 4, 6);
        UnsharpMaskPostProcess usm(destination);
        usm.SetIntensity(0.75);
        usm.SetRadius(1.875);
        usm.Prepare(IxaRect(0, 0, 4, 6), PF_GRAY_16);
        const std::vector<std::vector<uint16_t>> rows(6, std::vector<uint16_t>(4, in));
        RunRows(usm, rows, 0);
        usm.Free();
        for (int y = 0; y < 6; ++y)
            EXPECT_EQ(destination.Row(y), std::vector<uint16_t>(4, out)) << in << ", row " << y;
    }
}

TEST(UnsharpMaskPostProcessTest, SharpensWithinTheLocalRange) {
    // Worked out by convolving the edge-extended image with the kernels above and limiting each
    // result to [(min x 3276) >> 12, (max x 3276 + 820 x 65535) >> 12] of its 5 x 5 centre.
    const std::vector<std::vector<uint16_t>> image = {
        {1000, 1000, 1000, 60000, 60000},
        {1000, 1000, 1000, 60000, 60000},
        {1000, 1000, 30000, 60000, 60000},
        {5000, 5000, 5000, 5000, 5000},
    };
    struct Case {
        double intensity, radius;
        std::vector<std::vector<uint16_t>> expected;
    } cases[] = {
        {1.0,
         1.0,
         {{1000, 1000, 799, 61108, 60058},
          {1000, 944, 799, 61108, 60058},
          {821, 799, 32298, 61108, 61108},
          {5184, 5127, 3879, 3999, 3999}}},
        {0.75,
         1.875,
         {{1003, 799, 799, 61108, 60940},
          {878, 799, 799, 61108, 61108},
          {799, 799, 37129, 61108, 61108},
          {5652, 4502, 799, 799, 799}}},
    };
    // The image sits at (2, 5) in a 7 × 9 destination. The 799 and 61108 in the expectations are
    // the limits set by the local minimum 1000 and the local maximum 60000.
    for (const Case& c : cases) {
        MemoryAccessor destination(PF_GRAY_16, 7, 9);
        UnsharpMaskPostProcess usm(destination);
        usm.SetIntensity(c.intensity);
        usm.SetRadius(c.radius);
        usm.Prepare(IxaRect(2, 5, 5, 4), PF_GRAY_16);
        RunRows(usm, image, 5);
        usm.Free();
        for (int y = 0; y < 4; ++y) {
            std::vector<uint16_t> row = destination.Row(5 + y);
            // Columns 0 and 1 lie outside the rectangle and are dropped before comparing.
            row.erase(row.begin(), row.begin() + 2);
            EXPECT_EQ(row, c.expected[static_cast<size_t>(y)])
                << "radius " << c.radius << ", row " << y;
        }
    }
}

TEST(UnsharpMaskPostProcessTest, NoiseTableHasItsFixedSequence) {
    const int32_t* table = GetNoiseTable();
    const int32_t first[] = {2357, 2077, -3685, -468, 2036, 3341, -2768, -3659};
    const int32_t last[] = {-2780, -2553, -2152, -3045, 3793, -3222, 3818, -218};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(table[i], first[i]) << i;
        EXPECT_EQ(table[kNoiseTableSize - 8 + i], last[i]) << i;
    }
    for (int i = 0; i < kNoiseTableSize; ++i) {
        ASSERT_GE(table[i], -4000) << i;
        ASSERT_LE(table[i], 4000) << i;
    }
    // A second call returns the same table, so it is made only once.
    EXPECT_EQ(GetNoiseTable(), table);
}

TEST(UnsharpMaskPostProcessTest, NoiseFollowsTheRowSeed) {
    // Row seed (0 + 235) x 139 + 94 = 32759: pixel i uses entry (32760 + i) & 32767, so the 16
    // pixels take the table's last eight entries, then its first eight. Noise 1 adds the entry
    // itself to 16-bit channels and entry >> 8 to 8-bit ones, clamped to the channel's range.
    const int32_t entries[] = {-2780, -2553, -2152, -3045, 3793, -3222, 3818,  -218,
                               2357,  2077,  -3685, -468,  2036, 3341,  -2768, -3659};
    struct Case {
        PixelFormat format;
        uint16_t value;
        int32_t full;
        int shift;
    } cases[] = {{PF_GRAY_16, 30000, 65535, 0},
                 {PF_GRAY_16, 2000, 65535, 0},
                 {PF_GRAY_8, 250, 255, 8},
                 {PF_GRAY_8, 5, 255, 8}};
    for (const Case& c : cases) {
        MemoryAccessor destination(c.format, 200, 300);
        UnsharpMaskPostProcess usm(destination);
        usm.SetNoise(1.0);
        // As in the pass-through cases, this radius disables sharpening.
        usm.SetRadius(0.005); // no sharpening: noise alone
        // One row of 16 pixels at x = 94, y = 235, the numbers the row seed above is built from.
        usm.Prepare(IxaRect(94, 235, 16, 1), c.format);
        const std::vector<uint16_t> row(16, c.value);
        usm.ProcessRow(235, 16, row.data());
        usm.Free();
        for (int i = 0; i < 16; ++i) {
            // For 8 bits, (entry × 256) >> 16 equals entry >> 8, rounding down: -2780 gives -11
            // and 3793 gives 14.
            const int32_t noise = (c.shift == 0) ? entries[i] : (entries[i] * 256) >> 16;
            // Worked: 16-bit 2000 with entry -2780 clamps to 0, and 8-bit 250 with 14 added clamps
            // to 255.
            const int32_t expected = std::clamp<int32_t>(c.value + noise, 0, c.full);
            EXPECT_EQ(destination.At(94 + i, 235), expected)
                << "format " << c.format << ", value " << c.value << ", pixel " << i;
        }
    }
}
