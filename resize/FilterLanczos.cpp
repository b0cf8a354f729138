/*
 * Three-lobe Lanczos kernel: sinc of the distance times sinc of a third of it, zero beyond three
 * pixels.
 */
#include "resize/FilterLanczos.h"

#include <cmath>

static double Sinc(double u) {
    // Callers pass only a non-negative distance, so a tiny u returns sinc's limit of 1 instead of
    // dividing by nearly zero.
    constexpr double kNearZero = 0.0001;
    if (u < kNearZero)
        return 1.0;
    constexpr double kPi = 3.14159265358979323846;
    const double pu = kPi * u;
    return std::sin(pu) / pu;
}

wxString FilterLanczos::GetDisplayName() const {
    return "Lanczos";
}

double FilterLanczos::Kernel(double x) const {
    constexpr double kLobes = 3.0;
    const double t = std::fabs(x);
    if (t > kLobes)
        return 0.0;
    return Sinc(t) * Sinc(t / kLobes);
}
