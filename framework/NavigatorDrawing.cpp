/*
 * Fills checkerboards, draws a source rectangle unscaled or scaled, rounds float rectangles and
 * decides how much of an image a paint redraws. Each function stands alone and takes all its state
 * as arguments.
 */
#include "framework/NavigatorDrawing.h"

#include "framework/twNavSourceImage.h"
#include "imagelib/IxaImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kCheckerSquareBit = 8;
constexpr int kCheckerLight = 240;
constexpr int kCheckerDark = 184;
constexpr int kGradientLevels = 48;
constexpr double kSameRectTolerance = 0.000001;

// Bit 3 of x ^ y changes every 8 pixels along either axis, so the squares alternate: (8, 0) is
// dark, while (0, 0) and (8, 8) are light.
bool IsDarkSquare(int x, int y) {
    return ((x ^ y) & kCheckerSquareBit) != 0;
}

// Full alpha with the same level in red, green and blue.
uint32_t OpaqueGrey(int level) {
    const auto value = static_cast<uint32_t>(level);
    return 0xFF000000u | value << 16 | value << 8 | value;
}

} // namespace

void FillCheckerboard(IxaImage& image, const IxaRect& rect) {
    const int bits = image.GetBitsPerPixel();
    if (image.IsEmpty() || (bits != 24 && bits != 32))
        return;
    IxaRect area = rect;
    area.IntersectWith(IxaRect(0, 0, image.GetWidth(), image.GetHeight()));
    if (area.width <= 0 || area.height <= 0)
        return;
    for (int y = area.y; y < area.y + area.height; ++y) {
        // The row's share of 48 levels, computed in 64 bits so that y * 48 cannot overflow. In an
        // image 100 rows high, row 99 darkens by 47, taking light from 240 to 193 and dark from
        // 184 to 137. Both colours are made once per row, not once per pixel.
        const int darken =
            bits == 32 ? static_cast<int>(int64_t{y} * kGradientLevels / image.GetHeight()) : 0;
        const uint64_t light = image.FromArgb(OpaqueGrey(kCheckerLight - darken));
        const uint64_t dark = image.FromArgb(OpaqueGrey(kCheckerDark - darken));
        for (int x = area.x; x < area.x + area.width; ++x)
            image.SetPixel64(x, y, IsDarkSquare(x, y) ? dark : light);
    }
}

void FillCheckerboard(IxaImage& image) {
    FillCheckerboard(image, IxaRect(0, 0, image.GetWidth(), image.GetHeight()));
}

void DrawScaled(const twNavSourceImage& source, const IxaRectF& sourceRect, IxaImage& destination,
                const IxaRect& destinationRect, bool transparency) {
    const DrawFlags flags =
        transparency && FormatHasAlpha(source.GetPixelFormat()) ? kDrawUseAlpha : 0;
    const double x = sourceRect.x;
    const double y = sourceRect.y;
    // Rounds halves up for positions at or above -0.5: 9.9999996 gives 10, and its distance to 10
    // is under the tolerance, so it counts as a whole pixel.
    const double truncatedX = std::trunc(x + 0.5);
    const double truncatedY = std::trunc(y + 0.5);
    const bool sameSize =
        std::fabs(sourceRect.width - destinationRect.width) < kSameRectTolerance &&
        std::fabs(sourceRect.height - destinationRect.height) < kSameRectTolerance;
    const bool onWholePixels = std::fabs(x - truncatedX) < kSameRectTolerance &&
                               std::fabs(y - truncatedY) < kSameRectTolerance;
    if (sameSize && onWholePixels) {
        source.DrawRect(IxaRect(static_cast<int>(truncatedX), static_cast<int>(truncatedY),
                                destinationRect.width, destinationRect.height),
                        destination, destinationRect.x, destinationRect.y, flags);
        return;
    }
    source.StretchDrawRect(sourceRect, destination, destinationRect.x, destinationRect.y,
                           destinationRect.width, destinationRect.height, flags);
}

IxaRect RoundRect(const IxaRectF& rect) {
    return IxaRect(static_cast<int>(rect.x + 0.5), static_cast<int>(rect.y + 0.5),
                   static_cast<int>(rect.width + 0.5), static_cast<int>(rect.height + 0.5));
}

IxaRect ChoosePaintedRegion(int imageWidth, int imageHeight, const IxaRect& region) {
    if (imageWidth <= 0 || imageHeight <= 0)
        return IxaRect(0, 0, 0, 0);
    const IxaRect whole(0, 0, imageWidth, imageHeight);
    const IxaRect clipped = region.Intersection(whole);
    if (clipped.width <= 0 || clipped.height <= 0)
        return IxaRect(0, 0, 0, 0);
    constexpr int64_t kRegionPaintRatio = 3;
    const int64_t imageArea = int64_t{imageWidth} * imageHeight;
    const int64_t regionArea = int64_t{clipped.width} * clipped.height;
    // Integer division; regionArea is above zero after the check above. A 300 x 300 image with a
    // 100 x 100 region gives 9, so the region is painted; a 200 x 200 region gives 2, so the whole
    // image is.
    return imageArea / regionArea >= kRegionPaintRatio ? clipped : whole;
}
