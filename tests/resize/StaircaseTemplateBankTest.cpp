/*
 * Checks a bank of staircase templates in six levels: each level's template count and match
 * threshold, and the shape, cells and anchor of detection templates and of their mirrors and
 * quarter turns. It also checks the weights of correction kernels, and matching and anti-aliasing
 * on small planes worked by hand. Last, Matches is compared with MatchesByDefinition, a plain
 * transcription of the matching rule, for every template on 3000 generated patches. Each test
 * builds the bank with StaircaseTemplateBank::Create and reads it through Count, Threshold,
 * Detection, Correction, Matches and AntiAliasChannel.
 */
#include "resize/StaircaseTemplateBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Copies only the first width × height entries of cells, so matrices are compared by the cells
// their size uses.
std::vector<int32_t> CellsOf(const TemplateMatrix& matrix) {
    return std::vector<int32_t>(matrix.cells.begin(),
                                matrix.cells.begin() + matrix.width * matrix.height);
}

std::vector<uint32_t> Plane(const std::vector<std::vector<uint32_t>>& rows) {
    std::vector<uint32_t> pixels;
    for (const auto& row : rows) {
        pixels.insert(pixels.end(), row.begin(), row.end());
    }
    return pixels;
}

// Two templates count as the same when size, anchor and used cells all agree.
bool SameMatrix(const TemplateMatrix& a, const TemplateMatrix& b) {
    return a.width == b.width && a.height == b.height && a.anchorX == b.anchorX &&
           a.anchorY == b.anchorY && CellsOf(a) == CellsOf(b);
}

} // namespace

TEST(StaircaseTemplateBankTest, LevelsHaveCountsAndThresholds) {
    auto bank = StaircaseTemplateBank::Create();
    ASSERT_TRUE(bank);
    // Every count is a multiple of 4, which the quarter-turn test relies on. Thresholds start at
    // 1275 = 5 × 255 and rise by 510 = 2 × 255 per level.
    const int32_t counts[6] = {8, 16, 16, 24, 24, 32};
    const int32_t thresholds[6] = {1275, 1785, 2295, 2805, 3315, 3825};
    for (int level = 0; level < 6; ++level) {
        EXPECT_EQ(bank->Count(level), counts[level]) << level;
        EXPECT_EQ(bank->Threshold(level), thresholds[level]) << level;
    }
}

TEST(StaircaseTemplateBankTest, DetectionTemplatesInTheirOrientations) {
    auto bank = StaircaseTemplateBank::Create();
    ASSERT_TRUE(bank);
    // Run 2: the step itself.
    const TemplateMatrix& step = bank->Detection(0, 0);
    EXPECT_EQ(step.width, 3);
    EXPECT_EQ(step.height, 3);
    EXPECT_EQ(step.anchorX, 1);
    EXPECT_EQ(step.anchorY, 1);
    // Cells run row by row from the top left; the rows here are -2 -2 0, 1 1 -1 and 1 1 1.
    EXPECT_EQ(CellsOf(step), (std::vector<int32_t>{-2, -2, 0, 1, 1, -1, 1, 1, 1}));
    // Its mirror, then its quarter turn (cell (y, 2 - x) of the turn is cell (x, y)).
    EXPECT_EQ(CellsOf(bank->Detection(0, 1)), (std::vector<int32_t>{0, -2, -2, -1, 1, 1, 1, 1, 1}));
    // Worked: the turn's first row is the original's last column read downwards, 0, -1, 1, and the
    // original's cell (0, 0), -2, lands at (0, 2).
    EXPECT_EQ(CellsOf(bank->Detection(0, 2)), (std::vector<int32_t>{0, -1, 1, -2, 1, 1, -2, 1, 1}));
    // Run 3, first position: anchor at L - 1 = 2; its mirror (index n = 2) anchors at 4 - 2 - 1.
    const TemplateMatrix& run3 = bank->Detection(1, 0);
    EXPECT_EQ(run3.width, 4);
    EXPECT_EQ(run3.anchorX, 2);
    // Three rows of four; the first row's run of -2 cells is three long, where the run-2 step has
    // two.
    EXPECT_EQ(CellsOf(run3), (std::vector<int32_t>{-2, -2, -2, 0, 1, 1, 1, -1, 1, 1, 1, 1}));
    EXPECT_EQ(bank->Detection(1, 1).anchorX, 1);
    EXPECT_EQ(bank->Detection(1, 2).anchorX, 1);
    // Turned: width 3, height 4, anchor (old anchor y, 4 - old anchor x - 1).
    const TemplateMatrix& run3Turned = bank->Detection(1, 4);
    // Level 1 holds 16 templates, 4 per quarter turn, so index 4 is the first turn of index 0.
    // Width and height swap, and with the original's height of 3 the anchor becomes (1, 1).
    EXPECT_EQ(run3Turned.width, 3);
    EXPECT_EQ(run3Turned.height, 4);
    EXPECT_EQ(run3Turned.anchorX, 1);
    EXPECT_EQ(run3Turned.anchorY, 1);
}

TEST(StaircaseTemplateBankTest, FourQuarterTurnsGiveBackEveryTemplate) {
    auto bank = StaircaseTemplateBank::Create();
    ASSERT_TRUE(bank);
    for (int level = 0; level < 6; ++level) {
        // Indices run in blocks of Count / 4, one block per quarter turn. Turning the last block
        // once more must give back the first block, for detection templates and correction kernels
        // alike.
        const int32_t perTurn = bank->Count(level) / 4;
        for (int32_t q = 0; q < perTurn; ++q) {
            const TemplateMatrix& original = bank->Detection(level, q);
            const TemplateMatrix lastTurn = bank->Detection(level, 3 * perTurn + q);
            EXPECT_TRUE(SameMatrix(lastTurn.QuarterTurned(), original)) << level << " " << q;
            EXPECT_TRUE(SameMatrix(bank->Correction(level, 3 * perTurn + q).QuarterTurned(),
                                   bank->Correction(level, q)));
        }
    }
}

TEST(StaircaseTemplateBankTest, CorrectionKernelsFollowTheCoverageFormula) {
    auto bank = StaircaseTemplateBank::Create();
    ASSERT_TRUE(bank);
    struct Expected {
        int level;
        int position;
        int32_t top;
        int32_t lower;
    };
    // v = 230.4 × (1 - c): run 2 c = 0.25 -> 172.8; run 3 c = 1/3 -> 153.6 and c = 1/24 ->
    // 220.8; run 4 c = 0.375 -> 144 and c = 0.125 -> 201.6. Top is trunc(2 × (256 - v)).
    const Expected kernels[] = {
        {0, 0, 166, 172}, {1, 0, 204, 153}, {1, 1, 70, 220}, {2, 0, 224, 144}, {2, 1, 108, 201},
    };
    // Correction kernels are 3 × 3 with weights only in the middle column: top, then the lower
    // weight twice. Worked for run 2: v = 172.8 truncates to 172, and trunc(2 × (256 - 172.8)) =
    // trunc(166.4) = 166.
    for (const Expected& e : kernels) {
        const TemplateMatrix& kernel = bank->Correction(e.level, e.position);
        EXPECT_EQ(CellsOf(kernel),
                  (std::vector<int32_t>{0, e.top, 0, 0, e.lower, 0, 0, e.lower, 0}))
            << e.level << " " << e.position;
    }
    // Some kernels sum to 510, others to 512.
    EXPECT_EQ(166 + 2 * 172, 510);
    EXPECT_EQ(224 + 2 * 144, 512);
}

TEST(StaircaseTemplateBankTest, SmallestStepIsBlendedAcrossIt) {
    auto bank = StaircaseTemplateBank::Create();
    ASSERT_TRUE(bank);
    // A step across a 3 × 3 plane: row 0 dark, row 1 bright except its last pixel, row 2 bright.
    const std::vector<uint32_t> pixels = Plane({{0, 0, 0}, {255, 255, 0}, {255, 255, 255}});
    const PixelPlane plane{pixels.data(), 3};
    // Binarised 0/255 values give |1275| with the step template; the correction kernel then
    // gives (172 × 255 × 2) / 512 = 171.
    EXPECT_TRUE(bank->Matches(0, 0, plane, 3, 1, 1, 0));
    // Worked at (1, 1): row 0 adds 0, row 1 adds 255 + 255 - 0 = 510 and row 2 adds 3 × 255 = 765,
    // 1275 in all, level 0's threshold.
    EXPECT_EQ(bank->Detection(0, 0).Correlate(plane, 3, 1, 1, 0), 1275);
    EXPECT_EQ(bank->AntiAliasChannel(plane, 3, 1, 1, 0), 171);
    // Templates that do not fit never match, and their correlation is -1.
    EXPECT_FALSE(bank->Matches(0, 0, plane, 3, 0, 1, 0));
    // Centred at x = 0, the three-wide template would start at column -1; at x = 2 it would end at
    // column 3, past the plane's width of 3.
    EXPECT_EQ(bank->Detection(0, 0).Correlate(plane, 3, 2, 1, 0), -1);
}

TEST(StaircaseTemplateBankTest, RunOfFourIsSmoothedAlongTheStep) {
    auto bank = StaircaseTemplateBank::Create();
    ASSERT_TRUE(bank);
    // A step of 40 over 200 that descends one row every four columns, in channel 1.
    const int width = 12;
    const int height = 7;
    std::vector<uint32_t> pixels(width * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Shifting by 8 puts the value in bits 8 to 15, which channel 1 reads, while channel
            // 0's bits 0 to 7 stay zero. Rows from 3 + x / 4 down are bright, so the edge drops
            // one row at x = 4 and again at x = 8.
            pixels[y * width + x] = (y >= 3 + x / 4 ? 200u : 40u) << 8;
        }
    }
    const PixelPlane plane{pixels.data(), width};
    // Worked out with a separate model of the matching rules: run length 4 matches around both
    // steps; nothing else changes.
    const int32_t expected[7][12] = {
        {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        {-1, -1, 165, 130, 110, 73, -1, -1, -1, -1, -1, -1},
        {-1, -1, -1, -1, -1, -1, 165, 130, 110, 73, -1, -1},
        {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // -1 marks a sample that no template changes; the changed ones are columns 2 to 5 of
            // row 3 and 6 to 9 of row 4, around the two descents.
            EXPECT_EQ(bank->AntiAliasChannel(plane, height, x, y, 1), expected[y][x])
                << x << "," << y;
        }
    }
    // Channel 0 is flat (all zero) and finds nothing.
    EXPECT_EQ(bank->AntiAliasChannel(plane, height, 3, 3, 0), -1);
}

namespace {

// The matching rule applied plainly: binarise every value under the template against its
// minimum, maximum and mean, and compare the weighted sum with the threshold.
bool MatchesByDefinition(const TemplateMatrix& matrix, int32_t threshold,
                         const std::vector<uint32_t>& pixels, int width, int x, int y) {
    // Reads the window row by row from its top-left corner (x - anchorX, y - anchorY); & 0xff
    // keeps channel 0, the channel Matches is asked about below.
    std::vector<int32_t> values;
    for (int k = 0; k < matrix.height; ++k) {
        for (int i = 0; i < matrix.width; ++i) {
            values.push_back(static_cast<int32_t>(
                pixels[(y - matrix.anchorY + k) * width + x - matrix.anchorX + i] & 0xff));
        }
    }
    int32_t minimum = 255;
    int32_t maximum = 0;
    int32_t sum = 0;
    for (int32_t v : values) {
        minimum = std::min(minimum, v);
        maximum = std::max(maximum, v);
        sum += v;
    }
    // Integer division, so the mean truncates.
    const int32_t mean = sum / static_cast<int32_t>(values.size());
    int32_t response = 0;
    for (size_t cell = 0; cell < values.size(); ++cell) {
        const int32_t v = values[cell];
        // Three levels, with cut points halfway between the mean and the minimum or maximum. With
        // minimum 20, maximum 235 and mean 100, values under 60 become 0, 60 to 167 become 128,
        // and higher values become 255.
        const int32_t binary = v < (minimum + mean) / 2 ? 0 : v <= (maximum + mean) / 2 ? 128 : 255;
        response += matrix.cells[cell] * binary;
    }
    // Only the magnitude is compared, so a response of minus the threshold matches too.
    return std::abs(response) == threshold;
}

} // namespace

TEST(StaircaseTemplateBankTest, MatchingAgreesWithThePlainRuleOnRandomPatches) {
    auto bank = StaircaseTemplateBank::Create();
    ASSERT_TRUE(bank);
    const int size = 17;
    const int32_t levels[] = {20, 20, 20, 235, 235, 235, 128, 90, 21, 234};
    uint32_t state = 12345;
    const auto next = [&state] {
        // A linear congruential generator modulo 2^32 from a fixed seed, returning its top 16
        // bits, so every run draws the same patches.
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    int matches = 0;
    for (int patch = 0; patch < 3000; ++patch) {
        std::vector<uint32_t> pixels(size * size);
        // Half the patches are clean steps at a random slope, the others random noise.
        const bool step = patch % 2 == 0;
        const int run = 2 + static_cast<int>(next() % 7);
        const bool vertical = next() % 2 == 0;
        const bool rising = next() % 2 == 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // A value is drawn for every pixel, even in step patches where it is then
                // replaced, so both kinds of patch advance the generator alike.
                int32_t value = levels[next() % 10];
                if (step) {
                    const int along = vertical ? y : x;
                    const int across = vertical ? x : y;
                    // Worked for run 3, rising and horizontal: along = x and across = y, so y × 3
                    // ≥ x + 15. The edge starts at row 5 and drops a row every three columns.
                    const bool bright = across * run >= (rising ? along : size - along) + 5 * run;
                    value = bright ? 220 : 35;
                }
                pixels[y * size + x] = static_cast<uint32_t>(value);
            }
        }
        const PixelPlane plane{pixels.data(), size};
        for (int level = 0; level < 6; ++level) {
            for (int index = 0; index < bank->Count(level); ++index) {
                // Every template is tried at the patch centre (8, 8) in channel 0.
                const bool expected = MatchesByDefinition(
                    bank->Detection(level, index), bank->Threshold(level), pixels, size, 8, 8);
                ASSERT_EQ(bank->Matches(level, index, plane, size, 8, 8, 0), expected)
                    << "patch " << patch << " level " << level << " template " << index;
                matches += expected ? 1 : 0;
            }
        }
    }
    // Enough matches show that agreement was checked on patches that match, not only on misses.
    EXPECT_GT(matches, 100);
}
