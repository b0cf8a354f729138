#pragma once

// Units of destination sizes and resolutions, the conversions between them, their
// names, and the one number formatter for everything shown or stored as text.

#include "imagelib/PixelFormat.h"

#include <cstdint>
#include <wx/string.h>

using SizeUnit = int;
constexpr SizeUnit kUnitPixels = 0;
constexpr SizeUnit kUnitPixelPercent = 1; // of the source pixel size
constexpr SizeUnit kUnitMillimetres = 2;
constexpr SizeUnit kUnitCentimetres = 3;
constexpr SizeUnit kUnitInches = 4;
constexpr SizeUnit kUnitPicas = 5;
constexpr SizeUnit kUnitPoints = 6;
constexpr SizeUnit kUnitPrintPercent = 7; // of the source print size
constexpr SizeUnit kUnitDotsPerInch = 8;
constexpr SizeUnit kUnitDotsPerCentimetre = 9;
constexpr SizeUnit kUnitResolutionPercent = 10; // of the source resolution
constexpr SizeUnit kUnitNotSet = 11;            // also the separator rows of the common sizes

using UnitGroup = int;
constexpr UnitGroup kGroupPixelSize = 0;
constexpr UnitGroup kGroupPrintSize = 1;
constexpr UnitGroup kGroupResolution = 2;
constexpr UnitGroup kGroupNone = 3;

// Index of a document's six destination values.
using SizeValue = int;
constexpr SizeValue kValuePixelWidth = 0;
constexpr SizeValue kValuePixelHeight = 1;
constexpr SizeValue kValuePrintWidth = 2;
constexpr SizeValue kValuePrintHeight = 3;
constexpr SizeValue kValueHorizontalResolution = 4;
constexpr SizeValue kValueVerticalResolution = 5;

UnitGroup GetUnitGroup(SizeUnit unit);
bool IsUnitSet(SizeUnit unit); // codes 0-10
bool IsPercentUnit(SizeUnit unit);
bool IsAbsoluteUnit(SizeUnit unit); // not a percent unit; "not set" included
bool IsResolutionUnit(SizeUnit unit);
SizeUnit DefaultUnitOfGroup(UnitGroup group);
SizeUnit DefaultPixelUnit();
SizeUnit DefaultPrintUnit();
SizeUnit DefaultResolutionUnit();
SizeUnit GetDefaultResolutionUnit();
UnitGroup GetSizeValueGroup(SizeValue index);
bool IsWidthValue(SizeValue index);

double ValueToPercent(double reference, double value);
double PercentToValue(double reference, double percent);
// A print size in inches; 0 for a unit that is no absolute print unit.
double ToInches(double value, SizeUnit unit);
// Into inches for a target that is no absolute print unit.
double ConvertPrintUnit(double value, SizeUnit from, SizeUnit to);
double PixelsToPrintSize(double pixels, double dpi, SizeUnit unit);
// A source that is no resolution unit counts as dots per inch.
double ConvertResolutionUnit(double value, SizeUnit from, SizeUnit to);

// Bytes of the pixels without row padding, rounded to the nearest byte; the
// sizes count as unsigned, and a product beyond 64 bits gives the largest value.
uint64_t UncompressedImageSize(int width, int height, PixelFormat format);

// The short or long name; long names are translated, short ones never.
wxString UnitName(SizeUnit unit, bool shortName);

// Fixed-point text with at most `decimals` decimals, trailing zeros dropped down
// to `minDecimals`, and zeros put in front up to `minIntegerDigits`. Always with
// a full stop, whatever the user's locale.
wxString FormatNumber(double value, int minIntegerDigits, int minDecimals, int decimals);
wxString FormatNumberDefault(double value, int minDecimals, int decimals);
