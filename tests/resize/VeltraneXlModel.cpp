/*
 * Resizes an image by computing each destination pixel directly from clamped source reads, for
 * comparison with another implementation's output. RunXlModel maps every destination pixel to a
 * source position, takes a sharp-cubic value s1 for every channel, derives the pixel's threshold t
 * from those values, then calls Channel once per channel. Channel keeps s1 in flat areas; past the
 * threshold it blends toward a six-tap Lanczos value, may steer toward an edge-directed sample,
 * reshapes or limits the result against an interpolated local range, and finally applies a detail
 * curve. Settings carries the per-run thresholds and boosts computed once in RunXlModel.
 */
#include "VeltraneXlModel.h"

#include "resize/VeltraneXlKernels.h"

#include <algorithm>
#include <cmath>

namespace {

int64_t Floor(float v) {
    return static_cast<int64_t>(std::floor(v));
}

// Rounds halves away from zero through double: 2.5 gives 3, -2.5 becomes -3.0 and truncates to -3,
// and -2.3 becomes -2.8, which truncates to -2.
int64_t RoundAway(float v) {
    return v >= 0.0f ? static_cast<int64_t>(static_cast<double>(v) + 0.5)
                     : static_cast<int64_t>(static_cast<double>(v) - 0.5);
}

// Weight in 1/1024 with halves rounded upward: 64.5/1024 gives 65, while -64.5/1024 gives -64.
int32_t W(float w) {
    return static_cast<int32_t>(std::floor(w * 1024.0f + 0.5f));
}

// Filled once per run. t0 is the base of the flat-area threshold, e0 the gradient at which the
// Lanczos value is taken whole, e48 the gradient the edge-directed step needs, k the detail-boost
// gain in 0..640, and red and blue the byte indices passed to ChromaticityFactor.
struct Settings {
    float sharpness;
    float edgeBoost;
    int32_t k;
    float t0;
    float e0;
    float e48;
    bool chroma;
    int red;
    int blue;
};

// A source coordinate p, with x0 = floor(p) as the base of the 4x4 cubic taps and x1 = floor(p +
// 0.5), the nearest pixel, which centres the 5x5 neighbourhood.
struct Position {
    float p;
    int64_t x0;
    int64_t x1;
};

// Weight of source pixel s for position p under a kernel of the distance.
template <typename Kernel> int32_t TapWeight(const Position& at, int64_t s, Kernel kernel) {
    return W(kernel(std::fabs(at.p - static_cast<float>(s))));
}

// Side of the sixth Lanczos tap. With p in [x1 - 0.5, x1 + 0.5), right is x1 + 1 - p and left is p
// - x1 + 1, so right <= left exactly when p >= x1: p = 10.2 gives 13, while p = 9.7 (x1 = 10)
// gives 7.
int64_t FarTap(const Position& at) {
    const float right = std::fabs(at.p - static_cast<float>(at.x1) - 1.0f);
    const float left = std::fabs(at.p - static_cast<float>(at.x1) + 1.0f);
    return right <= left ? at.x1 + 3 : at.x1 - 3;
}

// Distance to the nearer of x1 ± 1 plus 2, which is the distance to FarTap's pixel: p = 10.2 gives
// 0.8 + 2 = 2.8 to pixel 13.
int32_t FarWeight(const Position& at) {
    const float right = std::fabs(at.p - static_cast<float>(at.x1) - 1.0f);
    const float left = std::fabs(at.p - static_cast<float>(at.x1) + 1.0f);
    return LanczosWeight(std::min(right, left) + 2.0f);
}

// The far tap takes its weight from FarWeight; the other five taps use their plain distance.
int32_t LanczosTap(const Position& at, int64_t s) {
    if (s == FarTap(at)) {
        return FarWeight(at);
    }
    return LanczosWeight(std::fabs(at.p - static_cast<float>(s)));
}

// Returns the byte for channel c at (px.p, py.p); s1 is this channel's sharp-cubic value and t the
// pixel's threshold.
uint8_t Channel(const XlModelImage& image, const Settings& set, const Position& px,
                const Position& py, int c, int32_t s1, float t) {
    const auto v = [&](int64_t x, int64_t y) { return image.At(x, y, c); };
    // Neighbourhood P(r, k), r and k 0..4 around (x1, y1).
    const auto P = [&](int r, int k) { return v(px.x1 - 2 + k, py.x1 - 2 + r); };

    // Local range.
    const int sxs = px.p > static_cast<float>(px.x1) ? 1 : -1;
    const int sys = py.p > static_cast<float>(py.x1) ? 1 : -1;
    // Min or max over the 3x3 block of P centred on (cx, cy); the start values -1 and 256 lie
    // outside the byte range, so the first sample always replaces them.
    const auto extremes = [&](int cx, int cy, bool wantMax) {
        int32_t e = wantMax ? -1 : 256;
        for (int r = cy - 1; r <= cy + 1; ++r) {
            for (int k = cx - 1; k <= cx + 1; ++k) {
                e = wantMax ? std::max(e, P(r, k)) : std::min(e, P(r, k));
            }
        }
        return static_cast<float>(e);
    };
    const float dx = std::fabs(px.p - static_cast<float>(px.x1));
    const float dy = std::fabs(py.p - static_cast<float>(py.x1));
    // Bilinear mix of the extremes of four blocks, the one on x1 and its neighbours toward p in x,
    // y and both, weighted by the offsets dx and dy, then rounded half up.
    const auto interpolate = [&](bool wantMax) {
        const float m = extremes(2, 2, wantMax) * ((1.0f - dx) * (1.0f - dy)) +
                        extremes(2 + sxs, 2, wantMax) * (dx * (1.0f - dy)) +
                        extremes(2, 2 + sys, wantMax) * ((1.0f - dx) * dy) +
                        extremes(2 + sxs, 2 + sys, wantMax) * (dx * dy);
        return static_cast<int32_t>(std::floor(m + 0.5f));
    };
    const int32_t lo = interpolate(false);
    const int32_t hi = interpolate(true);
    // A span no wider than the threshold counts as flat and keeps the sharp-cubic value.
    if (static_cast<float>(hi - lo) <= t) {
        return static_cast<uint8_t>(s1);
    }

    // Gradient.
    int32_t wc[5];
    int32_t wr[5];
    // Quadratic B-spline weights of pixels x1 - 1, x1 and x1 + 1; slots 0 and 4 are never read.
    for (int i = 1; i <= 3; ++i) {
        wc[i] = TapWeight(px, px.x1 - 2 + i, QuadraticBSpline);
        wr[i] = TapWeight(py, py.x1 - 2 + i, QuadraticBSpline);
    }
    int64_t gxSum = 0;
    int64_t gySum = 0;
    int64_t gxsSum = 0;
    int64_t gysSum = 0;
    // Central differences P(r, k+1) - P(r, k-1) are summed both as absolute values for the
    // magnitude g and signed for the direction; both axes carry weights in 1/1024, hence the
    // division by 1048576.
    for (int r = 1; r <= 3; ++r) {
        int64_t inner = 0;
        int64_t innerSigned = 0;
        for (int k = 1; k <= 3; ++k) {
            inner += static_cast<int64_t>(wc[k]) * std::abs(P(r, k + 1) - P(r, k - 1));
            innerSigned += static_cast<int64_t>(wc[k]) * (P(r, k + 1) - P(r, k - 1));
        }
        gxSum += wr[r] * inner;
        gxsSum += wr[r] * innerSigned;
    }
    for (int k = 1; k <= 3; ++k) {
        int64_t inner = 0;
        int64_t innerSigned = 0;
        for (int r = 1; r <= 3; ++r) {
            inner += static_cast<int64_t>(wr[r]) * std::abs(P(r + 1, k) - P(r - 1, k));
            innerSigned += static_cast<int64_t>(wr[r]) * (P(r + 1, k) - P(r - 1, k));
        }
        gySum += wc[k] * inner;
        gysSum += wc[k] * innerSigned;
    }
    const float gx = static_cast<float>(gxSum) / 1048576.0f;
    const float gy = static_cast<float>(gySum) / 1048576.0f;
    const float g = std::sqrt(gx * gx + gy * gy);

    float value = static_cast<float>(s1);
    // Only gradients above the threshold move the value away from s1.
    if (g > t) {
        int64_t lSum = 0;
        for (int r = -2; r <= 3; ++r) {
            // Six rows and six columns: x1 - 2 .. x1 + 2, plus the far tap at x1 + 3 or x1 - 3 on
            // p's side.
            const int64_t row = r == 3 ? FarTap(py) : py.x1 + r;
            for (int k = -2; k <= 3; ++k) {
                const int64_t column = k == 3 ? FarTap(px) : px.x1 + k;
                lSum += static_cast<int64_t>(LanczosTap(px, column)) * LanczosTap(py, row) *
                        v(column, row);
            }
        }
        const float l = static_cast<float>(lSum) / 1048576.0f;
        const float e = set.e0;
        // Linear ramp from s1 at g = t to l at g = e0: with t = 8, e0 = 56 and g = 32, the value
        // lands halfway.
        if (g < e) {
            const float p = std::min(1.0f, (g - t) / (e - t));
            value = static_cast<float>(s1) + (l - static_cast<float>(s1)) * p;
        } else {
            value = l;
        }

        float wPrime = 0.0f;
        // The quadratic weights are never negative, so each signed sum is bounded by its absolute
        // one; n therefore never exceeds g, and (n / g)² stays in 0..1.
        if (g > set.e48) {
            const float gxs = static_cast<float>(gxsSum) / 1048576.0f;
            const float gys = -static_cast<float>(gysSum) / 1048576.0f;
            const float n = std::sqrt(gxs * gxs + gys * gys);
            if (std::fabs(gxs) + std::fabs(gys) > set.e48 && n > set.e48) {
                float dA;
                float dB;
                // (dA, dB) is the unit vector of |gxs| and |gys|, with dA negated when the two
                // differ in sign; near-zero components fall back to axis directions.
                if (std::fabs(gys) < 1e-6f) {
                    dA = gxs > 0.0f ? 1.0f : -1.0f;
                    dB = 0.0f;
                } else if (std::fabs(gxs) < 1e-6f) {
                    dA = 0.0f;
                    dB = 1.0f;
                } else {
                    dA = std::fabs(gxs) / n;
                    dB = std::fabs(gys) / n;
                    const bool gxNegative = gxs < 0.0f;
                    const bool gyNegative = gys < 0.0f;
                    if (gxNegative != gyNegative) {
                        dA = -dA;
                    }
                }
                const float oxp = px.p - static_cast<float>(px.x1);
                const float oyp = py.p - static_cast<float>(py.x1);
                // Quadratic B-spline interpolation of the 5x5 block at a point of a 3x3 grid
                // rotated by (dA, dB) around p. The indices a and b run 1..3, and reads past the
                // block clamp to its border.
                const auto F = [&](int a, int b) {
                    const float fa = static_cast<float>(a - 2);
                    const float fb = static_cast<float>(b - 2);
                    const float cpos = 2.0f + oxp + fa * dB - fb * dA;
                    const float rpos = 2.0f + oyp + fa * dA + fb * dB;
                    const int64_t ci = RoundAway(cpos);
                    const int64_t ri = RoundAway(rpos);
                    float sum = 0.0f;
                    for (int64_t rr = ri - 1; rr <= ri + 1; ++rr) {
                        for (int64_t cc = ci - 1; cc <= ci + 1; ++cc) {
                            const float w =
                                QuadraticBSpline(std::fabs(rpos - static_cast<float>(rr))) *
                                QuadraticBSpline(std::fabs(cpos - static_cast<float>(cc)));
                            sum += w * static_cast<float>(
                                           P(static_cast<int>(std::clamp<int64_t>(rr, 0, 4)),
                                             static_cast<int>(std::clamp<int64_t>(cc, 0, 4))));
                        }
                    }
                    return sum;
                };
                // k1 grows with the second difference along a through the centre and reaches 1 at
                // 384.
                const float k1 =
                    std::min(1.0f, std::fabs(2.0f * F(2, 2) - F(1, 2) - F(3, 2)) / 384.0f);
                float k2 = std::min(1.0f, n / 144.0f + k1);
                // Below 1.7·e48, k2 ramps up from 0 at n = e48: with e48 = 48 and n = 60 it is
                // scaled by 12 / 33.6 ≈ 0.36.
                if (n < 1.7f * set.e48) {
                    k2 = k2 * ((n - set.e48) / (0.7f * set.e48));
                }
                // wa + 2·wb is 1, and gg plus twice (1 - gg)/2 is 1, so d is a weighted mean of
                // the nine samples in which the centre line b = 2 gets gg.
                const float wa = 1.0f / 3.0f + k1;
                const float wb = (1.0f - wa) / 2.0f;
                const float gg = 0.8f + set.sharpness / 3.0f + k1 + k2;
                const float d =
                    gg * (wa * F(2, 2) + wb * (F(1, 2) + F(3, 2))) +
                    ((1.0f - gg) / 2.0f) *
                        (wa * (F(2, 1) + F(2, 3)) + wb * (F(1, 1) + F(1, 3) + F(3, 1) + F(3, 3)));
                // Pulls the value toward d by k2 times the square of the share of g that the
                // signed gradient keeps.
                wPrime = std::min(1.0f, k2 * ((n / g) * (n / g)));
                value = value + (d - value) * wPrime;
            }
        }

        const float flo = static_cast<float>(lo);
        const float fhi = static_cast<float>(hi);
        // Inside the range, a smoothstep repeated s times reshapes the position between lo and hi.
        // s rises with wPrime and is at most 2.6·edgeBoost; the early return guarantees hi - lo >
        // t.
        if (flo <= value && value <= fhi) {
            float s = std::min(wPrime * set.edgeBoost * 2.6f, set.edgeBoost * 2.6f);
            s = std::max(s, 0.0f);
            value = flo + RepeatSmoothstep((value - flo) / (fhi - flo), s) * (fhi - flo);
        } else {
            const float limit = value > fhi ? fhi : flo;
            // Outside the range, the value is pulled toward the bound it passed by w: 0.4 at g =
            // 32, 0.8 at g = 64, 0.9 at g = 160, and 1 from g = 256.
            float w = g < 64.0f ? g * 0.8f / 64.0f : 0.8f + (g - 64.0f) * 0.2f / 192.0f;
            w = std::min(w, 1.0f);
            value = limit * w + value * (1.0f - w);
        }
    }

    // Detail boost and limits.
    int64_t sum2 = 0;
    // Cubic B-spline blur over the 4x4 taps at x0 - 1 .. x0 + 2, in 1/1048576 units.
    for (int64_t r = py.x0 - 1; r <= py.x0 + 2; ++r) {
        for (int64_t k = px.x0 - 1; k <= px.x0 + 2; ++k) {
            sum2 += static_cast<int64_t>(TapWeight(py, r, CubicBSpline)) *
                    TapWeight(px, k, CubicBSpline) * v(k, r);
        }
    }
    const int64_t vi = std::clamp<int64_t>(static_cast<int64_t>(std::floor(value + 0.5f)), 0, 255);
    // d is the value minus the blur in 1/1024 units; u is 256 when k or d is 0 and rises with
    // positive d.
    const int64_t d = 1024 * vi - (sum2 >> 10);
    const int64_t u = std::clamp<int64_t>(((set.k * d) >> 17) + 256, 0, 511);
    // Before the integer divisions, r = vi²/255 + u·vi·(255 - vi)/65025. So 0 and 255 stay put, u
    // = 255 leaves vi unchanged, and vi = 128 maps to 64 at u = 0, 128 at u = 256 and 192 at u =
    // 511.
    int64_t r = ((u + vi) * vi) / 255 - (u * vi * vi) / 65025;
    // Overshoot past lo or hi keeps only 25/256 of its size: lo = 50 and r = 30 give 50 - (500 >>
    // 8) = 49.
    if (r < lo) {
        r = lo - (((lo - r) * 25) >> 8);
    }
    if (r > hi) {
        r = hi + (((r - hi) * 25) >> 8);
    }
    return static_cast<uint8_t>(std::clamp<int64_t>(r, 0, 255));
}

} // namespace

int32_t XlModelImage::At(int64_t x, int64_t y, int c) const {
    // Coordinates outside the image read the nearest edge pixel; channels interleave per pixel,
    // and rows are packed.
    const int64_t cx = std::clamp<int64_t>(x, 0, width - 1);
    const int64_t cy = std::clamp<int64_t>(y, 0, height - 1);
    return bytes[static_cast<size_t>((cy * width + cx) * bytesPerPixel + c)];
}

std::vector<uint8_t> RunXlModel(const XlModelImage& source, const XlModelRun& run) {
    Settings set{};
    set.sharpness = std::clamp(run.sharpness, 0.0f, 1.5f);
    // Source pixels per destination pixel. ox centres each destination pixel on its source span,
    // so halving a width (sx = 2) puts column 0 at 0.5, between source pixels 0 and 1.
    const float sx = run.sourceWidth / static_cast<float>(run.destinationWidth);
    const float sy = run.sourceHeight / static_cast<float>(run.destinationHeight);
    const float ox = run.sourceX + (sx - 1.0f) / 2.0f;
    const float oy = run.sourceY + (sy - 1.0f) / 2.0f;
    // Larger of the two zoom factors. Near or below 1 the edge boost shrinks: z = 1 scales it by
    // about 0.86, and from z ≈ 0.95 down the floor of 0.15 holds.
    const float z = std::max(static_cast<float>(run.destinationWidth) / run.sourceWidth,
                             static_cast<float>(run.destinationHeight) / run.sourceHeight);
    set.edgeBoost = run.edgeBoost;
    if (z < 1.01f) {
        set.edgeBoost = set.edgeBoost * std::max(0.15f, (z - 0.94f) / 0.07f);
    }
    const ColorModel model = GetPixelFormatInfo(run.format).colorModel;
    // The chromaticity test runs only for these three colour models.
    set.chroma = run.chromaticityTest &&
                 (model == kColorModelRgb || model == kColorModelBgr || model == kColorModelArgb);
    set.red = model == kColorModelBgr ? 0 : 2;
    set.blue = model == kColorModelBgr ? 2 : 0;
    set.t0 = 8.0f;
    set.e0 = 56.0f;
    set.e48 = 48.0f;
    // Below sharpness 0.5, t0 and e0 rise and e48 falls linearly: sharpness 0 gives t0 = 12, e0 =
    // 64 and e48 = 24.
    if (set.sharpness < 0.5f) {
        const float f = 2.0f * (0.5f - set.sharpness);
        set.t0 = set.t0 + 4.0f * f;
        set.e0 = set.e0 + 8.0f * f;
        set.e48 = 48.0f - (0.5f - set.sharpness) * 48.0f;
    }
    // A detailBoost of 1 gives the full 640; trunc and then clamp keep k in 0..640.
    set.k = std::clamp(static_cast<int32_t>(std::trunc(run.detailBoost * 640.0f)), 0, 640);
    const float a = set.sharpness / 3.0f;
    const auto sharp = [a](float t) { return SharpCubic(t, a); };

    const int bpp = source.bytesPerPixel;
    std::vector<uint8_t> out(static_cast<size_t>(run.destinationWidth) * run.destinationHeight *
                             bpp);
    for (int i = 0; i < run.destinationHeight; ++i) {
        const float q = static_cast<float>(i) * sy + oy;
        const Position py{q, Floor(q), Floor(q + 0.5f)};
        for (int j = 0; j < run.destinationWidth; ++j) {
            const float p = static_cast<float>(j) * sx + ox;
            const Position px{p, Floor(p), Floor(p + 0.5f)};
            // Every channel's s1 is computed before any Channel call, because ChromaticityFactor
            // reads the red, green and blue values of the same pixel.
            int32_t s1[4] = {};
            for (int c = 0; c < bpp; ++c) {
                int64_t sum = 0;
                for (int64_t r = py.x0 - 1; r <= py.x0 + 2; ++r) {
                    for (int64_t k = px.x0 - 1; k <= px.x0 + 2; ++k) {
                        sum += static_cast<int64_t>(TapWeight(py, r, sharp)) *
                               TapWeight(px, k, sharp) * source.At(k, r, c);
                    }
                }
                // Each tap's weight is in 1/1024, so dividing by 1048576 truncates toward zero
                // before the clamp to a byte.
                s1[c] = static_cast<int32_t>(std::clamp<int64_t>(sum / 1048576, 0, 255));
            }
            float factor = 1.0f;
            if (set.chroma) {
                factor = ChromaticityFactor(s1[set.red], s1[1], s1[set.blue]);
            }
            // The factor scales only the base 8 of the threshold: a factor of 1 leaves t = t0, and
            // a factor of 3 with t0 = 8 gives 24.
            const float t = 8.0f * factor + (set.t0 - 8.0f);
            for (int c = 0; c < bpp; ++c) {
                out[(static_cast<size_t>(i) * run.destinationWidth + j) * bpp + c] =
                    Channel(source, set, px, py, c, s1[c], t);
            }
        }
    }
    return out;
}
