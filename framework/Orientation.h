#pragma once

// The eight ways an image can be shown: quarter turns and a horizontal mirror.
// Each is one small integer matrix that maps a point (x, y) into a target space
// of width Wt and height Ht.

#include <cstdint>

// Index 0-7 into the table below.
using Orientation = int;
constexpr int kOrientationCount = 8;

struct OrientationMatrix {
    int m0, m1, m2, m3, m4, m5;
};

// Row o: x' = m0 (Wt - 1) + m2 x + m4 y, y' = m1 (Ht - 1) + m3 x + m5 y.
// Rows 0-3: unchanged, a quarter turn counter-clockwise, a half turn, a quarter
// turn clockwise; rows 4-7: the same followed by a horizontal mirror. For an
// image stored mirrored when flipped and then turned t quarter turns clockwise,
// row t + 4 flip maps a pixel of the shown image to the stored pixel it shows.
extern const OrientationMatrix kOrientations[kOrientationCount];

// The row that turns points t quarter turns clockwise and then mirrors them
// when flip is set: ((-t) mod 4) + 4 flip.
Orientation OrientationOfTurns(int turns, bool flip);

struct OrientedPoint {
    int64_t x;
    int64_t y;
};
OrientedPoint MapOrientationPoint(Orientation orientation, OrientedPoint point, int64_t targetWidth,
                                  int64_t targetHeight);
