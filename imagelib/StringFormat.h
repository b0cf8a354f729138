#pragma once

#include "imagelib/IxaString.h"

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>

// A number as text, in the C locale whatever the process's locale. The layout is an optional "+"
// (sign also for positive values) or "++" (also for zero), then up to three numbers separated by
// dots: "a" minimum integer digits; "a.b" minimum integer digits and maximum decimals; "a.b.c"
// minimum integer digits, minimum decimals and maximum decimals (defaults 1, 0 and 5; any may be
// left empty). Trailing zeros beyond the minimum decimals are dropped; with no decimals the value
// is rounded half away from zero.
IxaString FormatDouble(double value, const char* layout);

// One argument of FormatString.
class FormatArg {
public:
    enum class Kind { None, Char, Integer, Double, Text };

    FormatArg() = default;
    FormatArg(char c) : kind_(Kind::Char), integer_(static_cast<unsigned char>(c)) {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, char>, int> = 0>
    FormatArg(T value) : kind_(Kind::Integer), integer_(static_cast<int64_t>(value)) {}
    FormatArg(double value) : kind_(Kind::Double), double_(value) {}
    FormatArg(const char* text) : kind_(Kind::Text), text_(text == nullptr ? "" : text) {}
    FormatArg(const IxaString& text) : kind_(Kind::Text), text_(text.GetText()) {}
    FormatArg(const std::string& text) : kind_(Kind::Text), text_(text.c_str()) {}

    Kind GetKind() const { return kind_; }
    int64_t GetInteger() const;
    double GetDouble() const;
    const char* GetText() const { return kind_ == Kind::Text ? text_ : ""; }

private:
    Kind kind_ = Kind::None;
    int64_t integer_ = 0;
    double double_ = 0.0;
    const char* text_ = "";
};

IxaString FormatStringArgs(const char* format, const FormatArg* args, int count);

// printf-like formatting with numbered arguments: "%%" gives "%"; "%N:LAYOUTx" formats argument N
// (from 0, usable several times) with the conversion x, upper or lower case: c character,
// i integer, f number through FormatDouble with the layout, h upper-case hexadecimal zero-padded
// to the layout's width, s text. A missing argument gives nothing.
template <class... Args> IxaString FormatString(const char* format, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list = {FormatArg(args)...};
    return FormatStringArgs(format, list.data(), static_cast<int>(sizeof...(Args)));
}
