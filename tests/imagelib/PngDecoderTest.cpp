/*
 * Tests the PNG decoder against files built in the test by a reference writer, against sample
 * files read by libpng's own simplified reader, and against fuzzing findings and damaged input.
 * ExpectedNative turns a PngLayout's raw rows into the bytes the decoder should return, Layout
 * builds a pattern-filled layout for one colour type and depth, and HeaderOnlyPng assembles a
 * minimal file by hand so that it can declare sizes no data backs. Tests decode through
 * DecodeImageBytes, DecodeImageFile or ReadImageInfo, or drive a PngDecoder directly. They read
 * the outcome from the decoded rows and from LastCodecMessage, which is reset before each check
 * that depends on it.
 */
#include "CodecRoundTrip.h"
#include "CodecTestSupport.h"
#include "JpegPngReference.h"

#include "imagelib/IxaFile.h"
#include "imagelib/codecs/FormatCodecRegistry.h"
#include "imagelib/codecs/PngCodec.h"
#include "imagelib/codecs/PngDecoder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

namespace {

// The pixels a decoder should deliver for a file's rows, worked out sample by
// sample: packed samples move from the high bits to the low bits, 16-bit
// samples become little-endian, colours go to B, G, R (A) order, palettes are
// looked up and alpha of gray is dropped.
std::vector<uint8_t> ExpectedNative(const reference::PngLayout& layout) {
    const size_t rowBytes = reference::PngRowBytes(layout);
    const int depth = layout.bitDepth;
    std::vector<uint8_t> out;
    for (uint32_t y = 0; y < layout.height; ++y) {
        const uint8_t* row = &layout.rows[rowBytes * y];
        // Reads sample x from a row packed high bits first: at depth 2, x = 1 gives bit 2 and a
        // shift of 8 - 2 - 2 = 4, which selects bits 5 and 4 of byte 0.
        auto packed = [&](uint32_t x) {
            const uint32_t bit = x * depth;
            return (row[bit / 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1);
        };
        // Gives the 16-bit sample at the given index as (low byte, high byte), the order the
        // decoder writes.
        auto word = [&](size_t sample) { // big-endian in the file
            return std::pair<uint8_t, uint8_t>(row[sample * 2 + 1], row[sample * 2]);
        };
        switch (layout.colorType) {
        case PNG_COLOR_TYPE_GRAY:
            if (depth < 8) {
                // Repacks the samples low bits first, putting sample x at bit x x depth % 8 of
                // byte x x depth / 8, and rounds the row up to whole bytes.
                std::vector<uint8_t> bytes((layout.width * depth + 7) / 8, 0);
                for (uint32_t x = 0; x < layout.width; ++x) {
                    bytes[x * depth / 8] |= static_cast<uint8_t>(packed(x) << (x * depth % 8));
                }
                out.insert(out.end(), bytes.begin(), bytes.end());
            } else if (depth == 8) {
                out.insert(out.end(), row, row + layout.width);
            } else {
                for (uint32_t x = 0; x < layout.width; ++x) {
                    out.push_back(word(x).first);
                    out.push_back(word(x).second);
                }
            }
            break;
        case PNG_COLOR_TYPE_PALETTE:
            for (uint32_t x = 0; x < layout.width; ++x) {
                // Palette entries are R, G, B triples, and the decoder returns them as B, G, R;
                // the transparency entries play no part, since paletted files decode to RGB_24.
                const uint32_t index = depth == 8 ? row[x] : packed(x);
                out.push_back(layout.palette[index * 3 + 2]);
                out.push_back(layout.palette[index * 3 + 1]);
                out.push_back(layout.palette[index * 3]);
            }
            break;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            // Sample x x 2 is the gray of pixel x; the alpha sample after it is dropped.
            for (uint32_t x = 0; x < layout.width; ++x) {
                if (depth == 8) {
                    out.push_back(row[x * 2]);
                } else {
                    out.push_back(word(x * 2).first);
                    out.push_back(word(x * 2).second);
                }
            }
            break;
        default: { // RGB and RGBA
            const int channels = layout.colorType == PNG_COLOR_TYPE_RGB ? 3 : 4;
            // Takes the file's channels in the order B, G, R, A; RGB uses only the first three.
            const int order[] = {2, 1, 0, 3};
            for (uint32_t x = 0; x < layout.width; ++x) {
                for (int c = 0; c < channels; ++c) {
                    const size_t sample = x * channels + order[c];
                    if (depth == 8) {
                        out.push_back(row[sample]);
                    } else {
                        out.push_back(word(sample).first);
                        out.push_back(word(sample).second);
                    }
                }
            }
        }
        }
    }
    return out;
}

reference::PngLayout Layout(int colorType, int depth, uint32_t width = 8, uint32_t height = 3) {
    reference::PngLayout layout;
    layout.width = width;
    layout.height = height;
    layout.colorType = colorType;
    layout.bitDepth = depth;
    // The seed colorType x 100 + depth gives every case its own bytes.
    layout.rows = reference::PatternBytes(reference::PngRowBytes(layout) * height,
                                          static_cast<uint32_t>(colorType * 100 + depth));
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        // 3 << depth bytes make one R, G, B triple for each of the 2^depth indices, so every
        // packed index has an entry.
        layout.palette = reference::PatternBytes(3u << depth, 77);
        layout.transparency = {0, 128, 255};
    }
    return layout;
}

class PngDecoderTest : public CodecTest {};

TEST_F(PngDecoderTest, TheSignatureIsTheEightPngBytes) {
    // The eight-byte PNG signature: a change to its last byte, or a JPEG start, must be refused as
    // an unknown header, while anything shorter than eight bytes counts as truncation.
    const std::vector<uint8_t> signature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> altered = signature;
    altered[7] = 0x0B;
    struct Case {
        std::vector<uint8_t> bytes;
        bool accepted;
        const char* message;
    };
    const Case cases[] = {
        {{}, false, "File truncated"},
        {std::vector<uint8_t>(signature.begin(), signature.begin() + 7), false, "File truncated"},
        {altered, false, "Unknown header"},
        {{0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0, 0}, false, "Unknown header"},
        {signature, true, ""},
    };
    for (const Case& c : cases) {
        // Cleared first so that a message from an earlier case cannot satisfy this one; an
        // accepted signature must leave it empty.
        LastCodecMessage.Assign("");
        IxaFilePtr file = codectest::MemFileWith(c.bytes);
        std::unique_ptr<FormatDecoder> decoder = PngCodec().CreateDecoderFor(file.get());
        EXPECT_EQ(decoder->ReadHeader(HEADER_SIGNATURE), c.accepted) << c.bytes.size();
        EXPECT_STREQ(LastCodecMessage.GetText(), c.message) << c.bytes.size();
    }
}

TEST_F(PngDecoderTest, EveryColourTypeAndDepthGivesItsFormatAndSamples) {
    struct Case {
        int colorType;
        int depth;
        PixelFormat format;
    };
    // Gray with alpha loses its alpha, and palettes of any depth become 24-bit RGB; the other
    // colour types keep their depth and their alpha.
    const Case cases[] = {
        {PNG_COLOR_TYPE_GRAY, 1, PF_GRAY_1},         {PNG_COLOR_TYPE_GRAY, 2, PF_GRAY_2},
        {PNG_COLOR_TYPE_GRAY, 4, PF_GRAY_4},         {PNG_COLOR_TYPE_GRAY, 8, PF_GRAY_8},
        {PNG_COLOR_TYPE_GRAY, 16, PF_GRAY_16},       {PNG_COLOR_TYPE_RGB, 8, PF_RGB_24},
        {PNG_COLOR_TYPE_RGB, 16, PF_RGB_48},         {PNG_COLOR_TYPE_PALETTE, 1, PF_RGB_24},
        {PNG_COLOR_TYPE_PALETTE, 2, PF_RGB_24},      {PNG_COLOR_TYPE_PALETTE, 4, PF_RGB_24},
        {PNG_COLOR_TYPE_PALETTE, 8, PF_RGB_24},      {PNG_COLOR_TYPE_GRAY_ALPHA, 8, PF_GRAY_8},
        {PNG_COLOR_TYPE_GRAY_ALPHA, 16, PF_GRAY_16}, {PNG_COLOR_TYPE_RGB_ALPHA, 8, PF_ARGB_32},
        {PNG_COLOR_TYPE_RGB_ALPHA, 16, PF_ARGB_64},
    };
    for (const Case& c : cases) {
        // Each case runs plain and interlaced, and both must give the uninterlaced samples that
        // ExpectedNative works out.
        for (bool interlaced : {false, true}) {
            reference::PngLayout layout = Layout(c.colorType, c.depth);
            layout.interlaced = interlaced;
            const std::vector<uint8_t> bytes = reference::WritePng(layout);
            ASSERT_FALSE(bytes.empty());
            const DecodedImage image = DecodeImageBytes(bytes, "png");
            const std::string what = "colour type " + std::to_string(c.colorType) + ", depth " +
                                     std::to_string(c.depth) +
                                     (interlaced ? ", interlaced" : ", plain");
            ASSERT_TRUE(image.begun) << what;
            EXPECT_TRUE(image.allRows) << what;
            EXPECT_EQ(image.info->GetPixelFormat(), c.format) << what;
            EXPECT_EQ(image.info->GetWidth(), 8u) << what;
            EXPECT_EQ(image.info->GetHeight(), 3u) << what;
            EXPECT_EQ(image.rows, ExpectedNative(layout)) << what;
        }
    }
}

TEST_F(PngDecoderTest, InterlacedAndPlainFilesGiveTheSameRows) {
    // Widths of 1, 5, 13 and 33 over 11 rows are not multiples of 8, so the seven interlace passes
    // cover partial blocks and some get no pixels at all.
    for (uint32_t width : {1u, 5u, 13u, 33u}) {
        reference::PngLayout layout = Layout(PNG_COLOR_TYPE_RGB_ALPHA, 8, width, 11);
        const DecodedImage plain = DecodeImageBytes(reference::WritePng(layout), "png");
        layout.interlaced = true;
        const DecodedImage interlaced = DecodeImageBytes(reference::WritePng(layout), "png");
        ASSERT_TRUE(plain.allRows && interlaced.allRows) << width;
        EXPECT_EQ(plain.rows, interlaced.rows) << width;
    }
}

TEST_F(PngDecoderTest, ResolutionIsReadAsPixelsPerMetreWhateverTheUnit) {
    struct Case {
        bool present;
        uint32_t x;
        uint32_t y;
        int unit;
        double dpiX;
        double dpiY;
    };
    // Each axis is (pixels x 2.54f / 100 + 0.5) truncated, with 2.54 in single
    // precision (2.5399999618...), so 2500 gives 63 where the exact 2.54 gives 64.
    const Case cases[] = {
        {false, 0, 0, 0, 72, 72},          {true, 2835, 2835, 1, 72, 72},
        {true, 11811, 11811, 1, 300, 300}, {true, 3780, 3780, 1, 96, 96},
        {true, 2500, 2500, 1, 63, 63},     {true, 5906, 11811, 0, 150, 300},
        {true, 1, 1, 0, 72, 72},           {true, 11811, 0, 1, 300, 300},
        {true, 0, 3780, 1, 96, 96},        {true, 19, 19, 1, 72, 72},
        {true, 20, 20, 1, 1, 1},
    };
    // 2835 x 0.0254 + 0.5 = 72.5 gives 72; unit 0 is read as per metre too, so 5906 gives 150; an
    // axis that comes out 0 (19 gives 0.98) takes the other axis's value, and both at 0 or no
    // resolution chunk at all give 72, while 20 gives 1.
    for (const Case& c : cases) {
        reference::PngLayout layout = Layout(PNG_COLOR_TYPE_GRAY, 8);
        layout.physical = c.present;
        layout.physX = c.x;
        layout.physY = c.y;
        layout.physUnit = c.unit;
        const DecodedImage image = DecodeImageBytes(reference::WritePng(layout), "png");
        ASSERT_TRUE(image.begun) << c.x << " " << c.y;
        EXPECT_DOUBLE_EQ(image.info->GetResolutionX(), c.dpiX) << c.x << " " << c.y;
        EXPECT_DOUBLE_EQ(image.info->GetResolutionY(), c.dpiY) << c.x << " " << c.y;
    }
}

TEST_F(PngDecoderTest, TheIccProfileKeepsItsName) {
    reference::PngLayout layout = Layout(PNG_COLOR_TYPE_RGB, 8);
    // The profile's name and bytes must come through unchanged, and a profile on its own adds no
    // metadata.
    layout.iccName = "Camera RGB";
    layout.icc = reference::SampleRgbProfile();
    ASSERT_FALSE(layout.icc.empty());
    // Copies of an ImageInfo rename the profile, so the decoder's own is looked at.
    IxaFilePtr file = codectest::MemFileWith(reference::WritePng(layout));
    std::unique_ptr<FormatDecoder> decoder = PngCodec().CreateDecoderFor(file.get());
    decoder->CreateImageInfo();
    ASSERT_TRUE(decoder->ReadHeader(HEADER_DESCRIPTION));
    const ImageInfo& info = *decoder->GetImageInfo();
    ASSERT_TRUE(info.HasIccProfile());
    EXPECT_STREQ(info.GetIccName().GetText(), "Camera RGB");
    EXPECT_EQ(std::vector<uint8_t>(info.GetIccData(), info.GetIccData() + info.GetIccSize()),
              layout.icc);
    EXPECT_EQ(info.GetMetadata(), nullptr);
}

TEST_F(PngDecoderTest, EverySampleDecodesToTheLibrarysColours) {
    std::vector<std::string> files;
    // Collects every .png under the sample directory at any depth; requiring at least 18 keeps a
    // missing directory from passing as an empty loop.
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(codectest::SamplePath(""))) {
        if (entry.path().extension() == ".png") {
            files.push_back(entry.path().string());
        }
    }
    ASSERT_GE(files.size(), 18u);
    for (const std::string& file : files) {
        // The library's simplified reader gives the reference colours.
        codectest::RgbaImage expected;
        ASSERT_TRUE(codectest::ReadPngRgba(file, expected)) << file;
        // Decodes to ARGB_32, whose bytes run B, G, R, A while the reference runs R, G, B, A,
        // hence the swapped indices below.
        const DecodedImage image = DecodeImageFile(file, PF_ARGB_32);
        ASSERT_TRUE(image.begun) << file;
        ASSERT_TRUE(image.allRows) << file;
        EXPECT_EQ(image.info->GetWidth(), static_cast<uint32_t>(expected.width)) << file;
        EXPECT_EQ(image.info->GetHeight(), static_cast<uint32_t>(expected.height)) << file;
        // Gray with alpha and transparent palette entries arrive without alpha.
        const bool keepsAlpha = FormatHasAlpha(image.info->GetPixelFormat());
        // Stops at the first differing pixel of each file, so one bad file gives one failure line.
        for (size_t i = 0; i + 3 < image.rows.size(); i += 4) {
            const uint8_t alpha = keepsAlpha ? expected.rgba[i + 3] : 255;
            if (image.rows[i] != expected.rgba[i + 2] ||
                image.rows[i + 1] != expected.rgba[i + 1] ||
                image.rows[i + 2] != expected.rgba[i] || image.rows[i + 3] != alpha) {
                ADD_FAILURE() << file << ": pixel " << i / 4 << " differs";
                break;
            }
        }
    }
}

TEST_F(PngDecoderTest, AMillionAndOnePixelsWideIsRead) {
    // 1000001 one-bit pixels need 125001 bytes per row, and the last of them holds a single pixel
    // in bit 0, since the decoder packs low bits first.
    reference::PngLayout layout = Layout(PNG_COLOR_TYPE_GRAY, 1, 1000001, 2);
    const std::vector<uint8_t> bytes = reference::WritePng(layout);
    ASSERT_FALSE(bytes.empty());
    const DecodedImage image = DecodeImageBytes(bytes, "png");
    ASSERT_TRUE(image.begun);
    ASSERT_TRUE(image.allRows);
    EXPECT_EQ(image.info->GetWidth(), 1000001u);
    const std::vector<uint8_t> expected = ExpectedNative(layout);
    ASSERT_EQ(image.rows.size(), expected.size());
    // The last byte of each row holds one pixel; the bits after it are padding.
    const size_t rowBytes = 125001;
    for (size_t i = 0; i < expected.size(); ++i) {
        const uint8_t mask = i % rowBytes == rowBytes - 1 ? 0x01 : 0xFF;
        if ((image.rows[i] & mask) != (expected[i] & mask)) {
            ADD_FAILURE() << "byte " << i;
            break;
        }
    }
}

// A PNG of only a header and an empty end, with chunk checksums computed here.
std::vector<uint8_t> HeaderOnlyPng(uint32_t width, uint32_t height, int depth, int colorType,
                                   int interlace) {
    std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Each chunk is a big-endian length, the four-byte type, the data and a CRC-32 taken over the
    // type and data only, as PNG defines; zlib's crc32 supplies the checksum.
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        const uint32_t length = static_cast<uint32_t>(data.size());
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<uint8_t>(length >> shift));
        }
        const size_t start = bytes.size();
        bytes.insert(bytes.end(), type, type + 4);
        bytes.insert(bytes.end(), data.begin(), data.end());
        const uLong crc = crc32(0, &bytes[start], static_cast<uInt>(bytes.size() - start));
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<uint8_t>(crc >> shift));
        }
    };
    // IHDR holds width and height big-endian, then bit depth, colour type, compression 0, filter 0
    // and the interlace flag.
    std::vector<uint8_t> header;
    for (uint32_t value : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            header.push_back(static_cast<uint8_t>(value >> shift));
        }
    }
    header.insert(header.end(), {static_cast<uint8_t>(depth), static_cast<uint8_t>(colorType), 0, 0,
                                 static_cast<uint8_t>(interlace)});
    chunk("IHDR", header);
    // An IDAT of two bytes with no row data behind it, so any attempt to read rows runs out of
    // data.
    chunk("IDAT", {0x78, 0x01});
    chunk("IEND", {});
    return bytes;
}

TEST_F(PngDecoderTest, RowsTooLargeForTheFileAreRefusedBeforeAllocating) {
    struct Case {
        const char* what;
        uint32_t width;
        uint32_t height;
        int depth;
        int colorType;
        int interlace;
    };
    // 0x7FFFFFFF pixels at 8 bytes each (16-bit RGBA) make one row about 17 GB; 1000 x 1000000
    // one-byte samples make about 1 GB in all; the last case declares both maximums.
    const Case cases[] = {
        {"rows of 17 gigabytes", 0x7FFFFFFF, 1, 16, PNG_COLOR_TYPE_RGB_ALPHA, 0},
        {"interlaced, a gigabyte in all", 1000, 1000000, 8, PNG_COLOR_TYPE_GRAY, 1},
        {"the widest and highest", 0x7FFFFFFF, 0x7FFFFFFF, 16, PNG_COLOR_TYPE_RGB_ALPHA, 1},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes =
            HeaderOnlyPng(c.width, c.height, c.depth, c.colorType, c.interlace);
        IxaFilePtr file = codectest::MemFileWith(bytes);
        ImageInfo info;
        // The description alone is fine.
        ASSERT_TRUE(ReadImageInfo(file.get(), info, HEADER_DESCRIPTION, "png")) << c.what;
        EXPECT_EQ(info.GetWidth(), c.width) << c.what;
        LastCodecMessage.Assign("");
        const DecodedImage image = DecodeImageBytes(bytes, "png");
        EXPECT_FALSE(image.begun) << c.what;
        EXPECT_STREQ(LastCodecMessage.GetText(), "File truncated") << c.what;
    }
}

// Found by fuzzing: 77 bytes whose text chunk claims 1.9 GB, which libpng would allocate and
// clear before finding the file too short.
TEST_F(PngDecoderTest, ChunksLongerThanTheFileAreRefusedBeforeTheLibraryReadsThem) {
    const std::vector<uint8_t> bytes = codectest::ReadFileBytes(
        std::string(AMP_TEST_DATA_DIR) + "/findings/png-text-chunk-beyond-file.png");
    IxaFilePtr file = codectest::MemFileWith(bytes);
    ImageInfo info;
    // Even reading the description must fail, with the truncation message.
    EXPECT_FALSE(ReadImageInfo(file.get(), info, HEADER_DESCRIPTION, "png"));
    EXPECT_STREQ(LastCodecMessage.GetText(), "File truncated");
}

// 1,177 bytes declaring 2,147,483,647 rows of which the data holds a few: the rows after the
// data's end must not come as rows, or a row-by-row convert writes on for minutes.
TEST_F(PngDecoderTest, RowsEndWithAMessageWhereTheDataEnds) {
    IxaFilePtr file = codectest::MemFileWith(codectest::ReadFileBytes(
        std::string(AMP_TEST_DATA_DIR) + "/findings/png-height-2147483647-convert.png"));
    PngDecoder decoder;
    decoder.Bind(file.get());
    ASSERT_TRUE(decoder.Begin());
    const ImageInfo& info = *decoder.GetImageInfo();
    ASSERT_EQ(info.GetHeight(), 2147483647u);
    ImageLine line(static_cast<int>(info.GetWidth()), info.GetPixelFormat(), nullptr, nullptr);
    constexpr int kRowsTried = 100000;
    int rows = 0;
    LastCodecMessage.Assign("");
    // kRowsTried caps the loop, so a decoder that keeps producing rows ends the test instead of
    // running through the declared 2,147,483,647.
    while (rows < kRowsTried && decoder.ReadLine(line))
        ++rows;
    // Some rows come from the data that is present, then ReadLine returns false and leaves the
    // truncation message.
    EXPECT_LT(rows, kRowsTried);
    EXPECT_GT(rows, 0);
    EXPECT_STREQ(LastCodecMessage.GetText(), "File truncated");
    decoder.End();
}

TEST_F(PngDecoderTest, HostileFilesFailOrDecodeCleanly) {
    // Stderr is captured across the whole loop; the damaged decodes themselves need only finish,
    // and their results are not checked.
    testing::internal::CaptureStderr();
    for (bool interlaced : {false, true}) {
        // A palette layout with a resolution chunk and an ICC profile, so that cuts and damage
        // also land in those chunks.
        reference::PngLayout layout = Layout(PNG_COLOR_TYPE_PALETTE, 4, 17, 9);
        layout.interlaced = interlaced;
        layout.physical = true;
        layout.physX = layout.physY = 2835;
        layout.iccName = "Profile";
        layout.icc = reference::SampleRgbProfile();
        const std::vector<uint8_t> bytes = reference::WritePng(layout);
        // Every third prefix length, starting with the empty file.
        for (size_t length = 0; length < bytes.size(); length += 3) {
            DecodeImageBytes(std::vector<uint8_t>(bytes.begin(), bytes.begin() + length), "png");
        }
        // Starting at byte 8 leaves the signature intact so the damage reaches the chunk parser;
        // the XOR mask changes with the offset and is never zero, because 0xA5 + at wraps to zero
        // only at odd offsets and at stays even.
        for (size_t at = 8; at < bytes.size(); at += 2) {
            std::vector<uint8_t> damaged = bytes;
            damaged[at] ^= static_cast<uint8_t>(0xA5 + at);
            DecodeImageBytes(damaged, "png");
        }
    }
    // The library's warnings and errors never reach the terminal.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(PngDecoderTest, AFileCutInItsDataFailsOnARowNotBefore) {
    reference::PngLayout layout = Layout(PNG_COLOR_TYPE_RGB, 8, 64, 64);
    // Pattern bytes compress poorly, so halving the file cuts inside the image data rather than
    // after it.
    layout.rows = reference::PatternBytes(64 * 64 * 3, 1); // noise keeps the data long
    std::vector<uint8_t> bytes = reference::WritePng(layout);
    bytes.resize(bytes.size() / 2);
    const DecodedImage image = DecodeImageBytes(bytes, "png");
    ASSERT_TRUE(image.begun);
    // The decode must begin and deliver some rows, then fail exactly once with the truncation
    // message.
    EXPECT_FALSE(image.allRows);
    EXPECT_GT(image.rows.size(), 0u);
    EXPECT_EQ(codectest::ReportCounter::errors, 1);
    EXPECT_STREQ(LastCodecMessage.GetText(), "File truncated");
}

} // namespace
