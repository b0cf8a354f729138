#pragma once

#include <cstdint>

// Pseudo-random generator combining seven linear congruential states; the same seed always gives
// the same sequence.
class IxaRandom {
public:
    // Seeded from the clock (see SeedFromTime).
    IxaRandom();
    explicit IxaRandom(uint32_t seed);

    void Seed(uint32_t seed);
    // The first call in the process starts from TimeSeed, later calls from the last seed drawn, so
    // generators made in the same millisecond still differ.
    void SeedFromTime();

    uint32_t Next();
    // Next() modulo n; 0 for n = 0.
    uint32_t Below(uint32_t n);
    // A value from a towards b: a..b-1 when a < b, b+1..a when a > b, a when equal.
    int Range(int a, int b);

private:
    uint32_t s0_ = 0;
    uint32_t s1_ = 0;
    uint32_t s2_ = 0;
    uint32_t s3_ = 0;
    uint32_t s4_ = 0;
    uint32_t s5_ = 0;
    uint32_t s6_ = 0;
};
