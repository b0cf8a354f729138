/*
 * Checks IxaImage through GoogleTest cases: default and explicit strides, reuse of an existing
 * block, refusal of bad sizes and formats, views over foreign or shared pixels, bit and byte
 * packing per format, ARGB conversion, and clamping or wrapping of outside coordinates. Most cases
 * fill an 8-bit gray image with FillGrid, so that a pixel's value names its own coordinates as x +
 * 10 y. Each test builds its own images, so no state passes between cases.
 */
#include "imagelib/IxaImage.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Gives each pixel of an 8-bit gray image the value x + 10 y.
void FillGrid(IxaImage& image) {
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            // Every image filled here keeps x + 10 y below 256; the largest, 10 by 20, reaches 9 +
            // 190 = 199, so each value fits one gray byte.
            image.SetPixel(x, y, static_cast<uint32_t>(x + 10 * y));
        }
    }
}

TEST(IxaImageTest, DefaultImageIsEmptyWithTheDefaultFormat) {
    const IxaImage image;
    EXPECT_TRUE(image.IsEmpty());
    // A default image has the RGB_32 format and no block until it is given a size.
    EXPECT_EQ(image.GetPixelFormat(), PF_RGB_32);
    EXPECT_EQ(image.GetPixels(), nullptr);
    EXPECT_EQ(IxaImage(PF_GRAY_8).GetPixelFormat(), PF_GRAY_8);
}

TEST(IxaImageTest, AllocateUsesTheDefaultOrGivenStride) {
    IxaImage image;
    ASSERT_TRUE(image.Allocate(10, 3, PF_RGB_24));
    // Ten 3-byte pixels make a 30-byte row, which the default stride pads to 32.
    EXPECT_EQ(image.GetStride(), 32);
    EXPECT_TRUE(image.OwnsPixels());
    // Row 2 lies two strides past row 0: 2 × 32 = 64 bytes.
    EXPECT_EQ(image.GetRow(2) - image.GetRow(0), 64);
    // Ten 1-bit pixels need 2 bytes, so an explicit stride of 7 is long enough and is kept as
    // given.
    ASSERT_TRUE(image.Allocate(10, 3, PF_GRAY_1, 7));
    EXPECT_EQ(image.GetStride(), 7);
    // Resize keeps the format but not the explicit stride of 7: three 1-bit pixels fit in one
    // byte.
    ASSERT_TRUE(image.Resize(3, 2));
    EXPECT_EQ(image.GetPixelFormat(), PF_GRAY_1);
    EXPECT_EQ(image.GetStride(), 1);
}

TEST(IxaImageTest, NegativeStridePlacesRowZeroAtTheEndOfTheBlock) {
    // A stride of -4 makes each later row start 4 bytes lower in memory, so the block ends with
    // row 0 and begins with row 2.
    IxaImage image(4, 3, PF_GRAY_8, -4);
    ASSERT_FALSE(image.IsEmpty());
    // Row 0 sits 2 × 4 = 8 bytes above row 2.
    EXPECT_EQ(image.GetRow(0) - image.GetRow(2), 8);
    FillGrid(image); // every row lies inside the block, or the sanitizer complains
    EXPECT_EQ(image.GetRow(2)[0], 20);
    EXPECT_EQ(image.GetRow(2)[4], 10); // the next row in memory is row 1
}

TEST(IxaImageTest, SameByteCountKeepsTheBufferAndItsContents) {
    IxaImage image(10, 20, PF_GRAY_8, 10);
    FillGrid(image);
    uint8_t* block = image.GetPixels();
    // Both layouts need 200 bytes, 10 × 20 and 20 × 10, so the block is reused without being
    // cleared.
    ASSERT_TRUE(image.Allocate(20, 10, PF_GRAY_8, 20));
    EXPECT_EQ(image.GetPixels(), block);
    EXPECT_EQ(image.GetPixel(0, 0), 0u);
    EXPECT_EQ(image.GetPixel(10, 0), 10u); // was (0, 1)
}

TEST(IxaImageTest, KeptBufferWithFlippedStrideStartsRowZeroAtItsLastRow) {
    IxaImage image(4, 3, PF_GRAY_8, 4);
    FillGrid(image);
    uint8_t* lastRow = image.GetRow(2);
    // The same 12 bytes with the stride flipped: the kept block is now read with row 0 in its last
    // 4 bytes.
    ASSERT_TRUE(image.Allocate(4, 3, PF_GRAY_8, -4));
    EXPECT_EQ(image.GetRow(0), lastRow);
    // (1, 0) now reads what FillGrid put at (1, 2), 1 + 20 = 21, and (1, 2) reads the old (1, 1) +
    // 0 row, 1.
    EXPECT_EQ(image.GetPixel(1, 0), 21u);
    EXPECT_EQ(image.GetPixel(1, 2), 1u);
    // And back again.
    ASSERT_TRUE(image.Allocate(2, 6, PF_GRAY_8, 2));
    // A positive stride puts row 0 at the start of the block again, where the old (0, 0) still
    // holds 0.
    EXPECT_EQ(image.GetPixel(0, 0), 0u);
    // Writing every pixel of the 2 by 6 layout touches all 12 bytes, so each row must fall inside
    // the block.
    FillGrid(image);
}

TEST(IxaImageTest, AllocateRefusesSizesThatCannotDescribeAnImage) {
    struct Case {
        const char* what;
        int width;
        int height;
        PixelFormat format;
        int stride;
    };
    // Four 3-byte pixels need 12 bytes, one more than a stride of 11 or -11 gives; nine 1-bit
    // pixels need 2 bytes against a stride of 1; INT_MAX pixels of 8 bytes overflow a 32-bit
    // stride. The format values 6, 29 and -1 are all refused.
    const Case cases[] = {
        {"negative width", -1, 5, PF_GRAY_8, 0},
        {"negative height", 5, -1, PF_GRAY_8, 0},
        {"stride shorter than a row", 4, 2, PF_RGB_24, 11},
        {"negative stride shorter than a row", 4, 2, PF_RGB_24, -11},
        {"sub-byte row longer than the stride", 9, 2, PF_GRAY_1, 1},
        {"default stride over 32 bits", INT_MAX, 1, PF_ARGB_64, 0},
        {"not a format", 4, 4, 6, 0},
        {"outside the table", 4, 4, 29, 0},
        {"negative id", 4, 4, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The image starts with pixels, so the checks below show that a refused Allocate leaves it
        // with no block at all.
        IxaImage image(4, 4, PF_GRAY_8);
        EXPECT_FALSE(image.Allocate(c.width, c.height, c.format, c.stride));
        EXPECT_TRUE(image.IsEmpty());
        EXPECT_EQ(image.GetPixels(), nullptr);
        EXPECT_FALSE(image.OwnsPixels());
        // Create refuses the same arguments by returning null.
        EXPECT_EQ(IxaImage::Create(c.width, c.height, c.format, c.stride), nullptr);
    }
}

TEST(IxaImageTest, FailedAllocationKeepsTheShapeWithoutPixels) {
    IxaImage image;
    // The block of 0x7FFFFFF0 × 0x7FFFFFFF bytes fails to allocate, yet the shape stays recorded,
    // with a default gray stride equal to the width.
    EXPECT_FALSE(image.Allocate(0x7FFFFFF0, 0x7FFFFFFF, PF_GRAY_8));
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(image.GetWidth(), 0x7FFFFFF0);
    EXPECT_EQ(image.GetStride(), 0x7FFFFFF0);
    // Without pixels a read inside the recorded shape still returns 0.
    EXPECT_EQ(image.GetPixel(5, 5), 0u);
    image.SetPixel(5, 5, 1); // writes nothing
}

TEST(IxaImageTest, ZeroByteCountSucceedsWithoutPixels) {
    IxaImage image(4, 4, PF_GRAY_8);
    // A width of 0 gives a zero byte count, which counts as success while leaving no block; a
    // height of 0 below does the same.
    EXPECT_TRUE(image.Allocate(0, 7, PF_GRAY_8));
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(image.GetPixels(), nullptr);
    EXPECT_TRUE(image.Allocate(7, 0, PF_GRAY_8));
    EXPECT_TRUE(image.IsEmpty());
    // Each getter returns 0 and each setter writes nothing, with or without kDrawWrap.
    EXPECT_EQ(image.GetPixel(0, 0), 0u);
    EXPECT_EQ(image.GetPixelArgb(0, 0), 0u);
    EXPECT_EQ(image.GetPixel64(-3, 2, kDrawWrap), 0u); // no division by a zero size
    image.SetPixel(0, 0, 1, kDrawWrap);
    image.SetPixelArgb(0, 0, 0xFFFFFFFF);
    image.SetPixel64(0, 0, 1, kDrawWrap);
}

TEST(IxaImageTest, CreateMakesAnOwningImage) {
    std::unique_ptr<IxaImage> image = IxaImage::Create(3, 2, PF_ARGB_32);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->OwnsPixels());
    // Three 4-byte pixels make a 12-byte row.
    EXPECT_EQ(image->GetStride(), 12);
}

TEST(IxaImageTest, AttachViewsForeignPixels) {
    std::vector<uint8_t> pixels(4 * 3, 0);
    {
        // With no stride given, the 4-pixel gray view uses 4-byte rows, so (2, 1) is byte 4 + 2.
        IxaImage view(pixels.data(), 4, 3, PF_GRAY_8);
        EXPECT_FALSE(view.OwnsPixels());
        view.SetPixel(2, 1, 77);
    } // the view frees nothing
    EXPECT_EQ(pixels[4 + 2], 77);
    // This image owns a block before Attach replaces it with a view.
    IxaImage image(2, 2, PF_GRAY_8);
    pixels[8] = 55;
    // For Attach the pointer is row 0 itself: with stride -4 row 1 starts at byte 4, so (2, 1)
    // reads byte 6, the 77 written above.
    image.Attach(pixels.data() + 8, 4, 3, PF_GRAY_8, -4);
    EXPECT_EQ(image.GetPixel(0, 0), 55u);
    EXPECT_EQ(image.GetPixel(2, 1), 77u);
    // A null pointer leaves the image empty.
    image.Attach(nullptr, 4, 3, PF_GRAY_8);
    EXPECT_TRUE(image.IsEmpty());
    image.Attach(pixels.data(), 4, 3, PF_RGB_24, 4); // rows longer than the stride
    EXPECT_TRUE(image.IsEmpty());
}

TEST(IxaImageTest, SubImageViewsARectangleClippedToItsImage) {
    IxaImage image(6, 5, PF_GRAY_8);
    FillGrid(image);
    IxaImage view;
    // The view's (x, y) is the image's (x + 2, y + 1): (0, 0) reads 2 + 10 = 12 and (2, 1) reads 4
    // + 20 = 24.
    view.AttachSubImage(image, 2, 1, 3, 2);
    EXPECT_EQ(view.GetWidth(), 3);
    EXPECT_EQ(view.GetHeight(), 2);
    EXPECT_EQ(view.GetPixel(0, 0), 12u);
    EXPECT_EQ(view.GetPixel(2, 1), 24u);
    // The view shares the image's pixels, so writing its (1, 1) changes the image's (3, 2).
    view.SetPixel(1, 1, 99);
    EXPECT_EQ(image.GetPixel(3, 2), 99u);

    // Columns 4 to 13 clip to 4 and 5 and rows -2 to 1 clip to 0 and 1, giving a 2 by 2 view whose
    // (0, 0) is the image's (4, 0).
    view.AttachSubImage(image, 4, -2, 10, 4);
    EXPECT_EQ(view.GetWidth(), 2);
    EXPECT_EQ(view.GetHeight(), 2);
    EXPECT_EQ(view.GetPixel(0, 0), 4u);

    // x = 7 lies past the 6-column image, so nothing is left to view.
    view.AttachSubImage(image, 7, 0, 2, 2);
    EXPECT_TRUE(view.IsEmpty());

    IxaImage bits(16, 2, PF_GRAY_1);
    // In a 1-bit image x = 8 starts byte 1, so a view can begin there.
    view.AttachSubImage(bits, 8, 0, 8, 2);
    EXPECT_FALSE(view.IsEmpty());
    view.AttachSubImage(bits, 3, 0, 8, 2); // does not start on a byte
    EXPECT_TRUE(view.IsEmpty());
}

TEST(IxaImageTest, SubImageOfItselfKeepsItsBlock) {
    IxaImage image(6, 5, PF_GRAY_8);
    FillGrid(image);
    // The image becomes a view of its own block yet still owns it; its (1, 1) is the old (2, 2), 2
    // + 20 = 22.
    image.AttachSubImage(image, 1, 1, 2, 2);
    EXPECT_TRUE(image.OwnsPixels());
    EXPECT_EQ(image.GetPixel(1, 1), 22u);
}

TEST(IxaImageTest, SubBytePixelsArePackedFromTheLowBits) {
    struct Case {
        PixelFormat format;
        int x;
        uint32_t value;
        int byte;
        uint8_t expected;
    };
    // Pixel x of a b-bit format sits at bit (x × b) mod 8 of byte x × b / 8: GRAY_2 pixel 3 takes
    // bits 6 and 7, so value 2 gives 0x80, and GRAY_4 pixel 2 is the low nibble of byte 1.
    const Case cases[] = {
        {PF_GRAY_1, 0, 1, 0, 0x01},   {PF_GRAY_1, 7, 1, 0, 0x80}, {PF_GRAY_1, 9, 1, 1, 0x02},
        {PF_GRAY_2, 1, 3, 0, 0x0C},   {PF_GRAY_2, 3, 2, 0, 0x80}, {PF_PALETTE_4, 1, 0xA, 0, 0xA0},
        {PF_GRAY_4, 2, 0x5, 1, 0x05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.format << " pixel " << c.x);
        IxaImage image(16, 1, c.format);
        // The fill leaves every byte of the row 0, as the exact byte checks below require.
        image.FillRect(0, 0, 16, 1, 0xFF000000, kDrawFilled);
        image.SetPixel(c.x, 0, c.value);
        EXPECT_EQ(image.GetRow(0)[c.byte], c.expected);
        EXPECT_EQ(image.GetPixel(c.x, 0), c.value);
        // The other pixels of the byte stay as they were.
        image.SetPixel(c.x, 0, 0);
        EXPECT_EQ(image.GetRow(0)[c.byte], 0);
    }
}

TEST(IxaImageTest, MultiBytePixelsAreStoredLittleEndian) {
    struct Case {
        PixelFormat format;
        uint32_t argb;
        std::vector<uint8_t> bytes;
    };
    // Each 8-bit channel widens to 16 bits by repeating its byte, 0x33 to 0x3333; RGB_565 keeps
    // the top 5 bits of red, so pure red is 0xF800, stored low byte first.
    const Case cases[] = {
        {PF_RGB_24, 0xFF112233, {0x33, 0x22, 0x11}},
        {PF_BGR_24, 0xFF112233, {0x11, 0x22, 0x33}},
        {PF_ARGB_32, 0x80112233, {0x33, 0x22, 0x11, 0x80}},
        {PF_RGB_565, 0xFFFF0000, {0x00, 0xF8}},
        {PF_RGB_48, 0xFF112233, {0x33, 0x33, 0x22, 0x22, 0x11, 0x11}},
        {PF_BGR_48, 0xFF112233, {0x11, 0x11, 0x22, 0x22, 0x33, 0x33}},
        {PF_ARGB_64, 0x80112233, {0x33, 0x33, 0x22, 0x22, 0x11, 0x11, 0x80, 0x80}},
        {PF_GRAY_16, 0xFF808080, {0x80, 0x80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        IxaImage image(2, 1, c.format);
        image.SetPixelArgb(1, 0, c.argb);
        // Pixel 1 starts one pixel size into the row, and that size equals the expected byte
        // count.
        const uint8_t* pixel = image.GetRow(0) + c.bytes.size();
        EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + c.bytes.size()), c.bytes);
    }
    IxaImage gray(1, 1, PF_GRAY_16);
    // SetPixel takes the raw 16-bit value and stores it low byte first.
    gray.SetPixel(0, 0, 0xABCD);
    EXPECT_EQ(gray.GetRow(0)[0], 0xCD);
    EXPECT_EQ(gray.GetRow(0)[1], 0xAB);
    IxaImage deep(1, 1, PF_RGB_48);
    // A raw 48-bit value round-trips, with byte 0 its lowest byte and byte 5 its highest.
    deep.SetPixel64(0, 0, 0x123456789ABCull);
    EXPECT_EQ(deep.GetPixel64(0, 0), 0x123456789ABCull);
    EXPECT_EQ(deep.GetRow(0)[0], 0xBC);
    EXPECT_EQ(deep.GetRow(0)[5], 0x12);
}

TEST(IxaImageTest, OutsideCoordinatesAreClampedOrWrapped) {
    IxaImage image(4, 6, PF_GRAY_8);
    FillGrid(image);
    struct Case {
        int x;
        int y;
        DrawFlags flags;
        uint32_t expected;
    };
    // In the 4 by 6 grid clamping moves (-1, 5) to (0, 5) = 50 and (9, -7) to (3, 0) = 3; wrapping
    // takes each coordinate modulo the size, so (9, -7) becomes (1, 5) = 51 and (-8, -12) becomes
    // (0, 0).
    const Case cases[] = {
        {-1, 5, 0, 50},       {-1, 5, kDrawWrap, 53},  {9, -7, 0, 3},     {9, -7, kDrawWrap, 51},
        {4, 6, kDrawWrap, 0}, {-8, -12, kDrawWrap, 0}, {100, 100, 0, 53},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y << " flags " << c.flags);
        EXPECT_EQ(image.GetPixel(c.x, c.y, c.flags), c.expected);
    }
    // Setters ignore outside coordinates unless told to wrap: neither (0, 5) nor (3, 5) changes.
    image.SetPixel(-1, 5, 99);
    EXPECT_EQ(image.GetPixel(0, 5), 50u);
    EXPECT_EQ(image.GetPixel(3, 5), 53u);
    // With kDrawWrap, x = -1 wraps to 3.
    image.SetPixel(-1, 5, 99, kDrawWrap);
    EXPECT_EQ(image.GetPixel(3, 5), 99u);
    // x = 4 is one past the last column; without kDrawWrap nothing lands on (0, 0).
    image.SetPixelArgb(4, 0, 0xFFFFFFFF);
    EXPECT_EQ(image.GetPixel(0, 0), 0u);
}

TEST(IxaImageTest, ArgbAccessConvertsThroughTheImageFormat) {
    IxaImage rgb(1, 1, PF_RGB_32);
    rgb.SetPixel(0, 0, 0x00112233);
    // Read as ARGB, an RGB_32 pixel reports alpha 0xFF whatever its top byte holds.
    EXPECT_EQ(rgb.GetPixelArgb(0, 0), 0xFF112233u);
    // A 64-bit value given to a 32-bit image is taken in the image's own format.
    rgb.SetPixel64(0, 0, 0x00445566);
    EXPECT_EQ(rgb.GetPixel(0, 0), 0xFF445566u);
    // FromArgb on a 32-bit format returns the ARGB value unchanged, alpha included.
    EXPECT_EQ(rgb.FromArgb(0x80112233), 0x80112233u);

    IxaImage deep(1, 1, PF_ARGB_64);
    deep.SetPixelArgb(0, 0, 0x80112233);
    // Each channel widens by repeating its byte: 0x80 to 0x8080, 0x11 to 0x1111.
    EXPECT_EQ(deep.GetPixel64(0, 0), 0x8080111122223333ull);
    EXPECT_EQ(deep.GetPixelArgb(0, 0), 0x80112233u);
    EXPECT_EQ(deep.FromArgb(0xFF000000), 0xFFFF000000000000ull);
    // GetPixel on a 64-bit pixel gives its low 32 bits, the green and blue channels here.
    EXPECT_EQ(deep.GetPixel(0, 0), 0x22223333u);
}

} // namespace
