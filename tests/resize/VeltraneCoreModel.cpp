/*
 * Builds a per-pixel reference of a resize in plain integer arithmetic. The constructor copies a
 * clamped source region into a padded plane and derives several planes of the same size from it:
 * per-channel edge strengths, an optional anti-aliased sampling plane, and local minimum and
 * maximum envelopes. Destination then walks every destination pixel in fixed-point source
 * positions. For each one, Sample either applies a Lagrange kernel or blends Lanczos and B-spline
 * results by edge strength, then steepens the blend inside the envelope. When detail is non-zero,
 * WithDetail adds noise weighted by detail maps, and those maps are rebuilt each time the row
 * window slides.
 */
#include "VeltraneCoreModel.h"

#include "resize/GradientNoise.h"
#include "resize/StaircaseTemplateBank.h"
#include "resize/VeltraneArithmetic.h"
#include "resize/VeltraneDetailMaps.h"
#include "resize/VeltraneEdgeMeasure.h"
#include "resize/VeltraneKernelTables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

int64_t TextFloor(double v) {
    const auto t = static_cast<int64_t>(v);
    return v < 0 ? t - 1 : t;
}

int64_t TextRound(double v) {
    return static_cast<int64_t>(v >= 0 ? v + 0.5 : v - 0.5);
}

// Clears byte c and ORs in the new value. The value must lie in 0..255, or its bits spill into the
// neighbouring channels.
uint32_t WithChannel(uint32_t word, int c, int32_t value) {
    return (word & ~(0xffu << (8 * c))) | (static_cast<uint32_t>(value) << (8 * c));
}

} // namespace

VeltraneCoreModel::VeltraneCoreModel(const InMemoryVeltraneParams& params,
                                     const StaircaseTemplateBank* bank,
                                     const DirectionTable* directions)
    : params_(params), directions_(directions) {
    // Each source pixel is split into 1 << phaseShift_ phases, and every kernel table is indexed
    // by phase.
    phaseShift_ = VeltraneKernelTables::PhaseShiftFor(
        params.destinationWidth, params.destinationHeight, params.sourceWidth, params.sourceHeight);
    const auto tables = VeltraneKernelTables::Create(phaseShift_);
    const int32_t phases = 1 << phaseShift_;
    // The Lagrange and B-spline tables hold 4 taps per phase and Lanczos holds 6. The fade table
    // has phases + 1 entries, so Steepen can index it with f >> shift even when f reaches 16384.
    lagrange_.assign(tables->Lagrange(0), tables->Lagrange(0) + 4 * phases);
    bSpline_.assign(tables->BSpline(0), tables->BSpline(0) + 4 * phases);
    lanczos_.assign(tables->Lanczos(0), tables->Lanczos(0) + 6 * phases);
    fade_.assign(tables->Fade(), tables->Fade() + phases + 1);
    const VeltraneEdgeMeasure measure(params.gradientWeight, params.laplacianWeight,
                                      params.sensitivity);
    // These weights are 14-bit fixed point; every product with them is shifted right by 14
    // afterwards.
    k1_ = measure.GradientWeight14();
    k2_ = measure.LaplacianWeight14();
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            envelopeWeights_[dy + 2][dx + 2] = measure.EnvelopeWeight14(dx, dy);
        }
    }

    // The same columns as the core's window; rows reaching well beyond every sampled row.
    planeX_ = TextFloor(params.sourceX) - 32;
    // The plane starts 32 pixels left of and above the source origin. The width adds 64 columns
    // and rounds up to a multiple of 8; for example, a source width of 100 gives (164 + 7) / 8 × 8
    // = 168.
    planeY_ = TextFloor(params.sourceY) - 32;
    width_ = (static_cast<int64_t>(params.sourceWidth) + 64 + 7) / 8 * 8;
    // Takes as many rows as fit in 65536 words, at most the source height plus 64, clamped to
    // 76..240 and rounded up to a multiple of 8. For example, a width of 168 and a height of 100
    // give min(390, 164) = 164, which rounds up to 168.
    windowRows_ = std::min<int64_t>(65536 / width_, TextFloor(params.sourceHeight) + 64);
    windowRows_ = (std::clamp<int64_t>(windowRows_, 76, 240) + 7) / 8 * 8;
    // The plane ends 40 rows below the last source row.
    rows_ = TextFloor(params.sourceY + params.sourceHeight) + 40 - planeY_;
    source_.resize(static_cast<size_t>(width_ * rows_));
    for (int64_t y = 0; y < rows_; ++y) {
        for (int64_t x = 0; x < width_; ++x) {
            source_[y * width_ + x] = params.ClampedSource(planeX_ + x, planeY_ + y);
        }
    }
    // The order matters. Anti-aliasing reads edges_ and raises entries to 255, and the envelopes
    // are taken from sampling_, which is final only after anti-aliasing.
    BuildEdges();
    sampling_ = source_;
    if (params.antiAliasing) {
        BuildAntiAliased(*bank);
    }
    BuildEnvelopes();
}

int32_t VeltraneCoreModel::Channel(const std::vector<uint32_t>& plane, int64_t x, int64_t y,
                                   int c) const {
    return static_cast<int32_t>((plane[y * width_ + x] >> (8 * c)) & 0xff);
}

void VeltraneCoreModel::BuildEdges() {
    // The diagonal weight is the float 0.7 widened to double, times the weight, truncated toward
    // zero.
    const int64_t diagonalGradient = static_cast<int64_t>(static_cast<double>(0.7f) * k1_);
    const int64_t diagonalLaplacian = static_cast<int64_t>(static_cast<double>(0.7f) * k2_);
    edges_.assign(source_.size(), 0);
    // The outermost row and column on each side have no full neighbourhood, so they keep edge 0.
    for (int64_t y = 1; y + 1 < rows_; ++y) {
        for (int64_t x = 1; x + 1 < width_; ++x) {
            for (int c = 0; c < params_.channels; ++c) {
                const auto at = [&](int dx, int dy) -> int64_t {
                    return Channel(source_, x + dx, y + dy, c);
                };
                const int64_t g =
                    k1_ * (std::llabs(at(-1, 0) - at(1, 0)) + std::llabs(at(0, -1) - at(0, 1))) +
                    diagonalGradient *
                        (std::llabs(at(1, -1) - at(-1, 1)) + std::llabs(at(-1, -1) - at(1, 1)));
                // On a flat area the weighted neighbours cancel the centre term, so only curvature
                // remains.
                const int64_t lap =
                    std::llabs(k2_ * (at(-1, 0) + at(1, 0) + at(0, -1) + at(0, 1)) +
                               diagonalLaplacian * (at(-1, -1) + at(1, -1) + at(-1, 1) + at(1, 1)) -
                               4 * (k2_ + diagonalLaplacian) * at(0, 0));
                // Keeps the stronger of the two measures, capped at 255 on the 14-bit scale, then
                // drops to a byte.
                const int64_t e = std::min<int64_t>(std::max(g, lap), 255 * 16384);
                edges_[y * width_ + x] =
                    WithChannel(edges_[y * width_ + x], c, static_cast<int32_t>(e >> 14));
            }
        }
    }
}

// Rows within 2 of the top or bottom stay 0, because the plane is cleared first.
void VeltraneCoreModel::BuildAntiAliased(const StaircaseTemplateBank& bank) {
    sampling_.assign(source_.size(), 0);
    const PixelPlane plane{source_.data(), width_};
    for (int64_t y = 2; y + 2 < rows_; ++y) {
        for (int64_t x = 0; x < width_; ++x) {
            uint32_t& out = sampling_[y * width_ + x];
            for (int c = 0; c < params_.channels; ++c) {
                int32_t value = Channel(source_, x, y, c);
                // Only channels whose edge value exceeds 16 consult the bank. A negative bank
                // result keeps the source value. A replaced value sets the edge to 255, which
                // moves Sample's later blend toward the smooth B-spline result.
                if (Channel(edges_, x, y, c) > 16) {
                    const int32_t smoothed = bank.AntiAliasChannel(plane, rows_, x, y, c);
                    if (smoothed >= 0) {
                        value = smoothed;
                        edges_[y * width_ + x] = WithChannel(edges_[y * width_ + x], c, 255);
                    }
                }
                out = WithChannel(out, c, value);
            }
        }
    }
}

// Rows and columns within 2 of the border stay 0.
void VeltraneCoreModel::BuildEnvelopes() {
    minimum_.assign(source_.size(), 0);
    maximum_.assign(source_.size(), 0);
    for (int64_t y = 2; y + 2 < rows_; ++y) {
        for (int64_t x = 2; x + 2 < width_; ++x) {
            for (int c = 0; c < params_.channels; ++c) {
                const int64_t centre = Channel(sampling_, x, y, c);
                // The centre itself counts as a candidate, so low ≤ centre ≤ high always holds.
                int64_t low = centre * 16384;
                int64_t high = low;
                for (int dy = -2; dy <= 2; ++dy) {
                    for (int dx = -2; dx <= 2; ++dx) {
                        const int64_t w = envelopeWeights_[dy + 2][dx + 2];
                        // Each neighbour is pulled toward the centre by its weight. For example,
                        // with centre 100, neighbour 200 and w 8192, the candidate is 150.
                        const int64_t candidate =
                            centre * 16384 + (Channel(sampling_, x + dx, y + dy, c) - centre) * w;
                        low = std::min(low, candidate);
                        high = std::max(high, candidate);
                    }
                }
                minimum_[y * width_ + x] =
                    WithChannel(minimum_[y * width_ + x], c, static_cast<int32_t>(low >> 14));
                maximum_[y * width_ + x] =
                    WithChannel(maximum_[y * width_ + x], c, static_cast<int32_t>(high >> 14));
            }
        }
    }
}

// Each tap weight is the product of the row and column weights, truncated to 14 bits. Adding 8192
// rounds the total to the nearest value, and the sum is clamped to 0..255.
int32_t VeltraneCoreModel::Convolve(const std::vector<uint32_t>& plane, int c, int64_t x, int64_t y,
                                    const int32_t* kx, const int32_t* ky, int taps) const {
    int64_t sum = 0;
    for (int r = 0; r < taps; ++r) {
        for (int k = 0; k < taps; ++k) {
            sum += ((int64_t{kx[k]} * ky[r]) >> 14) * Channel(plane, x + k, y + r, c);
        }
    }
    return static_cast<int32_t>(std::clamp<int64_t>(sum + 8192, 0, 255 * 16384) >> 14);
}

int32_t VeltraneCoreModel::Steepen(int32_t d, int32_t lo, int32_t hi, int32_t e) const {
    // A crossed envelope collapses to its mean. Since lo then equals hi, the next test returns d
    // unchanged.
    if (lo > hi) {
        lo = hi = (lo + hi) >> 1;
    }
    if (d < lo || d > hi || lo == hi) {
        return d;
    }
    const int32_t range = hi - lo;
    // f is d's position within the envelope on a 0..16384 scale.
    int32_t f = ((d - lo) * 16384) / range;
    // Edge strength turns into a fade amount. For example, e = 0 gives 3276 and e = 100 gives
    // 19215.
    int32_t g = ((64 * e + 1638) * (64 * e + 32768)) >> 14;
    const int shift = 14 - phaseShift_;
    // Each whole 16384 in g applies one more full fade pass to f. The remainder then interpolates
    // between f and fade(f). With e = 100, one pass runs and a remainder of 2831 is left.
    while (g > 16384) {
        g -= 16384;
        f = fade_[f >> shift];
    }
    const int32_t r = lo + (((((fade_[f >> shift] - f) * g) >> 14) + f) * range >> 14);
    return std::clamp(r, 0, 255);
}

std::vector<uint32_t> VeltraneCoreModel::Destination() const {
    const int s = phaseShift_;
    const int64_t n = int64_t{1} << s;
    const double sx = params_.sourceX;
    const double sy = params_.sourceY;
    const double sw = params_.sourceWidth;
    const double sh = params_.sourceHeight;
    const int32_t dw = params_.destinationWidth;
    const int32_t dh = params_.destinationHeight;
    // Positions and sizes are measured in phases, where n phases make one source pixel.
    const int64_t hs = TextRound(sh * n);
    const int64_t ws = TextRound(sw * n);
    // Starts at the centre of the first destination pixel. For example, sw = 100 with dw = 50 adds
    // (2 − 1) / 2 = 0.5 source pixels.
    const int64_t px = TextRound(n * (sx + (sw / dw - 1) / 2));
    const int64_t py = TextRound(n * (sy + (sh / dh - 1) / 2));
    const int q = s - 4;
    // Steps keep q extra fractional bits, so row × rowStep >> q accumulates with that extra
    // precision before truncating.
    const int64_t rowStep = hs * (int64_t{1} << q) / dh;
    const int64_t columnStep = ws * (int64_t{1} << q) / dw;

    std::vector<uint32_t> destination;
    bool windowEmpty = true;
    int64_t windowFirst = 0;
    std::vector<std::vector<uint32_t>> maps;
    for (int32_t row = 0; row < dh; ++row) {
        const int64_t positionY = py + ((row * rowStep) >> q);
        const int64_t sourceRow = positionY >> s;
        // The window slides when a sampled row comes within 32 rows of its end, and the new window
        // starts 32 rows above that row. Detail maps are rebuilt only on a slide and only when
        // detail is on.
        if (windowEmpty || sourceRow + 32 >= windowFirst + windowRows_) {
            windowEmpty = false;
            windowFirst = sourceRow - 32;
            if (params_.detail != 0) {
                maps = DetailMaps(windowFirst);
            }
        }
        for (int32_t column = 0; column < dw; ++column) {
            const int64_t positionX = px + ((columnStep * column) >> q);
            uint32_t value = Sample(positionX, positionY);
            if (params_.detail != 0) {
                value = WithDetail(value, positionX, positionY, windowFirst, maps);
            }
            // The output is row-major, with dw × dh words.
            destination.push_back(value);
        }
    }
    return destination;
}

std::vector<std::vector<uint32_t>> VeltraneCoreModel::DetailMaps(int64_t windowFirst) const {
    // The window as the core holds it: the sampling plane where the model has it, the clamped
    // source beyond (those rows lie too far from any sampled row to matter).
    std::vector<uint32_t> window(static_cast<size_t>(width_ * windowRows_));
    // Rows inside the model plane come from sampling_, and the other rows come from the clamped
    // source at absolute coordinates.
    for (int64_t r = 0; r < windowRows_; ++r) {
        const int64_t planeRow = windowFirst + r - planeY_;
        for (int64_t x = 0; x < width_; ++x) {
            window[r * width_ + x] = planeRow >= 0 && planeRow < rows_
                                         ? sampling_[planeRow * width_ + x]
                                         : params_.ClampedSource(planeX_ + x, windowFirst + r);
        }
    }
    const auto built = VeltraneDetailMaps::Create(width_, windowRows_);
    built->Build({window.data(), width_}, params_.channels);
    std::vector<std::vector<uint32_t>> maps;
    // Copies the three octave maps out of the builder before it is destroyed.
    for (int octave = 0; octave < 3; ++octave) {
        const PixelPlane map = built->Map(octave);
        maps.emplace_back(map.pixels, map.pixels + built->Width(octave) * built->Rows(octave));
    }
    return maps;
}

uint32_t VeltraneCoreModel::WithDetail(uint32_t value, int64_t positionX, int64_t positionY,
                                       int64_t windowFirst,
                                       const std::vector<std::vector<uint32_t>>& maps) const {
    const int s = phaseShift_;
    const int64_t n = int64_t{1} << s;
    // The zoom factors are truncated; when the destination is smaller than the source, they are 0.
    const auto zx = static_cast<uint32_t>(
        std::trunc(static_cast<double>(params_.destinationWidth) / params_.sourceWidth));
    const auto zy = static_cast<uint32_t>(
        std::trunc(static_cast<double>(params_.destinationHeight) / params_.sourceHeight));
    // The noise coordinates wrap in 32 bits.
    const auto noiseX = static_cast<int32_t>((zx * static_cast<uint32_t>(positionX)) << (14 - s));
    // The product is scaled to 14 fractional bits and wraps in 32 bits.
    const auto noiseY = static_cast<int32_t>((zy * static_cast<uint32_t>(positionY)) << (14 - s));
    // xr and yr are positions in phases, measured from the plane's left column and the window's
    // first row.
    const int64_t xr = positionX - planeX_ * n;
    const int64_t yr = positionY - windowFirst * n;
    int64_t acc = 0;
    for (int k = 0; k < 3; ++k) {
        // Octave k halves the window k + 1 times. The position is scaled into the map, and the 4
        // taps start one map pixel before its integer part.
        const int64_t mapWidth = width_ >> (k + 1);
        const int64_t mapRows = windowRows_ >> (k + 1);
        const int64_t mx = mapWidth * xr / width_;
        const int64_t my = mapRows * yr / windowRows_;
        const int64_t cx = (mx >> s) - 1;
        const int64_t cy = (my >> s) - 1;
        const int32_t* kx = &bSpline_[4 * (mx & (n - 1))];
        const int32_t* ky = &bSpline_[4 * (my & (n - 1))];
        int64_t channelSum = 0;
        for (int c = 0; c < params_.channels; ++c) {
            int64_t sum = 0;
            for (int r = 0; r < 4; ++r) {
                for (int i = 0; i < 4; ++i) {
                    const uint32_t word = maps[k][(cy + r) * mapWidth + cx + i];
                    sum += ((int64_t{kx[i]} * ky[r]) >> 14) * ((word >> (8 * c)) & 0xff);
                }
            }
            channelSum += std::clamp<int64_t>(sum + 8192, 0, 255 * 16384) >> 14;
        }
        // Channel sums are scaled by 16. Noise coordinates halve with each octave, and every
        // octave's contribution adds into acc.
        const int64_t amplitude = (channelSum * 64) >> 2;
        const int64_t noise =
            GradientNoise(noiseX >> k, noiseY >> k, *directions_, fade_.data(), s);
        acc += (amplitude * 2 * noise) >> 14;
    }
    uint32_t result = 0;
    for (int c = 0; c < params_.channels; ++c) {
        const int64_t channel = static_cast<int64_t>((value >> (8 * c)) & 0xff) * 16384;
        // The same detail offset is added to every channel, and each result is clamped to 0..255.
        const int64_t mixed = std::clamp<int64_t>((channel + acc * params_.detail) >> 14, 0, 255);
        result |= static_cast<uint32_t>(mixed) << (8 * c);
    }
    return result;
}

uint32_t VeltraneCoreModel::Sample(int64_t positionX, int64_t positionY) const {
    const int s = phaseShift_;
    const int64_t n = int64_t{1} << s;
    const double sw = params_.sourceWidth;
    const int32_t dw = params_.destinationWidth;
    // x and y index the model plane, and the phases select kernel rows.
    const int64_t x = (positionX >> s) - planeX_;
    const int64_t y = (positionY >> s) - planeY_;
    const int64_t phaseX = positionX & (n - 1);
    const int64_t phaseY = positionY & (n - 1);

    uint32_t result = 0;
    for (int c = 0; c < params_.channels; ++c) {
        int32_t value = 0;
        // The choice depends only on the horizontal sizes. A narrower destination uses the 4-tap
        // Lagrange kernel on the sampling plane.
        if (sw > dw) {
            value = Convolve(sampling_, c, x - 1, y - 1, &lagrange_[4 * phaseX],
                             &lagrange_[4 * phaseY], 4);
        } else {
            const int32_t* bx = &bSpline_[4 * phaseX];
            const int32_t* by = &bSpline_[4 * phaseY];
            const int32_t hi = Convolve(maximum_, c, x - 1, y - 1, bx, by, 4);
            const int32_t lo = Convolve(minimum_, c, x - 1, y - 1, bx, by, 4);
            const int32_t e = Convolve(edges_, c, x - 1, y - 1, bx, by, 4);
            // The 6-tap window starts two pixels up and left, while the 4-tap windows start one.
            const int32_t sharp = Convolve(sampling_, c, x - 2, y - 2, &lanczos_[6 * phaseX],
                                           &lanczos_[6 * phaseY], 6);
            const int32_t smooth = Convolve(sampling_, c, x - 1, y - 1, bx, by, 4);
            // Edge strength e mixes from sharp (e = 0) toward smooth. For example, smooth 100,
            // sharp 120 and e = 128 give (−2560 + 30720) >> 8 = 110.
            const int32_t blended = ((smooth - sharp) * e + sharp * 256) >> 8;
            value = Steepen(blended, lo, hi, e);
        }
        result |= static_cast<uint32_t>(value) << (8 * c);
    }
    return result;
}
