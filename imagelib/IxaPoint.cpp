/*
 * Rounds a float point's coordinates to integers with std::lround.
 */
#include "imagelib/IxaPoint.h"

#include <cmath>

IxaPoint::IxaPoint(const IxaPointF& p)
    : x(static_cast<int>(std::lround(p.x))), y(static_cast<int>(std::lround(p.y))) {}
