/*
 * Checks how texts such as "10.5 cm", "A4" or "50%" are read into a value and a unit by
 * ParseSizeValue and its helpers. A shared table of readable sizes runs first under the C locale
 * and then under a comma-decimal German locale. Further tests probe named sizes, failing texts,
 * the unit-word lookup and the group step on their own. The fixture registers the dimension
 * presets before each test and clears them afterwards, so each fixture test starts from the same
 * list; FormatMixedFraction and KeepAlphanumerics are checked on fixed inputs.
 */
#include "document/SizeStrings.h"

#include "document/Dimension.h"
#include "framework/Translations.h"

#include "support/GermanLocale.h"

#include <gtest/gtest.h>

namespace {

// Written into the outputs before each call, so a test can tell a call that left them alone from
// one that set them.
constexpr double kUntouched = 12345.0;
constexpr SizeUnit kUntouchedUnit = 99;

class SizeStringsTest : public ::testing::Test {
protected:
    void SetUp() override { registerDimensionPresets(); }
    // Clearing after each test keeps presets that one test registered under another language out
    // of the next test.
    void TearDown() override { ClearDimensionList(); }
};

struct SizeCase {
    const char* text;
    UnitGroup group;
    bool allowZero;
    double value;
    SizeUnit unit;
};

// Runs each case with fresh sentinel outputs and expects a zero result, the value and the unit;
// context names the run in failure messages, since the same table is read under two locales.
void ExpectSizeCases(const SizeCase* cases, size_t count, const char* context) {
    for (size_t i = 0; i < count; ++i) {
        const SizeCase& c = cases[i];
        double value = kUntouched;
        SizeUnit unit = kUntouchedUnit;
        EXPECT_EQ(ParseSizeValue(c.text, value, unit, c.group, c.allowZero), 0)
            << context << ": \"" << c.text << "\" group " << c.group;
        EXPECT_DOUBLE_EQ(value, c.value) << context << ": \"" << c.text << "\" group " << c.group;
        EXPECT_EQ(unit, c.unit) << context << ": \"" << c.text << "\" group " << c.group;
    }
}

// The rows show the reader's rules: spaces around the text are dropped, a sign and an exponent are
// accepted, unit words match by prefix in any case, and a word matching nothing leaves pixels. The
// group then adjusts the unit, so a bare "300" is pixels, inches or dots per inch depending on the
// group. Zero reads only with allowZero set.
const SizeCase kReadableSizes[] = {
    {"1500", kGroupPixelSize, false, 1500, kUnitPixels},
    {"  1500  ", kGroupPixelSize, false, 1500, kUnitPixels},
    {"+12.5", kGroupPixelSize, false, 12.5, kUnitPixels},
    {"1e3", kGroupPixelSize, false, 1000, kUnitPixels},
    {"50%", kGroupPixelSize, false, 50, kUnitPixelPercent},
    {"50 %", kGroupPixelSize, false, 50, kUnitPixelPercent},
    {"50%", kGroupPrintSize, false, 50, kUnitPrintPercent},
    {"10cm", kGroupPixelSize, false, 10, kUnitCentimetres},
    {"10.5cm", kGroupPrintSize, false, 10.5, kUnitCentimetres},
    {"10.5 CM", kGroupPrintSize, false, 10.5, kUnitCentimetres},
    {"2.5 inch", kGroupPrintSize, false, 2.5, kUnitInches},
    {"2 in", kGroupPrintSize, false, 2, kUnitInches},
    {"300", kGroupPrintSize, false, 300, kUnitInches},
    {"1500pixels", kGroupPixelSize, false, 1500, kUnitPixels}, // "pixels" matches no word
    {"7 pixel", kGroupPrintSize, false, 7, kUnitInches},
    {"210mm", kGroupPrintSize, false, 210, kUnitMillimetres},
    {"21 millimeter", kGroupPrintSize, false, 21, kUnitMillimetres},
    {"21 milimeter", kGroupPrintSize, false, 21, kUnitMillimetres},
    {"3 centimeter", kGroupPrintSize, false, 3, kUnitCentimetres},
    {"3 cms", kGroupPixelSize, false, 3, kUnitPixels},      // no word begins with "cms"
    {"10 inches", kGroupPixelSize, false, 10, kUnitPixels}, // nor with "inches"
    {"6pica", kGroupPrintSize, false, 6, kUnitPicas},
    {"6 pi", kGroupPixelSize, false, 6, kUnitPixels}, // "pixel" comes before "pica"
    {"72point", kGroupPrintSize, false, 72, kUnitPoints},
    {"72 po", kGroupPrintSize, false, 72, kUnitPoints},
    {"80pr%", kGroupPixelSize, false, 80, kUnitPrintPercent},
    {"80 print%", kGroupPixelSize, false, 80, kUnitPrintPercent},
    {"80 printpercentage", kGroupPixelSize, false, 80, kUnitPrintPercent},
    {"80 prpercentage", kGroupPixelSize, false, 80, kUnitPrintPercent},
    {"80 percentage", kGroupPixelSize, false, 80, kUnitPixelPercent},
    {"80 percentage", kGroupPrintSize, false, 80, kUnitPrintPercent},
    {"300dpi", kGroupPixelSize, false, 300, kUnitDotsPerInch}, // "dpi" begins "dpinch"
    {"300 dotsperinch", kGroupResolution, false, 300, kUnitDotsPerInch},
    {"118dpcm", kGroupResolution, false, 118, kUnitDotsPerCentimetre},
    {"118 dotspercm", kGroupResolution, false, 118, kUnitDotsPerCentimetre},
    {"118 dotspercentimeter", kGroupResolution, false, 118, kUnitDotsPerCentimetre},
    {"300", kGroupResolution, false, 300, kUnitDotsPerInch},
    {"50%", kGroupResolution, false, 50, kUnitDotsPerInch},
    {"300 inch", kGroupResolution, false, 300, kUnitDotsPerInch},
    {"300 inch", kGroupNone, false, 300, kUnitInches},
    {"0", kGroupPixelSize, true, 0, kUnitPixels},
    {"0.25", kGroupPixelSize, true, 0.25, kUnitPixels},
};

TEST_F(SizeStringsTest, NumbersWithUnitWordsReadInEveryUnit) {
    ExpectSizeCases(kReadableSizes, std::size(kReadableSizes), "C locale");
}

// The process locale here writes decimals with a comma, yet the table must read exactly as it does
// under the C locale.
TEST_F(SizeStringsTest, NumbersReadTheSameUnderACommaDecimalLocale) {
    GermanLocale german;
    ASSERT_TRUE(german.Active()) << "the locale de_DE.UTF-8 is missing; generate it";
    ExpectSizeCases(kReadableSizes, std::size(kReadableSizes), "German locale");
    double value = kUntouched;
    SizeUnit unit = kUntouchedUnit;
    // Nor is a comma taken as the decimal mark under this locale.
    EXPECT_EQ(ParseSizeValue("10,5cm", value, unit, kGroupPrintSize, false), kSizeTextUnreadable);
}

// A named size gives the entry's width in the entry's unit, and that unit then passes the same
// group step as a typed unit: NTSC's pixels become inches or dots per inch, and "original" becomes
// 100 percent of the group's kind. Names match in any case and with a trailing word, as in "a4
// sheet", and "#10 Envelope" is found with or without its punctuation.
TEST_F(SizeStringsTest, NamedSizesTakeTheEntrysWidthAndUnitThroughTheGroupStep) {
    const SizeCase cases[] = {
        {"A4", kGroupPixelSize, false, 210, kUnitMillimetres},
        {"A4", kGroupPrintSize, false, 210, kUnitMillimetres},
        {"a4 sheet", kGroupPrintSize, false, 210, kUnitMillimetres},
        {"US Letter", kGroupPrintSize, false, 8.5, kUnitInches},
        {"#10 Envelope", kGroupPrintSize, false, 4.125, kUnitInches},
        {"10Envelope", kGroupPrintSize, false, 4.125, kUnitInches},
        {"Digital Photo (3:4)", kGroupPrintSize, false, 11, kUnitCentimetres},
        {"NTSC", kGroupPixelSize, false, 352, kUnitPixels},
        {"NTSC", kGroupPrintSize, false, 352, kUnitInches},
        {"NTSC", kGroupResolution, false, 352, kUnitDotsPerInch},
        {"original", kGroupPixelSize, false, 100, kUnitPixelPercent},
        {"original", kGroupPrintSize, false, 100, kUnitPrintPercent},
        {"HDV", kGroupPixelSize, false, 1280, kUnitPixels},
    };
    ExpectSizeCases(cases, std::size(cases), "named");
}

// In another language the long unit names are translated; a size found by name
// must still carry its own unit rather than whatever a translated word reads as.
TEST_F(SizeStringsTest, NamedSizesKeepTheirUnitInATranslatedInterface) {
    // English keys sit in the first row and the German texts for the same keys in the second,
    // matching the order of kLanguages.
    static const char* const kKeys[] = {"Original Size", "percent"};
    static const char* const kGerman[] = {"Originalgröße", "Prozent"};
    static const char* const* const kRows[] = {kKeys, kGerman};
    static const LanguageInfo kLanguages[] = {{"English", "English", "en_GB"},
                                              {"German", "Deutsch", "de_DE"}};
    static const TranslationTable kTable = {kLanguages, 2, kRows, 2};
    UseTranslationTable(kTable);
    // Index 1 picks German; the presets are registered again so that their names are built under
    // it.
    SetLanguage(1);
    registerDimensionPresets();

    double value = kUntouched;
    SizeUnit unit = kUntouchedUnit;
    EXPECT_EQ(
        ParseSizeValue(wxString::FromUTF8("Originalgröße"), value, unit, kGroupPixelSize, false),
        0);
    // The German name yields the entry's 100 with the pixel-group percent unit.
    EXPECT_EQ(value, 100.0);
    EXPECT_EQ(unit, kUnitPixelPercent);
    EXPECT_EQ(ParseSizeValue("original", value, unit, kGroupPrintSize, false), 0);
    EXPECT_EQ(unit, kUnitPrintPercent);

    // Puts the built-in table back so that later tests do not run with this two-row one.
    UseTranslationTable(BuiltInTranslationTable());
}

// Each text lacks a number the reader accepts: zero or a negative (even "0cm" with allowZero set),
// a lone "%" or ".", a word with no number, infinity or NaN, two decimal points, or a hyphen
// inside the unit word. A failure must return kSizeTextUnreadable and leave both outputs as they
// were.
TEST_F(SizeStringsTest, TextsWithoutAnAcceptableNumberFailAndKeepTheValue) {
    const struct {
        const char* text;
        bool allowZero;
    } cases[] = {
        {"0", false},
        {"0.0", false},
        {"-5", false},
        {"-5", true},
        {"-5cm", false},
        {"0cm", true},
        {"%", false},
        {".", false},
        {"%", true},
        {".", true},
        {"Letter", false},
        {"cm", false},
        {"inf", false},
        {"-inf", false},
        {"nan", false},
        {"infinity", true},
        {"10.5.3cm", false},
        {"80 pr-percentage", false}, // the hyphen joins the number {"1/2 inch", false}, {"   ",
                                     // false},    {"0x", true},
    };
    for (const auto& c : cases) {
        double value = kUntouched;
        SizeUnit unit = kUntouchedUnit;
        EXPECT_EQ(ParseSizeValue(c.text, value, unit, kGroupPixelSize, c.allowZero),
                  kSizeTextUnreadable)
            << '"' << c.text << '"';
        EXPECT_EQ(value, kUntouched) << '"' << c.text << '"';
        EXPECT_EQ(unit, kUntouchedUnit) << '"' << c.text << '"';
    }
}

// Unlike the failures above, an empty text zeroes the value; the unit is still left untouched.
TEST_F(SizeStringsTest, AnEmptyTextFailsAndSetsTheValueToZero) {
    double value = kUntouched;
    SizeUnit unit = kUntouchedUnit;
    EXPECT_EQ(ParseSizeValue("", value, unit, kGroupPixelSize, true), kSizeTextUnreadable);
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(unit, kUntouchedUnit);
}

// With no unit word, SplitValueAndUnit leaves the caller's word as given and sets the named unit
// to kUnitNotSet. For a named size it gives the entry's width, the word for its unit and that
// unit.
TEST_F(SizeStringsTest, SplitKeepsTheCallersWordForPlainNumbers) {
    double value = 0;
    wxString word = "mm";
    SizeUnit named = kUnitPixels;
    EXPECT_TRUE(SplitValueAndUnit("12", value, word, named, false));
    EXPECT_EQ(value, 12.0);
    EXPECT_EQ(word, "mm");
    EXPECT_EQ(named, kUnitNotSet);

    EXPECT_TRUE(SplitValueAndUnit(" 10.5 Dots Per CM ", value, word, named, false));
    EXPECT_EQ(value, 10.5);
    // The word comes back trimmed and lowercased, with its inner spaces kept.
    EXPECT_EQ(word, "dots per cm");

    EXPECT_TRUE(SplitValueAndUnit("A4", value, word, named, false));
    EXPECT_EQ(value, 210.0);
    EXPECT_EQ(word, "mm");
    EXPECT_EQ(named, kUnitMillimetres);
}

// Plain numbers and dpi or dpcm words read as they do in the size reader, and with kGroupNone a
// bare number stays pixels. Any percent, plain or print, becomes kUnitResolutionPercent, except in
// kGroupResolution, whose step still makes it dots per inch.
TEST(ParseResolutionValueTest, PercentBecomesResolutionPercentAndZeroFails) {
    const struct {
        const char* text;
        UnitGroup group;
        double value;
        SizeUnit unit;
    } cases[] = {
        {"300", kGroupNone, 300, kUnitPixels},
        {"300dpi", kGroupNone, 300, kUnitDotsPerInch},
        {"118dpcm", kGroupNone, 118, kUnitDotsPerCentimetre},
        {"50%", kGroupNone, 50, kUnitResolutionPercent},
        {"50pr%", kGroupNone, 50, kUnitResolutionPercent},
        {"50%", kGroupPrintSize, 50, kUnitResolutionPercent},
        {"50%", kGroupResolution, 50, kUnitDotsPerInch},
    };
    for (const auto& c : cases) {
        double value = kUntouched;
        SizeUnit unit = kUntouchedUnit;
        EXPECT_EQ(ParseResolutionValue(c.text, value, unit, c.group), 0) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(unit, c.unit) << c.text;
    }
    double value = kUntouched;
    SizeUnit unit = kUntouchedUnit;
    EXPECT_EQ(ParseResolutionValue("0", value, unit, kGroupNone), kSizeTextUnreadable);
    EXPECT_EQ(unit, kUntouchedUnit);
}

// The word is compared, in any case, as a prefix of each table word in turn, and the first hit
// wins: "p" is pixels, "pr" print percent and "d" dots per inch. An empty word gives pixels, as
// does a word that begins no table word, such as "cms" or the spaced "dots per inch".
TEST(ParseUnitWordTest, TheFirstTableWordBeginningWithTheWordGivesTheUnit) {
    const struct {
        const char* word;
        SizeUnit unit;
    } cases[] = {
        {"", kUnitPixels},
        {"p", kUnitPixels},
        {"pixel", kUnitPixels},
        {"pixels", kUnitPixels},
        {"pr", kUnitPrintPercent},
        {"PRINT", kUnitPrintPercent},
        {"%", kUnitPixelPercent},
        {"perc", kUnitPixelPercent},
        {"m", kUnitMillimetres},
        {"mil", kUnitMillimetres},
        {"c", kUnitCentimetres},
        {"cent", kUnitCentimetres},
        {"in", kUnitInches},
        {"i", kUnitInches},
        {"pica", kUnitPicas},
        {"po", kUnitPoints},
        {"d", kUnitDotsPerInch},
        {"dpi", kUnitDotsPerInch},
        {"dotsperc", kUnitDotsPerCentimetre},
        {"dp", kUnitDotsPerInch},
        {"dpc", kUnitDotsPerCentimetre},
        {"cms", kUnitPixels},
        {"dots per inch", kUnitPixels},
    };
    // kGroupPixelSize leaves the found unit as it is, so only the table order decides here.
    for (const auto& c : cases) {
        SizeUnit unit = kUntouchedUnit;
        ParseUnitWord(c.word, unit, kGroupPixelSize);
        EXPECT_EQ(unit, c.unit) << '"' << c.word << '"';
    }
}

// The print group turns pixels into inches and percent into print percent, and keeps lengths and
// dpi. The resolution group turns everything except dots per centimetre into dots per inch.
// kGroupNone and an unknown group such as 7 leave the unit as found.
TEST(ParseUnitWordTest, GroupsAdjustTheUnitFound) {
    const struct {
        const char* word;
        UnitGroup group;
        SizeUnit unit;
    } cases[] = {
        {"", kGroupPrintSize, kUnitInches},
        {"%", kGroupPrintSize, kUnitPrintPercent},
        {"cm", kGroupPrintSize, kUnitCentimetres},
        {"dpi", kGroupPrintSize, kUnitDotsPerInch},
        {"", kGroupResolution, kUnitDotsPerInch},
        {"%", kGroupResolution, kUnitDotsPerInch},
        {"cm", kGroupResolution, kUnitDotsPerInch},
        {"dpcm", kGroupResolution, kUnitDotsPerCentimetre},
        {"cm", kGroupNone, kUnitCentimetres},
        {"%", 7, kUnitPixelPercent},
    };
    for (const auto& c : cases) {
        SizeUnit unit = kUntouchedUnit;
        ParseUnitWord(c.word, unit, c.group);
        EXPECT_EQ(unit, c.unit) << '"' << c.word << "\" group " << c.group;
    }
}

// A value with a small fractional part is written as a whole number and a fraction, keeping the
// "0" before a pure fraction; halves, quarters, eighths and fifths appear here. Anything else is
// written as a decimal of at most three places, so 1.0625 rounds to "1.063", and whole numbers
// carry no fraction.
TEST(FormatMixedFractionTest, EighthsAndOtherSmallFractionsAreWrittenAsFractions) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {8.5, "8 1/2"}, {3.875, "3 7/8"},  {7.25, "7 1/4"},    {0.5, "0 1/2"},
        {297, "297"},   {0.75, "0 3/4"},   {10.375, "10 3/8"}, {0.2, "0 1/5"},
        {2.1, "2.1"},   {1.0625, "1.063"}, {0, "0"},           {6.5, "6 1/2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatMixedFraction(c.value), c.text) << c.value;
}

// Non-ASCII letters such as ö and ß are kept; spaces, punctuation and signs are dropped, so a text
// made only of those ends up empty.
TEST(KeepAlphanumericsTest, DropsEverythingButLettersAndDigits) {
    EXPECT_EQ(KeepAlphanumerics("#10 Envelope"), "10Envelope");
    EXPECT_EQ(KeepAlphanumerics("PAL D1/DV Square-Pix (3:4)."), "PALD1DVSquarePix34");
    EXPECT_EQ(KeepAlphanumerics(wxString::FromUTF8("Größe 5")), wxString::FromUTF8("Größe5"));
    EXPECT_EQ(KeepAlphanumerics(" %.;"), "");
}

} // namespace
