/*
 * Detects staircase steps in one channel of a plane and returns a blended value for a pixel that
 * lies on one. Create builds, for six run lengths, detection templates with paired correction
 * kernels in eight orientations, each pair at the same index. AntiAliasChannel scans levels from
 * the longest run down. Matches first rejects places whose values under negative and positive
 * cells overlap, then binarises the values into three levels and requires the signed response to
 * equal the level's threshold. The strongest correlating match picks the correction kernel that
 * computes the result.
 */
#include "resize/StaircaseTemplateBank.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// A level's run is level + kShortestRun, so levels 0 to 5 hold runs 2 to 7.
constexpr int32_t kShortestRun = 2;
// Two mirror states times four quarter turns; run 7 has (7 + 1) / 2 = 4 positions, giving 32
// templates, which is kMaxTemplates.
constexpr int32_t kOrientationsPerTemplate = 8;
// Run 2 has 5 positive cells, and 255 × 5 = 1275; each longer run adds two positive cells, which
// is 510 more.
constexpr int32_t kBaseThreshold = 1275;
constexpr int32_t kThresholdStep = 510;
// A found staircase must correlate with its template more than threshold / 16.
constexpr int kCorrelationShift = 4;
// The three correction cells sum to about 512 (run 2, position 0 gives 166 + 172 + 172 = 510), so
// this division returns the value to channel scale.
constexpr int64_t kCorrectionDivisor = 512;
constexpr int32_t kBinaryLow = 0;
constexpr int32_t kBinaryMiddle = 128;
constexpr int32_t kBinaryHigh = 255;
constexpr double kCorrectionScale = 256.0 * 0.9;
constexpr double kCorrectionMaximum = 256.0;

// The step template: a dark row over two bright rows for the run, and the corner where the step
// turns down at its end.
TemplateMatrix DetectionTemplate(int32_t run, int32_t position) {
    // For run 2, position 0 the rows are -2 -2 0 / 1 1 -1 / 1 1 1 with anchor (1, 1). The width
    // run + 1 is at most 8, so 8 × 3 = 24 = kMaxCells.
    TemplateMatrix matrix;
    matrix.width = run + 1;
    matrix.height = 3;
    for (int32_t k = 0; k < run; ++k) {
        matrix.SetCell(k, 0, -2);
        matrix.SetCell(k, 1, 1);
        matrix.SetCell(k, 2, 1);
    }
    matrix.SetCell(run, 0, 0);
    matrix.SetCell(run, 1, -1);
    matrix.SetCell(run, 2, 1);
    // Position 0 puts the anchor on the run pixel next to the corner column; each further position
    // moves it one cell left.
    matrix.anchorX = run - position - 1;
    matrix.anchorY = 1;
    return matrix;
}

// The vertical blend that replaces a pixel at the given position along the run.
TemplateMatrix CorrectionKernel(int32_t run, int32_t position) {
    // high and low are the pixel's edges measured from the run's middle as fractions of the run.
    // For run 2, position 0: coverage 0.25, weight 172.8, cells 166, 172, 172. For run 3, position
    // 1: low is negative, so coverage = 0.167 / 4 ≈ 0.042, weight 220.8, cells 70, 220, 220.
    const double high = 0.5 - static_cast<double>(position) / run;
    const double low = 0.5 - static_cast<double>(position + 1) / run;
    const double coverage = low >= 0.0 ? (high + low) / 2.0 : high / 4.0;
    // Capping the weight at 256 keeps the top cell, 2 × (256 − weight), at zero or above.
    const double weight = std::min(kCorrectionScale * (1.0 - coverage), kCorrectionMaximum);
    TemplateMatrix matrix;
    matrix.width = 3;
    matrix.height = 3;
    // Only the centre column is set, the rest staying 0 from the initialiser, so the kernel blends
    // vertically.
    matrix.SetCell(1, 0, static_cast<int32_t>(2.0 * (kCorrectionMaximum - weight)));
    matrix.SetCell(1, 1, static_cast<int32_t>(weight));
    matrix.SetCell(1, 2, static_cast<int32_t>(weight));
    matrix.anchorX = 1;
    matrix.anchorY = 1;
    return matrix;
}

int32_t Binarise(int32_t value, int32_t minimum, int32_t maximum, int32_t mean) {
    // Integer midpoints: with minimum 0, mean 100 and maximum 250, values under 50 give 0, values
    // 50 to 175 give 128, and higher values give 255.
    if (value < (minimum + mean) / 2) {
        return kBinaryLow;
    }
    if (value <= (maximum + mean) / 2) {
        return kBinaryMiddle;
    }
    return kBinaryHigh;
}

// A detection template's threshold is 255 times the sum of its positive cells, which equals the
// sum of its negative ones, so a match needs every positive cell binarised to 255 and every
// negative one to 0, or the reverse. Either way all values under negative cells lie on one side
// of all values under positive cells. Reads the values under the template into values (row by
// row) and answers false as soon as they cannot be separated so; most places fail after a few
// cells, long before a full binarisation would.
bool ReadSeparatedBySign(const TemplateMatrix& matrix, const PixelPlane& source, int64_t x,
                         int64_t y, int channel, int32_t* values) {
    // With lowest 256 and highest -1, the overlap test cannot fail until both signs have seen a
    // value.
    int32_t lowestPositive = kBinaryHigh + 1;
    int32_t highestPositive = -1;
    int32_t lowestNegative = kBinaryHigh + 1;
    int32_t highestNegative = -1;
    for (int32_t k = 0; k < matrix.height; ++k) {
        for (int32_t i = 0; i < matrix.width; ++i) {
            const int32_t cell = k * matrix.width + i;
            const int32_t value =
                ChannelOf(source.At(x - matrix.anchorX + i, y - matrix.anchorY + k), channel);
            values[cell] = value;
            const int32_t weight = matrix.cells[cell];
            if (weight > 0) {
                lowestPositive = std::min(lowestPositive, value);
                highestPositive = std::max(highestPositive, value);
            } else if (weight < 0) {
                lowestNegative = std::min(lowestNegative, value);
                highestNegative = std::max(highestNegative, value);
            }
            // Fails only when neither order separates the two sides: negatives {40, 180} against
            // positives {60, 200} overlap both ways. Zero-weight cells are stored but join neither
            // side.
            if (highestNegative >= lowestPositive && highestPositive >= lowestNegative) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

bool TemplateMatrix::FitsAt(const PixelPlane& plane, int64_t planeHeight, int64_t x,
                            int64_t y) const {
    // Written as differences, so nothing is added to the coordinates; width 3 with anchorX 1 needs
    // 1 ≤ x ≤ plane.width − 2.
    return x >= anchorX && y >= anchorY && plane.width - x >= width - anchorX &&
           planeHeight - y >= height - anchorY;
}

int64_t TemplateMatrix::Correlate(const PixelPlane& plane, int64_t planeHeight, int64_t x,
                                  int64_t y, int channel) const {
    if (!FitsAt(plane, planeHeight, x, y)) {
        return -1;
    }
    int64_t sum = 0;
    for (int32_t k = 0; k < height; ++k) {
        for (int32_t i = 0; i < width; ++i) {
            sum += int64_t{Cell(i, k)} *
                   ChannelOf(plane.At(x - anchorX + i, y - anchorY + k), channel);
        }
    }
    return sum;
}

TemplateMatrix TemplateMatrix::Mirrored() const {
    // The copy keeps width, height and anchorY; only the cells and anchorX change.
    TemplateMatrix mirror = *this;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            mirror.SetCell(x, y, Cell(width - 1 - x, y));
        }
    }
    mirror.anchorX = width - anchorX - 1;
    return mirror;
}

TemplateMatrix TemplateMatrix::QuarterTurned() const {
    TemplateMatrix turned;
    turned.width = height;
    turned.height = width;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Cell (x, y) moves to (y, width − 1 − x), so a 3 × 2 matrix becomes 2 × 3, its first
            // row becoming its first column read bottom to top; the anchor follows the same
            // mapping.
            turned.SetCell(y, width - 1 - x, Cell(x, y));
        }
    }
    turned.anchorX = anchorY;
    turned.anchorY = width - anchorX - 1;
    return turned;
}

std::unique_ptr<StaircaseTemplateBank> StaircaseTemplateBank::Create() {
    // The bank holds every level's matrices inline, so a failed allocation yields nullptr;
    // BuildLevel itself allocates nothing.
    std::unique_ptr<StaircaseTemplateBank> bank(new (std::nothrow) StaircaseTemplateBank());
    if (!bank) {
        return nullptr;
    }
    for (int level = 0; level < kLevels; ++level) {
        bank->BuildLevel(level);
    }
    return bank;
}

void StaircaseTemplateBank::BuildLevel(int level) {
    const int32_t run = level + kShortestRun;
    // Run 2 gives 1 position, run 3 gives 2 and run 7 gives 4; the positions past the middle come
    // from mirroring.
    const int32_t positions = (run + 1) / 2;
    Level& built = levels_[level];
    built.count = kOrientationsPerTemplate * positions;
    built.threshold = kBaseThreshold + kThresholdStep * level;
    for (int32_t j = 0; j < positions; ++j) {
        built.detection[j] = DetectionTemplate(run, j);
        built.correction[j] = CorrectionKernel(run, j);
    }
    for (int32_t j = 0; j < positions; ++j) {
        // Mirrored copies follow the originals, so index j and index positions + j describe the
        // same place; detection and correction stay paired.
        built.detection[positions + j] = built.detection[j].Mirrored();
        built.correction[positions + j] = built.correction[j].Mirrored();
    }
    const int32_t perTurn = 2 * positions;
    // Each turn rotates the block before it: for run 7, indices 8 to 15, 16 to 23 and 24 to 31
    // hold turns 1, 2 and 3.
    for (int32_t turn = 1; turn <= 3; ++turn) {
        for (int32_t q = 0; q < perTurn; ++q) {
            const int32_t from = perTurn * (turn - 1) + q;
            built.detection[perTurn * turn + q] = built.detection[from].QuarterTurned();
            built.correction[perTurn * turn + q] = built.correction[from].QuarterTurned();
        }
    }
}

bool StaircaseTemplateBank::Matches(int level, int index, const PixelPlane& source,
                                    int64_t sourceHeight, int64_t x, int64_t y, int channel) const {
    const TemplateMatrix& matrix = Detection(level, index);
    if (!matrix.FitsAt(source, sourceHeight, x, y)) {
        return false;
    }
    int32_t values[TemplateMatrix::kMaxCells];
    if (!ReadSeparatedBySign(matrix, source, x, y, channel, values)) {
        return false;
    }
    const int32_t cellCount = matrix.width * matrix.height;
    int32_t minimum = kBinaryHigh;
    int32_t maximum = 0;
    int32_t sum = 0;
    for (int32_t cell = 0; cell < cellCount; ++cell) {
        minimum = std::min(minimum, values[cell]);
        maximum = std::max(maximum, values[cell]);
        sum += values[cell];
    }
    // Integer mean, truncated; it sets the Binarise cut points.
    const int32_t mean = sum / cellCount;
    int32_t response = 0;
    for (int32_t cell = 0; cell < cellCount; ++cell) {
        response += matrix.cells[cell] * Binarise(values[cell], minimum, maximum, mean);
    }
    // The absolute value accepts both polarities of the step.
    return std::abs(response) == Threshold(level);
}

int32_t StaircaseTemplateBank::AntiAliasChannel(const PixelPlane& source, int64_t sourceHeight,
                                                int64_t x, int64_t y, int channel) const {
    // The longest run that matches decides; within it the strongest correlation, the first
    // one on ties.
    for (int level = kLevels - 1; level >= 0; --level) {
        // Starting at -1 lets any match be taken, even one whose correlation is 0.
        int64_t best = -1;
        int bestIndex = -1;
        for (int index = 0; index < Count(level); ++index) {
            if (!Matches(level, index, source, sourceHeight, x, y, channel)) {
                continue;
            }
            const int64_t strength =
                std::llabs(Detection(level, index).Correlate(source, sourceHeight, x, y, channel));
            if (strength > best) {
                best = strength;
                bestIndex = index;
            }
        }
        if (bestIndex < 0) {
            continue;
        }
        // For level 0, 1275 >> 4 = 79, so strength 80 or more applies the correction. Only the
        // longest matching run is judged, and a weak match there returns -1 without trying shorter
        // runs.
        if (best > (Threshold(level) >> kCorrelationShift)) {
            const int64_t corrected =
                Correction(level, bestIndex).Correlate(source, sourceHeight, x, y, channel);
            // The kernel fits here because Matches already checked the detection template's fit at
            // this pixel; the division truncates.
            return static_cast<int32_t>(corrected / kCorrectionDivisor);
        }
        return -1;
    }
    return -1;
}
