/*
 * Cubic B-spline weight: 2/3 at 0, 1/6 at ±1 and zero from 2 on, so the taps at a whole position
 * sum to 1.
 */
#include "resize/FilterBSpline.h"

#include <cmath>

wxString FilterBSpline::GetDisplayName() const {
    return "B-Spline";
}

double FilterBSpline::Kernel(double x) const {
    constexpr double kTwoThirds = 2.0 / 3.0;
    const double t = std::fabs(x);
    const double t2 = t * t;
    const double t3 = t2 * t;
    if (t < 1.0)
        return 0.5 * t3 - t2 + kTwoThirds;
    if (t < 2.0)
        return (2.0 - t) * (2.0 - t) * (2.0 - t) / 6.0;
    return 0.0;
}
