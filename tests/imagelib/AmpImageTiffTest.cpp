/*
 * Runs amp-image on TIFF sources and targets. It checks that JPEG metadata survives a trip through
 * TIFF and back, that rewritten Exif entries keep their standard types, that Photoshop resources
 * take the file's resolution, that a huge XMP field is read in bounded memory, and that a cut file
 * leaves nothing behind. Inputs are samples or files written here with libtiff. Results are read
 * back through amp-image info, exiv2, tiffinfo and tifftest::InspectTiff.
 */
#include "AmpImageRun.h"
#include "CodecRoundTrip.h"
#include "CodecTestSupport.h"
#include "TiffTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class AmpImageTiffTest : public AmpImageTest {};

TEST_F(AmpImageTiffTest, JpegExtrasTravelThroughTiffAndBack) {
    const std::string source = codectest::SamplePath("xmp_test.jpg");
    const std::string tiff = folder_ / "copy.tif";
    ASSERT_TRUE(AmpImageConvert(source, tiff));
    const auto fields = AmpImageInfo(tiff);
    EXPECT_EQ(fields.at("size"), "2000 1072");
    EXPECT_EQ(fields.at("resolution"), "300 300");
    EXPECT_EQ(fields.at("format"), "24 bit RGB");
    EXPECT_EQ(fields.at("icc"), "560");
    EXPECT_EQ(fields.at("iptc"), "6");
    EXPECT_NE(fields.at("exif"), "0");
    EXPECT_EQ(RunCommand("exiv2 -q -K Exif.Image.Model -Pv " + Quoted(tiff)),
              "Canon EOS Rebel T6\n");
    // tiffinfo's stderr is merged into its output and its exit status is appended, so a nonzero
    // exit shows up as a missing "status 0", whatever tiffinfo printed.
    EXPECT_NE(RunCommand("tiffinfo " + Quoted(tiff) + " 2>&1; echo status $?").find("status 0"),
              std::string::npos);

    const std::string back = folder_ / "back.jpg";
    // Converting the TIFF back to JPEG shows that the ICC profile, IPTC and Exif written into the
    // TIFF can be read out again, not just that they were written.
    ASSERT_TRUE(AmpImageConvert(tiff, back));
    const auto again = AmpImageInfo(back);
    EXPECT_EQ(again.at("icc"), "560");
    EXPECT_EQ(again.at("iptc"), "6");
    EXPECT_EQ(RunCommand("exiv2 -q -K Exif.Image.Model -Pv " + Quoted(back)),
              "Canon EOS Rebel T6\n");
}

// Exif types ResolutionUnit as SHORT and the pixel dimensions as LONG; libtiff drops
// signed pixel dimensions with a warning when it reads the Exif directory.
TEST_F(AmpImageTiffTest, UpdatedExifEntriesKeepTheirStandardTypes) {
    const std::string source = codectest::SamplePath("exif-200dpcm.jpg");
    for (const char* name : {"typed.tif", "typed.jpg"}) {
        SCOPED_TRACE(name);
        const std::string output = folder_ / name;
        ASSERT_TRUE(AmpImageConvert(source, output));
        // tr -s squeezes exiv2's column padding to single spaces, so the comparison does not
        // depend on how wide exiv2 makes its columns.
        const std::string entries = RunCommand("exiv2 -q -Pkyv -g Image.ResolutionUnit "
                                               "-g PixelXDimension -g PixelYDimension " +
                                               Quoted(output) + " | tr -s ' '");
        // 2 is the Exif ResolutionUnit value for inches, matching the 508 dpi the converter
        // derives from 200 dots per centimetre.
        EXPECT_EQ(entries, "Exif.Image.ResolutionUnit Short 2\n"
                           "Exif.Photo.PixelXDimension Long 200\n"
                           "Exif.Photo.PixelYDimension Long 200\n");
    }
    // This runs after the loop because typed.tif is only written on the loop's first pass.
    const std::string tiffinfo =
        RunCommand("tiffinfo " + Quoted(folder_ / "typed.tif") + " 2>&1; echo status $?");
    // Any warning fails the test, including libtiff's warning when it drops signed pixel
    // dimensions.
    EXPECT_EQ(tiffinfo.find("Warning"), std::string::npos) << tiffinfo;
    EXPECT_NE(tiffinfo.find("status 0"), std::string::npos);
}

TEST_F(AmpImageTiffTest, SamplesConvertToTiffAndOnToPng) {
    struct Case {
        const char* source;
        const char* size;
        const char* resolution;
        const char* format;
        const char* icc;
    };
    const Case cases[] = {
        {"hopper.tif", "128 128", "96 96", "24 bit RGB", "0"},
        {"hopper.iccprofile.tif", "128 128", "96 96", "24 bit RGB", "3144"},
        {"16bit.cropped.tif", "64 64", "72 72", "16 bit grayscale", "0"},
        {"16bit.MM.deflate.tif", "64 64", "72 72", "16 bit grayscale", "0"},
        {"hopper.png", "128 128", "96 96", "24 bit RGB", "0"},
        {"exif-200dpcm.jpg", "200 200", "508 508", "24 bit RGB", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        // The source name, extension included, stays in the target name, so each case writes its
        // own files. For example, hopper.png becomes hopper.png.tif and then hopper.png.tif.png.
        const std::string tiff = folder_ / (std::string(c.source) + ".tif");
        ASSERT_TRUE(AmpImageConvert(codectest::SamplePath(c.source), tiff));
        const auto fields = AmpImageInfo(tiff);
        EXPECT_EQ(fields.at("size"), c.size);
        EXPECT_EQ(fields.at("resolution"), c.resolution);
        EXPECT_EQ(fields.at("format"), c.format);
        EXPECT_EQ(fields.at("icc"), c.icc);
        // A successful convert must not leave its .part file next to the finished target.
        EXPECT_FALSE(FileExists(tiff + ".part"));
        const std::string png = tiff + ".png";
        ASSERT_TRUE(AmpImageConvert(tiff, png));
        // The PNG step checks only the size. Format, resolution and profile are checked on the
        // TIFF.
        EXPECT_EQ(AmpImageInfo(png).at("size"), c.size);
    }
}

TEST_F(AmpImageTiffTest, PhotoshopResourcesAreCarriedWithTheirResolution) {
    // ResolutionInfo at 72 dpi in a file whose own resolution is 300 dpi.
    const std::vector<uint8_t> resources = {'8', 'B', 'I', 'M', 0x03, 0xED, 0, 0, 0, 0,
                                            0,   16,  0,   72,  0,    0,    0, 1, 0, 2,
                                            0,   72,  0,   0,   0,    2,    0, 1};
    const std::vector<uint8_t> file = tifftest::MakeTiff(
        [&](TIFF* t) {
            TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 2u);
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
            // The file's own 300 dpi differs from the 72 dpi stored in the resources, so the copy
            // shows which of the two values ends up in the resources.
            TIFFSetField(t, TIFFTAG_XRESOLUTION, 300.0);
            TIFFSetField(t, TIFFTAG_YRESOLUTION, 300.0);
            TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
            TIFFSetField(t, TIFFTAG_PHOTOSHOP, static_cast<uint32_t>(resources.size()),
                         resources.data());
        },
        {{1, 2}});
    const std::string source = folder_ / "photoshop.tif";
    WriteWholeFile(source, file);
    const std::string copy = folder_ / "copy.tif";
    ASSERT_TRUE(AmpImageConvert(source, copy));
    // info reports the Photoshop block's byte count. The resolution is rewritten in place, so the
    // copy keeps the input's 28 bytes.
    EXPECT_EQ(AmpImageInfo(copy).at("photoshop"), std::to_string(resources.size()));
    ASSERT_TRUE(tifftest::InspectTiff(codectest::ReadFileBytes(copy), [&](TIFF* t) {
        uint32_t count = 0;
        uint8_t* data = nullptr;
        ASSERT_TRUE(TIFFGetField(t, TIFFTAG_PHOTOSHOP, &count, &data));
        std::vector<uint8_t> expected = resources;
        // 300 x 65536 = 0x012C0000 in both resolution fields; the units stay.
        expected[12] = 0x01, expected[13] = 0x2C, expected[14] = 0, expected[15] = 0;
        expected[20] = 0x01, expected[21] = 0x2C, expected[22] = 0, expected[23] = 0;
        EXPECT_EQ(std::vector<uint8_t>(data, data + count), expected);
    }));
}

// A 64x48 RGB picture with its maker and, when given, an XMP packet, written by libtiff.
void WriteTiffWithXmp(const std::string& path, const std::string& packet) {
    // A failed ASSERT here returns only from this helper, not from the test. The caller then goes
    // on and fails on the missing file.
    TIFF* t = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 64u);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 48u);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_MAKE, "Maker");
    // An empty packet leaves the XMP tag unset, so the plain file has no XMP field at all rather
    // than an empty one.
    if (!packet.empty())
        TIFFSetField(t, TIFFTAG_XMLPACKET, static_cast<uint32_t>(packet.size()), packet.data());
    std::vector<uint8_t> row(64 * 3, 90);
    // All 48 rows repeat the same bytes. EXPECT rather than ASSERT lets TIFFClose still run after
    // a failed scanline.
    for (uint32_t y = 0; y < 48; ++y)
        EXPECT_EQ(TIFFWriteScanline(t, row.data(), y, 0), 1);
    TIFFClose(t);
}

// A small picture whose XMP field holds a packet of many megabytes (a keyword list): the packet
// is never parsed, too large for any output it is taken as its size alone, and reading the file
// holds a small multiple of it in memory at once beyond what reading the picture alone holds,
// where parsing it would hold some thirty times its size.
TEST_F(AmpImageTiffTest, AHugeXmpFieldIsReadInBoundedMemory) {
    // 16 << 20 bytes is 16 MiB. Shifted right by 10 it is 16384 KiB, the unit of peakKibibytes, so
    // the memory bound below is 12 x 16384 = 196608 KiB above the plain file's peak.
    constexpr long kPacketBytes = 16 << 20;
    constexpr long kMostTimesThePacket = 12;
    // Each info run is stopped after five minutes. BoundedRunResult::ended tells whether it
    // finished on its own.
    const auto info = [&](const std::string& path) {
        return AmpImageWithin({"info", path}, folder_.Path(), std::chrono::minutes(5));
    };
    // First, while this process is small: a child's peak counts this process's own at its start.
    const std::string plain = folder_ / "plain.tif";
    WriteTiffWithXmp(plain, "");
    // This baseline peak is subtracted from the huge file's peak, so only the memory the packet
    // adds is measured.
    const BoundedRunResult alone = info(plain);
    ASSERT_EQ(alone.status, 0) << alone.err;

    const std::string head =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
        "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
        "rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:subject><rdf:Bag>";
    const std::string tail =
        "</rdf:Bag></dc:subject></rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
    std::string packet = head;
    // The buffer is reserved once for the whole packet, so building it costs no repeated
    // reallocations.
    packet.reserve(kPacketBytes + tail.size());
    // Keywords start at 10000000, so each one has eight digits and every entry is the same length.
    // The loop stops at the first size of at least kPacketBytes, so the packet ends up just over
    // 16 MiB once the tail is added.
    for (int keyword = 0; packet.size() < kPacketBytes; ++keyword)
        packet += "<rdf:li>k" + std::to_string(10000000 + keyword) + "</rdf:li>";
    packet += tail;
    const std::string keywords = folder_ / "keywords.tif";
    WriteTiffWithXmp(keywords, packet);

    const BoundedRunResult result = info(keywords);
    // A run cut off at the bound fails here, before its status or output are trusted.
    ASSERT_TRUE(result.ended);
    ASSERT_EQ(result.status, 0) << result.err;
    const auto fields = InfoFields(result.out);
    EXPECT_EQ(fields.at("size"), "64 48");
    // The xmp field equals the packet's full byte count, which shows the packet was taken by its
    // size alone.
    EXPECT_EQ(fields.at("xmp"), std::to_string(packet.size()));
    // The Exif count must equal the plain file's, so the huge packet neither adds entries nor
    // hides any.
    EXPECT_EQ(fields.at("exif"), InfoFields(alone.out).at("exif"));
    EXPECT_LT(result.peakKibibytes - alone.peakKibibytes,
              kMostTimesThePacket * (kPacketBytes >> 10));
}

TEST_F(AmpImageTiffTest, DamagedTiffFailsWithoutLeavingAFile) {
    const std::vector<uint8_t> whole =
        codectest::ReadFileBytes(codectest::SamplePath("16bit.MM.deflate.tif"));
    const std::string source = folder_ / "damaged.tif";
    // Only the first 1000 bytes of the sample are kept.
    WriteWholeFile(source, std::vector<uint8_t>(whole.begin(), whole.begin() + 1000));
    const std::string target = folder_ / "out.tif";
    EXPECT_FALSE(AmpImageConvert(source, target));
    // A failed convert must leave neither the target nor a .part file.
    EXPECT_FALSE(FileExists(target));
    EXPECT_FALSE(FileExists(target + ".part"));
}

} // namespace
