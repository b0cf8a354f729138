#pragma once

#include <cstdint>

// A seed for IxaRandom from the millisecond clock.
uint32_t TimeSeed();
