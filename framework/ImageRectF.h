#pragma once

// A float rectangle that knows whether it counts in pixels or in fractions of
// the image, and whether it is set. The image document keeps its crop and its
// selection in it, and the image commands carry it.

#include "imagelib/IxaRect.h"

struct ImageRectF {
    static constexpr int kRelative = 0; // fractions of the image's width and height
    static constexpr int kPixels = 1;

    IxaRectF rect;
    int kind = kPixels;
    bool valid = false;

    ImageRectF() = default;
    // The unset rectangle of the given kind.
    explicit ImageRectF(int kind) : kind(kind) {}
    static ImageRectF MakeEmptyRelative() { return ImageRectF(kRelative); }
    // A valid rectangle of the four numbers.
    static ImageRectF FromPixels(const IxaRectF& rect);
    static ImageRectF FromRelative(const IxaRectF& rect);

    // Takes the four numbers and marks the rectangle valid, keeping its kind.
    void SetRect(const IxaRectF& numbers);

    // Maps this rectangle of a width x height image into that image turned
    // `turns` quarter turns clockwise and then mirrored when `flip` is set. The
    // result counts in pixels; it is valid when this one is. Passing 4 - turns
    // with the same flip goes back from the shown orientation to the stored one.
    void MapOrientation(ImageRectF& out, unsigned width, unsigned height, int turns,
                        bool flip) const;
};
