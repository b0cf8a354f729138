/*
 * Tests the unit helpers: the number formatter, how unit codes fall into groups, default units,
 * print-size and resolution conversions, the uncompressed image size, and short and long unit
 * names with their translations. The formatter cases run twice, once in the C locale and once
 * under a German locale. Because the expected texts are the same both times, the output cannot
 * follow the locale's comma separator. Each table test streams its case into the failure message,
 * so a failing row names itself.
 */
#include "framework/Units.h"
#include "framework/Translations.h"

#include "support/GermanLocale.h"

#include <cfloat>
#include <clocale>
#include <cstdio>
#include <gtest/gtest.h>
#include <locale>
#include <string>

namespace {

// The fields are the value, the minimum integer digits padded with leading zeros, the minimum
// decimals kept even when zero, and the most decimals printed before trailing zeros are trimmed.
// So 1.5 with minimum 2 gives 1.50, and 7.25 with 3 integer digits gives 007.25.
struct FormatCase {
    double value;
    int minIntegerDigits;
    int minDecimals;
    int decimals;
    const char* expected;
};

// Worked out by hand from the formatting rules.
const FormatCase kFormatCases[] = {
    {2.5, 0, 0, 3, "2.5"},
    {3, 0, 0, 3, "3"},
    {1.5, 0, 2, 3, "1.50"},
    {7.25, 3, 0, 2, "007.25"},
    {-7.25, 3, 0, 2, "-007.25"},
    {2.675, 0, 0, 2, "2.68"}, // the double lies just below the half
    {0.125, 0, 0, 2, "0.13"}, // an exact half rounds up after the nudge
    {2.5, 0, 0, 0, "3"},
    {-2.5, 0, 0, 0, "-3"},
    {0.5, 0, 0, 0, "1"},
    {1e-13, 0, 0, 3, "0"},
    {-1e-12, 0, 0, 3, "0"}, // the bound itself counts as zero
    {-1e-13, 0, 2, 3, "0.00"},
    {-0.001, 0, 0, 2, "-0"}, // rounds to zero but keeps its sign
    {0, 0, 2, 3, "0.00"},
    {0, 3, 0, 2, "000"},
    {99.999, 0, 0, 2, "100"},
    {1234.5678, 0, 0, 0, "1235"},
    {1234.5678, 2, 1, 1, "1234.6"},
    {0.1, 0, 0, 3, "0.1"},
    {-0.75, 2, 3, 3, "-00.750"},
    {5, 4, 0, 0, "0005"},
    {-5, 4, 0, 0, "-0005"},
    {300, 0, 0, 3, "300"},
    {72.0 / 25.4, 0, 0, 3, "2.835"},
    {1.0005, 0, 0, 3, "1.001"},
    {12.3, 0, 5, 3, "12.300"}, // more minimum decimals than decimals keeps all printed
};

// Runs every formatter case in whatever locale is current. The context names that locale in any
// failure.
void ExpectFormatCases(const char* context) {
    for (const FormatCase& c : kFormatCases) {
        EXPECT_EQ(FormatNumber(c.value, c.minIntegerDigits, c.minDecimals, c.decimals), c.expected)
            << context << ": " << c.value << " (" << c.minIntegerDigits << ", " << c.minDecimals
            << ", " << c.decimals << ")";
    }
}

TEST(FormatNumberTest, WorkedCases) {
    ExpectFormatCases("C locale");
}

// The two integers act as minimum decimals and decimals. So 3 and 3 give -7.250 without leading
// zeros, and 0 and 3 let 0.25 keep just its two digits.
TEST(FormatNumberTest, DefaultHasNoMinimumOfIntegerDigits) {
    EXPECT_EQ(FormatNumberDefault(0.25, 0, 3), "0.25");
    EXPECT_EQ(FormatNumberDefault(-7.25, 3, 3), "-7.250");
}

// The text of "%.Nf" in the C locale, the way the formatter prints before trimming.
std::string PrintedInC(double value, int decimals) {
    // 400 characters hold DBL_MAX printed whole, 309 digits plus a sign. They also hold 0.5 at 300
    // decimals, which is 302 characters.
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

TEST(FormatNumberTest, HugeValuesAndLongPaddingNeedNoFixedBuffer) {
    struct Case {
        double value;
        int decimals;
    };
    for (const Case& c : {Case{1e300, 3}, Case{-1e300, 0}, Case{DBL_MAX, 3}, Case{-DBL_MAX, 2}}) {
        // Whole numbers: every decimal is a trailing zero and goes, the point too.
        std::string expected = PrintedInC(c.value, 0);
        const wxString text = FormatNumber(c.value, 0, 0, c.decimals);
        EXPECT_EQ(text, expected) << c.value;
        // 1e300 alone prints 301 digits. Requiring more than 300 characters shows the text is not
        // cut to a short buffer.
        EXPECT_GT(text.length(), 300u);
    }
    // 400 minimum integer digits: the sign comes first, and 399 zeros pad the single digit 1 up to
    // 400 digits.
    const wxString padded = FormatNumber(-1.5, 400, 0, 1);
    EXPECT_EQ(padded, "-" + std::string(399, '0') + "1.5");
    // Every decimal kept: the nudge itself shows.
    const wxString manyDecimals = FormatNumber(0.5, 0, 300, 300);
    // The expected text adds 1e-12 to 0.5 before printing, matching the formatter's nudge, so at
    // 300 decimals the digits of that offset appear. The length 302 is "0." plus 300 digits.
    EXPECT_EQ(manyDecimals, PrintedInC(0.5 + 1e-12, 300));
    EXPECT_EQ(manyDecimals.length(), 302u);
}

TEST(FormatNumberTest, IgnoresAGermanLocale) {
    GermanLocale german;
    // A machine without the locale must not pass this test untested.
    ASSERT_TRUE(german.Active())
        << "the locale de_DE.UTF-8 is missing; generate it with locale-gen";
    // The German locale stays active for the whole call, so every case compares against the
    // C-locale texts with a dot.
    ExpectFormatCases("de_DE.UTF-8");
    // Whole numbers print without a separator in either locale.
    EXPECT_EQ(FormatNumber(1e300, 0, 0, 3), PrintedInC(1e300, 0));
}

TEST(UnitsTest, ClassificationOfEveryCode) {
    struct Case {
        SizeUnit unit;
        UnitGroup group;
        bool set;
        bool percent;
        bool resolution;
    };
    // Codes 0 to 10 are the defined units. 0 and 1 are pixel size, 2 to 7 print size, 8 to 10
    // resolution, and the last code of each group is its percent unit. -1 and codes from 11 up
    // belong to no group and count as unset. Since IsAbsoluteUnit must be the exact negation of
    // IsPercentUnit, they also count as absolute.
    const Case cases[] = {
        {-1, kGroupNone, false, false, false},    {0, kGroupPixelSize, true, false, false},
        {1, kGroupPixelSize, true, true, false},  {2, kGroupPrintSize, true, false, false},
        {3, kGroupPrintSize, true, false, false}, {4, kGroupPrintSize, true, false, false},
        {5, kGroupPrintSize, true, false, false}, {6, kGroupPrintSize, true, false, false},
        {7, kGroupPrintSize, true, true, false},  {8, kGroupResolution, true, false, true},
        {9, kGroupResolution, true, false, true}, {10, kGroupResolution, true, true, true},
        {11, kGroupNone, false, false, false},    {12, kGroupNone, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetUnitGroup(c.unit), c.group) << c.unit;
        EXPECT_EQ(IsUnitSet(c.unit), c.set) << c.unit;
        EXPECT_EQ(IsPercentUnit(c.unit), c.percent) << c.unit;
        EXPECT_EQ(IsAbsoluteUnit(c.unit), !c.percent) << c.unit;
        EXPECT_EQ(IsResolutionUnit(c.unit), c.resolution) << c.unit;
    }
}

TEST(UnitsTest, DefaultsAndDestinationValues) {
    // Groups 0, 1 and 2 default to pixels, inches and dots per inch. Any other group code, -1
    // included, falls back to pixels.
    const std::pair<UnitGroup, SizeUnit> defaults[] = {{0, kUnitPixels},      {1, kUnitInches},
                                                       {2, kUnitDotsPerInch}, {3, kUnitPixels},
                                                       {7, kUnitPixels},      {-1, kUnitPixels}};
    for (const auto& [group, unit] : defaults)
        EXPECT_EQ(DefaultUnitOfGroup(group), unit) << group;
    EXPECT_EQ(DefaultPixelUnit(), 0);
    // The print default is code 4, which the print list shows as inch, and the resolution default
    // is code 8, dots per inch.
    EXPECT_EQ(DefaultPrintUnit(), 4);
    EXPECT_EQ(DefaultResolutionUnit(), 8);
    EXPECT_EQ(GetDefaultResolutionUnit(), 8);

    // Size value indexes come two per group, in group order, and the even index of each pair is
    // the width.
    const UnitGroup groups[] = {0, 0, 1, 1, 2, 2};
    const bool widths[] = {true, false, true, false, true, false};
    for (SizeValue index = 0; index < 6; ++index) {
        EXPECT_EQ(GetSizeValueGroup(index), groups[index]) << index;
        EXPECT_EQ(IsWidthValue(index), widths[index]) << index;
    }
}

// A value, its source and target unit, and the expected result. The print and resolution
// conversion tables share this row type.
struct Conversion {
    double value;
    SizeUnit from;
    SizeUnit to;
    double expected;
};

TEST(UnitsTest, PrintSizeConversions) {
    struct Case {
        double value;
        SizeUnit unit;
        double inches;
    };
    // 25.4 mm, 2.54 cm, 6 picas and 72 points each make one inch. Every unit outside the print
    // group gives 0 inches, and so does print percent, although it belongs to the print group.
    const Case toInches[] = {
        {25.4, kUnitMillimetres, 1}, {5.08, kUnitCentimetres, 2}, {3, kUnitInches, 3},
        {6, kUnitPicas, 1},          {144, kUnitPoints, 2},       {10, kUnitPixels, 0},
        {50, kUnitPixelPercent, 0},  {50, kUnitPrintPercent, 0},  {300, kUnitDotsPerInch, 0},
        {1, kUnitNotSet, 0},
    };
    for (const Case& c : toInches)
        EXPECT_NEAR(ToInches(c.value, c.unit), c.inches, 1e-12) << c.value << " in unit " << c.unit;

    // The conversion goes through inches: 3 picas are 0.5 inch, and 0.5 times 25.4 gives 12.7 mm.
    // With an unset target the result stays in inches, just as with a pixel target.
    const Conversion conversions[] = {
        {1, kUnitInches, kUnitPoints, 72},
        {254, kUnitMillimetres, kUnitCentimetres, 25.4},
        {3, kUnitPicas, kUnitMillimetres, 12.7},
        {36, kUnitPoints, kUnitPicas, 3},
        {2.54, kUnitCentimetres, kUnitInches, 1},
        {25.4, kUnitMillimetres, kUnitPixels, 1}, // a non-print target stays in inches
        {25.4, kUnitMillimetres, kUnitNotSet, 1},
        {100, kUnitPixels, kUnitMillimetres, 0}, // a non-print source has no inches
        {100, kUnitPrintPercent, kUnitInches, 0},
    };
    for (const Conversion& c : conversions) {
        EXPECT_NEAR(ConvertPrintUnit(c.value, c.from, c.to), c.expected, 1e-12)
            << c.value << " from " << c.from << " to " << c.to;
    }
    // Pixels divided by dots per inch give inches, which are then converted. 600 pixels at 200 dpi
    // are 3 inches, or 216 points, and 300 at 300 dpi are one inch, or 25.4 mm.
    EXPECT_NEAR(PixelsToPrintSize(300, 300, kUnitMillimetres), 25.4, 1e-12);
    EXPECT_NEAR(PixelsToPrintSize(600, 200, kUnitPoints), 216, 1e-12);
    EXPECT_NEAR(PixelsToPrintSize(150, 300, kUnitInches), 0.5, 1e-12);
}

TEST(UnitsTest, ResolutionAndPercentConversions) {
    // 254 dpi divided by 2.54 cm per inch gives 100 dots per cm. A millimetre source is read as
    // dots per inch, so it converts the same way.
    const Conversion conversions[] = {
        {254, kUnitDotsPerInch, kUnitDotsPerCentimetre, 100},
        {100, kUnitDotsPerCentimetre, kUnitDotsPerInch, 254},
        {300, kUnitPixels, kUnitDotsPerInch, 300}, // not a resolution unit: counts as dpi
        {254, kUnitMillimetres, kUnitDotsPerCentimetre, 100},
        {300, kUnitDotsPerInch, kUnitDotsPerInch, 300},
        {118, kUnitDotsPerCentimetre, kUnitDotsPerCentimetre, 118},
    };
    for (const Conversion& c : conversions) {
        EXPECT_NEAR(ConvertResolutionUnit(c.value, c.from, c.to), c.expected, 1e-9)
            << c.value << " from " << c.from << " to " << c.to;
    }
    // The first argument is the whole and the second the part. 50 of 200 is 25 percent, 1280 of
    // 640 is 200 percent, and PercentToValue turns 25 percent of 200 back into 50.
    EXPECT_DOUBLE_EQ(ValueToPercent(200, 50), 25);
    EXPECT_DOUBLE_EQ(PercentToValue(200, 25), 50);
    EXPECT_DOUBLE_EQ(ValueToPercent(640, 1280), 200);
}

TEST(UnitsTest, UncompressedImageSizeRoundsBitsToTheNearestByte) {
    struct Case {
        int width;
        int height;
        PixelFormat format;
        uint64_t bytes;
    };
    // Bits are width times height times bits per pixel, rounded half up to bytes: 100 x 50 at 24
    // bits is 120000 bits, or 15000 bytes. The 65500 square at 48 bits is 4290250000 pixels times
    // 6 bytes, which needs 64-bit arithmetic. The -1 by -1 row expects the saturated UINT64_MAX.
    const Case cases[] = {
        {100, 50, PF_RGB_24, 15000},
        {640, 480, PF_ARGB_32, 1228800},
        {3, 1, PF_GRAY_1, 0},     // 3 bits: 0.375 + 0.5 truncates to 0
        {5, 1, PF_GRAY_1, 1},     // 5 bits: 0.625 + 0.5 gives 1
        {12, 1, PF_GRAY_1, 2},    // 12 bits: 1.5 + 0.5 gives 2
        {1, 1, PF_GRAY_4, 1},     // half a byte rounds up
        {7, 3, PF_PALETTE_4, 11}, // 84 bits: 10.5 + 0.5
        {65500, 65500, PF_RGB_48, 25741500000ULL},
        {0, 100, PF_RGB_24, 0},
        {-1, 1, PF_GRAY_8, 4294967295ULL}, // the width counts as unsigned
        {100, 100, 1, 0},                  // no format: no bits
        {-1, -1, PF_ARGB_64, UINT64_MAX},  // beyond 64 bits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UncompressedImageSize(c.width, c.height, c.format), c.bytes)
            << c.width << " x " << c.height << " format " << c.format;
    }
}

TEST(UnitsTest, NamesShortAndLong) {
    const char* const shortNames[] = {"pixels", "%", "mm",  "cm",   "inch", "pica",
                                      "point",  "%", "dpi", "dpcm", "%"};
    const char* const longNames[] = {"pixels",        "percent",     "mm",     "cm",
                                     "inch",          "pica",        "point",  "percent",
                                     "dots per inch", "dots per cm", "percent"};
    // Unit codes index both name tables directly. The three percent units share the short "%" and
    // the long "percent".
    for (SizeUnit unit = 0; unit <= 10; ++unit) {
        EXPECT_EQ(UnitName(unit, true), shortNames[unit]) << unit;
        EXPECT_EQ(UnitName(unit, false), longNames[unit]) << unit;
    }
    // Codes outside 0 to 10, on either side, get an empty name in both forms.
    for (SizeUnit unit : {11, 12, -1}) {
        EXPECT_EQ(UnitName(unit, true), "") << unit;
        EXPECT_EQ(UnitName(unit, false), "") << unit;
    }
}

TEST(UnitsTest, OnlyLongNamesAreTranslated) {
    static const LanguageInfo languages[] = {{"English", "English", "en_GB"},
                                             {"German", "Deutsch", "de_DE"}};
    static const char* const english[] = {"dots per inch", "percent", "pixels"};
    static const char* const german[] = {"Punkte pro Zoll", "Prozent", "Pixel"};
    static const char* const* const rows[] = {english, german};
    // Two languages of three rows each, with the English row as the key. Language 1 is German.
    static const TranslationTable table = {languages, 2, rows, 3};
    UseTranslationTable(table);
    SetLanguage(1);
    // Long names found in the table are translated, while short names like "pixels" and "dpi" stay
    // as they are. A long name with no row, such as mm, keeps its English text.
    EXPECT_EQ(UnitName(kUnitPixels, false), "Pixel");
    EXPECT_EQ(UnitName(kUnitPixels, true), "pixels");
    EXPECT_EQ(UnitName(kUnitDotsPerInch, false), "Punkte pro Zoll");
    EXPECT_EQ(UnitName(kUnitDotsPerInch, true), "dpi");
    EXPECT_EQ(UnitName(kUnitResolutionPercent, false), "Prozent");
    EXPECT_EQ(UnitName(kUnitResolutionPercent, true), "%");
    EXPECT_EQ(UnitName(kUnitMillimetres, false), "mm") << "no translation: English";
    // Puts the built-in table back, so tests that run after this one translate as usual.
    UseTranslationTable(BuiltInTranslationTable());
}

} // namespace
