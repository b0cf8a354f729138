/*
 * Tests how the accessor base class turns rows of each pixel layout into 16-bit channels and back.
 * RawRowsAccessor keeps rows as byte vectors, reads through ReadSpanReplicated and writes through
 * RowsFromChannels16, so each test can set exact bytes and compare exact results. kReadCases and
 * kWriteCases cover one layout per entry. Further tests cover spans that start inside a packed
 * byte, columns and rows outside the image that repeat the edge, empty or paletted sources that
 * read zeros, and packed gray that survives a read and a write unchanged.
 */
#include "imagelib/ImageAccessorBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Channels = std::vector<std::uint16_t>;

// An accessor over rows kept as plain bytes, so that the tests set and inspect every byte.
class RawRowsAccessor : public ImageAccessorBase {
public:
    // The image height is the number of rows given, and the first base argument is null.
    RawRowsAccessor(PixelFormat format, int width, std::vector<Bytes> rows)
        : ImageAccessorBase(nullptr, format, static_cast<int>(rows.size())), width_(width),
          rows_(std::move(rows)) {}

    // The x argument is ignored, so every write starts at the row's first byte; the tests here
    // only write from column 0.
    void WriteRow(int, int count, int y, const std::uint16_t* channels) override {
        RowsFromChannels16(count, channels, rows_[y].data());
    }
    int GetWidth() const override { return width_; }

    const Bytes& Row(int y) const { return rows_[y]; }

    // Reads count pixels from column x of row y, with one sentinel value after them that must
    // survive the read.
    Channels Read(int x, int count, int y) {
        // Values nothing in the formats produces from these rows, so unwritten ones show.
        Channels out(static_cast<std::size_t>(count) * GetChannelCount() + 1, 0xBEEF);
        ReadRow(x, count, y, out.data());
        EXPECT_EQ(out.back(), 0xBEEF) << "read past the requested pixels";
        out.pop_back();
        return out;
    }

protected:
    void ReadRowRaw(int x, int count, int y, std::uint16_t* channels) override {
        // width_ bounds the span, so columns outside 0 to width_ - 1 take the edge pixels.
        ReadSpanReplicated(x, count, rows_[y].data(), width_, channels);
    }

private:
    int width_;
    std::vector<Bytes> rows_;
};

struct FormatCase {
    const char* name;
    PixelFormat format;
    PixelFormat format16;
    int channels;
};

TEST(ImageAccessorBase, SixteenBitFormatFollowsTheColourModel) {
    const FormatCase cases[] = {
        {"1-bit gray", PF_GRAY_1, PF_GRAY_16, 1},
        {"2-bit gray", PF_GRAY_2, PF_GRAY_16, 1},
        {"4-bit gray", PF_GRAY_4, PF_GRAY_16, 1},
        {"8-bit gray", PF_GRAY_8, PF_GRAY_16, 1},
        {"16-bit gray", PF_GRAY_16, PF_GRAY_16, 1},
        {"8-bit gray with alpha", PF_GRAY_ALPHA_8, PF_GRAY_ALPHA_16, 2},
        {"16-bit gray with alpha", PF_GRAY_ALPHA_16, PF_GRAY_ALPHA_16, 2},
        {"444", PF_RGB_444, PF_RGB_48, 3},
        {"4444", PF_ARGB_4444, PF_ARGB_64, 4},
        {"555", PF_RGB_555, PF_RGB_48, 3},
        {"1555", PF_ARGB_1555, PF_ARGB_64, 4},
        {"565", PF_RGB_565, PF_RGB_48, 3},
        {"BGR 24", PF_BGR_24, PF_RGB_48, 3},
        {"RGB 24", PF_RGB_24, PF_RGB_48, 3},
        {"RGB 32", PF_RGB_32, PF_RGB_48, 3},
        {"ARGB 32", PF_ARGB_32, PF_ARGB_64, 4},
        {"CMYK 32", PF_CMYK_32, PF_CMYK_64, 4},
        {"BGR 48", PF_BGR_48, PF_RGB_48, 3},
        {"RGB 48", PF_RGB_48, PF_RGB_48, 3},
        {"RGB 64", PF_RGB_64, PF_RGB_48, 3},
        {"ARGB 64", PF_ARGB_64, PF_ARGB_64, 4},
        {"CMYK 64", PF_CMYK_64, PF_CMYK_64, 4},
        {"2 colours", PF_PALETTE_1, 0, 1},
        {"256 colours", PF_PALETTE_8, 0, 1},
    };
    // Paletted formats have no 16-bit form (0) yet report one channel. Every other format maps to
    // the 16-bit format of its colour model, with padding dropped, so RGB 64 maps to RGB 48.
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One pixel wide over 8 zero bytes, which is enough for the widest format.
        RawRowsAccessor accessor(c.format, 1, {Bytes(8)});
        EXPECT_EQ(accessor.GetFormat16(), c.format16);
        EXPECT_EQ(accessor.GetChannelCount(), c.channels);
    }
}

struct ReadCase {
    const char* name;
    PixelFormat format;
    int width;
    Bytes row;
    Channels expected;
};

// Rows of two pixels (more for packed gray), read whole; channel values come in the order the
// format stores its channels, 8-bit data widened by 257, 16-bit words little-endian.
const ReadCase kReadCases[] = {
    {"8-bit gray", PF_GRAY_8, 3, {0x00, 0xFF, 0x80}, {0x0000, 0xFFFF, 0x8080}},
    {"8-bit gray with alpha",
     PF_GRAY_ALPHA_8,
     2,
     {0x10, 0x20, 0xFF, 0x00},
     {0x1010, 0x2020, 0xFFFF, 0x0000}},
    {"RGB 24 stores blue first",
     PF_RGB_24,
     2,
     {0x01, 0x02, 0x03, 0xFF, 0x80, 0x00},
     {0x0101, 0x0202, 0x0303, 0xFFFF, 0x8080, 0x0000}},
    {"BGR 24 stores red first",
     PF_BGR_24,
     2,
     {0x03, 0x02, 0x01, 0x00, 0x80, 0xFF},
     {0x0303, 0x0202, 0x0101, 0x0000, 0x8080, 0xFFFF}},
    {"RGB 32 skips its fourth byte",
     PF_RGB_32,
     2,
     {0x01, 0x02, 0x03, 0xAA, 0x04, 0x05, 0x06, 0xBB},
     {0x0101, 0x0202, 0x0303, 0x0404, 0x0505, 0x0606}},
    {"ARGB 32 carries alpha last",
     PF_ARGB_32,
     2,
     {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08},
     {0x0101, 0x0202, 0x0303, 0x0404, 0x0505, 0x0606, 0x0707, 0x0808}},
    {"CMYK 32", PF_CMYK_32, 1, {0x10, 0x20, 0x30, 0x40}, {0x1010, 0x2020, 0x3030, 0x4040}},
    {"16-bit gray", PF_GRAY_16, 2, {0x34, 0x12, 0xFF, 0xFF}, {0x1234, 0xFFFF}},
    {"16-bit gray with alpha", PF_GRAY_ALPHA_16, 1, {0x34, 0x12, 0x78, 0x56}, {0x1234, 0x5678}},
    {"BGR 48", PF_BGR_48, 1, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06}, {0x0201, 0x0403, 0x0605}},
    {"RGB 48",
     PF_RGB_48,
     2,
     {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80},
     {0x0201, 0x0403, 0x0605, 0xFFFF, 0x0000, 0x8000}},
    {"RGB 64 skips its fourth word",
     PF_RGB_64,
     2,
     {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xAA, 0xAA, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0xBB,
      0xBB},
     {0x0201, 0x0403, 0x0605, 0x0807, 0x0A09, 0x0C0B}},
    {"ARGB 64",
     PF_ARGB_64,
     1,
     {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08},
     {0x0201, 0x0403, 0x0605, 0x0807}},
    {"CMYK 64",
     PF_CMYK_64,
     1,
     {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08},
     {0x0201, 0x0403, 0x0605, 0x0807}},
    // Packed pixels start at the least significant bits of each byte.
    {"1-bit gray", PF_GRAY_1, 10, {0x05, 0x02}, {0xFFFF, 0, 0xFFFF, 0, 0, 0, 0, 0, 0, 0xFFFF}},
    {"2-bit gray", PF_GRAY_2, 4, {0xE4}, {0x0000, 0x5555, 0xAAAA, 0xFFFF}},
    {"4-bit gray", PF_GRAY_4, 3, {0x5A, 0x0F}, {0xAAAA, 0x5555, 0xFFFF}},
    // Narrow channels widen by repeating their bits; words of a pixel are little-endian.
    {"565 white, red, green, blue",
     PF_RGB_565,
     4,
     {0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00},
     {0xFFFF, 0xFFFF, 0xFFFF, 0, 0, 0xFFFF, 0, 0xFFFF, 0, 0xFFFF, 0, 0}},
    {"555 red and black", PF_RGB_555, 2, {0x00, 0x7C, 0x00, 0x00}, {0, 0, 0xFFFF, 0, 0, 0}},
    {"1555 alpha bit",
     PF_ARGB_1555,
     2,
     {0x00, 0x80, 0xFF, 0x7F},
     {0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0}},
    {"444 nibbles", PF_RGB_444, 1, {0xBC, 0x0A}, {0xCCCC, 0xBBBB, 0xAAAA}},
    {"4444 nibbles", PF_ARGB_4444, 1, {0x23, 0xF1}, {0x3333, 0x2222, 0x1111, 0xFFFF}},
};

// Worked examples from the table: 0x80 widens to 0x8080. The 2-bit byte 0xE4 holds levels 0, 1, 2,
// 3 from the low bits up. The 565 word 0xF800 gives channels 0, 0, 0xFFFF, because the low field
// comes out first. The 1555 word 0x7FFF gives three full channels and alpha 0.
TEST(ImageAccessorBase, ReadsEveryLayoutAsSixteenBitChannels) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.name);
        RawRowsAccessor accessor(c.format, c.width, {c.row});
        EXPECT_EQ(accessor.Read(0, c.width, 0), c.expected);
    }
}

// The gray level of packed pixel x, widened to 16 bits by repeating its bits.
std::uint16_t PackedGray16(const Bytes& row, int bits, int x) {
    // Example: 2 bits, x 5. There are 4 pixels per byte, so this reads byte 1 (0x4D in the row
    // below), shifts it by 2 and masks it with 3, giving level 3 and 0xFFFF; each 2-bit level step
    // is 0x5555.
    const int perByte = 8 / bits;
    const int mask = (1 << bits) - 1;
    const int level = (row[x / perByte] >> ((x % perByte) * bits)) & mask;
    return static_cast<std::uint16_t>(level * (0xFFFF / mask));
}

TEST(ImageAccessorBase, PackedSpansMayStartInsideAByte) {
    const Bytes row = {0xB2, 0x4D, 0x96, 0x3C};
    struct Case {
        PixelFormat format;
        int bits;
        int x;
        int count;
    };
    const Case cases[] = {
        {PF_GRAY_1, 1, 3, 10}, {PF_GRAY_1, 1, 7, 1}, {PF_GRAY_1, 1, 1, 31}, {PF_GRAY_1, 1, 9, 2},
        {PF_GRAY_2, 2, 1, 9},  {PF_GRAY_2, 2, 3, 1}, {PF_GRAY_2, 2, 6, 10}, {PF_GRAY_4, 4, 1, 5},
        {PF_GRAY_4, 4, 3, 4},  {PF_GRAY_4, 4, 7, 1},
    };
    // The cases start at odd bit offsets, end mid-byte and read single pixels, and two spans run
    // to the last pixel of the row (1-bit from 1 for 31, 2-bit from 6 for 10).
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + "-bit gray from pixel " + std::to_string(c.x) + ", " +
                     std::to_string(c.count) + " pixels");
        // The four row bytes hold exactly 32 bits, so the width is 32 pixels at 1 bit, 16 at 2 and
        // 8 at 4.
        const int width = 32 / c.bits;
        RawRowsAccessor accessor(c.format, width, {row});
        Channels expected;
        for (int i = 0; i < c.count; ++i) {
            expected.push_back(PackedGray16(row, c.bits, c.x + i));
        }
        EXPECT_EQ(accessor.Read(c.x, c.count, 0), expected);
    }
}

TEST(ImageAccessorBase, ColumnsOutsideTheRowRepeatItsEdgePixels) {
    // Five RGB 24 pixels whose channels tell their column.
    Bytes row;
    for (int column = 0; column < 5; ++column) {
        row.insert(row.end(), {std::uint8_t(0x10 + column), std::uint8_t(0x20 + column),
                               std::uint8_t(0x30 + column)});
    }
    struct Case {
        int x;
        int count;
        std::vector<int> columns;
    };
    // Example: six pixels from -3 cover columns -3 to 2, with the first three clamped to 0. Spans
    // wholly outside the row, such as from -10 or from 7, repeat a single edge pixel.
    const Case cases[] = {
        {-3, 6, {0, 0, 0, 0, 1, 2}},
        {2, 5, {2, 3, 4, 4, 4}},
        {-2, 9, {0, 0, 0, 1, 2, 3, 4, 4, 4}},
        {-10, 2, {0, 0}},
        {7, 3, {4, 4, 4}},
        {0, 5, {0, 1, 2, 3, 4}},
        {4, 1, {4}},
        {-1, 1, {0}},
        {5, 1, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("columns from " + std::to_string(c.x) + ", " + std::to_string(c.count));
        RawRowsAccessor accessor(PF_RGB_24, 5, {row});
        Channels expected;
        for (int column : c.columns) {
            // Each column value widens by 257, as every 8-bit channel does.
            expected.insert(expected.end(), {std::uint16_t((0x10 + column) * 257),
                                             std::uint16_t((0x20 + column) * 257),
                                             std::uint16_t((0x30 + column) * 257)});
        }
        EXPECT_EQ(accessor.Read(c.x, c.count, 0), expected);
    }
}

TEST(ImageAccessorBase, EdgeReplicationWorksForPackedAndPaddedPixels) {
    struct Case {
        const char* name;
        PixelFormat format;
        int width;
        Bytes row;
        int x;
        int count;
        Channels expected;
    };
    const Case cases[] = {
        {"1-bit gray, white first and last pixel",
         PF_GRAY_1,
         10,
         {0x01, 0x02},
         -2,
         14,
         {0xFFFF, 0xFFFF, 0xFFFF, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF}},
        {"4-bit gray, last pixel in a high nibble",
         PF_GRAY_4,
         2,
         {0x21},
         -1,
         4,
         {0x1111, 0x1111, 0x2222, 0x2222}},
        {"4-bit gray, span right of the row", PF_GRAY_4, 3, {0x21, 0x03}, 4, 2, {0x3333, 0x3333}},
        {"RGB 64, padding skipped in the repeats",
         PF_RGB_64,
         1,
         {0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0xEE, 0xEE},
         -1,
         3,
         {1, 2, 3, 1, 2, 3, 1, 2, 3}},
    };
    // The 1-bit row has pixels 0 and 9 white out of 10, so fourteen pixels from -2 give three
    // white, eight black and three white. The 4-bit case takes its last pixel from a high nibble.
    // The RGB 64 case repeats 1, 2, 3 without the 0xEEEE padding word.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawRowsAccessor accessor(c.format, c.width, {c.row});
        EXPECT_EQ(accessor.Read(c.x, c.count, 0), c.expected);
    }
}

TEST(ImageAccessorBase, RowsAboveAndBelowRepeatTheEdgeRows) {
    RawRowsAccessor accessor(PF_GRAY_8, 2, {{0x01, 0x02}, {0x03, 0x04}, {0x05, 0x06}});
    struct Case {
        int y;
        Channels expected;
    };
    const Case cases[] = {
        {-5, {0x0101, 0x0202}}, {-1, {0x0101, 0x0202}}, {0, {0x0101, 0x0202}},
        {1, {0x0303, 0x0404}},  {2, {0x0505, 0x0606}},  {3, {0x0505, 0x0606}},
        {8, {0x0505, 0x0606}},
    };
    // Rows above 0 repeat row 0, and rows past the last repeat row 2, however far out they are.
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.y));
        EXPECT_EQ(accessor.Read(0, 2, c.y), c.expected);
    }
}

TEST(ImageAccessorBase, EmptySourcesReadZeros) {
    struct Case {
        const char* name;
        PixelFormat format;
        int width;
        std::vector<Bytes> rows;
        int channels;
    };
    const Case cases[] = {
        {"no rows", PF_RGB_24, 4, {}, 3},
        {"rows of no pixels", PF_RGB_24, 0, {Bytes{}}, 3},
        {"paletted rows", PF_PALETTE_8, 2, {Bytes{0x07, 0x09}}, 1},
        {"packed paletted rows", PF_PALETTE_4, 2, {Bytes{0x97}}, 1},
    };
    // Sources with no rows, with no pixels per row, or holding palette indices give zeros for any
    // row and column, including clamped ones.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawRowsAccessor accessor(c.format, c.width, c.rows);
        for (int y : {-1, 0, 3}) {
            EXPECT_EQ(accessor.Read(-1, 4, y), Channels(4 * c.channels, 0)) << "row " << y;
        }
    }
}

struct WriteCase {
    const char* name;
    PixelFormat format;
    Channels channels;
    Bytes expected;
};

// Channels are listed in the order the format stores them. 8-bit output keeps the high byte
// without rounding, so 0x80FF gives 0x80. 4-bit values pack low nibble first into 0xF1, 0x0A. 1555
// opaque green packs to 0x83E0 (alpha bit 0x8000 plus green 0x03E0), stored low byte first.
const WriteCase kWriteCases[] = {
    {"8 bits keep the high byte",
     PF_GRAY_8,
     {0xFFFF, 0x80FF, 0x807F, 0x00FF},
     {0xFF, 0x80, 0x80, 0x00}},
    {"RGB 24 in memory order", PF_RGB_24, {0x0101, 0x0202, 0x0303}, {0x01, 0x02, 0x03}},
    {"BGR 24 in memory order", PF_BGR_24, {0x0303, 0x0202, 0x0101}, {0x03, 0x02, 0x01}},
    {"RGB 32 fills its fourth byte opaque",
     PF_RGB_32,
     {0x1000, 0x2000, 0x3000, 0x4000, 0x5000, 0x6000},
     {0x10, 0x20, 0x30, 0xFF, 0x40, 0x50, 0x60, 0xFF}},
    {"ARGB 32", PF_ARGB_32, {0x1000, 0x2000, 0x3000, 0x4000}, {0x10, 0x20, 0x30, 0x40}},
    {"16-bit gray little-endian", PF_GRAY_16, {0x1234, 0xFF00}, {0x34, 0x12, 0x00, 0xFF}},
    {"RGB 48", PF_RGB_48, {0x0201, 0x0403, 0x0605}, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06}},
    {"RGB 64 fills its fourth word opaque",
     PF_RGB_64,
     {0x0201, 0x0403, 0x0605},
     {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xFF, 0xFF}},
    {"ARGB 64",
     PF_ARGB_64,
     {0x0201, 0x0403, 0x0605, 0x0807},
     {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}},
    // 0x7FFF and 0x8000 sit either side of the middle gray that a 1-bit pixel rounds on.
    {"1-bit gray from the top bit", PF_GRAY_1, {0xFFFF, 0x0000, 0xFFFF, 0x7FFF, 0x8000}, {0x15}},
    {"4-bit gray", PF_GRAY_4, {0x1111, 0xFFFF, 0xA000}, {0xF1, 0x0A}},
    {"565 blue", PF_RGB_565, {0xFFFF, 0x0000, 0x0000}, {0x1F, 0x00}},
    {"565 red", PF_RGB_565, {0x0000, 0x0000, 0xFFFF}, {0x00, 0xF8}},
    {"1555 opaque green", PF_ARGB_1555, {0x0000, 0xFFFF, 0x0000, 0xFFFF}, {0xE0, 0x83}},
};

TEST(ImageAccessorBase, WritesSixteenBitChannelsIntoEveryLayout) {
    for (const WriteCase& c : kWriteCases) {
        SCOPED_TRACE(c.name);
        // A guard byte after the pixels shows writes past them.
        Bytes row(c.expected.size(), 0x00);
        row.push_back(0x5A);
        // The accessor claims 64 pixels, far wider than the row bytes, so only the count passed to
        // WriteRow limits the write.
        RawRowsAccessor accessor(c.format, 64, {row});
        // Pixel count from the channel list: 5 gray channels give 5 pixels, and 6 RGB 32 channels
        // give 2.
        const int count = static_cast<int>(c.channels.size()) / accessor.GetChannelCount();
        accessor.WriteRow(0, count, 0, c.channels.data());
        Bytes expected = c.expected;
        expected.push_back(0x5A);
        EXPECT_EQ(accessor.Row(0), expected);
    }
}

TEST(ImageAccessorBase, LongEightBitRowsKeepEveryHighByte) {
    // Rows long enough for the vector loop and its remainder, in formats without padding.
    for (const PixelFormat format : {PF_GRAY_8, PF_RGB_24, PF_ARGB_32}) {
        // 41 pixels give 41, 123 and 164 samples for the three formats.
        const int count = 41;
        // Built only to learn the channel count of the format.
        RawRowsAccessor probe(format, count, {Bytes()});
        const auto samples = static_cast<size_t>(count * probe.GetChannelCount());
        Channels channels(samples);
        Bytes expected(samples);
        for (size_t k = 0; k < samples; ++k) {
            // The cast keeps the low 16 bits, and the expected byte is bits 8 to 15 of the same
            // value. Example, k 1: 1566 = 0x061E, so 0x06.
            channels[k] = static_cast<std::uint16_t>(k * 1543 + 0x17);
            expected[k] = static_cast<std::uint8_t>((k * 1543 + 0x17) / 256 % 256);
        }
        Bytes row(samples, 0x00);
        row.push_back(0x5A);
        expected.push_back(0x5A);
        RawRowsAccessor accessor(format, count, {row});
        accessor.WriteRow(0, count, 0, channels.data());
        EXPECT_EQ(accessor.Row(0), expected) << "format " << format;
    }
}

TEST(ImageAccessorBase, PackedGrayRoundTripsEveryLevel) {
    struct Case {
        PixelFormat format;
        int bits;
    };
    for (const Case& c : {Case{PF_GRAY_1, 1}, Case{PF_GRAY_2, 2}, Case{PF_GRAY_4, 4}}) {
        const int levels = 1 << c.bits;
        const int perByte = 8 / c.bits;
        // One pixel per level: 1-bit and 2-bit gray need 1 byte each, and 4-bit gray needs 8.
        Bytes row((levels + perByte - 1) / perByte, 0);
        for (int level = 0; level < levels; ++level) {
            // Level n goes to pixel n, packed from the low bits of each byte as the reader
            // expects.
            row[level / perByte] |=
                static_cast<std::uint8_t>(level << ((level % perByte) * c.bits));
        }
        RawRowsAccessor source(c.format, levels, {row});
        const Channels channels = source.Read(0, levels, 0);
        RawRowsAccessor target(c.format, levels, {Bytes(row.size(), 0)});
        target.WriteRow(0, levels, 0, channels.data());
        // Reading widens each level and writing narrows it back, so the bytes must match exactly.
        EXPECT_EQ(target.Row(0), row) << c.bits << "-bit gray";
    }
}

TEST(ImageAccessorBase, PalettedRowsAreNotWritten) {
    RawRowsAccessor accessor(PF_PALETTE_8, 2, {Bytes{0x07, 0x09}});
    const Channels channels = {0xFFFF, 0xFFFF};
    // Writing to a paletted row leaves its indices untouched.
    accessor.WriteRow(0, 2, 0, channels.data());
    EXPECT_EQ(accessor.Row(0), (Bytes{0x07, 0x09}));
}

} // namespace
