#pragma once

// The one computation that turns a document's six destination values, their units and its
// aspect mode, together with the source's output size and resolution, into the destination
// pixel size, print size and resolution. Nobody else computes a destination size.

#include "framework/Units.h"

// How the destination keeps the source's proportions.
using AspectMode = int;
constexpr AspectMode kAspectOff = 0;
constexpr AspectMode kAspectWidthLeads = 1;
constexpr AspectMode kAspectHeightLeads = 2;
constexpr AspectMode kAspectInitial = 3; // computed like kAspectOff

constexpr int kSizeValueCount = 6; // indexed by SizeValue
constexpr double kValueNotSet = -1.0;

// A value counts as set when it is not negative.
inline bool IsSizeValueSet(double value) {
    return value >= 0.0;
}

struct DestinationSizeRequest {
    unsigned sourceWidth = 0;      // output size of the source (crop, then turns)
    unsigned sourceHeight = 0;     // 0 when no source is open
    double sourceResolution = 0.0; // horizontal, dots per inch
    double values[kSizeValueCount] = {kValueNotSet, kValueNotSet, kValueNotSet,
                                      kValueNotSet, kValueNotSet, kValueNotSet};
    SizeUnit units[kSizeValueCount] = {kUnitNotSet, kUnitNotSet, kUnitNotSet,
                                       kUnitNotSet, kUnitNotSet, kUnitNotSet};
    AspectMode aspectMode = kAspectInitial;
};

// Where to write each output and in which unit; a null pointer skips the output, a unit that
// is not set means the default unit of the output's group.
struct DestinationSizeOutputs {
    double* pixelWidth = nullptr;
    SizeUnit pixelWidthUnit = kUnitNotSet;
    double* pixelHeight = nullptr;
    SizeUnit pixelHeightUnit = kUnitNotSet;
    double* printWidth = nullptr;
    SizeUnit printWidthUnit = kUnitNotSet;
    double* printHeight = nullptr;
    SizeUnit printHeightUnit = kUnitNotSet;
    double* resolution = nullptr;
    SizeUnit resolutionUnit = kUnitNotSet;
};

// The bounds of a computed destination side, which the window's pixel fields keep as well.
constexpr double kMinDestinationPixels = 1.0;
constexpr double kMaxDestinationPixels = 1000000.0;
double ClampDestinationPixels(double pixels);

// Without a source size (no source open) every pixel and print output is 0.
void ComputeDestinationSize(const DestinationSizeRequest& request,
                            const DestinationSizeOutputs& outputs);

// The source's resolution, or the 72 dots per inch the image library gives a file without one
// when none is known: a resolution of 0 never reaches a division.
double SourceDpiOrDefault(double dpi);

// The first set value (a print size, a resolution, or a pixel size that gives the resolution
// with a print size) that is no finite number above 0 in inches, dots per inch or pixels, or
// that gives a resolution that is none, within bounds that keep every size derived from it
// finite as well; -1 when there is none, or no source size to convert against. A print width
// of 1e-320% is 0 inches as a number, and the resolution it gives with a pixel width infinite;
// the computation counts the source's resolution instead of one that is no usable number.
SizeValue FindUnusableSizeValue(const DestinationSizeRequest& request);

// Whether the set values form a usable request in the aspect mode.
bool IsSizeRequestValid(const double (&values)[kSizeValueCount], AspectMode mode);

// The largest destination side every output format can hold.
constexpr unsigned kMaxPortableSide = 65500;
// Whole pixels of a computed size, rounded half up: NaN gives 0, values beyond int saturate.
int DestinationPixelsToInt(double pixels);
// Compares as unsigned, so a negative side counts as too large as well.
bool IsPixelSizeTooLarge(int width, int height);

// Normalisations of one set value into pixels, inches and dots per inch.
double PixelValueToPixels(double referencePixels, double value, SizeUnit unit);
double PrintValueToInches(double referenceInches, double value, SizeUnit unit);
double ResolutionToDpi(double referenceDpi, double value, SizeUnit unit);
// A value into another unit of its group; the reference of a percent target is the source's
// size in pixels, inches or dots per inch. 0 across groups or from a percent unit.
double ConvertSizeValue(double value, SizeUnit from, double reference, SizeUnit to);
