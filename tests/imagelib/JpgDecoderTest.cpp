#include "CodecRoundTrip.h"
#include "CodecTestSupport.h"
#include "JpegPngReference.h"

#include "imagelib/IxaFile.h"
#include "imagelib/codecs/FormatCodecRegistry.h"
#include "imagelib/codecs/JpegMetadata.h"
#include "imagelib/codecs/JpgCodec.h"
#include "imagelib/codecs/twExiv.h"
#include "imagelib/codecs/twExivData.h"

#include "support/JpegSegments.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <jpeglib.h>

namespace {

class JpgDecoderTest : public CodecTest {};

TEST_F(JpgDecoderTest, TheSignatureIsFfD8Ff) {
    struct Case {
        std::vector<uint8_t> bytes;
        bool accepted;
        const char* message;
    };
    const Case cases[] = {
        {{}, false, "File truncated"},
        {{0xFF, 0xD8}, false, "File truncated"},
        {{0xFF, 0xD8, 0x00}, false, "Unknown header"},
        {{0xFF, 0xD9, 0xFF}, false, "Unknown header"},
        {{0x89, 'P', 'N', 'G'}, false, "Unknown header"},
        {{0xFF, 0xD8, 0xFF}, true, ""},
        {{0xFF, 0xD8, 0xFF, 0xE0, 0x00}, true, ""},
    };
    for (const Case& c : cases) {
        LastCodecMessage.Assign("");
        IxaFilePtr file = codectest::MemFileWith(c.bytes);
        std::unique_ptr<FormatDecoder> decoder = JpgCodec().CreateDecoderFor(file.get());
        EXPECT_EQ(decoder->ReadHeader(HEADER_SIGNATURE), c.accepted) << c.bytes.size();
        EXPECT_STREQ(LastCodecMessage.GetText(), c.message) << c.bytes.size();
        file->Seek(0, kSeekFromStart);
        EXPECT_EQ(decoder->Probe(), c.accepted) << "probe";
    }
}

TEST_F(JpgDecoderTest, ResolutionComesFromJfifThenFromExif) {
    using Entries = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* what;
        bool jfif;
        int unit;
        int densityX;
        int densityY;
        Entries exif;
        double expectedX;
        double expectedY;
    };
    const Case cases[] = {
        {"no unit, densities 1 by 1, no Exif", true, 0, 1, 1, {}, 72, 72},
        {"no unit, densities 300 by 300", true, 0, 300, 300, {}, 300, 300},
        {"no unit, only one density above 1", true, 0, 300, 1, {}, 300, 72},
        {"dots per inch", true, 1, 300, 150, {}, 300, 150},
        {"dots per centimetre 118", true, 2, 118, 118, {}, 299.72, 299.72},
        {"unknown JFIF unit, densities taken", true, 3, 200, 100, {}, 200, 100},
        {"dots per inch, zero takes the other", true, 1, 0, 150, {}, 150, 150},
        {"dots per inch, both zero", true, 1, 0, 0, {}, 72, 72},
        {"Exif inch, X only",
         true,
         0,
         1,
         1,
         {{"Exif.Image.ResolutionUnit", "2"}, {"Exif.Image.XResolution", "240/1"}},
         240,
         72},
        {"Exif centimetre",
         false,
         0,
         1,
         1,
         {{"Exif.Image.ResolutionUnit", "3"},
          {"Exif.Image.XResolution", "200/1"},
          {"Exif.Image.YResolution", "100/1"}},
         508,
         254},
        {"Exif without absolute unit",
         true,
         0,
         1,
         1,
         {{"Exif.Image.ResolutionUnit", "1"},
          {"Exif.Image.XResolution", "180/1"},
          {"Exif.Image.YResolution", "90/1"}},
         180,
         90},
        {"Exif unit 4 is ignored",
         true,
         0,
         1,
         1,
         {{"Exif.Image.ResolutionUnit", "4"}, {"Exif.Image.XResolution", "200/1"}},
         72,
         72},
        {"Exif unit wins over the densities",
         true,
         0,
         300,
         300,
         {{"Exif.Image.ResolutionUnit", "2"}},
         72,
         72},
        {"Exif without a unit leaves the densities",
         true,
         0,
         300,
         200,
         {{"Exif.Image.XResolution", "100/1"}},
         300,
         200},
        {"a JFIF unit wins over Exif",
         true,
         2,
         100,
         100,
         {{"Exif.Image.ResolutionUnit", "2"}, {"Exif.Image.XResolution", "500/1"}},
         254,
         254},
        {"an Exif side below 1 takes the other",
         true,
         0,
         1,
         1,
         {{"Exif.Image.ResolutionUnit", "2"},
          {"Exif.Image.XResolution", "1/2"},
          {"Exif.Image.YResolution", "300/1"}},
         300,
         300},
    };
    for (const Case& c : cases) {
        reference::JpegLayout layout;
        layout.jfif = c.jfif;
        layout.densityUnit = c.unit;
        layout.densityX = c.densityX;
        layout.densityY = c.densityY;
        std::vector<uint8_t> bytes = reference::WriteJpeg(layout);
        if (!c.exif.empty()) {
            bytes = reference::AddExif(bytes, c.exif);
        }
        const DecodedImage image = DecodeImageBytes(bytes, "jpg");
        ASSERT_TRUE(image.begun) << c.what;
        EXPECT_NEAR(image.info->GetResolutionX(), c.expectedX, 1e-9) << c.what;
        EXPECT_NEAR(image.info->GetResolutionY(), c.expectedY, 1e-9) << c.what;
    }
}

TEST_F(JpgDecoderTest, SamplesDecodeWithTheirResolutionAndExtras) {
    struct Case {
        const char* file;
        uint32_t width;
        uint32_t height;
        double dpi;
        bool metadata;
        int iccSize;
    };
    const Case cases[] = {
        {"hopper.jpg", 128, 128, 96, false, 0},          // JFIF dots per inch
        {"exif-200dpcm.jpg", 200, 200, 508, true, 0},    // no JFIF, Exif 200 per centimetre
        {"exif-72dpi-int.jpg", 500, 450, 72, true, 0},   // Exif values stored as long integers
        {"xmp_test.jpg", 2000, 1072, 300, true, 560},    // Exif inch 300, one ICC piece
        {"icc_profile_big.jpg", 425, 250, 300, false, 0} // size checked in the ICC tests
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = codectest::ReadFileBytes(codectest::SamplePath(c.file));
        const DecodedImage image = DecodeImageBytes(bytes, "");
        ASSERT_TRUE(image.begun) << c.file;
        EXPECT_TRUE(image.allRows) << c.file;
        EXPECT_EQ(image.info->GetWidth(), c.width) << c.file;
        EXPECT_EQ(image.info->GetHeight(), c.height) << c.file;
        EXPECT_EQ(image.info->GetPixelFormat(), PF_RGB_24) << c.file;
        EXPECT_DOUBLE_EQ(image.info->GetResolutionX(), c.dpi) << c.file;
        EXPECT_DOUBLE_EQ(image.info->GetResolutionY(), c.dpi) << c.file;
        EXPECT_EQ(image.info->GetMetadata() != nullptr, c.metadata) << c.file;
        if (c.iccSize != 0) {
            ASSERT_TRUE(image.info->HasIccProfile()) << c.file;
            EXPECT_EQ(image.info->GetIccSize(), c.iccSize) << c.file;
        }
        // The library itself, fed from memory, gives the same pixels in R, G, B order.
        reference::JpegContent content;
        ASSERT_TRUE(reference::ReadJpeg(bytes, content)) << c.file;
        ASSERT_EQ(content.pixels.size(), image.rows.size()) << c.file;
        for (size_t i = 0; i + 2 < content.pixels.size(); i += 3) {
            if (image.rows[i] != content.pixels[i + 2] ||
                image.rows[i + 1] != content.pixels[i + 1] ||
                image.rows[i + 2] != content.pixels[i]) {
                ADD_FAILURE() << c.file << ": pixel " << i / 3 << " differs";
                break;
            }
        }
    }
}

TEST_F(JpgDecoderTest, MetadataOfTheSampleIsKeptWithExifIptcAndXmp) {
    const DecodedImage image = DecodeImageFile(codectest::SamplePath("xmp_test.jpg"));
    ASSERT_TRUE(image.begun);
    const auto* metadata = dynamic_cast<const twExiv*>(image.info->GetMetadata());
    ASSERT_NE(metadata, nullptr);
    EXPECT_TRUE(metadata->HasExif());
    EXPECT_TRUE(metadata->HasIptc());
    EXPECT_GT(metadata->GetXmpSize(), 0u);
}

TEST_F(JpgDecoderTest, ComponentsGiveGrayRgbOrInvertedCmyk) {
    struct Case {
        const char* what;
        int components;
        int colorSpace;
        std::vector<uint8_t> pixel; // as stored, repeated over the image
        PixelFormat format;
        std::vector<uint8_t> expected; // one native pixel
    };
    const Case cases[] = {
        {"gray", 1, JCS_GRAYSCALE, {77}, PF_GRAY_8, {77}},
        {"RGB", 3, JCS_RGB, {200, 100, 50}, PF_RGB_24, {50, 100, 200}},
        {"CMYK", 4, JCS_CMYK, {10, 20, 30, 40}, PF_CMYK_32, {245, 235, 225, 215}},
    };
    for (const Case& c : cases) {
        reference::JpegLayout layout;
        layout.width = 16;
        layout.height = 16;
        layout.components = c.components;
        layout.colorSpace = c.colorSpace;
        for (int i = 0; i < layout.width * layout.height; ++i) {
            layout.pixels.insert(layout.pixels.end(), c.pixel.begin(), c.pixel.end());
        }
        const DecodedImage image = DecodeImageBytes(reference::WriteJpeg(layout), "jpg");
        ASSERT_TRUE(image.begun) << c.what;
        ASSERT_TRUE(image.allRows) << c.what;
        EXPECT_EQ(image.info->GetPixelFormat(), c.format) << c.what;
        const size_t pixelBytes = c.expected.size();
        ASSERT_EQ(image.rows.size(), 256 * pixelBytes) << c.what;
        // A flat image survives quality 100 within a step or two.
        for (size_t i = 0; i < image.rows.size(); ++i) {
            if (std::abs(int(image.rows[i]) - int(c.expected[i % pixelBytes])) > 2) {
                ADD_FAILURE() << c.what << ": byte " << i << " is " << int(image.rows[i]);
                break;
            }
        }
    }
}

TEST_F(JpgDecoderTest, TwoComponentsAreAnUnknownImageType) {
    reference::JpegLayout layout;
    layout.components = 2;
    layout.colorSpace = JCS_UNKNOWN;
    const std::vector<uint8_t> bytes = reference::WriteJpeg(layout);
    ASSERT_FALSE(bytes.empty());
    const DecodedImage image = DecodeImageBytes(bytes, "jpg");
    EXPECT_FALSE(image.begun);
    EXPECT_STREQ(LastCodecMessage.GetText(), "Unknown image type");
}

TEST_F(JpgDecoderTest, AFileCutInItsDataReadsEveryRow) {
    for (bool progressive : {false, true}) {
        reference::JpegLayout layout;
        layout.width = 64;
        layout.height = 64;
        layout.progressive = progressive;
        std::vector<uint8_t> bytes = reference::WriteJpeg(layout);
        codectest::ReportCounter::Install();
        ASSERT_TRUE(DecodeImageBytes(bytes, "jpg").allRows);
        EXPECT_EQ(codectest::ReportCounter::warnings, 0) << "a whole file reads silently";
        bytes.resize(bytes.size() * 2 / 3);
        codectest::ReportCounter::Install();
        testing::internal::CaptureStderr();
        const DecodedImage image = DecodeImageBytes(bytes, "jpg");
        const std::string printed = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(image.begun) << progressive;
        EXPECT_TRUE(image.allRows) << progressive;
        EXPECT_EQ(image.rows.size(), 64u * 64 * 3) << progressive;
        // The library's complaint about the missing data is a warning of the codec.
        EXPECT_EQ(printed, "") << progressive;
        const std::vector<std::string>& warnings = codectest::ReportCounter::warningTexts;
        EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "File truncated"), 1) << progressive;
        EXPECT_EQ(codectest::ReportCounter::errors, 0) << progressive;
    }
}

// The header of a photo cut before its image data (the first 20,000 bytes of a photo whose
// metadata takes 42 kB) runs into the end of image the reader supplies: that is the reason
// the open gives.
TEST_F(JpgDecoderTest, AFileCutBeforeItsImageFailsAsTruncated) {
    reference::JpegLayout layout;
    const std::vector<uint8_t> whole = reference::WriteJpeg(layout);
    const std::vector<std::vector<uint8_t>> files = {
        // Only the start of image and part of the first marker.
        std::vector<uint8_t>(whole.begin(), whole.begin() + 10),
        codectest::ReadFileBytes(std::string(AMP_TEST_DATA_DIR) +
                                 "/findings/jpeg-photo-first-20000-bytes.jpg"),
    };
    for (const std::vector<uint8_t>& cut : files) {
        SCOPED_TRACE(cut.size());
        codectest::ReportCounter::Install();
        LastCodecMessage.Assign("");
        const DecodedImage image = DecodeImageBytes(cut, "jpg");
        EXPECT_FALSE(image.begun);
        EXPECT_EQ(codectest::ReportCounter::errors, 1);
        EXPECT_STREQ(LastCodecMessage.GetText(), "File truncated");
    }
}

// A photo cut short keeps what it holds and reads every row, the rest made up by the library:
// the end of image is missing, a few bytes of the data or a third of it.
TEST_F(JpgDecoderTest, APhotoCutShortReadsEveryRowWithoutAnError) {
    const std::vector<uint8_t> whole =
        codectest::ReadFileBytes(codectest::SamplePath("exif-72dpi-int.jpg"));
    for (const size_t cut : {size_t{2}, size_t{10}, size_t{1000}, whole.size() / 3}) {
        SCOPED_TRACE(cut);
        codectest::ReportCounter::Install();
        const DecodedImage image =
            DecodeImageBytes(std::vector<uint8_t>(whole.begin(), whole.end() - cut), "jpg");
        ASSERT_TRUE(image.begun);
        EXPECT_TRUE(image.allRows);
        EXPECT_EQ(image.rows.size(), 500u * 450 * 3);
        EXPECT_EQ(codectest::ReportCounter::errors, 0);
    }
}

// The rows a JPEG reader gives from the start of a file whose frame declares a size.
struct RowsRead {
    int rows = 0;
    int errors = 0;
    std::string message;
};

RowsRead ReadRowsOf(const std::vector<uint8_t>& bytes, int limit) {
    RowsRead read;
    IxaFilePtr file = codectest::MemFileWith(bytes);
    std::unique_ptr<FormatDecoder> decoder = JpgCodec().CreateDecoderFor(file.get());
    if (!decoder->Begin()) {
        return read;
    }
    ImageLine line(*decoder->GetImageInfo());
    codectest::ReportCounter::Install();
    LastCodecMessage.Assign("");
    while (read.rows < limit && decoder->ReadLine(line)) {
        ++read.rows;
    }
    read.errors = codectest::ReportCounter::errors;
    read.message = LastCodecMessage.GetText();
    decoder->End();
    return read;
}

// A frame's size set far beyond what the data holds, its scan ending at the file's own end
// of image: the library would invent every missing row, 2.7 GB of them from 6 KB. Rows stop
// once the pixels delivered exceed 1024 bytes for each byte of the file.
TEST_F(JpgDecoderTest, RowsBeyondWhatTheDataCanHoldFailAsTruncated) {
    const std::vector<uint8_t> hopper =
        codectest::ReadFileBytes(codectest::SamplePath("hopper.jpg"));
    std::vector<uint8_t> declared3000 = hopper;
    // The frame (SOF0 at offset 199) holds the height and the width at offsets 5 and 7.
    ASSERT_EQ(declared3000[199], 0xFF);
    ASSERT_EQ(declared3000[200], 0xC0);
    declared3000[204] = declared3000[206] = 3000 >> 8;
    declared3000[205] = declared3000[207] = 3000 & 0xFF;
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        int rows; // 6412 x 1024 bytes of pixels, in rows of width x 3 bytes
    } cases[] = {
        {"30000 x 30000",
         codectest::ReadFileBytes(std::string(AMP_TEST_DATA_DIR) +
                                  "/findings/jpeg-30000x30000-declared.jpg"),
         72},
        {"3000 x 3000", declared3000, 729},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.bytes.size(), 6412u);
        const RowsRead read = ReadRowsOf(c.bytes, 3000);
        EXPECT_EQ(read.rows, c.rows);
        EXPECT_EQ(read.errors, 1);
        EXPECT_EQ(read.message, "File truncated");
    }
}

TEST_F(JpgDecoderTest, HostileFilesFailOrDecodeCleanly) {
    reference::JpegLayout layout;
    layout.width = 24;
    layout.height = 16;
    const std::vector<uint8_t> baseline = reference::WriteJpeg(layout);
    layout.progressive = true;
    const std::vector<uint8_t> progressive = reference::WriteJpeg(layout);
    testing::internal::CaptureStderr();
    for (const std::vector<uint8_t>* source : {&baseline, &progressive}) {
        for (size_t length = 0; length < source->size(); length += 5) {
            DecodeImageBytes(std::vector<uint8_t>(source->begin(), source->begin() + length),
                             "jpg");
        }
        for (size_t at = 2; at < source->size(); at += 3) {
            std::vector<uint8_t> damaged = *source;
            damaged[at] ^= static_cast<uint8_t>(0x5A + at);
            DecodeImageBytes(damaged, "jpg");
        }
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(JpgDecoderTest, AHugeProgressiveHeaderFailsInsteadOfExhaustingMemory) {
    reference::JpegLayout layout;
    layout.width = 16;
    layout.height = 16;
    layout.progressive = true;
    std::vector<uint8_t> bytes = reference::WriteJpeg(layout);
    // Declare 65500 by 65500 pixels: every coefficient of that image would be kept.
    bool patched = false;
    for (size_t at = 0; at + 9 < bytes.size(); ++at) {
        if (bytes[at] == 0xFF && bytes[at + 1] == 0xC2) {
            bytes[at + 5] = bytes[at + 7] = 0xFF;
            bytes[at + 6] = bytes[at + 8] = 0xDC;
            patched = true;
            break;
        }
    }
    ASSERT_TRUE(patched);
    const DecodedImage image = DecodeImageBytes(bytes, "jpg");
    EXPECT_FALSE(image.begun);
}

namespace js = jpegsegments;

// The reference picture with the segments after its JFIF segment.
std::vector<uint8_t> JpegWithSegments(const std::string& segments) {
    const std::vector<uint8_t> base = reference::WriteJpeg(reference::JpegLayout());
    const std::string bytes = js::WithSegments(std::string(base.begin(), base.end()), segments);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

constexpr uint16_t kTagMake = 0x010F;
const std::string kXmpPacket = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">kept as it is</x:xmpmeta>";

std::string MakeOnlyExif() {
    return js::Segment(js::kApp1, js::kExifSignature +
                                      js::LittleEndianTiff({js::TextEntry(kTagMake, "Maker")}));
}

std::string CaptionIptc() {
    return js::Segment(js::kApp13,
                       js::PhotoshopIptcPayload(js::IptcDatasets({{120, "a caption"}})));
}

std::string XmpOf(const std::string& packet) {
    return js::Segment(js::kApp1, js::kXmpSignature + packet);
}

// What a file's metadata holds as the program reads it.
struct ReadBlocks {
    std::string make;
    std::string caption;
    std::string xmp;
};

ReadBlocks BlocksOf(const twMetadata* metadata) {
    ReadBlocks read;
    if (metadata == nullptr)
        return read;
    const twExivData& data = *metadata->GetData();
    const auto make = data.exif.findKey(Exiv2::ExifKey("Exif.Image.Make"));
    if (make != data.exif.end())
        read.make = make->toString();
    const auto caption = data.iptc.findKey(Exiv2::IptcKey("Iptc.Application2.Caption"));
    if (caption != data.iptc.end())
        read.caption = caption->toString();
    read.xmp = data.xmpPacket;
    return read;
}

// A damaged Exif block costs only itself: the IPTC and the XMP behind it are read all the
// same, and a packet alone is metadata too.
TEST_F(JpgDecoderTest, EachMetadataBlockIsReadOnItsOwn) {
    std::string pastItsEnd("II*\0", 4);
    js::PutLittleEndian32(pastItsEnd, 0x40);
    // ImageDescription, the first entry, its text said to lie far outside the block; Make
    // beside it is whole.
    std::string outside = js::LittleEndianTiff(
        {js::TextEntry(0x010E, "a description"), js::TextEntry(kTagMake, "Maker")});
    const size_t descriptionValueAt = 8 + 2 + 8;
    outside.replace(descriptionValueAt, 4, std::string("\x00\xFF\xFF\x7F", 4));
    const struct {
        const char* label;
        std::string segments;
        ReadBlocks expected;
    } cases[] = {
        {"a whole Exif block",
         MakeOnlyExif() + CaptionIptc() + XmpOf(kXmpPacket),
         {"Maker", "a caption", kXmpPacket}},
        {"a directory past the end of its block",
         js::Segment(js::kApp1, js::kExifSignature + pastItsEnd) + CaptionIptc() +
             XmpOf(kXmpPacket),
         {"", "a caption", kXmpPacket}},
        {"an entry pointing outside its block",
         js::Segment(js::kApp1, js::kExifSignature + outside) + CaptionIptc() + XmpOf(kXmpPacket),
         {"Maker", "a caption", kXmpPacket}},
        {"a block shorter than a TIFF header",
         js::Segment(js::kApp1, js::kExifSignature + "II*") + CaptionIptc() + XmpOf(kXmpPacket),
         {"", "a caption", kXmpPacket}},
        {"XMP alone", XmpOf(kXmpPacket), {"", "", kXmpPacket}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const DecodedImage image = DecodeImageBytes(JpegWithSegments(c.segments), "jpg");
        ASSERT_TRUE(image.begun);
        EXPECT_TRUE(image.allRows);
        ASSERT_NE(image.info->GetMetadata(), nullptr);
        const ReadBlocks read = BlocksOf(image.info->GetMetadata());
        EXPECT_EQ(read.make, c.expected.make);
        EXPECT_EQ(read.caption, c.expected.caption);
        EXPECT_EQ(read.xmp, c.expected.xmp);
    }
}

// Bytes that are no marker between two segments are passed over as the decoder passes over them
// (up to an 0xFF that is followed by neither 0x00 nor 0xFF), and so are the markers that stand
// alone: every block behind them is read, and the picture decodes whole.
TEST_F(JpgDecoderTest, StrayBytesBetweenSegmentsCostNoBlock) {
    const std::string blocks = MakeOnlyExif() + CaptionIptc() + XmpOf(kXmpPacket);
    const std::string stray(16, '\0');
    // Bytes with 0xFF in them: data (0xFF 0x00), then fill bytes before the next marker.
    const std::string strayWithPrefixes("\x12\xFF\x00\x34\xFF\x00\xFF\xFF", 8);
    std::string junk;
    while (junk.size() < (4u << 20))
        junk += std::string("\x00\x5A\xFF\x00\x33", 5);
    // More than the 65,536 that no file was thought to reach; the decoder passes over both.
    const std::string restartMarkers = js::RestartMarkers(70000);
    const std::string emptyComments = js::EmptySegments(0xFE, 70000);
    const struct {
        const char* label;
        std::string segments;
    } cases[] = {
        {"stray bytes after the JFIF segment", stray + blocks},
        {"stray bytes before the XMP", MakeOnlyExif() + CaptionIptc() + stray + XmpOf(kXmpPacket)},
        {"stray bytes after each segment",
         MakeOnlyExif() + stray + CaptionIptc() + stray + XmpOf(kXmpPacket) + stray},
        {"0xFF 0x00 and fill bytes among them", strayWithPrefixes + blocks},
        {"a restart marker between two segments",
         MakeOnlyExif() + "\xFF\xD3" + CaptionIptc() + XmpOf(kXmpPacket)},
        {"megabytes of them", junk + blocks},
        {"70,000 restart markers", restartMarkers + blocks},
        {"70,000 empty comments", emptyComments + blocks},
        {"the markers that stand alone between the blocks",
         MakeOnlyExif() + restartMarkers + CaptionIptc() + emptyComments + XmpOf(kXmpPacket)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const DecodedImage image = DecodeImageBytes(JpegWithSegments(c.segments), "jpg");
        ASSERT_TRUE(image.begun);
        EXPECT_TRUE(image.allRows);
        const ReadBlocks read = BlocksOf(image.info->GetMetadata());
        EXPECT_EQ(read.make, "Maker");
        EXPECT_EQ(read.caption, "a caption");
        EXPECT_EQ(read.xmp, kXmpPacket);
    }
}

// The extension is joined from the pieces under the GUID the packet names, checked against the
// length they state. Where it cannot be, the packet no longer names it, so that it points at
// nothing that is not there, and the user is told that it is left out.
TEST_F(JpgDecoderTest, TheExtensionThePacketNamesIsJoinedOrItsNameTakenOut) {
    std::string extension = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">";
    for (int i = 0; i < 5000; ++i)
        extension += "<!-- piece " + std::to_string(i) + " -->";
    extension += "</x:xmpmeta>";
    const std::string guid = "0123456789ABCDEF0123456789ABCDEF";
    const std::string otherGuid = "FEDCBA9876543210FEDCBA9876543210";
    const std::string named = js::XmpPacketNaming(guid);
    const std::string name = " xmpNote:HasExtendedXMP=\"" + guid + "\"";
    const std::string withoutName = std::string(named).erase(named.find(name), name.size());
    // The name stated again in a second description, with the same GUID or another.
    const std::string secondAt = "</rdf:RDF>";
    auto alsoNaming = [&](const std::string& second) {
        return std::string(named).insert(
            named.find(secondAt),
            "<rdf:Description rdf:about=\"\" xmlns:xmpNote=\"http://ns.adobe.com/xmp/note/\">"
            "<xmpNote:HasExtendedXMP>" +
                second + "</xmpNote:HasExtendedXMP></rdf:Description>");
    };
    const std::string namedTwice = alsoNaming(guid);
    const std::string namedTwoGuids = alsoNaming(otherGuid);
    const std::string twiceWithoutName =
        std::string(withoutName)
            .insert(
                withoutName.find(secondAt),
                "<rdf:Description rdf:about=\"\" xmlns:xmpNote=\"http://ns.adobe.com/xmp/note/\">"
                "</rdf:Description>");
    const std::string inPieces = js::XmpExtensionSegments(extension, guid, 30000);
    const size_t secondPiece = inPieces.find(js::kXmpExtensionSignature, 1) - 4;
    const size_t thirdPiece = inPieces.find(js::kXmpExtensionSignature, secondPiece + 5) - 4;
    const std::string outOfOrder = inPieces.substr(thirdPiece) + inPieces.substr(0, secondPiece) +
                                   inPieces.substr(secondPiece, thirdPiece - secondPiece);
    std::string tooLong = js::kXmpExtensionSignature + guid;
    js::PutBigEndian32(tooLong, (16u << 20) + 1);
    js::PutBigEndian32(tooLong, 0);
    tooLong = js::Segment(js::kApp1, tooLong + extension);
    const char* const leftOut = "The extended XMP cannot be read and is left out.";
    const struct {
        const char* label;
        std::string segments;
        std::string packet;
        std::string extension;
        bool told;
    } cases[] = {
        {"whole", XmpOf(named) + inPieces, named, extension, false},
        {"before its packet, out of order", outOfOrder + XmpOf(named), named, extension, false},
        {"a piece missing", XmpOf(named) + inPieces.substr(0, thirdPiece), withoutName, "", true},
        {"under another GUID", XmpOf(named) + js::XmpExtensionSegments(extension, otherGuid, 30000),
         withoutName, "", true},
        {"longer than carried", XmpOf(named) + tooLong, withoutName, "", true},
        {"pieces the packet does not name", XmpOf(kXmpPacket) + inPieces, kXmpPacket, "", true},
        {"named, no pieces", XmpOf(named), withoutName, "", true},
        {"one GUID named twice", XmpOf(namedTwice) + inPieces, namedTwice, extension, false},
        {"two GUIDs named, both whole",
         XmpOf(namedTwoGuids) + inPieces + js::XmpExtensionSegments(extension, otherGuid, 30000),
         twiceWithoutName, "", true},
        {"two GUIDs named, no pieces", XmpOf(namedTwoGuids), twiceWithoutName, "", true},
        {"none", XmpOf(kXmpPacket), kXmpPacket, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        codectest::ReportCounter::Install();
        const codectest::HeaderResult read =
            codectest::ReadHeaderOf(JpegWithSegments(c.segments), "jpg", HEADER_METADATA);
        ASSERT_TRUE(read.ok);
        ASSERT_NE(read.info.GetMetadata(), nullptr);
        const twExivData& data = *read.info.GetMetadata()->GetData();
        EXPECT_EQ(data.xmpPacket, c.packet);
        EXPECT_EQ(data.xmpExtension, c.extension);
        EXPECT_EQ(codectest::ReportCounter::leftOutTexts,
                  c.told ? std::vector<std::string>{leftOut} : std::vector<std::string>{});
    }
}

// A file is read for its description and for its rows as often as the window shows it: only the
// read of its metadata for an output tells the user what the output leaves out. The others keep
// it a warning, for the tools that print every warning.
TEST_F(JpgDecoderTest, OnlyTheReadForAnOutputTellsWhatItLeavesOut) {
    const std::vector<uint8_t> bytes =
        JpegWithSegments(js::Segment(js::kApp1, js::kExifSignature + "II*") + XmpOf(kXmpPacket));
    const char* const leftOut = "The Exif data cannot be read and is left out.";
    for (const int level : {HEADER_DESCRIPTION, HEADER_METADATA, HEADER_READY}) {
        SCOPED_TRACE(level);
        codectest::ReportCounter::Install();
        EXPECT_TRUE(codectest::ReadHeaderOf(bytes, "jpg", level).ok);
        const std::vector<std::string>& warnings = codectest::ReportCounter::warningTexts;
        EXPECT_EQ(std::count(warnings.begin(), warnings.end(), leftOut), 1);
        EXPECT_EQ(codectest::ReportCounter::leftOutTexts, level == HEADER_METADATA
                                                              ? std::vector<std::string>{leftOut}
                                                              : std::vector<std::string>{});
    }
}

// The segments are outside bytes: a length past the end, fill bytes, resources that never end,
// a great many segments and resources in a great many pieces end the reading or are read
// quickly, and the stream is left where it was.
TEST_F(JpgDecoderTest, HostileSegmentsAreReadWithinTheirBounds) {
    std::string neverEnding = js::kPhotoshopSignature + "8BIM";
    js::PutBigEndian16(neverEnding, 0x0404);
    neverEnding += std::string(2, '\0');
    js::PutBigEndian32(neverEnding, 0xFFFFFF00u);
    neverEnding += std::string(65533 - neverEnding.size(), '\x1C');
    std::string manyPieces;
    for (int i = 0; i < 100; ++i)
        manyPieces +=
            js::Segment(js::kApp13, i == 0 ? neverEnding
                                           : js::kPhotoshopSignature + std::string(65519, '\x1C'));
    const std::string manyEmpty = js::EmptySegments(0xEF, 1000000);
    // The IPTC behind a thousand small resources, the whole cut into a piece of a byte and then
    // pieces of 8 bytes: each ends at an odd offset, within a header, a size or data, never where
    // a resource's data ends (at an even one), which would end the block.
    std::string resources;
    for (int i = 0; i < 1000; ++i) {
        resources += "8BIM";
        js::PutBigEndian16(resources, 0x0400 + i % 3);
        resources += std::string(2, '\0');
        js::PutBigEndian32(resources, 2 * (i % 2));
        resources += std::string(2 * (i % 2), '\x55');
    }
    resources += CaptionIptc().substr(4 + js::kPhotoshopSignature.size());
    std::string inSmallPieces;
    for (size_t at = 0, next = 1; at < resources.size(); at = next, next += 8)
        inSmallPieces +=
            js::Segment(js::kApp13, js::kPhotoshopSignature + resources.substr(at, next - at));
    std::string runsPastTheEnd = XmpOf(kXmpPacket);
    runsPastTheEnd[2] = '\xFF';
    runsPastTheEnd[3] = '\xFF';
    const struct {
        const char* label;
        std::string segments;
        ReadBlocks expected;
    } cases[] = {
        {"a segment running past the end",
         MakeOnlyExif() + CaptionIptc() + runsPastTheEnd,
         {"Maker", "a caption", ""}},
        {"fill bytes before the markers",
         "\xFF\xFF" + MakeOnlyExif() + "\xFF" + CaptionIptc() + XmpOf(kXmpPacket),
         {"Maker", "a caption", kXmpPacket}},
        {"resources that never end", manyPieces + XmpOf(kXmpPacket), {"", "", kXmpPacket}},
        {"a million empty segments", manyEmpty + MakeOnlyExif(), {"Maker", "", ""}},
        {"resources in thousands of small pieces",
         inSmallPieces + XmpOf(kXmpPacket),
         {"", "a caption", kXmpPacket}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string base = "\xFF\xD8" + c.segments + "\xFF\xD9";
        IxaFilePtr file = codectest::MemFileWith(std::vector<uint8_t>(base.begin(), base.end()));
        file->Seek(3, kSeekFromStart);
        const std::unique_ptr<twMetadata> metadata = ReadJpegMetadata(*file);
        EXPECT_EQ(file->Tell(), 3);
        const ReadBlocks read = BlocksOf(metadata.get());
        EXPECT_EQ(read.make, c.expected.make);
        EXPECT_EQ(read.caption, c.expected.caption);
        EXPECT_EQ(read.xmp, c.expected.xmp);
    }
}

} // namespace
