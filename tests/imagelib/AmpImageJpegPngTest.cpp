/*
 * Runs amp-image convert between JPEG and PNG and reads the results back through amp-image info
 * and the exiv2 command. Converting JPEG to JPEG must keep size, resolution, ICC profile, Exif,
 * IPTC and XMP. Converting to PNG keeps only size, resolution and profile. Each test works in the
 * fixture's own temporary folder and depends on the sample files having the sizes and counts it
 * lists.
 */
#include "AmpImageRun.h"
#include "CodecRoundTrip.h"
#include "CodecTestSupport.h"

#include <gtest/gtest.h>

namespace {

class AmpImageJpegPngTest : public AmpImageTest {};

TEST_F(AmpImageJpegPngTest, JpegMetadataAndProfileTravelIntoJpegAndProfileIntoPng) {
    const std::string source = codectest::SamplePath("xmp_test.jpg");
    // The source's own fields are checked before any conversion, so a changed sample shows up here
    // and not as a puzzling difference after the copy.
    const auto original = AmpImageInfo(source);
    EXPECT_EQ(original.at("size"), "2000 1072");
    EXPECT_EQ(original.at("resolution"), "300 300");
    EXPECT_EQ(original.at("icc"), "560");
    EXPECT_EQ(original.at("iptc"), "6");
    EXPECT_NE(original.at("exif"), "0");
    EXPECT_NE(original.at("xmp"), "0");

    const std::string jpeg = folder_ / "copy.jpg";
    // ASSERT, because every later check reads the copy.
    ASSERT_TRUE(AmpImageConvert(source, jpeg));
    const auto copied = AmpImageInfo(jpeg);
    EXPECT_EQ(copied.at("size"), "2000 1072");
    EXPECT_EQ(copied.at("resolution"), "300 300");
    EXPECT_EQ(copied.at("icc"), "560");
    EXPECT_EQ(copied.at("iptc"), "6");
    EXPECT_NE(copied.at("exif"), "0");
    EXPECT_NE(copied.at("xmp"), "0");
    // exiv2 parses the Exif block on its own, so this shows the block is still readable, not only
    // that info counts a nonzero size for it.
    EXPECT_EQ(RunCommand("exiv2 -q -K Exif.Image.Model -Pv " + Quoted(jpeg)),
              "Canon EOS Rebel T6\n");

    // PNG carries the profile and the resolution, never Exif, IPTC or XMP.
    const std::string png = folder_ / "copy.png";
    ASSERT_TRUE(AmpImageConvert(source, png));
    const auto asPng = AmpImageInfo(png);
    EXPECT_EQ(asPng.at("resolution"), "300 300");
    EXPECT_EQ(asPng.at("icc"), "560");
    EXPECT_EQ(asPng.at("exif"), "0");
    EXPECT_EQ(asPng.at("iptc"), "0");
    EXPECT_EQ(asPng.at("xmp"), "0");
    // With -pa, exiv2 prints every Exif, IPTC and XMP entry it finds, so empty output means the
    // PNG holds none of them.
    EXPECT_EQ(RunCommand("exiv2 -q -pa " + Quoted(png)), "");
}

TEST_F(AmpImageJpegPngTest, PngAndJpegConvertBothWays) {
    struct Case {
        const char* source;
        const char* target;
        const char* size;
        const char* resolution;
        const char* icc;
    };
    const Case cases[] = {
        {"hopper.png", "a.jpg", "128 128", "96 96", "0"},
        {"hopper.jpg", "b.png", "128 128", "96 96", "0"},
        {"icc_profile_big.jpg", "c.png", "425 250", "300 300", "399788"},
        {"exif-200dpcm.jpg", "d.png", "200 200", "508 508", "0"},
        {"tga/200x32_rgba.png", "e.png", "200 32", "72 72", "0"},
    };
    // In exif-200dpcm the expected 508 dpi is 200 dots per centimetre times 2.54.
    for (const Case& c : cases) {
        const std::string target = folder_ / c.target;
        // ASSERT inside the loop ends the whole test on the first failed conversion, because the
        // checks that follow read the target.
        ASSERT_TRUE(AmpImageConvert(codectest::SamplePath(c.source), target)) << c.source;
        const auto fields = AmpImageInfo(target);
        EXPECT_EQ(fields.at("size"), c.size) << c.source;
        EXPECT_EQ(fields.at("resolution"), c.resolution) << c.source;
        EXPECT_EQ(fields.at("icc"), c.icc) << c.source;
        // Nothing but the finished file is left behind.
        EXPECT_FALSE(FileExists(target + ".part")) << c.source;
    }
}

} // namespace
