/*
 * Quadratic B-spline: 0.75 at 0, 0.5 at ±0.5, 0.125 at ±1, zero from 1.5 on.
 */
#include "resize/FilterBell.h"

#include <cmath>

wxString FilterBell::GetDisplayName() const {
    return "Bell";
}

double FilterBell::Kernel(double x) const {
    const double t = std::fabs(x);
    if (t < 0.5)
        return 0.75 - t * t;
    if (t < 1.5)
        return 0.5 * ((t - 1.5) * (t - 1.5));
    return 0.0;
}
