/*
 * Maps a track bar's positions to a field's values and back. Narrow ranges map linearly, and wider
 * ones follow a power curve that is blended in as the range grows. The reverse is found by
 * bisecting the forward map, so the two agree. A last helper keeps a popup's left edge on the
 * display.
 */
#include "framework/TrackBarMapping.h"

#include <algorithm>
#include <cmath>

namespace {
// Ranges up to this many units map linearly; from three times it the full curve applies.
constexpr double kLinearRange = 1000.0;
constexpr double kBlendSpan = 2000.0;
constexpr double kCurveExponent = 0.6;
constexpr double kCurveBase = 0.65;
constexpr double kCurveScale = 1.3;
constexpr double kEndTolerance = 1e-8;
constexpr int kHalvings = 12;
} // namespace

double TrackValueFromPosition(double position, double min, double max) {
    const double t = position / kTrackPositions;
    if (t <= 0.0) {
        return min;
    }
    if (t >= 1.0) {
        return max;
    }
    const double range = max - min;
    if (range <= kLinearRange) {
        return min + range * t;
    }
    // Worked: a range of 2000 gives blend 0.5, halfway between the straight line and the curve;
    // from a range of 3000 on, blend is 1.
    const double blend = std::min((range - kLinearRange) / kBlendSpan, 1.0);
    const double e = std::pow(range, kCurveExponent) / range;
    const double p = std::log(kCurveBase * e / (kCurveScale - e)) / std::log(kCurveBase);
    const double curve =
        std::clamp(std::pow(t, p) * (1.0 - e / kCurveScale) + t * e / kCurveScale, 0.0, 1.0);
    const double s = t + (curve - t) * blend;
    return min + range * s;
}

double TrackPositionFromValue(double value, double min, double max) {
    if (value - min < kEndTolerance) {
        return 0.0;
    }
    if (max - value < kEndTolerance) {
        return kTrackPositions;
    }
    double low = 0.0;
    double high = kTrackPositions;
    // Twelve halvings narrow the 128 positions to an interval of 128/4096, about 0.03 of a
    // position.
    for (int i = 0; i < kHalvings; ++i) {
        const double middle = (low + high) / 2.0;
        if (value > TrackValueFromPosition(middle, min, max)) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return (low + high) / 2.0;
}

int FitPopupLeft(int left, int width, int displayWidth) {
    if (left < 0) {
        return 0;
    }
    if (left + width > displayWidth) {
        return displayWidth - width;
    }
    return left;
}
