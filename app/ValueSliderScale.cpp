/*
 * Maps values to slider positions and back with truncation. For example, with max 10, value 2.5
 * gives position 25, and position 25 gives 2.5.
 */
#include "app/ValueSliderScale.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMinTickStep = 5;

} // namespace

int SliderPositionFromValue(double value, double max) {
    // Written as !(max > 0) so that a NaN maximum also returns 0.
    if (!(max > 0.0))
        return 0;
    return static_cast<int>(std::trunc(value * kValueSliderPositions / max));
}

double SliderValueFromPosition(int position, double max) {
    return static_cast<double>(position) * std::trunc(max) / kValueSliderPositions;
}

int SliderTickStep(double max) {
    if (!(max > 0.0))
        return kMinTickStep;
    // With max 10 the step is 10; max 50 gives 2, raised to 5; max 0.5 gives 200, capped at 100.
    const double step = std::trunc(kValueSliderPositions / max);
    return step > kMinTickStep ? static_cast<int>(std::min(step, 100.0)) : kMinTickStep;
}
