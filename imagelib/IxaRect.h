#pragma once

// Integer rectangle; the default {0, 0, -1, -1} means not set.
struct IxaRect {
    int x = 0;
    int y = 0;
    int width = -1;
    int height = -1;

    IxaRect() = default;
    IxaRect(int x, int y, int width, int height) : x(x), y(y), width(width), height(height) {}

    bool operator==(const IxaRect& r) const;
    bool operator!=(const IxaRect& r) const { return !(*this == r); }

    // Moves the origin back by left and top and grows the size by both margins.
    void Inflate(int left, int top, int right, int bottom);
    // Keeps the overlap (a shared edge is none); without overlap all four fields become 0.
    void IntersectWith(const IxaRect& r);
    IxaRect Intersection(const IxaRect& r) const;
};

// Float rectangle; the default {0, 0, -1, -1} means not set.
struct IxaRectF {
    float x = 0.0f;
    float y = 0.0f;
    float width = -1.0f;
    float height = -1.0f;

    IxaRectF() = default;
    IxaRectF(float x, float y, float width, float height)
        : x(x), y(y), width(width), height(height) {}

    // Keeps the overlap (a shared edge is none); without overlap all four fields become 0.
    void IntersectWith(const IxaRectF& r);
};
