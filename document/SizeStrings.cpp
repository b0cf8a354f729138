/*
 * Reads typed sizes and resolutions such as "12.5cm", "50%" or a named dimension into a number and
 * a SizeUnit, and formats values as mixed fractions. ParseSizeValue has SplitValueAndUnit separate
 * the number from the unit word, or take a named dimension's width and unit whole. The word is
 * then mapped by prefix through kUnitWordTable in ParseUnitWord, and AdjustUnitToGroup fits the
 * unit to the field's group. ParseResolutionValue refuses zero and turns any percent unit into
 * resolution percent.
 */
#include "document/SizeStrings.h"

#include "document/Dimension.h"
#include "framework/DecimalNumber.h"

#include <cmath>
#include <iterator>
#include <string>

namespace {

struct UnitWord {
    const char* word;
    SizeUnit unit;
};

// Searched in order for the first word that begins with the given one. The
// last two rows are shadowed by "%" and "percentage" above them; resolution
// percent comes from ParseResolutionValue instead.
constexpr UnitWord kUnitWordTable[] = {
    {"pixel", kUnitPixels},
    {"pr%", kUnitPrintPercent},
    {"print%", kUnitPrintPercent},
    {"pr-percentage", kUnitPrintPercent},
    {"prpercentage", kUnitPrintPercent},
    {"print-percentage", kUnitPrintPercent},
    {"printpercentage", kUnitPrintPercent},
    {"%", kUnitPixelPercent},
    {"percentage", kUnitPixelPercent},
    {"mm", kUnitMillimetres},
    {"millimeter", kUnitMillimetres},
    {"milimeter", kUnitMillimetres},
    {"cm", kUnitCentimetres},
    {"centimeter", kUnitCentimetres},
    {"inch", kUnitInches},
    {"pica", kUnitPicas},
    {"point", kUnitPoints},
    {"dotsperinch", kUnitDotsPerInch},
    {"dpinch", kUnitDotsPerInch},
    {"dotspercentimeter", kUnitDotsPerCentimetre},
    {"dpcm", kUnitDotsPerCentimetre},
    {"dotspercm", kUnitDotsPerCentimetre},
    {"%", kUnitResolutionPercent},
    {"percentage", kUnitResolutionPercent},
};

constexpr int kLargestFractionDenominator = 9;
constexpr int kFractionFallbackDecimals = 3;

bool IsAsciiDigit(wxUniChar c) {
    return c >= '0' && c <= '9';
}

bool IsAsciiLetter(wxUniChar c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiPunctuation(wxUniChar c) {
    return c.IsAscii() && c > ' ' && c < 0x7f && !IsAsciiDigit(c) && !IsAsciiLetter(c);
}

// Names in other languages carry letters beyond ASCII; they all count as
// letters so that the reduction does not depend on the user's locale.
bool IsLetterOrDigit(wxUniChar c) {
    return !c.IsAscii() || IsAsciiDigit(c) || IsAsciiLetter(c);
}

bool IsNumberAcceptable(double number, bool allowZero) {
    return number > 0.0 || (allowZero && number == 0.0);
}

} // namespace

// Denominators are tried from 2 upward, so 0.5 is written 1/2, never 2/4. The fraction must equal
// numerator/denominator exactly as doubles: 2.75 gives "2 3/4". A whole number has fraction 0,
// which no numerator matches, so it falls back to FormatNumber, as do infinities, NaN and whole
// parts too large for an int.
wxString FormatMixedFraction(double value) {
    const double whole = std::floor(value);
    if (std::isfinite(value) && std::fabs(whole) < 2147483647.0) {
        const double fraction = value - whole;
        for (int denominator = 2; denominator <= kLargestFractionDenominator; ++denominator) {
            for (int numerator = 1; numerator < denominator; ++numerator) {
                if (static_cast<double>(numerator) / static_cast<double>(denominator) == fraction)
                    return wxString::Format("%d %u/%u", static_cast<int>(whole),
                                            static_cast<unsigned>(numerator),
                                            static_cast<unsigned>(denominator));
            }
        }
    }
    return FormatNumber(value, 0, 0, kFractionFallbackDecimals);
}

// For example "A4 Sheet" becomes "A4Sheet".
wxString KeepAlphanumerics(const wxString& text) {
    wxString kept;
    for (wxUniChar c : text) {
        if (IsLetterOrDigit(c))
            kept += c;
    }
    return kept;
}

// In the print-size group pixels become inches and pixel percent print percent; in the resolution
// group any non-resolution unit becomes dots per inch; all else passes unchanged.
SizeUnit AdjustUnitToGroup(SizeUnit unit, UnitGroup group) {
    if (group == kGroupPrintSize) {
        if (unit == kUnitPixels)
            return kUnitInches;
        if (unit == kUnitPixelPercent)
            return kUnitPrintPercent;
    } else if (group == kGroupResolution && !IsResolutionUnit(unit)) {
        return kUnitDotsPerInch;
    }
    return unit;
}

// The first row whose word starts with the typed one wins: "in" gives inch, "pr" gives "pr%", "c"
// gives "cm". A word matching no row, or an empty one, gives pixels.
void ParseUnitWord(const wxString& word, SizeUnit& unit, UnitGroup group) {
    const wxString wanted = word.Lower();
    SizeUnit found = kUnitPixels;
    for (const UnitWord& entry : kUnitWordTable) {
        if (wxString::FromAscii(entry.word).StartsWith(wanted)) {
            found = entry.unit;
            break;
        }
    }
    unit = AdjustUnitToGroup(found, group);
}

bool SplitValueAndUnit(const wxString& text, double& value, wxString& unitWord, SizeUnit& namedUnit,
                       bool allowZero) {
    // A failure leaves value untouched, except that empty text sets it to 0.
    namedUnit = kUnitNotSet;
    if (text.empty()) {
        value = 0.0;
        return false;
    }

    wxString work = text.Lower();
    // Every "%" is removed and recorded as the unit word, so "50%" is then read as the plain
    // number 50.
    if (work.Replace("%", wxEmptyString) > 0)
        unitWord = "%";
    work.Trim(true).Trim(false);

    double number = 0.0;
    if (ReadDecimalNumber(work, number)) {
        // A zero or negative number, or NaN, is refused; zero only passes with allowZero.
        if (!IsNumberAcceptable(number, allowZero))
            return false;
        value = number;
        return true;
    }

    // Looked up before the text is split, so that names with digits ("A4 Sheet") stay whole.
    if (const Dimension* named = FindDimensionByName(work)) {
        value = named->GetWidth();
        namedUnit = named->GetUnit();
        unitWord = UnitName(namedUnit, false);
        return true;
    }

    wxString word;
    wxString numberText;
    // Digits and dots become spaces in the unit word; digits and ASCII punctuation make up the
    // number text. "12.5cm" gives the word "cm" and the number 12.5, while "-3cm" gives -3.
    for (wxUniChar c : work) {
        word += IsAsciiDigit(c) || c == '.' ? wxUniChar(' ') : c;
        if (IsAsciiDigit(c) || IsAsciiPunctuation(c))
            numberText += c;
    }
    unitWord = word.Trim(true).Trim(false);
    // Here the number must be above zero, NaN failing too, whatever allowZero says.
    if (!ReadDecimalNumber(numberText, number) || !(number > 0.0))
        return false;
    value = number;
    return true;
}

// Returns 0 on success; on kSizeTextUnreadable unit is left as it was.
int ParseSizeValue(const wxString& text, double& value, SizeUnit& unit, UnitGroup group,
                   bool allowZero) {
    wxString unitWord;
    SizeUnit namedUnit = kUnitNotSet;
    if (!SplitValueAndUnit(text, value, unitWord, namedUnit, allowZero))
        return kSizeTextUnreadable;
    if (namedUnit != kUnitNotSet)
        unit = AdjustUnitToGroup(namedUnit, group);
    else
        ParseUnitWord(unitWord, unit, group);
    return 0;
}

// Zero is refused here; a percent unit the parse settles on becomes resolution percent.
int ParseResolutionValue(const wxString& text, double& value, SizeUnit& unit, UnitGroup group) {
    const int result = ParseSizeValue(text, value, unit, group, false);
    if (result == 0 && IsPercentUnit(unit))
        unit = kUnitResolutionPercent;
    return result;
}
