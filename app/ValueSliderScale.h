#pragma once

// How a method setting's slider (0 to 100) stands for a value between 0 and the setting's
// maximum. A maximum that is not above 0 gives position 0, so no division by it happens.

constexpr int kValueSliderPositions = 100;

// trunc(value x 100 / max).
int SliderPositionFromValue(double value, double max);
// position x trunc(max) / 100.
double SliderValueFromPosition(int position, double max);
// max(5, trunc(100 / max)).
int SliderTickStep(double max);
