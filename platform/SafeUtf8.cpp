#include "platform/SafeUtf8.h"

#include <cstdint>

namespace {

constexpr char kReplacementCharacter[] = "\xEF\xBF\xBD";

constexpr uint8_t kContinuationLow = 0x80;
constexpr uint8_t kContinuationHigh = 0xBF;

// How a lead byte begins a sequence: how many continuation bytes follow, and the range the
// first continuation byte must fall in so that the form is the shortest and the character
// neither a surrogate nor beyond U+10FFFF. Every later continuation byte takes the whole range.
struct LeadByte {
    int continuations;
    uint8_t firstLow;
    uint8_t firstHigh;
};

// Lead bytes that begin no sequence: stray continuation bytes, C0 and C1 (only overlong forms),
// F5 to FF (only codes beyond U+10FFFF).
constexpr LeadByte kNoSequence = {-1, 0, 0};

LeadByte ReadLeadByte(uint8_t lead) {
    if (lead < 0x80)
        return {0, 0, 0};
    if (lead >= 0xC2 && lead <= 0xDF)
        return {1, kContinuationLow, kContinuationHigh};
    if (lead == 0xE0)
        return {2, 0xA0, kContinuationHigh};
    if (lead == 0xED)
        return {2, kContinuationLow, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF)
        return {2, kContinuationLow, kContinuationHigh};
    if (lead == 0xF0)
        return {3, 0x90, kContinuationHigh};
    if (lead >= 0xF1 && lead <= 0xF3)
        return {3, kContinuationLow, kContinuationHigh};
    if (lead == 0xF4)
        return {3, kContinuationLow, 0x8F};
    return kNoSequence;
}

// The bytes of the character at `at`; 0 when the sequence there does not read, with `skipped`
// set to its longest readable beginning (at least one byte).
size_t CharacterLength(std::string_view bytes, size_t at, size_t& skipped) {
    const LeadByte lead = ReadLeadByte(static_cast<uint8_t>(bytes[at]));
    skipped = 1;
    if (lead.continuations < 0)
        return 0;
    for (int index = 0; index < lead.continuations; ++index) {
        const uint8_t low = index == 0 ? lead.firstLow : kContinuationLow;
        const uint8_t high = index == 0 ? lead.firstHigh : kContinuationHigh;
        const size_t next = at + 1 + static_cast<size_t>(index);
        if (next >= bytes.size())
            return 0;
        const auto byte = static_cast<uint8_t>(bytes[next]);
        if (byte < low || byte > high)
            return 0;
        skipped = next - at + 1;
    }
    return static_cast<size_t>(lead.continuations) + 1;
}

} // namespace

std::string SafeUtf8(std::string_view bytes) {
    std::string safe;
    safe.reserve(bytes.size());
    size_t at = 0;
    while (at < bytes.size()) {
        size_t skipped = 0;
        const size_t length = CharacterLength(bytes, at, skipped);
        if (length > 0) {
            safe.append(bytes.substr(at, length));
            at += length;
        } else {
            safe += kReplacementCharacter;
            at += skipped;
        }
    }
    return safe;
}

bool IsSafeUtf8(std::string_view bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        size_t skipped = 0;
        const size_t length = CharacterLength(bytes, at, skipped);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}
