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

// The bounds of a print size in inches and of a resolution in dots per inch that the
// computation can work with: it divides by both and multiplies by what it divided, and within
// them nothing it derives overflows to infinity or vanishes to 0, in any unit.
constexpr double kSmallestMeasure = 1e-100;
constexpr double kLargestMeasure = 1e100;

bool IsUsableMeasure(double value) {
    return value >= kSmallestMeasure && value <= kLargestMeasure;
}

// Which values give the destination's resolution.
enum class DpiSource { Resolution, WidthPair, HeightPair, SourceImage };

DpiSource DestinationDpiSource(const double* v) {
    if (SetResolutionValue(v) >= 0)
        return DpiSource::Resolution;
    if (IsSizeValueSet(v[kValuePixelWidth]) && IsSizeValueSet(v[kValuePrintWidth]))
        return DpiSource::WidthPair;
    if (IsSizeValueSet(v[kValuePixelHeight]) && IsSizeValueSet(v[kValuePrintHeight]))
        return DpiSource::HeightPair;
    return DpiSource::SourceImage;
}

// The set values in pixels, inches and dots per inch, with the source's size they refer to.
struct NormalisedRequest {
    double W = 0.0;
    double H = 0.0;
    double resolution = 0.0; // the source's, in dots per inch
    double Win = 0.0;
    double Hin = 0.0;
    double pw = 0.0;
    double ph = 0.0;
    double pwIn = 0.0;
    double phIn = 0.0;
    DpiSource dpiSource = DpiSource::SourceImage;
    double res = 0.0; // the destination's, in dots per inch, before the aspect ratio applies
};

NormalisedRequest Normalise(const DestinationSizeRequest& r) {
    const double* v = r.values;
    const SizeUnit* u = r.units;
    NormalisedRequest n;
    n.W = static_cast<double>(r.sourceWidth);
    n.H = static_cast<double>(r.sourceHeight);
    n.resolution = SourceDpiOrDefault(r.sourceResolution);
    n.Win = n.W / n.resolution;
    n.Hin = n.H / n.resolution;

    auto valueOrZero = [v](SizeValue index) { return IsSizeValueSet(v[index]) ? v[index] : 0.0; };
    n.pw = PixelValueToPixels(n.W, valueOrZero(kValuePixelWidth), u[kValuePixelWidth]);
    n.ph = PixelValueToPixels(n.H, valueOrZero(kValuePixelHeight), u[kValuePixelHeight]);
    n.pwIn = PrintValueToInches(n.Win, valueOrZero(kValuePrintWidth), u[kValuePrintWidth]);
    n.phIn = PrintValueToInches(n.Hin, valueOrZero(kValuePrintHeight), u[kValuePrintHeight]);

    n.dpiSource = DestinationDpiSource(v);
    switch (n.dpiSource) {
    case DpiSource::Resolution: {
        const SizeValue set = SetResolutionValue(v);
        n.res = ResolutionToDpi(n.resolution, v[set], u[set]);
        break;
    }
    case DpiSource::WidthPair:
        n.res = n.pw / n.pwIn;
        break;
    case DpiSource::HeightPair:
        n.res = n.ph / n.phIn;
        break;
    case DpiSource::SourceImage:
        n.res = n.resolution;
        break;
    }
    return n;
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
    if (std::isnan(pixels) || pixels < kMinDestinationPixels)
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
        WriteResolutionOutput(out.resolution, out.resolutionUnit,
                              IsUsableMeasure(dpi) ? dpi : resolution, resolution);
        return;
    }

    const NormalisedRequest n = Normalise(r);
    const double W = n.W;
    const double H = n.H;
    // A resolution that is no usable number (FindUnusableSizeValue finds the value at fault)
    // gives way to the source's, and a print size that gave it with a pixel size to that pixel
    // size: no size or resolution shown is infinite or 0.
    const bool resUsable = IsUsableMeasure(n.res);
    const double res = resUsable ? n.res : resolution;
    const bool printWidthCounts =
        IsSizeValueSet(v[kValuePrintWidth]) && (resUsable || n.dpiSource != DpiSource::WidthPair);
    const bool printHeightCounts =
        IsSizeValueSet(v[kValuePrintHeight]) && (resUsable || n.dpiSource != DpiSource::HeightPair);

    double A = W * res / resolution;
    if (printWidthCounts)
        A = n.pwIn * res;
    else if (IsSizeValueSet(v[kValuePixelWidth]))
        A = n.pw;
    double B = H * res / resolution;
    if (printHeightCounts)
        B = n.phIn * res;
    else if (IsSizeValueSet(v[kValuePixelHeight]))
        B = n.ph;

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
                    u[kValuePrintWidth], A / res, kUnitInches, n.Win);
    WriteSizeOutput(out.printHeight, out.printHeightUnit, kGroupPrintSize, v[kValuePrintHeight],
                    u[kValuePrintHeight], B / res, kUnitInches, n.Hin);
    WriteResolutionOutput(out.resolution, out.resolutionUnit, res, resolution);
}

SizeValue FindUnusableSizeValue(const DestinationSizeRequest& r) {
    if (r.sourceWidth == 0 || r.sourceHeight == 0)
        return -1;
    const double* v = r.values;
    const NormalisedRequest n = Normalise(r);
    if (n.dpiSource == DpiSource::Resolution && !IsUsableMeasure(n.res))
        return SetResolutionValue(v);
    if (IsSizeValueSet(v[kValuePrintWidth]) && !IsUsableMeasure(n.pwIn))
        return kValuePrintWidth;
    if (IsSizeValueSet(v[kValuePrintHeight]) && !IsUsableMeasure(n.phIn))
        return kValuePrintHeight;
    if (IsUsableMeasure(n.res))
        return -1;
    // A pixel size and a print size that give no usable resolution together: the pixel size
    // when it is none itself (a vanishing or overflowing percentage), else the print size.
    if (n.dpiSource == DpiSource::WidthPair)
        return IsUsableMeasure(n.pw) ? kValuePrintWidth : kValuePixelWidth;
    if (n.dpiSource == DpiSource::HeightPair)
        return IsUsableMeasure(n.ph) ? kValuePrintHeight : kValuePixelHeight;
    return -1;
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
