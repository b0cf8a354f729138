#include "imagelib/codecs/XmpInPlace.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

const std::string kNamespace = "http://example.com/sought/";
const std::string kName = "P";

// A packet as writers lay it out: the wrapper, x:xmpmeta and rdf:RDF around the descriptions
// given, then the padding before the trailer.
std::string Packet(const std::string& descriptions, const std::string& padding = "\n") {
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">" +
           descriptions + "</rdf:RDF></x:xmpmeta>" + padding + "<?xpacket end=\"w\"?>";
}

std::optional<std::vector<XmpPropertyPlace>> Find(const std::string& packet) {
    return FindXmpProperty(packet, packet.size(), kNamespace, kName);
}

std::vector<std::string> Values(const std::vector<XmpPropertyPlace>& places) {
    std::vector<std::string> values;
    for (const XmpPropertyPlace& place : places)
        values.push_back(place.value);
    return values;
}

// Each plain statement of the property is found by its namespace, read as readers read it, and
// changed or taken out where it stands; the descriptions around it keep every other byte.
TEST(XmpInPlaceTest, PlainStatementsAreFoundByNamespaceAndChangedWhereTheyStand) {
    const std::string open = "<rdf:Description rdf:about=\"\" xmlns:n=\"" + kNamespace + "\"";
    const std::string close = "</rdf:Description>";
    const struct {
        const char* label;
        std::string descriptions;
        std::vector<std::string> values;
        std::string withOne; // every value replaced by "1"
        std::string without; // every statement taken out
        // Where "1" is longer than what it replaced, the line break before the trailer gives
        // way.
        bool grows = false;
    } cases[] = {
        {"attribute", open + " n:P=\"6\"/>", {"6"}, open + " n:P=\"1\"/>", open + "/>"},
        {"element",
         open + "><n:P>6</n:P>" + close,
         {"6"},
         open + "><n:P>1</n:P>" + close,
         open + ">" + close},
        {"another prefix, single quotes and spaces",
         "<rdf:Description xmlns:q='" + kNamespace + "'\n q:P = '6' />",
         {"6"},
         "<rdf:Description xmlns:q='" + kNamespace + "'\n q:P = '1' />",
         "<rdf:Description xmlns:q='" + kNamespace + "' />"},
        {"the prefix bound to two namespaces in two descriptions",
         "<rdf:Description xmlns:n=\"http://example.com/other/\"><n:P>7</n:P>" + close + open +
             "><n:P>6</n:P>" + close,
         {"6"},
         "<rdf:Description xmlns:n=\"http://example.com/other/\"><n:P>7</n:P>" + close + open +
             "><n:P>1</n:P>" + close,
         "<rdf:Description xmlns:n=\"http://example.com/other/\"><n:P>7</n:P>" + close + open +
             ">" + close},
        {"a character reference",
         open + " n:P=\"&#54;\"/>",
         {"6"},
         open + " n:P=\"1\"/>",
         open + "/>"},
        {"language and spaces",
         open + "><n:P xml:lang=\"x-default\"> 6 </n:P>" + close,
         {" 6 "},
         open + "><n:P xml:lang=\"x-default\">1</n:P>" + close,
         open + ">" + close},
        {"a section of characters",
         open + "><n:P><![CDATA[6]]></n:P>" + close,
         {"6"},
         open + "><n:P>1</n:P>" + close,
         open + ">" + close},
        {"an empty element",
         open + "><n:P/>" + close,
         {""},
         open + "><n:P>1</n:P>" + close,
         open + ">" + close,
         true},
        {"an empty attribute",
         open + " n:P=\"\"/>",
         {""},
         open + " n:P=\"1\"/>",
         open + "/>",
         true},
        {"text that reads like it",
         open + "><n:Q>n:P=\"6\"</n:Q>" + close,
         {},
         open + "><n:Q>n:P=\"6\"</n:Q>" + close,
         open + "><n:Q>n:P=\"6\"</n:Q>" + close},
        {"the value beside qualifiers",
         open + "><n:P rdf:parseType=\"Resource\"><rdf:value>6</rdf:value><n:Q>q</n:Q></n:P>" +
             close,
         {"6"},
         open + "><n:P rdf:parseType=\"Resource\"><rdf:value>1</rdf:value><n:Q>q</n:Q></n:P>" +
             close,
         open + ">" + close},
        {"the value of a value node",
         open + "><n:P>\n <rdf:Description><rdf:value>6</rdf:value><n:Q>q</n:Q>" +
             "</rdf:Description>\n</n:P>" + close,
         {"6"},
         open + "><n:P>\n <rdf:Description><rdf:value>1</rdf:value><n:Q>q</n:Q>" +
             "</rdf:Description>\n</n:P>" + close,
         open + ">" + close},
        {"the value attribute of a value node",
         open + "><n:P><rdf:Description rdf:value=\"6\" n:Q=\"q\"/></n:P>" + close,
         {"6"},
         open + "><n:P><rdf:Description rdf:value=\"1\" n:Q=\"q\"/></n:P>" + close,
         open + ">" + close},
        {"the value attribute of an empty property",
         open + "><n:P rdf:value=\"6\" n:Q=\"q\"/>" + close,
         {"6"},
         open + "><n:P rdf:value=\"1\" n:Q=\"q\"/>" + close,
         open + ">" + close},
        {"in two descriptions",
         open + " n:P=\"6\"/>" + open + "><n:Q>x</n:Q><n:P>8</n:P>" + close,
         {"6", "8"},
         open + " n:P=\"1\"/>" + open + "><n:Q>x</n:Q><n:P>1</n:P>" + close,
         open + "/>" + open + "><n:Q>x</n:Q>" + close},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string packet = Packet(c.descriptions);
        const std::optional<std::vector<XmpPropertyPlace>> places = Find(packet);
        ASSERT_TRUE(places.has_value());
        EXPECT_EQ(Values(*places), c.values);
        EXPECT_EQ(WithXmpValues(packet, *places, "1"), Packet(c.withOne, c.grows ? "" : "\n"));
        EXPECT_EQ(WithoutXmpStatements(packet, *places), Packet(c.without));
    }
}

// A packet that the search cannot read whole, or that states the property where a reader could
// take it for the property but the search cannot change it, gives nothing rather than a list
// that misses a statement.
TEST(XmpInPlaceTest, WhatCannotBeReadOrChangedInPlaceGivesNothing) {
    const std::string open = "<rdf:Description rdf:about=\"\" xmlns:n=\"" + kNamespace + "\"";
    const std::string close = "</rdf:Description>";
    const std::string whole = Packet(open + " n:P=\"6\"/>");
    std::string utf16;
    for (const char c : whole) {
        utf16 += c;
        utf16 += '\0';
    }
    const struct {
        const char* label;
        std::string packet;
    } cases[] = {
        {"cut short", whole.substr(0, whole.find("</rdf:RDF>"))},
        {"a document type",
         "<!DOCTYPE x:xmpmeta [<!ENTITY six \"6\">]>" + Packet(open + "><n:P>&six;</n:P>" + close)},
        {"a structure",
         Packet(open + "><n:P rdf:parseType=\"Resource\"><n:F>6</n:F></n:P>" + close)},
        {"an array", Packet(open + "><n:P><rdf:Seq><rdf:li>6</rdf:li></rdf:Seq></n:P>" + close)},
        {"a field of a structure",
         Packet(open + "><n:S rdf:parseType=\"Resource\"><n:P>6</n:P></n:S>" + close)},
        {"an attribute of an inner description",
         Packet(open + "><n:S><rdf:Description n:P=\"6\"/></n:S>" + close)},
        {"a resource", Packet(open + "><n:P rdf:resource=\"6\"/>" + close)},
        {"qualifiers without a value", Packet(open + "><n:P n:Q=\"q\"/>" + close)},
        {"two values", Packet(open + "><n:P rdf:parseType=\"Resource\"><rdf:value>6</rdf:value>" +
                              "<rdf:value>7</rdf:value></n:P>" + close)},
        {"text and a value node",
         Packet(open + "><n:P>6<rdf:Description rdf:value=\"7\"/></n:P>" + close)},
        {"UTF-16", utf16},
        {"text before it", "x" + whole},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(Find(c.packet).has_value());
    }
    EXPECT_FALSE(FindXmpProperty(whole, whole.size() - 1, kNamespace, kName).has_value());
}

// The packet ends with its root element: what follows (the trailer, zero bytes some writers
// leave) is not read.
TEST(XmpInPlaceTest, BytesAfterTheRootElementAreNotRead) {
    const std::string open = "<rdf:Description rdf:about=\"\" xmlns:n=\"" + kNamespace + "\"";
    const std::string packet = Packet(open + " n:P=\"6\"/>") + std::string(3, '\0') + "<junk";
    const std::optional<std::vector<XmpPropertyPlace>> places = Find(packet);
    ASSERT_TRUE(places.has_value());
    EXPECT_EQ(Values(*places), std::vector<std::string>{"6"});
}

// A packet is outside bytes: elements nested a hundred thousand deep, and as many empty rdf:RDF
// elements within them, are read in one pass.
TEST(XmpInPlaceTest, DeepNestingIsReadInOnePass) {
    std::string nested;
    for (int i = 0; i < 100000; ++i)
        nested += "<n:a>";
    for (int i = 0; i < 100000; ++i)
        nested += "<rdf:RDF/>";
    for (int i = 0; i < 100000; ++i)
        nested += "</n:a>";
    const std::string packet = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" xmlns:n=\"" + kNamespace +
                               "\" xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">" +
                               nested + "</x:xmpmeta>";
    const std::optional<std::vector<XmpPropertyPlace>> places = Find(packet);
    ASSERT_TRUE(places.has_value());
    EXPECT_TRUE(places->empty());
}

// A value that grows takes the room of the padding before the trailer, so that the packet keeps
// its size while the padding lasts; without padding it grows.
TEST(XmpInPlaceTest, AGrowingValueTakesThePaddingsRoom) {
    const std::string open = "<rdf:Description rdf:about=\"\" xmlns:n=\"" + kNamespace + "\">";
    const std::string close = "</rdf:Description>";
    // "/>" gives way to ">1</n:P>": 6 bytes more.
    const struct {
        std::string padding;
        std::string paddingAfter;
    } cases[] = {
        {std::string(10, ' '), std::string(4, ' ')},
        {"\n" + std::string(5, ' ') + "\n", "\n"},
        {"\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.padding.size());
        const std::string packet = Packet(open + "<n:P/>" + close, c.padding);
        const std::optional<std::vector<XmpPropertyPlace>> places = Find(packet);
        ASSERT_TRUE(places.has_value());
        EXPECT_EQ(WithXmpValues(packet, *places, "1"),
                  Packet(open + "<n:P>1</n:P>" + close, c.paddingAfter));
    }
}

// A value is written as text: the characters of markup are written as references.
TEST(XmpInPlaceTest, AValueIsWrittenAsText) {
    const std::string packet =
        Packet("<rdf:Description xmlns:n=\"" + kNamespace + "\" n:P=\"6\"/>");
    const std::optional<std::vector<XmpPropertyPlace>> places = Find(packet);
    ASSERT_TRUE(places.has_value());
    const std::string changed = WithXmpValues(packet, *places, "<a&'\">");
    EXPECT_EQ(changed, Packet("<rdf:Description xmlns:n=\"" + kNamespace +
                                  "\" n:P=\"&lt;a&amp;&apos;&quot;&gt;\"/>",
                              ""));
    const std::optional<std::vector<XmpPropertyPlace>> again = Find(changed);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(Values(*again), std::vector<std::string>{"<a&'\">"});
}

} // namespace
