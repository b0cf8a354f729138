/*
 * Checks how an XMP packet names its extension. The GUID is the MD5 of the extension's bytes in
 * upper-case hex. NamedXmpExtension reads the HasExtendedXMP statement, RenameXmpExtension and
 * DropXmpExtensionName change or remove it where it stands, and NameXmpExtensionByDigest sets it
 * to the digest. A packet that cannot be parsed gives no name and is left unchanged.
 */
#include "imagelib/codecs/XmpExtension.h"

#include "imagelib/Md5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kGuid = "0123456789ABCDEF0123456789ABCDEF";
const std::string kNewGuid = "FEDCBA9876543210FEDCBA9876543210";
const std::string kNote = "http://ns.adobe.com/xmp/note/";

// Wraps the given descriptions in the packet header, x:xmpmeta, rdf:RDF and the trailer.
std::string Packet(const std::string& description) {
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">" +
           description + "</rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
}

TEST(XmpExtensionTest, TheGuidIsTheDigestOfTheExtensionInCapitals) {
    const std::string extension = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>";
    EXPECT_EQ(XmpExtensionGuid(extension), Md5UpperHex(extension.data(), extension.size()));
    // The digest of "abc" is pinned to a fixed value in capitals.
    EXPECT_EQ(XmpExtensionGuid("abc"), "900150983CD24FB0D6963F7D28E17F72");
}

// The name is xmpNote:HasExtendedXMP by its namespace, as an attribute or an element; it is
// renamed and taken out in place, in every statement of it. Stated with two GUIDs, it names
// none, but both statements go when it is taken out.
TEST(XmpExtensionTest, ThePacketsNameOfItsExtensionIsReadRenamedAndTakenOut) {
    // Both prefixes are bound to the same note namespace, so a statement is recognised by its
    // namespace, not its prefix.
    const std::string about = "<rdf:Description rdf:about=\"\" xmlns:xmpNote=\"" + kNote + "\"";
    const std::string other = "<rdf:Description rdf:about=\"\" xmlns:n=\"" + kNote + "\"";
    const struct {
        const char* label;
        std::string description;
        std::string guid;
        std::string renamed;
        std::string dropped;
    } cases[] = {
        {"attribute", about + " xmpNote:HasExtendedXMP=\"" + kGuid + "\"/>", kGuid,
         about + " xmpNote:HasExtendedXMP=\"" + kNewGuid + "\"/>", about + "/>"},
        {"element", other + "><n:HasExtendedXMP>" + kGuid + "</n:HasExtendedXMP></rdf:Description>",
         kGuid, other + "><n:HasExtendedXMP>" + kNewGuid + "</n:HasExtendedXMP></rdf:Description>",
         other + "></rdf:Description>"},
        {"none", about + " xmpNote:Other=\"HasExtendedXMP\"/>", "",
         about + " xmpNote:Other=\"HasExtendedXMP\"/>",
         about + " xmpNote:Other=\"HasExtendedXMP\"/>"},
        {"two GUIDs",
         about + " xmpNote:HasExtendedXMP=\"" + kGuid + "\"/>" + other + "><n:HasExtendedXMP>" +
             kNewGuid + "</n:HasExtendedXMP></rdf:Description>",
         "",
         about + " xmpNote:HasExtendedXMP=\"" + kGuid + "\"/>" + other + "><n:HasExtendedXMP>" +
             kNewGuid + "</n:HasExtendedXMP></rdf:Description>",
         about + "/>" + other + "></rdf:Description>"},
        {"one GUID twice",
         about + " xmpNote:HasExtendedXMP=\"" + kGuid + "\"/>" + other + "><n:HasExtendedXMP>" +
             kGuid + "</n:HasExtendedXMP></rdf:Description>",
         kGuid,
         about + " xmpNote:HasExtendedXMP=\"" + kNewGuid + "\"/>" + other + "><n:HasExtendedXMP>" +
             kNewGuid + "</n:HasExtendedXMP></rdf:Description>",
         about + "/>" + other + "></rdf:Description>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string packet = Packet(c.description);
        // In "none", the text HasExtendedXMP appears only as a value of another attribute and
        // names nothing. With two different GUIDs no name is read and nothing is renamed, yet both
        // statements are dropped.
        EXPECT_EQ(NamedXmpExtension(packet), c.guid);
        std::string renamed = packet;
        EXPECT_EQ(RenameXmpExtension(renamed, kNewGuid), !c.guid.empty());
        EXPECT_EQ(renamed, Packet(c.renamed));
        std::string dropped = packet;
        // Dropping reports true exactly when the expected packet differs from the input.
        EXPECT_EQ(DropXmpExtensionName(dropped), c.dropped != c.description);
        EXPECT_EQ(dropped, Packet(c.dropped));
    }
}

// Readers that check the GUID take only an extension named by the digest of its bytes.
TEST(XmpExtensionTest, AnExtensionIsNamedByTheDigestOfItsBytes) {
    const std::string extension = "abc";
    const std::string digest = "900150983CD24FB0D6963F7D28E17F72";
    const std::string about = "<rdf:Description rdf:about=\"\" xmlns:xmpNote=\"" + kNote + "\"";
    auto naming = [&about](const std::string& guid) {
        return Packet(about + " xmpNote:HasExtendedXMP=\"" + guid + "\"/>");
    };
    const struct {
        const char* label;
        std::string packet;
        bool named;
        std::string expected;
    } cases[] = {
        {"another GUID", naming(kGuid), true, naming(digest)},
        {"its digest already", naming(digest), true, naming(digest)},
        {"none", Packet(about + "/>"), false, Packet(about + "/>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string packet = c.packet;
        EXPECT_EQ(NameXmpExtensionByDigest(packet, extension), c.named);
        EXPECT_EQ(packet, c.expected);
    }
}

// The packet is cut before </rdf:RDF>, so it cannot be parsed. Every call gives nothing and leaves
// the string untouched.
TEST(XmpExtensionTest, APacketThatCannotBeReadNamesNone) {
    std::string cutShort = Packet("<rdf:Description xmlns:xmpNote=\"" + kNote +
                                  "\" xmpNote:HasExtendedXMP=\"" + kGuid + "\"/>");
    cutShort.resize(cutShort.find("</rdf:RDF>"));
    EXPECT_EQ(NamedXmpExtension(cutShort), "");
    std::string changed = cutShort;
    EXPECT_FALSE(RenameXmpExtension(changed, kNewGuid));
    EXPECT_FALSE(DropXmpExtensionName(changed));
    EXPECT_EQ(changed, cutShort);
}

} // namespace
