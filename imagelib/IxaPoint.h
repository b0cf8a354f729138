#pragma once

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
    IxaPointF(float x, float y) : x(x), y(y) {}
    IxaPointF(double x, double y) : x(static_cast<float>(x)), y(static_cast<float>(y)) {}

    IxaPointF operator-(const IxaPointF& p) const { return IxaPointF(x - p.x, y - p.y); }
    IxaPointF operator*(float factor) const { return IxaPointF(x * factor, y * factor); }
};
