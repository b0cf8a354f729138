/*
 * Defines the orientation table and maps points through one row of it.
 */
#include "framework/Orientation.h"

const OrientationMatrix kOrientations[kOrientationCount] = {
    {0, 0, 1, 0, 0, 1},  {0, 1, 0, -1, 1, 0},  {1, 1, -1, 0, 0, -1}, {1, 0, 0, 1, -1, 0},
    {1, 0, -1, 0, 0, 1}, {1, 1, 0, -1, -1, 0}, {0, 1, 1, 0, 0, -1},  {0, 0, 0, 1, 1, 0},
};

Orientation OrientationOfTurns(int turns, bool flip) {
    // Both % steps keep negative turns within 0-3: turns 1 gives 3, turns -1 gives 1, and turns 5
    // gives 3.
    const int counterClockwise = ((-(turns % 4)) % 4 + 4) % 4;
    return counterClockwise + (flip ? 4 : 0);
}

OrientedPoint MapOrientationPoint(Orientation orientation, OrientedPoint point, int64_t targetWidth,
                                  int64_t targetHeight) {
    const OrientationMatrix& m = kOrientations[orientation];
    return {m.m0 * (targetWidth - 1) + m.m2 * point.x + m.m4 * point.y,
            m.m1 * (targetHeight - 1) + m.m3 * point.x + m.m5 * point.y};
}
