/*
 * Seeds and steps a generator of seven separate 32-bit linear congruential states, whose rotated
 * values are XORed into each output. Seeding from the clock goes through one process-wide,
 * mutex-guarded last seed, so each call scrambles the previous draw rather than rereading the
 * clock.
 */
#include "imagelib/IxaRandom.h"

#include "imagelib/BitRotation.h"
#include "imagelib/ProcessUtils.h"

#include <mutex>

namespace {

std::mutex lastSeedMutex;
bool lastSeedSet = false;
uint32_t lastSeed = 0;

uint32_t NextTimeSeed() {
    std::lock_guard<std::mutex> lock(lastSeedMutex);
    // The clock is read only for the first draw in the process; after that each seed is derived
    // from the stored one, all under the lock.
    const uint32_t previous = lastSeedSet ? lastSeed : TimeSeed();
    lastSeed = RotateRight32(previous, (previous & 7) + 6) * 0x27A89351u + 0x3914AB3Fu;
    lastSeedSet = true;
    return lastSeed;
}

} // namespace

IxaRandom::IxaRandom() {
    SeedFromTime();
}

IxaRandom::IxaRandom(uint32_t seed) {
    Seed(seed);
}

void IxaRandom::Seed(uint32_t seed) {
    // Each state gets the seed XORed with a different constant, so no two of the seven states
    // start equal.
    s0_ = seed ^ 0x25u;
    s1_ = seed ^ 0x250u;
    s2_ = seed ^ 0x2500u;
    s3_ = seed ^ 0x25000u;
    s4_ = seed ^ 0x250000u;
    s5_ = seed ^ 0x2500000u;
    s6_ = seed ^ 0x25000000u;
}

void IxaRandom::SeedFromTime() {
    Seed(NextTimeSeed());
}

uint32_t IxaRandom::Next() {
    s0_ = 0x2978460Eu - s0_ * 0x0532993Fu;
    s1_ = s1_ * 0x42CCF90Bu + 0x62B0DF84u;
    s2_ = s2_ * 0x1533BEBFu - 0x2567B7E8u;
    s3_ = 0x64CABE20u - s3_ * 0x742BC61Bu;
    s4_ = s4_ * 0x02D15019u + 0x5EFAB287u;
    s5_ = 0x4D999540u - s5_ * 0x15894C79u;
    s6_ = s6_ * 0x49321281u + 0x7483DB83u;
    return RotateRight32(s6_, 2) ^ RotateRight32(s5_, 23) ^ RotateRight32(s4_, 12) ^
           RotateRight32(s3_, 1) ^ RotateRight32(s2_, 22) ^ RotateRight32(s1_, 11) ^ s0_;
}

uint32_t IxaRandom::Below(uint32_t n) {
    // The n = 0 check avoids a modulo by zero.
    return n == 0 ? 0 : Next() % n;
}

int IxaRandom::Range(int a, int b) {
    // The distance and the offset are unsigned, so a span wider than INT_MAX still works.
    const uint32_t from = static_cast<uint32_t>(a);
    const uint32_t to = static_cast<uint32_t>(b);
    if (a < b) {
        // Example: Range(3, 7) is 3 + Next() % 4, one of 3..6.
        return static_cast<int>(from + Next() % (to - from));
    }
    if (a > b) {
        // Example: Range(7, 3) is 7 - Next() % 4, one of 4..7, so a is included and b is not.
        return static_cast<int>(from - Next() % (from - to));
    }
    return a;
}
