/*
 * Builds GIF89a files in memory with a small LZW encoder and checks that the GIF decoder turns
 * them into RGBA rows through the right colour table. CodeWriter packs codes into data sub-blocks,
 * LzwEncode chooses the codes, and PutFrame and MakeGif wrap them in the file's blocks.
 * HandMadeGif instead takes exact codes and widths, so single decoder steps can be tested. Decoded
 * pixels are compared with ExpectedRgba, the colours the indices give through the table. Further
 * tests cover probing, header reading, broken and hostile files, a sample image against its PNG,
 * and every truncation of that sample.
 */
#include "CodecRoundTrip.h"
#include "CodecTestSupport.h"

#include "imagelib/codecs/GifDecoder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace codectest;

namespace {

// Packs codes least significant bit first into data sub-blocks of up to 255 bytes.
class CodeWriter {
public:
    // Places the code above the bits still pending, and whole bytes leave from the low end.
    // Example: Put(4, 3) then Put(1, 3) leaves 0b001100 pending, six bits, with no byte emitted
    // yet.
    void Put(int code, int width) {
        buffer_ |= static_cast<uint32_t>(code) << bits_;
        bits_ += width;
        while (bits_ >= 8) {
            bytes_.push_back(static_cast<uint8_t>(buffer_ & 0xFF));
            buffer_ >>= 8;
            bits_ -= 8;
        }
    }
    // Flushes the last partial byte, then splits the bytes into blocks, each prefixed with its
    // length, and ends with a zero-length terminator block. For example, 300 bytes become a block
    // of 255 and a block of 45.
    std::vector<uint8_t> SubBlocks() {
        if (bits_ > 0) {
            bytes_.push_back(static_cast<uint8_t>(buffer_ & 0xFF));
            bits_ = 0;
        }
        std::vector<uint8_t> blocks;
        for (size_t at = 0; at < bytes_.size(); at += 255) {
            const size_t n = std::min<size_t>(255, bytes_.size() - at);
            blocks.push_back(static_cast<uint8_t>(n));
            blocks.insert(blocks.end(), bytes_.begin() + at, bytes_.begin() + at + n);
        }
        blocks.push_back(0);
        return blocks;
    }

private:
    std::vector<uint8_t> bytes_;
    uint32_t buffer_ = 0;
    int bits_ = 0;
};

// A plain LZW encoder: the code width grows once the next code passes 2^width, and
// a full table either starts over with a clear code or stays at 12 bits.
std::vector<uint8_t> LzwEncode(const std::vector<uint8_t>& indices, int minimumCodeSize,
                               bool clearWhenFull) {
    // With code size 8, the clear code is 256, the end code 257 and the first free code 258, and
    // codes start at 9 bits.
    const int clear = 1 << minimumCodeSize;
    CodeWriter out;
    std::map<std::vector<uint8_t>, int> table;
    int next = clear + 2;
    int width = minimumCodeSize + 1;
    auto reset = [&] {
        table.clear();
        for (int i = 0; i < clear; ++i) {
            table[{static_cast<uint8_t>(i)}] = i;
        }
        next = clear + 2;
        width = minimumCodeSize + 1;
    };
    reset();
    out.Put(clear, width);
    std::vector<uint8_t> current;
    for (uint8_t index : indices) {
        std::vector<uint8_t> extended = current;
        extended.push_back(index);
        // The first index, or a longer string already in the table, only extends the current
        // string; a new string sends the code of the current one.
        if (current.empty() || table.count(extended) != 0) {
            current = extended;
            continue;
        }
        out.Put(table[current], width);
        if (next < 4096) {
            table[extended] = next++;
            // This table runs one entry ahead of a decoder's, because a decoder adds an entry only
            // on the next code. Growing here when next passes 2^width therefore matches a decoder
            // that grows when its next free code reaches 2^width.
            if (next > (1 << width) && width < 12) {
                ++width;
            }
        } else if (clearWhenFull) {
            out.Put(clear, width);
            reset();
        }
        current = {index};
    }
    // Sends the pending string, then the end code at the same width.
    out.Put(table[current], width);
    out.Put(clear + 1, width);
    return out.SubBlocks();
}

struct GifFrame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indices;    // rows top to bottom
    std::vector<uint8_t> localTable; // red, green, blue; empty: none
    bool interlaced = false;
    int transparentIndex = -1;
};

// Reorders rows into the four interlace passes; for height 5 the order is rows 0, 4, 2, 1, 3.
std::vector<uint8_t> InterlacedOrder(const GifFrame& frame) {
    std::vector<uint8_t> ordered;
    const int starts[] = {0, 4, 2, 1};
    const int steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = starts[pass]; y < frame.height; y += steps[pass]) {
            ordered.insert(ordered.end(), frame.indices.begin() + y * frame.width,
                           frame.indices.begin() + (y + 1) * frame.width);
        }
    }
    return ordered;
}

// Gives the colour table size field n for which 2^(n+1) entries hold the table: 12 bytes (4
// entries) give 1, and 768 bytes give 7.
int TableSizeBits(size_t tableBytes) {
    int bits = 0;
    while ((3u << (bits + 1)) < tableBytes) {
        ++bits;
    }
    return bits;
}

void PutFrame(ByteWriter& file, const GifFrame& frame, bool clearWhenFull) {
    // A graphic control extension whose flags byte 1 marks the following index as transparent; the
    // 7 fills its delay field.
    if (frame.transparentIndex >= 0) {
        file.U8(0x21).U8(0xF9).U8(4).U8(1).U16(7).U8(frame.transparentIndex).U8(0);
    }
    // 0x40 marks an interlaced image; 0x80 plus the size field marks a local colour table.
    uint32_t flags = frame.interlaced ? 0x40 : 0;
    if (!frame.localTable.empty()) {
        flags |= 0x80 | TableSizeBits(frame.localTable.size());
    }
    file.U8(0x2C).U16(0).U16(0).U16(frame.width).U16(frame.height).U8(flags);
    file.Bytes(frame.localTable);
    // The code size is 8 whatever the table size, so every index from 0 to 255 fits.
    const int codeSize = 8;
    file.U8(codeSize).Bytes(LzwEncode(frame.interlaced ? InterlacedOrder(frame) : frame.indices,
                                      codeSize, clearWhenFull));
}

std::vector<uint8_t> MakeGif(const std::vector<GifFrame>& frames,
                             const std::vector<uint8_t>& globalTable, bool clearWhenFull = true,
                             bool trailer = true) {
    ByteWriter file;
    // The logical screen takes the first frame's size. Its flags announce any global table,
    // followed by background index and aspect bytes of zero.
    file.Text("GIF89a").U16(frames[0].width).U16(frames[0].height);
    file.U8(globalTable.empty() ? 0 : 0x80 | TableSizeBits(globalTable.size())).U8(0).U8(0);
    file.Bytes(globalTable);
    // A comment before the image is passed over.
    file.U8(0x21).U8(0xFE).U8(3).Text("abc").U8(0);
    for (const GifFrame& frame : frames) {
        PutFrame(file, frame, clearWhenFull);
    }
    if (trailer) {
        file.U8(0x3B);
    }
    return file.Get();
}

// Despite the name, each entry has different red, green and blue values (i, 255 - i, i / 2), so a
// channel read from the wrong place shows up.
std::vector<uint8_t> GrayTable() {
    std::vector<uint8_t> table;
    for (int i = 0; i < 256; ++i) {
        table.insert(table.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                   static_cast<uint8_t>(i / 2)});
    }
    return table;
}

// The colours the frame should decode to through the table, as red, green, blue, 255.
std::vector<uint8_t> ExpectedRgba(const GifFrame& frame, const std::vector<uint8_t>& table) {
    std::vector<uint8_t> rgba;
    for (uint8_t index : frame.indices) {
        rgba.insert(rgba.end(),
                    {table[3 * index], table[3 * index + 1], table[3 * index + 2], 255});
    }
    return rgba;
}

// Mixes column, row and their product so that neighbouring pixels differ, with every index below
// colours. Example: x 4, y 2 with 200 colours gives (7 + 10 + 8) % 200 = 25.
GifFrame PatternFrame(int width, int height, int colours) {
    GifFrame frame;
    frame.width = width;
    frame.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            frame.indices.push_back(static_cast<uint8_t>(((x / 3) * 7 + y * 5 + x * y) % colours));
        }
    }
    return frame;
}

class GifDecoderTest : public CodecTest {};

TEST_F(GifDecoderTest, DecodesTheImageThroughItsColourTable) {
    const GifFrame frame = PatternFrame(37, 23, 200);
    RgbaImage decoded;
    ASSERT_TRUE(DecodeBytes(MakeGif({frame}, GrayTable()), "gif", decoded, false))
        << LastCodecMessage.GetText();
    EXPECT_EQ(decoded.width, 37);
    EXPECT_EQ(decoded.height, 23);
    EXPECT_EQ(decoded.rgba, ExpectedRgba(frame, GrayTable()));
}

TEST_F(GifDecoderTest, InterlacedAndPlainPicturesGiveTheSameRows) {
    // Heights below 8 leave some interlace passes empty, and 9, 13 and 17 end passes partway
    // through.
    for (int height : {1, 2, 3, 4, 5, 8, 9, 13, 17, 30}) {
        GifFrame plain = PatternFrame(11, height, 256);
        GifFrame interlaced = plain;
        interlaced.interlaced = true;
        RgbaImage a, b;
        ASSERT_TRUE(DecodeBytes(MakeGif({plain}, GrayTable()), "gif", a, false));
        ASSERT_TRUE(DecodeBytes(MakeGif({interlaced}, GrayTable()), "gif", b, false));
        EXPECT_EQ(a.rgba, ExpectedRgba(plain, GrayTable())) << "height " << height;
        EXPECT_EQ(b.rgba, a.rgba) << "height " << height;
    }
}

TEST_F(GifDecoderTest, RepeatedRunsUseTheCodeNotYetInTheTable) {
    // Runs of one colour make the encoder send the code it is just adding (KwKwK).
    GifFrame frame;
    frame.width = 64;
    frame.height = 4;
    // Indices 100 to 139 cover the end of row 1 and the start of row 2, giving a run of colour 3
    // inside runs of colour 9.
    frame.indices.assign(64 * 4, 9);
    for (int i = 100; i < 140; ++i) {
        frame.indices[i] = 3;
    }
    RgbaImage decoded;
    ASSERT_TRUE(DecodeBytes(MakeGif({frame}, GrayTable()), "gif", decoded, false));
    EXPECT_EQ(decoded.rgba, ExpectedRgba(frame, GrayTable()));
}

TEST_F(GifDecoderTest, AFullTableStaysAtTwelveBits) {
    // Varied data fills the 4096 entries well before the end.
    GifFrame frame = PatternFrame(300, 200, 256);
    for (size_t i = 0; i < frame.indices.size(); ++i) {
        // Keeps bits 24 to 31 of the position times a constant, so strings rarely repeat and the
        // 4096 codes run out early.
        frame.indices[i] = static_cast<uint8_t>((i * 2654435761u) >> 24);
    }
    // Both ways of handling a full table must decode to the same pixels.
    for (bool clearWhenFull : {true, false}) {
        RgbaImage decoded;
        ASSERT_TRUE(
            DecodeBytes(MakeGif({frame}, GrayTable(), clearWhenFull), "gif", decoded, false));
        EXPECT_EQ(decoded.rgba, ExpectedRgba(frame, GrayTable())) << clearWhenFull;
    }
}

TEST_F(GifDecoderTest, TheFirstFrameIsDeliveredWithItsOwnTable) {
    // The first frame has 4 colours through a 4-entry local table that takes the place of the
    // global table. The second, larger frame must not change the size or the rows delivered.
    GifFrame first = PatternFrame(5, 4, 4);
    first.localTable = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};
    first.transparentIndex = 2;
    const GifFrame second = PatternFrame(9, 9, 200);
    RgbaImage decoded;
    ASSERT_TRUE(DecodeBytes(MakeGif({first, second}, GrayTable()), "gif", decoded, false));
    EXPECT_EQ(decoded.width, 5);
    EXPECT_EQ(decoded.height, 4);
    // The transparent index changes no colour.
    EXPECT_EQ(decoded.rgba, ExpectedRgba(first, first.localTable));
}

TEST_F(GifDecoderTest, HeaderReadsSizeAndFormat) {
    IxaFilePtr file = MemFileWith(MakeGif({PatternFrame(7, 3, 16)}, GrayTable()));
    ImageInfo info;
    // A GIF is described as 24-bit RGB at 72 dots per inch, and reading the header leaves the file
    // at its start.
    ASSERT_TRUE(ReadImageInfo(file.get(), info, HEADER_DESCRIPTION, nullptr));
    EXPECT_EQ(info.GetWidth(), 7u);
    EXPECT_EQ(info.GetHeight(), 3u);
    EXPECT_EQ(info.GetPixelFormat(), PF_RGB_24);
    EXPECT_EQ(info.GetResolutionX(), 72.0);
    EXPECT_EQ(file->Tell(), 0);
}

TEST_F(GifDecoderTest, ProbeAcceptsAnyVersionAndReportsNothing) {
    const struct {
        std::vector<uint8_t> bytes;
        bool accepted;
    } cases[] = {{{'G', 'I', 'F', '8', '7', 'a'}, true},
                 {{'G', 'I', 'F', 'x', 'y', 'z'}, true},
                 {{'G', 'I'}, false},
                 {{'g', 'i', 'f', '8', '9', 'a'}, false}};
    // Only the three upper-case signature bytes are checked, not the version. Input that is too
    // short or lower case is refused, with no error reported and the file position unchanged.
    for (const auto& c : cases) {
        IxaFilePtr file = MemFileWith(c.bytes);
        GifDecoder decoder;
        decoder.Bind(file.get());
        EXPECT_EQ(decoder.Probe(), c.accepted);
        EXPECT_EQ(file->Tell(), 0);
    }
    EXPECT_EQ(ReportCounter::errors, 0);
}

TEST_F(GifDecoderTest, FilesBrokenAfterTheImageFail) {
    const GifFrame frame = PatternFrame(6, 6, 32);
    // These files are built without a trailer and then given bytes after the image: a stray 0x99
    // fails, while zero bytes before the trailer are passed over.
    std::vector<uint8_t> strayByte = MakeGif({frame}, GrayTable(), true, false);
    strayByte.push_back(0x99);
    strayByte.push_back(0x3B);
    std::vector<uint8_t> withPadding = MakeGif({frame}, GrayTable(), true, false);
    withPadding.insert(withPadding.end(), {0, 0, 0x3B});
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool ok;
    } cases[] = {
        {"no trailer", MakeGif({frame}, GrayTable(), true, false), false},
        {"stray byte", strayByte, false},
        {"zero bytes before the trailer", withPadding, true},
        {"no image", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B}, false},
    };
    // The last case is a 1 by 1 screen with no table and only a trailer; every failure must leave
    // the message Unknown error.
    for (const auto& c : cases) {
        RgbaImage decoded;
        // Cleared first, so that a message left by an earlier case cannot satisfy the check.
        LastCodecMessage.Assign("");
        EXPECT_EQ(DecodeBytes(c.bytes, "gif", decoded, false), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_STREQ(LastCodecMessage.GetText(), "Unknown error") << c.name;
        }
    }
}

// A hand-made image of 4 pixels with a 2-bit code size: clear 4, end 5, first free 6.
std::vector<uint8_t> HandMadeGif(const std::vector<std::pair<int, int>>& codes) {
    CodeWriter writer;
    for (const auto& code : codes) {
        writer.Put(code.first, code.second);
    }
    ByteWriter file;
    // Flags 0x81 give a 4 by 1 screen with a global table of 4 gray entries (0, 10, 20, 30),
    // followed by an image of the same size with code size 2.
    file.Text("GIF89a").U16(4).U16(1).U8(0x81).U8(0).U8(0);
    file.Bytes({0, 0, 0, 10, 10, 10, 20, 20, 20, 30, 30, 30});
    file.U8(0x2C).U16(0).U16(0).U16(4).U16(1).U8(0).U8(2).Bytes(writer.SubBlocks()).U8(0x3B);
    return file.Get();
}

TEST_F(GifDecoderTest, InvalidCodesEndTheDataLikeDataEndingEarly) {
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> codes;
        std::vector<uint8_t> gray; // expected gray levels of the 4 pixels
    } cases[] = {
        {"valid: 1, 2, then 6 = 1 2", {{4, 3}, {1, 3}, {2, 3}, {6, 3}, {5, 3}}, {10, 20, 10, 20}},
        {"code past the next free", {{4, 3}, {1, 3}, {7, 3}, {1, 3}}, {10, 0, 0, 0}},
        {"next free code after a literal", {{4, 3}, {1, 3}, {2, 3}, {7, 3}}, {10, 20, 20, 20}},
        {"next free code right after a clear", {{4, 3}, {6, 3}, {1, 3}}, {0, 0, 0, 0}},
        {"end code first", {{5, 3}, {1, 3}}, {0, 0, 0, 0}},
        {"data ends", {{4, 3}, {3, 3}}, {30, 0, 0, 0}},
    };
    // Every case still decodes: an invalid code stops the data, and pixels not reached read 0, the
    // same as index 0. Tracing the third case: 1 and 2 give 10 and 20 and add entry 6. Code 7 is
    // then the next free code, so it means 2 followed by its own first index, giving 20, 20.
    for (const auto& c : cases) {
        RgbaImage decoded;
        ASSERT_TRUE(DecodeBytes(HandMadeGif(c.codes), "gif", decoded, false)) << c.name;
        for (int x = 0; x < 4; ++x) {
            // This is the red channel of pixel x, which the gray table makes equal to the level.
            EXPECT_EQ(decoded.rgba[4 * x], c.gray[x]) << c.name << " x " << x;
        }
    }
}

TEST_F(GifDecoderTest, CodeWidthGrowsWhenTheNextFreeCodeReachesThePowerOfTwo) {
    // Code size 2: codes are 3 bits until entry 7 is added (next free 8), then 4 bits.
    // Codes 1 2 3 add entries 6 and 7; the fourth code is read with 4 bits.
    CodeWriter writer;
    // 4 is the clear code, read at the starting width of 3 bits.
    writer.Put(4, 3);
    writer.Put(1, 3);
    writer.Put(2, 3);
    writer.Put(3, 3);
    writer.Put(7, 4); // entry 7 = 2 3
    writer.Put(5, 4);
    ByteWriter file;
    file.Text("GIF89a").U16(5).U16(1).U8(0x81).U8(0).U8(0);
    file.Bytes({0, 0, 0, 10, 10, 10, 20, 20, 20, 30, 30, 30});
    file.U8(0x2C).U16(0).U16(0).U16(5).U16(1).U8(0).U8(2).Bytes(writer.SubBlocks()).U8(0x3B);
    RgbaImage decoded;
    ASSERT_TRUE(DecodeBytes(file.Get(), "gif", decoded, false));
    // Codes 1, 2, 3 and then entry 7 (2 3) give the levels 10, 20, 30, 20, 30.
    const uint8_t expected[] = {10, 20, 30, 20, 30};
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(decoded.rgba[4 * x], expected[x]) << x;
    }
}

TEST_F(GifDecoderTest, HostileFilesFailOrDecodeWithinTheirData) {
    // A huge frame with almost no data: memory follows the data, not the header.
    ByteWriter huge;
    // Screen flags 0 mean there is no global table, and the image has no local table either.
    huge.Text("GIF89a").U16(65535).U16(65535).U8(0).U8(0).U8(0);
    huge.U8(0x2C).U16(0).U16(0).U16(65535).U16(65535).U8(0).U8(8);
    // One sub-block of two bytes holds the 9-bit clear code 256 (0x00 then 0x01, read low bits
    // first), followed by the terminator. So there is nothing but a clear code for 65535 by 65535
    // pixels.
    huge.Bytes({2, 0x00, 0x01, 0}).U8(0x3B);
    IxaFilePtr file = MemFileWith(huge.Get());
    GifDecoder decoder;
    decoder.Bind(file.get());
    ASSERT_TRUE(decoder.Begin());
    ImageLine line(65535, PF_RGB_24, nullptr, nullptr);
    // A row can still be read even though the data holds no pixels.
    EXPECT_TRUE(decoder.ReadLine(line));
    decoder.End();

    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } failing[] = {
        {"zero width", {'G',  'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0,
                        0x2C, 0,   0,   0,   0,   0,   0, 1, 0, 0, 2, 0, 0x3B}},
        {"code size 12", {'G',  'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0,  0, 0,
                          0x2C, 0,   0,   0,   0,   1,   0, 1, 0, 0, 12, 0, 0x3B}},
        {"global table cut", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x87, 0, 0, 1, 2, 3}},
        {"only a signature", {'G', 'I', 'F'}},
    };
    // All of these must fail: zero width, a code size of 12, a global table announced as 256
    // entries (0x87) with only 3 bytes present, and a bare signature.
    for (const auto& c : failing) {
        RgbaImage decoded;
        EXPECT_FALSE(DecodeBytes(c.bytes, "gif", decoded, false)) << c.name;
    }
}

TEST_F(GifDecoderTest, TheSampleDecodesLikeItsPng) {
    RgbaImage reference, decoded;
    ASSERT_TRUE(ReadPngRgba(SamplePath("hopper.png"), reference));
    ASSERT_TRUE(DecodeBytes(ReadFileBytes(SamplePath("hopper.gif")), "gif", decoded, false));
    ASSERT_EQ(decoded.width, reference.width);
    ASSERT_EQ(decoded.height, reference.height);
    // The GIF holds the photograph reduced to 256 colours: close, not equal.
    double total = 0;
    // The mean absolute difference per channel byte across the image must stay below 8.
    for (size_t i = 0; i < decoded.rgba.size(); ++i) {
        total += std::abs(static_cast<int>(decoded.rgba[i]) - reference.rgba[i]);
    }
    EXPECT_LT(total / static_cast<double>(decoded.rgba.size()), 8.0);
}

TEST_F(GifDecoderTest, EveryTruncationFailsCleanly) {
    const std::vector<uint8_t> whole = ReadFileBytes(SamplePath("hopper.gif"));
    // Every length from 0 up to 900 bytes is tried, then every 61st; a cut file must fail rather
    // than decode partway.
    for (size_t length = 0; length < whole.size(); length += length < 900 ? 1 : 61) {
        const std::vector<uint8_t> part(whole.begin(), whole.begin() + length);
        RgbaImage decoded;
        EXPECT_FALSE(DecodeBytes(part, "gif", decoded, false)) << length;
    }
}

} // namespace
