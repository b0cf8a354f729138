/*
 * Sorts unit codes into groups by numeric range, converts values, names units and turns numbers
 * into text. Print sizes convert through inches: divide by the source's count per inch, multiply
 * by the target's. A source outside the print units gives 0, and a target outside them stays in
 * inches. Resolutions convert only by the dpi/dpcm factor. FormatNumber prints with std::to_chars,
 * so the locale plays no part, then pads and trims the text itself.
 */
#include "framework/Units.h"

#include "framework/Translations.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kCentimetresPerInch = 2.54;
constexpr double kPicasPerInch = 6.0;
constexpr double kPointsPerInch = 72.0;

// Moves values off exact binary halves so that printing rounds them up.
constexpr double kFormatNudge = 1e-12;

// Print units per inch; 1 for everything else, which so stays in inches.
double UnitsPerInch(SizeUnit unit) {
    switch (unit) {
    case kUnitMillimetres:
        return kMillimetresPerInch;
    case kUnitCentimetres:
        return kCentimetresPerInch;
    case kUnitPicas:
        return kPicasPerInch;
    case kUnitPoints:
        return kPointsPerInch;
    default:
        return 1.0;
    }
}

struct UnitNames {
    const char* shortName;
    const char* longName;
};

// Indexed by unit code, so the 11 rows must keep the order of kUnitPixels through
// kUnitResolutionPercent; UnitName checks the index with IsUnitSet.
constexpr UnitNames kUnitNames[] = {
    {"pixels", "pixels"},     {"%", "percent"},        {"mm", "mm"},       {"cm", "cm"},
    {"inch", "inch"},         {"pica", "pica"},        {"point", "point"}, {"%", "percent"},
    {"dpi", "dots per inch"}, {"dpcm", "dots per cm"}, {"%", "percent"},
};

// The value printed like "%.Nf" in the C locale, however long the text gets.
std::string PrintFixed(double value, int decimals) {
    // Room for the decimals plus 32; when a value like 1e300 needs more, to_chars fails and the
    // buffer doubles until the text fits.
    std::string text(static_cast<size_t>(decimals) + 32, '\0');
    for (;;) {
        const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                          std::chars_format::fixed, decimals);
        if (result.ec == std::errc()) {
            text.resize(static_cast<size_t>(result.ptr - text.data()));
            return text;
        }
        text.resize(text.size() * 2);
    }
}

} // namespace

UnitGroup GetUnitGroup(SizeUnit unit) {
    if (unit == kUnitPixels || unit == kUnitPixelPercent)
        return kGroupPixelSize;
    if (unit >= kUnitMillimetres && unit <= kUnitPrintPercent)
        return kGroupPrintSize;
    if (unit >= kUnitDotsPerInch && unit <= kUnitResolutionPercent)
        return kGroupResolution;
    return kGroupNone;
}

bool IsUnitSet(SizeUnit unit) {
    // The unsigned cast turns a negative code into a huge one, so one comparison rejects both
    // ends.
    return static_cast<unsigned>(unit) <= static_cast<unsigned>(kUnitResolutionPercent);
}

bool IsPercentUnit(SizeUnit unit) {
    return unit == kUnitPixelPercent || unit == kUnitPrintPercent || unit == kUnitResolutionPercent;
}

bool IsAbsoluteUnit(SizeUnit unit) {
    return !IsPercentUnit(unit);
}

bool IsResolutionUnit(SizeUnit unit) {
    return GetUnitGroup(unit) == kGroupResolution;
}

SizeUnit DefaultUnitOfGroup(UnitGroup group) {
    switch (group) {
    case kGroupPrintSize:
        return kUnitInches;
    case kGroupResolution:
        return kUnitDotsPerInch;
    // Any other group, kGroupNone included, gets pixels.
    default:
        return kUnitPixels;
    }
}

SizeUnit DefaultPixelUnit() {
    return DefaultUnitOfGroup(kGroupPixelSize);
}
SizeUnit DefaultPrintUnit() {
    return DefaultUnitOfGroup(kGroupPrintSize);
}
SizeUnit DefaultResolutionUnit() {
    return DefaultUnitOfGroup(kGroupResolution);
}
SizeUnit GetDefaultResolutionUnit() {
    return DefaultResolutionUnit();
}

UnitGroup GetSizeValueGroup(SizeValue index) {
    if (index < kValuePixelWidth || index > kValueVerticalResolution)
        return kGroupNone;
    // Widths and heights pair up with the group codes: values 0-1 give group 0, 2-3 group 1, 4-5
    // group 2.
    return index / 2;
}

bool IsWidthValue(SizeValue index) {
    return index == kValuePixelWidth || index == kValuePrintWidth ||
           index == kValueHorizontalResolution;
}

double ValueToPercent(double reference, double value) {
    return value * 100.0 / reference;
}

double PercentToValue(double reference, double percent) {
    return reference * percent / 100.0;
}

double ToInches(double value, SizeUnit unit) {
    switch (unit) {
    case kUnitMillimetres:
    case kUnitCentimetres:
    case kUnitInches:
    case kUnitPicas:
    case kUnitPoints:
        // 25.4 mm / 25.4 gives 1 inch; 12 picas / 6 gives 2 inches.
        return value / UnitsPerInch(unit);
    default:
        return 0.0;
    }
}

double ConvertPrintUnit(double value, SizeUnit from, SizeUnit to) {
    // 10 cm / 2.54 * 25.4 gives 100 mm.
    return ToInches(value, from) * UnitsPerInch(to);
}

double PixelsToPrintSize(double pixels, double dpi, SizeUnit unit) {
    // 300 pixels at 150 dpi are 2 inches, 50.8 in millimetres.
    return ConvertPrintUnit(pixels / dpi, kUnitInches, unit);
}

double ConvertResolutionUnit(double value, SizeUnit from, SizeUnit to) {
    if (!IsResolutionUnit(from))
        from = kUnitDotsPerInch;
    if (from == to)
        return value;
    // From dpi divides by 2.54 (254 dpi gives 100 dpcm); any other source multiplies.
    return from == kUnitDotsPerInch ? value / kCentimetresPerInch : value * kCentimetresPerInch;
}

uint64_t UncompressedImageSize(int width, int height, PixelFormat format) {
    constexpr double kBytesPerBit = 0.125;
    constexpr double kTwoTo64 = 18446744073709551616.0;
    // Computed in double so the product cannot overflow; 10 x 1 pixels at 1 bit give 1.25 + 0.5,
    // truncated to 1 byte.
    const double bytes = static_cast<double>(static_cast<unsigned>(width)) *
                             static_cast<double>(static_cast<unsigned>(height)) *
                             static_cast<double>(static_cast<unsigned>(GetBitsPerPixel(format))) *
                             kBytesPerBit +
                         0.5;
    // Converting a double of 2^64 or more to uint64_t is undefined, hence the clamp first.
    return bytes >= kTwoTo64 ? UINT64_MAX : static_cast<uint64_t>(bytes);
}

wxString UnitName(SizeUnit unit, bool shortName) {
    if (!IsUnitSet(unit))
        return wxString();
    const UnitNames& names = kUnitNames[unit];
    return shortName ? wxString::FromUTF8(names.shortName) : translate(names.longName);
}

wxString FormatNumber(double value, int minIntegerDigits, int minDecimals, int decimals) {
    decimals = std::max(decimals, 0);
    const size_t minIntegers = static_cast<size_t>(std::max(minIntegerDigits, 0));
    const size_t minDecimalCount = static_cast<size_t>(std::max(minDecimals, 0));

    // Values within 1e-12 of zero print from an exact 0.0, so a tiny negative never shows a sign.
    // Others move away from zero, so 0.125 with 2 decimals prints 0.13 rather than a possible
    // 0.12.
    double nudged = 0.0;
    if (value < -kFormatNudge)
        nudged = value - kFormatNudge;
    else if (value > kFormatNudge)
        nudged = value + kFormatNudge;

    std::string text = PrintFixed(nudged, decimals);
    // The sign comes off so padding goes after it: -5 with three integer digits becomes "-005".
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        text.erase(0, 1);

    size_t point = text.find('.');
    const size_t integerDigits = point == std::string::npos ? text.size() : point;
    if (integerDigits < minIntegers) {
        text.insert(0, minIntegers - integerDigits, '0');
        point = text.find('.');
    }
    // Drops zeros beyond minDecimals, then a bare point: with minDecimals 0, "2.000" becomes "2"
    // and "2.500" becomes "2.5". Zero decimals print with no point at all.
    if (point != std::string::npos) {
        while (text.size() - point - 1 > minDecimalCount && text.back() == '0')
            text.pop_back();
        if (text.size() - point - 1 == 0)
            text.pop_back();
    }
    if (negative)
        text.insert(0, 1, '-');
    return wxString::FromAscii(text.c_str());
}

wxString FormatNumberDefault(double value, int minDecimals, int decimals) {
    return FormatNumber(value, 0, minDecimals, decimals);
}
