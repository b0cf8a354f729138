/*
 * Formats doubles according to a compact layout text and builds strings from directives of the
 * form %N[:layout]c. A layout is an optional "+" or "++" followed by up to three dot-separated
 * digit fields. ParseNumberLayout turns it into sign mode, minimum integer digits and minimum and
 * maximum decimals. FormatDouble prints the magnitude to the maximum decimals, then trims and pads
 * it. It chooses the sign from the digits actually printed. FormatStringArgs scans the format text
 * and hands each valid directive, with its argument and layout, to AppendConversion.
 */
#include "imagelib/StringFormat.h"

#include "imagelib/CStrings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

constexpr int kDefaultMinIntegerDigits = 1;
constexpr int kDefaultMinDecimals = 0;
constexpr int kDefaultMaxDecimals = 5;
// Digits beyond these carry no information in a double; the bound keeps buffers small.
constexpr int kMaxLayoutDigits = 340;
constexpr double kZeroBand = 1e-10;

struct NumberLayout {
    int signMode = 0; // 0 negatives only, 1 also positives, 2 also zero
    int minIntegerDigits = kDefaultMinIntegerDigits;
    int minDecimals = kDefaultMinDecimals;
    int maxDecimals = kDefaultMaxDecimals;
};

// "a" sets the minimum integer digits, "a.b" sets the maximum decimals, and "a.b.c" sets minimum
// and maximum decimals. "+3.2.4" gives sign mode 1, 3 integer digits and 2 to 4 decimals. An empty
// field keeps its default, so "2." still allows 5 decimals.
NumberLayout ParseNumberLayout(const char* text) {
    NumberLayout layout;
    const char* cursor = text == nullptr ? "" : text;
    if (*cursor == '+') {
        layout.signMode = 1;
        ++cursor;
        if (*cursor == '+') {
            layout.signMode = 2;
            ++cursor;
        }
    }
    int fields[3];
    bool present[3] = {false, false, false};
    int fieldCount = 0;
    while (fieldCount < 3) {
        int value = 0;
        for (; *cursor >= '0' && *cursor <= '9'; ++cursor) {
            present[fieldCount] = true;
            // Clamped on each digit, so a long run of digits neither overflows nor asks for more
            // than kMaxLayoutDigits.
            value = std::min(value * 10 + (*cursor - '0'), kMaxLayoutDigits);
        }
        fields[fieldCount++] = value;
        if (*cursor != '.') {
            break;
        }
        ++cursor;
    }
    if (present[0]) {
        layout.minIntegerDigits = fields[0];
    }
    if (fieldCount == 2 && present[1]) {
        layout.maxDecimals = fields[1];
    }
    if (fieldCount == 3) {
        if (present[1]) {
            layout.minDecimals = fields[1];
        }
        if (present[2]) {
            layout.maxDecimals = fields[2];
        }
    }
    // A minimum above the maximum raises the maximum: "1.4.2" prints 4 decimals.
    layout.maxDecimals = std::max(layout.maxDecimals, layout.minDecimals);
    return layout;
}

// The magnitude of value in fixed notation with the given decimals, in the C locale.
std::string FixedDigits(double magnitude, int decimals) {
    // Holds every integer digit a finite double can have, the point and the decimals, so to_chars
    // has room.
    std::string digits(static_cast<size_t>(kMaxLayoutDigits + decimals + 2), '\0');
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), magnitude,
                                      std::chars_format::fixed, decimals);
    digits.resize(static_cast<size_t>(result.ptr - digits.data()));
    return digits;
}

std::string WithDecimals(double value, const NumberLayout& layout) {
    std::string digits = FixedDigits(std::fabs(value), layout.maxDecimals);
    const size_t point = digits.find('.');
    std::string integer = digits.substr(0, point);
    std::string decimals = point == std::string::npos ? "" : digits.substr(point + 1);
    // With "+3.2.4", 5.1 prints as "5.1000", and its decimals are trimmed to "10" and its integer
    // padded to "005", giving "+005.10". With a minimum of 0 integer digits, 0.5 becomes ".5".
    while (integer.size() > static_cast<size_t>(layout.minIntegerDigits) && integer[0] == '0') {
        integer.erase(0, 1);
    }
    while (decimals.size() > static_cast<size_t>(layout.minDecimals) && decimals.back() == '0') {
        decimals.pop_back();
    }
    if (integer.size() < static_cast<size_t>(layout.minIntegerDigits)) {
        integer.insert(0, static_cast<size_t>(layout.minIntegerDigits) - integer.size(), '0');
    }
    if (integer.empty() && decimals.empty()) {
        // A zero with no integer digits asked for still shows one digit.
        return "0";
    }
    return decimals.empty() ? integer : integer + "." + decimals;
}

std::string WithoutDecimals(double value, const NumberLayout& layout) {
    // Halves round away from zero before printing, so 2.5 gives "3".
    std::string integer = FixedDigits(std::round(std::fabs(value)), 0);
    if (integer.size() < static_cast<size_t>(layout.minIntegerDigits)) {
        integer.insert(0, static_cast<size_t>(layout.minIntegerDigits) - integer.size(), '0');
    }
    return integer;
}

bool IsAllZero(const std::string& digits) {
    // Digits such as "0.00" or "000" count as zero.
    return digits.find_first_not_of("0.") == std::string::npos;
}

} // namespace

IxaString FormatDouble(double value, const char* layoutText) {
    // NaN and infinities ignore the layout and the sign mode.
    if (std::isnan(value)) {
        return IxaString("nan");
    }
    if (std::isinf(value)) {
        return IxaString(value < 0 ? "-inf" : "inf");
    }
    const NumberLayout layout = ParseNumberLayout(layoutText);
    std::string digits;
    if (layout.maxDecimals > 0) {
        // The nudge away from zero makes values such as 0.125 stored just below their decimal
        // text round the way the text reads.
        double nudged = 0.0;
        // Values within the band become exactly 0.0, so tiny noise prints as zero.
        if (std::fabs(value) > kZeroBand) {
            nudged = value < 0 ? value - kZeroBand : value + kZeroBand;
        }
        digits = WithDecimals(nudged, layout);
    } else {
        digits = WithoutDecimals(value, layout);
    }
    // The sign follows the printed digits, so a value that rounds to zero shows no minus.
    const bool zero = IsAllZero(digits);
    std::string sign;
    // With layout "1.2", -0.001 prints "0.00" and trims to "0", so it shows no minus; "++" would
    // show "+0".
    if (!zero && value < 0) {
        sign = "-";
    } else if ((!zero && layout.signMode >= 1) || (zero && layout.signMode == 2)) {
        sign = "+";
    }
    return IxaString((sign + digits).c_str());
}

int64_t FormatArg::GetInteger() const {
    switch (kind_) {
    case Kind::Char:
    case Kind::Integer:
        return integer_;
    case Kind::Double:
        // NaN, infinities and magnitudes at or above a bound just under the int64 limit give 0,
        // because converting them is undefined; other doubles truncate toward zero.
        if (!std::isfinite(double_) || std::fabs(double_) >= 9.2e18) {
            return 0;
        }
        return static_cast<int64_t>(double_);
    default:
        return 0;
    }
}

double FormatArg::GetDouble() const {
    switch (kind_) {
    case Kind::Double:
        return double_;
    case Kind::Char:
    case Kind::Integer:
        return static_cast<double>(integer_);
    default:
        return 0.0;
    }
}

namespace {

bool IsLayoutChar(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '.';
}

void AppendInteger(IxaString& out, int64_t value) {
    std::array<char, 24> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    out.Append(IxaString(digits.data(), static_cast<int>(result.ptr - digits.data())).GetText());
}

void AppendHex(IxaString& out, int64_t value, const char* layout) {
    // Negative ints show their 32-bit pattern, as the hexadecimal of an int does.
    const uint64_t bits = value < 0 && value >= INT32_MIN
                              ? static_cast<uint64_t>(static_cast<uint32_t>(value))
                              : static_cast<uint64_t>(value);
    const char* cursor = layout;
    // Leading digits of the layout give the zero-padded width, capped at kMaxLayoutDigits.
    const int width = std::min(ParseIntAt(cursor), kMaxLayoutDigits);
    out.Append(HexString(bits, true).PadLeft("0", width).GetText());
}

void AppendConversion(IxaString& out, char conversion, const FormatArg& arg, const char* layout) {
    // Conversion letters match in either case; 'c' keeps only the low byte of the integer.
    switch (ToLowerAscii(conversion)) {
    case 'c':
        out.AppendChar(static_cast<char>(arg.GetInteger()));
        break;
    case 'i':
        AppendInteger(out, arg.GetInteger());
        break;
    case 'f':
        out.Append(FormatDouble(arg.GetDouble(), layout).GetText());
        break;
    case 'h':
        AppendHex(out, arg.GetInteger(), layout);
        break;
    case 's':
        out.Append(arg.GetText());
        break;
    default:
        break;
    }
}

bool IsConversion(char c) {
    const char lower = ToLowerAscii(c);
    return lower == 'c' || lower == 'i' || lower == 'f' || lower == 'h' || lower == 's';
}

} // namespace

IxaString FormatStringArgs(const char* format, const FormatArg* args, int count) {
    IxaString out;
    const char* cursor = format == nullptr ? "" : format;
    while (*cursor != '\0') {
        if (*cursor != '%') {
            out.AppendChar(*cursor++);
            continue;
        }
        if (cursor[1] == '%') {
            out.AppendChar('%');
            cursor += 2;
            continue;
        }
        // %N[:layout]x; anything else is copied as it stands.
        const char* p = cursor + 1;
        // A '%' not followed by a digit, including one at the end, is copied and scanning resumes
        // after it.
        if (!(*p >= '0' && *p <= '9')) {
            out.AppendChar(*cursor++);
            continue;
        }
        const int index = ParseIntAt(p);
        std::string layout;
        if (*p == ':') {
            // Layout characters are digits, '+' and '.'; any other character ends the layout.
            for (++p; IsLayoutChar(*p); ++p) {
                layout.push_back(*p);
            }
        }
        // If no conversion letter follows, only the '%' is copied and the rest of the directive is
        // then copied as text.
        if (!IsConversion(*p)) {
            out.AppendChar(*cursor++);
            continue;
        }
        // An index outside the arguments consumes the directive and writes nothing; "%1:3.2f" with
        // 2.5 at index 1 writes "002.5".
        if (index >= 0 && index < count) {
            AppendConversion(out, *p, args[index], layout.c_str());
        }
        cursor = p + 1;
    }
    return out;
}
