/*
 * Mitchell-Netravali cubic kernel: one polynomial within a pixel, another from one to two pixels,
 * zero beyond.
 */
#include "resize/FilterMitchell.h"

#include <cmath>

wxString FilterMitchell::GetDisplayName() const {
    return "Mitchell";
}

double FilterMitchell::Kernel(double x) const {
    constexpr double kSixteenThirds = 16.0 / 3.0;
    constexpr double kSevenThirds = 7.0 / 3.0;
    constexpr double kEightThirds = 8.0 / 3.0;
    const double t = std::fabs(x);
    const double t2 = t * t;
    const double t3 = t2 * t;
    // At t = 0 the weight is 8/9; at t = 1 both pieces give 1/18, so the two pieces join without a
    // jump.
    if (t < 1.0)
        return (7.0 * t3 - 12.0 * t2 + kSixteenThirds) / 6.0;
    if (t < 2.0)
        return (-kSevenThirds * t3 + 12.0 * t2 - 20.0 * t + kEightThirds + 8.0) / 6.0;
    return 0.0;
}
