#include "imagelib/codecs/ImageInfo.h"
#include "imagelib/codecs/twExiv.h"
#include "imagelib/codecs/twExivData.h"

#include <gtest/gtest.h>

#include <string>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations" // Exiv2's AutoPtr is std::auto_ptr

namespace {

const char* const kExifOrientation = "Exif.Image.Orientation";
const char* const kXmpOrientation = "Xmp.tiff.Orientation";

std::string EncodeXmp(const Exiv2::XmpData& xmp) {
    std::string packet;
    EXPECT_EQ(Exiv2::XmpParser::encode(packet, xmp), 0);
    return packet;
}

Exiv2::XmpData DecodeXmp(const std::string& packet) {
    Exiv2::XmpData xmp;
    EXPECT_EQ(Exiv2::XmpParser::decode(xmp, packet), 0);
    return xmp;
}

// What a camera held upright writes: "turn right to show", in Exif and in XMP, beside other
// entries of both.
twExivData TurnRightToShow() {
    twExivData data;
    data.exif[kExifOrientation] = uint16_t(6);
    data.exif["Exif.Image.Make"] = "Tarnwick";
    data.exif["Exif.Photo.PixelXDimension"] = uint32_t(40);
    Exiv2::XmpData xmp;
    xmp[kXmpOrientation] = "6";
    xmp["Xmp.dc.format"] = "image/jpeg";
    data.xmpPacket = EncodeXmp(xmp);
    return data;
}

class twExivOrientationTest : public ::testing::Test {
protected:
    void SetUp() override { InitializeMetadataLibrary(); }
};

TEST_F(twExivOrientationTest, ExifAndXmpOrientationsBecomeTopLeftAndNothingElseChanges) {
    twExiv metadata(TurnRightToShow());
    metadata.SetOrientationUpright();

    const Exiv2::ExifData& exif = metadata.GetData()->exif;
    const auto orientation = exif.findKey(Exiv2::ExifKey(kExifOrientation));
    ASSERT_NE(orientation, exif.end());
    EXPECT_EQ(orientation->typeId(), Exiv2::unsignedShort);
    EXPECT_EQ(orientation->count(), 1);
    EXPECT_EQ(orientation->toLong(0), 1);
    int16_t shown = 0;
    ASSERT_TRUE(metadata.GetExifShort(274, shown));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(metadata.GetExifCount(), 3);
    EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.Image.Make"))->toString(), "Tarnwick");
    EXPECT_EQ(exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelXDimension"))->toLong(0), 40);

    const Exiv2::XmpData xmp = DecodeXmp(metadata.GetData()->xmpPacket);
    ASSERT_NE(xmp.findKey(Exiv2::XmpKey(kXmpOrientation)), xmp.end());
    EXPECT_EQ(xmp.findKey(Exiv2::XmpKey(kXmpOrientation))->toString(), "1");
    ASSERT_NE(xmp.findKey(Exiv2::XmpKey("Xmp.dc.format")), xmp.end());
    EXPECT_EQ(xmp.findKey(Exiv2::XmpKey("Xmp.dc.format"))->toString(), "image/jpeg");
    EXPECT_EQ(xmp.count(), 2);
}

// Without an orientation the picture is upright already: nothing is added, and a packet is
// carried byte for byte, also one that is not XMP at all.
TEST_F(twExivOrientationTest, MetadataThatStatesNoOrientationIsLeftAsItIs) {
    Exiv2::XmpData formatOnly;
    formatOnly["Xmp.dc.format"] = "image/jpeg";
    const std::string packets[] = {"", EncodeXmp(formatOnly), "<x:xmpmeta"};
    for (const std::string& packet : packets) {
        SCOPED_TRACE(packet);
        twExivData data;
        data.exif["Exif.Image.Make"] = "Tarnwick";
        data.xmpPacket = packet;
        twExiv metadata(data);
        metadata.SetOrientationUpright();
        EXPECT_EQ(metadata.GetExifCount(), 1);
        int16_t orientation = 0;
        EXPECT_FALSE(metadata.GetExifShort(274, orientation));
        EXPECT_EQ(metadata.GetData()->xmpPacket, packet);
    }
}

// The packet is changed in its own bytes, whether XMP's toolkit could read it or not: only a
// stated orientation's digit, as an attribute or as an element, becomes 1.
TEST_F(twExivOrientationTest, OnlyTheStatedOrientationOfAPacketChangesInPlace) {
    const struct {
        const char* packet;
        const char* expected;
    } cases[] = {
        {R"(<rdf:Description tiff:Orientation="6"/>)",
         R"(<rdf:Description tiff:Orientation="1"/>)"},
        {"<rdf:Description\n tiff:Orientation = '8' />",
         "<rdf:Description\n tiff:Orientation = '1' />"},
        {"<x:xmpmeta><tiff:Orientation>6</tiff:Orientation>",
         "<x:xmpmeta><tiff:Orientation>1</tiff:Orientation>"},
        {R"(<a tiff:Orientation="6"/><b tiff:Orientation="3"/>)",
         R"(<a tiff:Orientation="1"/><b tiff:Orientation="1"/>)"},
        // Not an orientation this program can state otherwise: left as it is.
        {R"(<a tiff:Orientation="16"/>)", R"(<a tiff:Orientation="16"/>)"},
        {R"(<a tiff:Orientation="6'/>)", R"(<a tiff:Orientation="6'/>)"},
        {R"(<a tiff:OrientationNote="6"/>)", R"(<a tiff:OrientationNote="6"/>)"},
        {R"(<a mytiff:Orientation="6"/>)", R"(<a mytiff:Orientation="6"/>)"},
        {"<tiff:Orientation>6", "<tiff:Orientation>6"},
        {R"(<a tiff:Orientation=")", R"(<a tiff:Orientation=")"},
        {"tiff:Orientation", "tiff:Orientation"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.packet);
        twExivData data = TurnRightToShow();
        data.xmpPacket = row.packet;
        twExiv metadata(data);
        metadata.SetOrientationUpright();
        int16_t orientation = 0;
        ASSERT_TRUE(metadata.GetExifShort(274, orientation));
        EXPECT_EQ(orientation, 1);
        EXPECT_EQ(metadata.GetData()->xmpPacket, row.expected);
    }
}

// The save changes the copy its description took of the source's; the source keeps what its
// file says, for the preview and the saves that follow.
TEST_F(twExivOrientationTest, ACopiedDescriptionChangesWithoutItsSource) {
    ImageInfo source;
    const twExiv read(TurnRightToShow());
    source.SetMetadata(&read);
    ImageInfo output;
    output.CopyExtras(source);
    ASSERT_NE(output.GetMetadata(), nullptr);
    output.GetMetadata()->SetOrientationUpright();

    int16_t orientation = 0;
    ASSERT_TRUE(output.GetMetadata()->GetExifShort(274, orientation));
    EXPECT_EQ(orientation, 1);
    ASSERT_TRUE(source.GetMetadata()->GetExifShort(274, orientation));
    EXPECT_EQ(orientation, 6);
    EXPECT_EQ(DecodeXmp(source.GetMetadata()->GetData()->xmpPacket)
                  .findKey(Exiv2::XmpKey(kXmpOrientation))
                  ->toString(),
              "6");
}

} // namespace
