/*
 * Checks the jpg encoder end to end. Each test encodes pixel rows through the codec registry into
 * bytes, a file or a recording disk. It then reads the result back with a reference libjpeg
 * reader, a marker-segment parser, its own decoder, or the exiv2 and exiftool command-line tools.
 * The fixture resets the global JpegQuality and DiskFullHandler around each test, so a case that
 * changes them does not carry into the next. gDisk and gQuestions are shared between
 * WriteRetryingOnFullDisk and DiskFullAnswer, so gDisk must point at a live record before that
 * handler is installed. Metadata tests fill a twExivData, wrap it in a twExiv and hand its address
 * to ImageInfo, keeping the twExiv in scope until the encode has finished.
 */
#include "CodecRoundTrip.h"
#include "CodecTestSupport.h"
#include "JpegPngReference.h"

#include "imagelib/codecs/FormatCodecRegistry.h"
#include "imagelib/codecs/SaveFormatSettings.h"
#include "imagelib/codecs/twExiv.h"
#include "imagelib/codecs/twExivData.h"

#include "support/ExifTool.h"
#include "support/JpegSegments.h"
#include "support/Md5Sum.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <jpeglib.h>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations" // Exiv2's AutoPtr is std::auto_ptr

namespace {

// Concatenates count copies of pixel. For example, {10, 20, 30, 40} repeated 256 times gives the
// 1024 bytes of a flat 16 x 16 CMYK image. An empty pixel or a count of 0 gives an empty vector.
std::vector<uint8_t> Repeat(const std::vector<uint8_t>& pixel, size_t count) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < count; ++i) {
        bytes.insert(bytes.end(), pixel.begin(), pixel.end());
    }
    return bytes;
}

// Asks exiv2 for the value alone of one key (-Pv). It strips trailing newlines and spaces so the
// result compares directly with plain text. Tests compare it with the empty string to check that a
// key is absent.
std::string Exiv2Value(const std::string& path, const std::string& key) {
    std::string value = RunCommand("exiv2 -q -K " + key + " -Pv " + Quoted(path));
    while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) {
        value.pop_back();
    }
    return value;
}

// Counts newline characters in an exiv2 listing, so each printed entry counts once. The option
// picks the listing: -pe for Exif, -pi for IPTC, -px for XMP, -pa for all. A last line without a
// newline is not counted.
int Exiv2Count(const std::string& path, const char* option) {
    const std::string listing = RunCommand(std::string("exiv2 -q ") + option + " " + Quoted(path));
    int lines = 0;
    for (char c : listing) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

// Gives the local date as YYYY-MM-DD, the form Exiv2Value prints for an IPTC date. The 16-byte
// buffer holds the 10 characters and the terminator.
std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof(text), "%Y-%m-%d", &local);
    return text;
}

// The record DiskFullAnswer frees. WriteRetryingOnFullDisk sets it before installing the handler;
// otherwise it stays null.
codectest::DiskRecord* gDisk = nullptr;
// How many times the handler was asked; the retry path expects exactly one question.
int gQuestions = 0;

// Frees the disk and answers Retry.
bool DiskFullAnswer(const char*) {
    ++gQuestions;
    // With INT64_MAX bytes of room every later write fits, so a second question would mean the
    // retried write still failed.
    gDisk->spaceLeft = INT64_MAX;
    return true;
}

class JpgEncoderTest : public CodecTest {
protected:
    // Each test starts at the default quality, since QualityScalesTheBaselineTables changes the
    // global.
    void SetUp() override {
        CodecTest::SetUp();
        JpegQuality = kDefaultJpegQuality;
    }
    // Clears DiskFullHandler so a handler reaching gDisk, which points at a test-local record,
    // does not stay installed after the test ends.
    void TearDown() override {
        JpegQuality = kDefaultJpegQuality;
        DiskFullHandler = nullptr;
        CodecTest::TearDown();
    }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT needs a void function. On failure it
    // returns a default JpegContent, and the caller's checks then fail with the case's own tag.
    static reference::JpegContent WriteAndRead(const ImageInfo& info,
                                               const std::vector<uint8_t>& rows) {
        const EncodeResult result = EncodeToBytes("jpg", info, rows);
        EXPECT_TRUE(result.ended);
        reference::JpegContent content;
        EXPECT_TRUE(reference::ReadJpeg(result.bytes, content));
        return content;
    }

    // The write stopped with the library's one message, and its file was closed.
    static void ExpectFailedForAFullDisk(const codectest::DiskRecord& full) {
        EXPECT_STREQ(LastCodecMessage.GetText(), "Output file write error --- out of disk space?");
        // Exactly one error is counted, although both the failed write and the later End return
        // false.
        EXPECT_EQ(codectest::ReportCounter::errors, 1);
        EXPECT_TRUE(full.closed);
    }

    // Writes the BGR rows to a disk with 100 bytes of room whose user frees room and retries
    // once asked: the disk, as the write left it.
    static void WriteRetryingOnFullDisk(const ImageInfo& info, const std::vector<uint8_t>& rows,
                                        codectest::DiskRecord& retried) {
        // 100 bytes is less than either image in the tests needs, so the first flush reaches the
        // full disk and asks the handler.
        retried.spaceLeft = 100;
        gDisk = &retried;
        gQuestions = 0;
        // Installed last, after gDisk and the counter are ready for it.
        DiskFullHandler = DiskFullAnswer;
        std::unique_ptr<FormatEncoder> encoder = CreateFormatEncoder("jpg");
        // An ASSERT here returns only from this helper; the calling test goes on to its own
        // checks.
        ASSERT_TRUE(encoder->Begin(codectest::NewRecordingFile(retried), info));
        const int width = static_cast<int>(info.GetWidth());
        for (int y = 0; y < static_cast<int>(info.GetHeight()); ++y) {
            // Row y starts y * width * 3 bytes in; with width 64, row 2 starts at byte 384. The
            // const_cast is there because ImageLine takes a non-const pointer.
            ImageLine line(width, PF_BGR_24,
                           const_cast<uint8_t*>(rows.data()) + static_cast<size_t>(y) * width * 3,
                           nullptr);
            ASSERT_TRUE(encoder->WriteLine(line)) << y;
        }
        EXPECT_TRUE(encoder->End());
        // The handler leaves unlimited room, so a single retry must be enough.
        EXPECT_EQ(gQuestions, 1);
    }

    // Temporary folder for files read back by exiv2, exiftool and the decoder; paths are joined
    // with operator/.
    TempFolder folder_;
};

TEST_F(JpgEncoderTest, DensityIsTheRoundedResolutionInDotsPerInch) {
    struct Case {
        double dpi;
        int stored; // (int)(dpi + 0.5) cut to 16 bits
    };
    // The last two cases show the 16-bit cut: 65536 & 0xFFFF is 0, and 70000 - 65536 is 4464.
    const Case cases[] = {
        {72.0, 72}, {299.6, 300},     {299.4, 299}, {96.5, 97},
        {0.4, 0},   {65535.4, 65535}, {65536.0, 0}, {70000.2, 4464},
    };
    for (const Case& c : cases) {
        const reference::JpegContent content =
            WriteAndRead(MakeInfo(8, 8, PF_GRAY_8, c.dpi, c.dpi / 2), std::vector<uint8_t>(64, 9));
        EXPECT_TRUE(content.jfif) << c.dpi;
        // Density unit 1 is dots per inch in JFIF.
        EXPECT_EQ(content.densityUnit, 1) << c.dpi;
        EXPECT_EQ(content.densityX, c.stored) << c.dpi;
        // The vertical resolution is half the horizontal to catch the two axes being swapped; for
        // example, 299.6 / 2 = 149.8 is stored as 150.
        EXPECT_EQ(content.densityY, static_cast<int>(c.dpi / 2 + 0.5) & 0xFFFF) << c.dpi;
    }
}

TEST_F(JpgEncoderTest, QualityScalesTheBaselineTables) {
    // The first entry of the standard luminance table is 16; quality q below 50
    // scales it by 5000 / q percent, from 50 on by 200 - 2q percent, rounded, at least 1.
    struct Case {
        int quality;
        int firstEntry;
    };
    // Traced: q 90 gives 200 - 180 = 20% of 16, which is 3.2 and rounds to 3. q 10 gives 5000 / 10
    // = 500%, which is 80. q 100 gives 0%, which is raised to the minimum of 1.
    const Case cases[] = {{100, 1}, {90, 3}, {75, 8}, {50, 16}, {25, 32}, {10, 80}};
    for (const Case& c : cases) {
        // A global the encoder reads when it starts; SetUp and TearDown put it back.
        JpegQuality = c.quality;
        const reference::JpegContent content =
            WriteAndRead(MakeInfo(8, 8, PF_GRAY_8), std::vector<uint8_t>(64, 100));
        EXPECT_EQ(content.firstLuminanceQuant, c.firstEntry) << c.quality;
    }
}

TEST_F(JpgEncoderTest, RowsAreStoredAsGrayRgbOrInvertedCmyk) {
    struct Case {
        const char* what;
        PixelFormat format;
        std::vector<uint8_t> pixel; // in memory
        int components;
        bool adobe;
        std::vector<uint8_t> stored; // as the library reads the file
    };
    // The PF_BGR_24 case's bytes come out in memory order, while the PF_RGB_24 case's come out
    // reversed. CMYK is stored inverted with an Adobe marker: 255 - 10 = 245, and so on.
    const Case cases[] = {
        {"gray", PF_GRAY_8, {77}, 1, false, {77}},
        {"R, G, B in memory", PF_BGR_24, {200, 100, 50}, 3, false, {200, 100, 50}},
        {"B, G, R in memory", PF_RGB_24, {50, 100, 200}, 3, false, {200, 100, 50}},
        {"CMYK", PF_CMYK_32, {10, 20, 30, 40}, 4, true, {245, 235, 225, 215}},
    };
    for (const Case& c : cases) {
        const reference::JpegContent content =
            WriteAndRead(MakeInfo(16, 16, c.format), Repeat(c.pixel, 256));
        ASSERT_EQ(content.components, c.components) << c.what;
        EXPECT_EQ(content.adobe, c.adobe) << c.what;
        // 256 pixels times the components read back.
        ASSERT_EQ(content.pixels.size(), 256 * c.stored.size()) << c.what;
        for (size_t i = 0; i < content.pixels.size(); ++i) {
            // A flat colour still shifts slightly through lossy coding, so 2 levels are allowed.
            // The loop breaks after the first miss so one bad case does not print 256 failures.
            if (std::abs(int(content.pixels[i]) - int(c.stored[i % c.stored.size()])) > 2) {
                ADD_FAILURE() << c.what << ": byte " << i << " is " << int(content.pixels[i]);
                break;
            }
        }
    }
}

TEST_F(JpgEncoderTest, AFullDiskFailsWithTheLibrarysMessageUnlessRetried) {
    const ImageInfo info = MakeInfo(64, 64, PF_BGR_24);
    const std::vector<uint8_t> rows = reference::PatternBytes(64 * 64 * 3, 3);

    codectest::DiskRecord full;
    // Too little room for the whole file, and no handler is installed, so the write cannot
    // recover.
    full.spaceLeft = 100;
    {
        // The encoder is destroyed at the end of this block, before the record's closed flag is
        // checked.
        std::unique_ptr<FormatEncoder> encoder = CreateFormatEncoder("jpg");
        ASSERT_TRUE(encoder->Begin(codectest::NewRecordingFile(full), info));
        bool written = true;
        // Stops at the first row the encoder refuses.
        for (int y = 0; y < 64 && written; ++y) {
            ImageLine line(64, PF_BGR_24, const_cast<uint8_t*>(rows.data()) + y * 64 * 3, nullptr);
            written = encoder->WriteLine(line);
        }
        EXPECT_FALSE(written);
        EXPECT_FALSE(encoder->End());
    }
    ExpectFailedForAFullDisk(full);

    codectest::DiskRecord retried;
    // The same image again, this time with a user who frees room; it must come out whole and
    // readable.
    WriteRetryingOnFullDisk(info, rows, retried);
    reference::JpegContent content;
    EXPECT_TRUE(reference::ReadJpeg(retried.bytes, content));
    EXPECT_EQ(content.width, 64);
}

TEST_F(JpgEncoderTest, CmykWithoutIptcGetsTodaysDigitizationDate) {
    const std::string cmyk = folder_ / "cmyk.jpg";
    ASSERT_TRUE(
        EncodeToFile("jpg", cmyk, MakeInfo(8, 8, PF_CMYK_32), std::vector<uint8_t>(256, 7)).ended);
    // No IPTC was given, yet the encoder adds today's digitization date for CMYK.
    EXPECT_EQ(Exiv2Value(cmyk, "Iptc.Application2.DigitizationDate"), Today());
    EXPECT_EQ(Exiv2Count(cmyk, "-pe"), 0); // no Exif

    const std::string rgb = folder_ / "rgb.jpg";
    const EncodeResult plain =
        EncodeToFile("jpg", rgb, MakeInfo(8, 8, PF_BGR_24), std::vector<uint8_t>(192, 7));
    ASSERT_TRUE(plain.ended);
    // An RGB image without metadata gets none at all.
    EXPECT_EQ(Exiv2Count(rgb, "-pa"), 0);
    reference::JpegContent content;
    ASSERT_TRUE(reference::ReadJpeg(plain.bytes, content));
    for (const reference::Marker& marker : content.markers) {
        // Only APP0, the JFIF header, may appear among the markers read back.
        EXPECT_TRUE(marker.code == JPEG_APP0) << "marker " << marker.code;
    }
}

TEST_F(JpgEncoderTest, TheSourcesMetadataIsWrittenForTheOutputImage) {
    const DecodedImage source = DecodeImageFile(codectest::SamplePath("xmp_test.jpg"));
    ASSERT_TRUE(source.begun);
    // 150 and 120 dpi, which must replace the source's own resolution in the Exif.
    ImageInfo info = MakeInfo(20, 10, PF_BGR_24, 150.0, 120.0);
    info.CopyExtras(*source.info);
    const std::string path = folder_ / "out.jpg";
    ASSERT_TRUE(EncodeToFile("jpg", path, info, std::vector<uint8_t>(600, 90)).ended);

    // Exif resolution is written as a rational over 10000: 150 dpi becomes 1500000/10000. Unit 2
    // is inches.
    EXPECT_EQ(Exiv2Value(path, "Exif.Image.XResolution"), "1500000/10000");
    EXPECT_EQ(Exiv2Value(path, "Exif.Image.YResolution"), "1200000/10000");
    EXPECT_EQ(Exiv2Value(path, "Exif.Image.ResolutionUnit"), "2");
    EXPECT_EQ(Exiv2Value(path, "Exif.Image.Model"), "Canon EOS Rebel T6");
    // The source's IPTC prints six entries, and its XMP prints more than 100 lines.
    EXPECT_EQ(Exiv2Count(path, "-pi"), 6);
    EXPECT_GT(Exiv2Count(path, "-px"), 100);
    // A source with IPTC keeps its own date, even for CMYK.
    EXPECT_EQ(Exiv2Value(path, "Iptc.Application2.DigitizationDate"), "2018-10-27");
    const std::string cmyk = folder_ / "cmyk.jpg";
    // Same extras, now CMYK: the IPTC date from the source must win over today's date.
    info.SetPixelFormat(PF_CMYK_32);
    ASSERT_TRUE(EncodeToFile("jpg", cmyk, info, std::vector<uint8_t>(800, 90)).ended);
    EXPECT_EQ(Exiv2Value(cmyk, "Iptc.Application2.DigitizationDate"), "2018-10-27");

    // The ICC profile is written beside the metadata.
    const DecodedImage back = DecodeImageFile(path);
    ASSERT_TRUE(back.begun);
    ASSERT_TRUE(back.info->HasIccProfile());
    // The profile read back equals the reference sample profile byte for byte.
    EXPECT_EQ(std::vector<uint8_t>(back.info->GetIccData(),
                                   back.info->GetIccData() + back.info->GetIccSize()),
              reference::SampleRgbProfile());
    EXPECT_DOUBLE_EQ(back.info->GetResolutionX(), 150.0);
}

TEST_F(JpgEncoderTest, PixelDimensionsFollowTheOutputWhereTheSourceHasThem) {
    twExivData data;
    data.exif["Exif.Image.Make"] = "Maker";
    // The source claims 4000 x 3000, but the output is 20 x 10, so the dimensions must be
    // rewritten while other tags such as Make pass through.
    data.exif["Exif.Photo.PixelXDimension"] = uint32_t(4000);
    data.exif["Exif.Photo.PixelYDimension"] = uint32_t(3000);
    const twExiv metadata(data);
    ImageInfo info = MakeInfo(20, 10, PF_BGR_24);
    info.SetMetadata(&metadata);
    const std::string path = folder_ / "dims.jpg";
    ASSERT_TRUE(EncodeToFile("jpg", path, info, std::vector<uint8_t>(600, 90)).ended);
    EXPECT_EQ(Exiv2Value(path, "Exif.Photo.PixelXDimension"), "20");
    EXPECT_EQ(Exiv2Value(path, "Exif.Photo.PixelYDimension"), "10");
    EXPECT_EQ(Exiv2Value(path, "Exif.Image.Make"), "Maker");
}

TEST_F(JpgEncoderTest, AMakerNoteIsCopiedRawOrLeftOut) {
    // Exiv2 reads a maker note it knows both as the raw block and split into its vendor's group.
    reference::JpegLayout layout;
    const std::vector<uint8_t> withNote =
        reference::AddExif(reference::WriteJpeg(layout),
                           {{"Exif.Image.Make", "Canon"}, {"Exif.Canon.OwnerName", "Tester"}});
    const std::string source = folder_ / "source.jpg";
    WriteWholeFile(source, std::string(withNote.begin(), withNote.end()));
    // The raw block as exiv2 prints it; being non-empty shows the source really holds a maker
    // note.
    const std::string rawNote = Exiv2Value(source, "Exif.Photo.MakerNote");
    ASSERT_FALSE(rawNote.empty());

    const DecodedImage decoded = DecodeImageFile(source);
    ASSERT_TRUE(decoded.begun);
    ImageInfo info = MakeInfo(8, 8, PF_BGR_24);
    // CopyExtras carries the decoded metadata, including the raw maker note block.
    info.CopyExtras(*decoded.info);
    const std::string copied = folder_ / "copied.jpg";
    ASSERT_TRUE(EncodeToFile("jpg", copied, info, std::vector<uint8_t>(192, 1)).ended);
    EXPECT_EQ(Exiv2Value(copied, "Exif.Photo.MakerNote"), rawNote);

    // Only the split groups, without the raw block: no maker note at all.
    twExivData data;
    data.exif["Exif.Image.Make"] = "Canon";
    data.exif["Exif.Canon.OwnerName"] = "Tester";
    const twExiv splitOnly(data);
    ImageInfo second = MakeInfo(8, 8, PF_BGR_24);
    second.SetMetadata(&splitOnly);
    const std::string dropped = folder_ / "dropped.jpg";
    ASSERT_TRUE(EncodeToFile("jpg", dropped, second, std::vector<uint8_t>(192, 1)).ended);
    EXPECT_EQ(Exiv2Value(dropped, "Exif.Image.Make"), "Canon");
    EXPECT_EQ(Exiv2Value(dropped, "Exif.Photo.MakerNote"), "");
    EXPECT_EQ(Exiv2Value(dropped, "Exif.Canon.OwnerName"), "");
}

TEST_F(JpgEncoderTest, MoreThan65500PixelsPerSideAreRefused) {
    // The format has a size limit, and 65501 pixels is just above 65500.
    EXPECT_FALSE(FormatSupportsLargeImages("jpg"));
    codectest::DiskRecord record;
    std::unique_ptr<FormatEncoder> encoder = CreateFormatEncoder("jpg");
    EXPECT_FALSE(
        encoder->Begin(codectest::NewRecordingFile(record), MakeInfo(65501, 1, PF_GRAY_8)));
    EXPECT_STREQ(LastCodecMessage.GetText(), "Image is too large for image format");
    // A refused Begin still closes the file.
    EXPECT_TRUE(record.closed);
}

namespace js = jpegsegments;

// Copies the bytes into a string because the segment parser reads a string.
std::vector<js::FileSegment> SegmentsOf(const std::vector<uint8_t>& bytes) {
    return js::HeaderSegments(std::string(bytes.begin(), bytes.end()));
}

// The segments of an 8 x 8 gray image written with the metadata, the codec's reports counted
// from its start.
std::vector<js::FileSegment> GraySegmentsWith(const twExivData& data) {
    // Kept in scope here until EncodeToBytes returns, since the info holds only its address.
    const twExiv metadata(data);
    ImageInfo info = MakeInfo(8, 8, PF_GRAY_8);
    info.SetMetadata(&metadata);
    codectest::ReportCounter::Install();
    const EncodeResult result = EncodeToBytes("jpg", info, std::vector<uint8_t>(64, 7));
    EXPECT_TRUE(result.ended);
    return SegmentsOf(result.bytes);
}

// Follows APP13 through the Photoshop resources to the IPTC datasets and returns the first caption
// (2:120). It gives an empty string when there is none.
std::string IptcCaption(const std::vector<js::FileSegment>& segments) {
    for (const auto& dataset :
         js::IptcValues(js::IptcOfResources(js::PhotoshopResources(segments))))
        if (dataset.first == "2:120")
            return dataset.second;
    return std::string();
}

// A packet of the size given; the metadata library would refuse to parse it, which does not
// matter: it is carried as its bytes.
std::string PacketOfSize(size_t size) {
    const std::string start = "<x:xmpmeta>";
    const std::string end = "</x:xmpmeta>";
    // size must be at least 23, the 11 + 12 bytes of the two tags; 300 gives 277 x's.
    return start + std::string(size - start.size() - end.size(), 'x') + end;
}

// The metadata goes in as markers while the file is compressed, through the encoder's own
// stream, which has no name here: Exif, XMP, the ICC profile and the IPTC, each block whenever
// it is there, XMP alone too.
TEST_F(JpgEncoderTest, MetadataGoesInAsMarkersAheadOfTheImageData) {
    const std::vector<uint8_t> profile = reference::SampleRgbProfile();
    const std::string packet = PacketOfSize(300);
    const struct {
        const char* label;
        bool exif;
        bool iptc;
        bool xmp;
        bool icc;
        // Expected leading segment kinds, in the order the encoder writes them.
        std::vector<std::string> kinds;
    } cases[] = {
        {"everything", true, true, true, true, {"JFIF", "Exif", "XMP", "ICC", "Photoshop"}},
        {"XMP alone", false, false, true, false, {"JFIF", "XMP"}},
        {"IPTC alone", false, true, false, false, {"JFIF", "Photoshop"}},
        {"Exif and the profile", true, false, false, true, {"JFIF", "Exif", "ICC"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        twExivData data;
        if (c.exif)
            data.exif["Exif.Image.Make"] = "Maker";
        if (c.iptc)
            data.iptc["Iptc.Application2.Caption"] = "a caption";
        if (c.xmp)
            data.xmpPacket = packet;
        const twExiv metadata(data);
        ImageInfo info = MakeInfo(20, 10, PF_BGR_24);
        info.SetMetadata(&metadata);
        if (c.icc)
            info.SetIccProfile(profile.data(), static_cast<int>(profile.size()), "profile");
        const EncodeResult result = EncodeToBytes("jpg", info, std::vector<uint8_t>(600, 90));
        ASSERT_TRUE(result.ended);
        const std::vector<js::FileSegment> segments = SegmentsOf(result.bytes);
        std::vector<std::string> kinds = js::SegmentKinds(segments);
        // Only the leading segments are compared. If fewer were written, resize pads with empty
        // strings and the comparison fails.
        kinds.resize(c.kinds.size());
        EXPECT_EQ(kinds, c.kinds);
        // Tag 0x010F is IFD0 Make. Exif ASCII keeps its terminating zero, so "Maker" reads back as
        // 6 bytes.
        EXPECT_EQ(js::Ifd0Values(js::ExifTiff(segments), 0x010F),
                  c.exif ? std::vector<std::string>{std::string("Maker\0", 6)}
                         : std::vector<std::string>{});
        EXPECT_EQ(IptcCaption(segments), c.iptc ? "a caption" : "");
        EXPECT_EQ(js::XmpPacket(segments), c.xmp ? packet : "");
        reference::JpegContent content;
        // With every mix of markers the image itself must still decode.
        EXPECT_TRUE(reference::ReadJpeg(result.bytes, content));
        EXPECT_EQ(content.width, 20);
    }
}

// A block that does not fit a segment is left out with a warning; the others are written.
TEST_F(JpgEncoderTest, ABlockTooLargeForItsSegmentIsLeftOutAlone) {
    // 65535 bytes of segment, less its length, the signature and the zero after it.
    const size_t largestPacket = 65535 - 2 - 29;
    // The library leaves out of Exif, by itself, texts longer than 20 KiB.
    const std::string longText(18000, 't');
    const struct {
        const char* label;
        bool longExif;
        size_t packetBytes;
        bool exifWritten;
        bool xmpWritten;
        const char* warning;
    } cases[] = {
        {"the largest packet", false, largestPacket, true, true, nullptr},
        {"a packet one byte longer", false, largestPacket + 1, true, false,
         "The XMP packet is too large for a JPEG segment and is left out."},
        {"Exif of four long texts", true, 500, false, true,
         "The Exif data is too large for a JPEG segment and is left out."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        twExivData data;
        data.exif["Exif.Image.Make"] = "Maker";
        if (c.longExif) {
            data.exif["Exif.Image.ImageDescription"] = longText;
            data.exif["Exif.Image.Artist"] = longText;
            data.exif["Exif.Image.Copyright"] = longText;
            // Four texts of 18000 bytes each stay under the library's 20 KiB cut, but together
            // make 72000 bytes, more than one segment holds, so the whole Exif block is dropped.
            data.exif["Exif.Image.Software"] = longText;
        }
        data.iptc["Iptc.Application2.Caption"] = "a caption";
        data.xmpPacket = PacketOfSize(c.packetBytes);
        // Counts reports afresh for each case, so each warning list holds only this case's
        // warnings.
        const std::vector<js::FileSegment> segments = GraySegmentsWith(data);
        EXPECT_EQ(js::HasPayload(segments, js::kApp1, js::kExifSignature), c.exifWritten);
        EXPECT_EQ(js::XmpPacket(segments), c.xmpWritten ? data.xmpPacket : "");
        EXPECT_EQ(IptcCaption(segments), "a caption");
        // Exactly one warning, naming only the dropped block; IPTC and the other block are
        // unaffected.
        EXPECT_EQ(codectest::ReportCounter::warningTexts,
                  c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{});
    }
}

// The extended part: a description longer than any segment holds.
std::string LongDescriptionExtension(const std::string& text) {
    // The text is inserted without XML escaping, so it must contain no markup characters.
    return "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
           "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
           "rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:description>"
           "<rdf:Alt><rdf:li xml:lang=\"x-default\">" +
           text + "</rdf:li></rdf:Alt></dc:description></rdf:Description></rdf:RDF></x:xmpmeta>";
}

// The packet naming the GUID, then the extension in pieces in order, each under that GUID.
void ExpectExtensionAfterPacket(const std::vector<js::FileSegment>& segments,
                                const std::string& extension, const std::string& guid) {
    std::vector<std::string> kinds = js::SegmentKinds(segments);
    // 225 is APP1's marker code, printed as a number for the extension segments. Three of them are
    // expected because the test's extension lies between 2 and 3 pieces long.
    kinds.resize(5);
    EXPECT_EQ(kinds, (std::vector<std::string>{"JFIF", "XMP", "225", "225", "225"}));
    EXPECT_EQ(js::XmpPacket(segments), js::XmpPacketNaming(guid));
    std::string joined;
    uint32_t offset = 0;
    for (const js::XmpExtensionPiece& piece : js::XmpExtensionPieces(segments)) {
        EXPECT_EQ(piece.guid, guid);
        EXPECT_EQ(piece.wholeBytes, extension.size());
        // Each piece's offset is the sum of the sizes before it, so pieces come in order with no
        // gap or overlap.
        EXPECT_EQ(piece.offset, offset);
        // 65458 is what a 65535-byte segment leaves after the 2-byte length, the 35-byte extension
        // signature with its zero, the 32-character GUID, and the 4-byte full size and offset.
        EXPECT_LE(piece.bytes.size(), 65458u);
        offset += static_cast<uint32_t>(piece.bytes.size());
        joined += piece.bytes;
    }
    EXPECT_EQ(joined, extension);
}

// The extension follows its packet in segments of at most 65535 bytes, as the XMP standard lays
// it out: under the MD5 digest of its bytes, which the packet is made to name where it named
// another GUID, since readers that check it drop the extension otherwise. exiftool joins it
// again with the packet.
TEST_F(JpgEncoderTest, TheXmpExtensionFollowsItsPacketInSegmentsReadersJoin) {
    std::string text;
    // 25000 words of 6 bytes plus "ExtendedEnd" make 150011 bytes of text, so the wrapped
    // extension needs three pieces.
    for (int i = 0; i < 25000; ++i)
        text += "word" + std::to_string(i % 10) + " ";
    text += "ExtendedEnd";
    const std::string extension = LongDescriptionExtension(text);
    ASSERT_GT(extension.size(), 2u * 65458);
    ASSERT_LT(extension.size(), 3u * 65458);
    WriteWholeFile(folder_ / "extension.xmp", extension);
    // The MD5 digest of the extension bytes as 32 hex characters, which is the GUID the XMP
    // standard gives an extension.
    const std::string guid = Md5Sum(folder_ / "extension.xmp");
    ASSERT_EQ(guid.size(), 32u);
    // Once with the packet already naming the digest and once naming another GUID. Both must end
    // up naming the digest, with no warning.
    for (const std::string& named : {guid, std::string("00112233445566778899AABBCCDDEEFF")}) {
        SCOPED_TRACE(named);
        twExivData data;
        data.xmpPacket = js::XmpPacketNaming(named);
        data.xmpExtension = extension;
        const twExiv metadata(data);
        ImageInfo info = MakeInfo(8, 8, PF_GRAY_8);
        info.SetMetadata(&metadata);
        const std::string path = folder_ / "extended.jpg";
        codectest::ReportCounter::Install();
        const EncodeResult result = EncodeToFile("jpg", path, info, std::vector<uint8_t>(64, 7));
        ASSERT_TRUE(result.ended);
        EXPECT_EQ(codectest::ReportCounter::warnings, 0);
        ExpectExtensionAfterPacket(SegmentsOf(result.bytes), extension, guid);

        const auto table = ExifToolTable(
            {path}, {"XMP-xmp:CreatorTool", "XMP-dc:Description", "XMP-xmpNote:HasExtendedXMP"});
        ASSERT_EQ(table.size(), 1u);
        // The description read back is the whole text, which shows exiftool found and joined every
        // piece. HasExtendedXMP reads back as the digest.
        EXPECT_EQ(table[0], (std::vector<std::string>{"UserTool", text, guid}));
    }
}

// The extension belongs to its packet: with a packet left out it goes too, and a packet that
// names none cannot lead a reader to it, so it is left out, said.
TEST_F(JpgEncoderTest, AnExtensionWithoutItsPacketsNameIsLeftOut) {
    // 70000 characters, too long for one segment, so it would need pieces.
    const std::string extension = LongDescriptionExtension(std::string(70000, 'x'));
    const struct {
        const char* label;
        std::string packet;
        const char* warning;
    } cases[] = {
        {"a packet too large", PacketOfSize(65505),
         "The XMP packet is too large for a JPEG segment and is left out."},
        {"a packet that names none", PacketOfSize(300),
         "The extended XMP cannot be read and is left out."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        twExivData data;
        data.xmpPacket = c.packet;
        data.xmpExtension = extension;
        const std::vector<js::FileSegment> segments = GraySegmentsWith(data);
        EXPECT_TRUE(js::XmpExtensionPieces(segments).empty());
        // One left-out report per case, naming why the extension went.
        EXPECT_EQ(codectest::ReportCounter::leftOutTexts, std::vector<std::string>{c.warning});
    }
}

// IPTC longer than a segment holds goes into several APP13 segments, cut as the metadata library
// cuts them; joined again, they hold the whole block, for this program and for exiftool.
TEST_F(JpgEncoderTest, LongIptcIsCutIntoSegmentsThatReadersJoin) {
    twExivData data;
    std::vector<std::string> keywords;
    // Five keywords of 30000 bytes each, far more than one APP13 segment holds.
    for (const char letter : {'a', 'b', 'c', 'd', 'e'}) {
        keywords.push_back(std::string(30000, letter));
        Exiv2::StringValue keyword(keywords.back());
        // add appends another dataset each time; assigning through the key would leave a single
        // keyword.
        data.iptc.add(Exiv2::IptcKey("Iptc.Application2.Keywords"), &keyword);
    }
    const twExiv metadata(data);
    ImageInfo info = MakeInfo(8, 8, PF_GRAY_8);
    info.SetMetadata(&metadata);
    const std::string path = folder_ / "keywords.jpg";
    const EncodeResult result = EncodeToFile("jpg", path, info, std::vector<uint8_t>(64, 7));
    ASSERT_TRUE(result.ended);

    const std::vector<js::FileSegment> segments = SegmentsOf(result.bytes);
    std::vector<size_t> pieces;
    for (const js::FileSegment& segment : segments)
        if (segment.marker == js::kApp13)
            pieces.push_back(segment.payload.size());
    // 5 datasets of 5 + 30000 bytes in a resource of 12 bytes of header and 1 of padding:
    // 150038 bytes, cut into pieces of at most 65519 bytes after the 14 bytes of the signature.
    EXPECT_EQ(pieces, (std::vector<size_t>{65533, 65533, 150038 - 2 * 65519 + 14}));
    std::vector<std::string> read;
    for (const auto& dataset :
         js::IptcValues(js::IptcOfResources(js::PhotoshopResources(segments))))
        read.push_back(dataset.first + "=" + dataset.second.substr(0, 3));
    // The first three letters are enough to show that every dataset is whole and the order is
    // kept.
    EXPECT_EQ(read, (std::vector<std::string>{"2:25=aaa", "2:25=bbb", "2:25=ccc", "2:25=ddd",
                                              "2:25=eee"}));

    const auto table = ExifToolTable({path}, {"IPTC:Keywords"});
    ASSERT_EQ(table.size(), 1u);
    std::string joined;
    for (const std::string& keyword : keywords)
        joined += (joined.empty() ? "" : ", ") + keyword;
    EXPECT_EQ(table[0], std::vector<std::string>{joined});

    const DecodedImage back = DecodeImageFile(path);
    ASSERT_TRUE(back.begun);
    ASSERT_NE(back.info->GetMetadata(), nullptr);
    // This program's own decoder joins the segments again into five datasets.
    EXPECT_EQ(back.info->GetMetadata()->GetData()->iptc.count(), 5);
}

// The markers are written as the rest of the file is: a disk that fills while they are written
// fails the image with the library's message, unless the user frees room and retries.
TEST_F(JpgEncoderTest, AFullDiskWhileTheMarkersAreWrittenFailsTheImageUnlessRetried) {
    twExivData data;
    data.exif["Exif.Image.Make"] = "Maker";
    // 20000 bytes of XMP alone exceeds the 100 bytes of room, so the disk fills while markers are
    // written in Begin, before any row.
    data.xmpPacket = PacketOfSize(20000);
    const twExiv metadata(data);
    ImageInfo info = MakeInfo(16, 16, PF_BGR_24);
    info.SetMetadata(&metadata);
    const std::vector<uint8_t> rows = reference::PatternBytes(16 * 16 * 3, 5);

    codectest::DiskRecord full;
    full.spaceLeft = 100;
    {
        std::unique_ptr<FormatEncoder> encoder = CreateFormatEncoder("jpg");
        // Begin fails because the markers are written as it starts.
        EXPECT_FALSE(encoder->Begin(codectest::NewRecordingFile(full), info));
        EXPECT_FALSE(encoder->End());
    }
    ExpectFailedForAFullDisk(full);

    codectest::DiskRecord retried;
    WriteRetryingOnFullDisk(info, rows, retried);
    // After the retry the whole packet is in the file, not just a part of it.
    EXPECT_EQ(js::XmpPacket(SegmentsOf(retried.bytes)), data.xmpPacket);
    reference::JpegContent content;
    EXPECT_TRUE(reference::ReadJpeg(retried.bytes, content));
    EXPECT_EQ(content.height, 16);
}

} // namespace
