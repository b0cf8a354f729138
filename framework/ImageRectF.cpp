/*
 * Maps an image rectangle, given either in pixels or in fractions of the image size, through a
 * rotation by quarter turns and an optional flip. MapOrientation first scales a relative rectangle
 * to pixels. It then maps the first and last pixels through MapOrientationPoint and rebuilds the
 * box from the two results. A relative rectangle is scaled back by the target size at the end.
 */
#include "framework/ImageRectF.h"

#include "framework/Orientation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Truncation toward zero that stays defined for values no image has.
int64_t TruncateToPixel(float value) {
    // Clamped into the int64 range before the cast, which would be undefined for larger values or
    // for infinities; NaN gives 0.
    constexpr float kLimit = 4.0e18f;
    if (std::isnan(value))
        return 0;
    return static_cast<int64_t>(std::clamp(value, -kLimit, kLimit));
}

} // namespace

ImageRectF ImageRectF::FromPixels(const IxaRectF& numbers) {
    ImageRectF result(kPixels);
    result.SetRect(numbers);
    return result;
}

ImageRectF ImageRectF::FromRelative(const IxaRectF& numbers) {
    ImageRectF result(kRelative);
    result.SetRect(numbers);
    return result;
}

void ImageRectF::SetRect(const IxaRectF& numbers) {
    rect = numbers;
    valid = true;
}

void ImageRectF::MapOrientation(ImageRectF& out, unsigned width, unsigned height, int turns,
                                bool flip) const {
    IxaRectF pixels = rect;
    if (kind == kRelative) {
        pixels.x *= static_cast<float>(width);
        pixels.width *= static_cast<float>(width);
        pixels.y *= static_cast<float>(height);
        pixels.height *= static_cast<float>(height);
    }
    // An odd number of quarter turns exchanges width and height: one turn on a 400 by 300 image
    // maps into 300 by 400.
    const bool exchanged = (turns & 1) != 0;
    const int64_t targetWidth = exchanged ? height : width;
    const int64_t targetHeight = exchanged ? width : height;

    // Corner pixels, truncated toward zero.
    const OrientedPoint first = {TruncateToPixel(pixels.x), TruncateToPixel(pixels.y)};
    // The last pixel is the one before x + width: a rectangle at x 10 with width 5 covers pixels
    // 10 to 14.
    const OrientedPoint last = {TruncateToPixel(pixels.x + pixels.width - 1.0f),
                                TruncateToPixel(pixels.y + pixels.height - 1.0f)};
    const Orientation orientation = OrientationOfTurns(turns, flip);
    const OrientedPoint a = MapOrientationPoint(orientation, first, targetWidth, targetHeight);
    const OrientedPoint b = MapOrientationPoint(orientation, last, targetWidth, targetHeight);

    // Rotation or flipping can swap the corners, so min and max rebuild the box, and + 1 turns the
    // inclusive last pixel back into a size.
    IxaRectF mapped(static_cast<float>(std::min(a.x, b.x)), static_cast<float>(std::min(a.y, b.y)),
                    static_cast<float>(std::max(a.x, b.x) - std::min(a.x, b.x) + 1),
                    static_cast<float>(std::max(a.y, b.y) - std::min(a.y, b.y) + 1));
    if (kind == kRelative) {
        mapped.x /= static_cast<float>(targetWidth);
        mapped.width /= static_cast<float>(targetWidth);
        mapped.y /= static_cast<float>(targetHeight);
        mapped.height /= static_cast<float>(targetHeight);
    }
    out.rect = mapped;
    out.kind = kPixels;
    out.valid = valid;
}
