/*
 * Builds the fixed-point interpolation tables for one run. A phase count is chosen from the zoom,
 * and for each sub-pixel phase the code tabulates four cubic Lagrange taps, four cubic B-spline
 * taps and six Lanczos-3 taps. It also builds a sine-shaped fade curve. Create allocates every
 * array before Fill writes any of them, and returns nullptr if any allocation fails.
 */
#include "resize/VeltraneKernelTables.h"

#include "resize/CheckedArray.h"
#include "resize/VeltraneArithmetic.h"

#include <cmath>

namespace {

constexpr double kTableScale14 = kFixedOne14;
// The phase count follows the zoom: 64 phases per source pixel step.
constexpr double kPhasesPerZoom = 64.0;
constexpr double kVerticalZoomTest = 16.0;
constexpr double kDefaultPhases = 64.0;
constexpr double kShortTapOffset = 1.0;
constexpr double kLanczosTapOffset = 2.0;
constexpr double kLanczosSupport = 3.0;
constexpr double kSincSmallArgument = 0.0001;
constexpr double kPi = 3.14159265358979323846;
// The fade curve is tabulated with this shortened value of pi.
constexpr double kFadePi = 3.141592654;
// The B-spline's 2/3 is the single-precision constant, widened.
constexpr double kBSplineTwoThirds = static_cast<double>(2.0f / 3.0f);
constexpr int kLanczosNormaliseShift = 30;
constexpr int kLanczosQuotientShift = 16;

// Piecewise cubic of the tap distance f: it is 1 at f = 0, 0 at f = 1 and f = 2, and zero from 2
// on.
double CubicLagrange(double f) {
    if (f < 1.0) {
        return 1.0 - f / 2.0 - f * f + f * f * f / 2.0;
    }
    if (f < 2.0) {
        const double g = 2.0 - f;
        return (g * g * g - g) / 6.0;
    }
    return 0.0;
}

// Gives 2/3 at f = 0 and 1/6 at f = 1 from both branches, so the pieces meet.
double CubicBSpline(double f) {
    if (f < 1.0) {
        return f * f * f / 2.0 - f * f + kBSplineTwoThirds;
    }
    if (f < 2.0) {
        const double g = 2.0 - f;
        return g * g * g / 6.0;
    }
    return 0.0;
}

// Arguments are non-negative distances; tiny ones return 1, so x = 0 never divides by zero.
double Sinc(double x) {
    if (x < kSincSmallArgument) {
        return 1.0;
    }
    return std::sin(kPi * x) / (kPi * x);
}

double Lanczos3(double f) {
    if (f < kLanczosSupport) {
        return Sinc(f) * Sinc(f / kLanczosSupport);
    }
    return 0.0;
}

int32_t ToWeight14(double value) {
    return static_cast<int32_t>(RoundHalfAway(kTableScale14 * value));
}

// Scales the rounded taps so that they sum to about 16384.
void NormaliseLanczos(int32_t* taps) {
    // The factor is 2^30 / sum, so shifting by 16 leaves tap × 16384 / sum, truncated.
    int64_t sum = 0;
    for (int k = 0; k < VeltraneKernelTables::kLanczosTaps; ++k) {
        sum += taps[k];
    }
    const int64_t factor = (int64_t{1} << kLanczosNormaliseShift) / sum;
    for (int k = 0; k < VeltraneKernelTables::kLanczosTaps; ++k) {
        taps[k] = static_cast<int32_t>((taps[k] * factor) >> kLanczosQuotientShift);
    }
}

} // namespace

// Example: 100 to 300 wide gives 192 phases, and the shift climbs from 7 to 8 because 256 is the
// first power above 192. A vertical zoom replaces the count only when 16 × zoom exceeds it, and
// the shift is capped at 14.
int VeltraneKernelTables::PhaseShiftFor(int32_t destinationWidth, int32_t destinationHeight,
                                        double sourceWidth, double sourceHeight) {
    double phases = kDefaultPhases;
    if (destinationWidth > sourceWidth) {
        phases = std::trunc(kPhasesPerZoom * destinationWidth / sourceWidth);
    }
    if (std::trunc(kVerticalZoomTest * destinationHeight / sourceHeight) > phases) {
        phases = std::trunc(kPhasesPerZoom * destinationHeight / sourceHeight);
    }
    int shift = kMinPhaseShift;
    while (shift < kMaxPhaseShift && static_cast<double>(int64_t{1} << shift) <= phases) {
        ++shift;
    }
    return shift;
}

std::unique_ptr<VeltraneKernelTables> VeltraneKernelTables::Create(int phaseShift) {
    std::unique_ptr<VeltraneKernelTables> tables(new (std::nothrow) VeltraneKernelTables());
    if (!tables || !tables->Allocate(phaseShift)) {
        return nullptr;
    }
    tables->Fill();
    return tables;
}

bool VeltraneKernelTables::Allocate(int phaseShift) {
    phaseShift_ = phaseShift;
    phaseCount_ = int32_t{1} << phaseShift;
    const auto phases = static_cast<std::size_t>(phaseCount_);
    lagrange_ = MakeCheckedArray<int32_t>(phases * kShortTaps);
    bSpline_ = MakeCheckedArray<int32_t>(phases * kShortTaps);
    lanczos_ = MakeCheckedArray<int32_t>(phases * kLanczosTaps);
    // Fill writes index phaseCount, so this array needs one more entry than there are phases.
    fade_ = MakeCheckedArray<int32_t>(phases + 1);
    return lagrange_ && bSpline_ && lanczos_ && fade_;
}

void VeltraneKernelTables::Fill() {
    for (int32_t i = 0; i < phaseCount_; ++i) {
        // For a sample at x0 + t, short tap j lies at x0 + j - 1 (x0 - 1..x0 + 2), and Lanczos tap
        // j lies at x0 + j - 2.
        const double t = static_cast<double>(i) / phaseCount_;
        for (int j = 0; j < kShortTaps; ++j) {
            const double f = std::fabs(j - kShortTapOffset - t);
            lagrange_[i * kShortTaps + j] = ToWeight14(CubicLagrange(f));
            bSpline_[i * kShortTaps + j] = ToWeight14(CubicBSpline(f));
        }
        int32_t* lanczos = &lanczos_[i * kLanczosTaps];
        for (int j = 0; j < kLanczosTaps; ++j) {
            lanczos[j] = ToWeight14(Lanczos3(std::fabs(j - kLanczosTapOffset - t)));
        }
        NormaliseLanczos(lanczos);
    }
    // The sine runs from about -1 at i = 0 to about 1 at i = phaseCount, so the fade rises from 0
    // through 8192 to 16384.
    const double half = phaseCount_ / 2.0;
    for (int32_t i = 0; i <= phaseCount_; ++i) {
        const double rise = std::sin(kFadePi * (i - half) / phaseCount_);
        fade_[i] = ToWeight14((1.0 + rise) / 2.0);
    }
}
