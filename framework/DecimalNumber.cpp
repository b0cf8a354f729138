/*
 * Checks text against a strict decimal grammar, then converts it with std::from_chars, which
 * ignores the locale. Text that is not ASCII, breaks the grammar, does not convert to its end, or
 * gives no finite double is refused, and the caller's value is left as it was.
 */
#include "framework/DecimalNumber.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

// Advances `pos` past a run of ASCII digits and returns the run's length; `pos` ends on the first
// non-digit.
size_t CountDigits(const std::string& text, size_t& pos) {
    const size_t start = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
        ++pos;
    return pos - start;
}

// Sign, digits with at most one decimal point, an optional exponent.
bool IsDecimalNumberText(const std::string& text) {
    size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        ++pos;
    size_t digits = CountDigits(text, pos);
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        digits += CountDigits(text, pos);
    }
    // Digits before and after the point count together: "5." and ".5" pass, while "." or a lone
    // "+" fail.
    if (digits == 0)
        return false;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            ++pos;
        // An exponent needs at least one digit, so "1e" and "1e+" fail.
        if (CountDigits(text, pos) == 0)
            return false;
    }
    return pos == text.size();
}

} // namespace

bool ReadDecimalNumber(const wxString& text, double& value) {
    if (!text.IsAscii())
        return false;
    std::string digits(text.ToStdString());
    if (!IsDecimalNumberText(digits))
        return false;
    // from_chars takes a leading minus but not a plus, so "+2.5" is converted as "2.5". The
    // grammar has already ensured the text is not empty.
    if (digits[0] == '+')
        digits.erase(0, 1);
    double parsed = 0.0;
    const char* end = digits.data() + digits.size();
    const auto result = std::from_chars(digits.data(), end, parsed);
    // Out-of-range text such as "1e400", which fits no double, is refused here.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}
