/*
 * Checks the tables VeltraneKernelTables::Create builds for a phase shift: 4-tap Lagrange and
 * B-spline rows, 6-tap Lanczos rows and a fade curve, all on a 14-bit scale where 16384 is 1. It
 * also checks the rule PhaseShiftFor uses to pick the shift from the zoom. The phase count is 2 to
 * the shift, so at shift 7 phase 32 is a quarter and phase 64 a half.
 */
#include "resize/VeltraneKernelTables.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Copies the first Taps weights of a table row into an array, so that a whole row compares in one
// EXPECT_EQ.
template <size_t Taps> std::array<int32_t, Taps> TapsOf(const int32_t* weights) {
    std::array<int32_t, Taps> taps{};
    for (size_t k = 0; k < Taps; ++k) {
        taps[k] = weights[k];
    }
    return taps;
}

using Four = std::array<int32_t, 4>;
using Six = std::array<int32_t, 6>;

} // namespace

// Phase 0 must give the same taps whatever the shift. The B-spline row is 1/6, 4/6 and 1/6
// rounded, which sums to 16385 rather than 16384.
TEST(VeltraneKernelTablesTest, PhaseZeroInterpolatesAndSplineIsNotNormalised) {
    for (int shift : {7, 9, 14}) {
        auto tables = VeltraneKernelTables::Create(shift);
        ASSERT_TRUE(tables);
        EXPECT_EQ(TapsOf<4>(tables->Lagrange(0)), (Four{0, 16384, 0, 0})) << shift;
        EXPECT_EQ(TapsOf<4>(tables->BSpline(0)), (Four{2731, 10923, 2731, 0})) << shift;
        EXPECT_EQ(TapsOf<6>(tables->Lanczos(0)), (Six{0, 0, 16384, 0, 0, 0})) << shift;
    }
}

TEST(VeltraneKernelTablesTest, HalfPhaseMatchesTheWorkedWeights) {
    for (int shift : {7, 8, 12, 14}) {
        auto tables = VeltraneKernelTables::Create(shift);
        ASSERT_TRUE(tables);
        const int32_t half = tables->PhaseCount() / 2;
        // The Lagrange taps are -1/16 and 9/16 of 16384. The B-spline taps are 1/48 and 23/48 of
        // it, rounded to 341 and 7851.
        EXPECT_EQ(TapsOf<4>(tables->Lagrange(half)), (Four{-1024, 9216, 9216, -1024})) << shift;
        EXPECT_EQ(TapsOf<4>(tables->BSpline(half)), (Four{341, 7851, 7851, 341})) << shift;
        // 398, -2213, 9960, 9960, -2213, 398 before normalisation (sum 16290), scaled by
        // 2^30 / 16290 = 65914 and shifted right by 16.
        EXPECT_EQ(TapsOf<6>(tables->Lanczos(half)), (Six{400, -2226, 10017, 10017, -2226, 400}))
            << shift;
    }
}

TEST(VeltraneKernelTablesTest, QuarterPhaseMatchesHandWorkedPolynomials) {
    auto tables = VeltraneKernelTables::Create(7);
    ASSERT_TRUE(tables);
    // t = 0.25: Lagrange at f = 1.25, 0.25, 0.75, 1.75 is -0.0546875, 0.8203125, 0.2734375,
    // -0.0390625; B-spline is 0.0703125, 0.6119791865, 0.3151041865, 0.0026041667.
    EXPECT_EQ(TapsOf<4>(tables->Lagrange(32)), (Four{-896, 13440, 4480, -640}));
    // Each weight × 16384 is rounded to the nearest integer. For example, 0.6119791865 × 16384 =
    // 10026.7 gives 10027, and 0.0026041667 × 16384 = 42.7 gives 43.
    EXPECT_EQ(TapsOf<4>(tables->BSpline(32)), (Four{1152, 10027, 5163, 43}));
}

TEST(VeltraneKernelTablesTest, FadeRisesFromZeroToOne) {
    auto tables = VeltraneKernelTables::Create(7);
    ASSERT_TRUE(tables);
    const int32_t* fade = tables->Fade();
    // The fade table has PhaseCount() + 1 entries, 0 to 128 at shift 7. It is symmetric about the
    // half, since 2399 + 13985 = 16384.
    EXPECT_EQ(fade[0], 0);
    EXPECT_EQ(fade[32], 2399);
    EXPECT_EQ(fade[64], 8192);
    EXPECT_EQ(fade[96], 13985);
    EXPECT_EQ(fade[128], 16384);
    for (int i = 1; i <= 128; ++i) {
        ASSERT_GE(fade[i], fade[i - 1]) << i;
    }
}

TEST(VeltraneKernelTablesTest, LanczosPhasesSumToAboutOneAndMirror) {
    auto tables = VeltraneKernelTables::Create(8);
    ASSERT_TRUE(tables);
    // Phases start at 1 so that the mirror PhaseCount() - phase stays between 1 and PhaseCount() -
    // 1.
    for (int32_t phase = 1; phase < tables->PhaseCount(); ++phase) {
        const int32_t* taps = tables->Lanczos(phase);
        const int32_t* mirror = tables->Lanczos(tables->PhaseCount() - phase);
        int32_t sum = 0;
        for (int k = 0; k < 6; ++k) {
            sum += taps[k];
            // Each weight is floored after scaling, so mirrored phases may differ by one.
            ASSERT_NEAR(taps[k], mirror[5 - k], 1) << phase << " tap " << k;
        }
        // Six floored weights each lose less than one, so the sum may fall up to 6 below 16384.
        ASSERT_GE(sum, 16384 - 6) << phase;
        ASSERT_LE(sum, 16384 + 1) << phase;
    }
}

struct PhaseCase {
    int32_t destinationWidth;
    int32_t destinationHeight;
    double sourceWidth;
    double sourceHeight;
    int expectedShift;
    const char* what;
};

TEST(VeltraneKernelTablesTest, PhaseCountFollowsTheZoom) {
    const PhaseCase cases[] = {
        {100, 100, 100, 100, 7, "same size: p = 64, N = 128"},
        {50, 50, 100, 100, 7, "reduction: p = 64"},
        {101, 100, 100, 100, 7, "p = trunc(64.64) = 64"},
        {150, 100, 100, 100, 7, "p = 96"},
        {200, 100, 100, 100, 8, "p = 128 needs N = 256"},
        {400, 100, 100, 100, 9, "4x width: p = 256, N = 512"},
        {100000, 100, 100, 100, 14, "1000x: capped at 16384"},
        {100, 400, 100, 100, 7, "vertical 4x: 64 is not more than 64"},
        {100, 500, 100, 100, 9, "vertical 5x: 80 > 64, p = 320"},
        {200, 800, 100, 100, 8, "vertical 8x over 2x: 128 is not more than 128"},
        {200, 900, 100, 100, 10, "vertical 9x over 2x: 144 > 128, p = 576"},
        {30, 10, 10.5, 10, 8, "fractional source: p = trunc(182.857) = 182"},
    };
    // The cases expect p = 64 × horizontal zoom, truncated and at least 64. When 16 × vertical
    // zoom exceeds that p, p becomes 64 × vertical zoom instead. The shift is that of the smallest
    // power of two above p, at most 14; for example, p = 182 gives 256 and shift 8.
    for (const PhaseCase& c : cases) {
        EXPECT_EQ(VeltraneKernelTables::PhaseShiftFor(c.destinationWidth, c.destinationHeight,
                                                      c.sourceWidth, c.sourceHeight),
                  c.expectedShift)
            << c.what;
    }
}
