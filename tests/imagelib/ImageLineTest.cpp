/*
 * Tests for ImageLine, one row of pixels of a given width and format. The cases cover the byte
 * count's rounding, and that data handed in at construction is borrowed and never freed by the
 * line. Assign either copies the row into new memory or converts it to another format. Lines built
 * from a BasicImageInfo take its width, format and palette and come with writable data. Converting
 * such a paletted line expands its indices through the palette and then drops the palette.
 */
#include "imagelib/codecs/ImageLine.h"
#include "imagelib/codecs/BasicImageInfo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ImageLineTest, ByteCountsRoundUpToWholeBytes) {
    struct Case {
        int width;
        PixelFormat format;
        uint64_t bytes;
    };
    // 3 four-bit gray pixels need 12 bits, so 2 bytes. Width 0 gives 0. 2 pixels of PF_ARGB_64 at
    // 8 bytes each give 16.
    const Case cases[] = {{3, PF_PALETTE_1, 1}, {9, PF_PALETTE_1, 2}, {5, PF_RGB_24, 15},
                          {0, PF_RGB_24, 0},    {3, PF_GRAY_4, 2},    {2, PF_ARGB_64, 16}};
    for (const Case& c : cases) {
        ImageLine line(c.width, c.format, nullptr, nullptr);
        EXPECT_EQ(line.GetByteCount(), c.bytes) << c.width << " of " << c.format;
        EXPECT_EQ(line.GetWidth(), c.width);
    }
}

TEST(ImageLineTest, BorrowedDataIsNotOwned) {
    std::vector<uint8_t> bytes = {1, 2, 3};
    {
        ImageLine line(1, PF_RGB_24, bytes.data(), nullptr);
        EXPECT_EQ(line.GetData(), bytes.data());
        // Neither SetData nor the line's destructor may free memory the line only borrows.
        line.SetData(bytes.data() + 0);
    }
    EXPECT_EQ(bytes[2], 3); // still ours: the line freed nothing
}

TEST(ImageLineTest, AssignWithoutFormatCopiesUnchanged) {
    std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6};
    const ImageLine source(2, PF_RGB_24, bytes.data(), nullptr);
    ImageLine copy;
    // A target format of 0 means no conversion: the copy keeps PF_RGB_24 but gets its own buffer
    // holding the same six bytes.
    ASSERT_TRUE(copy.Assign(source, 0));
    EXPECT_EQ(copy.GetPixelFormat(), PF_RGB_24);
    EXPECT_NE(copy.GetData(), bytes.data());
    EXPECT_EQ(std::vector<uint8_t>(copy.GetData(), copy.GetData() + 6), bytes);
}

TEST(ImageLineTest, AssignWithAFormatConverts) {
    std::vector<uint8_t> gray = {0, 255};
    const ImageLine source(2, PF_GRAY_8, gray.data(), nullptr);
    // Each gray value is repeated into all three channels: 0 becomes 0, 0, 0 and 255 becomes 255,
    // 255, 255.
    const ImageLine converted(source, PF_RGB_24);
    EXPECT_EQ(converted.GetPixelFormat(), PF_RGB_24);
    EXPECT_EQ(std::vector<uint8_t>(converted.GetData(), converted.GetData() + 6),
              (std::vector<uint8_t>{0, 0, 0, 255, 255, 255}));
}

TEST(ImageLineTest, ConvertToItsOwnFormatKeepsTheData) {
    std::vector<uint8_t> bytes = {7, 8, 9};
    ImageLine line(1, PF_RGB_24, bytes.data(), nullptr);
    // Converting to the current format leaves the line pointing at the borrowed bytes, with no
    // copy made.
    ASSERT_TRUE(line.ConvertTo(PF_RGB_24));
    EXPECT_EQ(line.GetData(), bytes.data());
}

TEST(ImageLineTest, PalettedLinesConvertThroughTheirPaletteAndDropIt) {
    BasicImageInfo info;
    info.Set(2, 1, PF_PALETTE_1, 72, 72);
    info.GetPalette()->SetEntry(0, 200, 100, 50);
    info.GetPalette()->SetEntry(1, 1, 2, 3);
    ImageLine line(info);
    ASSERT_NE(line.GetPalette(), nullptr);
    line.GetData()[0] = 0x02; // pixel 0 index 0, pixel 1 index 1
    // Pixel 0 reads index 0 and pixel 1 reads index 1 from 0x02, so pixels are taken from the
    // lowest bit upward.
    ASSERT_TRUE(line.ConvertTo(PF_RGB_24));
    EXPECT_EQ(line.GetPalette(), nullptr);
    // Each palette colour comes out in reverse of the SetEntry order: entry 0, set as 200, 100,
    // 50, appears as 50, 100, 200.
    EXPECT_EQ(std::vector<uint8_t>(line.GetData(), line.GetData() + 6),
              (std::vector<uint8_t>{50, 100, 200, 3, 2, 1}));
}

TEST(ImageLineTest, PaletteColoursAreOpaqueInFormatsWithAlpha) {
    BasicImageInfo info;
    info.Set(2, 1, PF_PALETTE_8, 72, 72);
    info.GetPalette()->SetEntry(0, 200, 100, 50);
    info.GetPalette()->SetEntry(1, 1, 2, 3);
    ImageLine line(info);
    line.GetData()[0] = 1;
    line.GetData()[1] = 0;
    ASSERT_TRUE(line.ConvertTo(PF_ARGB_32));
    // Each pixel takes four bytes with 255 last. Pixel 0 holds index 1, so its colour 3, 2, 1
    // comes first.
    EXPECT_EQ(std::vector<uint8_t>(line.GetData(), line.GetData() + 8),
              (std::vector<uint8_t>{3, 2, 1, 255, 50, 100, 200, 255}));
}

} // namespace
