#include "resize/VeltraneXlKernels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct WeightCase {
    float distance;
    float sharpness;
    int32_t sharp;
    int32_t spline;
};

// Weights in 1/1024 worked out from the kernel polynomials: for example the Catmull-Rom cubic
// at 0.25 is (1.5 × 0.25 - 2.5) × 0.0625 + 1 = 0.8671875 -> 888, the B-spline at 1.75 is
// ((1 - 1.75/6) × 1.75 - 2) × 1.75 + 4/3 = 0.0026 -> 3.
TEST(VeltraneXlKernelsTest, CubicWeights) {
    const WeightCase cases[] = {
        // Source fraction 0.5: taps x0, x0 - 1, x0 + 1, x0 + 2 at 0.5, 1.5, 0.5, 1.5.
        {0.5f, 1.5f, 576, 491},
        {1.5f, 1.5f, -64, 21},
        // Source fraction 0: taps at 0, 1, 1, 2.
        {0.0f, 1.5f, 1024, 683},
        {1.0f, 1.5f, 0, 171},
        {2.0f, 1.5f, 0, 0},
        // Quarter fractions of the Catmull-Rom cubic and the B-spline.
        {0.25f, 1.5f, 888, 627},
        {0.75f, 1.5f, 232, 323},
        {1.25f, 1.5f, -72, 72},
        {1.75f, 1.5f, -24, 3},
        // Sharpness 0.75 (a = 0.25) at 0.5 and 1.5: 0.5208 -> 533 and -0.0208 -> -21.
        {0.5f, 0.75f, 533, 491},
        {1.5f, 0.75f, -21, 21},
        {2.5f, 0.75f, 0, 0},
    };
    for (const WeightCase& c : cases) {
        EXPECT_EQ(QuantizeXlWeight(SharpCubic(c.distance, c.sharpness / 3.0f)), c.sharp)
            << "sharp cubic at " << c.distance << " sharpness " << c.sharpness;
        EXPECT_EQ(QuantizeXlWeight(CubicBSpline(c.distance)), c.spline)
            << "B-spline at " << c.distance;
    }
}

TEST(VeltraneXlKernelsTest, SharpnessZeroIsTheCubicBSpline) {
    for (float t = 0.0f; t < 2.5f; t += 0.0625f) {
        EXPECT_NEAR(SharpCubic(t, 0.0f), CubicBSpline(t), 1e-6f) << "t " << t;
    }
}

TEST(VeltraneXlKernelsTest, QuadraticWeights) {
    const struct {
        float distance;
        int32_t weight;
    } cases[] = {
        {0.0f, 768}, {1.0f, 128}, {0.25f, 704}, {0.75f, 288}, {1.25f, 32}, {1.5f, 0}, {2.0f, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuantizeXlWeight(QuadraticBSpline(c.distance)), c.weight) << c.distance;
    }
}

TEST(VeltraneXlKernelsTest, WeightsRoundHalfUpward) {
    // floor(w × 1024 + 0.5): -64.5 goes to -64, 64.5 to 65.
    EXPECT_EQ(QuantizeXlWeight(-64.5f / 1024.0f), -64);
    EXPECT_EQ(QuantizeXlWeight(64.5f / 1024.0f), 65);
    EXPECT_EQ(QuantizeXlWeight(-64.6f / 1024.0f), -65);
}

TEST(VeltraneXlKernelsTest, LanczosTable) {
    // L3(x) = sin(πx) sin(πx/3) / (πx · πx/3): 0.25 -> 0.8901, 0.5 -> 0.6079, 1.5 -> -0.1351,
    // 2.5 -> 0.0243.
    const struct {
        int index;
        int32_t entry;
    } cases[] = {
        {0, 1024}, {64, 911}, {128, 623}, {256, 0}, {384, -138}, {512, 0}, {640, 25}, {768, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LanczosTableEntry(c.index), c.entry) << "entry " << c.index;
    }
}

TEST(VeltraneXlKernelsTest, LanczosLookupRoundsToTheNearestEntry) {
    const struct {
        float distance;
        int32_t weight;
    } cases[] = {
        {0.0f, 1024},
        {0.25f, 911},
        // 0.2495 × 256 = 63.87 -> entry 64; 0.001 × 256 = 0.256 -> entry 0.
        {0.2495f, 911},
        {0.001f, 1024},
        {1.5f, -138},
        {2.5f, 25},
        // 2.999 × 256 + 0.5 = 768.2: past the table.
        {2.999f, 0},
        {3.0f, 0},
        {40.0f, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LanczosWeight(c.distance), c.weight) << "distance " << c.distance;
    }
}

TEST(VeltraneXlKernelsTest, RepeatSmoothstep) {
    const auto s = [](double a) { return (1.0 - std::cos(3.141592653589793 * a)) / 2.0; };
    const struct {
        float a;
        float b;
        double expected;
    } cases[] = {
        {0.25f, 0.0f, 0.25},
        {0.25f, 1.0f, s(0.25)},
        {0.25f, 2.0f, s(s(0.25))},
        {0.25f, 0.5f, 0.25 + (s(0.25) - 0.25) * 0.5},
        {0.8f, 2.6f, s(s(0.8)) + (s(s(s(0.8))) - s(s(0.8))) * 0.6},
        {0.5f, 3.0f, 0.5},
        {0.0f, 4.0f, 0.0},
        {1.0f, 4.0f, 1.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(RepeatSmoothstep(c.a, c.b), c.expected, 2e-6) << c.a << " " << c.b;
    }
}

TEST(VeltraneXlKernelsTest, SmoothstepSineGivesTheLibrarySinesBitsForEveryArgument) {
    // Every float the smoothstep can pass, π(v + 0.5) rounded to single precision for v in
    // 0 .. 1, against the library's double sine rounded to single precision, as the core
    // computed it before.
    const auto reference = [](float x) {
        return static_cast<float>(std::sin(static_cast<double>(x)));
    };
    const float low = static_cast<float>(3.141592653589793 * 0.5);
    const float high = static_cast<float>(3.141592653589793 * 1.5);
    int64_t checked = 0;
    int64_t mismatches = 0;
    for (float x = low; x <= high; x = std::nextafter(x, 10.0f), ++checked) {
        if (SmoothstepSine(x) != reference(x) && ++mismatches <= 3) {
            ADD_FAILURE() << "sin(" << std::hexfloat << x << ") gave " << SmoothstepSine(x)
                          << " instead of " << reference(x);
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(checked, 13000000);
    // Outside that range it is the library's sine itself.
    for (const float x : {0.0f, -1.0f, 1.5f, 4.75f, 100.0f}) {
        EXPECT_EQ(SmoothstepSine(x), reference(x)) << x;
    }
}

TEST(VeltraneXlKernelsTest, ChromaticityFactor) {
    const struct {
        int32_t r;
        int32_t g;
        int32_t b;
        float expected;
        const char* why;
    } cases[] = {
        // r/s = 1/3: u = -1.733, v = 1.467, d = 1.89, beyond the quadratic.
        {100, 100, 100, 1.0f, "grey"},
        // r/s = 0.42, b/s = 0.26: d = 0, Q = 0.75.
        {210, 160, 130, 3.0f, "at the fixed chromaticity"},
        // u = 0.2, v = 0: d = 0.04 × 0.5 / 0.0591 = 0.3384, Q = 0.6355, c = 2.6946.
        {215, 155, 130, 2.6946f, "near the fixed chromaticity"},
        // Red and blue exchanged: u = -3.2, v = 3.4, d = 5.86.
        {130, 155, 215, 1.0f, "red and blue exchanged"},
        {63, 42, 24, 1.0f, "too dark: sum 129"},
        {64, 42, 24, 1.1739f, "sum 130 is tested: u = 1.4462, v = -1.5077, d = 1.1388"},
        {255, 250, 246, 1.0f, "too bright: sum 751"},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ChromaticityFactor(c.r, c.g, c.b), c.expected, 2e-4f) << c.why;
    }
}

} // namespace
