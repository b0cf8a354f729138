/*
 * Checks how ImageAccessorIxaImage moves rows between an IxaImage and buffers of 16-bit channels.
 * Reads widen each 8-bit level by 257 and clamp columns and rows outside the image to the nearest
 * edge. Writes keep the high byte, start at column 0 whatever x is, stop at the row's end and
 * ignore rows outside the image. Empty images read as zeros and take no writes, and 4-bit gray
 * must survive a read followed by a write.
 */
#include "imagelib/ImageAccessorIxaImage.h"

#include "imagelib/IxaImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Channels = std::vector<std::uint16_t>;

// Prefilling with 0xBEEF exposes any channel that ReadRow leaves unwritten. The size is count
// times the channel count, so five RGB pixels need 15 channels.
Channels Read(ImageAccessorIxaImage& accessor, int x, int count, int y) {
    Channels out(static_cast<std::size_t>(count) * accessor.GetChannelCount(), 0xBEEF);
    accessor.ReadRow(x, count, y, out.data());
    return out;
}

// A 3 x 3 8-bit gray image whose pixel (x, y) is 0x10 * y + x, with the given stride.
void FillNumbered(IxaImage& image) {
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            image.GetRow(y)[x] = static_cast<std::uint8_t>(0x10 * y + x);
        }
    }
}

TEST(ImageAccessorIxaImage, ReadsImageRowsWithEdgeReplication) {
    // The negative strides store rows upward, yet every stride must give the same results, since
    // FillNumbered and ReadRow both find rows through the image.
    for (int stride : {0, 8, -4, -8}) {
        SCOPED_TRACE("stride " + std::to_string(stride));
        IxaImage image(3, 3, PF_GRAY_8, stride);
        ASSERT_FALSE(image.IsEmpty());
        FillNumbered(image);
        ImageAccessorIxaImage accessor(nullptr, image);
        EXPECT_EQ(accessor.GetWidth(), 3);
        EXPECT_EQ(accessor.GetHeight(), 3);
        EXPECT_EQ(accessor.GetFormat(), PF_GRAY_8);
        struct Case {
            int x;
            int count;
            int y;
            std::vector<int> values;
        };
        // Columns -3 to -1 repeat column 0, row -5 reads row 0, and rows 8 and 9 read row 2, so
        // coordinates outside the image are clamped, not skipped.
        const Case cases[] = {
            {0, 3, 1, {0x10, 0x11, 0x12}},       {-3, 6, 0, {0x00, 0x00, 0x00, 0x00, 0x01, 0x02}},
            {1, 4, 2, {0x21, 0x22, 0x22, 0x22}}, {0, 3, -5, {0x00, 0x01, 0x02}},
            {0, 3, 8, {0x20, 0x21, 0x22}},       {-1, 5, 9, {0x20, 0x20, 0x21, 0x22, 0x22}},
        };
        for (const Case& c : cases) {
            Channels expected;
            for (int value : c.values) {
                // An 8-bit level v becomes v × 257, so 0x12 becomes 0x1212 and 0xFF reaches
                // 0xFFFF.
                expected.push_back(static_cast<std::uint16_t>(value * 257));
            }
            EXPECT_EQ(Read(accessor, c.x, c.count, c.y), expected)
                << "row " << c.y << " from column " << c.x;
        }
    }
}

TEST(ImageAccessorIxaImage, WritesWholeRowsFromColumnZero) {
    IxaImage image(4, 3, PF_GRAY_8);
    FillNumbered(image);
    ImageAccessorIxaImage accessor(nullptr, image);
    // 0xA0FF must be stored as 0xA0, not 0xA1, so narrowing takes the high byte without rounding.
    const Channels channels = {0xA0FF, 0xB000, 0xC000, 0xD000, 0xE000, 0xF000};
    struct Case {
        const char* what;
        int x;
        int count;
        int y;
        std::vector<int> row0;
        std::vector<int> row1;
        std::vector<int> row2;
    };
    const Case cases[] = {
        {"x is not used",
         5,
         2,
         1,
         {0x00, 0x01, 0x02, 0x03},
         {0xA0, 0xB0, 0x12, 0x13},
         {0x20, 0x21, 0x22, 0x23}},
        // The last row ends the block, so a write past the row would leave it.
        {"more pixels than the row holds",
         0,
         6,
         2,
         {0x00, 0x01, 0x02, 0x03},
         {0x10, 0x11, 0x12, 0x13},
         {0xA0, 0xB0, 0xC0, 0xD0}},
        {"row above the image",
         0,
         4,
         -1,
         {0x00, 0x01, 0x02, 0x03},
         {0x10, 0x11, 0x12, 0x13},
         {0x20, 0x21, 0x22, 0x23}},
        {"row below the image",
         0,
         4,
         3,
         {0x00, 0x01, 0x02, 0x03},
         {0x10, 0x11, 0x12, 0x13},
         {0x20, 0x21, 0x22, 0x23}},
        {"no pixels",
         0,
         0,
         0,
         {0x00, 0x01, 0x02, 0x03},
         {0x10, 0x11, 0x12, 0x13},
         {0x20, 0x21, 0x22, 0x23}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Refilling keeps each case independent of the writes made by the cases before it.
        FillNumbered(image);
        accessor.WriteRow(c.x, c.count, c.y, channels.data());
        const std::vector<int>* rows[] = {&c.row0, &c.row1, &c.row2};
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 4; ++x) {
                EXPECT_EQ(image.GetRow(y)[x], (*rows[y])[x]) << "pixel " << x << ", " << y;
            }
        }
    }
}

TEST(ImageAccessorIxaImage, EmptyImagesReadZerosAndTakeNoWrites) {
    struct Case {
        const char* what;
        int width;
        int height;
    };
    // The last case asks for 2^30 × 2^30 pixels, which Allocate must refuse, leaving the image as
    // empty as the zero-sized ones.
    const Case cases[] = {
        {"no width", 0, 4},
        {"no height", 4, 0},
        {"no size", 0, 0},
        {"allocation refused", 1 << 30, 1 << 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IxaImage image(PF_RGB_24);
        image.Allocate(c.width, c.height, PF_RGB_24);
        ASSERT_TRUE(image.IsEmpty());
        ImageAccessorIxaImage accessor(nullptr, image);
        for (int y : {-1, 0, 2}) {
            // Five RGB pixels give 15 zeros, and these replace all of Read's 0xBEEF even though no
            // row exists.
            EXPECT_EQ(Read(accessor, -2, 5, y), Channels(15, 0)) << "row " << y;
        }
        const Channels channels(15, 0xFFFF);
        for (int y : {-1, 0, 2}) {
            accessor.WriteRow(0, 5, y, channels.data());
        }
        EXPECT_TRUE(image.IsEmpty());
    }
}

TEST(ImageAccessorIxaImage, RoundTripsFourBitGray) {
    IxaImage image(16, 1, PF_GRAY_4);
    for (int x = 0; x < 16; x += 2) {
        // Each byte holds two pixels with the even column in the low nibble, so byte 0 is 0x10 for
        // pixels 0 and 1.
        image.GetRow(0)[x / 2] = static_cast<std::uint8_t>(x | ((x + 1) << 4));
    }
    ImageAccessorIxaImage accessor(nullptr, image);
    Channels channels = Read(accessor, 0, 16, 0);
    for (int x = 0; x < 16; ++x) {
        // A nibble n widens to n × 0x1111, repeating it in all four nibbles, so 0xF gives 0xFFFF.
        EXPECT_EQ(channels[x], x * 0x1111) << "pixel " << x;
    }
    IxaImage copy(16, 1, PF_GRAY_4);
    ImageAccessorIxaImage copyAccessor(nullptr, copy);
    // Narrowing n × 0x1111 must give back n, so the copy must match the original byte for byte.
    copyAccessor.WriteRow(0, 16, 0, channels.data());
    for (int x = 0; x < 16; x += 2) {
        EXPECT_EQ(copy.GetRow(0)[x / 2], x | ((x + 1) << 4)) << "pixels " << x << " and " << x + 1;
    }
}

} // namespace
