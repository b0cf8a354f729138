/*
 * Window-free rules behind the numeric edit fields. Typed text is read strictly first and then
 * with commas taken as decimal points. Values are clamped, and key steps are scaled by the held
 * modifiers. For each size unit, the file gives the number format and the range derived from pixel
 * and resolution references.
 */
#include "framework/EditRangeRules.h"

#include "framework/DecimalNumber.h"

#include <cmath>

namespace {
constexpr double kShiftFactor = 2.0;
constexpr double kControlFactor = 10.0;
constexpr double kAltFactor = 100.0;
constexpr double kPageFactor = 10.0;
constexpr double kPercentScale = 100.0;
constexpr double kMicrosPerUnit = 1000000.0;
} // namespace

bool ParseEditText(const wxString& text, double& value) {
    if (ReadDecimalNumber(text, value)) {
        return true;
    }
    wxString withPoints = text;
    // Every comma is replaced, so "1,5" reads as 1.5, but "1,000.5" becomes "1.000.5", which the
    // grammar refuses.
    withPoints.Replace(",", ".");
    return ReadDecimalNumber(withPoints, value);
}

// The bounds are inclusive. A NaN fails both comparisons and comes back unchanged.
double ClampToRange(double value, double min, double max) {
    if (value < min) {
        return min;
    }
    if (value > max) {
        return max;
    }
    return value;
}

// The factors multiply: with a step of 0.5, Shift plus Ctrl gives 0.5 × 2 × 10 = 10, and Alt on a
// page step gives 1000 times the step.
double KeyStepAmount(double step, bool shift, bool control, bool alt, bool page) {
    double amount = step;
    if (shift) {
        amount *= kShiftFactor;
    }
    if (control) {
        amount *= kControlFactor;
    }
    if (alt) {
        amount *= kAltFactor;
    }
    if (page) {
        amount *= kPageFactor;
    }
    return amount;
}

NumberFormat DimensionNumberFormat(SizeUnit unit) {
    if (IsPercentUnit(unit)) {
        return {0, 1, 2};
    }
    if (unit == kUnitPixels) {
        return {0, 0, 0};
    }
    return {0, 0, 3};
}

bool DimensionRange(SizeUnit unit, uint32_t pixelReference, double referenceSize,
                    double referenceResolution, ValueRange& range) {
    const double reference = static_cast<double>(pixelReference);
    ValueRange result{0.0, 0.0};
    if (IsPercentUnit(unit)) {
        // A pixel reference of 3000 with a reference size of 1000 allows up to 300%. A reference
        // size of 0 gives an infinite or NaN maximum, which is caught below.
        result = {0.0, reference * kPercentScale / referenceSize};
    } else if (unit == kUnitPixels) {
        result = {1.0, reference};
    } else if (IsResolutionUnit(unit)) {
        // Resolution fields start at 1. Their maximum is the scaled ratio taken in dots per inch
        // and converted into the field's unit.
        result = {1.0, ConvertResolutionUnit(referenceResolution * kMicrosPerUnit / referenceSize,
                                             kUnitDotsPerInch, unit)};
    } else {
        result = {0.0, PixelsToPrintSize(reference, referenceResolution, unit)};
    }
    // The range is written only when its maximum is finite; otherwise the caller's range stays as
    // it is.
    if (!std::isfinite(result.max)) {
        return false;
    }
    range = result;
    return true;
}
