/*
 * 1 at 0 and 0 at the other integers; the lobe between 1 and 2 is negative, -0.0625 at 1.5.
 */
#include "resize/FilterCatmullRom.h"

#include <cmath>

wxString FilterCatmullRom::GetDisplayName() const {
    return "Catmull-Rom";
}

double FilterCatmullRom::Kernel(double x) const {
    const double t = std::fabs(x);
    const double t2 = t * t;
    const double t3 = t2 * t;
    if (t < 1.0)
        return 1.5 * t3 - 2.5 * t2 + 1.0;
    if (t < 2.0)
        return -0.5 * t3 + 2.5 * t2 - 4.0 * t + 2.0;
    return 0.0;
}
