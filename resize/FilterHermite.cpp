/*
 * Hermite kernel: weight 1 at distance 0, falling smoothly to 0 at one pixel and beyond.
 */
#include "resize/FilterHermite.h"

#include <cmath>

wxString FilterHermite::GetDisplayName() const {
    return "Hermite";
}

double FilterHermite::Kernel(double x) const {
    const double t = std::fabs(x);
    return t < 1.0 ? 2.0 * t * t * t - 3.0 * t * t + 1.0 : 0.0;
}
