#include "resize/VeltraneXlKernels.h"

#include <array>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr float kLanczosLobes = 3.0f;
constexpr float kLanczosNearZero = 1e-6f;

// Colour sums outside this range are too dark or too bright for the chromaticity test.
constexpr int32_t kChromaSumMin = 130;
constexpr int32_t kChromaSumMax = 750;
constexpr float kChromaRed = 0.42f;
constexpr float kChromaBlue = 0.26f;
constexpr float kChromaScale = 0.05f;
constexpr float kChromaCross = 1.94f;
constexpr float kChromaSpread = 0.0591f;
constexpr float kQuadraticPeak = 0.75f;

// π in two parts: the double nearest to it and the remainder.
constexpr double kPiHigh = kPi;
constexpr double kPiLow = 1.2246467991473532e-16;
// The arguments the smoothstep's sine takes: π(v + 0.5) rounded to single precision for v in
// 0 .. 1.
const float kSmoothstepSineLow = static_cast<float>(kPi * 0.5);
const float kSmoothstepSineHigh = static_cast<float>(kPi * 1.5);

// (-1)^(k+1) / (2k + 3)! for k = 0 .. 10: sin(y) = y + y^3 (t0 + y^2 (t1 + ...)).
constexpr int kSineTermCount = 11;
constexpr double Factorial(int n) {
    return n <= 1 ? 1.0 : static_cast<double>(n) * Factorial(n - 1);
}
constexpr double SineTerm(int k) {
    return (k % 2 == 0 ? -1.0 : 1.0) / Factorial(2 * k + 3);
}
constexpr double kSineTerms[kSineTermCount] = {
    SineTerm(0), SineTerm(1), SineTerm(2), SineTerm(3), SineTerm(4),  SineTerm(5),
    SineTerm(6), SineTerm(7), SineTerm(8), SineTerm(9), SineTerm(10),
};

// π·x with the product rounded to single precision.
float PiTimes(float x) {
    return static_cast<float>(kPi * static_cast<double>(x));
}

float SineOf(float x) {
    return static_cast<float>(std::sin(static_cast<double>(x)));
}

std::array<int32_t, kLanczosTableSize> BuildLanczosTable() {
    std::array<int32_t, kLanczosTableSize> table{};
    table[0] = kXlWeightOne10;
    for (int i = 1; i < kLanczosTableSize; ++i) {
        table[i] = QuantizeXlWeight(Lanczos3(static_cast<float>(i) / kLanczosTableSteps));
    }
    return table;
}

} // namespace

float SharpCubic(float t, float a) {
    if (t < 1.0f) {
        return ((2.0f * a + 0.5f) * t - (3.0f * a + 1.0f)) * (t * t) + (2.0f * a + 2.0f) / 3.0f;
    }
    if (t < 2.0f) {
        return ((((-4.0f * a - 1.0f) / 6.0f) * t + (3.0f * a + 1.0f)) * t + (-4.0f * a - 2.0f)) *
                   t +
               2.0f * (2.0f * a + 2.0f) / 3.0f;
    }
    return 0.0f;
}

float CubicBSpline(float t) {
    if (t < 1.0f) {
        return (0.5f * t - 1.0f) * (t * t) + 2.0f / 3.0f;
    }
    if (t < 2.0f) {
        return ((1.0f - t / 6.0f) * t - 2.0f) * t + 4.0f / 3.0f;
    }
    return 0.0f;
}

float QuadraticBSpline(float t) {
    if (t < 0.5f) {
        return 0.75f - t * t;
    }
    const float u = 1.5f - t;
    return u > 0.0f ? 0.5f * (u * u) : 0.0f;
}

int32_t QuantizeXlWeight(float w) {
    const float scaled = w * static_cast<float>(kXlWeightOne10);
    return static_cast<int32_t>(std::floor(scaled + 0.5f));
}

float Lanczos3(float x) {
    const float distance = std::fabs(x);
    if (distance < kLanczosNearZero) {
        return 1.0f;
    }
    if (distance >= kLanczosLobes) {
        return 0.0f;
    }
    const float piX = PiTimes(x);
    const float piXThird = piX / kLanczosLobes;
    return (SineOf(piX) * SineOf(piXThird)) / (piX * piXThird);
}

int32_t LanczosTableEntry(int index) {
    static const std::array<int32_t, kLanczosTableSize> table = BuildLanczosTable();
    return index >= 0 && index < kLanczosTableSize ? table[index] : 0;
}

int32_t LanczosWeight(float distance) {
    const float position = std::floor(distance * kLanczosTableSteps + 0.5f);
    if (!(position < static_cast<float>(kLanczosTableSize))) {
        return 0;
    }
    return LanczosTableEntry(static_cast<int>(position));
}

float SmoothstepSine(float x) {
    if (!(x >= kSmoothstepSineLow && x <= kSmoothstepSineHigh)) {
        return SineOf(x);
    }
    // sin(x) = -sin(y) with y = x - π in -π/2 .. π/2. x - kPiHigh is exact (the two lie within a
    // factor of two of each other), and kPiLow carries the rest of π, so y is exact to far more
    // than double precision; the odd series to y^23 leaves an error far below a double's last
    // bit.
    const double y = (static_cast<double>(x) - kPiHigh) - kPiLow;
    const double y2 = y * y;
    double series = kSineTerms[kSineTermCount - 1];
    for (int k = kSineTermCount - 2; k >= 0; --k) {
        series = series * y2 + kSineTerms[k];
    }
    return static_cast<float>(-(y + y * y2 * series));
}

float RepeatSmoothstep(float a, float b) {
    const auto smoothstep = [](float v) { return 0.5f - 0.5f * SmoothstepSine(PiTimes(v + 0.5f)); };
    while (b > 1.0f) {
        a = smoothstep(a);
        b -= 1.0f;
    }
    return a + (smoothstep(a) - a) * b;
}

float ChromaticityFactor(int32_t red, int32_t green, int32_t blue) {
    const int32_t sum = red + green + blue;
    if (sum < kChromaSumMin || sum > kChromaSumMax) {
        return 1.0f;
    }
    const float s = static_cast<float>(sum);
    const float u = (static_cast<float>(red) / s - kChromaRed) / kChromaScale;
    const float v = (static_cast<float>(blue) / s - kChromaBlue) / kChromaScale;
    const float d = (u * u + kChromaCross * u * v + v * v) * 0.5f / kChromaSpread;
    return 1.0f + 2.0f * QuadraticBSpline(d) / kQuadraticPeak;
}
