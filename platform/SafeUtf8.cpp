#include "platform/SafeUtf8.h"

#include <cstdint>

namespace {

constexpr char kReplacementCharacter[] = "\xEF\xBF\xBD";
constexpr uint32_t kFirstSurrogate = 0xD800;
constexpr uint32_t kLastSurrogate = 0xDFFF;
constexpr uint32_t kLastCodePoint = 0x10FFFF;

// The bytes a sequence takes by its first byte; 0 for a byte that starts none (a continuation
// byte, or a lead byte of the five- and six-byte forms no character uses).
size_t SequenceLength(uint8_t lead) {
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

bool IsContinuation(uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// The smallest code each sequence length is the shortest form of.
uint32_t SmallestCodeOf(size_t length) {
    switch (length) {
    case 2:
        return 0x80;
    case 3:
        return 0x800;
    default:
        return 0x10000;
    }
}

} // namespace

std::string SafeUtf8(std::string_view bytes) {
    std::string safe;
    safe.reserve(bytes.size());
    size_t at = 0;
    while (at < bytes.size()) {
        const auto lead = static_cast<uint8_t>(bytes[at]);
        const size_t length = SequenceLength(lead);
        if (length == 1) {
            safe += bytes[at++];
            continue;
        }
        size_t taken = 1;
        while (length > 0 && taken < length && at + taken < bytes.size() &&
               IsContinuation(static_cast<uint8_t>(bytes[at + taken])))
            ++taken;
        if (length == 0 || taken < length) {
            safe += kReplacementCharacter;
            at += taken;
            continue;
        }
        uint32_t code = lead & (0x7Fu >> length);
        for (size_t i = 1; i < length; ++i)
            code = code << 6 | (static_cast<uint8_t>(bytes[at + i]) & 0x3Fu);
        const bool character = code >= SmallestCodeOf(length) && code <= kLastCodePoint &&
                               (code < kFirstSurrogate || code > kLastSurrogate);
        if (character)
            safe.append(bytes.substr(at, length));
        else
            safe += kReplacementCharacter;
        at += length;
    }
    return safe;
}
