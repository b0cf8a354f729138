/*
 * 1 at 0 and 0 at every other integer, so it interpolates; negative between 1 and 2, for example
 * -0.0625 at 1.5.
 */
#include "resize/FilterBicubic.h"

#include "framework/Translations.h"

#include <cmath>

wxString FilterBicubic::GetDisplayName() const {
    return translate("Bicubic");
}

double FilterBicubic::Kernel(double x) const {
    const double t = std::fabs(x);
    const double t2 = t * t;
    const double t3 = t2 * t;
    if (t < 1.0)
        return 0.5 * t3 - t2 - 0.5 * t + 1.0;
    if (t < 2.0)
        return t2 + 1.0 - (t3 + 11.0 * t) / 6.0;
    return 0.0;
}
