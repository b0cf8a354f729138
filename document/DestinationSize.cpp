#include "document/DestinationSize.h"

#include <climits>
#include <cmath>

namespace {

constexpr double kCentimetresPerInch = 2.54;
constexpr double kFallbackResolutionDpi = 72.0;

SizeUnit RequestedUnit(SizeUnit unit, UnitGroup group) {
    return IsUnitSet(unit) ? unit : DefaultUnitOfGroup(group);
}

// The resolution value that counts: the horizontal one, else the vertical one, where a
// quarter turn moves the horizontal one; -1 when neither is set.
SizeValue SetResolutionValue(const double* values) {
    if (IsSizeValueSet(values[kValueHorizontalResolution]))
        return kValueHorizontalResolution;
    if (IsSizeValueSet(values[kValueVerticalResolution]))
        return kValueVerticalResolution;
    return -1;
}

// The resolution of the destination in dots per inch (before the aspect ratio applies).
double DestinationDpi(const DestinationSizeRequest& r, double resolution, double pw, double ph,
                      double pwIn, double phIn) {
    const double* v = r.values;
    const SizeValue set = SetResolutionValue(v);
    if (set >= 0)
        return ResolutionToDpi(resolution, v[set], r.units[set]);
    if (IsSizeValueSet(v[kValuePixelWidth]) && IsSizeValueSet(v[kValuePrintWidth]))
        return pw / pwIn;
    if (IsSizeValueSet(v[kValuePixelHeight]) && IsSizeValueSet(v[kValuePrintHeight]))
        return ph / phIn;
    return resolution;
}

// One pixel or print output: the stored value when it is set in the requested unit, else the
// computed size converted from `computedUnit`.
void WriteSizeOutput(double* out, SizeUnit requested, UnitGroup group, double storedValue,
                     SizeUnit storedUnit, double computed, SizeUnit computedUnit,
                     double reference) {
    if (out == nullptr)
        return;
    const SizeUnit unit = RequestedUnit(requested, group);
    if (IsSizeValueSet(storedValue) && storedUnit == unit)
        *out = storedValue;
    else
        *out = ConvertSizeValue(computed, computedUnit, reference, unit);
}

void WriteResolutionOutput(double* out, SizeUnit requested, double dpi, double sourceDpi) {
    if (out == nullptr)
        return;
    const SizeUnit unit = IsResolutionUnit(requested) ? requested : kUnitDotsPerInch;
    *out = ConvertSizeValue(dpi, kUnitDotsPerInch, sourceDpi, unit);
}

void SetIfRequested(double* out, double value) {
    if (out != nullptr)
        *out = value;
}

} // namespace

double ClampDestinationPixels(double pixels) {
    if (pixels < kMinDestinationPixels)
        pixels = kMinDestinationPixels;
    if (pixels > kMaxDestinationPixels)
        pixels = kMaxDestinationPixels;
    return pixels;
}

double SourceDpiOrDefault(double dpi) {
    return dpi > 0.0 ? dpi : kFallbackResolutionDpi;
}

double PixelValueToPixels(double referencePixels, double value, SizeUnit unit) {
    if (unit == kUnitPixelPercent)
        return PercentToValue(referencePixels, value);
    return value;
}

double PrintValueToInches(double referenceInches, double value, SizeUnit unit) {
    if (!IsUnitSet(unit))
        return value;
    switch (unit) {
    case kUnitMillimetres:
    case kUnitCentimetres:
    case kUnitInches:
    case kUnitPicas:
    case kUnitPoints:
        return ToInches(value, unit);
    case kUnitPrintPercent:
        return PercentToValue(referenceInches, value);
    default:
        return kValueNotSet;
    }
}

double ResolutionToDpi(double referenceDpi, double value, SizeUnit unit) {
    switch (unit) {
    case kUnitDotsPerCentimetre:
        return value * kCentimetresPerInch;
    case kUnitResolutionPercent:
        return PercentToValue(referenceDpi, value);
    default:
        return value;
    }
}

double ConvertSizeValue(double value, SizeUnit from, double reference, SizeUnit to) {
    const UnitGroup group = GetUnitGroup(from);
    if (group != GetUnitGroup(to) || IsPercentUnit(from))
        return 0.0;
    if (from == to)
        return value;
    if (IsPercentUnit(to)) {
        // The reference counts in the group's base unit; bring it to the value's unit.
        double base = reference;
        if (group == kGroupPrintSize)
            base = ConvertPrintUnit(reference, kUnitInches, from);
        else if (group == kGroupResolution)
            base = ConvertResolutionUnit(reference, kUnitDotsPerInch, from);
        return ValueToPercent(base, value);
    }
    if (group == kGroupPrintSize)
        return ConvertPrintUnit(value, from, to);
    if (group == kGroupResolution)
        return ConvertResolutionUnit(value, from, to);
    return 0.0;
}

void ComputeDestinationSize(const DestinationSizeRequest& r, const DestinationSizeOutputs& out) {
    const double* v = r.values;
    const SizeUnit* u = r.units;
    const double resolution = SourceDpiOrDefault(r.sourceResolution);

    if (r.sourceWidth == 0 || r.sourceHeight == 0) {
        // Nothing to resize: no size, and no division by the missing one.
        SetIfRequested(out.pixelWidth, 0.0);
        SetIfRequested(out.pixelHeight, 0.0);
        SetIfRequested(out.printWidth, 0.0);
        SetIfRequested(out.printHeight, 0.0);
        const SizeValue set = SetResolutionValue(v);
        const double dpi = set >= 0 ? ResolutionToDpi(resolution, v[set], u[set]) : resolution;
        WriteResolutionOutput(out.resolution, out.resolutionUnit, dpi, resolution);
        return;
    }

    const double W = static_cast<double>(r.sourceWidth);
    const double H = static_cast<double>(r.sourceHeight);
    const double Win = W / resolution;
    const double Hin = H / resolution;

    auto valueOrZero = [v](SizeValue index) { return IsSizeValueSet(v[index]) ? v[index] : 0.0; };
    const double pw = PixelValueToPixels(W, valueOrZero(kValuePixelWidth), u[kValuePixelWidth]);
    const double ph = PixelValueToPixels(H, valueOrZero(kValuePixelHeight), u[kValuePixelHeight]);
    const double pwIn = PrintValueToInches(Win, valueOrZero(kValuePrintWidth), u[kValuePrintWidth]);
    const double phIn =
        PrintValueToInches(Hin, valueOrZero(kValuePrintHeight), u[kValuePrintHeight]);

    const double res = DestinationDpi(r, resolution, pw, ph, pwIn, phIn);

    double A = W * res / resolution;
    if (IsSizeValueSet(v[kValuePrintWidth]))
        A = pwIn * res;
    else if (IsSizeValueSet(v[kValuePixelWidth]))
        A = pw;
    double B = H * res / resolution;
    if (IsSizeValueSet(v[kValuePrintHeight]))
        B = phIn * res;
    else if (IsSizeValueSet(v[kValuePixelHeight]))
        B = ph;

    if (r.aspectMode == kAspectWidthLeads)
        B = A * H / W;
    else if (r.aspectMode == kAspectHeightLeads)
        A = B / (H / W);

    A = ClampDestinationPixels(A);
    B = ClampDestinationPixels(B);

    WriteSizeOutput(out.pixelWidth, out.pixelWidthUnit, kGroupPixelSize, v[kValuePixelWidth],
                    u[kValuePixelWidth], A, kUnitPixels, W);
    WriteSizeOutput(out.pixelHeight, out.pixelHeightUnit, kGroupPixelSize, v[kValuePixelHeight],
                    u[kValuePixelHeight], B, kUnitPixels, H);
    WriteSizeOutput(out.printWidth, out.printWidthUnit, kGroupPrintSize, v[kValuePrintWidth],
                    u[kValuePrintWidth], A / res, kUnitInches, Win);
    WriteSizeOutput(out.printHeight, out.printHeightUnit, kGroupPrintSize, v[kValuePrintHeight],
                    u[kValuePrintHeight], B / res, kUnitInches, Hin);
    WriteResolutionOutput(out.resolution, out.resolutionUnit, res, resolution);
}

bool IsSizeRequestValid(const double (&values)[kSizeValueCount], AspectMode mode) {
    const bool a = IsSizeValueSet(values[kValuePixelWidth]);
    const bool b = IsSizeValueSet(values[kValuePixelHeight]);
    const bool c = IsSizeValueSet(values[kValuePrintWidth]);
    const bool d = IsSizeValueSet(values[kValuePrintHeight]);
    const bool r = IsSizeValueSet(values[kValueHorizontalResolution]) ||
                   IsSizeValueSet(values[kValueVerticalResolution]);
    if (!a && !b && !c && !d && !r)
        return true;
    if ((a && c && r) || (b && d && r) || (a && b && c && d))
        return false;
    const bool width = a || c;
    const bool height = b || d;
    switch (mode) {
    case kAspectOff:
        return (width && height) || r;
    case kAspectWidthLeads:
        return width && !height;
    case kAspectHeightLeads:
        return height && !width;
    default:
        return true;
    }
}

int DestinationPixelsToInt(double pixels) {
    if (std::isnan(pixels))
        return 0;
    const double rounded = pixels + 0.5;
    if (rounded >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (rounded <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(rounded);
}

bool IsPixelSizeTooLarge(int width, int height) {
    return static_cast<unsigned>(width) > kMaxPortableSide ||
           static_cast<unsigned>(height) > kMaxPortableSide;
}
