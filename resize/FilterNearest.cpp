/*
 * Nearest-neighbour box kernel, one pixel wide; its display name is passed through translation.
 */
#include "resize/FilterNearest.h"

#include "framework/Translations.h"

#include <cmath>

wxString FilterNearest::GetDisplayName() const {
    return translate("Nearest Neighbour");
}

double FilterNearest::Kernel(double x) const {
    return x >= -0.5 && x < 0.5 ? 1.0 : 0.0;
}
