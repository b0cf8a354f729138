/*
 * Tests the rules behind numeric edit fields. These parse text into a finite double with either a
 * decimal point or a comma, clamp to an inclusive range, and scale a key step by its modifier
 * keys. They also choose how many digits a size unit shows, and derive a unit's allowed range from
 * a pixel count, a reference size and a resolution.
 */
#include "framework/EditRangeRules.h"

#include "support/GermanLocale.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

struct ParseCase {
    const char* text;
    bool parses;
    double expected;
};

// Shared by the plain test and the German-locale test, so both must agree. A text passes only with
// at most one comma or point, no leading space, no exponent overflow and no hex.
const ParseCase kParseCases[] = {
    {"2.5", true, 2.5},    {"2,5", true, 2.5}, // the decimal comma is read as a point
    {"-12", true, -12.0},  {"1e3", true, 1000.0}, {"1,5e2", true, 150.0},
    {"abc", false, 0.0},   {"", false, 0.0},      {"1,2,3", false, 0.0},
    {"2.5,1", false, 0.0}, {" 3", false, 0.0},    {"nan", false, 0.0},
    {"inf", false, 0.0},   {"-inf", false, 0.0},  {"1e999", false, 0.0}, // no finite double
    {"0x10", false, 0.0},
};

TEST(EditRangeRulesTest, ParsesFiniteDecimalsWithPointOrComma) {
    for (const ParseCase& c : kParseCases) {
        // 77 marks an untouched output, since a failed parse must not write value.
        double value = 77.0;
        EXPECT_EQ(ParseEditText(c.text, value), c.parses) << c.text;
        EXPECT_DOUBLE_EQ(value, c.parses ? c.expected : 77.0) << c.text;
    }
}

TEST(EditRangeRulesTest, ParsesTheSameUnderACommaLocale) {
    // Under a locale whose decimal separator is the comma, the same table must give the same
    // answers, so parsing cannot lean on the process locale.
    GermanLocale german;
    ASSERT_TRUE(german.Active()) << "the German locale is needed for this test";
    for (const ParseCase& c : kParseCases) {
        double value = 77.0;
        EXPECT_EQ(ParseEditText(c.text, value), c.parses) << c.text;
        EXPECT_DOUBLE_EQ(value, c.parses ? c.expected : 77.0) << c.text;
    }
}

TEST(EditRangeRulesTest, ClampsToTheInclusiveRange) {
    struct Case {
        double value, min, max, expected;
    };
    const Case cases[] = {
        {5, 1, 10, 5},   {0, 1, 10, 1},    {11, 1, 10, 10},  {1, 1, 10, 1},
        {10, 1, 10, 10}, {-3, -5, -1, -3}, {-7, -5, -1, -5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClampToRange(c.value, c.min, c.max), c.expected) << c.value;
    }
}

TEST(EditRangeRulesTest, KeyStepsMultiplyTheirModifiers) {
    struct Case {
        double step;
        bool shift, control, alt, page;
        double expected;
    };
    // The factors seen here are shift 2, control 10, alt 100 and page 10, multiplied together. For
    // example, 0.5 with shift and page gives 0.5 x 2 x 10 = 10.
    const Case cases[] = {
        {1, false, false, false, false, 1},  {1, true, false, false, false, 2},
        {1, false, true, false, false, 10},  {1, false, false, true, false, 100},
        {1, true, true, false, false, 20},   {1, true, true, true, false, 2000},
        {1, false, false, false, true, 10},  {1, false, false, true, true, 1000},
        {0.5, true, false, false, true, 10}, {0.25, false, true, false, false, 2.5},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(KeyStepAmount(c.step, c.shift, c.control, c.alt, c.page), c.expected)
            << c.step << " shift " << c.shift << " ctrl " << c.control << " alt " << c.alt
            << " page " << c.page;
    }
}

TEST(EditRangeRulesTest, NumberFormatFollowsTheUnit) {
    struct Case {
        SizeUnit unit;
        NumberFormat expected;
    };
    // The three fields are minimum integer digits, minimum decimals and decimals. Percent units
    // show one or two decimals, pixels none, and physical units and resolutions up to three.
    const Case cases[] = {
        {kUnitPixels, {0, 0, 0}},
        {kUnitPixelPercent, {0, 1, 2}},
        {kUnitMillimetres, {0, 0, 3}},
        {kUnitInches, {0, 0, 3}},
        {kUnitPoints, {0, 0, 3}},
        {kUnitPrintPercent, {0, 1, 2}},
        {kUnitDotsPerInch, {0, 0, 3}},
        {kUnitDotsPerCentimetre, {0, 0, 3}},
        {kUnitResolutionPercent, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        const NumberFormat format = DimensionNumberFormat(c.unit);
        EXPECT_EQ(format.minIntegerDigits, c.expected.minIntegerDigits) << c.unit;
        EXPECT_EQ(format.minDecimals, c.expected.minDecimals) << c.unit;
        EXPECT_EQ(format.decimals, c.expected.decimals) << c.unit;
    }
}

TEST(EditRangeRulesTest, DimensionRangesFollowTheUnitAndReferences) {
    struct Case {
        SizeUnit unit;
        uint32_t pixelReference;
        double referenceSize;
        double referenceResolution;
        double min, max;
    };
    // The maxima fit these sums: 3000 / 1500 x 100 = 200 percent, 38400 / 300 x 100 = 12800, 10
    // inches x 25.4 = 254 mm, 10 x 72 = 720 points, and 254 / 2.54 = 100 dots per cm.
    const Case cases[] = {
        {kUnitPixels, 3000, 1500, 300, 1, 3000},
        {kUnitPixelPercent, 3000, 1500, 300, 0, 200},
        {kUnitPrintPercent, 3000, 1000, 300, 0, 300},
        {kUnitResolutionPercent, 38400, 300, 300, 0, 12800},
        {kUnitInches, 3000, 1500, 300, 0, 10}, // 3000 px at 300 dpi
        {kUnitMillimetres, 3000, 1500, 300, 0, 254},
        {kUnitPoints, 3000, 1500, 300, 0, 720},
        {kUnitDotsPerInch, 38400, 1000000, 300, 1, 300}, // 300 x 10^6 / 10^6
        {kUnitDotsPerCentimetre, 38400, 1000000, 254, 1, 100},
    };
    for (const Case& c : cases) {
        // Seeded with -1, so a minimum of 0 or 1 shows that the call wrote it.
        ValueRange range{-1, -1};
        ASSERT_TRUE(
            DimensionRange(c.unit, c.pixelReference, c.referenceSize, c.referenceResolution, range))
            << c.unit;
        EXPECT_DOUBLE_EQ(range.min, c.min) << c.unit;
        // The tolerance is relative to the expected maximum, since conversions such as 2.54 are
        // not exact in binary.
        EXPECT_NEAR(range.max, c.max, 1e-9 * c.max) << c.unit;
    }
}

TEST(EditRangeRulesTest, ReferencesOfZeroLeaveTheRangeAlone) {
    const SizeUnit units[] = {kUnitPixelPercent, kUnitDotsPerInch, kUnitInches};
    for (SizeUnit unit : units) {
        // A zero reference size or resolution makes DimensionRange report false and keep the
        // caller's range of 5 to 6.
        ValueRange range{5, 6};
        EXPECT_FALSE(DimensionRange(unit, 3000, 0.0, 0.0, range)) << unit;
        EXPECT_EQ(range.min, 5) << unit;
        EXPECT_EQ(range.max, 6) << unit;
    }
}

} // namespace
