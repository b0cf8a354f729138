#include "resize/VeltraneXlCore.h"

#include "resize/CheckedArray.h"
#include "resize/ImageAccessor.h"
#include "resize/RowBand.h"
#include "resize/RowThreads.h"
#include "resize/VeltraneArithmetic.h"
#include "resize/VeltraneXlKernels.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// The source views keep one window of rows for the core under this key.
constexpr int32_t kRowWindowKey = 0x786c;
// Every destination pixel reads a 7 × 7 block around its nearest source pixel (x1, y1): the
// 5 × 5 neighbourhood and the far Lanczos taps three pixels away.
constexpr int kBlockSize = 7;
constexpr int kBlockCentre = 3;
constexpr int kCubicTaps = 4;
constexpr int kQuadraticTaps = 3;
constexpr int kLanczosTaps = 6;
constexpr int kNeighbourhoodSize = 5;
constexpr int kNeighbourhoodCentre = 2;
constexpr int kFarTapDistance = 3;

// Products of two weights in 1/1024 carry 20 fraction bits.
constexpr int kProductShift20 = 2 * kXlWeightShift10;
constexpr int64_t kProductOne20 = int64_t{1} << kProductShift20;
constexpr float kProductScale20 = static_cast<float>(kProductOne20);
constexpr int kDetailShift = 17;
constexpr int32_t kChannelMax = 255;
constexpr int kMaxBytesPerPixel = 4;

constexpr float kMaxSharpness = 1.5f;
constexpr float kHalfSharpness = 0.5f;
constexpr double kMinSourceExtent = 1e-12;
// Positions beyond this cannot address an image and would leave 32-bit coordinates.
constexpr double kMaxPosition = double{1 << 29};
// More repetitions of the smoothstep change nothing; the bound keeps the loop short.
constexpr float kMaxEdgeBoost = 1000.0f;

// Zoom damping of the edge boost for reductions and zooms near 1.
constexpr float kDampedZoomLimit = 1.01f;
constexpr float kDampingZoomOffset = 0.94f;
constexpr float kDampingZoomSpan = 0.07f;
constexpr float kMinEdgeDamping = 0.15f;

// Thresholds of the flat test, the gradient blend and the edge direction.
constexpr float kEdgeThreshold = 8.0f;
constexpr float kGradientThreshold = 56.0f;
constexpr float kSoftEdgeRaise = 4.0f;
constexpr float kSoftGradientRaise = 8.0f;
constexpr float kDirectionThreshold = 48.0f;
constexpr float kDirectionNearZero = 1e-6f;

// The edge-directed estimate.
constexpr float kCurvatureScale = 384.0f;
constexpr float kStrengthScale = 144.0f;
constexpr float kStrengthFadeEnd = 1.7f;
constexpr float kStrengthFadeSpan = 0.7f;
constexpr float kBaseGain = 0.8f;
constexpr float kEdgeBoostScale = 2.6f;
// Pull of the limit on overshoot: 0.8 at gradient 64, growing to 1 at 256.
constexpr float kOvershootGradient = 64.0f;
constexpr float kOvershootPull = 0.8f;
constexpr float kOvershootRest = 0.2f;
constexpr float kOvershootRestSpan = 192.0f;
// The overshoot left by the detail boost is kept to 25/256.
constexpr int32_t kResidualOvershoot = 25;
constexpr int kResidualShift = 8;

constexpr float kDetailBoostScale = 640.0f;
constexpr int32_t kMaxDetailGain = 640;
constexpr int32_t kDetailNeutral = 256;
constexpr int32_t kDetailMax = 511;
constexpr int32_t kChannelSquare = kChannelMax * kChannelMax;

// Where a source position falls along one axis and the weights of its taps.
struct AxisTaps {
    // x1 = floor(p + 0.5), the nearest source pixel and the block's centre.
    int64_t nearest = 0;
    // Index in the block of x0 - 1, the first cubic tap (x0 = floor(p)).
    int cubicStart = 0;
    // Cubic taps x0 - 1, x0, x0 + 1, x0 + 2.
    int32_t sharp[kCubicTaps] = {};
    int32_t spline[kCubicTaps] = {};
    // Quadratic taps x1 - 1, x1, x1 + 1.
    int32_t quadratic[kQuadraticTaps] = {};
    // Lanczos taps x1 - 2 .. x1 + 2 and the far tap.
    int32_t lanczos[kLanczosTaps] = {};
    // Block index of the far tap, x1 + 3 or x1 - 3.
    int farIndex = 0;
    // p - x1, in -0.5 .. 0.5.
    float offset = 0.0f;
    // The side of x1 the sample lies on: +1 when p > x1, else -1.
    int toward = 0;
};

AxisTaps ComputeAxisTaps(float p, float cubicA) {
    AxisTaps taps;
    const float x0 = std::floor(p);
    const float x1 = std::floor(p + 0.5f);
    taps.nearest = static_cast<int64_t>(x1);
    taps.cubicStart =
        static_cast<int>(static_cast<int64_t>(x0) - 1 - (taps.nearest - kBlockCentre));

    const float fraction = p - x0;
    const float cubicDistances[kCubicTaps] = {std::fabs(fraction + 1.0f), std::fabs(fraction),
                                              std::fabs(fraction - 1.0f),
                                              std::fabs(fraction - 2.0f)};
    for (int k = 0; k < kCubicTaps; ++k) {
        taps.sharp[k] = QuantizeXlWeight(SharpCubic(cubicDistances[k], cubicA));
        taps.spline[k] = QuantizeXlWeight(CubicBSpline(cubicDistances[k]));
    }

    taps.offset = p - x1;
    const float before = std::fabs(taps.offset + 1.0f);
    const float after = std::fabs(taps.offset - 1.0f);
    taps.quadratic[0] = QuantizeXlWeight(QuadraticBSpline(before));
    taps.quadratic[1] = QuantizeXlWeight(QuadraticBSpline(std::fabs(taps.offset)));
    taps.quadratic[2] = QuantizeXlWeight(QuadraticBSpline(after));

    for (int k = -2; k <= 2; ++k) {
        taps.lanczos[k + 2] = LanczosWeight(std::fabs(taps.offset - static_cast<float>(k)));
    }
    const bool farAfter = after <= before;
    taps.farIndex = kBlockCentre + (farAfter ? kFarTapDistance : -kFarTapDistance);
    taps.lanczos[kLanczosTaps - 1] = LanczosWeight(std::min(after, before) + 2.0f);
    taps.toward = p > x1 ? 1 : -1;
    return taps;
}

// One channel of the 7 × 7 block of source values around (x1, y1): At(r, k) is source row
// y1 - 3 + r, column x1 - 3 + k. The neighbourhood P(r, k) of indices 0..4 is At(r + 1, k + 1).
struct ChannelBlock {
    int32_t values[kBlockSize][kBlockSize];

    int32_t At(int r, int k) const { return values[r][k]; }
    int32_t P(int r, int k) const { return values[r + 1][k + 1]; }
};

struct LocalRange {
    int32_t lo;
    int32_t hi;
};

struct Gradients {
    float magnitude;  // G, from absolute differences
    float horizontal; // gxs, signed
    float vertical;   // gys, signed, positive upward
};

// Σ over the 4 × 4 cubic taps of row weight × column weight × value, exact, so it is summed
// row by row.
int64_t CubicSum(const ChannelBlock& block, const AxisTaps& column, const AxisTaps& row,
                 const int32_t* columnWeights, const int32_t* rowWeights) {
    int64_t sum = 0;
    for (int r = 0; r < kCubicTaps; ++r) {
        const int32_t* values = block.values[row.cubicStart + r] + column.cubicStart;
        int64_t rowSum = 0;
        for (int k = 0; k < kCubicTaps; ++k)
            rowSum += static_cast<int64_t>(columnWeights[k]) * values[k];
        sum += rowSum * rowWeights[r];
    }
    return sum;
}

// Σ over the 6 × 6 Lanczos taps, exact, converted once.
float LanczosSample(const ChannelBlock& block, const AxisTaps& column, const AxisTaps& row) {
    int64_t sum = 0;
    for (int r = 0; r < kLanczosTaps; ++r) {
        const int blockRow = r < kNeighbourhoodSize ? r + 1 : row.farIndex;
        const int32_t* values = block.values[blockRow];
        int64_t rowSum = 0;
        for (int k = 0; k < kNeighbourhoodSize; ++k)
            rowSum += static_cast<int64_t>(column.lanczos[k]) * values[k + 1];
        rowSum += static_cast<int64_t>(column.lanczos[kLanczosTaps - 1]) * values[column.farIndex];
        sum += rowSum * row.lanczos[r];
    }
    return static_cast<float>(sum) / kProductScale20;
}

// The extremes of the 3 × 3 blocks of a channel's neighbourhood that a row's samples can ask
// for: over the centred rows and over the rows shifted toward the sample (index 0 and 1), each
// for the blocks starting at neighbourhood columns 0, 1 and 2. Every column of the destination
// row with the same nearest source pixel shares them.
struct BlockExtremes {
    int32_t minima[2][3];
    int32_t maxima[2][3];
};

BlockExtremes ComputeBlockExtremes(const ChannelBlock& block, const AxisTaps& row) {
    // Column extremes over the centred rows and over the rows shifted toward the sample, then
    // their extremes over three neighbouring columns.
    const int centre = kNeighbourhoodCentre;
    const int rowStarts[2] = {centre - 1, centre - 1 + row.toward};
    BlockExtremes extremes;
    for (int b = 0; b < 2; ++b) {
        int32_t columnMinima[kNeighbourhoodSize];
        int32_t columnMaxima[kNeighbourhoodSize];
        for (int k = 0; k < kNeighbourhoodSize; ++k) {
            const int32_t a = block.P(rowStarts[b], k);
            const int32_t m = block.P(rowStarts[b] + 1, k);
            const int32_t z = block.P(rowStarts[b] + 2, k);
            columnMinima[k] = std::min(a, std::min(m, z));
            columnMaxima[k] = std::max(a, std::max(m, z));
        }
        for (int first = 0; first < 3; ++first) {
            const int32_t* lows = columnMinima + first;
            const int32_t* highs = columnMaxima + first;
            extremes.minima[b][first] = std::min(lows[0], std::min(lows[1], lows[2]));
            extremes.maxima[b][first] = std::max(highs[0], std::max(highs[1], highs[2]));
        }
    }
    return extremes;
}

// Bilinear blend of the extremes of four 3 × 3 blocks: centred on (x1, y1), and shifted one
// pixel toward the sample along the columns, the rows, and both.
LocalRange ComputeLocalRange(const BlockExtremes& extremes, const AxisTaps& column,
                             const AxisTaps& row) {
    const int columnStarts[2] = {kNeighbourhoodCentre - 1,
                                 kNeighbourhoodCentre - 1 + column.toward};
    // Blocks in the order: centred, shifted along the columns, along the rows, both ways.
    float minima[4];
    float maxima[4];
    for (int b = 0; b < 4; ++b) {
        const int rows = b >> 1;
        const int first = columnStarts[b & 1];
        minima[b] = static_cast<float>(extremes.minima[rows][first]);
        maxima[b] = static_cast<float>(extremes.maxima[rows][first]);
    }
    const float ax = std::fabs(column.offset);
    const float ay = std::fabs(row.offset);
    const float weights[4] = {(1.0f - ax) * (1.0f - ay), ax * (1.0f - ay), (1.0f - ax) * ay,
                              ax * ay};
    const auto blend = [&weights](const float* values) {
        const float mixed = values[0] * weights[0] + values[1] * weights[1] +
                            values[2] * weights[2] + values[3] * weights[3];
        return static_cast<int32_t>(std::floor(mixed + 0.5f));
    };
    return {blend(minima), blend(maxima)};
}

// The 7 × 7 blocks of every channel around one nearest source pixel and their extremes, kept
// while the columns of a destination row move on to the next nearest pixel.
struct PixelBlocks {
    int64_t nearest = std::numeric_limits<int64_t>::min();
    ChannelBlock blocks[kMaxBytesPerPixel];
    BlockExtremes extremes[kMaxBytesPerPixel];
};

// Central differences over the inner 3 × 3 of the neighbourhood, weighted by the quadratic taps.
Gradients ComputeGradients(const ChannelBlock& block, const AxisTaps& column, const AxisTaps& row) {
    int64_t absoluteX = 0;
    int64_t absoluteY = 0;
    int64_t signedX = 0;
    int64_t signedY = 0;
    for (int r = 1; r <= 3; ++r) {
        for (int k = 1; k <= 3; ++k) {
            const int64_t weight =
                static_cast<int64_t>(row.quadratic[r - 1]) * column.quadratic[k - 1];
            const int32_t dx = block.P(r, k + 1) - block.P(r, k - 1);
            const int32_t dy = block.P(r + 1, k) - block.P(r - 1, k);
            absoluteX += weight * std::abs(dx);
            absoluteY += weight * std::abs(dy);
            signedX += weight * dx;
            signedY += weight * dy;
        }
    }
    const float gx = static_cast<float>(absoluteX) / kProductScale20;
    const float gy = static_cast<float>(absoluteY) / kProductScale20;
    return {std::sqrt(gx * gx + gy * gy), static_cast<float>(signedX) / kProductScale20,
            -(static_cast<float>(signedY) / kProductScale20)};
}

// The neighbourhood interpolated with the quadratic B-spline over the 3 × 3 pixels around a
// position, indices clamped to the neighbourhood.
float QuadraticSample(const ChannelBlock& block, float columnPosition, float rowPosition) {
    const int64_t columnCentre = RoundHalfAway(columnPosition);
    const int64_t rowCentre = RoundHalfAway(rowPosition);
    // The column weights and clamped columns are the same for all three rows.
    float columnWeights[kQuadraticTaps];
    int clampedColumns[kQuadraticTaps];
    for (int i = 0; i < kQuadraticTaps; ++i) {
        const int64_t k = columnCentre - 1 + i;
        columnWeights[i] = QuadraticBSpline(std::fabs(columnPosition - static_cast<float>(k)));
        clampedColumns[i] = static_cast<int>(std::clamp<int64_t>(k, 0, kNeighbourhoodSize - 1));
    }
    float sum = 0.0f;
    for (int64_t r = rowCentre - 1; r <= rowCentre + 1; ++r) {
        const float rowWeight = QuadraticBSpline(std::fabs(rowPosition - static_cast<float>(r)));
        const int clampedRow = static_cast<int>(std::clamp<int64_t>(r, 0, kNeighbourhoodSize - 1));
        for (int i = 0; i < kQuadraticTaps; ++i) {
            sum += rowWeight * columnWeights[i] *
                   static_cast<float>(block.P(clampedRow, clampedColumns[i]));
        }
    }
    return sum;
}

class XlRun {
public:
    explicit XlRun(const VeltraneXlArguments& arguments) : arguments_(arguments) {}

    VeltraneXlResult Execute();

private:
    // The source rows of up to RowBand::kMaxRows destination rows, their row taps and the rows
    // computed from them.
    struct Band {
        explicit Band(size_t lineBytes) : lines(lineBytes, kBlockSize) {}
        RowBand lines;
        AxisTaps taps[RowBand::kMaxRows];
        std::unique_ptr<uint8_t[]> rows;
        bool fetchFailed = false;
    };

    bool SetUp();
    VeltraneXlResult ResizeRows(int64_t startRow);
    void GatherBand(Band& band, int64_t& next);
    void ComputeBandRow(const Band& band, int k, uint8_t* out) const;
    VeltraneXlResult WriteBand(const Band& band, int64_t& i, size_t rowBytes);
    void LoadBlocks(int64_t nearest, const AxisTaps& row, const uint8_t* const* rows,
                    PixelBlocks& blocks) const;
    void ProcessPixel(const AxisTaps& column, const AxisTaps& row, const PixelBlocks& blocks,
                      uint8_t* out) const;
    uint8_t RefineChannel(const ChannelBlock& block, const AxisTaps& column, const AxisTaps& row,
                          int32_t s1, const LocalRange& range, float edgeThreshold) const;
    float EdgeDirectedValue(const ChannelBlock& block, const AxisTaps& column, const AxisTaps& row,
                            const Gradients& gradients, const LocalRange& range, float s1,
                            float edgeThreshold) const;
    uint8_t BoostDetail(float value, int64_t s2, const LocalRange& range) const;

    const VeltraneXlArguments& arguments_;
    ImageAccessor* source_ = nullptr;
    ImageAccessor* destination_ = nullptr;
    int bytesPerPixel_ = 0;
    int64_t destinationWidth_ = 0;
    int64_t destinationHeight_ = 0;

    float sharpness_ = 0.0f;
    float edgeBoost_ = 0.0f;
    int32_t detailGain_ = 0;
    float scaleY_ = 0.0f;
    float originY_ = 0.0f;
    float edgeThresholdBase_ = kEdgeThreshold;
    float gradientThreshold_ = kGradientThreshold;
    float directionThreshold_ = kDirectionThreshold;

    bool chromaticity_ = false;
    int redByte_ = 0;
    int greenByte_ = 1;
    int blueByte_ = 2;

    // The fetched rows start at source column fetchX_ and are fetchWidth_ pixels wide.
    int64_t fetchX_ = 0;
    int64_t fetchWidth_ = 0;
    std::unique_ptr<AxisTaps[]> columns_;
};

VeltraneXlResult XlRun::Execute() {
    const IxaRectF& sourceRectangle = arguments_.sourceRectangle;
    const IxaRect& destinationRectangle = arguments_.destinationRectangle;
    if (destinationRectangle.width < 1 || destinationRectangle.height < 1 ||
        !(sourceRectangle.width >= kMinSourceExtent) ||
        !(sourceRectangle.height >= kMinSourceExtent)) {
        return VeltraneXlResult::NothingToResize;
    }
    if (!SetUp()) {
        return VeltraneXlResult::Failed;
    }
    int64_t startRow = 0;
    if (arguments_.pixelsDone != nullptr) {
        startRow = static_cast<int64_t>(arguments_.pixelsDone->load(std::memory_order_relaxed) /
                                        static_cast<uint64_t>(destinationWidth_));
    }
    source_->Acquire();
    const VeltraneXlResult result = ResizeRows(startRow);
    source_->Release(kRowWindowKey);
    return result;
}

// Band by band: the job's thread fetches the band's source rows through the view's row window
// (seven rows per destination row, as always), all threads compute the band's rows from copies
// of them, and the job's thread alone asks the abort test and writes the rows in order. While it
// writes one band, the helpers compute the next.
VeltraneXlResult XlRun::ResizeRows(int64_t startRow) {
    const size_t lineBytes = static_cast<size_t>(fetchWidth_) * static_cast<size_t>(bytesPerPixel_);
    const size_t rowBytes =
        static_cast<size_t>(destinationWidth_) * static_cast<size_t>(bytesPerPixel_);
    std::vector<Band> bands;
    bands.reserve(2);
    for (int k = 0; k < 2; ++k) {
        Band& band = bands.emplace_back(lineBytes);
        band.rows = MakeCheckedArray<uint8_t>(rowBytes * RowBand::kMaxRows);
        if (!band.rows) {
            return VeltraneXlResult::Failed;
        }
    }
    // Declared after the bands, so that it waits for the helpers before the bands go.
    RowThreads threads(RowThreads::HelperCount());
    const auto begin = [&](Band& band) {
        threads.Begin(band.lines.GetRowCount(), [this, &band, rowBytes](int k, int) {
            ComputeBandRow(band, k, band.rows.get() + static_cast<size_t>(k) * rowBytes);
        });
    };

    int64_t next = startRow;
    int slot = 0;
    GatherBand(bands[0], next);
    begin(bands[0]);
    int64_t i = startRow;
    for (;;) {
        threads.Wait();
        const Band& band = bands[static_cast<size_t>(slot)];
        const bool more = !band.fetchFailed && next < destinationHeight_;
        if (more) {
            GatherBand(bands[static_cast<size_t>(1 - slot)], next);
            begin(bands[static_cast<size_t>(1 - slot)]);
        }
        const VeltraneXlResult written = WriteBand(band, i, rowBytes);
        if (written != VeltraneXlResult::Completed) {
            return written;
        }
        if (band.fetchFailed) {
            // The row whose source rows could not be fetched is asked about like any other.
            if (arguments_.abortTest != nullptr && arguments_.abortTest(arguments_.job)) {
                return VeltraneXlResult::Aborted;
            }
            return VeltraneXlResult::Failed;
        }
        if (!more) {
            return VeltraneXlResult::Completed;
        }
        slot = 1 - slot;
    }
}

// Fetches the source rows of the destination rows from `next` on into a band, as many as it
// takes; `next` moves past them.
void XlRun::GatherBand(Band& band, int64_t& next) {
    const float cubicA = sharpness_ / 3.0f;
    band.lines.Clear();
    band.fetchFailed = false;
    while (next < destinationHeight_) {
        const float q = static_cast<float>(next) * scaleY_ + originY_;
        const AxisTaps taps = ComputeAxisTaps(q, cubicA);
        const int64_t firstRow = taps.nearest - kBlockCentre;
        if (!band.lines.CanTake(firstRow)) {
            break;
        }
        const IxaRect window(static_cast<int>(fetchX_), static_cast<int>(firstRow),
                             static_cast<int>(fetchWidth_), kBlockSize);
        uint8_t* const* rows = source_->GetRows(window, kRowWindowKey);
        if (rows == nullptr) {
            band.fetchFailed = true;
            break;
        }
        band.taps[band.lines.GetRowCount()] = taps;
        band.lines.AddRow(firstRow, rows);
        ++next;
    }
}

void XlRun::ComputeBandRow(const Band& band, int k, uint8_t* out) const {
    const uint8_t* rows[kBlockSize];
    for (int r = 0; r < kBlockSize; ++r) {
        rows[r] = band.lines.GetLine(k, r);
    }
    const AxisTaps& row = band.taps[k];
    PixelBlocks blocks;
    for (int64_t j = 0; j < destinationWidth_; ++j) {
        const AxisTaps& column = columns_[j];
        if (column.nearest != blocks.nearest) {
            LoadBlocks(column.nearest, row, rows, blocks);
        }
        ProcessPixel(column, row, blocks, out + j * bytesPerPixel_);
    }
}

// Asks the abort test before each row of the band and writes it as destination row i; i moves
// past the rows written.
VeltraneXlResult XlRun::WriteBand(const Band& band, int64_t& i, size_t rowBytes) {
    const IxaRect& destinationRectangle = arguments_.destinationRectangle;
    for (int k = 0; k < band.lines.GetRowCount(); ++k, ++i) {
        if (arguments_.abortTest != nullptr && arguments_.abortTest(arguments_.job)) {
            return VeltraneXlResult::Aborted;
        }
        uint8_t* out = destination_->LockWriteBuffer(destinationRectangle.x,
                                                     static_cast<int>(destinationRectangle.y + i),
                                                     static_cast<int>(destinationWidth_));
        if (out == nullptr) {
            return VeltraneXlResult::Failed;
        }
        std::copy_n(band.rows.get() + static_cast<size_t>(k) * rowBytes, rowBytes, out);
        destination_->CommitWriteBuffer();
        if (arguments_.pixelsDone != nullptr) {
            arguments_.pixelsDone->fetch_add(static_cast<uint64_t>(destinationWidth_),
                                             std::memory_order_relaxed);
        }
    }
    return VeltraneXlResult::Completed;
}

bool XlRun::SetUp() {
    source_ = arguments_.source;
    destination_ = arguments_.destination;
    if (source_ == nullptr || destination_ == nullptr) {
        return false;
    }
    // Every byte of a pixel is a channel of 8 bits; both views must agree on the pixel size.
    const PixelFormatInfo& format = GetPixelFormatInfo(source_->GetFormat());
    bytesPerPixel_ = source_->GetBytesPerPixel();
    if (format.bitsPerChannel != 8 || bytesPerPixel_ < 1 || bytesPerPixel_ > kMaxBytesPerPixel ||
        destination_->GetBytesPerPixel() != bytesPerPixel_) {
        return false;
    }

    const IxaRectF& sourceRectangle = arguments_.sourceRectangle;
    const IxaRect& destinationRectangle = arguments_.destinationRectangle;
    destinationWidth_ = destinationRectangle.width;
    destinationHeight_ = destinationRectangle.height;
    if (int64_t{destinationRectangle.x} + destinationWidth_ > std::numeric_limits<int>::max() ||
        int64_t{destinationRectangle.y} + destinationHeight_ > std::numeric_limits<int>::max()) {
        return false;
    }

    sharpness_ = arguments_.sharpness > 0.0f ? std::min(arguments_.sharpness, kMaxSharpness) : 0.0f;
    edgeBoost_ =
        std::isfinite(arguments_.edgeBoost) ? std::min(arguments_.edgeBoost, kMaxEdgeBoost) : 0.0f;
    const float detail = arguments_.detailBoost * kDetailBoostScale;
    detailGain_ = detail >= static_cast<float>(kMaxDetailGain) ? kMaxDetailGain
                  : detail > 0.0f                              ? static_cast<int32_t>(detail)
                                                               : 0;

    const float width = static_cast<float>(destinationWidth_);
    const float height = static_cast<float>(destinationHeight_);
    const float scaleX = sourceRectangle.width / width;
    scaleY_ = sourceRectangle.height / height;
    const float originX = sourceRectangle.x + (scaleX - 1.0f) / 2.0f;
    originY_ = sourceRectangle.y + (scaleY_ - 1.0f) / 2.0f;
    const float lastX = static_cast<float>(destinationWidth_ - 1) * scaleX + originX;
    const float lastY = static_cast<float>(destinationHeight_ - 1) * scaleY_ + originY_;
    for (const float position : {originX, lastX, originY_, lastY}) {
        if (!(std::fabs(position) <= kMaxPosition)) {
            return false;
        }
    }

    const float zoom = std::max(width / sourceRectangle.width, height / sourceRectangle.height);
    if (zoom < kDampedZoomLimit) {
        edgeBoost_ *= std::max(kMinEdgeDamping, (zoom - kDampingZoomOffset) / kDampingZoomSpan);
    }

    chromaticity_ = arguments_.chromaticityTest &&
                    (format.colorModel == kColorModelRgb || format.colorModel == kColorModelBgr ||
                     format.colorModel == kColorModelArgb);
    if (format.colorModel == kColorModelBgr) {
        // Stored R, G, B; the other colour formats store B, G, R.
        redByte_ = 0;
        blueByte_ = 2;
    } else {
        redByte_ = 2;
        blueByte_ = 0;
    }

    if (sharpness_ < kHalfSharpness) {
        const float softness = 2.0f * (kHalfSharpness - sharpness_);
        edgeThresholdBase_ += kSoftEdgeRaise * softness;
        gradientThreshold_ += kSoftGradientRaise * softness;
        directionThreshold_ =
            kDirectionThreshold - (kHalfSharpness - sharpness_) * kDirectionThreshold;
    }

    // Columns x1 - 3 .. x1 + 3 of every destination column lie in the fetched rows: from
    // floor(first position) - 3 to ceil(last position) + 3.
    const int64_t first = static_cast<int64_t>(std::floor(originX));
    const int64_t last = static_cast<int64_t>(std::ceil(lastX));
    fetchX_ = first - kFarTapDistance;
    fetchWidth_ = last - first + 2 * kFarTapDistance + 1;

    columns_ = MakeCheckedArray<AxisTaps>(static_cast<size_t>(destinationWidth_));
    if (!columns_) {
        return false;
    }
    const float cubicA = sharpness_ / 3.0f;
    for (int64_t j = 0; j < destinationWidth_; ++j) {
        const float p = static_cast<float>(j) * scaleX + originX;
        columns_[j] = ComputeAxisTaps(p, cubicA);
    }
    return true;
}

void XlRun::LoadBlocks(int64_t nearest, const AxisTaps& row, const uint8_t* const* rows,
                       PixelBlocks& blocks) const {
    const int64_t blockX = nearest - kBlockCentre - fetchX_;
    for (int c = 0; c < bytesPerPixel_; ++c) {
        ChannelBlock& block = blocks.blocks[c];
        for (int r = 0; r < kBlockSize; ++r) {
            const uint8_t* pixel = rows[r] + blockX * bytesPerPixel_ + c;
            for (int k = 0; k < kBlockSize; ++k) {
                block.values[r][k] = pixel[k * bytesPerPixel_];
            }
        }
        blocks.extremes[c] = ComputeBlockExtremes(block, row);
    }
    blocks.nearest = nearest;
}

// A channel whose local range stays within the lowest edge threshold is flat whatever colour
// the pixel has, so the chromaticity factor, which can only raise the threshold, is computed
// only for pixels with a wider range.
void XlRun::ProcessPixel(const AxisTaps& column, const AxisTaps& row, const PixelBlocks& blocks,
                         uint8_t* out) const {
    int32_t s1[kMaxBytesPerPixel];
    LocalRange ranges[kMaxBytesPerPixel];
    const float lowestThreshold = kEdgeThreshold * 1.0f + (edgeThresholdBase_ - kEdgeThreshold);
    bool flat = true;
    for (int c = 0; c < bytesPerPixel_; ++c) {
        const int64_t sharp = CubicSum(blocks.blocks[c], column, row, column.sharp, row.sharp);
        s1[c] = static_cast<int32_t>(std::clamp<int64_t>(sharp / kProductOne20, 0, kChannelMax));
        ranges[c] = ComputeLocalRange(blocks.extremes[c], column, row);
        flat = flat && static_cast<float>(ranges[c].hi - ranges[c].lo) <= lowestThreshold;
    }
    if (flat) {
        for (int c = 0; c < bytesPerPixel_; ++c) {
            out[c] = static_cast<uint8_t>(s1[c]);
        }
        return;
    }

    const float factor =
        chromaticity_ ? ChromaticityFactor(s1[redByte_], s1[greenByte_], s1[blueByte_]) : 1.0f;
    const float edgeThreshold = kEdgeThreshold * factor + (edgeThresholdBase_ - kEdgeThreshold);
    for (int c = 0; c < bytesPerPixel_; ++c) {
        out[c] = RefineChannel(blocks.blocks[c], column, row, s1[c], ranges[c], edgeThreshold);
    }
}

// The smooth B-spline sample the detail boost measures against is needed only past the flat
// test.
uint8_t XlRun::RefineChannel(const ChannelBlock& block, const AxisTaps& column, const AxisTaps& row,
                             int32_t s1, const LocalRange& range, float edgeThreshold) const {
    if (static_cast<float>(range.hi - range.lo) <= edgeThreshold) {
        return static_cast<uint8_t>(s1);
    }
    const Gradients gradients = ComputeGradients(block, column, row);
    float value = static_cast<float>(s1);
    if (gradients.magnitude > edgeThreshold) {
        value = EdgeDirectedValue(block, column, row, gradients, range, value, edgeThreshold);
    }
    const int64_t s2 = CubicSum(block, column, row, column.spline, row.spline);
    return BoostDetail(value, s2, range);
}

float XlRun::EdgeDirectedValue(const ChannelBlock& block, const AxisTaps& column,
                               const AxisTaps& row, const Gradients& gradients,
                               const LocalRange& range, float s1, float edgeThreshold) const {
    const float g = gradients.magnitude;
    const float lanczos = LanczosSample(block, column, row);
    float value = lanczos;
    if (g < gradientThreshold_) {
        const float blend =
            std::min(1.0f, (g - edgeThreshold) / (gradientThreshold_ - edgeThreshold));
        value = s1 + (lanczos - s1) * blend;
    }

    float edgeWeight = 0.0f;
    const float gxs = gradients.horizontal;
    const float gys = gradients.vertical;
    const float e48 = directionThreshold_;
    const float n = std::sqrt(gxs * gxs + gys * gys);
    if (g > e48 && std::fabs(gxs) + std::fabs(gys) > e48 && n > e48) {
        // (dA, dB): stepping (dB, dA) in (column, row) follows the edge, (-dA, dB) crosses it.
        float dA;
        float dB;
        if (std::fabs(gys) < kDirectionNearZero) {
            dA = gxs > 0.0f ? 1.0f : -1.0f;
            dB = 0.0f;
        } else if (std::fabs(gxs) < kDirectionNearZero) {
            dA = 0.0f;
            dB = 1.0f;
        } else {
            dA = std::fabs(gxs) / n;
            dB = std::fabs(gys) / n;
            if ((gxs < 0.0f) != (gys < 0.0f)) {
                dA = -dA;
            }
        }
        // F[a][b]: a steps along the edge, b across it, both -1..1.
        float f[3][3];
        for (int a = 0; a < 3; ++a) {
            const float fa = static_cast<float>(a - 1);
            for (int b = 0; b < 3; ++b) {
                const float fb = static_cast<float>(b - 1);
                const float columnPosition =
                    static_cast<float>(kNeighbourhoodCentre) + column.offset + fa * dB - fb * dA;
                const float rowPosition =
                    static_cast<float>(kNeighbourhoodCentre) + row.offset + fa * dA + fb * dB;
                f[a][b] = QuadraticSample(block, columnPosition, rowPosition);
            }
        }
        const float k1 =
            std::min(1.0f, std::fabs(2.0f * f[1][1] - f[0][1] - f[2][1]) / kCurvatureScale);
        float k2 = std::min(1.0f, n / kStrengthScale + k1);
        if (n < kStrengthFadeEnd * e48) {
            k2 *= (n - e48) / (kStrengthFadeSpan * e48);
        }
        const float wa = 1.0f / 3.0f + k1;
        const float wb = (1.0f - wa) / 2.0f;
        const float gain = kBaseGain + sharpness_ / 3.0f + k1 + k2;
        const float directed =
            gain * (wa * f[1][1] + wb * (f[0][1] + f[2][1])) +
            ((1.0f - gain) / 2.0f) *
                (wa * (f[1][0] + f[1][2]) + wb * (f[0][0] + f[0][2] + f[2][0] + f[2][2]));
        const float ratio = n / g;
        edgeWeight = std::min(1.0f, k2 * (ratio * ratio));
        value = value + (directed - value) * edgeWeight;
    }

    const float lo = static_cast<float>(range.lo);
    const float hi = static_cast<float>(range.hi);
    if (value >= lo && value <= hi) {
        const float boost = edgeBoost_ * kEdgeBoostScale;
        const float steps = std::max(0.0f, std::min(edgeWeight * boost, boost));
        return lo + RepeatSmoothstep((value - lo) / (hi - lo), steps) * (hi - lo);
    }
    const float limit = value > hi ? hi : lo;
    const float pull =
        g < kOvershootGradient
            ? g * kOvershootPull / kOvershootGradient
            : std::min(1.0f, kOvershootPull +
                                 (g - kOvershootGradient) * kOvershootRest / kOvershootRestSpan);
    return limit * pull + value * (1.0f - pull);
}

uint8_t XlRun::BoostDetail(float value, int64_t s2, const LocalRange& range) const {
    const int64_t v = static_cast<int64_t>(
        std::clamp(std::floor(value + 0.5f), 0.0f, static_cast<float>(kChannelMax)));
    const int64_t d = kXlWeightOne10 * v - (s2 >> kXlWeightShift10);
    const int64_t u =
        std::clamp<int64_t>(((detailGain_ * d) >> kDetailShift) + kDetailNeutral, 0, kDetailMax);
    int64_t r = ((u + v) * v) / kChannelMax - (u * v * v) / kChannelSquare;
    if (r < range.lo) {
        r = range.lo - (((range.lo - r) * kResidualOvershoot) >> kResidualShift);
    } else if (r > range.hi) {
        r = range.hi + (((r - range.hi) * kResidualOvershoot) >> kResidualShift);
    }
    return static_cast<uint8_t>(std::clamp<int64_t>(r, 0, kChannelMax));
}

} // namespace

uint64_t VeltraneXlCore::RowMemoryBytes(int sourceWidth, int destinationWidth, int bytesPerPixel) {
    const auto pixelBytes = static_cast<uint64_t>(std::max(bytesPerPixel, 0));
    // Fetched rows reach three columns beyond the first and last positions, which lie at most
    // a pixel outside the source.
    const uint64_t lineBytes =
        (static_cast<uint64_t>(std::max(sourceWidth, 0)) + 2 * kFarTapDistance + 3) * pixelBytes;
    const auto columns = static_cast<uint64_t>(std::max(destinationWidth, 0));
    const uint64_t bandLines = std::min<uint64_t>(
        RowBand::kMaxLines, static_cast<uint64_t>(RowBand::kMaxRows) * kBlockSize);
    // A band's copies grow to twice the lines they once held.
    return (kBlockSize + 2 * 2 * bandLines) * lineBytes +
           (2 * static_cast<uint64_t>(RowBand::kMaxRows) + 1) * columns * pixelBytes +
           columns * sizeof(AxisTaps);
}

VeltraneXlResult VeltraneXlCore::Run(const VeltraneXlArguments& arguments) {
    XlRun run(arguments);
    return run.Execute();
}
