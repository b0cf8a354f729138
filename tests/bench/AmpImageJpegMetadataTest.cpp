// amp-image saves of JPEG files with Exif, IPTC and XMP, read back with readers of their own: the
// segments, the Exif image directory and the IPTC datasets from the JPEG, TIFF and Photoshop
// layouts, and the XMP by its meaning with exiftool.

#include "support/ExifTool.h"
#include "support/JpegSegments.h"
#include "support/Md5Sum.h"
#include "support/OrientedJpeg.h"
#include "support/ToolRun.h"
#include "support/XmlNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace {

namespace js = jpegsegments;

constexpr uint16_t kTagMake = 0x010F;
constexpr uint16_t kTagOrientation = 0x0112;
const std::string kCaption = "A caption kept whatever the XMP holds";
const std::string kTiffNamespace = "http://ns.adobe.com/tiff/1.0/";
const std::string kOrientationLeftOut =
    "The XMP packet cannot be read to set its orientation upright and is left out.";

// How often the text stands in what a tool printed.
int CountOf(const std::string& printed, const std::string& text) {
    int count = 0;
    for (size_t at = printed.find(text); at != std::string::npos; at = printed.find(text, at + 1))
        ++count;
    return count;
}

// Exif as a camera writes it: its make and the orientations given, in IFD0.
std::string ExifSegment(const std::vector<uint16_t>& orientations) {
    std::vector<js::IfdEntry> entries = {js::TextEntry(kTagMake, "UserCamera")};
    for (const uint16_t orientation : orientations)
        entries.push_back(js::ShortEntry(kTagOrientation, orientation));
    return js::Segment(js::kApp1, js::kExifSignature + js::LittleEndianTiff(entries));
}

std::string IptcSegment() {
    return js::Segment(js::kApp13, js::PhotoshopIptcPayload(js::IptcDatasets({{120, kCaption}})));
}

// A packet with the TIFF namespace under the prefix given, the creator tool, the attributes
// and the body of its description.
std::string Packet(const std::string& attributes, const std::string& body = "",
                   const std::string& tiffPrefix = "tiff") {
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
           "<rdf:Description rdf:about=\"\" xmlns:" +
           tiffPrefix + "=\"" + kTiffNamespace +
           "\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
           "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:CreatorTool=\"UserTool\" " +
           attributes + ">" + body +
           "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
}

std::string XmpSegment(const std::string& packet) {
    return js::Segment(js::kApp1, js::kXmpSignature + packet);
}

// A directory that would begin past the end of its block, as a tool that cut the segment short
// leaves it.
std::string CutShortExifSegment() {
    std::string tiff("II*\0", 4);
    js::PutLittleEndian32(tiff, 0x40);
    js::PutLittleEndian16(tiff, 1);
    return js::Segment(js::kApp1, js::kExifSignature + tiff);
}

const std::string kOrientation6 = "tiff:Orientation=\"6\"";
const std::string kDescription = "set tiff:Orientation='5' here";

enum class XmpAfterTurning { kUpright, kLeftOut };

struct MetadataCase {
    const char* name;
    std::string segments;
    std::string packet;
    std::vector<std::string> sourceOrientations; // of IFD0, as the source states them
    bool exif;                                   // whether the output has an Exif segment
    XmpAfterTurning turned;
    const char* description; // dc:description of the turned output's XMP
};

std::vector<MetadataCase> Cases() {
    const std::string whole = Packet(kOrientation6);
    const std::string twice = Packet(kOrientation6, "<tiff:Orientation>6</tiff:Orientation>");
    const std::string cutShort = whole.substr(0, whole.find(kOrientation6) + kOrientation6.size());
    const std::string withText =
        Packet(kOrientation6, "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">" +
                                  kDescription + "</rdf:li></rdf:Alt></dc:description>");
    const std::string otherPrefix = Packet("t:Orientation=\"6\"", "", "t");
    return {
        {"unparsable-xmp",
         ExifSegment({6}) + IptcSegment() + XmpSegment(twice),
         twice,
         {"6"},
         true,
         XmpAfterTurning::kLeftOut,
         ""},
        {"truncated-xmp",
         ExifSegment({6}) + IptcSegment() + XmpSegment(cutShort),
         cutShort,
         {"6"},
         true,
         XmpAfterTurning::kLeftOut,
         ""},
        {"xmp-only", XmpSegment(whole), whole, {}, false, XmpAfterTurning::kUpright, "-"},
        {"two-orientations",
         ExifSegment({6, 8}) + IptcSegment() + XmpSegment(whole),
         whole,
         {"6", "8"},
         true,
         XmpAfterTurning::kUpright,
         "-"},
        {"orientation-text",
         ExifSegment({6}) + IptcSegment() + XmpSegment(withText),
         withText,
         {"6"},
         true,
         XmpAfterTurning::kUpright,
         kDescription.c_str()},
        {"other-prefix",
         ExifSegment({6}) + IptcSegment() + XmpSegment(otherPrefix),
         otherPrefix,
         {"6"},
         true,
         XmpAfterTurning::kUpright,
         "-"},
        {"malformed-exif",
         CutShortExifSegment() + IptcSegment() + XmpSegment(whole),
         whole,
         {},
         false,
         XmpAfterTurning::kUpright,
         "-"},
    };
}

bool HasIptc(const MetadataCase& c) {
    return c.segments.find(js::kPhotoshopSignature) != std::string::npos;
}

class AmpImageJpegMetadataTest : public ::testing::Test {
protected:
    void SetUp() override {
        tool_ = std::string(AMP_BINARY_DIR) + "/bench/amp-image";
        ASSERT_TRUE(std::filesystem::exists(tool_)) << "build the amp-image target first";
        std::filesystem::create_directory(folder_ / "out");
    }

    RunResult Run(const std::string& arguments) {
        return RunTool(tool_, arguments, folder_.Path());
    }
    // Saves the input into the folder out as a JPEG of the same size, turned a quarter to the
    // right or untouched.
    RunResult Save(const std::string& input, const std::string& name, bool turned) {
        return Run("resize -i '" + input + "' -d '" + (folder_ / "out") + "' -o '" + name +
                   "' -f jpg -w 100% -ow" + (turned ? " --rotate=90" : ""));
    }
    std::string Out(const std::string& name) const { return folder_ / ("out/" + name); }

    std::string tool_;
    TempFolder folder_;
};

// Each block goes in on its own: Exif and IPTC whatever the XMP holds, an XMP packet alone, a
// packet that cannot be parsed byte for byte, and in a turned image every stated orientation
// upright, found by meaning. A turned image's packet that cannot be parsed but may state an
// orientation is left out with a warning, so that no reader turns the picture again.
TEST_F(AmpImageJpegMetadataTest, EachBlockIsCarriedOnItsOwnAndTurnedImagesStandUpright) {
    std::vector<std::string> uprightFiles;
    std::vector<const char*> uprightDescriptions;
    for (const MetadataCase& c : Cases()) {
        for (const bool turned : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (turned ? ", turned" : ", untouched"));
            const std::string input = folder_ / (std::string(c.name) + ".jpg");
            orientedjpeg::WritePictureWith(input, c.segments);
            const std::string name = std::string(c.name) + (turned ? "-turned.jpg" : ".jpg");
            const RunResult result = Save(input, name, turned);
            ASSERT_EQ(result.status, 0) << result.err;
            const bool leftOut = turned && c.turned == XmpAfterTurning::kLeftOut;
            EXPECT_EQ(result.err.find(kOrientationLeftOut) != std::string::npos, leftOut)
                << result.err;

            const std::vector<js::FileSegment> segments =
                js::HeaderSegments(ReadWholeFile(Out(name)));
            const std::string tiff = js::ExifTiff(segments);
            EXPECT_EQ(js::HasPayload(segments, js::kApp1, js::kExifSignature), c.exif);
            if (c.exif) {
                EXPECT_EQ(js::Ifd0Values(tiff, kTagMake),
                          std::vector<std::string>{std::string("UserCamera\0", 11)});
                const std::vector<std::string> upright(c.sourceOrientations.size(), "1");
                EXPECT_EQ(js::Ifd0Values(tiff, kTagOrientation),
                          turned ? upright : c.sourceOrientations);
            }
            const auto iptc = js::IptcValues(js::IptcOfResources(js::PhotoshopResources(segments)));
            const bool captioned =
                std::find(iptc.begin(), iptc.end(),
                          std::make_pair(std::string("2:120"), kCaption)) != iptc.end();
            EXPECT_EQ(captioned, HasIptc(c));

            const bool hasXmp = js::HasPayload(segments, js::kApp1, js::kXmpSignature);
            EXPECT_EQ(hasXmp, !leftOut);
            if (!turned) {
                EXPECT_EQ(js::XmpPacket(segments), c.packet) << "carried byte for byte";
            } else if (!leftOut) {
                uprightFiles.push_back(Out(name));
                uprightDescriptions.push_back(c.description);
            }
        }
    }
    const auto table = ExifToolTable(
        uprightFiles, {"XMP-tiff:Orientation", "XMP-xmp:CreatorTool", "XMP-dc:Description"});
    ASSERT_EQ(table.size(), uprightFiles.size()) << "exiftool reads every output";
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(uprightFiles[i]);
        EXPECT_EQ(table[i], (std::vector<std::string>{"1", "UserTool", uprightDescriptions[i]}));
    }
}

// A few stray bytes ahead of a segment, as a photo editor leaves them before its XMP, or tens of
// thousands of markers that stand alone or of empty segments: the decoder passes over them, and
// so do the reading and the save, which carry every block behind them.
TEST_F(AmpImageJpegMetadataTest, EveryBlockBehindStrayBytesIsCarried) {
    const std::string stray(16, '\0');
    const std::string packet = Packet("");
    const std::string restartMarkers = js::RestartMarkers(70000);
    const std::string emptyComments = js::EmptySegments(0xFE, 70000);
    const struct {
        const char* name;
        std::string segments;
    } cases[] = {
        {"after-jfif", stray + ExifSegment({}) + XmpSegment(packet) + IptcSegment()},
        {"before-xmp", ExifSegment({}) + IptcSegment() + stray + XmpSegment(packet)},
        {"restart-markers", restartMarkers + ExifSegment({}) + XmpSegment(packet) + IptcSegment()},
        {"empty-comments", emptyComments + ExifSegment({}) + XmpSegment(packet) + IptcSegment()},
    };
    std::vector<std::string> outputs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = folder_ / (std::string(c.name) + ".jpg");
        orientedjpeg::WritePictureWith(input, c.segments);
        const auto info = InfoFields(Run("info '" + input + "'").out);
        EXPECT_EQ(info.at("exif"), "1");
        EXPECT_EQ(info.at("iptc"), "1");
        EXPECT_EQ(info.at("xmp"), std::to_string(packet.size()));

        const std::string name = std::string(c.name) + ".jpg";
        const RunResult result = Save(input, name, false);
        ASSERT_EQ(result.status, 0) << result.err;
        const std::vector<js::FileSegment> segments = js::HeaderSegments(ReadWholeFile(Out(name)));
        EXPECT_EQ(js::Ifd0Values(js::ExifTiff(segments), kTagMake),
                  std::vector<std::string>{std::string("UserCamera\0", 11)});
        EXPECT_EQ(js::IptcValues(js::IptcOfResources(js::PhotoshopResources(segments))),
                  (std::vector<std::pair<std::string, std::string>>{{"2:120", kCaption}}));
        EXPECT_EQ(js::XmpPacket(segments), packet);
        outputs.push_back(Out(name));
    }
    const auto table =
        ExifToolTable(outputs, {"EXIF:Make", "IPTC:Caption-Abstract", "XMP-xmp:CreatorTool"});
    ASSERT_EQ(table.size(), outputs.size()) << "exiftool reads every output";
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(outputs[i]);
        EXPECT_EQ(table[i], (std::vector<std::string>{"UserCamera", kCaption, "UserTool"}));
    }
}

// Found by a review of saves from TIFF files: IFD0 of a TIFF, and of some cameras' Exif, says
// how the pixels are stored, which a JPEG's own segments say for its pixels. Exif records none
// of it in a JPEG, and the output stated the source's: a 32-pixel wide JPEG of a 16-bit Deflate
// TIFF said 64 pixels, 16 bits and Deflate. Only these are left out; the rest of IFD0 is carried.
TEST_F(AmpImageJpegMetadataTest, TheSourcesStorageIsLeftOutOfTheJpegsExif) {
    const std::set<uint16_t> storageTags = {256, 257, 258, 259, 262, 266, 273, 277, 278, 279,
                                            284, 317, 322, 323, 324, 325, 338, 339, 530};
    const std::vector<js::IfdEntry> camera = {
        js::ShortEntry(256, 4000),
        js::ShortEntry(257, 3000),
        {258, 3, 3, std::string("\x08\0\x08\0\x08\0", 6)},
        js::ShortEntry(259, 6),
        js::ShortEntry(262, 2),
        js::TextEntry(kTagMake, "UserCamera"),
        js::ShortEntry(277, 3),
        js::ShortEntry(284, 1),
        {530, 3, 2, std::string("\x02\0\x01\0", 4)},
    };
    const std::string cameraJpeg = folder_ / "camera.jpg";
    orientedjpeg::WritePictureWith(
        cameraJpeg, js::Segment(js::kApp1, js::kExifSignature + js::LittleEndianTiff(camera)));
    const struct {
        const char* name;
        std::string input;
        uint16_t keptTag;
        std::string keptValue;
        const char* width;
    } cases[] = {
        {"camera", cameraJpeg, kTagMake, std::string("UserCamera\0", 11), "20"},
        {"tiff", std::string(AMP_SAMPLES_DIR) + "/16bit.MM.deflate.tif", 269,
         std::string("12bit.MM.cropped.tif\0", 21), "32"},
    };
    std::vector<std::string> outputs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string(c.name) + ".jpg";
        const RunResult result = Run("resize -i '" + c.input + "' -d '" + (folder_ / "out") +
                                     "' -o '" + name + "' -f jpg -w 50% -ow");
        ASSERT_EQ(result.status, 0) << result.err;
        const std::string tiff = js::ExifTiff(js::HeaderSegments(ReadWholeFile(Out(name))));
        std::vector<uint16_t> stated;
        for (const js::IfdEntry& entry : js::Ifd0Entries(tiff))
            if (storageTags.count(entry.tag) != 0)
                stated.push_back(entry.tag);
        EXPECT_EQ(stated, std::vector<uint16_t>{});
        EXPECT_EQ(js::Ifd0Values(tiff, c.keptTag), std::vector<std::string>{c.keptValue});
        outputs.push_back(Out(name));
    }
    const auto table = ExifToolTable(
        outputs, {"IFD0:ImageWidth", "IFD0:BitsPerSample", "IFD0:Compression", "File:ImageWidth"});
    ASSERT_EQ(table.size(), outputs.size()) << "exiftool reads every output";
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(outputs[i]);
        EXPECT_EQ(table[i], (std::vector<std::string>{"-", "-", "-", cases[i].width}));
    }
}

// A packet that fits its segment with little room to spare, keywords one after another as a
// photo library writes them: turned, it is carried with its orientation upright, still fitting.
TEST_F(AmpImageJpegMetadataTest, ATurnedPacketThatFittedIsCarriedUpright) {
    std::string keywords;
    std::string listed;
    for (int i = 0; i < 2800; ++i) {
        char keyword[8];
        std::snprintf(keyword, sizeof keyword, "kw%04d", i);
        keywords += std::string("<rdf:li>") + keyword + "</rdf:li>";
        listed += (listed.empty() ? "" : ", ") + std::string(keyword);
    }
    const std::string packet = Packet(
        kOrientation6, "<dc:subject><rdf:Bag>" + keywords +
                           "</rdf:Bag></dc:subject><dc:description><rdf:Alt><rdf:li "
                           "xml:lang=\"x-default\">my words</rdf:li></rdf:Alt></dc:description>");
    ASSERT_GT(packet.size(), 64800u);
    ASSERT_LE(packet.size(), 65504u);
    const std::string input = folder_ / "keywords.jpg";
    orientedjpeg::WritePictureWith(input, ExifSegment({6}) + XmpSegment(packet));
    const RunResult result = Save(input, "keywords.jpg", true);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::string written =
        js::XmpPacket(js::HeaderSegments(ReadWholeFile(Out("keywords.jpg"))));
    EXPECT_EQ(written.size(), packet.size());
    const auto table = ExifToolTable(
        {Out("keywords.jpg")}, {"XMP-tiff:Orientation", "XMP-dc:Description", "XMP-dc:Subject"});
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0], (std::vector<std::string>{"1", "my words", listed}));
}

// RDF binds a prefix where it stands: two descriptions may bind one prefix to two namespaces.
// Turned, each property keeps its own namespace, read apart from the program by expat.
TEST_F(AmpImageJpegMetadataTest, ATurnedPacketKeepsEachPropertysNamespace) {
    const std::string packet =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
        "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        "<rdf:Description rdf:about=\"\" xmlns:tiff=\"" +
        kTiffNamespace +
        "\"><tiff:Orientation>6</tiff:Orientation></rdf:Description>"
        "<rdf:Description rdf:about=\"\" xmlns:foo=\"http://example.com/alpha/\">"
        "<foo:Aval>alpha-value</foo:Aval></rdf:Description>"
        "<rdf:Description rdf:about=\"\" xmlns:foo=\"http://example.com/beta/\">"
        "<foo:Bval>beta-value</foo:Bval></rdf:Description>"
        "</rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>";
    const std::string input = folder_ / "prefixes.jpg";
    orientedjpeg::WritePictureWith(input, XmpSegment(packet));
    const RunResult result = Save(input, "prefixes.jpg", true);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string written =
        js::XmpPacket(js::HeaderSegments(ReadWholeFile(Out("prefixes.jpg"))));
    const std::set<std::string> names = xmlnames::ExpandedNames(written);
    EXPECT_EQ(names.count("{http://example.com/alpha/}Aval"), 1u);
    EXPECT_EQ(names.count("{http://example.com/beta/}Bval"), 1u);
    EXPECT_EQ(names.count("{http://example.com/beta/}Aval"), 0u);
    const auto table = ExifToolTable({Out("prefixes.jpg")}, {"XMP-tiff:Orientation"});
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0], std::vector<std::string>{"1"});
}

// XMP longer than a segment: the main packet names its extension, whose pieces follow in
// segments of their own. Saved, the extension is carried whole, also turned, where an
// orientation it states becomes upright, always under the GUID of the bytes written; exiftool
// joins it with its packet again. Pieces that cannot be joined, or a packet that names two, are
// left out with every statement of the packet's name of them, said once.
TEST_F(AmpImageJpegMetadataTest, AnExtendedPacketIsCarriedWholeOrItsNameTakenOut) {
    const std::string note = "xmlns:xmpNote=\"http://ns.adobe.com/xmp/note/\" ";
    std::string text = "ExtendedStart";
    for (int i = 0; i < 12000; ++i)
        text += " word" + std::to_string(i % 10);
    text += " ExtendedEnd";
    const std::string extension =
        Packet(kOrientation6, "<dc:description><rdf:Alt><rdf:li "
                              "xml:lang=\"x-default\">" +
                                  text + "</rdf:li></rdf:Alt></dc:description>");
    std::string uprightExtension = extension;
    uprightExtension.replace(uprightExtension.find(kOrientation6), kOrientation6.size(),
                             "tiff:Orientation=\"1\"");
    WriteWholeFile(folder_ / "extension.xmp", extension);
    WriteWholeFile(folder_ / "upright.xmp", uprightExtension);
    const std::string guid = Md5Sum(folder_ / "extension.xmp");
    const std::string uprightGuid = Md5Sum(folder_ / "upright.xmp");
    auto naming = [&note](const std::string& named) {
        return Packet(note + kOrientation6 + " xmpNote:HasExtendedXMP=\"" + named + "\"");
    };
    // The name stated once more, in a description of its own. The metadata library refuses a
    // property stated twice, so the orientation is left to the extension: read to turn it, the
    // packet would be left out.
    auto namingTwice = [&](const std::string& first, const std::string& second) {
        const std::string packet = Packet(note + "xmpNote:HasExtendedXMP=\"" + first + "\"");
        return std::string(packet).insert(packet.find("</rdf:RDF>"),
                                          "<rdf:Description rdf:about=\"\" " + note +
                                              "xmpNote:HasExtendedXMP=\"" + second + "\"/>");
    };
    const std::string pieces = js::XmpExtensionSegments(extension, guid, 65000);
    const std::string firstPiece = pieces.substr(0, pieces.find(js::kXmpExtensionSignature, 1) - 4);
    const std::string otherGuid = "0123456789ABCDEF0123456789ABCDEF";
    const std::string otherPieces = js::XmpExtensionSegments(extension, otherGuid, 65000);
    // Three pieces, the second overlapping the first with other bytes, which the join keeps.
    const size_t changedAt = 30100;
    std::string changedExtension = extension;
    changedExtension.replace(changedAt, 10, "XXXXXXXXXX");
    std::string changedText = text;
    changedText.replace(changedAt - extension.find(text), 10, "XXXXXXXXXX");
    WriteWholeFile(folder_ / "changed.xmp", changedExtension);
    const std::string changedGuid = Md5Sum(folder_ / "changed.xmp");
    std::string overlappingPieces;
    for (const auto& [at, bytes] : std::vector<std::pair<uint32_t, std::string>>{
             {0, extension.substr(0, 40000)},
             {30000, changedExtension.substr(30000, 40000)},
             {70000, extension.substr(70000)}}) {
        std::string payload = js::kXmpExtensionSignature + guid;
        js::PutBigEndian32(payload, static_cast<uint32_t>(extension.size()));
        js::PutBigEndian32(payload, at);
        overlappingPieces += js::Segment(js::kApp1, payload + bytes);
    }
    const std::string leftOut = "The extended XMP cannot be read and is left out.";
    const struct {
        const char* name;
        std::string segments;
        bool turned;
        std::string extension;   // what the output carries
        std::string guid;        // that its packet names; "-" for none
        std::string description; // the extension's; "-" for none
        const char* orientation; // that the XMP states; "-" for none
    } cases[] = {
        {"untouched", XmpSegment(naming(guid)) + pieces, false, extension, guid, text, "6"},
        {"turned", XmpSegment(naming(guid)) + pieces, true, uprightExtension, uprightGuid, text,
         "1"},
        {"a piece missing", XmpSegment(naming(guid)) + firstPiece, false, "", "-", "-", "6"},
        {"a GUID not its digest", XmpSegment(naming(otherGuid)) + otherPieces, false, extension,
         guid, text, "6"},
        {"pieces that overlap and differ", XmpSegment(naming(guid)) + overlappingPieces, false,
         changedExtension, changedGuid, changedText, "6"},
        {"one GUID named twice", XmpSegment(namingTwice(guid, guid)) + pieces, false, extension,
         guid, text, "6"},
        {"one GUID named twice, turned", XmpSegment(namingTwice(guid, guid)) + pieces, true,
         uprightExtension, uprightGuid, text, "1"},
        {"two GUIDs named", XmpSegment(namingTwice(guid, otherGuid)) + pieces + otherPieces, false,
         "", "-", "-", "-"},
        {"two GUIDs named, turned", XmpSegment(namingTwice(guid, otherGuid)) + pieces + otherPieces,
         true, "", "-", "-", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = folder_ / (std::string(c.name) + ".jpg");
        orientedjpeg::WritePictureWith(input, ExifSegment({6}) + c.segments);
        const RunResult result = Save(input, std::string(c.name) + ".jpg", c.turned);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(CountOf(result.err, leftOut), c.extension.empty() ? 1 : 0) << result.err;

        const std::string output = Out(std::string(c.name) + ".jpg");
        const std::vector<js::FileSegment> segments = js::HeaderSegments(ReadWholeFile(output));
        std::string joined;
        for (const js::XmpExtensionPiece& piece : js::XmpExtensionPieces(segments)) {
            EXPECT_EQ(piece.guid, c.guid);
            EXPECT_EQ(piece.offset, joined.size());
            joined += piece.bytes;
        }
        EXPECT_EQ(joined, c.extension);
        const auto table =
            ExifToolTable({output}, {"XMP-xmpNote:HasExtendedXMP", "XMP-xmp:CreatorTool",
                                     "XMP-tiff:Orientation", "XMP-dc:Description"});
        ASSERT_EQ(table.size(), 1u);
        EXPECT_EQ(table[0],
                  (std::vector<std::string>{c.guid, "UserTool", c.orientation, c.description}));
    }
}

// The names the folder's files were made or opened under while it was watched.
class FolderWatch {
public:
    explicit FolderWatch(const std::string& folder) {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0)
            inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_OPEN | IN_MOVED_TO);
    }
    ~FolderWatch() {
        if (fd_ >= 0)
            close(fd_);
    }
    bool IsWatching() const { return fd_ >= 0; }
    std::set<std::string> Names() {
        std::set<std::string> names;
        alignas(inotify_event) char buffer[65536];
        ssize_t count;
        while ((count = read(fd_, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < count;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0)
                    names.insert(event->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return names;
    }

private:
    int fd_ = -1;
};

// The metadata goes in through the save's own file: besides the target, the one temporary file
// is all the save makes or opens in the folder, and the target is all it leaves.
TEST_F(AmpImageJpegMetadataTest, ASaveWithMetadataTouchesNoFileButItsOwn) {
    const std::string input = folder_ / "photo.jpg";
    orientedjpeg::WritePictureWith(input, ExifSegment({6}) + IptcSegment() +
                                              XmpSegment(Packet(kOrientation6)));
    for (const bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "turned" : "untouched");
        std::filesystem::remove_all(folder_ / "out");
        std::filesystem::create_directory(folder_ / "out");
        FolderWatch watch(folder_ / "out");
        ASSERT_TRUE(watch.IsWatching());
        const RunResult result = Save(input, "photo.jpg", turned);
        ASSERT_EQ(result.status, 0) << result.err;
        std::set<std::string> touched = watch.Names();
        EXPECT_EQ(touched.erase("photo.jpg"), 1u);
        EXPECT_EQ(touched.size(), 1u) << "made or opened: " << ::testing::PrintToString(touched);
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(folder_ / "out"))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"photo.jpg"});
        const std::vector<js::FileSegment> segments =
            js::HeaderSegments(ReadWholeFile(Out("photo.jpg")));
        std::vector<std::string> kinds = js::SegmentKinds(segments);
        kinds.resize(4);
        EXPECT_EQ(kinds, (std::vector<std::string>{"JFIF", "Exif", "XMP", "Photoshop"}));
    }
}

// The file is read for its description, its metadata and its rows, and each read meets the
// same damage: what a save leaves out, and what the metadata library notes, is printed once.
TEST_F(AmpImageJpegMetadataTest, EachWarningOfASaveIsPrintedOnce) {
    // ImageDescription, the first entry, says its text lies far outside the block.
    std::string outside = js::LittleEndianTiff(
        {js::TextEntry(0x010E, "a description"), js::TextEntry(kTagMake, "UserCamera")});
    outside.replace(8 + 2 + 8, 4, std::string("\x00\xFF\xFF\x7F", 4));
    const struct {
        const char* name;
        std::string segments;
        const char* expected; // a line that stderr holds
    } cases[] = {
        {"cut-short", CutShortExifSegment() + XmpSegment(Packet("")),
         "The Exif data cannot be read and is left out."},
        {"outside", js::Segment(js::kApp1, js::kExifSignature + outside), "entry 0x010e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = folder_ / (std::string(c.name) + ".jpg");
        orientedjpeg::WritePictureWith(input, c.segments);
        const RunResult result = Save(input, std::string(c.name) + ".jpg", false);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.err.find(c.expected), std::string::npos) << result.err;
        std::istringstream lines(result.err);
        std::set<std::string> seen;
        for (std::string line; std::getline(lines, line);)
            EXPECT_TRUE(seen.insert(line).second) << "printed again: " << line;
    }
}

// A disk that fills while the markers are written fails the save as any short write does: no
// target, and nothing else, is left.
TEST_F(AmpImageJpegMetadataTest, AFullDiskWhileTheMetadataIsWrittenFailsTheSave) {
    const std::string input = folder_ / "photo.jpg";
    // Far more metadata than the 20 KiB the file may take; the picture itself takes 2 KiB.
    orientedjpeg::WritePictureWith(
        input, ExifSegment({6}) +
                   XmpSegment(Packet(kOrientation6,
                                     "<dc:source>" + std::string(60000, 'x') + "</dc:source>")));
    // The limit is in blocks of 512 or 1024 bytes, as the shell counts them; either is too
    // little. Writing beyond it fails instead of ending the program.
    const std::string limited = "trap '' XFSZ; ulimit -f 40; " + tool_;
    const RunResult result = RunTool(limited,
                                     "resize -i '" + input + "' -d '" + (folder_ / "out") +
                                         "' -o photo.jpg -f jpg -w 100% -ow",
                                     folder_.Path());
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_FALSE(result.err.empty());
    EXPECT_TRUE(std::filesystem::is_empty(folder_ / "out"));
}

} // namespace
