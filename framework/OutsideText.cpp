/*
 * Outside bytes go through SafeUtf8 before the toolkit parses them. Texts already in the toolkit
 * are checked character by character and are rebuilt only when some character has no UTF-8 form.
 */
#include "framework/OutsideText.h"

#include "platform/SafeUtf8.h"

#include <string_view>

namespace {

constexpr wxUniChar::value_type kLastCodePoint = 0x10FFFF;
constexpr wxUniChar::value_type kFirstSurrogate = 0xD800;
constexpr wxUniChar::value_type kLastSurrogate = 0xDFFF;

// Surrogates 0xD800-0xDFFF and codes above 0x10FFFF have no UTF-8 form.
bool HasUtf8Form(wxUniChar::value_type code) {
    return code <= kLastCodePoint && (code < kFirstSurrogate || code > kLastSurrogate);
}

} // namespace

wxString ReadOutsideText(const char* bytes, size_t size) {
    const std::string safe = SafeUtf8(std::string_view(bytes, size));
    return wxString::FromUTF8(safe.data(), safe.size());
}

wxString ReadOutsideText(const std::string& bytes) {
    return ReadOutsideText(bytes.data(), bytes.size());
}

wxString ConvertibleText(const wxString& text) {
    // Most texts pass through unchanged, without a copy.
    if (IsConvertibleText(text))
        return text;
    wxString convertible;
    convertible.reserve(text.length());
    for (const wxUniChar character : text)
        convertible +=
            HasUtf8Form(character.GetValue()) ? character : wxUniChar(kReplacementCharacter);
    return convertible;
}

bool IsConvertibleText(const wxString& text) {
    for (const wxUniChar character : text) {
        if (!HasUtf8Form(character.GetValue()))
            return false;
    }
    return true;
}

std::string ConvertibleUtf8(const wxString& text) {
    // Replacing first means utf8_str only sees characters it can convert.
    return std::string(ConvertibleText(text).utf8_str());
}
