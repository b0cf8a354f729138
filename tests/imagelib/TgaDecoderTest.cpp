/*
 * Tests the TGA decoder through the codec test helpers. Sample files are checked against reference
 * PNGs, while small files built by MakeTga check row order, run-length packets, colour maps, which
 * header fields give which pixel format, probing, and failures on truncated or oversized input.
 * TgaFields holds each header field, with defaults for a 1×1 uncompressed 24-bit image. MakeTga
 * writes those fields in header order and then the image ID, colour map and pixel bytes, so each
 * test changes only the fields it cares about.
 */
#include "CodecRoundTrip.h"
#include "CodecTestSupport.h"

#include "imagelib/codecs/TgaDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace codectest;

namespace {

struct TgaFields {
    std::vector<uint8_t> id;
    uint8_t colorMapType = 0;
    uint8_t imageType = 2;
    uint16_t firstEntry = 0;
    uint16_t mapLength = 0;
    uint8_t mapEntryBits = 0;
    uint16_t width = 1;
    uint16_t height = 1;
    uint8_t depth = 24;
    uint8_t descriptor = 0;
    std::vector<uint8_t> colorMap;
    std::vector<uint8_t> pixels;
};

std::vector<uint8_t> MakeTga(const TgaFields& fields) {
    ByteWriter file;
    file.U8(static_cast<uint32_t>(fields.id.size())).U8(fields.colorMapType).U8(fields.imageType);
    // The two zero words are the image origin fields; the header comes to 18 bytes, putting the
    // depth at byte 16 and the descriptor at byte 17.
    file.U16(fields.firstEntry).U16(fields.mapLength).U8(fields.mapEntryBits).U16(0).U16(0);
    file.U16(fields.width).U16(fields.height).U8(fields.depth).U8(fields.descriptor);
    file.Bytes(fields.id).Bytes(fields.colorMap).Bytes(fields.pixels);
    return file.Get();
}

class TgaDecoderTest : public CodecTest {};

TEST_F(TgaDecoderTest, SampleFilesDecodeToTheirPngs) {
    struct Case {
        const char* mode;
        PixelFormat format;
    };
    // Each sample mode and the format its header should report; the palette sample p reports RGB
    // 24, since colour-mapped images decode to their entries' colours.
    const Case modes[] = {{"l", PF_GRAY_8},
                          {"la", PF_GRAY_ALPHA_8},
                          {"p", PF_RGB_24},
                          {"rgb", PF_RGB_24},
                          {"rgba", PF_ARGB_32}};
    for (const Case& mode : modes) {
        RgbaImage reference;
        const std::string stem = std::string("tga/200x32_") + mode.mode;
        ASSERT_TRUE(ReadPngRgba(SamplePath(stem + ".png"), reference));
        // Bottom-left and top-left origins, each stored raw and run-length, must all decode to the
        // same reference pixels.
        for (const char* variant : {"_bl_raw", "_bl_rle", "_tl_raw", "_tl_rle"}) {
            const std::string name = stem + variant + ".tga";
            SCOPED_TRACE(name);
            const std::vector<uint8_t> bytes = ReadFileBytes(SamplePath(name));
            const HeaderResult header = ReadHeaderOf(bytes, "tga");
            ASSERT_TRUE(header.ok) << header.message;
            EXPECT_EQ(header.info.GetPixelFormat(), mode.format);
            EXPECT_EQ(header.info.GetResolutionX(), 72.0);
            RgbaImage decoded;
            ASSERT_TRUE(DecodeBytes(bytes, "tga", decoded, true)) << LastCodecMessage.GetText();
            ASSERT_EQ(decoded.width, reference.width);
            ASSERT_EQ(decoded.height, reference.height);
            EXPECT_TRUE(decoded.rgba == reference.rgba);
        }
    }
    // A 1×1 image checks the smallest case of every variant against its own reference.
    for (const char* variant : {"_bl_raw", "_bl_rle", "_tl_raw", "_tl_rle"}) {
        RgbaImage reference, decoded;
        ASSERT_TRUE(ReadPngRgba(SamplePath("tga/1x1_l.png"), reference));
        ASSERT_TRUE(
            DecodeBytes(ReadFileBytes(SamplePath(std::string("tga/1x1_l") + variant + ".tga")),
                        "tga", decoded, true));
        EXPECT_EQ(decoded.rgba, reference.rgba) << variant;
    }
}

TEST_F(TgaDecoderTest, OriginsAndRunLengthGiveTheSameRows) {
    // 3 x 2 pixels, blue, green, red bytes; picture rows top to bottom: A B C / D E F.
    const std::vector<uint8_t> a = {1, 2, 3}, b = {4, 5, 6}, c = {7, 8, 9};
    const std::vector<uint8_t> d = {10, 11, 12}, e = {13, 14, 15}, f = {16, 17, 18};
    auto join = [](std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> all;
        for (const auto& part : parts) {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    };
    TgaFields bottomLeft;
    bottomLeft.width = 3;
    bottomLeft.height = 2;
    bottomLeft.pixels = join({d, e, f, a, b, c});
    TgaFields topRight = bottomLeft;
    topRight.descriptor = 0x30; // top to bottom, right to left
    topRight.pixels = join({c, b, a, f, e, d});
    TgaFields topLeftRle = bottomLeft;
    topLeftRle.imageType = 10;
    topLeftRle.descriptor = 0x20;
    // Row 1: a literal packet of A B C. Row 2: a literal D, then a run of two... of E
    // is not the picture; use a literal of two for D E and a run of one for F.
    topLeftRle.pixels = join({{0x02}, a, b, c, {0x01}, d, e, {0x80}, f});
    RgbaImage reference;
    ASSERT_TRUE(DecodeBytes(MakeTga(bottomLeft), "tga", reference, false));
    // Pixel (0,0) is A, whose bytes 1, 2, 3 are blue, green, red, so ARGB 0xFF030201; (2,1) is F,
    // giving 0xFF121110.
    EXPECT_EQ(PixelArgb(reference, 0, 0), 0xFF030201u);
    EXPECT_EQ(PixelArgb(reference, 2, 1), 0xFF121110u);
    for (const TgaFields* other : {&topRight, &topLeftRle}) {
        RgbaImage decoded;
        ASSERT_TRUE(DecodeBytes(MakeTga(*other), "tga", decoded, false));
        EXPECT_EQ(decoded.rgba, reference.rgba);
    }
}

TEST_F(TgaDecoderTest, RunsRepeatTheirPixelAndRestartAtEveryRow) {
    TgaFields fields;
    fields.imageType = 11; // gray, run-length
    fields.depth = 8;
    fields.width = 4;
    fields.height = 2;
    fields.descriptor = 0x20;
    // A run of 6 would cross into the second row; counts restart there, so the
    // bytes after the first row's packet are a new packet header.
    fields.pixels = {0x85, 50, 0x83, 70};
    RgbaImage decoded;
    ASSERT_TRUE(DecodeBytes(MakeTga(fields), "tga", decoded, false));
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(PixelArgb(decoded, x, 0), 0xFF323232u) << x;
        EXPECT_EQ(PixelArgb(decoded, x, 1), 0xFF464646u) << x;
    }
}

TEST_F(TgaDecoderTest, HeaderFieldsChooseTheFormat) {
    struct Case {
        const char* name;
        uint8_t imageType;
        uint8_t depth;
        uint8_t alphaBits;
        PixelFormat format; // 0: refused
    };
    // alphaBits goes into the descriptor's low bits; 16-bit true colour gives 555, 1555 or 4444 by
    // that count and refuses 8.
    const Case cases[] = {
        {"true colour 16, no alpha", 2, 16, 0, PF_RGB_555},
        {"true colour 16, 1 alpha bit", 2, 16, 1, PF_ARGB_1555},
        {"true colour 16, 4 alpha bits", 2, 16, 4, PF_ARGB_4444},
        {"true colour 16, 8 alpha bits", 2, 16, 8, 0},
        {"true colour 24", 2, 24, 0, PF_RGB_24},
        {"true colour 32, 8 alpha bits", 2, 32, 8, PF_ARGB_32},
        {"true colour 32, no alpha", 2, 32, 0, PF_RGB_32},
        {"true colour 8", 2, 8, 0, 0},
        {"gray 8", 3, 8, 0, PF_GRAY_8},
        {"gray 16, no alpha", 3, 16, 0, PF_GRAY_16},
        {"gray 16 with alpha", 3, 16, 8, PF_GRAY_ALPHA_8},
        {"gray 24", 3, 24, 0, 0},
        {"gray run-length", 11, 8, 0, PF_GRAY_8},
        {"no image data", 0, 8, 0, 0},
        {"type 5", 5, 8, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TgaFields fields;
        fields.imageType = c.imageType;
        fields.depth = c.depth;
        fields.descriptor = c.alphaBits;
        fields.pixels.assign(8, 0);
        const HeaderResult header = ReadHeaderOf(MakeTga(fields), "tga");
        EXPECT_EQ(header.ok, c.format != 0);
        if (c.format != 0) {
            EXPECT_EQ(header.info.GetPixelFormat(), c.format);
        } else {
            // Every refused combination reports the same message.
            EXPECT_EQ(header.message, "Unknown image type");
        }
    }
}

TEST_F(TgaDecoderTest, ColourMappedImagesLookUpTheirEntries) {
    TgaFields fields;
    fields.imageType = 1;
    fields.colorMapType = 1;
    fields.firstEntry = 2;
    fields.mapLength = 2;
    fields.mapEntryBits = 24;
    fields.colorMap = {10, 20, 30, 40, 50, 60}; // entries 2 and 3, blue first
    fields.depth = 8;
    fields.width = 3;
    // Indices 3 and 2 pick map entries; index 0 lies below firstEntry 2.
    fields.pixels = {3, 2, 0};
    // A 20-byte image ID sits before the colour map, so the decoder must skip it by the length
    // written in byte 0.
    fields.id.assign(20, 'i');
    const HeaderResult header = ReadHeaderOf(MakeTga(fields), "tga");
    ASSERT_TRUE(header.ok) << header.message;
    EXPECT_EQ(header.info.GetPixelFormat(), PF_RGB_24);
    RgbaImage decoded;
    ASSERT_TRUE(DecodeBytes(MakeTga(fields), "tga", decoded, false));
    // Entry 3 holds 40, 50, 60 as blue, green, red, giving 0xFF3C3228.
    EXPECT_EQ(PixelArgb(decoded, 0, 0), 0xFF3C3228u);
    EXPECT_EQ(PixelArgb(decoded, 1, 0), 0xFF1E140Au);
    // Index 0 has no entry and decodes as opaque black.
    EXPECT_EQ(PixelArgb(decoded, 2, 0), 0xFF000000u);

    TgaFields sixteenBitMap = fields;
    sixteenBitMap.mapEntryBits = 16;
    sixteenBitMap.colorMap = {1, 2, 3, 4};
    // Only a 16-bit map is changed, and that alone makes the header refused.
    EXPECT_EQ(ReadHeaderOf(MakeTga(sixteenBitMap), "tga").message, "Unknown image type");
}

TEST_F(TgaDecoderTest, AColourMapOfATrueColourImageIsSkipped) {
    TgaFields fields;
    fields.colorMapType = 1;
    fields.mapLength = 3;
    fields.mapEntryBits = 15; // two bytes an entry
    fields.colorMap = {9, 9, 9, 9, 9, 9};
    fields.pixels = {1, 2, 3};
    RgbaImage decoded;
    // The six map bytes are passed over, so pixel bytes 1, 2, 3 decode as the only pixel.
    ASSERT_TRUE(DecodeBytes(MakeTga(fields), "tga", decoded, false));
    EXPECT_EQ(PixelArgb(decoded, 0, 0), 0xFF030201u);
}

TEST_F(TgaDecoderTest, ProbeChecksOnlyTheHeaderFields) {
    TgaFields fields;
    fields.pixels.clear();
    struct Case {
        std::vector<uint8_t> bytes;
        bool accepted;
    };
    // Byte 16 is the depth, byte 17 the descriptor and byte 1 the colour map type.
    std::vector<uint8_t> badDepth = MakeTga(fields);
    badDepth[16] = 33;
    std::vector<uint8_t> interleaved = MakeTga(fields);
    // 0x40 sets an interleave bit in the descriptor, which Probe refuses.
    interleaved[17] = 0x40;
    std::vector<uint8_t> badMapType = MakeTga(fields);
    badMapType[1] = 2;
    const Case cases[] = {{MakeTga(fields), true},
                          {badDepth, false},
                          {interleaved, false},
                          {badMapType, false},
                          {std::vector<uint8_t>(10, 0), false}};
    for (const Case& c : cases) {
        IxaFilePtr file = MemFileWith(c.bytes);
        TgaDecoder decoder;
        decoder.Bind(file.get());
        EXPECT_EQ(decoder.Probe(), c.accepted);
        // Probe must leave the file at position 0 whether it accepts or not, so decoding can start
        // at the beginning.
        EXPECT_EQ(file->Tell(), 0);
    }
    // Refusing a file is not reported as an error.
    EXPECT_EQ(ReportCounter::errors, 0);
    EXPECT_EQ(ReadHeaderOf(std::vector<uint8_t>(10, 0), "tga", HEADER_SIGNATURE).message,
              "File truncated");
}

TEST_F(TgaDecoderTest, HostileFilesFailCleanly) {
    struct Case {
        const char* name;
        TgaFields fields;
        const char* message;
    };
    auto with = [](auto change) {
        TgaFields fields;
        change(fields);
        return fields;
    };
    const Case cases[] = {
        {"huge raw image in a small file", with([](TgaFields& s) {
             // 65535 × 65535 × 4 bytes is about 17 GB of pixels claimed against 100 bytes present.
             s.width = 65535;
             s.height = 65535;
             s.depth = 32;
             s.pixels.assign(100, 0);
         }),
         "File truncated"},
        {"huge run-length image in a small file", with([](TgaFields& s) {
             s.imageType = 10;
             s.width = 65535;
             s.height = 65535;
             s.pixels = {0xFF, 1, 2, 3};
         }),
         "File truncated"},
        {"run-length data ends", with([](TgaFields& s) {
             s.imageType = 10;
             s.width = 2;
             s.height = 2;
             // 0x81 is a run of two that fills row one; 0x01 is a literal of two pixels with only
             // one pixel's three bytes behind it.
             s.pixels = {0x81, 1, 2, 3, 0x01, 4, 5, 6};
         }),
         "File truncated"},
        {"image ID past the end", with([](TgaFields& s) { s.id.assign(200, 0); }),
         "File truncated"},
        {"colour map past the end", with([](TgaFields& s) {
             s.imageType = 1;
             s.colorMapType = 1;
             s.mapLength = 256;
             s.mapEntryBits = 24;
             s.depth = 8;
         }),
         "File truncated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RgbaImage decoded;
        // Cleared so the message checked is the one this decode set.
        LastCodecMessage.Assign("");
        EXPECT_FALSE(DecodeBytes(MakeTga(c.fields), "tga", decoded, false));
        EXPECT_EQ(std::string(LastCodecMessage.GetText()), c.message);
    }
}

TEST_F(TgaDecoderTest, ColourMapEntriesPastTheTableAreIgnored) {
    TgaFields fields;
    fields.imageType = 1;
    fields.colorMapType = 1;
    // The map holds entries 250 to 269; pixel 255 picks the sixth, blue 5, and pixel 250 the
    // first, all zero.
    fields.firstEntry = 250;
    fields.mapLength = 20;
    fields.mapEntryBits = 32;
    for (int i = 0; i < 20; ++i) {
        fields.colorMap.insert(fields.colorMap.end(), {static_cast<uint8_t>(i), 0, 0, 0});
    }
    fields.depth = 8;
    fields.width = 2;
    fields.pixels = {255, 250};
    RgbaImage decoded;
    ASSERT_TRUE(DecodeBytes(MakeTga(fields), "tga", decoded, false));
    EXPECT_EQ(PixelArgb(decoded, 0, 0), 0xFF000005u);
    EXPECT_EQ(PixelArgb(decoded, 1, 0), 0xFF000000u);
}

TEST_F(TgaDecoderTest, EveryTruncationOfRealFilesFailsOrGivesTheWholeImage) {
    for (const char* name :
         {"tga/200x32_rgba_bl_rle.tga", "tga/200x32_p_tl_rle.tga", "tga/200x32_la_tl_raw.tga"}) {
        const std::vector<uint8_t> whole = ReadFileBytes(SamplePath(name));
        RgbaImage complete;
        ASSERT_TRUE(DecodeBytes(whole, "tga", complete, true));
        // Files may end with a footer after the pixels, so a cut there still decodes.
        for (size_t length = 0; length < whole.size(); length += length < 1100 ? 1 : 97) {
            const std::vector<uint8_t> part(whole.begin(), whole.begin() + length);
            RgbaImage decoded;
            // A cut file may fail to decode, but if it decodes it must match the whole image
            // exactly.
            if (DecodeBytes(part, "tga", decoded, true)) {
                EXPECT_EQ(decoded.rgba, complete.rgba) << name << " " << length;
            }
        }
    }
}

} // namespace
