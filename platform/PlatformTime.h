#pragma once

#include <cstdint>

// Milliseconds of a monotonic clock, wrapping at 2^32 like the system tick count it replaces.
uint32_t MonotonicMilliseconds();
// Milliseconds from start to now on the wrapping clock; right across the wrap.
inline uint32_t ElapsedMilliseconds(uint32_t start, uint32_t now) {
    return now - start;
}
void SleepMilliseconds(uint32_t milliseconds);
