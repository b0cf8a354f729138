/*
 * Checks that ReadDecimalNumber takes a string only when all of it is one finite decimal number.
 * Trailing spaces, hex, infinities and overflow such as 1e999 are refused.
 */
#include "framework/DecimalNumber.h"

#include <gtest/gtest.h>

namespace {

constexpr double kUntouched = 12345.0;

TEST(ReadDecimalNumberTest, OnlyFiniteDecimalNumbersRead) {
    const struct {
        const char* text;
        bool reads;
        double value;
    } cases[] = {
        {"1", true, 1},     {"-2.5", true, -2.5}, {"+3", true, 3},     {".5", true, 0.5},
        {"5.", true, 5},    {"1e2", true, 100},   {"1E-1", true, 0.1}, {"", false, 0},
        {".", false, 0},    {"-", false, 0},      {"inf", false, 0},   {"nan", false, 0},
        {"0x10", false, 0}, {"1e", false, 0},     {"1e999", false, 0}, {"1 ", false, 0},
        {"1,5", false, 0},  {"1.2.3", false, 0},  {"++1", false, 0},   {"0x1p3", false, 0},
    };
    for (const auto& c : cases) {
        // Seeding with kUntouched lets the second check see that a refused text leaves value
        // unwritten.
        double value = kUntouched;
        EXPECT_EQ(ReadDecimalNumber(c.text, value), c.reads) << '"' << c.text << '"';
        EXPECT_EQ(value, c.reads ? c.value : kUntouched) << '"' << c.text << '"';
    }
}

} // namespace
