/*
 * Tests FormatDouble, which writes a number by a layout string, and FormatString, which
 * substitutes numbered arguments into a pattern. The table of double cases runs twice: once in the
 * current locale, and once under a German locale whose decimal separator is a comma, showing the
 * output still uses a point. NumericLocale saves LC_NUMERIC when built and restores it when
 * destroyed, so a failed assertion cannot leave the locale switched.
 */
#include "imagelib/StringFormat.h"

#include "IxaStringPrinter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>

namespace {

struct DoubleCase {
    double value;
    const char* layout;
    const char* expected;
};

// In these cases the first layout number is the least digits before the point, and 0 drops the
// lone zero of 0.5. One more number is the most fraction digits; two more are the least and most,
// and the least wins when larger, as 1.4.2 shows. Halves round away from zero, and a result that
// rounds to zero prints without a sign.
const DoubleCase kDoubleCases[] = {
    {2.5, ".2", "2.5"},
    {2.5, "1.2.2", "2.50"},
    {-0.00000000001, "", "0"},
    {7, "3", "007"},
    {3.5, "1.0.0", "4"},
    {2.4, "1.0.0", "2"},
    {-3.5, "1.0.0", "-4"},
    {-2.5, "0.0", "-3"},
    {1.0 / 3.0, "", "0.33333"},
    {2.0 / 3.0, ".2", "0.67"},
    {1234.5, "", "1234.5"},
    {1234.5, "6.1.3", "001234.5"},
    {12.0, "1.3.3", "12.000"},
    {12.0, "1.1", "12"},
    // The nudge away from zero: 0.125 is exact in binary and would round to even.
    {0.125, ".2", "0.13"},
    {-0.125, ".2", "-0.13"},
    {1.005, ".2", "1.01"},
    {0.5, "0.2", ".5"},
    {0.0, "0.2", "0"},
    {5.0, "+", "+5"},
    {-5.0, "+", "-5"},
    {0.0, "+", "0"},
    {0.0, "++", "+0"},
    {0.000001, "++.2", "+0"},
    {-0.000001, ".2", "0"},
    {100.0, "1.0.0", "100"},
    {1e15, "1.0.0", "1000000000000000"},
    {0.1, "1.4.2", "0.1000"},
    {42.0, nullptr, "42"},
};

TEST(StringFormatTest, FormatDoubleTable) {
    for (const auto& c : kDoubleCases) {
        EXPECT_EQ(FormatDouble(c.value, c.layout), c.expected)
            << c.value << " with \"" << (c.layout ? c.layout : "(null)") << "\"";
    }
}

// Restores the numeric locale however the test ends.
class NumericLocale {
public:
    // The name is copied at once because the string setlocale returns may be overwritten by its
    // next call.
    NumericLocale() : saved_(std::setlocale(LC_NUMERIC, nullptr)) {}
    ~NumericLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
    bool Switch(const char* name) { return std::setlocale(LC_NUMERIC, name) != nullptr; }

private:
    std::string saved_;
};

TEST(StringFormatTest, OutputIgnoresACommaDecimalLocale) {
    NumericLocale locale;
    // Two spellings are tried because systems name the same locale either way.
    ASSERT_TRUE(locale.Switch("de_DE.UTF-8") || locale.Switch("de_DE.utf8"))
        << "the de_DE.UTF-8 locale is missing: generate it (see README)";
    for (const auto& c : kDoubleCases) {
        EXPECT_EQ(FormatDouble(c.value, c.layout), c.expected) << c.value;
    }
    // The f conversion of FormatString keeps the point as well.
    EXPECT_EQ(FormatString("%0f|%1:.2f", 1.25, 0.5), "1.25|0.5");
}

TEST(StringFormatTest, FormatStringNumberedArguments) {
    // The digit after % is the argument index, so arguments can appear in any order or repeat; the
    // letter after it picks the conversion, with i, c and h accepted in either case.
    EXPECT_EQ(FormatString("%1s-%0i", 5, "x"), "x-5");
    EXPECT_EQ(FormatString("%0i%0I", -12), "-12-12");
    EXPECT_EQ(FormatString("100%% of %0s", "it"), "100% of it");
    EXPECT_EQ(FormatString("[%0c%0C]", 'q'), "[qq]");
    EXPECT_EQ(FormatString("%0:1.2.2f %0f %0:3.0f", 2.5), "2.50 2.5 003");
    // A width after the colon pads hex with zeros: 0xBEEF at 8 gives 0000BEEF.
    EXPECT_EQ(FormatString("%0h/%0:8H/%1:2h", 0xBEEF, 7), "BEEF/0000BEEF/07");
    // -1 prints as its 32-bit two's complement.
    EXPECT_EQ(FormatString("%0h", -1), "FFFFFFFF");
    EXPECT_EQ(FormatString("%0s", IxaString("kept")), "kept");
    EXPECT_EQ(FormatString("%0s%1s", std::string("std"), 'x'), "std");
    EXPECT_EQ(FormatString("%0s", static_cast<const char*>(nullptr)), "");
    // The index can have two digits: %10 picks the eleventh argument, 13.
    EXPECT_EQ(FormatString("%10i", 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13), "13");
    EXPECT_EQ(FormatString("%0i", int64_t{1} << 40), "1099511627776");
    EXPECT_EQ(FormatString("%0f", 3), "3");
}

TEST(StringFormatTest, FormatStringLeavesOddPercentSignsAlone) {
    EXPECT_EQ(FormatString("50% off", 1), "50% off");
    // An unknown conversion letter, a lone % and a % before a space all pass through as text.
    EXPECT_EQ(FormatString("%0q", 1), "%0q");
    EXPECT_EQ(FormatString("%", 1), "%");
    // An index with no matching argument, or any index when none are given, expands to nothing.
    EXPECT_EQ(FormatString("end %3s!", "a"), "end !");
    EXPECT_EQ(FormatString("no arguments %0s"), "no arguments ");
    EXPECT_EQ(FormatString(nullptr), "");
}

} // namespace
