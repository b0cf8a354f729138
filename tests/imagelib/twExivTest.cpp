/*
 * Tests the Exiv2-backed metadata object twExiv. It covers reading Exif, IPTC and the XMP packet
 * from an in-memory file, rewriting resolution and pixel-size entries for an output image,
 * treating entries without values as missing, cloning, where the library's log goes, and encoding
 * and decoding each block on its own. Every test initializes the metadata library first through
 * the fixture. Tests that count warnings install ReportCounter before the call under test and
 * remove it afterwards. FirstWithTag looks at the raw Exif container to check the stored types and
 * values that the typed getters hide.
 */
#include "CodecTestSupport.h"

#include "imagelib/codecs/BasicImageInfo.h"
#include "imagelib/codecs/twExiv.h"
#include "imagelib/codecs/twExivData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations" // Exiv2's AutoPtr is std::auto_ptr

using namespace codectest;

namespace {

// Matches by tag number alone, whatever its group, and returns the first entry in container order,
// or nullptr when none has the tag; the pointer points into the metadata's own container.
const Exiv2::Exifdatum* FirstWithTag(const twMetadata& metadata, uint16_t tag) {
    for (const Exiv2::Exifdatum& datum : metadata.GetData()->exif) {
        if (datum.tag() == tag) {
            return &datum;
        }
    }
    return nullptr;
}

class twExivTest : public ::testing::Test {
protected:
    void SetUp() override { InitializeMetadataLibrary(); }
};

TEST_F(twExivTest, ReadsExifFromAStreamAndLeavesItsPosition) {
    IxaFilePtr file = MemFileWith(ReadFileBytes(SamplePath("exif-200dpcm.jpg")));
    // Starting at 17 rather than 0 shows that Read puts the stream back where it found it, not at
    // the start.
    file->Seek(17, kSeekFromStart);
    twExiv metadata;
    ASSERT_TRUE(metadata.Read(file.get()));
    EXPECT_EQ(file->Tell(), 17);
    EXPECT_TRUE(metadata.HasExif());
    float resolution = 0;
    // 282 is XResolution and 296 ResolutionUnit; 0x1234 is absent, so that lookup must fail.
    ASSERT_TRUE(metadata.GetExifFloat(282, resolution));
    EXPECT_EQ(resolution, 200.0f);
    int16_t unit = 0;
    ASSERT_TRUE(metadata.GetExifShort(296, unit));
    EXPECT_EQ(unit, 3); // centimetres
    EXPECT_FALSE(metadata.GetExifFloat(0x1234, resolution));
}

TEST_F(twExivTest, ReadsIptcAndTheXmpPacket) {
    IxaFilePtr file = MemFileWith(ReadFileBytes(SamplePath("xmp_test.jpg")));
    twExiv metadata;
    ASSERT_TRUE(metadata.Read(file.get()));
    EXPECT_TRUE(metadata.HasIptc());
    EXPECT_GT(metadata.GetIptcCount(), 0);
    EXPECT_GT(metadata.GetXmpSize(), 0u);
    EXPECT_NE(metadata.GetData()->xmpPacket.find("x:xmpmeta"), std::string::npos);
}

TEST_F(twExivTest, UnknownFilesReadNothing) {
    std::vector<uint8_t> noise(300);
    for (size_t i = 0; i < noise.size(); ++i) {
        // Deterministic noise: 3, 10, 17, … wrapping modulo 256. Every input, including an empty
        // one, must fail to read and leave the position at 0.
        noise[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    for (const auto& bytes : {noise, ReadFileBytes(SamplePath("hopper.bmp")),
                              ReadFileBytes(SamplePath("hopper.jpg")), std::vector<uint8_t>()}) {
        IxaFilePtr file = MemFileWith(bytes);
        twExiv metadata;
        EXPECT_FALSE(metadata.Read(file.get()));
        EXPECT_FALSE(metadata.HasExif());
        EXPECT_FALSE(metadata.HasIptc());
        EXPECT_EQ(file->Tell(), 0);
    }
}

TEST_F(twExivTest, UpdateForImageChangesOnlyEntriesThatExist) {
    IxaFilePtr file = MemFileWith(ReadFileBytes(SamplePath("exif-200dpcm.jpg")));
    twExiv metadata;
    ASSERT_TRUE(metadata.Read(file.get()));
    BasicImageInfo output;
    // 299.5 and 72.0 come back as rationals over 10000: 299.5 × 10000 = 2995000 and 72.0 × 10000 =
    // 720000. The sample's unit changes from 3 (centimetres) to 2, the Exif value for inches.
    output.Set(640, 480, PF_RGB_24, 299.5, 72.0);
    metadata.UpdateForImage(output);

    const Exiv2::Exifdatum* x = FirstWithTag(metadata, 282);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->typeId(), Exiv2::unsignedRational);
    EXPECT_EQ(x->toRational(0), Exiv2::Rational(2995000, 10000));
    EXPECT_EQ(FirstWithTag(metadata, 283)->toRational(0), Exiv2::Rational(720000, 10000));
    // Exif types these SHORT and LONG; signed values are invalid for them.
    const Exiv2::Exifdatum* unit = FirstWithTag(metadata, 296);
    EXPECT_EQ(unit->typeId(), Exiv2::unsignedShort);
    EXPECT_EQ(unit->toLong(0), 2);
    const Exiv2::Exifdatum* width = FirstWithTag(metadata, 40962);
    EXPECT_EQ(width->typeId(), Exiv2::unsignedLong);
    EXPECT_EQ(FirstWithTag(metadata, 40963)->typeId(), Exiv2::unsignedLong);
    EXPECT_EQ(width->toLong(0), 640);
    EXPECT_EQ(FirstWithTag(metadata, 40963)->toLong(0), 480);

    // Only XResolution exists here, so the update rewrites it but must not create a unit or the
    // pixel dimensions.
    twExivData onlyResolution;
    onlyResolution.exif["Exif.Image.XResolution"] = Exiv2::URational(72, 1);
    twExiv sparse(onlyResolution);
    sparse.UpdateForImage(output);
    EXPECT_EQ(FirstWithTag(sparse, 40962), nullptr) << "nothing is added";
    EXPECT_EQ(FirstWithTag(sparse, 296), nullptr);
    EXPECT_EQ(FirstWithTag(sparse, 282)->toRational(0), Exiv2::Rational(2995000, 10000));
}

// Damaged files (found by mutating valid ones) leave entries that hold no value at all.
TEST_F(twExivTest, EntriesWithoutValuesReadAsMissing) {
    // Each damaged sample leaves the given tag with an entry whose count is 0.
    const struct {
        const char* file;
        uint16_t emptyTag;
    } cases[] = {{"exif-resolution-outside-block.jpg", 283}, {"exif-unit-huge-count.jpg", 296}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        IxaFilePtr file =
            MemFileWith(ReadFileBytes(std::string(AMP_TEST_DATA_DIR) + "/findings/" + c.file));
        twExiv metadata;
        ASSERT_TRUE(metadata.Read(file.get()));
        const Exiv2::Exifdatum* empty = FirstWithTag(metadata, c.emptyTag);
        ASSERT_NE(empty, nullptr);
        ASSERT_EQ(empty->count(), 0);
        // The -1 sentinels prove that a failed getter leaves its output untouched.
        float resolution = -1.0f;
        int16_t unit = -1;
        EXPECT_FALSE(metadata.GetExifFloat(c.emptyTag, resolution));
        EXPECT_FALSE(metadata.GetExifShort(c.emptyTag, unit));
        EXPECT_EQ(resolution, -1.0f);
        EXPECT_EQ(unit, -1);
    }
}

TEST_F(twExivTest, ClonesCopyTheContainers) {
    twExivData data;
    data.iptc["Iptc.Application2.Caption"] = "a caption";
    const twExiv original(data);
    // The clone has its own twExivData, so the GetData pointers differ while the IPTC content is
    // carried over.
    const std::unique_ptr<twMetadata> clone = original.Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_FALSE(clone->HasExif());
    EXPECT_TRUE(clone->HasIptc());
    EXPECT_NE(clone->GetData(), original.GetData());
    const std::unique_ptr<twMetadata> empty = CreateMetadata();
    EXPECT_FALSE(empty->HasExif());
    EXPECT_FALSE(empty->HasIptc());
}

TEST_F(twExivTest, TheLibraryLogGoesToTheCodecHooksNotTheTerminal) {
    std::vector<uint8_t> bytes = ReadFileBytes(SamplePath("exif-200dpcm.jpg"));
    // The TIFF header starts right after "Exif\0\0". The first directory's entry count sits 8
    // bytes into it in this sample, and those two bytes, low byte first, give 0x7FFF.
    const uint8_t exifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
    const auto at = std::search(bytes.begin(), bytes.end(), exifHeader, exifHeader + 6);
    ASSERT_NE(at, bytes.end());
    // The first directory claims 0x7FFF entries, which the library refuses with a message.
    const size_t tiff = static_cast<size_t>(at - bytes.begin()) + 6;
    bytes[tiff + 8] = 0xFF;
    bytes[tiff + 9] = 0x7F;
    ReportCounter::Install();
    IxaFilePtr file = MemFileWith(bytes);
    twExiv metadata;
    // Capturing stderr shows the library's message reaches ReportCounter as a warning and prints
    // nothing.
    testing::internal::CaptureStderr();
    metadata.Read(file.get());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_GT(ReportCounter::warnings, 0);
    ReportCounter::Remove();
}

// The blocks a file stores: each encodes and decodes on its own, and one the library cannot
// read is left out with a warning without costing the others.
TEST_F(twExivTest, BlocksEncodeAndDecodeEachOnItsOwn) {
    twExivData data;
    data.exif["Exif.Image.XResolution"] = Exiv2::URational(300, 1);
    data.iptc["Iptc.Application2.Caption"] = "a caption";
    data.xmpPacket = "any packet, kept as its bytes";
    // The XMP block is passed on as its bytes even when it is not XMP, so it equals the input
    // exactly.
    const MetadataBlocks blocks = twExiv(data).EncodeBlocks();
    ASSERT_FALSE(blocks.exif.empty());
    ASSERT_FALSE(blocks.iptc.empty());
    EXPECT_EQ(blocks.xmp, data.xmpPacket);

    // A directory past the end of its block; a dataset longer than its block.
    std::vector<uint8_t> badExif = {'I', 'I', 42, 0, 0x40, 0, 0, 0};
    std::vector<uint8_t> badIptc = {0x1C, 2, 120, 0x7F, 0xFF, 'x'};
    const struct {
        const char* label;
        bool exifWhole;
        bool iptcWhole;
        const char* warning;
    } cases[] = {
        {"whole blocks", true, true, nullptr},
        {"damaged Exif", false, true, "The Exif data cannot be read and is left out."},
        {"damaged IPTC", true, false, "The IPTC data cannot be read and is left out."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from the good blocks and swaps in at most one damaged block, so the
        // other block must still decode.
        MetadataBlocks read = blocks;
        if (!c.exifWhole)
            read.exif = badExif;
        if (!c.iptcWhole)
            read.iptc = badIptc;
        ReportCounter::Install();
        twExiv metadata;
        metadata.DecodeBlocks(read);
        float resolution = 0;
        EXPECT_EQ(metadata.GetExifFloat(282, resolution), c.exifWhole);
        // With Exif left out, the getter fails and leaves resolution at its initial 0.
        EXPECT_EQ(resolution, c.exifWhole ? 300.0f : 0.0f);
        EXPECT_EQ(metadata.HasIptc(), c.iptcWhole);
        EXPECT_EQ(metadata.GetData()->xmpPacket, data.xmpPacket);
        if (c.warning != nullptr) {
            ASSERT_FALSE(ReportCounter::warningTexts.empty());
            // Only the last warning is checked, because the library may report its own messages
            // before the left-out one.
            EXPECT_EQ(ReportCounter::warningTexts.back(), c.warning);
        } else {
            EXPECT_EQ(ReportCounter::warnings, 0);
        }
        ReportCounter::Remove();
    }
}

} // namespace
