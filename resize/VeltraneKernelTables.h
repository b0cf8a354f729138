#pragma once

#include <cstdint>
#include <memory>

// The interpolation kernels of one Veltrane run, tabulated per sub-pixel phase with 16384 = 1.0,
// and the fade curve used by steepening and gradient noise.
class VeltraneKernelTables {
public:
    static constexpr int kMinPhaseShift = 7;
    static constexpr int kMaxPhaseShift = 14;
    static constexpr int kShortTaps = 4;
    static constexpr int kLanczosTaps = 6;

    // log2 of the phase count for a run from a source of sourceWidth × sourceHeight to a
    // destination of destinationWidth × destinationHeight (all positive).
    static int PhaseShiftFor(int32_t destinationWidth, int32_t destinationHeight,
                             double sourceWidth, double sourceHeight);
    // Builds the tables for 2^phaseShift phases; nullptr when memory runs out.
    static std::unique_ptr<VeltraneKernelTables> Create(int phaseShift);

    int PhaseShift() const { return phaseShift_; }
    int32_t PhaseCount() const { return phaseCount_; }
    int32_t PhaseMask() const { return phaseCount_ - 1; }

    // The taps of one phase, phase in 0..PhaseCount() - 1.
    const int32_t* Lagrange(int32_t phase) const { return &lagrange_[phase * kShortTaps]; }
    const int32_t* BSpline(int32_t phase) const { return &bSpline_[phase * kShortTaps]; }
    const int32_t* Lanczos(int32_t phase) const { return &lanczos_[phase * kLanczosTaps]; }
    // PhaseCount() + 1 entries rising from 0 to 16384.
    const int32_t* Fade() const { return fade_.get(); }

private:
    VeltraneKernelTables() = default;
    bool Allocate(int phaseShift);
    void Fill();

    int phaseShift_ = 0;
    int32_t phaseCount_ = 0;
    std::unique_ptr<int32_t[]> lagrange_;
    std::unique_ptr<int32_t[]> bSpline_;
    std::unique_ptr<int32_t[]> lanczos_;
    std::unique_ptr<int32_t[]> fade_;
};
