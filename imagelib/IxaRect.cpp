/*
 * Compares, grows and clips integer and float rectangles given as an origin plus a size.
 * Intersection takes the inner edge on each side and keeps the result only when both width and
 * height are positive, so rectangles that merely touch or lie apart become all zeros rather than
 * the default not-set value.
 */
#include "imagelib/IxaRect.h"

#include <algorithm>
#include <cstdint>

bool IxaRect::operator==(const IxaRect& r) const {
    return x == r.x && y == r.y && width == r.width && height == r.height;
}

void IxaRect::Inflate(int left, int top, int right, int bottom) {
    x -= left;
    y -= top;
    // Example: Inflate(1, 1, 1, 1) on {0, 0, 10, 10} gives {-1, -1, 12, 12}; negative margins
    // shrink it, with no clamping.
    width += left + right;
    height += top + bottom;
}

void IxaRect::IntersectWith(const IxaRect& r) {
    // 64-bit edges: x + width may not fit an int.
    const int64_t left = std::max<int64_t>(x, r.x);
    const int64_t top = std::max<int64_t>(y, r.y);
    const int64_t right = std::min(int64_t{x} + width, int64_t{r.x} + r.width);
    const int64_t bottom = std::min(int64_t{y} + height, int64_t{r.y} + r.height);
    // Example: {0, 0, 10, 10} with {5, 5, 10, 10} gives right and bottom 10, so the result is {5,
    // 5, 5, 5}.
    if (right > left && bottom > top) {
        *this = IxaRect(static_cast<int>(left), static_cast<int>(top),
                        static_cast<int>(right - left), static_cast<int>(bottom - top));
    } else {
        *this = IxaRect(0, 0, 0, 0);
    }
}

IxaRect IxaRect::Intersection(const IxaRect& r) const {
    IxaRect result = *this;
    result.IntersectWith(r);
    return result;
}

void IxaRectF::IntersectWith(const IxaRectF& r) {
    const float left = std::max(x, r.x);
    const float top = std::max(y, r.y);
    const float right = std::min(x + width, r.x + r.width);
    const float bottom = std::min(y + height, r.y + r.height);
    if (right > left && bottom > top) {
        *this = IxaRectF(left, top, right - left, bottom - top);
    } else {
        *this = IxaRectF(0.0f, 0.0f, 0.0f, 0.0f);
    }
}
