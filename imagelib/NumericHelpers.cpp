/*
 * Floor and memory helpers on the C runtime. FloorFloatToInt takes the floor from the float's
 * bits, splitting it into sign, exponent and 24-bit mantissa, so it needs no float-to-int cast.
 */
#include "imagelib/NumericHelpers.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int kFloatMantissaBits = 23;
constexpr int kFloatExponentBias = 127;
constexpr uint32_t kFloatMantissaMask = 0x7FFFFF;
constexpr uint32_t kFloatImplicitOne = 0x800000;
constexpr int kFloatExponentNaN = 128;
} // namespace

float FloorF(float x) {
    return std::floor(x);
}

int FloorFloatToInt(float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const bool negative = (bits >> 31) != 0;
    const int exponent = static_cast<int>((bits >> kFloatMantissaBits) & 0xFF) - kFloatExponentBias;
    const uint32_t fraction = bits & kFloatMantissaMask;
    // An all-ones exponent with a nonzero fraction is NaN; infinity has a zero fraction and
    // saturates below.
    if (exponent == kFloatExponentNaN && fraction != 0) {
        return 0;
    }
    if (exponent < 0) {
        // |x| < 1: 0, or -1 for a negative value other than -0.
        return negative && (bits << 1) != 0 ? -1 : 0;
    }
    // From 2^31 up the value leaves int range.
    if (exponent >= 31) {
        return negative ? INT_MIN : INT_MAX;
    }
    const uint32_t mantissa = fraction | kFloatImplicitOne;
    int64_t whole;
    bool hasFraction = false;
    if (exponent >= kFloatMantissaBits) {
        whole = int64_t{mantissa} << (exponent - kFloatMantissaBits);
    } else {
        // Example: -2.5 has exponent 1 and mantissa 0xA00000; shifting by 22 gives 2, dropped bits
        // are set, so the result is -3.
        const int shift = kFloatMantissaBits - exponent;
        whole = mantissa >> shift;
        hasFraction = (mantissa & ((uint32_t{1} << shift) - 1)) != 0;
    }
    if (negative) {
        whole = -whole - (hasFraction ? 1 : 0);
    }
    return static_cast<int>(whole);
}

float MinFloat(float a, float b) {
    return a < b ? a : b;
}

void* MemAlloc(size_t bytes) {
    return std::malloc(bytes);
}

void MemFree(void* data) {
    std::free(data);
}

void MemCopy(void* destination, const void* source, size_t bytes) {
    // memcpy and memmove need valid pointers even for zero bytes, so a null pointer is allowed
    // with a count of 0.
    if (bytes != 0) {
        std::memcpy(destination, source, bytes);
    }
}

void MemMove(void* destination, const void* source, size_t bytes) {
    if (bytes != 0) {
        std::memmove(destination, source, bytes);
    }
}
