/*
 * Small C-string helpers that treat a null pointer as the empty string. They cover length,
 * copying, byte comparison, saturating integer parsing, UTF-8 decoding and validation, ASCII-only
 * case mapping and bounded matching. The parsing and decoding functions move the caller's cursor
 * past what they consumed.
 */
#include "imagelib/CStrings.h"

#include <climits>
#include <cstdint>
#include <cstring>

int SafeStrLen(const char* s) {
    return s == nullptr ? 0 : static_cast<int>(std::strlen(s));
}

void CopyCString(char* dst, const char* src) {
    if (src == nullptr) {
        *dst = '\0';
        return;
    }
    // The terminator is copied as well, so dst must have room for strlen(src)+1 bytes.
    std::memcpy(dst, src, std::strlen(src) + 1);
}

int CompareCStrings(const char* a, const char* b) {
    const char* left = a == nullptr ? "" : a;
    const char* right = b == nullptr ? "" : b;
    for (;; ++left, ++right) {
        // Bytes are compared as signed, so any byte from 0x80 up sorts before every ASCII
        // character.
        const auto l = static_cast<int8_t>(*left);
        const auto r = static_cast<int8_t>(*right);
        if (l != r) {
            return l < r ? -1 : 1;
        }
        if (l == 0) {
            return 0;
        }
    }
}

// Skips spaces and tabs and an optional sign, then consumes every digit. With no digits it returns
// 0, leaving the cursor after the sign.
int ParseIntAt(const char*& cursor) {
    if (cursor == nullptr) {
        return 0;
    }
    while (*cursor == ' ' || *cursor == '\t') {
        ++cursor;
    }
    bool negative = false;
    if (*cursor == '-' || *cursor == '+') {
        negative = *cursor == '-';
        ++cursor;
    }
    // One past INT_MAX, so that INT_MIN itself still parses.
    constexpr int64_t kLimit = int64_t{INT_MAX} + 1;
    int64_t value = 0;
    for (; *cursor >= '0' && *cursor <= '9'; ++cursor) {
        // Once the limit is reached, further digits are still consumed but no longer accumulated,
        // so value*10 never overflows 64 bits.
        if (value < kLimit) {
            value = value * 10 + (*cursor - '0');
        }
    }
    if (value > kLimit) {
        value = kLimit;
    }
    // "-2147483648" and "-9999999999" both give INT_MIN, while "3000000000" gives INT_MAX.
    if (negative) {
        return static_cast<int>(-value);
    }
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

namespace {

int LeadingOnes(uint8_t byte) {
    int count = 0;
    for (int bit = 7; bit >= 0 && (byte >> bit & 1) != 0; --bit) {
        ++count;
    }
    return count;
}

constexpr int kMaxUtf8Bytes = 6;

} // namespace

// A terminator returns 0 without moving the cursor; otherwise the cursor moves at least one byte.
int DecodeUtf8Char(const char*& cursor) {
    const auto lead = static_cast<uint8_t>(*cursor);
    if (lead == 0) {
        return 0;
    }
    const int length = LeadingOnes(lead);
    if (length == 0) {
        ++cursor;
        return lead;
    }
    // A lone continuation byte, or a lead byte with more than six leading ones, is skipped and
    // reported as -1.
    if (length == 1 || length > kMaxUtf8Bytes) {
        ++cursor;
        return -1;
    }
    ++cursor;
    // The mask keeps the lead byte's payload bits: for C3 A9 it is 0xC3 & 0x1F = 3, and the result
    // is 3<<6 | 0x29 = 0xE9.
    int codePoint = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<uint8_t>(*cursor);
        // A byte that is not a continuation is left under the cursor, so a terminator inside a
        // sequence is never passed.
        if ((next & 0xC0) != 0x80) {
            return -1;
        }
        codePoint = codePoint << 6 | (next & 0x3F);
        ++cursor;
    }
    return codePoint;
}

bool IsValidUtf8(const char* s) {
    if (s == nullptr) {
        return true;
    }
    while (*s != '\0') {
        if (DecodeUtf8Char(s) < 0) {
            return false;
        }
    }
    return true;
}

char ToLowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char ToUpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Compares at most n characters and stops early, with a match, at a shared terminator. n <= 0
// always matches, and without exact only ASCII letters fold case.
bool MatchChars(const char* a, const char* b, int n, bool exact) {
    const char* left = a == nullptr ? "" : a;
    const char* right = b == nullptr ? "" : b;
    for (int i = 0; i < n; ++i) {
        const char l = exact ? left[i] : ToLowerAscii(left[i]);
        const char r = exact ? right[i] : ToLowerAscii(right[i]);
        if (l != r) {
            return false;
        }
        if (l == '\0') {
            return true;
        }
    }
    return true;
}

bool BytesEqual(const void* a, const void* b, int n) {
    // n <= 0 compares nothing and counts as equal.
    return n <= 0 || std::memcmp(a, b, static_cast<size_t>(n)) == 0;
}
