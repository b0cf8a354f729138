/*
 * Tests IxaImage drawing: blending single pixels, drawing one image onto another with clipping and
 * format conversion, scaling through box, linear and cubic filters, averaging blocks, reducing by
 * area, and filling rectangles and lines. Most cases draw kSource onto kDestination, or use a
 * small gray row, and compare every pixel against constants worked out by hand. Several cases pin
 * where the 32-bit fast paths round or treat alpha differently from BlendPixel, so the two sets of
 * expectations cannot be swapped. Transparency 256, empty images and zero or negative sizes must
 * leave every pixel unchanged.
 */
#include "imagelib/IxaImage.h"
#include "imagelib/IxaRect.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t kSource = 0x80F01140;      // A 0x80, R 0xF0, G 0x11, B 0x40
constexpr uint32_t kDestination = 0x40806120; // A 0x40, R 0x80, G 0x61, B 0x20

// Packs the level t into the flags. At 0 the source is drawn in full, 128 mixes half and half, and
// 256 or more draws nothing.
DrawFlags Transparent(int t, DrawFlags flags = 0) {
    return WithTransparency(flags, t);
}

// Fills by FillRect, so the stored value is the colour converted to the format: 0xFFEEEEEE becomes
// 0xEE in 8-bit gray.
IxaImage Solid(int width, int height, PixelFormat format, uint32_t argb) {
    IxaImage image(width, height, format);
    image.FillRect(0, 0, width, height, argb, kDrawFilled);
    return image;
}

// Collects the pixels row by row, so the vectors compare from top-left to bottom-right.
std::vector<uint32_t> Pixels(const IxaImage& image) {
    std::vector<uint32_t> values;
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            values.push_back(image.GetPixel(x, y));
        }
    }
    return values;
}

// A one-row 8-bit gray image with the given levels.
IxaImage GrayRow(const std::vector<uint32_t>& levels) {
    IxaImage image(static_cast<int>(levels.size()), 1, PF_GRAY_8);
    for (size_t i = 0; i < levels.size(); ++i) {
        image.SetPixel(static_cast<int>(i), 0, levels[i]);
    }
    return image;
}

struct BlendCase {
    const char* what;
    DrawFlags flags;
    uint32_t expected;
};

TEST(ImageDrawingTest, BlendPixelAppliesEachOperation) {
    // Each case is worked byte by byte. Add gives R min(255, 0xF0 + 0x80) = 0xFF and G 0x11 + 0x61
    // = 0x72. Subtract takes the destination minus the source, clamped at 0, so G is 0x50 and R is
    // 0. Average halves each byte before adding, giving G 0x08 + 0x30 = 0x38 rather than 0x39.
    // Add, subtract, average, the wrapping ops and multiply leave alpha 0; or, xor, min and max
    // combine the alpha bytes as well.
    const BlendCase cases[] = {
        {"copy", kBlendCopy, kSource},
        {"add saturates, alpha 0", kBlendAdd, 0x00FF7260},
        {"subtract from the destination", kBlendSubtract, 0x00005000},
        {"average, green halved first", kBlendAverage, 0x00B83830},
        {"add modulo 256", kBlendAddWrap, 0x00707260},
        {"subtract modulo 256", kBlendSubtractWrap, 0x009050E0},
        {"or", kBlendOr, 0xC0F07160},
        {"and", kBlendAnd, 0x00800100},
        {"xor", kBlendXor, 0xC0707060},
        {"multiply", kBlendMultiply, 0x00780608},
        {"minimum", kBlendMin, 0x40801120},
        {"maximum", kBlendMax, 0x80F06140},
        {"ops 12 to 15 give 0", 12, 0},
        {"op 15", 15, 0},
        {"transparency 128 halves every byte", Transparent(128), 0x60B83930},
        {"source alpha 0x80 weighs 129", kDrawUseAlpha, 0x60B83830},
        {"alpha and transparency", Transparent(128, kDrawUseAlpha), 0x509C4D28},
        {"add at transparency 64", Transparent(64, kBlendAdd), 0x10DF6D50},
        {"transparency 256 draws nothing", Transparent(256, kBlendXor), kDestination},
        {"transparency above 256", Transparent(300), kDestination},
    };
    // Weights are in 256ths. Alpha 0x80 gives 129, so G = (0x11 × 129 + 0x61 × 127) >> 8 = 0x38.
    // Add at transparency 64 mixes the add result back at 192: R = (0xFF × 192 + 0x80 × 64) >> 8 =
    // 0xDF, and alpha = 0x40 × 64 >> 8 = 0x10.
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.what);
        IxaImage image = Solid(1, 1, PF_ARGB_32, kDestination);
        image.BlendPixel(0, 0, kSource, c.flags);
        EXPECT_EQ(image.GetPixel(0, 0), c.expected);
    }
}

TEST(ImageDrawingTest, BlendPixelChannelEdges) {
    IxaImage image = Solid(1, 1, PF_ARGB_32, 0xFF808080);
    // Red and blue saturate at 0xFF while green reaches 0xC0 exactly; the subtract below clamps
    // every channel at 0.
    image.BlendPixel(0, 0, 0xFF804080, kBlendAdd);
    EXPECT_EQ(image.GetPixel(0, 0), 0x00FFC0FFu);
    image = Solid(1, 1, PF_ARGB_32, 0xFF080808);
    image.BlendPixel(0, 0, 0xFF303030, kBlendSubtract);
    EXPECT_EQ(image.GetPixel(0, 0), 0u);
    // Alpha 0 with the alpha flag leaves the pixel; alpha 255 replaces the colour.
    image = Solid(1, 1, PF_ARGB_32, kDestination);
    image.BlendPixel(0, 0, 0x00FFFFFF, kDrawUseAlpha);
    EXPECT_EQ(image.GetPixel(0, 0), kDestination);
    image.BlendPixel(0, 0, 0xFF123456, kDrawUseAlpha);
    EXPECT_EQ(image.GetPixel(0, 0) & 0xFFFFFF, 0x123456u);
}

TEST(ImageDrawingTest, BlendPixelOutsideIsSkippedOrWrapped) {
    IxaImage image = Solid(3, 2, PF_GRAY_8, 0xFF000000);
    image.BlendPixel(-1, 0, 0xFFFFFFFF, kBlendAdd);
    EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{0, 0, 0, 0, 0, 0}));
    // With kDrawWrap, x -1 wraps to column 2 and y 3 to row 1 of the 3 × 2 image, where the same
    // call without the flag was skipped.
    image.BlendPixel(-1, 3, 0xFFFFFFFF, kBlendAdd | kDrawWrap);
    EXPECT_EQ(image.GetPixel(2, 1), 255u);
    // The native value is already a gray level, so two adds of 0x40 give 0x80.
    image.BlendPixelNative(0, 0, 0x40, kBlendAdd);
    image.BlendPixelNative(0, 0, 0x40, kBlendAdd);
    EXPECT_EQ(image.GetPixel(0, 0), 0x80u);
    IxaImage empty;
    // An empty image has no size to wrap into; the call only has to return.
    empty.BlendPixel(0, 0, 0xFFFFFFFF, kDrawWrap | kBlendAdd);
}

TEST(ImageDrawingTest, ThirtyTwoBitFastPathsFollowTheirOwnRules) {
    // These Draw cases between ARGB 32 images differ from BlendPixel. Add at transparency 64 gives
    // alpha 0 and R 0xFF where BlendPixel gives 0x10 and 0xDF. Copy by alpha keeps the
    // destination's alpha 0x40. At transparency 128 it gives G 0x4C against BlendPixel's 0x4D.
    const BlendCase cases[] = {
        {"copy at transparency 128", Transparent(128), 0x60B83930},
        {"add", kBlendAdd, 0x00FF7260},
        // The source is scaled before adding: min(255, d + (s x 192 >> 8)), alpha 0.
        {"add at transparency 64", Transparent(64, kBlendAdd), 0x00FF6D50},
        // Weight (A x 256 >> 8) + 1 = 129 on R, G and B; the destination keeps its alpha.
        {"copy by alpha", kDrawUseAlpha, 0x40B83830},
        {"copy by alpha at transparency 128", Transparent(128, kDrawUseAlpha), 0x409C4C28},
        {"add by alpha", kBlendAdd | kDrawUseAlpha, 0x00F86940},
    };
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.what);
        const IxaImage source = Solid(2, 1, PF_ARGB_32, kSource);
        IxaImage destination = Solid(2, 1, PF_ARGB_32, kDestination);
        // Add by alpha scales the source by 129: R = 0x80 + (0xF0 × 129 >> 8) = 0xF8, G = 0x61 + 8
        // = 0x69 and B = 0x20 + 0x20 = 0x40.
        source.Draw(destination, 0, 0, c.flags);
        EXPECT_EQ(Pixels(destination), (std::vector<uint32_t>{c.expected, c.expected}));
    }
}

TEST(ImageDrawingTest, FastPathsSkipSourcePixelsWithoutWeight) {
    // A source pixel whose weight comes to 0 is skipped whole, so the destination keeps even its
    // alpha. Only the add case at transparency 128 still clears alpha.
    const struct {
        const char* what;
        uint32_t source;
        DrawFlags flags;
        uint32_t expected;
    } cases[] = {
        {"copy by alpha 0", 0x00FFFFFF, kDrawUseAlpha, kDestination},
        {"alpha 1 at transparency 200 weighs 0", 0x01FFFFFF, Transparent(200, kDrawUseAlpha),
         kDestination},
        {"add by alpha 0", 0x00FFFFFF, kBlendAdd | kDrawUseAlpha, kDestination},
        // With transparency the weight ((0 + 1) x 128) >> 8 = 0 adds nothing but clears alpha.
        {"add by alpha 0 at transparency 128", 0x00FFFFFF,
         Transparent(128, kBlendAdd | kDrawUseAlpha), 0x00806120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const IxaImage source = Solid(1, 1, PF_ARGB_32, c.source);
        IxaImage destination = Solid(1, 1, PF_ARGB_32, kDestination);
        source.Draw(destination, 0, 0, c.flags);
        EXPECT_EQ(destination.GetPixel(0, 0), c.expected);
    }
}

TEST(ImageDrawingTest, SourcesWithoutAlphaDrawOpaque) {
    // PF_RGB_32's fourth byte is not alpha: whether it holds 0x00 or 0x10, the pixels come out
    // opaque.
    IxaImage source(2, 1, PF_RGB_32);
    source.SetPixel(0, 0, 0x00112233); // padding byte 0
    source.SetPixel(1, 0, 0x10445566);
    IxaImage destination = Solid(2, 1, PF_ARGB_32, 0);
    source.Draw(destination, 0, 0, 0);
    EXPECT_EQ(Pixels(destination), (std::vector<uint32_t>{0xFF112233, 0xFF445566}));
    // The alpha flag means nothing for a source without alpha.
    destination = Solid(2, 1, PF_ARGB_32, 0);
    source.Draw(destination, 0, 0, kDrawUseAlpha);
    EXPECT_EQ(Pixels(destination), (std::vector<uint32_t>{0xFF112233, 0xFF445566}));
    // The blended alpha byte mixes 0xFF, not the padding: (0xFF + 0x40) / 2.
    destination = Solid(2, 1, PF_ARGB_32, 0x40000000);
    source.Draw(destination, 0, 0, Transparent(128));
    EXPECT_EQ(destination.GetPixel(0, 0) >> 24, 0x9Fu);

    IxaImage narrow(1, 1, PF_RGB_444);
    narrow.SetPixel(0, 0, 0x0123);
    IxaImage narrowAlpha(1, 1, PF_ARGB_4444);
    narrow.Draw(narrowAlpha, 0, 0, 0);
    // The 4-bit channels 1, 2 and 3 pass unchanged, and alpha is set to 0xF.
    EXPECT_EQ(narrowAlpha.GetPixel(0, 0), 0xF123u);
}

TEST(ImageDrawingTest, CmykBlackIsNotTakenForPadding) {
    // Black ink 0x80 mixed half with white paper, byte by byte: K = 0x40.
    IxaImage ink(2, 2, PF_CMYK_32);
    ink.FillRect(0, 0, 2, 2, 0xFF7F7F7F, kDrawFilled);
    // RGB 0x7F7F7F becomes K = 0xFF - 0x7F = 0x80 with no cyan, magenta or yellow, so the top byte
    // holds black ink.
    ASSERT_EQ(ink.GetPixel(0, 0), 0x80000000u);
    IxaImage paper(2, 2, PF_CMYK_32);
    paper.FillRect(0, 0, 2, 2, 0xFFFFFFFF, kDrawFilled);
    ink.Draw(paper, 0, 0, Transparent(128));
    EXPECT_EQ(paper.GetPixel(1, 1), 0x40000000u);
    paper.FillRect(0, 0, 2, 2, 0xFFFFFFFF, kDrawFilled);
    // Enlarging to 4 × 4 at transparency 128 must mix K the same way Draw does.
    ink.StretchDraw(paper, 0, 0, 4, 4, Transparent(128));
    EXPECT_EQ(paper.GetPixel(1, 1), 0x40000000u);
    IxaImage halved(1, 1, PF_CMYK_32);
    // Reducing four equal pixels to one must keep K 0x80 rather than drop it as padding would be.
    ink.StretchDraw(halved, 0, 0, 1, 1, 0);
    EXPECT_EQ(halved.GetPixel(0, 0), 0x80000000u);
}

TEST(ImageDrawingTest, DrawRectClipsToBothImages) {
    // Pixel (x, y) holds 10y + x, so each expected value names the source pixel it came from.
    IxaImage source(4, 4, PF_GRAY_8);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            source.SetPixel(x, y, static_cast<uint32_t>(10 * y + x));
        }
    }
    struct Case {
        const char* what;
        IxaRect rect;
        int x;
        int y;
        std::vector<uint32_t> expected; // 5 x 3 destination, 0xEE untouched
    };
    // The rectangle is x, y, width, height. {-1, 1, 3, 10} asks for columns -1 to 1 and rows 1 to
    // 10, which clip to columns 0 and 1 and rows 1 to 3. Drawn at (-1, 0), source column 0 lands
    // on destination column 0. At (3, 1) only two columns and two rows fit.
    const Case cases[] = {
        {"negative source and target",
         {-1, 1, 3, 10},
         -1,
         0,
         {10, 11, 0xEE, 0xEE, 0xEE, 20, 21, 0xEE, 0xEE, 0xEE, 30, 31, 0xEE, 0xEE, 0xEE}},
        {"past the destination's corner",
         {0, 0, 4, 4},
         3,
         1,
         {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0, 1, 0xEE, 0xEE, 0xEE, 10, 11}},
        {"past the source's right edge",
         {2, 3, 5, 1},
         0,
         0,
         {32, 33, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"wholly outside", {0, 0, 4, 4}, 5, 0, std::vector<uint32_t>(15, 0xEE)},
        {"empty rectangle", {0, 0, 0, 4}, 0, 0, std::vector<uint32_t>(15, 0xEE)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IxaImage destination(5, 3, PF_GRAY_8);
        destination.FillRect(0, 0, 5, 3, 0xFFEEEEEE, kDrawFilled);
        source.DrawRect(c.rect, destination, c.x, c.y, 0);
        EXPECT_EQ(Pixels(destination), c.expected);
    }
}

TEST(ImageDrawingTest, DrawConvertsBetweenFormats) {
    IxaImage deep(1, 1, PF_ARGB_64);
    deep.SetPixel64(0, 0, 0x8000123456789ABCull);
    IxaImage argb(1, 1, PF_ARGB_32);
    deep.Draw(argb, 0, 0, 0);
    // Each 16-bit channel keeps its high byte, alpha included.
    EXPECT_EQ(argb.GetPixel(0, 0), 0x8012569Au);

    // A 16-bit source blended by its alpha into a destination without alpha: weight 129.
    deep.SetPixel64(0, 0, 0x8000FFFF00000000ull);
    IxaImage rgb = Solid(1, 1, PF_RGB_24, 0xFF000080);
    deep.Draw(rgb, 0, 0, kDrawUseAlpha);
    // Red 0xFFFF lands as (0xFF × 129) >> 8 = 0x80, and the destination's blue 0x80 keeps (0x80 ×
    // 127) >> 8 = 0x3F.
    EXPECT_EQ(rgb.GetPixel(0, 0), 0x80003Fu);

    // Transparency applies to 16-bit sources too.
    const IxaImage white48 = Solid(1, 1, PF_RGB_48, 0xFFFFFFFF);
    IxaImage gray = Solid(1, 1, PF_GRAY_8, 0xFF000000);
    white48.Draw(gray, 0, 0, Transparent(128));
    // 255 × 128 >> 8 is 127.5, which is kept as 127.
    EXPECT_EQ(gray.GetPixel(0, 0), 127u);

    // Same layout that is not 32 bits: per pixel with the op.
    IxaImage bgr(1, 1, PF_BGR_24);
    bgr.SetPixel(0, 0, 0x302010);
    IxaImage other(1, 1, PF_BGR_24);
    other.SetPixel(0, 0, 0x030201);
    other.Draw(bgr, 0, 0, kBlendXor);
    // 0x302010 xor 0x030201 is 0x332211, so the op reached every byte.
    EXPECT_EQ(bgr.GetPixel(0, 0), 0x332211u);

    // A 48-bit source into 16-bit gray keeps 16 bits: 65535 x 21 >> 6 for pure red.
    IxaImage red48(1, 1, PF_RGB_48);
    red48.SetPixel64(0, 0, 0xFFFF00000000ull);
    IxaImage gray16(1, 1, PF_GRAY_16);
    red48.Draw(gray16, 0, 0, 0);
    EXPECT_EQ(gray16.GetPixel(0, 0), 21503u);
}

TEST(ImageDrawingTest, FilterKernelWeights) {
    struct Case {
        unsigned filter;
        int64_t distance;
        int weight;
    };
    // Distances are 16.16 fixed point, with 0x10000 as one pixel, and 16384 stands for weight 1.
    // The box keeps (-0.5, 0.5], so 0x8000 is in and -0x8000 is out. Linear is 16384 × (1 - |d|),
    // truncated, so 0xFFFF gives 0. Cubic Lagrange is 9/16 at 0.5 and -1/16 at 1.5. The B-spline
    // rounds 2/3, 23/48, 1/6 and 1/48 of 16384 to 10923, 7851, 2731 and 341.
    const Case cases[] = {
        {kFilterBox, 0, 16384},
        {kFilterBox, 0x8000, 16384},
        {kFilterBox, -0x8000, 0},
        {kFilterBox, -0x7FFF, 16384},
        {kFilterBox, 0x8001, 0},
        {kFilterLinear, 0, 16384},
        {kFilterLinear, 0x4000, 12288},
        {kFilterLinear, -0x4000, 12288},
        {kFilterLinear, 0x8000, 8192},
        {kFilterLinear, 0xFFFF, 0},
        {kFilterLinear, 0x10000, 0},
        {kFilterCubicLagrange, 0, 16384},
        {kFilterCubicLagrange, 0x8000, 9216},
        {kFilterCubicLagrange, 0x10000, 0},
        {kFilterCubicLagrange, 0x18000, -1024},
        {kFilterCubicLagrange, -0x18000, -1024},
        {kFilterCubicLagrange, 0x20000, 0},
        {kFilterCubicBSpline, 0, 10923},
        {kFilterCubicBSpline, 0x8000, 7851},
        {kFilterCubicBSpline, 0x10000, 2731},
        {kFilterCubicBSpline, -0x18000, 341},
        {kFilterCubicBSpline, 0x20000, 0},
        {7, 0, 10923},
        {5, 0x10000, 2731},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "filter " << c.filter << " distance " << c.distance);
        // The bare codes 7 and 5 must give B-spline weights, at 0 and at one pixel.
        EXPECT_EQ(FilterKernelWeight(c.distance, WithFilter(0, c.filter)), c.weight);
    }
}

TEST(ImageDrawingTest, EnlargingSamplesWithEachFilter) {
    // Four levels enlarged to eight columns: positions 0, 0.5, 1, ... 3.5.
    const IxaImage source = GrayRow({0, 100, 200, 40});
    struct Case {
        const char* what;
        unsigned filter;
        std::vector<uint32_t> row;
    };
    // Linear at 2.5 is (200 + 40) / 2 = 120, and at 3.5 the clamped column 4 repeats 40.
    const Case cases[] = {
        {"nearest", kFilterBox, {0, 0, 100, 100, 200, 200, 40, 40}},
        {"linear", kFilterLinear, {0, 50, 100, 150, 200, 120, 40, 40}},
        // At 0.5: (-1024 x 0 + 9216 x 0 + 9216 x 100 - 1024 x 200) / 16384 = 43.75.
        // At 1.5: (-1024 x 0 + 9216 x 100 + 9216 x 200 - 1024 x 40) / 16384 = 166.25.
        // At 2.5: (-1024 x 100 + 9216 x 200 + 9216 x 40 - 1024 x 40) / 16384 = 126.25;
        // at 3.5 the clamped columns repeat 40: (-1024 x 200 + 9216 x 40 x 2 - 1024 x 40)
        // / 16384 = 30.
        {"cubic Lagrange", kFilterCubicLagrange, {0, 43, 100, 166, 200, 126, 40, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IxaImage destination(8, 2, PF_GRAY_8);
        // Both destination rows sample the single source row, so each row is expected twice.
        source.StretchDraw(destination, 0, 0, 8, 2, WithFilter(0, c.filter));
        std::vector<uint32_t> expected = c.row;
        expected.insert(expected.end(), c.row.begin(), c.row.end());
        EXPECT_EQ(Pixels(destination), expected);
    }
}

TEST(ImageDrawingTest, BSplineSamplingWeighsNeighbours) {
    // Rows of one clamped source row: the vertical weights 2731, 10923, 2731 each meet
    // the horizontal ones, (Kx x Ky) >> 10 per pair. At position 1 the columns weigh
    // 43697, 174777, 43697: (174777 x 100 + 43697 x 200) >> 18 = 100; at 0 the clamped
    // column -1 and column 0 hold 0: (43697 x 100) >> 18 = 16.
    const IxaImage source = GrayRow({0, 100, 200, 40});
    IxaImage destination(8, 2, PF_GRAY_8);
    source.StretchDraw(destination, 0, 0, 8, 2, WithFilter(0, kFilterCubicBSpline));
    EXPECT_EQ(destination.GetPixel(0, 0), 16u);
    EXPECT_EQ(destination.GetPixel(2, 0), 100u);
    // One pixel along, the result is opaque ARGB with 100 = 0x64 in every channel.
    EXPECT_EQ(source.SampleFiltered(0x10000, 0, WithFilter(0, kFilterCubicBSpline)), 0xFF646464u);
}

TEST(ImageDrawingTest, SampleFilteredReadsClampedOrWrapped) {
    const IxaImage source = GrayRow({0, 100, 200, 40});
    // Box at 0.5 takes the pixel to the right.
    EXPECT_EQ(source.SampleFiltered(0x8000, 0, 0), 0xFF646464u);
    // Linear at -0.5: columns -1 and 0 both clamp to 0.
    EXPECT_EQ(source.SampleFiltered(-0x8000, 0, WithFilter(0, kFilterLinear)), 0xFF000000u);
    // With wrapping column -1 is column 3: (40 + 0) / 2.
    EXPECT_EQ(source.SampleFiltered(-0x8000, 0, WithFilter(kDrawWrap, kFilterLinear)), 0xFF141414u);
    // Overshoot is clamped: 0, 0, 255, 255 at 2.5 gives more than 255.
    const IxaImage edge = GrayRow({0, 0, 255, 255});
    // The clamped column 4 repeats 255, so (9216 × 2 - 1024) × 255 / 16384 is about 271 and is cut
    // to 255. At 0.5 only -1024 × 255 is left, which goes to 0.
    EXPECT_EQ(edge.SampleFiltered(0x28000, 0, WithFilter(0, kFilterCubicLagrange)) & 0xFF, 255u);
    EXPECT_EQ(edge.SampleFiltered(0x8000, 0, WithFilter(0, kFilterCubicLagrange)) & 0xFF, 0u);
    // An empty image samples to 0, alpha included.
    EXPECT_EQ(IxaImage().SampleFiltered(0, 0, 0), 0u);
}

TEST(ImageDrawingTest, EnlargingClipsTheDestination) {
    const IxaImage source = GrayRow({0, 100, 200, 40});
    IxaImage destination = Solid(4, 2, PF_GRAY_8, 0xFF111111);
    // Destination column 0 is column 3 of the enlargement: position 1.5.
    source.StretchDraw(destination, -3, 0, 8, 2, 0);
    EXPECT_EQ(Pixels(destination), (std::vector<uint32_t>{100, 200, 200, 40, 100, 200, 200, 40}));
}

TEST(ImageDrawingTest, EnlargingCopiesOrBlendsNearestPixels) {
    IxaImage rgb(2, 1, PF_RGB_32);
    rgb.SetPixel(0, 0, 0x00112233);
    rgb.SetPixel(1, 0, 0x00445566);
    IxaImage argb = Solid(4, 2, PF_ARGB_32, 0);
    // The zero fourth byte still yields opaque pixels, and each source pixel fills a 2 × 2 block.
    rgb.StretchDraw(argb, 0, 0, 4, 2, 0);
    EXPECT_EQ(Pixels(argb),
              (std::vector<uint32_t>{0xFF112233, 0xFF112233, 0xFF445566, 0xFF445566, 0xFF112233,
                                     0xFF112233, 0xFF445566, 0xFF445566}));
    // The 32-bit add path on nearest pixels: min(255, d + (s x 192 >> 8)), alpha 0.
    const IxaImage source = Solid(1, 1, PF_ARGB_32, kSource);
    IxaImage destination = Solid(2, 2, PF_ARGB_32, kDestination);
    source.StretchDraw(destination, 0, 0, 2, 2, Transparent(64, kBlendAdd));
    EXPECT_EQ(Pixels(destination), std::vector<uint32_t>(4, 0x00FF6D50));
}

TEST(ImageDrawingTest, HalvingAveragesTwoByTwoBlocks) {
    IxaImage source(4, 2, PF_ARGB_32);
    const uint32_t block[] = {0x10203040, 0x20304050, 0x30405060, 0x40506071};
    source.SetPixel(0, 0, block[0]);
    source.SetPixel(1, 0, block[1]);
    source.SetPixel(0, 1, block[2]);
    source.SetPixel(1, 1, block[3]);
    source.FillRect(2, 0, 2, 2, 0xFFFFFFFF, kDrawFilled);
    IxaImage destination(2, 1, PF_ARGB_32);
    // This is an exact halving, so each pixel averages a 2 × 2 block: alpha is (0x10 + 0x20 + 0x30
    // + 0x40) / 4 = 0x28.
    source.StretchDraw(destination, 0, 0, 2, 1, 0);
    // Blue: (0x40 + 0x50 + 0x60 + 0x71) / 4 = 88.25, rounded down.
    EXPECT_EQ(Pixels(destination), (std::vector<uint32_t>{0x28384858, 0xFFFFFFFF}));

    // Clipped at the destination's left edge: column 0 receives block 1.
    IxaImage clipped = Solid(2, 1, PF_ARGB_32, 0x12345678);
    source.StretchDraw(clipped, -1, 0, 2, 1, 0);
    // The drawn area covers only columns -1 and 0, so column 1 keeps 0x12345678.
    EXPECT_EQ(Pixels(clipped), (std::vector<uint32_t>{0xFFFFFFFF, 0x12345678}));
}

TEST(ImageDrawingTest, PowerOfTwoReductionsAverageWholeBlocks) {
    IxaImage source(8, 8, PF_ARGB_32);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            source.SetPixel(x, y, 0xFF000000u | static_cast<uint32_t>(x + 8 * y));
        }
    }
    // Blocks of 4 x 4: the mean of x + 8y is 13.5, 17.5, 45.5, 49.5.
    IxaImage quarter(2, 2, PF_ARGB_32);
    // Means are rounded down, so 13.5 gives 0x0D and 45.5 gives 0x2D.
    source.StretchDraw(quarter, 0, 0, 2, 2, 0);
    EXPECT_EQ(Pixels(quarter),
              (std::vector<uint32_t>{0xFF00000D, 0xFF000011, 0xFF00002D, 0xFF000031}));
    // Blocks of 2 x 8: 2j + 28.5.
    IxaImage mixed(4, 1, PF_ARGB_32);
    // The factors differ by axis, 2 across and 8 down, and whole blocks are still averaged.
    source.StretchDraw(mixed, 0, 0, 4, 1, 0);
    EXPECT_EQ(Pixels(mixed),
              (std::vector<uint32_t>{0xFF00001C, 0xFF00001E, 0xFF000020, 0xFF000022}));
}

TEST(ImageDrawingTest, BlockReductionsBlendByAlphaAndIgnoreTransparency) {
    const IxaImage red = Solid(2, 2, PF_ARGB_32, 0x80FF0000);
    IxaImage destination = Solid(1, 1, PF_ARGB_32, 0x40000080);
    red.StretchDraw(destination, 0, 0, 1, 1, kDrawUseAlpha);
    // Weight 0x80 + 1 on R, G, B; the destination keeps its alpha.
    EXPECT_EQ(destination.GetPixel(0, 0), 0x4080003Fu);
    const IxaImage clear = Solid(2, 2, PF_ARGB_32, 0x00FF0000);
    clear.StretchDraw(destination, 0, 0, 1, 1, kDrawUseAlpha);
    // A block with alpha 0 carries no weight, so the pixel keeps what the last draw left.
    EXPECT_EQ(destination.GetPixel(0, 0), 0x4080003Fu);

    // Transparency is not applied on the block path but is on the area path.
    const IxaImage uniform = Solid(10, 10, PF_ARGB_32, 0xFF204060);
    IxaImage halved = Solid(5, 5, PF_ARGB_32, 0xFF000000);
    // Ten to five is an exact halving, and the pixel comes out unmixed despite transparency 128.
    uniform.StretchDraw(halved, 0, 0, 5, 5, Transparent(128));
    EXPECT_EQ(halved.GetPixel(2, 2), 0xFF204060u);
    IxaImage thirds = Solid(3, 3, PF_ARGB_32, 0xFF000000);
    uniform.StretchDraw(thirds, 0, 0, 3, 3, Transparent(128));
    // Ten to three is not a power-of-two factor, so the area path mixes half with black: 0x20 ×
    // 128 >> 8 = 0x10.
    EXPECT_EQ(thirds.GetPixel(2, 2), 0xFF102030u);

    // Padding of a source without alpha does not reach the destination's alpha.
    IxaImage rgb = Solid(2, 2, PF_RGB_32, 0x00102030);
    rgb.SetPixel(0, 0, 0x00102030);
    IxaImage argb = Solid(1, 1, PF_ARGB_32, 0);
    rgb.StretchDraw(argb, 0, 0, 1, 1, 0);
    EXPECT_EQ(argb.GetPixel(0, 0), 0xFF102030u);
}

TEST(ImageDrawingTest, AreaReductionWeighsPartialPixels) {
    IxaImage source(3, 1, PF_RGB_24);
    source.SetPixel(0, 0, 0);
    source.SetPixel(1, 0, 90);
    source.SetPixel(2, 0, 180);
    IxaImage destination(2, 1, PF_RGB_24);
    // Each destination pixel covers 1.5 source pixels, so the first takes pixel 0 whole and half
    // of pixel 1.
    source.StretchDraw(destination, 0, 0, 2, 1, 0);
    // (0 x 1024 + 90 x 512) / 1536 = 30 and (90 x 512 + 180 x 1024) / 1536 = 150.
    EXPECT_EQ(Pixels(destination), (std::vector<uint32_t>{30, 150}));
}

TEST(ImageDrawingTest, ReductionFromOutsideTheSourceReadsClamped) {
    IxaImage source(2, 2, PF_ARGB_32);
    source.FillRect(0, 0, 1, 2, 0xFF000010, kDrawFilled);
    source.FillRect(1, 0, 1, 2, 0xFF000030, kDrawFilled);
    IxaImage destination(2, 1, PF_ARGB_32);
    // Source columns -2 to 2: the first pixel sees only clamped column 0, 0x10, and the second
    // averages 0x10 and 0x30 to 0x20.
    source.StretchDrawRect(IxaRectF(-2.0f, 0.0f, 4.0f, 2.0f), destination, 0, 0, 2, 1, 0);
    EXPECT_EQ(Pixels(destination), (std::vector<uint32_t>{0xFF000010, 0xFF000020}));
}

TEST(ImageDrawingTest, AverageAreaCountsCoverage) {
    const IxaImage source = GrayRow({0, 100});
    // Rectangles are in 1024ths of a pixel. 512 to 1536 covers half of each column, (0 + 100) / 2
    // = 50 = 0x32. The half-height rectangle averages the same, because only covered area counts.
    EXPECT_EQ(source.AverageArea(IxaRect(512, 0, 1024, 1024)), 0xFF323232u);
    EXPECT_EQ(source.AverageArea(IxaRect(0, 0, 2048, 512)), 0xFF323232u);
    // A zero-width rectangle covers nothing and returns 0, without alpha.
    EXPECT_EQ(source.AverageArea(IxaRect(0, 0, 0, 1024)), 0u);
    // Coordinates left of and above the image clamp to column 0, which is level 0.
    EXPECT_EQ(source.AverageArea(IxaRect(-2048, -512, 1024, 1024)), 0xFF000000u);
    // With kDrawWrap, column -1 is column 1, level 100.
    EXPECT_EQ(source.AverageArea(IxaRect(-1024, 0, 1024, 1024), kDrawWrap), 0xFF646464u);
    EXPECT_EQ(IxaImage().AverageArea(IxaRect(0, 0, 1024, 1024)), 0u);
}

TEST(ImageDrawingTest, SameSizeWholeOriginDrawsUnscaled) {
    const IxaImage source = GrayRow({0, 100, 200, 40});
    IxaImage destination(3, 1, PF_GRAY_8);
    // An x of 1.000001 with equal sizes is taken as whole column 1, so the pixels are copied
    // without resampling.
    source.StretchDrawRect(IxaRectF(1.000001f, 0.0f, 3.0f, 1.0f), destination, 0, 0, 3, 1, 0);
    EXPECT_EQ(Pixels(destination), (std::vector<uint32_t>{100, 200, 40}));
}

TEST(ImageDrawingTest, TransparencyOf256DrawsNothingAnywhere) {
    const DrawFlags none = Transparent(256);
    const IxaImage source = Solid(4, 4, PF_ARGB_32, 0xFFFFFFFF);
    IxaImage destination = Solid(4, 4, PF_ARGB_32, kDestination);
    const std::vector<uint32_t> before = Pixels(destination);
    // Every path is tried: BlendPixel, Draw with and without an op, halving, area reduction,
    // nearest and linear enlargement, filled and outline rectangles, and both lines.
    destination.BlendPixel(1, 1, 0xFFFFFFFF, none);
    source.Draw(destination, 0, 0, none);
    source.Draw(destination, 0, 0, none | kBlendXor);
    source.StretchDraw(destination, 0, 0, 2, 2, none);
    source.StretchDraw(destination, 0, 0, 3, 3, none);
    source.StretchDraw(destination, 0, 0, 8, 8, none);
    source.StretchDraw(destination, 0, 0, 8, 8, WithFilter(none, kFilterLinear));
    destination.FillRect(0, 0, 4, 4, 0xFFFFFFFF, none | kDrawFilled);
    destination.FillRect(0, 0, 4, 4, 0xFFFFFFFF, none);
    destination.DrawHorizontalLine(0, 3, 0, 0xFFFFFFFF, none);
    destination.DrawVerticalLine(0, 0, 3, 0xFFFFFFFF, none);
    EXPECT_EQ(Pixels(destination), before);
}

TEST(ImageDrawingTest, EmptyImagesAndSizesDrawNothing) {
    const IxaImage empty;
    IxaImage destination = Solid(2, 2, PF_GRAY_8, 0xFF101010);
    // An empty source, zero or negative widths and empty source rectangles must all leave the 0x10
    // destination unchanged.
    empty.Draw(destination, 0, 0, 0);
    empty.StretchDraw(destination, 0, 0, 2, 2, 0);
    const IxaImage source = Solid(2, 2, PF_GRAY_8, 0xFFFFFFFF);
    source.StretchDraw(destination, 0, 0, 0, 2, 0);
    source.StretchDraw(destination, 0, 0, -2, 2, 0);
    source.StretchDrawRect(IxaRectF(0.0f, 0.0f, 0.0f, 2.0f), destination, 0, 0, 2, 2, 0);
    source.StretchDrawRect(IxaRectF(0.0f, 0.0f, -1.0f, 2.0f), destination, 0, 0, 1, 1, 0);
    EXPECT_EQ(Pixels(destination), std::vector<uint32_t>(4, 0x10));
    IxaImage nothing;
    // Drawing into, or filling, an empty image only has to return.
    source.Draw(nothing, 0, 0, 0);
    source.StretchDraw(nothing, 0, 0, 5, 5, 0);
    nothing.FillRect(0, 0, 5, 5, 0xFFFFFFFF, kDrawFilled | kBlendAdd);
}

TEST(ImageDrawingTest, FilledRectanglesAreClipped) {
    IxaImage image = Solid(8, 8, PF_GRAY_8, 0xFF000000);
    // Clipped from -5 to 4, the rectangle fills columns and rows 0 to 4.
    image.FillRect(-5, -5, 10, 10, 0xFFFFFFFF, kDrawFilled);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(image.GetPixel(x, y), (x < 5 && y < 5) ? 255u : 0u) << x << ", " << y;
        }
    }
    IxaImage bits = Solid(8, 8, PF_GRAY_1, 0xFF000000);
    // In 1-bit gray, columns 4 to 7 are the high four bits of byte 0, so the filled rows read
    // 0xF0.
    bits.FillRect(4, 4, 10, 10, 0xFFFFFFFF, kDrawFilled);
    for (int y = 0; y < 8; ++y) {
        EXPECT_EQ(bits.GetRow(y)[0], y < 4 ? 0x00 : 0xF0) << "row " << y;
    }
}

TEST(ImageDrawingTest, FilledRectanglesInEveryDepth) {
    // Reading back through GetPixelArgb lets palette, CMYK and 16-bit formats compare as RGB.
    for (PixelFormat format :
         {PF_GRAY_1, PF_GRAY_2, PF_PALETTE_4, PF_GRAY_8, PF_GRAY_16, PF_RGB_565, PF_BGR_24,
          PF_RGB_24, PF_RGB_32, PF_ARGB_32, PF_RGB_48, PF_ARGB_64, PF_CMYK_32, PF_CMYK_64}) {
        SCOPED_TRACE(format);
        IxaImage image = Solid(6, 4, format, 0xFF000000);
        image.FillRect(1, 1, 3, 2, 0xFFFFFFFF, kDrawFilled);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 6; ++x) {
                const bool inside = x >= 1 && x <= 3 && y >= 1 && y <= 2;
                EXPECT_EQ(image.GetPixelArgb(x, y) & 0xFFFFFF, inside ? 0xFFFFFFu : 0u)
                    << x << ", " << y;
            }
        }
    }
}

TEST(ImageDrawingTest, OutlinesDrawEachPixelOnce) {
    struct Case {
        int width;
        int height;
    };
    const Case cases[] = {{1, 1}, {1, 3}, {1, 5}, {3, 1}, {2, 2}, {2, 3}, {5, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        // Xor shows a pixel drawn twice as unchanged.
        IxaImage image = Solid(7, 7, PF_GRAY_8, 0xFF000000);
        // Without kDrawFilled, FillRect draws an outline. Under xor a pixel drawn twice returns to
        // 0, so even rectangles one pixel wide or high must draw each border pixel once.
        image.FillRect(1, 1, c.width, c.height, 0xFFFFFFFF, kBlendXor);
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 7; ++x) {
                const bool inside = x >= 1 && x <= c.width && y >= 1 && y <= c.height;
                const bool border = inside && (x == 1 || x == c.width || y == 1 || y == c.height);
                EXPECT_EQ(image.GetPixel(x, y), border ? 255u : 0u) << x << ", " << y;
            }
        }
    }
}

TEST(ImageDrawingTest, BlendedFillsUseTheirOperation) {
    // More than 65536 pixels: drawn in bands.
    IxaImage image = Solid(300, 300, PF_ARGB_32, 0x00102030);
    image.FillRect(0, 0, 300, 300, 0x00010203, kDrawFilled | kBlendAdd);
    EXPECT_EQ(image.GetPixel(0, 0), 0x00112233u);
    // Rows 217 and 218 straddle 218 × 300 = 65400, the most whole rows below 65536 pixels, and row
    // 299 is the last.
    EXPECT_EQ(image.GetPixel(299, 217), 0x00112233u);
    EXPECT_EQ(image.GetPixel(150, 218), 0x00112233u);
    EXPECT_EQ(image.GetPixel(299, 299), 0x00112233u);

    IxaImage gray = Solid(2, 2, PF_GRAY_8, 0xFF000000);
    gray.FillRect(0, 0, 2, 1, 0xFFFFFFFF, Transparent(128, kDrawFilled));
    // Half of 255 over black is 127; the second row lies outside the fill.
    EXPECT_EQ(Pixels(gray), (std::vector<uint32_t>{127, 127, 0, 0}));
    IxaImage argb = Solid(1, 1, PF_ARGB_32, 0);
    argb.FillRect(0, 0, 1, 1, 0xFFFFFFFF, Transparent(128, kDrawFilled));
    // Over 0, transparency 128 halves white to 0x7F in all four bytes, alpha included.
    EXPECT_EQ(argb.GetPixel(0, 0), 0x7F7F7F7Fu);
    argb.FillRect(0, 0, 1, 1, 0x00FFFFFF, kDrawFilled | kDrawUseAlpha);
    // A colour with alpha 0 under kDrawUseAlpha changes nothing.
    EXPECT_EQ(argb.GetPixel(0, 0), 0x7F7F7F7Fu);
}

TEST(ImageDrawingTest, LinesRunBetweenTheirEnds) {
    IxaImage image = Solid(8, 3, PF_GRAY_8, 0xFF000000);
    // The ends may come in either order: 5 to 2 fills columns 2 to 5, and 2 to -5 clips to rows 0
    // to 2.
    image.DrawHorizontalLine(5, 2, 1, 0xFFFFFFFF, 0);
    image.DrawVerticalLine(0, 2, -5, 0xFF808080, 0);
    EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{128, 0, 0,   0,   0,   0,   0, 0, //
                                                    128, 0, 255, 255, 255, 255, 0, 0, //
                                                    128, 0, 0,   0,   0,   0,   0, 0}));
    // The full int range must clip to columns 0 to 7. Xor turns row 2's 0 into 255 and column 0's
    // 128 into 127.
    image.DrawHorizontalLine(-2147483647 - 1, 2147483647, 2, 0xFFFFFFFF, kBlendXor);
    EXPECT_EQ(image.GetPixel(7, 2), 255u);
    EXPECT_EQ(image.GetPixel(0, 2), 127u);
}

} // namespace
