#include "framework/OutsideText.h"

namespace {

constexpr wxUniChar::value_type kLastCodePoint = 0x10FFFF;
constexpr wxUniChar::value_type kFirstSurrogate = 0xD800;
constexpr wxUniChar::value_type kLastSurrogate = 0xDFFF;

constexpr unsigned char kContinuationLow = 0x80;
constexpr unsigned char kContinuationHigh = 0xBF;
constexpr unsigned char kContinuationMask = 0x3F;
constexpr int kContinuationBits = 6;

// How a lead byte begins a sequence: how many continuation bytes follow, the bits of the lead
// byte that belong to the character, and the range the first continuation byte must fall in so
// that the form is the shortest and the character neither a surrogate nor beyond U+10FFFF.
struct LeadByte {
    int continuations;
    unsigned char payloadMask;
    unsigned char firstLow;
    unsigned char firstHigh;
};

// Lead bytes that begin no sequence: stray continuation bytes, C0 and C1 (only overlong forms),
// F5 to FF (only codes beyond U+10FFFF).
constexpr LeadByte kNoSequence = {-1, 0, 0, 0};

LeadByte ReadLeadByte(unsigned char lead) {
    if (lead < 0x80)
        return {0, 0x7F, 0, 0};
    if (lead >= 0xC2 && lead <= 0xDF)
        return {1, 0x1F, kContinuationLow, kContinuationHigh};
    if (lead == 0xE0)
        return {2, 0x0F, 0xA0, kContinuationHigh};
    if (lead == 0xED)
        return {2, 0x0F, kContinuationLow, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF)
        return {2, 0x0F, kContinuationLow, kContinuationHigh};
    if (lead == 0xF0)
        return {3, 0x07, 0x90, kContinuationHigh};
    if (lead >= 0xF1 && lead <= 0xF3)
        return {3, 0x07, kContinuationLow, kContinuationHigh};
    if (lead == 0xF4)
        return {3, 0x07, kContinuationLow, 0x8F};
    return kNoSequence;
}

bool IsContinuation(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

// Reads the character at `at` and moves past it; on a sequence that does not read, moves past
// its longest readable beginning (at least one byte) and gives false.
bool ReadCharacter(const unsigned char* bytes, size_t size, size_t& at,
                   wxUniChar::value_type& code) {
    const LeadByte lead = ReadLeadByte(bytes[at++]);
    if (lead.continuations < 0)
        return false;
    code = bytes[at - 1] & lead.payloadMask;
    for (int index = 0; index < lead.continuations; ++index) {
        const unsigned char low = index == 0 ? lead.firstLow : kContinuationLow;
        const unsigned char high = index == 0 ? lead.firstHigh : kContinuationHigh;
        if (at >= size || !IsContinuation(bytes[at], low, high))
            return false;
        code = (code << kContinuationBits) | (bytes[at++] & kContinuationMask);
    }
    return true;
}

bool HasUtf8Form(wxUniChar::value_type code) {
    return code <= kLastCodePoint && (code < kFirstSurrogate || code > kLastSurrogate);
}

} // namespace

wxString ReadOutsideText(const char* bytes, size_t size) {
    const auto* unsignedBytes = reinterpret_cast<const unsigned char*>(bytes);
    wxString text;
    text.reserve(size);
    size_t at = 0;
    while (at < size) {
        wxUniChar::value_type code = 0;
        const bool read = ReadCharacter(unsignedBytes, size, at, code);
        text += wxUniChar(read ? code : kReplacementCharacter);
    }
    return text;
}

wxString ReadOutsideText(const std::string& bytes) {
    return ReadOutsideText(bytes.data(), bytes.size());
}

bool IsExactUtf8(const std::string& bytes) {
    const auto* unsignedBytes = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t at = 0;
    while (at < bytes.size()) {
        wxUniChar::value_type code = 0;
        if (!ReadCharacter(unsignedBytes, bytes.size(), at, code))
            return false;
    }
    return true;
}

wxString ConvertibleText(const wxString& text) {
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
    return std::string(ConvertibleText(text).utf8_str());
}
