/*
 * Tests the navigator's drawing helpers on small images: the checkerboard fill behind an image,
 * scaled or 1:1 copying from a source wrapper, rounding of float rectangles, and the choice
 * between repainting one region or the whole image.
 */
#include "framework/NavigatorDrawing.h"
#include "framework/twNavSourceImage.h"
#include "imagelib/IxaImage.h"

#include <gtest/gtest.h>

namespace {

// Masks off the alpha byte, so expected values are plain 0xRRGGBB.
uint32_t Rgb(const IxaImage& image, int x, int y) {
    return image.GetPixelArgb(x, y) & 0xFFFFFFu;
}

TEST(CheckerboardTest, AlternatesEightPixelSquaresOfTwoGreys) {
    IxaImage image(24, 24, PF_RGB_24);
    FillCheckerboard(image);
    struct Case {
        int x, y;
        uint32_t rgb;
    };
    // Which grey a pixel gets follows bit 3 of x ^ y: at (8, 0), 8 ^ 0 = 8 gives the dark grey; at
    // (23, 8), 23 ^ 8 = 31 also has bit 3, so it is dark too; at (8, 8) the result is 0, so it is
    // light.
    const Case cases[] = {{0, 0, 0xF0F0F0}, {7, 7, 0xF0F0F0}, {8, 0, 0xB8B8B8},
                          {0, 8, 0xB8B8B8}, {8, 8, 0xF0F0F0}, {23, 8, 0xB8B8B8}};
    for (const Case& c : cases)
        EXPECT_EQ(Rgb(image, c.x, c.y), c.rgb) << c.x << ", " << c.y;
}

// Only the 32-bit format gets the shading; with a height of 96 the darkening is y / 2, rounded
// down, so row 1 is unchanged and row 2 is one step darker.
TEST(CheckerboardTest, DarkensThirtyTwoBitRowsTowardTheBottom) {
    IxaImage image(16, 96, PF_RGB_32);
    FillCheckerboard(image);
    // Row y is darker by y * 48 / 96.
    EXPECT_EQ(Rgb(image, 0, 0), 0xF0F0F0u);
    EXPECT_EQ(Rgb(image, 0, 95), 0x898989u); // dark square (0 ^ 95 has bit 3): 184 - 47
    EXPECT_EQ(Rgb(image, 8, 95), 0xC1C1C1u); // light square: 240 - 47
    EXPECT_EQ(Rgb(image, 0, 2), 0xEFEFEFu);  // 240 - 1
}

TEST(CheckerboardTest, StaysInsideTheRectangleAndLeavesOtherDepthsAlone) {
    IxaImage image(16, 16, PF_RGB_24);
    image.FillRect(0, 0, 16, 16, 0xFF102030, kDrawFilled);
    // The 100-wide rectangle is clipped to the image, so columns 4 to 15 of rows 4 and 5 change.
    // At (15, 5), 15 ^ 5 = 10 has bit 3 set, so the pixel is dark, while (3, 4) and (4, 6) keep
    // their fill.
    FillCheckerboard(image, IxaRect(4, 4, 100, 2));
    EXPECT_EQ(Rgb(image, 3, 4), 0x102030u);
    EXPECT_EQ(Rgb(image, 15, 5), 0xB8B8B8u);
    EXPECT_EQ(Rgb(image, 4, 6), 0x102030u);

    IxaImage gray(16, 16, PF_GRAY_8);
    gray.FillRect(0, 0, 16, 16, 0xFF000000u, kDrawFilled);
    // An 8-bit grey image is not checkered at all; its pixel keeps the fill value of 0.
    FillCheckerboard(gray);
    EXPECT_EQ(gray.GetPixel(0, 0), 0u);
}

TEST(DrawScaledTest, CopiesUnscaledWhenTheRectanglesMatchAndScalesOtherwise) {
    IxaImage source(4, 1, PF_RGB_24);
    for (int x = 0; x < 4; ++x)
        source.SetPixelArgb(x, 0, 0xFF000000u | static_cast<uint32_t>(x * 60));
    const twNavSourceImage wrapped(&source);

    IxaImage copy(2, 1, PF_RGB_24);
    // A source x of 1.0000001 is close enough to 1 that the copy still counts as unscaled and
    // takes pixels 1 and 2 exactly.
    DrawScaled(wrapped, IxaRectF(1.0000001f, 0, 2, 1), copy, IxaRect(0, 0, 2, 1), false);
    EXPECT_EQ(Rgb(copy, 0, 0), 60u);
    EXPECT_EQ(Rgb(copy, 1, 0), 120u);

    IxaImage reduced(1, 1, PF_RGB_24);
    DrawScaled(wrapped, IxaRectF(0, 0, 2, 1), reduced, IxaRect(0, 0, 1, 1), false);
    EXPECT_EQ(Rgb(reduced, 0, 0), 30u); // the mean of 0 and 60
}

TEST(RoundRectTest, AddsAHalfAndTruncates) {
    EXPECT_EQ(RoundRect(IxaRectF(75, 87.5f, 49.5f, 24.4f)), IxaRect(75, 88, 50, 24));
    // 87.5 + 0.5 gives 88, and 24.4 + 0.5 = 24.9 truncates to 24. -0.7 + 0.5 = -0.2 truncates
    // toward zero, to 0.
    EXPECT_EQ(RoundRect(IxaRectF(-0.7f, 0.2f, 1, 1)), IxaRect(0, 0, 1, 1));
}

TEST(PaintedRegionTest, PaintsTheRegionAloneOnlyWhenItIsAThirdOrLess) {
    struct Case {
        IxaRect region;
        IxaRect painted;
    };
    // The test is image area divided by clipped region area, in integers: the region alone is
    // painted when the quotient is at least 3, otherwise the whole image is.
    const Case cases[] = {
        {{0, 0, 50, 100}, {0, 0, 100, 100}},  // half: the whole image
        {{10, 10, 50, 60}, {10, 10, 50, 60}}, // 10000 / 3000 = 3
        {{10, 10, 50, 70}, {0, 0, 100, 100}}, // 10000 / 3500 = 2
        {{90, 90, 50, 50}, {90, 90, 10, 10}}, // clipped to the image first
        {{200, 0, 10, 10}, {0, 0, 0, 0}},     // outside: nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChoosePaintedRegion(100, 100, c.region), c.painted)
            << c.region.x << ", " << c.region.y << ", " << c.region.width << ", "
            << c.region.height;
    // An image of zero width gives an empty region whatever region is asked for.
    EXPECT_EQ(ChoosePaintedRegion(0, 100, IxaRect(0, 0, 10, 10)), IxaRect(0, 0, 0, 0));
}

} // namespace
