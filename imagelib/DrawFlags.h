#pragma once

#include <algorithm>

// Flag word of the drawing and pixel operations of IxaImage.
using DrawFlags = unsigned;

enum BlendOp : unsigned {
    kBlendCopy = 0,
    kBlendAdd = 1,      // saturating
    kBlendSubtract = 2, // destination minus source, saturating at 0
    kBlendAverage = 3,
    kBlendAddWrap = 4,      // modulo 256
    kBlendSubtractWrap = 5, // modulo 256
    kBlendOr = 6,
    kBlendAnd = 7,
    kBlendXor = 8,
    kBlendMultiply = 9,
    kBlendMin = 10,
    kBlendMax = 11,
};

constexpr DrawFlags kDrawBlendOpMask = 0x0F;
constexpr DrawFlags kDrawUseAlpha = 0x10; // only when the source format has alpha
constexpr DrawFlags kDrawFilterMask = 0xE0;
constexpr int kDrawFilterShift = 5;
constexpr DrawFlags kDrawWrap = 0x100; // else clamped on reading, skipped on writing
constexpr DrawFlags kDrawFilled = 0x200;
constexpr DrawFlags kDrawTransparencyMask = 0x1FF000;
constexpr int kDrawTransparencyShift = 12;

// Sampling filters when enlarging; 3 to 7 all mean the cubic B-spline.
constexpr unsigned kFilterBox = 0;
constexpr unsigned kFilterLinear = 1;
constexpr unsigned kFilterCubicLagrange = 2;
constexpr unsigned kFilterCubicBSpline = 3;

// Transparency is 0 (opaque) to 256 (nothing drawn) on a 256 = 1.0 scale.
constexpr int kTransparencyNone256 = 256;

constexpr unsigned GetBlendOp(DrawFlags flags) {
    return flags & kDrawBlendOpMask;
}

constexpr unsigned GetFilter(DrawFlags flags) {
    return (flags & kDrawFilterMask) >> kDrawFilterShift;
}

constexpr int GetTransparency(DrawFlags flags) {
    return static_cast<int>((flags & kDrawTransparencyMask) >> kDrawTransparencyShift);
}

constexpr DrawFlags WithTransparency(DrawFlags flags, int transparency) {
    return (flags & ~kDrawTransparencyMask) |
           ((static_cast<DrawFlags>(std::clamp(transparency, 0, 0x1FF)) << kDrawTransparencyShift) &
            kDrawTransparencyMask);
}

constexpr DrawFlags WithFilter(DrawFlags flags, unsigned filter) {
    return (flags & ~kDrawFilterMask) | ((filter << kDrawFilterShift) & kDrawFilterMask);
}
