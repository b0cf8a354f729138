#include "CodecRoundTrip.h"
#include "CodecTestSupport.h"
#include "JpegPngReference.h"

#include "imagelib/codecs/FormatCodecRegistry.h"
#include "imagelib/codecs/SaveFormatSettings.h"
#include "imagelib/codecs/twExiv.h"
#include "imagelib/codecs/twExivData.h"

#include "support/TempFolder.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <sys/resource.h>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations" // Exiv2's AutoPtr is std::auto_ptr

namespace {

std::vector<uint8_t> Repeat(const std::vector<uint8_t>& pixel, size_t count) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < count; ++i) {
        bytes.insert(bytes.end(), pixel.begin(), pixel.end());
    }
    return bytes;
}

std::string Exiv2Value(const std::string& path, const std::string& key) {
    std::string value = RunCommand("exiv2 -q -K " + key + " -Pv " + Quoted(path));
    while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) {
        value.pop_back();
    }
    return value;
}

int Exiv2Count(const std::string& path, const char* option) {
    const std::string listing = RunCommand(std::string("exiv2 -q ") + option + " " + Quoted(path));
    int lines = 0;
    for (char c : listing) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof(text), "%Y-%m-%d", &local);
    return text;
}

codectest::DiskRecord* gDisk = nullptr;
int gQuestions = 0;

// Frees the disk and answers Retry.
bool DiskFullAnswer(const char*) {
    ++gQuestions;
    gDisk->spaceLeft = INT64_MAX;
    return true;
}

class JpgEncoderTest : public CodecTest {
protected:
    void SetUp() override {
        CodecTest::SetUp();
        JpegQuality = kDefaultJpegQuality;
    }
    void TearDown() override {
        JpegQuality = kDefaultJpegQuality;
        DiskFullHandler = nullptr;
        CodecTest::TearDown();
    }

    static reference::JpegContent WriteAndRead(const ImageInfo& info,
                                               const std::vector<uint8_t>& rows) {
        const EncodeResult result = EncodeToBytes("jpg", info, rows);
        EXPECT_TRUE(result.ended);
        reference::JpegContent content;
        EXPECT_TRUE(reference::ReadJpeg(result.bytes, content));
        return content;
    }

    TempFolder folder_;
};

TEST_F(JpgEncoderTest, DensityIsTheRoundedResolutionInDotsPerInch) {
    struct Case {
        double dpi;
        int stored; // (int)(dpi + 0.5) cut to 16 bits
    };
    const Case cases[] = {
        {72.0, 72}, {299.6, 300},     {299.4, 299}, {96.5, 97},
        {0.4, 0},   {65535.4, 65535}, {65536.0, 0}, {70000.2, 4464},
    };
    for (const Case& c : cases) {
        const reference::JpegContent content =
            WriteAndRead(MakeInfo(8, 8, PF_GRAY_8, c.dpi, c.dpi / 2), std::vector<uint8_t>(64, 9));
        EXPECT_TRUE(content.jfif) << c.dpi;
        EXPECT_EQ(content.densityUnit, 1) << c.dpi;
        EXPECT_EQ(content.densityX, c.stored) << c.dpi;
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
    const Case cases[] = {{100, 1}, {90, 3}, {75, 8}, {50, 16}, {25, 32}, {10, 80}};
    for (const Case& c : cases) {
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
        ASSERT_EQ(content.pixels.size(), 256 * c.stored.size()) << c.what;
        for (size_t i = 0; i < content.pixels.size(); ++i) {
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
    full.spaceLeft = 100;
    {
        std::unique_ptr<FormatEncoder> encoder = CreateFormatEncoder("jpg");
        ASSERT_TRUE(encoder->Begin(codectest::NewRecordingFile(full), info));
        bool written = true;
        for (int y = 0; y < 64 && written; ++y) {
            ImageLine line(64, PF_BGR_24, const_cast<uint8_t*>(rows.data()) + y * 64 * 3, nullptr);
            written = encoder->WriteLine(line);
        }
        EXPECT_FALSE(written);
        EXPECT_FALSE(encoder->End());
    }
    EXPECT_STREQ(LastCodecMessage.GetText(), "Output file write error --- out of disk space?");
    EXPECT_EQ(codectest::ReportCounter::errors, 1);
    EXPECT_TRUE(full.closed);

    codectest::DiskRecord retried;
    retried.spaceLeft = 100;
    gDisk = &retried;
    gQuestions = 0;
    DiskFullHandler = DiskFullAnswer;
    {
        std::unique_ptr<FormatEncoder> encoder = CreateFormatEncoder("jpg");
        ASSERT_TRUE(encoder->Begin(codectest::NewRecordingFile(retried), info));
        for (int y = 0; y < 64; ++y) {
            ImageLine line(64, PF_BGR_24, const_cast<uint8_t*>(rows.data()) + y * 64 * 3, nullptr);
            ASSERT_TRUE(encoder->WriteLine(line)) << y;
        }
        EXPECT_TRUE(encoder->End());
    }
    EXPECT_EQ(gQuestions, 1);
    reference::JpegContent content;
    EXPECT_TRUE(reference::ReadJpeg(retried.bytes, content));
    EXPECT_EQ(content.width, 64);
}

TEST_F(JpgEncoderTest, CmykWithoutIptcGetsTodaysDigitizationDate) {
    const std::string cmyk = folder_ / "cmyk.jpg";
    ASSERT_TRUE(
        EncodeToFile("jpg", cmyk, MakeInfo(8, 8, PF_CMYK_32), std::vector<uint8_t>(256, 7)).ended);
    EXPECT_EQ(Exiv2Value(cmyk, "Iptc.Application2.DigitizationDate"), Today());
    EXPECT_EQ(Exiv2Count(cmyk, "-pe"), 0); // no Exif

    const std::string rgb = folder_ / "rgb.jpg";
    const EncodeResult plain =
        EncodeToFile("jpg", rgb, MakeInfo(8, 8, PF_BGR_24), std::vector<uint8_t>(192, 7));
    ASSERT_TRUE(plain.ended);
    EXPECT_EQ(Exiv2Count(rgb, "-pa"), 0);
    reference::JpegContent content;
    ASSERT_TRUE(reference::ReadJpeg(plain.bytes, content));
    for (const reference::Marker& marker : content.markers) {
        EXPECT_TRUE(marker.code == JPEG_APP0) << "marker " << marker.code;
    }
}

TEST_F(JpgEncoderTest, TheSourcesMetadataIsWrittenForTheOutputImage) {
    const DecodedImage source = DecodeImageFile(codectest::SamplePath("xmp_test.jpg"));
    ASSERT_TRUE(source.begun);
    ImageInfo info = MakeInfo(20, 10, PF_BGR_24, 150.0, 120.0);
    info.CopyExtras(*source.info);
    const std::string path = folder_ / "out.jpg";
    ASSERT_TRUE(EncodeToFile("jpg", path, info, std::vector<uint8_t>(600, 90)).ended);

    EXPECT_EQ(Exiv2Value(path, "Exif.Image.XResolution"), "1500000/10000");
    EXPECT_EQ(Exiv2Value(path, "Exif.Image.YResolution"), "1200000/10000");
    EXPECT_EQ(Exiv2Value(path, "Exif.Image.ResolutionUnit"), "2");
    EXPECT_EQ(Exiv2Value(path, "Exif.Image.Model"), "Canon EOS Rebel T6");
    EXPECT_EQ(Exiv2Count(path, "-pi"), 6);
    EXPECT_GT(Exiv2Count(path, "-px"), 100);
    // A source with IPTC keeps its own date, even for CMYK.
    EXPECT_EQ(Exiv2Value(path, "Iptc.Application2.DigitizationDate"), "2018-10-27");
    const std::string cmyk = folder_ / "cmyk.jpg";
    info.SetPixelFormat(PF_CMYK_32);
    ASSERT_TRUE(EncodeToFile("jpg", cmyk, info, std::vector<uint8_t>(800, 90)).ended);
    EXPECT_EQ(Exiv2Value(cmyk, "Iptc.Application2.DigitizationDate"), "2018-10-27");

    // The ICC profile survives the rewrite of the file's metadata.
    const DecodedImage back = DecodeImageFile(path);
    ASSERT_TRUE(back.begun);
    ASSERT_TRUE(back.info->HasIccProfile());
    EXPECT_EQ(std::vector<uint8_t>(back.info->GetIccData(),
                                   back.info->GetIccData() + back.info->GetIccSize()),
              reference::SampleRgbProfile());
    EXPECT_DOUBLE_EQ(back.info->GetResolutionX(), 150.0);
}

TEST_F(JpgEncoderTest, PixelDimensionsFollowTheOutputWhereTheSourceHasThem) {
    twExivData data;
    data.exif["Exif.Image.Make"] = "Maker";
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
    const std::string rawNote = Exiv2Value(source, "Exif.Photo.MakerNote");
    ASSERT_FALSE(rawNote.empty());

    const DecodedImage decoded = DecodeImageFile(source);
    ASSERT_TRUE(decoded.begun);
    ImageInfo info = MakeInfo(8, 8, PF_BGR_24);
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
    EXPECT_FALSE(FormatSupportsLargeImages("jpg"));
    codectest::DiskRecord record;
    std::unique_ptr<FormatEncoder> encoder = CreateFormatEncoder("jpg");
    EXPECT_FALSE(
        encoder->Begin(codectest::NewRecordingFile(record), MakeInfo(65501, 1, PF_GRAY_8)));
    EXPECT_STREQ(LastCodecMessage.GetText(), "Image is too large for image format");
    EXPECT_TRUE(record.closed);
}

// Keeps files below a size for one test; writes beyond it fail instead of
// ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousSignal_);
    }

private:
    rlimit previous_{};
    void (*previousSignal_)(int) = nullptr;
};

TEST_F(JpgEncoderTest, AFailedMetadataRewriteLeavesTheFinishedImageWhole) {
    const DecodedImage source = DecodeImageFile(codectest::SamplePath("xmp_test.jpg"));
    ASSERT_TRUE(source.begun);
    const std::vector<uint8_t> rows = reference::PatternBytes(64 * 64 * 3, 11);
    const std::string plain = folder_ / "plain.jpg";
    const EncodeResult withoutMetadata =
        EncodeToFile("jpg", plain, MakeInfo(64, 64, PF_BGR_24), rows);
    ASSERT_TRUE(withoutMetadata.ended);

    // The image itself fits; the metadata written into it afterwards does not.
    ImageInfo info = MakeInfo(64, 64, PF_BGR_24);
    info.CopyExtras(*source.info);
    const std::string path = folder_ / "limited.jpg";
    EncodeResult written;
    {
        FileSizeLimit limit(withoutMetadata.bytes.size() + 4096);
        written = EncodeToFile("jpg", path, info, rows);
    }
    EXPECT_TRUE(written.ended);
    reference::JpegContent content;
    ASSERT_TRUE(reference::ReadJpeg(written.bytes, content));
    EXPECT_EQ(content.height, 64);
    const DecodedImage back = DecodeImageFile(path);
    EXPECT_TRUE(back.allRows);
    // The copy that took the metadata is gone.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"limited.jpg", "plain.jpg"}));
}

} // namespace
