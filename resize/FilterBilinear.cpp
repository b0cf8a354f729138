/*
 * A tent: 1 at 0, falling linearly to 0 at ±1, so 0.25 at 0.75.
 */
#include "resize/FilterBilinear.h"

#include "framework/Translations.h"

#include <cmath>

wxString FilterBilinear::GetDisplayName() const {
    return translate("Bilinear");
}

double FilterBilinear::Kernel(double x) const {
    const double t = std::fabs(x);
    return t < 1.0 ? 1.0 - t : 0.0;
}
