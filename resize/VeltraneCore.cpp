/*
 * Resizes an image by streaming source rows through a sliding window of rows and computing each
 * destination row from it. It uses Lagrange interpolation when the source is wider than the
 * destination, and an edge-adaptive mix of Lanczos and B-spline samples otherwise. Run checks the
 * parameters, builds a core with a helper thread pool, lets SetUp size and allocate the window
 * planes and kernel tables, then ResizeRows walks destination rows from params.startRow. For each
 * row, PrepareWindow slides the window down when the row needs source rows below it: it carries
 * the overlap, reads new rows and refreshes the edge map, the anti-aliased copy, the envelopes and
 * the detail maps. ComputeRow then fills the destination row in parallel runs of columns, and the
 * row is written through the parameter block. Progress and the row to resume from are kept in
 * params.
 */
#include "resize/VeltraneCore.h"

#include "resize/CheckedArray.h"
#include "resize/GradientNoise.h"
#include "resize/RowThreads.h"
#include "resize/StaircaseTemplateBank.h"
#include "resize/VeltraneCoreTables.h"
#include "resize/VeltraneDetailMaps.h"
#include "resize/VeltraneEdgeMeasure.h"
#include "resize/VeltraneKernelTables.h"
#include "resize/VeltraneParams.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace {

// The window reaches 32 pixels beyond the source rectangle on every side.
constexpr int64_t kRegionBorder = 32;
// Covers the border on both sides, so a window is the source width plus 64 columns.
constexpr int64_t kWindowMargin = 2 * kRegionBorder;
constexpr int64_t kWindowAlignment = 8;
// Window rows are picked so that width × rows stays near 65536 words, then clamped to 76..240 and
// rounded up to a multiple of 8.
constexpr int64_t kWindowWordBudget = 65536;
constexpr int64_t kMinWindowRows = 76;
constexpr int64_t kMaxWindowRows = 240;
// Rows 0..1 and R-2..R-1 of the window lack the neighbours the measures need.
constexpr int64_t kMeasureBorderRows = 2;
// The steps between destination pixels carry 4 fraction bits fewer than there are phase bits.
constexpr int kStepGuardBits = 4;
// Runs of columns per thread in a row, so that threads that start late still find work.
constexpr int kChunksPerThread = 4;

// What PrepareWindow keeps up to date.
constexpr unsigned kEdgeRows = 1;
constexpr unsigned kEnvelopeRows = 2;
constexpr unsigned kAntiAliasRows = 4;
constexpr unsigned kDetailMaps = 8;
constexpr unsigned kLagrangeWindow = kAntiAliasRows | kDetailMaps;
constexpr unsigned kEdgeAdaptiveWindow = kEdgeRows | kEnvelopeRows | kAntiAliasRows | kDetailMaps;

// Channels whose edge measure is at most this are never anti-aliased.
constexpr int32_t kAntiAliasEdgeFloor = 16;
constexpr int32_t kStrongEdge = 255;
constexpr int32_t kChannelMax = 255;
constexpr int32_t kAmplitudeScale = 64;
constexpr int kAmplitudeShift = 2;

// Far above every source row, so that the first preparation reads the whole window.
constexpr int64_t kEmptyWindowFirstRow = std::numeric_limits<int64_t>::min() / 4;

// Bounds that keep every position of a run inside 64-bit arithmetic and the region inside the
// 32-bit values the parameter block takes.
constexpr double kMaxSourceExtent = double{1 << 30};
// Caps the edge-measure weights passed to VeltraneEdgeMeasure.
constexpr double kMaxWeight = 1024.0;

// isfinite rejects NaN and infinities, which the range test alone would not reliably catch.
bool IsWithin(float value, double low, double high) {
    return std::isfinite(value) && value >= low && value <= high;
}

// Source sizes must be strictly positive: a zero passes IsWithin but fails the extra test. This
// keeps later divisions by the source size, as in WholeZoom, away from zero.
bool ParamsAreUsable(const VeltraneParams& params) {
    return params.channels >= 1 && params.channels <= kMaxChannels &&
           IsWithin(params.sourceX, -kMaxSourceExtent, kMaxSourceExtent) &&
           IsWithin(params.sourceY, -kMaxSourceExtent, kMaxSourceExtent) &&
           IsWithin(params.sourceWidth, 0.0, kMaxSourceExtent) && params.sourceWidth > 0.0f &&
           IsWithin(params.sourceHeight, 0.0, kMaxSourceExtent) && params.sourceHeight > 0.0f &&
           IsWithin(params.gradientWeight, 0.0, kMaxWeight) &&
           IsWithin(params.laplacianWeight, 0.0, kMaxWeight) &&
           IsWithin(params.sensitivity, 0.0, kMaxWeight);
}

// Meant for non-negative values; for example, 165 with multiple 8 gives 168.
int64_t RoundUpToMultiple(int64_t value, int64_t multiple) {
    return (value + multiple - 1) / multiple * multiple;
}

// trunc(destination / source) as a 32-bit zoom factor; huge factors saturate.
int32_t WholeZoom(int32_t destination, double source) {
    // For example, destination 1000 over source 300 gives 3. Shrinking gives 0, which makes
    // NoiseCoordinate 0 along that axis.
    const double zoom = std::trunc(destination / source);
    return static_cast<int32_t>(std::min(zoom, double{std::numeric_limits<int32_t>::max()}));
}

// The 32-bit wrapping product (zoom × position) << shift of the noise coordinates.
int32_t NoiseCoordinate(int32_t zoom, int64_t position, int shift) {
    // The multiply and shift are done unsigned so that they wrap modulo 2^32 instead of
    // overflowing a signed value.
    const uint32_t bits = (static_cast<uint32_t>(zoom) * static_cast<uint32_t>(position)) << shift;
    return static_cast<int32_t>(bits);
}

} // namespace

VeltraneResult VeltraneCore::Run(VeltraneParams& params, VeltraneMode mode) {
    const int32_t destinationWidth = params.destinationWidth;
    const int32_t destinationHeight = params.destinationHeight;
    // An empty destination counts as done without touching the progress counters.
    if (destinationWidth <= 0 || destinationHeight <= 0) {
        return VeltraneResult::Completed;
    }
    // Only EdgeAdaptive mode is run, and the tables that anti-aliasing and detail need must be
    // available.
    if (mode != VeltraneMode::EdgeAdaptive || !ParamsAreUsable(params) ||
        (params.antiAliasing && !CoreTemplateBank()) ||
        (params.detail != 0 && !CoreDirectionTable())) {
        return VeltraneResult::Failed;
    }
    // startRow lets a run resume, so rows before it are counted as done at once.
    params.startRow = std::clamp(params.startRow, 0, destinationHeight);
    params.pixelsTotal.store(int64_t{destinationHeight} * destinationWidth,
                             std::memory_order_relaxed);
    params.pixelsDone.store(int64_t{params.startRow} * destinationWidth, std::memory_order_relaxed);
    if (params.startRow == destinationHeight) {
        return VeltraneResult::Completed;
    }
    VeltraneCore core(params);
    // The pool lives in this stack frame and the core keeps only a pointer to it, so the core must
    // not outlive Run.
    RowThreads threads(RowThreads::HelperCount());
    core.threads_ = &threads;
    if (!core.SetUp()) {
        return VeltraneResult::Failed;
    }
    return core.ResizeRows();
}

uint64_t VeltraneCore::RowMemoryBytes(int sourceWidth, int destinationWidth, bool antiAliasing,
                                      bool detail) {
    // Unlike SetUp, this does not cap window rows by the source height, so it never counts fewer
    // rows than SetUp allocates. For example, source width 1000 gives a 1064-wide window; 65536 /
    // 1064 = 61 is raised to 76 and rounded to 80 rows, which is 85120 words, or 1,702,400 bytes
    // for five planes.
    const int64_t windowWidth = WindowWidth(std::max(sourceWidth, 0));
    // A short source takes fewer rows than the budget gives a window of that width.
    const int64_t windowRows = RoundUpToMultiple(
        std::clamp(kWindowWordBudget / windowWidth, kMinWindowRows, kMaxWindowRows),
        kWindowAlignment);
    const auto words = static_cast<uint64_t>(windowWidth * windowRows);
    // The source window, the edge map and the two envelopes, and the anti-aliased window.
    const uint64_t planes = antiAliasing ? 5 : 4;
    uint64_t bytes = planes * words * sizeof(uint32_t);
    if (detail) {
        // Each octave's map halves both sides of the one before.
        for (int octave = 0; octave < VeltraneDetailMaps::kOctaves; ++octave)
            bytes += static_cast<uint64_t>((windowWidth >> (octave + 1)) *
                                           (windowRows >> (octave + 1))) *
                     sizeof(uint32_t);
    }
    const uint64_t phases = uint64_t{1} << VeltraneKernelTables::kMaxPhaseShift;
    const uint64_t tableEntries =
        phases * (2 * VeltraneKernelTables::kShortTaps + VeltraneKernelTables::kLanczosTaps) +
        phases + 1;
    bytes += tableEntries * sizeof(int32_t);
    bytes += static_cast<uint64_t>(std::max(destinationWidth, 0)) * sizeof(uint32_t);
    return bytes;
}

int64_t VeltraneCore::WindowWidth(double sourceWidth) {
    return RoundUpToMultiple(static_cast<int64_t>(sourceWidth) + kWindowMargin, kWindowAlignment);
}

VeltraneCore::VeltraneCore(VeltraneParams& params)
    : params_(params), channels_(params.channels), destinationWidth_(params.destinationWidth),
      destinationHeight_(params.destinationHeight), directions_(CoreDirectionTable()),
      templates_(CoreTemplateBank()) {}

VeltraneCore::~VeltraneCore() = default;

bool VeltraneCore::SetUp() {
    const double sourceWidth = params_.sourceWidth;
    const double sourceHeight = params_.sourceHeight;
    // For example, source width 100 gives a window 168 wide, and 65536 / 168 = 390 rows. A source
    // 1000 rows high clamps that to 240, and one 10 rows high gives 74, which is raised to 76 and
    // rounded to 80.
    windowWidth_ = WindowWidth(sourceWidth);
    windowRows_ =
        std::min(kWindowWordBudget / windowWidth_, FloorByTruncation(sourceHeight) + kWindowMargin);
    windowRows_ = RoundUpToMultiple(std::clamp(windowRows_, kMinWindowRows, kMaxWindowRows),
                                    kWindowAlignment);

    const auto words = static_cast<std::size_t>(windowWidth_ * windowRows_);
    minimumEnvelope_ = MakeCheckedArray<uint32_t>(words);
    maximumEnvelope_ = MakeCheckedArray<uint32_t>(words);
    edgeMap_ = MakeCheckedArray<uint32_t>(words);
    sourceWindow_ = MakeCheckedArray<uint32_t>(words);
    if (!minimumEnvelope_ || !maximumEnvelope_ || !edgeMap_ || !sourceWindow_) {
        return false;
    }
    // All interpolation reads the sampling window: the anti-aliased copy when anti-aliasing is on,
    // otherwise the source rows themselves.
    samplingWindow_ = sourceWindow_.get();
    if (params_.antiAliasing) {
        antiAliasedWindow_ = MakeCheckedArray<uint32_t>(words);
        if (!antiAliasedWindow_) {
            return false;
        }
        samplingWindow_ = antiAliasedWindow_.get();
    }
    if (params_.detail != 0) {
        detailMaps_ = VeltraneDetailMaps::Create(windowWidth_, windowRows_);
        if (!detailMaps_) {
            return false;
        }
    }
    destinationRow_ = MakeCheckedArray<uint32_t>(static_cast<std::size_t>(destinationWidth_));
    kernels_ = VeltraneKernelTables::Create(VeltraneKernelTables::PhaseShiftFor(
        destinationWidth_, destinationHeight_, sourceWidth, sourceHeight));
    edgeMeasure_.reset(new (std::nothrow) VeltraneEdgeMeasure(
        params_.gradientWeight, params_.laplacianWeight, params_.sensitivity));
    if (!destinationRow_ || !kernels_ || !edgeMeasure_) {
        return false;
    }
    detailZoomX_ = WholeZoom(destinationWidth_, sourceWidth);
    detailZoomY_ = WholeZoom(destinationHeight_, sourceHeight);
    // With this sentinel, the first PrepareWindow finds a shift larger than the window, so it
    // carries nothing and reads every row.
    windowFirstRow_ = kEmptyWindowFirstRow;
    return true;
}

VeltraneResult VeltraneCore::ResizeRows() {
    const double sourceX = params_.sourceX;
    const double sourceY = params_.sourceY;
    const double sourceWidth = params_.sourceWidth;
    const double sourceHeight = params_.sourceHeight;
    // The region starts 32 pixels left of and above the floored source origin; for example,
    // sourceY = -0.5 floors to -1, giving regionY_ = -33. Its height covers the source height plus
    // both borders.
    regionX_ = FloorByTruncation(sourceX) - kRegionBorder;
    regionY_ = FloorByTruncation(sourceY) - kRegionBorder;
    const int64_t regionHeight = FloorByTruncation(sourceHeight + kWindowMargin);
    params_.SetRegion(static_cast<int32_t>(regionX_), static_cast<int32_t>(regionY_),
                      static_cast<int32_t>(windowWidth_), static_cast<int32_t>(regionHeight));

    // Positions carry the phase count N = 2^s as their unit; (Px, Py) is the centre of the first
    // destination pixel.
    const int phaseShift = kernels_->PhaseShift();
    const double phases = kernels_->PhaseCount();
    const int64_t scaledHeight = RoundHalfAway(sourceHeight * phases);
    const int64_t scaledWidth = RoundHalfAway(sourceWidth * phases);
    // For example, mapping 100 source columns onto 200 with sourceX 0 and N = 256 gives firstX_ =
    // round(256 × -0.25) = -64.
    firstX_ = RoundHalfAway(phases * (sourceX + (sourceWidth / destinationWidth_ - 1.0) / 2.0));
    const int64_t firstY =
        RoundHalfAway(phases * (sourceY + (sourceHeight / destinationHeight_ - 1.0) / 2.0));

    // Horizontal shrinking switches to Lagrange sampling, whose flags skip the edge rows and
    // envelopes.
    useLagrange_ = sourceWidth > destinationWidth_;
    const unsigned flags = useLagrange_ ? kLagrangeWindow : kEdgeAdaptiveWindow;

    // The per-pixel steps carry s - 4 fraction bits below the phase so that long rows and
    // columns do not drift.
    const int stepShift = phaseShift - kStepGuardBits;
    const int64_t stepScale = int64_t{1} << stepShift;
    // Continuing the example with s = 8: stepShift is 4, and columnStep = 25600 × 16 / 200 = 2048.
    // Column j therefore lands at firstX_ + 128j, half a source pixel per column.
    const int64_t rowStep = scaledHeight * stepScale / destinationHeight_;
    const int64_t columnStep = scaledWidth * stepScale / destinationWidth_;

    int32_t row = params_.startRow;
    for (; row < destinationHeight_; ++row) {
        // Each destination row needs the source rows within 32 of its own row in the window.
        const int64_t positionY = firstY + ((row * rowStep) >> stepShift);
        const int64_t sourceRow = positionY >> phaseShift;
        if (!PrepareWindow(sourceRow - kRegionBorder, sourceRow + kRegionBorder, flags)) {
            break;
        }
        const bool computed = ComputeRow(positionY, columnStep, stepShift);
        // Progress counts the row even when computing it failed.
        params_.pixelsDone.fetch_add(destinationWidth_, std::memory_order_relaxed);
        if (!computed) {
            break;
        }
        if (!params_.WriteRow(row, destinationRow_.get())) {
            status_ = VeltraneResult::Aborted;
            break;
        }
    }
    // startRow keeps the first row not written, so a later Run resumes there. Every break above
    // leaves status_ set to Aborted.
    params_.startRow = row;
    return status_;
}

bool VeltraneCore::PrepareWindow(int64_t first, int64_t last, unsigned flags) {
    // Positions only grow from row to row, and a window of at least 76 rows holds the 65 a row
    // needs, so covering `last` means covering `first` too.
    if (last < windowFirstRow_ + windowRows_) {
        return true;
    }
    if ((flags & kAntiAliasRows) != 0) {
        // Anti-aliasing reads and rewrites edge-map entries, so edge rows must be refreshed and
        // carried whenever the anti-aliased rows are.
        flags |= kEdgeRows;
    }
    // Sliding happens only once `last` passes the bottom, so the shift is at least rows - 64,
    // which is 12 or more. Rows shift onward move up to become rows 0 onward.
    const int64_t shift = first - windowFirstRow_;
    if (windowRows_ - shift >= 1) {
        CarryRows(shift, flags);
    }
    windowFirstRow_ = first;
    const int64_t firstNewRow = std::max<int64_t>(0, windowRows_ - shift);
    if (!ReadRows(first, firstNewRow)) {
        return false;
    }

    // Measures are redone for the new rows and the two above them, whose neighbours have just
    // arrived; the two bottom rows wait for the next slide. For example, with 80 rows and a shift
    // of 40, measures are redone for rows 38..77 and envelopes for rows 36..75.
    const int64_t from = std::max(kMeasureBorderRows, firstNewRow - kMeasureBorderRows);
    const int64_t to = std::max(kMeasureBorderRows, windowRows_ - kMeasureBorderRows) - 1;
    const PixelPlane source = Plane(sourceWindow_.get());
    if ((flags & kEdgeRows) != 0) {
        for (int64_t r = from; r <= to; ++r) {
            edgeMeasure_->ComputeEdgeRow(source, r, channels_, WindowRow(edgeMap_, r));
        }
    }
    if (params_.antiAliasing) {
        for (int64_t r = from; r <= to; ++r) {
            if (!AntiAliasRow(r) || params_.IsAborted()) {
                status_ = VeltraneResult::Aborted;
                return false;
            }
        }
    }
    if ((flags & kEnvelopeRows) != 0) {
        // An envelope row needs the sampling rows two above and two below it.
        const int64_t envelopeFrom = std::max(kMeasureBorderRows, from - kMeasureBorderRows);
        const int64_t envelopeTo = std::max(kMeasureBorderRows, to + 1 - kMeasureBorderRows) - 1;
        for (int64_t r = envelopeFrom; r <= envelopeTo; ++r) {
            edgeMeasure_->ComputeEnvelopeRow(Plane(samplingWindow_), r, channels_,
                                             WindowRow(minimumEnvelope_, r),
                                             WindowRow(maximumEnvelope_, r));
        }
    }
    // Detail maps are rebuilt from the whole sampling window on every slide.
    if (detailMaps_ && (flags & kDetailMaps) != 0) {
        detailMaps_->Build(Plane(samplingWindow_), channels_);
    }
    return true;
}

void VeltraneCore::CarryRows(int64_t fromRow, unsigned flags) {
    // memmove is used because the kept rows and their new place overlap whenever the shift is less
    // than half the window.
    const auto bytes =
        static_cast<std::size_t>((windowRows_ - fromRow) * windowWidth_) * sizeof(uint32_t);
    const auto carry = [&](const std::unique_ptr<uint32_t[]>& buffer) {
        std::memmove(WindowRow(buffer, 0), WindowRow(buffer, fromRow), bytes);
    };
    if ((flags & kEnvelopeRows) != 0) {
        carry(minimumEnvelope_);
        carry(maximumEnvelope_);
    }
    if ((flags & kEdgeRows) != 0) {
        carry(edgeMap_);
    }
    // The anti-aliased plane exists only when anti-aliasing is on.
    if ((flags & kAntiAliasRows) != 0 && antiAliasedWindow_) {
        carry(antiAliasedWindow_);
    }
    // Source rows are carried in every mode, since every sampler and measure reads them.
    carry(sourceWindow_);
}

bool VeltraneCore::ReadRows(int64_t first, int64_t fromRow) {
    for (int64_t r = fromRow; r < windowRows_; ++r) {
        // Window row r holds absolute source row first + r, while the parameter block takes rows
        // counted from the region's top set in ResizeRows.
        const auto relativeRow = static_cast<int32_t>(first + r - regionY_);
        if (!params_.ReadRow(relativeRow, WindowRow(sourceWindow_, r))) {
            status_ = VeltraneResult::Aborted;
            return false;
        }
    }
    return true;
}

bool VeltraneCore::AntiAliasRow(int64_t r) {
    const PixelPlane source = Plane(sourceWindow_.get());
    uint32_t* edgeRow = WindowRow(edgeMap_, r);
    const uint32_t* sourceRow = WindowRow(sourceWindow_, r);
    uint32_t* outputRow = WindowRow(antiAliasedWindow_, r);
    for (int64_t x = 0; x < windowWidth_; ++x) {
        if (params_.IsAborted()) {
            return false;
        }
        uint32_t output = 0;
        for (int c = 0; c < channels_; ++c) {
            const int32_t original = ChannelOf(sourceRow[x], c);
            // Weak-edge channels keep their source value, as do channels where the template bank
            // answers with a negative value.
            if (ChannelOf(edgeRow[x], c) <= kAntiAliasEdgeFloor) {
                output |= ChannelBits(original, c);
                continue;
            }
            const int32_t smoothed = templates_->AntiAliasChannel(source, windowRows_, x, r, c);
            if (smoothed < 0) {
                output |= ChannelBits(original, c);
                continue;
            }
            output |= ChannelBits(smoothed, c);
            // An anti-aliased channel is marked as the strongest edge. Blend then leans almost
            // fully toward the B-spline sample, and SteepenInRange steepens it hardest.
            edgeRow[x] = (edgeRow[x] & ~ChannelBits(kChannelMax, c)) | ChannelBits(kStrongEdge, c);
        }
        outputRow[x] = output;
    }
    return true;
}

bool VeltraneCore::ComputeRow(int64_t positionY, int64_t columnStep, int stepShift) {
    uint32_t* output = destinationRow_.get();
    // Every pixel reads only the windows and tables the row's set-up left, so the row is shared
    // among the threads in runs of columns.
    const int chunks = static_cast<int>(std::min<int64_t>(
        destinationWidth_, int64_t{kChunksPerThread} * threads_->GetThreadCount()));
    const auto computeColumns = [&](int chunk, int) {
        const int64_t begin = int64_t{destinationWidth_} * chunk / chunks;
        const int64_t end = int64_t{destinationWidth_} * (chunk + 1) / chunks;
        for (int64_t j = begin; j < end; ++j) {
            // Each column depends only on its own index, so runs can finish in any order.
            const int64_t positionX = firstX_ + ((columnStep * j) >> stepShift);
            uint32_t value = useLagrange_ ? LagrangeSample(positionX, positionY)
                                          : EdgeAdaptiveSample(positionX, positionY);
            if (detailMaps_) {
                value = AddDetail(value, positionX, positionY);
            }
            output[j] = value;
        }
    };
    threads_->Run(chunks, computeColumns);
    // The job is asked before every pixel all the same; an abort leaves the row unwritten.
    for (int32_t j = 0; j < destinationWidth_; ++j) {
        if (params_.IsAborted()) {
            status_ = VeltraneResult::Aborted;
            return false;
        }
    }
    return true;
}

VeltraneCore::WindowPosition VeltraneCore::Locate(int64_t positionX, int64_t positionY) const {
    const int phaseShift = kernels_->PhaseShift();
    // Gives the window-relative pixel and its phase. The shift floors negatives, so -64 with s = 8
    // gives pixel -1 at phase 192.
    return {(positionX >> phaseShift) - regionX_, (positionY >> phaseShift) - windowFirstRow_,
            static_cast<int32_t>(positionX & kernels_->PhaseMask()),
            static_cast<int32_t>(positionY & kernels_->PhaseMask())};
}

uint32_t VeltraneCore::LagrangeSample(int64_t positionX, int64_t positionY) const {
    const VeltraneKernelTables& kernels = *kernels_;
    const WindowPosition at = Locate(positionX, positionY);
    // The short kernel starts one pixel left of and above the located pixel.
    return Convolve(Plane(samplingWindow_), at.x - 1, at.y - 1, kernels.Lagrange(at.phaseX),
                    kernels.Lagrange(at.phaseY), VeltraneKernelTables::kShortTaps, channels_);
}

uint32_t VeltraneCore::EdgeAdaptiveSample(int64_t positionX, int64_t positionY) const {
    const VeltraneKernelTables& kernels = *kernels_;
    const WindowPosition at = Locate(positionX, positionY);
    const int64_t x = at.x;
    const int64_t y = at.y;
    const int32_t* splineX = kernels.BSpline(at.phaseX);
    const int32_t* splineY = kernels.BSpline(at.phaseY);
    constexpr int kShort = VeltraneKernelTables::kShortTaps;
    constexpr int kLong = VeltraneKernelTables::kLanczosTaps;

    // The envelopes and edge map are interpolated with the same B-spline weights as the smooth
    // sample.
    const uint32_t high =
        Convolve(Plane(maximumEnvelope_.get()), x - 1, y - 1, splineX, splineY, kShort, channels_);
    const uint32_t low =
        Convolve(Plane(minimumEnvelope_.get()), x - 1, y - 1, splineX, splineY, kShort, channels_);
    const uint32_t edge =
        Convolve(Plane(edgeMap_.get()), x - 1, y - 1, splineX, splineY, kShort, channels_);
    const PixelPlane sampling = Plane(samplingWindow_);
    // The longer Lanczos kernel starts two pixels before the located one.
    const uint32_t sharp = Convolve(sampling, x - 2, y - 2, kernels.Lanczos(at.phaseX),
                                    kernels.Lanczos(at.phaseY), kLong, channels_);
    const uint32_t smooth = Convolve(sampling, x - 1, y - 1, splineX, splineY, kShort, channels_);
    // A weak edge keeps the sharp Lanczos value and a strong one moves toward the B-spline.
    // Steepening then restores contrast without leaving the interpolated min..max envelope.
    const uint32_t blended = Blend(sharp, smooth, edge, channels_);
    return SteepenInRange(blended, low, high, edge, kernels.Fade(), kernels.PhaseShift(),
                          channels_);
}

uint32_t VeltraneCore::AddDetail(uint32_t value, int64_t positionX, int64_t positionY) const {
    const VeltraneKernelTables& kernels = *kernels_;
    const int phaseShift = kernels.PhaseShift();
    // Positions in 1/2^s units are scaled by the whole zoom and shifted to 14-bit fractions for
    // the gradient noise.
    const int noiseShift = kFixedShift14 - phaseShift;
    const int32_t noiseX = NoiseCoordinate(detailZoomX_, positionX, noiseShift);
    const int32_t noiseY = NoiseCoordinate(detailZoomY_, positionY, noiseShift);
    const int64_t phases = kernels.PhaseCount();
    // Positions are taken relative to the window's top-left in phase units, then scaled to each
    // octave map's smaller size.
    const int64_t windowX = positionX - regionX_ * phases;
    const int64_t windowY = positionY - windowFirstRow_ * phases;

    int64_t noise = 0;
    for (int octave = 0; octave < VeltraneDetailMaps::kOctaves; ++octave) {
        const int64_t mapX = detailMaps_->Width(octave) * windowX / windowWidth_;
        const int64_t mapY = detailMaps_->Rows(octave) * windowY / windowRows_;
        const uint32_t texture =
            Convolve(detailMaps_->Map(octave), (mapX >> phaseShift) - 1, (mapY >> phaseShift) - 1,
                     kernels.BSpline(static_cast<int32_t>(mapX & kernels.PhaseMask())),
                     kernels.BSpline(static_cast<int32_t>(mapY & kernels.PhaseMask())),
                     VeltraneKernelTables::kShortTaps, channels_);
        // One amplitude for all channels, a quarter of their sum whatever their number.
        int64_t textureSum = 0;
        for (int c = 0; c < channels_; ++c) {
            textureSum += ChannelOf(texture, c) * kAmplitudeScale;
        }
        // For example, three channels of 100 sum to 3 × 6400 = 19200, giving an amplitude of 4800.
        const int64_t amplitude = textureSum >> kAmplitudeShift;
        const int64_t octaveNoise = GradientNoise(noiseX >> octave, noiseY >> octave, *directions_,
                                                  kernels.Fade(), phaseShift);
        // Each octave's noise coordinates are halved (noiseX >> octave), giving half the frequency
        // of the octave before.
        noise += (amplitude * 2 * octaveNoise) >> kFixedShift14;
    }

    uint32_t result = 0;
    for (int c = 0; c < channels_; ++c) {
        // The same noise is added to every channel, weighted by params.detail in 14-bit units,
        // then clamped to 0..255.
        const int64_t channel =
            ((int64_t{ChannelOf(value, c)} << kFixedShift14) + noise * params_.detail) >>
            kFixedShift14;
        result |=
            ChannelBits(static_cast<int32_t>(std::clamp<int64_t>(channel, 0, kChannelMax)), c);
    }
    return result;
}
