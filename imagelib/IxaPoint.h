#pragma once

#include <type_traits>

struct IxaPointF;

// Integer point.
struct IxaPoint {
    int x = 0;
    int y = 0;

    IxaPoint() = default;
    IxaPoint(int x, int y) : x(x), y(y) {}
    // Both coordinates rounded to the nearest integer, halves away from zero.
    explicit IxaPoint(const IxaPointF& p);
};

// Float point.
struct IxaPointF {
    float x = 0.0f;
    float y = 0.0f;

    IxaPointF() = default;
    // From two floats or two doubles (or any two numbers), stored in single precision.
    template <class X, class Y,
              std::enable_if_t<std::is_arithmetic_v<X> && std::is_arithmetic_v<Y>, int> = 0>
    IxaPointF(X x, Y y) : x(static_cast<float>(x)), y(static_cast<float>(y)) {}

    IxaPointF operator-(const IxaPointF& p) const { return IxaPointF(x - p.x, y - p.y); }
    IxaPointF operator*(float factor) const { return IxaPointF(x * factor, y * factor); }
};
