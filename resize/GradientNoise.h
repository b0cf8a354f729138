#pragma once

#include <cstdint>

class DirectionTable;

// Band-limited noise at (x, y), both with 14 fractional bits: gradients from the direction table
// at the four lattice corners, blended with the fade curve of 2^phaseShift + 1 entries. Zero on
// every lattice point.
int32_t GradientNoise(int32_t x, int32_t y, const DirectionTable& directions, const int32_t* fade,
                      int phaseShift);
