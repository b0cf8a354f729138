/*
 * Computes fixed-point gradient noise. The point's integer lattice cell is hashed, and each of its
 * four corners picks a gradient from the direction table. The dot products with the offsets to
 * those corners are then blended with weights taken partly from the fade table. Neighbouring cells
 * pick the same gradient for a corner they share.
 */
#include "resize/GradientNoise.h"

#include "resize/DirectionTable.h"
#include "resize/VeltraneArithmetic.h"

namespace {

// Adding kHashX or kHashY to a cell's hash equals hashing the neighbouring cell: kHashX·(ix + 1) +
// kHashY·iy is hash + kHashX.
constexpr uint32_t kHashX = 14629u;
constexpr uint32_t kHashY = 14633u;
constexpr int32_t kFractionMask14 = kFixedOne14 - 1;

// The lattice hash wraps in 32 bits and is then read as a signed value.
int32_t WrapToInt32(uint32_t bits) {
    return static_cast<int32_t>(bits);
}

const DirectionTable::Direction& CornerGradient(const DirectionTable& directions, uint32_t hash,
                                                uint32_t offset) {
    // A negative hash leaves a negative remainder, which is moved up by the table size into 0 to
    // kEntries − 1.
    int32_t index = WrapToInt32(hash + offset) % DirectionTable::kEntries;
    if (index < 0) {
        index += DirectionTable::kEntries;
    }
    return directions.At(index);
}

// Both products drop 14 bits, so the dot product stays in the scale of one 14-bit fraction.
int64_t Dot(const DirectionTable::Direction& gradient, int64_t dx, int64_t dy) {
    return ((gradient.x * dx) >> kFixedShift14) + ((gradient.y * dy) >> kFixedShift14);
}

} // namespace

int32_t GradientNoise(int32_t x, int32_t y, const DirectionTable& directions, const int32_t* fade,
                      int phaseShift) {
    // The arithmetic shift floors, so a negative coordinate keeps a fraction in 0 to 16383: x = −1
    // gives cell −1 and fraction 16383.
    const int32_t ix = x >> kFixedShift14;
    const int32_t iy = y >> kFixedShift14;
    const uint32_t hash = kHashX * static_cast<uint32_t>(ix) + kHashY * static_cast<uint32_t>(iy);
    const int64_t fx = x & kFractionMask14;
    const int64_t fy = y & kFractionMask14;
    const int64_t fxMinusOne = fx - kFixedOne14;
    const int64_t fyMinusOne = fy - kFixedOne14;

    const int64_t d00 = Dot(CornerGradient(directions, hash, 0), fx, fy);
    const int64_t d10 = Dot(CornerGradient(directions, hash, kHashX), fxMinusOne, fy);
    const int64_t d01 = Dot(CornerGradient(directions, hash, kHashY), fx, fyMinusOne);
    const int64_t d11 =
        Dot(CornerGradient(directions, hash, kHashX + kHashY), fxMinusOne, fyMinusOne);

    // The fade table is indexed by the top phaseShift bits of each fraction: with phaseShift 8 the
    // fraction is shifted right by 6, giving indices 0 to 255.
    const int shift = kFixedShift14 - phaseShift;
    const int64_t sx = fade[fx >> shift];
    const int64_t sy = fade[fy >> shift];

    // The far corner is weighted by the faded fractions, the others by unfaded complements.
    const int64_t result = ((d11 * ((sx * sy) >> kFixedShift14)) >> kFixedShift14) +
                           ((((-fxMinusOne * sy) >> kFixedShift14) * d01) >> kFixedShift14) +
                           ((((-fyMinusOne * sx) >> kFixedShift14) * d10) >> kFixedShift14) +
                           ((((fxMinusOne * fyMinusOne) >> kFixedShift14) * d00) >> kFixedShift14);
    return static_cast<int32_t>(result);
}
