#include "CodecTestSupport.h"

#include "imagelib/Md5.h"
#include "imagelib/codecs/ImageInfo.h"
#include "imagelib/codecs/twExiv.h"
#include "imagelib/codecs/twExivData.h"

#include "support/ExifTool.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations" // Exiv2's AutoPtr is std::auto_ptr

using codectest::ReportCounter;

namespace {

const char* const kExifOrientation = "Exif.Image.Orientation";
const char* const kXmpOrientation = "Xmp.tiff.Orientation";
const char* const kTiffNamespace = "http://ns.adobe.com/tiff/1.0/";
const char* const kLeftOutWarning =
    "The XMP packet cannot be read to set its orientation upright and is left out.";

// How often the warning of a packet left out was given; the metadata library's own messages
// about a packet it cannot parse are warnings too.
int LeftOutWarnings() {
    int count = 0;
    for (const std::string& text : ReportCounter::warningTexts)
        count += text == kLeftOutWarning ? 1 : 0;
    return count;
}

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

// A packet as a camera or an editor writes it: the attributes and the body of one description,
// with the TIFF namespace bound to the prefix given.
std::string Packet(const std::string& attributes, const std::string& body = "",
                   const std::string& tiffPrefix = "tiff",
                   const std::string& tiffNamespace = kTiffNamespace) {
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
           "<rdf:Description rdf:about=\"\" xmlns:" +
           tiffPrefix + "=\"" + tiffNamespace +
           "\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
           "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:CreatorTool=\"UserTool\" " +
           attributes + ">" + body +
           "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
}

std::string Utf16LittleEndian(const std::string& ascii) {
    std::string wide;
    for (const char c : ascii) {
        wide += c;
        wide += '\0';
    }
    return wide;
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
    void SetUp() override {
        InitializeMetadataLibrary();
        ReportCounter::Install();
    }
    void TearDown() override { ReportCounter::Remove(); }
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
    EXPECT_EQ(ReportCounter::warnings, 0);
}

// Readers differ in which of two Orientation entries they take: every one becomes 1.
TEST_F(twExivOrientationTest, EveryImageOrientationEntryBecomesTopLeft) {
    twExivData data;
    for (const uint16_t stated : {6, 8}) {
        Exiv2::UShortValue value;
        value.value_.push_back(stated);
        data.exif.add(Exiv2::ExifKey(kExifOrientation), &value);
    }
    // The thumbnail's directory reuses the tag for another picture: it stays.
    data.exif["Exif.Thumbnail.Orientation"] = uint16_t(8);
    twExiv metadata(data);
    metadata.SetOrientationUpright();
    std::vector<std::string> orientations;
    for (const Exiv2::Exifdatum& datum : metadata.GetData()->exif)
        orientations.push_back(datum.key() + "=" + datum.toString());
    EXPECT_EQ(orientations,
              (std::vector<std::string>{"Exif.Image.Orientation=1", "Exif.Image.Orientation=1",
                                        "Exif.Thumbnail.Orientation=8"}));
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
    EXPECT_EQ(LeftOutWarnings(), 0);
}

// The orientation of XMP is the property of the TIFF namespace, whatever prefix names it; it is
// found in the parsed packet, never in the text, and a packet that needs no change keeps its
// bytes. A packet that cannot be parsed is carried as it is unless it may state an orientation:
// then readers that honour XMP would turn the upright picture again, so it is left out, said
// with a warning.
TEST_F(twExivOrientationTest, TheXmpOrientationIsSetByMeaning) {
    enum Outcome { kUpright, kSameBytes, kLeftOut };
    const std::string orientation6 = "tiff:Orientation=\"6\"";
    const std::string description =
        "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">set tiff:Orientation='5' "
        "here</rdf:li></rdf:Alt></dc:description>";
    const std::string whole = Packet(orientation6);
    const std::string longText(70000, 'x');
    const struct {
        const char* label;
        std::string packet;
        Outcome outcome;
        const char* description; // what dc:description reads afterwards, for kUpright
    } cases[] = {
        // First the packets that bind the TIFF prefix to another namespace: the library cannot
        // tell their properties from the TIFF namespace's, and the packets read after them
        // must still be read by their own namespaces.
        {"the prefix of another namespace",
         Packet(orientation6, "", "tiff", "http://example.com/not-tiff/"), kLeftOut, ""},
        {"the TIFF namespace and another under its prefix",
         Packet("xmlns:tiff=\"http://example.com/not-tiff/\" t:Orientation=\"6\" "
                "tiff:Orientation=\"7\"",
                "", "t"),
         kLeftOut, ""},
        {"attribute", whole, kUpright, "-"},
        {"element", Packet("", "<tiff:Orientation>8</tiff:Orientation>"), kUpright, "-"},
        {"another prefix", Packet("t:Orientation=\"6\"", "", "t"), kUpright, "-"},
        {"a description that reads like it", Packet(orientation6, description), kUpright,
         "set tiff:Orientation='5' here"},
        {"already top left", Packet("tiff:Orientation=\"1\""), kSameBytes, ""},
        {"none", Packet(""), kSameBytes, ""},
        {"given twice", Packet(orientation6, "<tiff:Orientation>6</tiff:Orientation>"), kLeftOut,
         ""},
        {"cut short after it", whole.substr(0, whole.find(orientation6) + orientation6.size()),
         kLeftOut, ""},
        {"UTF-16", Utf16LittleEndian(whole), kLeftOut, ""},
        {"text before the packet", "x" + whole, kLeftOut, ""},
        {"a NUL byte", std::string(whole).insert(whole.find("<rdf:RDF"), 1, '\0'), kLeftOut, ""},
        {"cut short before any orientation", whole.substr(0, whole.find("<rdf:RDF")), kSameBytes,
         ""},
        {"longer than a JPEG segment holds",
         Packet(orientation6, "<dc:source>" + longText + "</dc:source>"), kLeftOut, ""},
        {"longer than a JPEG segment holds, without an orientation",
         Packet("", "<dc:source>" + longText + "</dc:source>"), kSameBytes, ""},
    };
    TempFolder folder;
    std::vector<std::string> uprightFiles;
    std::vector<std::string> uprightDescriptions;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        twExivData data = TurnRightToShow();
        data.xmpPacket = c.packet;
        twExiv metadata(data);
        ReportCounter::Install();
        metadata.SetOrientationUpright();
        const std::string& after = metadata.GetData()->xmpPacket;
        int16_t exif = 0;
        ASSERT_TRUE(metadata.GetExifShort(274, exif));
        EXPECT_EQ(exif, 1);
        switch (c.outcome) {
        case kUpright:
            EXPECT_NE(after, c.packet);
            EXPECT_EQ(LeftOutWarnings(), 0);
            uprightFiles.push_back(folder / (std::to_string(uprightFiles.size()) + ".xmp"));
            WriteWholeFile(uprightFiles.back(), after);
            uprightDescriptions.push_back(c.description);
            break;
        case kSameBytes:
            EXPECT_EQ(after, c.packet);
            EXPECT_EQ(LeftOutWarnings(), 0);
            break;
        case kLeftOut:
            EXPECT_EQ(after, "");
            EXPECT_EQ(LeftOutWarnings(), 1);
            break;
        }
    }
    const auto table = ExifToolTable(
        uprightFiles, {"XMP-tiff:Orientation", "XMP-xmp:CreatorTool", "XMP-dc:Description"});
    ASSERT_EQ(table.size(), uprightFiles.size()) << "exiftool reads every packet";
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(uprightFiles[i]);
        EXPECT_EQ(table[i], (std::vector<std::string>{"1", "UserTool", uprightDescriptions[i]}));
    }
}

// A packet that fits a JPEG segment with little room to spare, as the keywords of a photo
// library fill it, one array item after another with no line breaks.
std::string KeywordPacket(const std::string& orientation, int keywords) {
    std::string items;
    for (int i = 0; i < keywords; ++i) {
        char item[32];
        std::snprintf(item, sizeof item, "<rdf:li>kw%04d</rdf:li>", i);
        items += item;
    }
    return Packet(orientation, "<dc:subject><rdf:Bag>" + items + "</rdf:Bag></dc:subject>");
}

// Only the value changes: the packet keeps its size, so a packet that fitted its segment still
// fits, and every other byte, so each property keeps the namespace its prefix was bound to
// where it stands, even a prefix bound to two namespaces in two descriptions.
TEST_F(twExivOrientationTest, OnlyTheValueOfTheOrientationChanges) {
    const std::string twoBindings =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
        "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        "<rdf:Description rdf:about=\"\" xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\">"
        "<tiff:Orientation>6</tiff:Orientation></rdf:Description>"
        "<rdf:Description rdf:about=\"\" xmlns:foo=\"http://example.com/alpha/\">"
        "<foo:Aval>alpha-value</foo:Aval></rdf:Description>"
        "<rdf:Description rdf:about=\"\" xmlns:foo=\"http://example.com/beta/\">"
        "<foo:Bval>beta-value</foo:Bval></rdf:Description>"
        "</rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>";
    const std::string nearlyFull = KeywordPacket("tiff:Orientation=\"6\"", 2800);
    ASSERT_GT(nearlyFull.size(), 64700u);
    ASSERT_LE(nearlyFull.size(), 65504u);
    const struct {
        const char* label;
        std::string packet;
        std::string stated; // the statement before and after the change
        std::string upright;
    } cases[] = {
        {"a packet that nearly fills its segment", nearlyFull, "tiff:Orientation=\"6\"",
         "tiff:Orientation=\"1\""},
        {"a prefix bound to two namespaces", twoBindings, "<tiff:Orientation>6<",
         "<tiff:Orientation>1<"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        twExivData data = TurnRightToShow();
        data.xmpPacket = c.packet;
        twExiv metadata(data);
        metadata.SetOrientationUpright();
        std::string expected = c.packet;
        expected.replace(expected.find(c.stated), c.stated.size(), c.upright);
        EXPECT_EQ(metadata.GetData()->xmpPacket, expected);
        EXPECT_EQ(LeftOutWarnings(), 0);
    }
}

// An extension that states the orientation is set upright by the same rules, and gets the GUID
// of its new bytes, which its packet names in place of the old one; one whose orientation
// cannot be set is left out with the packet's name of it, said. An extension without an
// orientation keeps its bytes and its GUID.
TEST_F(twExivOrientationTest, TheExtensionStandsUprightUnderItsNewGuid) {
    const std::string note = "xmlns:xmpNote=\"http://ns.adobe.com/xmp/note/\" ";
    auto named = [&note](const std::string& orientation, const std::string& guid) {
        return Packet(note + "tiff:Orientation=\"" + orientation + "\" xmpNote:HasExtendedXMP=\"" +
                      guid + "\"");
    };
    const std::string unnamed = Packet(note + "tiff:Orientation=\"1\"");
    const std::string longText(100000, 'x');
    const std::string body = "<dc:source>" + longText + "</dc:source>";
    const std::string stating = Packet("tiff:Orientation=\"8\"", body);
    const std::string silent = Packet("", body);
    const std::string asField =
        Packet("", body + "<dc:x rdf:parseType=\"Resource\"><tiff:Orientation>8</tiff:Orientation>"
                          "</dc:x>");
    const std::string uprightStating = Packet("tiff:Orientation=\"1\"", body);
    const struct {
        const char* label;
        std::string extension;
        std::string after; // empty: left out
    } cases[] = {
        {"stating an orientation", stating, uprightStating},
        {"stating none", silent, silent},
        {"stating it as a field", asField, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string guid = Md5UpperHex(c.extension.data(), c.extension.size());
        twExivData data = TurnRightToShow();
        data.xmpPacket = named("6", guid);
        data.xmpExtension = c.extension;
        twExiv metadata(data);
        ReportCounter::Install();
        metadata.SetOrientationUpright();
        const twExivData& after = *metadata.GetData();
        EXPECT_EQ(after.xmpExtension, c.after);
        if (c.after.empty()) {
            EXPECT_EQ(after.xmpPacket, unnamed);
            EXPECT_EQ(ReportCounter::leftOutTexts,
                      std::vector<std::string>{"The extended XMP cannot be read to set its "
                                               "orientation upright and is left out."});
        } else {
            EXPECT_EQ(after.xmpPacket, named("1", Md5UpperHex(c.after.data(), c.after.size())));
            EXPECT_TRUE(ReportCounter::leftOutTexts.empty());
        }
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
