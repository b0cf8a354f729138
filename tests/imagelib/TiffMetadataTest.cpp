/*
 * Checks how the TIFF codec writes and reads Exif, IPTC and XMP metadata. Encoded files are read
 * back through Exiv2 and libtiff, independently of the codec's own reader, and through the codec's
 * decoder. The tests cover array and typed tags, which are copied only in their standard shape,
 * and IPTC, which fills its reserved field and is padded with blanks. Files built with libtiff or
 * patched byte by byte show that reading takes only IFD0 and the Exif, GPS and interoperability
 * directories it points at. The fixture registers every codec before each test and unregisters
 * them afterwards.
 */
#include "imagelib/codecs/TiffMetadata.h"
#include "CodecRoundTrip.h"
#include "CodecTestSupport.h"
#include "TiffTestSupport.h"
#include "imagelib/FileSys.h"
#include "imagelib/codecs/FormatCodecRegistry.h"
#include "imagelib/codecs/twExiv.h"
#include "imagelib/codecs/twExivData.h"
#include "support/JpegSegments.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations" // Exiv2's AutoPtr is std::auto_ptr

namespace {

namespace js = jpegsegments;

// Maker note bytes compared byte for byte after the round trip; the zero in them shows the note is
// carried as raw bytes, not as text.
const std::vector<uint8_t> kMakerNote = {'M', 'K', 'N', 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

// A camera's Exif: IFD0 tags, exposure data with a maker note, interoperability and GPS.
twExivData CameraExif() {
    twExivData data;
    Exiv2::ExifData& exif = data.exif;
    exif["Exif.Image.Make"] = "Maker";
    exif["Exif.Image.Model"] = "Model X";
    exif["Exif.Image.DateTime"] = "2024:01:02 03:04:05";
    exif["Exif.Image.Artist"] = "Someone";
    exif["Exif.Image.XResolution"] = Exiv2::URational(72, 1);
    exif["Exif.Image.YResolution"] = Exiv2::URational(72, 1);
    exif["Exif.Image.ResolutionUnit"] = uint16_t(2);
    Exiv2::URationalValue whitePoint;
    // Two rationals in one value; Exiv2 reads space-separated rationals into a multi-component
    // value, so the tag is added through add() instead of the single-value operator[].
    whitePoint.read("3127/10000 329/1000");
    exif.add(Exiv2::ExifKey("Exif.Image.WhitePoint"), &whitePoint);
    exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 250);
    exif["Exif.Photo.FNumber"] = Exiv2::URational(28, 10);
    exif["Exif.Photo.PixelXDimension"] = uint32_t(4000);
    exif["Exif.Photo.PixelYDimension"] = uint32_t(3000);
    // Stored as an undefined-type byte blob, so the encoder must carry it without interpreting it.
    Exiv2::DataValue makerNote(kMakerNote.data(), static_cast<long>(kMakerNote.size()));
    exif.add(Exiv2::ExifKey("Exif.Photo.MakerNote"), &makerNote);
    exif["Exif.Iop.InteroperabilityIndex"] = "R98";
    exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    Exiv2::URationalValue latitude;
    // Three rationals (degrees, minutes, seconds); the round trip must return this exact text, so
    // the 2400/100 is not reduced to 24/1.
    latitude.read("48/1 51/1 2400/100");
    exif.add(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude"), &latitude);
    return data;
}

std::vector<uint8_t> EncodeWithMetadata(const twExivData& data, char byteOrder, uint32_t width = 6,
                                        uint32_t height = 4) {
    // The scope sets the byte order the encoder reads and restores the defaults when this function
    // returns, after EncodeTif below.
    tifftest::SaveSettingsScope settings(-1, byteOrder);
    ImageInfo info;
    // The image's own 150 dpi differs from the 72 dpi in CameraExif, so tests can tell which
    // resolution the file ends up with.
    info.Set(width, height, PF_BGR_24, 150.0, 150.0);
    // metadata is a local that stays alive until after the EncodeTif call below.
    const twExiv metadata(data);
    info.SetMetadata(&metadata);
    // BGR 24 takes three bytes a pixel: with the default 6 by 4, four rows of 18 bytes, each set
    // to 77.
    std::vector<std::vector<uint8_t>> rows(height, std::vector<uint8_t>(width * 3, 77));
    std::vector<uint8_t> file;
    // A failed encode is recorded as a test failure, but the bytes are still returned, so callers
    // go on and fail on their own checks.
    EXPECT_TRUE(tifftest::EncodeTif(info, rows, file));
    return file;
}

// What Exiv2 reads from a file, independently of the codec's reader.
Exiv2::Image::AutoPtr OpenWithExiv2(const std::vector<uint8_t>& file) {
    Exiv2::Image::AutoPtr image =
        Exiv2::ImageFactory::open(file.data(), static_cast<long>(file.size()));
    image->readMetadata();
    return image;
}

// Returns the sentinel text for an absent key so a missing tag is told apart from one whose text
// is empty.
std::string ExifText(const Exiv2::ExifData& exif, const char* key) {
    const auto it = exif.findKey(Exiv2::ExifKey(key));
    return it == exif.end() ? "<missing>" : it->toString();
}

class TiffMetadataTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeMetadataLibrary();
        codectest::RegisterAllCodecs();
    }
    // Unregisters the codecs so each test starts from the registration done in SetUp.
    void TearDown() override { UnregisterFormatCodecs(); }
};

TEST_F(TiffMetadataTest, CameraExifReachesIfd0AndItsOwnDirectories) {
    // Runs once little-endian and once big-endian, since the Exif directories are written in the
    // file's byte order.
    for (char byteOrder : {'l', 'b'}) {
        SCOPED_TRACE(byteOrder);
        const std::vector<uint8_t> file = EncodeWithMetadata(CameraExif(), byteOrder);
        Exiv2::Image::AutoPtr image = OpenWithExiv2(file);
        const Exiv2::ExifData& exif = image->exifData();
        EXPECT_EQ(ExifText(exif, "Exif.Image.Make"), "Maker");
        EXPECT_EQ(ExifText(exif, "Exif.Image.Model"), "Model X");
        EXPECT_EQ(ExifText(exif, "Exif.Image.DateTime"), "2024:01:02 03:04:05");
        EXPECT_EQ(ExifText(exif, "Exif.Image.Artist"), "Someone");
        // 150/1, not the 72/1 of the Exif: the image's own resolution replaces the Exif value.
        EXPECT_EQ(ExifText(exif, "Exif.Image.XResolution"), "150/1");
        EXPECT_EQ(ExifText(exif, "Exif.Photo.ExposureTime"), "1/250");
        EXPECT_EQ(ExifText(exif, "Exif.Photo.FNumber"), "28/10");
        // The Exif said 4000 by 3000; the output is 6 by 4 pixels, so the dimensions must follow
        // the image written.
        EXPECT_EQ(ExifText(exif, "Exif.Photo.PixelXDimension"), "6") << "updated for the output";
        EXPECT_EQ(ExifText(exif, "Exif.Photo.PixelYDimension"), "4");
        EXPECT_EQ(ExifText(exif, "Exif.Iop.InteroperabilityIndex"), "R98");
        EXPECT_EQ(ExifText(exif, "Exif.GPSInfo.GPSLatitudeRef"), "N");
        EXPECT_EQ(ExifText(exif, "Exif.GPSInfo.GPSLatitude"), "48/1 51/1 2400/100");
        const auto makerNote = exif.findKey(Exiv2::ExifKey("Exif.Photo.MakerNote"));
        ASSERT_NE(makerNote, exif.end());
        std::vector<uint8_t> bytes(static_cast<size_t>(makerNote->size()));
        // The maker note is undefined-type data, so the byte order passed has no effect on the
        // bytes copied.
        makerNote->copy(bytes.data(), Exiv2::littleEndian);
        EXPECT_EQ(bytes, kMakerNote) << "the maker note is carried as it came";

        // libtiff must find both sub-directory pointers in IFD0 and read the Exif directory
        // itself, where 1/250 comes back as a float near 0.004.
        ASSERT_TRUE(tifftest::InspectTiff(file, [](TIFF* t) {
            uint64_t exifOffset = 0;
            ASSERT_TRUE(TIFFGetField(t, TIFFTAG_EXIFIFD, &exifOffset));
            EXPECT_NE(exifOffset, 0xFFFFFFFFu);
            uint64_t gpsOffset = 0;
            ASSERT_TRUE(TIFFGetField(t, TIFFTAG_GPSIFD, &gpsOffset));
            EXPECT_NE(gpsOffset, 0xFFFFFFFFu);
            ASSERT_TRUE(TIFFReadEXIFDirectory(t, exifOffset));
            float exposure = 0.0f;
            ASSERT_TRUE(TIFFGetField(t, EXIFTAG_EXPOSURETIME, &exposure));
            EXPECT_FLOAT_EQ(exposure, 1.0f / 250.0f);
        }));

        ImageInfo info;
        std::vector<uint8_t> rows;
        ASSERT_TRUE(tifftest::DecodeTifNative(file, info, rows));
        // 6 × 4 pixels × 3 bytes = 72 bytes, each still 77.
        EXPECT_EQ(rows, std::vector<uint8_t>(6 * 4 * 3, 77)) << "the pixels are untouched";
    }
}

TEST_F(TiffMetadataTest, WrittenFilesPassTheMetadataTools) {
    const std::vector<uint8_t> file = EncodeWithMetadata(CameraExif(), 'b');
    const TempFolder folder;
    const std::string path = folder / "exif.tif";
    WriteWholeFile(path, file);
    // Stderr is merged into the output and the exit status is appended, so a failing tool shows in
    // the text checked below.
    const std::string exiv2 = RunCommand("exiv2 -pa " + Quoted(path) + " 2>&1; echo status $?");
    EXPECT_NE(exiv2.find("Exif.Photo.ExposureTime"), std::string::npos) << exiv2;
    EXPECT_NE(exiv2.find("Exif.GPSInfo.GPSLatitudeRef"), std::string::npos) << exiv2;
    // Matching "rror" catches both "Error" and "error" in any line the tool prints.
    EXPECT_EQ(exiv2.find("rror"), std::string::npos) << exiv2;
    EXPECT_NE(exiv2.find("status 0"), std::string::npos) << exiv2;
    const std::string tiffinfo = RunCommand("tiffinfo " + Quoted(path) + " 2>&1; echo status $?");
    EXPECT_NE(tiffinfo.find("status 0"), std::string::npos) << tiffinfo;
}

// With only IFD0 tags, the encoder must not write Exif or GPS directory pointers.
TEST_F(TiffMetadataTest, OnlyIfd0TagsLeaveNoExifPointer) {
    twExivData data;
    data.exif["Exif.Image.Make"] = "Maker";
    const std::vector<uint8_t> file = EncodeWithMetadata(data, 'l');
    ASSERT_TRUE(tifftest::InspectTiff(file, [](TIFF* t) {
        uint64_t offset = 0;
        EXPECT_FALSE(TIFFGetField(t, TIFFTAG_EXIFIFD, &offset));
        EXPECT_FALSE(TIFFGetField(t, TIFFTAG_GPSIFD, &offset));
        char* make = nullptr;
        ASSERT_TRUE(TIFFGetField(t, TIFFTAG_MAKE, &make));
        EXPECT_STREQ(make, "Maker");
    }));
}

// Array tags are copied only when the value has the tag's standard count: WhitePoint takes 2,
// PrimaryChromaticities and ReferenceBlackWhite 6, YCbCrCoefficients 3; a count of 3 for
// WhitePoint or 2 for YCbCrCoefficients leaves the tag out.
TEST_F(TiffMetadataTest, ArrayTagsAreCopiedOnlyWithTheirComponentCount) {
    struct Case {
        const char* key;
        const char* value;
        uint16_t tag;
        int components; // of the copy; 0: not copied
    };
    const Case cases[] = {
        {"Exif.Image.WhitePoint", "1/2 1/4", TIFFTAG_WHITEPOINT, 2},
        {"Exif.Image.WhitePoint", "1/2 1/4 1/8", TIFFTAG_WHITEPOINT, 0},
        {"Exif.Image.PrimaryChromaticities", "1/2 1/4 1/8 1/2 1/4 1/8",
         TIFFTAG_PRIMARYCHROMATICITIES, 6},
        {"Exif.Image.YCbCrCoefficients", "1/2 1/4 1/8", TIFFTAG_YCBCRCOEFFICIENTS, 3},
        {"Exif.Image.YCbCrCoefficients", "1/2 1/4", TIFFTAG_YCBCRCOEFFICIENTS, 0},
        {"Exif.Image.ReferenceBlackWhite", "1/2 1/4 1/8 1/2 1/4 1/8", TIFFTAG_REFERENCEBLACKWHITE,
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        twExivData data;
        Exiv2::URationalValue value;
        value.read(c.value);
        data.exif.add(Exiv2::ExifKey(c.key), &value);
        const std::vector<uint8_t> file = EncodeWithMetadata(data, 'l');
        ASSERT_TRUE(tifftest::InspectTiff(file, [&](TIFF* t) {
            float* values = nullptr;
            // TIFFGetField returns 1 only when the tag is in the directory; that must hold exactly
            // for the cases with a component count.
            const bool present = TIFFGetField(t, c.tag, &values) == 1;
            EXPECT_EQ(present, c.components > 0);
            if (present && c.components > 0) {
                // Every case's value repeats 1/2 1/4 1/8, so component i is compared with
                // expected[i % 3]; for a six-component tag, index 3 wraps back to 0.5.
                const float expected[3] = {0.5f, 0.25f, 0.125f};
                for (int i = 0; i < c.components; ++i) {
                    EXPECT_FLOAT_EQ(values[i], expected[i % 3]) << i;
                }
            }
        }));
    }
}

TEST_F(TiffMetadataTest, TagsOfAnotherTypeThanTheirStandardOneAreNotCopied) {
    twExivData data;
    // Make is given as undefined bytes instead of its standard ASCII type, so it must be dropped
    // while the ASCII Model beside it is kept.
    Exiv2::DataValue make(reinterpret_cast<const Exiv2::byte*>("Maker"), 5);
    data.exif.add(Exiv2::ExifKey("Exif.Image.Make"), &make);
    data.exif["Exif.Image.Model"] = "Model";
    const std::vector<uint8_t> file = EncodeWithMetadata(data, 'l');
    ASSERT_TRUE(tifftest::InspectTiff(file, [](TIFF* t) {
        char* text = nullptr;
        EXPECT_FALSE(TIFFGetField(t, TIFFTAG_MAKE, &text));
        ASSERT_TRUE(TIFFGetField(t, TIFFTAG_MODEL, &text));
        EXPECT_STREQ(text, "Model");
    }));
}

TEST_F(TiffMetadataTest, EntriesWithoutValuesAreLeftOut) {
    twExivData data;
    // Values holding no components; both entries must be left out rather than written empty.
    const Exiv2::URationalValue noResolution;
    const Exiv2::UShortValue noUnit;
    data.exif.add(Exiv2::ExifKey("Exif.Image.XResolution"), &noResolution);
    data.exif.add(Exiv2::ExifKey("Exif.Image.ResolutionUnit"), &noUnit);
    data.exif["Exif.Image.Model"] = "Model";
    const std::vector<uint8_t> file = EncodeWithMetadata(data, 'l');
    ASSERT_TRUE(tifftest::InspectTiff(file, [](TIFF* t) {
        float resolution = 0.0f;
        ASSERT_TRUE(TIFFGetField(t, TIFFTAG_XRESOLUTION, &resolution));
        // XResolution still comes from the image information (150), so an empty Exif entry neither
        // removes it nor replaces it.
        EXPECT_EQ(resolution, 150.0f) << "the image's own resolution stays";
        char* text = nullptr;
        ASSERT_TRUE(TIFFGetField(t, TIFFTAG_MODEL, &text));
        EXPECT_STREQ(text, "Model");
    }));
}

// A caption of 32 bytes encodes as one 37-byte dataset (5 bytes of header).
Exiv2::IptcData Iptc37() {
    Exiv2::IptcData iptc;
    iptc["Iptc.Application2.Caption"] = std::string(32, 'c');
    return iptc;
}

TEST_F(TiffMetadataTest, IptcFillsItsReservedWordsFollowedByBlanks) {
    // Exiv2's own encoding is the reference; its 37 bytes are asserted first because the padding
    // checked below depends on that length.
    const Exiv2::DataBuf encoded = Exiv2::IptcParser::encode(Iptc37());
    ASSERT_EQ(encoded.size_, 37);
    for (char byteOrder : {'l', 'b'}) {
        SCOPED_TRACE(byteOrder);
        twExivData data;
        data.iptc = Iptc37();
        const std::vector<uint8_t> file = EncodeWithMetadata(data, byteOrder);
        ASSERT_TRUE(tifftest::InspectTiff(file, [&](TIFF* t) {
            uint32_t count = 0;
            uint8_t* bytes = nullptr;
            ASSERT_TRUE(TIFFGetField(t, TIFFTAG_RICHTIFFIPTC, &count, &bytes));
            // The field is a whole number of 4-byte words: 37 bytes round up to 40, so three
            // padding bytes follow the encoded data.
            ASSERT_EQ(count, 40u);
            std::vector<uint8_t> expected(encoded.pData_, encoded.pData_ + encoded.size_);
            // The three padding bytes are blanks (0x20), not zeros.
            expected.insert(expected.end(), 3, 0x20);
            EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + count), expected);
        }));
        ImageInfo info;
        std::vector<uint8_t> rows;
        // The codec's decoder must read the caption back out of the padded field.
        ASSERT_TRUE(tifftest::DecodeTifNative(file, info, rows));
        ASSERT_NE(info.GetMetadata(), nullptr);
        const Exiv2::IptcData& read = info.GetMetadata()->GetData()->iptc;
        const auto caption = read.findKey(Exiv2::IptcKey("Iptc.Application2.Caption"));
        ASSERT_NE(caption, read.end());
        EXPECT_EQ(caption->toString(), std::string(32, 'c'));
    }
}

// A finished file made by libtiff with a reserved IPTC entry of the given size.
std::vector<uint8_t> FileWithReservedIptc(size_t reserved) {
    // One row of one zero pixel, with width 1 matching the row; the blanks reserve exactly the
    // given number of IPTC bytes.
    return tifftest::MakeTiff(
        [&](TIFF* t) {
            TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 1u);
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
            const std::vector<uint8_t> blanks(reserved, 0x20);
            TIFFSetField(t, TIFFTAG_RICHTIFFIPTC, static_cast<uint32_t>(reserved), blanks.data());
        },
        {{0}});
}

TEST_F(TiffMetadataTest, IptcLargerThanItsReservationIsNotWritten) {
    const std::vector<uint8_t> original = FileWithReservedIptc(8);
    Exiv2::MemIo io(original.data(), static_cast<long>(original.size()));
    // The encoded IPTC takes 40 bytes, more than the 8 reserved, so nothing may be written; with
    // empty Exif, the file must stay byte for byte as it was.
    AppendExifToTiffFile(io, Exiv2::ExifData(), Iptc37());
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf all = io.read(static_cast<long>(io.size()));
    EXPECT_EQ(std::vector<uint8_t>(all.pData_, all.pData_ + all.size_), original);
}

TEST_F(TiffMetadataTest, AppendingToSomethingElseThanTiffThrows) {
    // Starts with a GIF signature, so it is not a TIFF header.
    const std::vector<uint8_t> notTiff = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};
    Exiv2::MemIo io(notTiff.data(), static_cast<long>(notTiff.size()));
    EXPECT_THROW(AppendExifToTiffFile(io, CameraExif().exif, Iptc37()), Exiv2::AnyError);
    const std::vector<uint8_t> whole = FileWithReservedIptc(40);
    // Six bytes are shorter than the 8-byte TIFF header, so even a file that starts as TIFF must
    // make the append throw.
    const std::vector<uint8_t> truncated(whole.begin(), whole.begin() + 6);
    Exiv2::MemIo shortIo(truncated.data(), static_cast<long>(truncated.size()));
    EXPECT_THROW(AppendExifToTiffFile(shortIo, CameraExif().exif, Iptc37()), Exiv2::AnyError);
}

// IFD0's XMP field is taken as its bytes and nowhere else: the metadata library is not given it
// to parse, and the Exif data holds every other entry of IFD0, and nothing of the page after it.
// A file on disk is read through a view of its own and stays as it was.
TEST_F(TiffMetadataTest, TheXmpFieldIsTakenAsItsBytesAndLeftOutOfTheExif) {
    // A small XMP packet whose only property is a creator tool; it must come back as exactly these
    // bytes.
    const std::string packet =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
        "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
        "rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:CreatorTool=\"Tool\"/>"
        "</rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
    const struct {
        const char* label;
        const char* mode;
        bool entryAfterXmp; // the rights notice, whose tag number is above the packet's
        bool secondDirectory;
    } cases[] = {
        {"little-endian, the XMP entry last", "wl", false, false},
        {"big-endian, an entry after the XMP", "wb", true, false},
        {"a second directory after IFD0", "wl", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<uint8_t> file = tifftest::MakeTiffWith(
            [&](TIFF* t) {
                const uint32_t widths[] = {3, 5};
                // Pages are 3 and 5 pixels wide, so an ImageWidth of 3 in the Exif shows that only
                // the first page was read.
                for (int page = 0; page < (c.secondDirectory ? 2 : 1); ++page) {
                    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, widths[page]);
                    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1u);
                    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
                    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
                    if (page == 0) {
                        TIFFSetField(t, TIFFTAG_MAKE, "Maker");
                        TIFFSetField(t, TIFFTAG_XMLPACKET, static_cast<uint32_t>(packet.size()),
                                     packet.data());
                        if (c.entryAfterXmp)
                            TIFFSetField(t, TIFFTAG_COPYRIGHT, "Rights");
                    }
                    std::vector<uint8_t> row(widths[page], 9);
                    // On a failed scanline or directory write the lambda returns false, so
                    // MakeTiffWith returns no bytes and the assertion below stops the case.
                    if (TIFFWriteScanline(t, row.data(), 0, 0) != 1 || !TIFFWriteDirectory(t))
                        return false;
                }
                return true;
            },
            c.mode);
        ASSERT_FALSE(file.empty());
        const TempFolder folder;
        const std::string path = folder / "xmp.tif";
        WriteWholeFile(path, file);
        // Reads each file both from memory and through a disk stream, since the two paths take the
        // packet in different ways.
        for (const bool onDisk : {false, true}) {
            SCOPED_TRACE(onDisk ? "a file on disk" : "a file in memory");
            IxaFilePtr stream =
                onDisk ? CreateDiskFileSys()->OpenRead(path.c_str()) : codectest::MemFileWith(file);
            ASSERT_TRUE(stream);
            ImageInfo info;
            ASSERT_TRUE(ReadImageInfo(stream.get(), info, HEADER_METADATA, "tif"));
            ASSERT_NE(info.GetMetadata(), nullptr);
            const twExivData& data = *info.GetMetadata()->GetData();
            EXPECT_EQ(data.xmpPacket, packet);
            EXPECT_EQ(ExifText(data.exif, "Exif.Image.Make"), "Maker");
            EXPECT_EQ(ExifText(data.exif, "Exif.Image.ImageWidth"), "3");
            EXPECT_EQ(ExifText(data.exif, "Exif.Image.Copyright"),
                      c.entryAfterXmp ? "Rights" : "<missing>");
            // Exiv2 puts a second directory's fields in the Thumbnail group; none may show up, so
            // the page after IFD0 is not read as Exif.
            EXPECT_EQ(ExifText(data.exif, "Exif.Thumbnail.ImageWidth"), "<missing>");
            // The packet appears only as xmpPacket, never as an Exif entry of IFD0.
            EXPECT_EQ(ExifText(data.exif, "Exif.Image.XMLPacket"), "<missing>");
        }
        EXPECT_EQ(codectest::ReadFileBytes(path), file) << "the file read is unchanged";
    }
}

// Writes least significant byte first: 0x01020304 becomes 04 03 02 01.
void PutLittle32At(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Reads count bytes as a little-endian number, walking from the highest byte down so bytes[at]
// ends lowest; 08 00 gives 8.
uint32_t Little(const std::vector<uint8_t>& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[at + i];
    return value;
}

// One 12-byte entry of a little-endian directory whose value is a number or an offset.
std::vector<uint8_t> LittleEntry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    // Layout: tag in bytes 0–1, type in 2–3, count in 4–7, value or offset in 8–11, each
    // little-endian.
    std::vector<uint8_t> entry(12, 0);
    entry[0] = static_cast<uint8_t>(tag), entry[1] = static_cast<uint8_t>(tag >> 8);
    entry[2] = static_cast<uint8_t>(type), entry[3] = static_cast<uint8_t>(type >> 8);
    PutLittle32At(entry, 4, count);
    PutLittle32At(entry, 8, value);
    return entry;
}

// IFD0's entries of a little-endian file, as they stand, and where its next-directory pointer is.
std::vector<std::vector<uint8_t>> Ifd0EntriesOf(const std::vector<uint8_t>& file,
                                                size_t* pointerAt = nullptr) {
    // The first directory's offset sits in bytes 4–7 of the header, and the directory starts with
    // a 2-byte entry count.
    const size_t ifd0 = Little(file, 4, 4);
    const size_t count = Little(file, ifd0, 2);
    std::vector<std::vector<uint8_t>> entries;
    for (size_t i = 0; i < count; ++i) {
        const auto at = file.begin() + static_cast<long>(ifd0 + 2 + 12 * i);
        entries.emplace_back(at, at + 12);
    }
    if (pointerAt != nullptr)
        *pointerAt = ifd0 + 2 + 12 * count;
    return entries;
}

// Appends a directory of the entries in tag order, the last of its chain, at an even offset.
uint32_t AppendDirectory(std::vector<uint8_t>& file, std::vector<std::vector<uint8_t>> entries) {
    // Sorted by tag number, since TIFF directories list entries in ascending tag order and added
    // entries are appended at the end.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return Little(a, 0, 2) < Little(b, 0, 2); });
    // Adds one padding byte when the size is odd: 101 becomes 102, so the directory starts on a
    // word boundary.
    file.resize(file.size() + file.size() % 2);
    const auto at = static_cast<uint32_t>(file.size());
    // The 2-byte entry count, low byte first.
    file.push_back(static_cast<uint8_t>(entries.size()));
    file.push_back(static_cast<uint8_t>(entries.size() >> 8));
    for (const auto& entry : entries)
        file.insert(file.end(), entry.begin(), entry.end());
    // Four zero bytes as the next-directory pointer end the chain at this directory.
    file.resize(file.size() + 4, 0);
    return at;
}

std::vector<std::string> ExifKeys(const std::vector<uint8_t>& file, bool onDisk) {
    const TempFolder folder;
    const std::string path = folder / "read.tif";
    WriteWholeFile(path, file);
    IxaFilePtr stream =
        onDisk ? CreateDiskFileSys()->OpenRead(path.c_str()) : codectest::MemFileWith(file);
    ImageInfo info;
    std::vector<std::string> keys;
    EXPECT_TRUE(ReadImageInfo(stream.get(), info, HEADER_METADATA, "tif"));
    if (info.GetMetadata() == nullptr)
        return keys;
    // Even where the other picture has an XMP field, IFD0 itself has none, so none may be
    // reported.
    EXPECT_FALSE(info.GetMetadata()->HasXmp()) << "no XMP stands in IFD0";
    for (const Exiv2::Exifdatum& datum : info.GetMetadata()->GetData()->exif)
        keys.push_back(datum.key());
    // Reading must not write to the file, on disk or in memory.
    EXPECT_EQ(codectest::ReadFileBytes(path), file) << "the file read is unchanged";
    return keys;
}

// A page after the first and a sub-image are pictures of their own, not Exif of the first one:
// none of their fields is read, however large (an XMP field of megabytes), only IFD0 and the Exif,
// GPS and interoperability directories it points at, as from the first page alone.
TEST_F(TiffMetadataTest, OnlyTheFirstPicturesOwnDirectoriesAreRead) {
    // The keys of the unpatched file set the baseline; each case must read exactly these, in the
    // same order.
    const std::vector<uint8_t> page = EncodeWithMetadata(CameraExif(), 'l');
    const std::vector<std::string> alone = ExifKeys(page, false);
    for (const char* key : {"Exif.Image.Make", "Exif.Photo.ExposureTime",
                            "Exif.Iop.InteroperabilityIndex", "Exif.GPSInfo.GPSLatitude"})
        EXPECT_NE(std::find(alone.begin(), alone.end(), key), alone.end()) << key;
    const std::string packet = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"></x:xmpmeta>";
    const struct {
        const char* label;
        bool subImage; // else the next page
        bool xmpField;
    } cases[] = {
        {"a second page", false, false},
        {"a second page with an XMP field", false, true},
        {"a sub-image with an XMP field", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<uint8_t> file = page;
        size_t pointerAt = 0;
        // The other picture states what the first one does, from the same values.
        std::vector<std::vector<uint8_t>> other = Ifd0EntriesOf(file, &pointerAt);
        if (c.xmpField) {
            // Tag 700, type 1 (bytes), whose offset is the current end of the file, where the
            // packet is appended next.
            other.push_back(LittleEntry(700, 1, static_cast<uint32_t>(packet.size()),
                                        static_cast<uint32_t>(file.size())));
            file.insert(file.end(), packet.begin(), packet.end());
        }
        // The other directory copies IFD0's entries, so its offsets point at the same data as the
        // first picture's.
        const uint32_t otherAt = AppendDirectory(file, other);
        if (c.subImage) {
            // Read through the header pointer that is still unchanged, so these are the original
            // IFD0 entries; a sub-image entry (tag 330, type 4) pointing at the other directory is
            // added to them.
            std::vector<std::vector<uint8_t>> first = Ifd0EntriesOf(file);
            first.push_back(LittleEntry(330, 4, 1, otherAt));
            // The header now points at the new IFD0; its next pointer is zero, so the other
            // directory is reachable only as a sub-image.
            PutLittle32At(file, 4, AppendDirectory(file, first));
        } else {
            // Patches IFD0's next-directory pointer so the other directory becomes the second
            // page.
            PutLittle32At(file, pointerAt, otherAt);
        }
        for (const bool onDisk : {false, true}) {
            SCOPED_TRACE(onDisk ? "a file on disk" : "a file in memory");
            EXPECT_EQ(ExifKeys(file, onDisk), alone);
        }
    }
}

// XMP is written only into a JPEG segment: a packet that fits one is taken as its bytes, a longer
// one as its size alone, which is what info tells of it; a JPEG save leaves it out and says so
// once, the picture turned or not.
TEST_F(TiffMetadataTest, APacketLongerThanASegmentHoldsIsTakenAsItsSizeAlone) {
    // 65535 − 2 − 29 = 65504 bytes: the largest packet one segment holds, so 65505 is one byte too
    // many.
    const size_t largest = 65535 - 2 - 29; // a segment's length and the XMP signature
    for (const size_t bytes : {largest, largest + 1}) {
        SCOPED_TRACE(bytes);
        const bool fits = bytes == largest;
        const std::string start = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">";
        const std::string end = "</x:xmpmeta>";
        // Spaces pad the packet between the opening and closing elements to exactly bytes in
        // length.
        const std::string packet =
            start + std::string(bytes - start.size() - end.size(), ' ') + end;
        const std::vector<uint8_t> file = tifftest::MakeTiff(
            [&](TIFF* t) {
                TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 2u);
                TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
                TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
                TIFFSetField(t, TIFFTAG_XMLPACKET, static_cast<uint32_t>(packet.size()),
                             packet.data());
            },
            {{1, 2}});
        IxaFilePtr stream = codectest::MemFileWith(file);
        ImageInfo info;
        ASSERT_TRUE(ReadImageInfo(stream.get(), info, HEADER_METADATA, "tif"));
        // The packet size is asked through the twExiv interface, so the metadata must be of that
        // type.
        const auto* metadata = dynamic_cast<const twExiv*>(info.GetMetadata());
        ASSERT_NE(metadata, nullptr);
        EXPECT_TRUE(metadata->HasXmp());
        EXPECT_EQ(metadata->GetXmpSize(), static_cast<uint64_t>(bytes));
        // A packet that fits is kept as its bytes; a longer one is kept only as the size above,
        // with no text.
        EXPECT_EQ(metadata->GetData()->xmpPacket, fits ? packet : "");
        for (const bool turned : {false, true}) {
            SCOPED_TRACE(turned ? "turned" : "untouched");
            // Each save works on its own copy, so turning one leaves the next untouched.
            ImageInfo output(info);
            if (turned)
                output.GetMetadata()->SetOrientationUpright();
            // The counter is installed around each encode alone, so its warnings belong to that
            // save: none when the packet fits, exactly one when it does not.
            codectest::ReportCounter::Install();
            const EncodeResult result = EncodeToBytes("jpg", output, {1, 2});
            ASSERT_TRUE(result.ended);
            const std::vector<js::FileSegment> segments =
                js::HeaderSegments(std::string(result.bytes.begin(), result.bytes.end()));
            // The JPEG's XMP segment holds the packet only when it fits; otherwise there is none.
            EXPECT_EQ(js::XmpPacket(segments), fits ? packet : "");
            EXPECT_EQ(codectest::ReportCounter::warningTexts,
                      fits
                          ? std::vector<std::string>{}
                          : std::vector<std::string>{
                                "The XMP packet is too large for a JPEG segment and is left out."});
            codectest::ReportCounter::Remove();
        }
    }
}

TEST_F(TiffMetadataTest, JpegExifIsCarriedIntoTiff) {
    IxaFilePtr source = codectest::MemFileWith(
        codectest::ReadFileBytes(codectest::SamplePath("exif-72dpi-int.jpg")));
    std::unique_ptr<twMetadata> metadata = CreateMetadata();
    ASSERT_TRUE(metadata->Read(source.get()));
    ImageInfo info;
    // The image is 5 by 3 at 300 dpi, so the output's pixel dimensions can be checked against the
    // sample's own.
    info.Set(5, 3, PF_BGR_24, 300.0, 300.0);
    info.SetMetadata(metadata.get());
    std::vector<uint8_t> file;
    ASSERT_TRUE(tifftest::EncodeTif(
        info, std::vector<std::vector<uint8_t>>(3, std::vector<uint8_t>(15, 1)), file));
    Exiv2::Image::AutoPtr image = OpenWithExiv2(file);
    const Exiv2::ExifData& exif = image->exifData();
    EXPECT_EQ(ExifText(exif, "Exif.Image.DateTime"), "2012:08:18 15:32:58");
    EXPECT_EQ(ExifText(exif, "Exif.Photo.ColorSpace"), "1");
    // The pixel dimension follows the 5-pixel width written, not the value in the JPEG.
    EXPECT_EQ(ExifText(exif, "Exif.Photo.PixelXDimension"), "5");
    EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.Thumbnail.Compression")), exif.end())
        << "the thumbnail directory is not carried";
}

} // namespace
