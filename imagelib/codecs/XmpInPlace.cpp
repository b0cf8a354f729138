#include "imagelib/codecs/XmpInPlace.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {
// Expat joins a namespace and a local name with this; XML text cannot hold it, so no namespace
// name does.
constexpr char kNameSeparator = '\x01';
const std::string kRdfNamespace = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
const std::string kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
const std::string kPacketTrailer = "<?xpacket end=";

std::string ExpandedName(const std::string& nameSpace, const std::string& name) {
    return nameSpace + kNameSeparator + name;
}

bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// An attribute of a start tag as the packet writes it.
struct RawAttribute {
    std::string name;
    size_t spaceAt;  // the spaces before its name
    size_t valueAt;  // after the opening quote
    size_t valueEnd; // at the closing quote
};

// The attributes of a start tag the parser accepted, so every name is followed by "=" and a
// quoted value that holds no quote of its kind.
std::vector<RawAttribute> RawAttributes(const std::string& packet, size_t at, size_t end) {
    std::vector<RawAttribute> attributes;
    size_t i = at + 1;
    while (i < end && !IsXmlSpace(packet[i]) && packet[i] != '/' && packet[i] != '>') {
        ++i;
    }
    while (i < end) {
        const size_t spaceAt = i;
        while (i < end && IsXmlSpace(packet[i])) {
            ++i;
        }
        if (i >= end || packet[i] == '/' || packet[i] == '>') {
            break;
        }
        const size_t nameAt = i;
        while (i < end && !IsXmlSpace(packet[i]) && packet[i] != '=') {
            ++i;
        }
        RawAttribute attribute{packet.substr(nameAt, i - nameAt), spaceAt, 0, 0};
        while (i < end && packet[i] != '"' && packet[i] != '\'') {
            ++i;
        }
        if (i >= end) {
            break;
        }
        const char quote = packet[i];
        attribute.valueAt = ++i;
        while (i < end && packet[i] != quote) {
            ++i;
        }
        attribute.valueEnd = i++;
        attributes.push_back(attribute);
    }
    return attributes;
}

bool DeclaresNamespace(const std::string& rawName) {
    return rawName == "xmlns" || rawName.compare(0, 6, "xmlns:") == 0;
}

std::string LocalPart(const std::string& name, char separator) {
    const size_t at = name.rfind(separator);
    return at == std::string::npos ? name : name.substr(at + 1);
}

// What an element is to the search: the sought property's value is its text, or, where the
// property carries qualifiers, the text or the attribute rdf:value of its value node.
enum class Node {
    kOther,
    kRdf,
    kDescription,
    kProperty,  // the sought property, of text as far as read
    kQualified, // the sought property with qualifiers, its value in an rdf:value
    kValueNode, // an rdf:Description within the sought property
    kValue,     // rdf:value within a property with qualifiers
};

class PropertyScan {
public:
    PropertyScan(const std::string& packet, const std::string& nameSpace, const std::string& name)
        : packet_(packet), sought_(ExpandedName(nameSpace, name)) {}

    std::optional<std::vector<XmpPropertyPlace>> Run() {
        using ParserPointer = std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)>;
        // The packet's own encoding declaration is overridden: XMP in files is UTF-8.
        ParserPointer parser(XML_ParserCreateNS("UTF-8", kNameSeparator), XML_ParserFree);
        if (!parser || packet_.size() > static_cast<size_t>(INT_MAX)) {
            return std::nullopt;
        }
        parser_ = parser.get();
        XML_SetUserData(parser_, this);
        XML_SetElementHandler(parser_, OnStart, OnEnd);
        XML_SetCharacterDataHandler(parser_, OnText);
        XML_SetStartDoctypeDeclHandler(parser_, OnDoctype);
        const XML_Status status =
            XML_Parse(parser_, packet_.data(), static_cast<int>(packet_.size()), XML_TRUE);
        // The parse is stopped once the root element ends: what follows it is no XML.
        const bool parsed = status == XML_STATUS_OK ||
                            (rootEnded_ && XML_GetErrorCode(parser_) == XML_ERROR_ABORTED);
        if (!parsed || refused_) {
            return std::nullopt;
        }
        return places_;
    }

private:
    static void XMLCALL OnStart(void* self, const XML_Char* name, const XML_Char** attributes) {
        static_cast<PropertyScan*>(self)->Start(name, attributes);
    }
    static void XMLCALL OnEnd(void* self, const XML_Char*) {
        static_cast<PropertyScan*>(self)->End();
    }
    static void XMLCALL OnText(void* self, const XML_Char* text, int length) {
        auto* scan = static_cast<PropertyScan*>(self);
        if (!scan->nodes_.empty() &&
            (scan->nodes_.back() == Node::kProperty || scan->nodes_.back() == Node::kValue)) {
            scan->current_.value.append(text, static_cast<size_t>(length));
        }
    }
    static void XMLCALL OnDoctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*,
                                  int) {
        static_cast<PropertyScan*>(self)->Refuse();
    }

    void Refuse() {
        refused_ = true;
        XML_StopParser(parser_, XML_FALSE);
    }

    // The bytes of the event the parser reports, checked against the packet.
    bool EventBytes(size_t& at, size_t& count) const {
        const XML_Index index = XML_GetCurrentByteIndex(parser_);
        const int bytes = XML_GetCurrentByteCount(parser_);
        if (index < 0 || bytes < 0 || static_cast<uint64_t>(index) > packet_.size() ||
            static_cast<size_t>(bytes) > packet_.size() - static_cast<size_t>(index)) {
            return false;
        }
        at = static_cast<size_t>(index);
        count = static_cast<size_t>(bytes);
        return true;
    }

    static bool HasAttribute(const XML_Char** attributes, const std::string& name) {
        for (const XML_Char** attribute = attributes; *attribute != nullptr; attribute += 2) {
            if (attribute[0] == name) {
                return true;
            }
        }
        return false;
    }

    // What the element is, from its parent; kOther for what the search passes over.
    Node Classify(const std::string& name, const XML_Char** attributes) const {
        const Node parent = nodes_.empty() ? Node::kOther : nodes_.back();
        if (name == ExpandedName(kRdfNamespace, "RDF") && !insideRdf_) {
            return Node::kRdf;
        }
        if (parent == Node::kRdf && name == ExpandedName(kRdfNamespace, "Description")) {
            return Node::kDescription;
        }
        if (parent == Node::kDescription && name == sought_) {
            return HasAttribute(attributes, ExpandedName(kRdfNamespace, "parseType"))
                       ? Node::kQualified
                       : Node::kProperty;
        }
        if (parent == Node::kProperty && name == ExpandedName(kRdfNamespace, "Description")) {
            return Node::kValueNode;
        }
        if ((parent == Node::kQualified || parent == Node::kValueNode) &&
            name == ExpandedName(kRdfNamespace, "value")) {
            return Node::kValue;
        }
        return Node::kOther;
    }

    void Start(const std::string& name, const XML_Char** attributes) {
        const Node parent = nodes_.empty() ? Node::kOther : nodes_.back();
        const Node node = Classify(name, attributes);
        size_t at = 0;
        size_t count = 0;
        // The property anywhere but at the top level (a field of a structure, an item of an
        // array) is refused rather than missed: a reader may take it for the property too.
        const bool soughtElsewhere =
            (name == sought_ && node != Node::kProperty && node != Node::kQualified) ||
            (node != Node::kDescription && HasAttribute(attributes, sought_));
        // Text holds no elements; a property of text holds one only as its value node.
        const bool withinText =
            (parent == Node::kProperty && node != Node::kValueNode) || parent == Node::kValue;
        if (soughtElsewhere || withinText || !EventBytes(at, count)) {
            Refuse();
            return;
        }
        nodes_.push_back(node);
        switch (node) {
        case Node::kRdf:
            insideRdf_ = true;
            break;
        case Node::kDescription:
            TakeSoughtAttribute(at, at + count, attributes);
            break;
        case Node::kProperty:
        case Node::kQualified:
            StartProperty(at, count, attributes);
            break;
        case Node::kValueNode:
            // The property's text so far must be the space around the node.
            if (!std::all_of(current_.value.begin(), current_.value.end(), IsXmlSpace)) {
                Refuse();
                return;
            }
            nodes_[nodes_.size() - 2] = Node::kQualified;
            TakeValueAttribute(at, count, attributes, false);
            break;
        case Node::kValue:
            StartText(at, count);
            break;
        default:
            break;
        }
    }

    // The attributes of the start tag as written, in the order the parser reports them, which
    // is the order of the tag, namespace declarations left out; nothing when they do not agree.
    std::optional<std::vector<RawAttribute>> WrittenAttributes(size_t at, size_t end,
                                                               const XML_Char** attributes) const {
        std::vector<RawAttribute> raw = RawAttributes(packet_, at, end);
        raw.erase(std::remove_if(raw.begin(), raw.end(),
                                 [](const RawAttribute& a) { return DeclaresNamespace(a.name); }),
                  raw.end());
        size_t index = 0;
        for (const XML_Char** attribute = attributes; *attribute != nullptr; attribute += 2) {
            if (index >= raw.size() ||
                LocalPart(raw[index].name, ':') != LocalPart(attribute[0], kNameSeparator)) {
                return std::nullopt;
            }
            ++index;
        }
        if (index != raw.size()) {
            return std::nullopt;
        }
        return raw;
    }

    // The place of the named attribute of the tag; false when the tag has none.
    bool PlaceAttribute(size_t at, size_t end, const XML_Char** attributes, const std::string& name,
                        XmpPropertyPlace& place) {
        const std::optional<std::vector<RawAttribute>> written =
            WrittenAttributes(at, end, attributes);
        if (!written) {
            Refuse();
            return false;
        }
        size_t index = 0;
        for (const XML_Char** attribute = attributes; *attribute != nullptr; attribute += 2) {
            const RawAttribute& raw = (*written)[index++];
            if (attribute[0] == name) {
                place.value = attribute[1];
                place.valueAt = raw.valueAt;
                place.valueBytes = raw.valueEnd - raw.valueAt;
                place.statementAt = raw.spaceAt;
                place.statementBytes = raw.valueEnd + 1 - raw.spaceAt;
                return true;
            }
        }
        return false;
    }

    // The sought property stated as an attribute of a description.
    void TakeSoughtAttribute(size_t at, size_t end, const XML_Char** attributes) {
        XmpPropertyPlace place;
        if (PlaceAttribute(at, end, attributes, sought_, place)) {
            places_.push_back(place);
        }
    }

    // The value as the attribute rdf:value, of the property or of its value node, beside the
    // qualifiers as attributes. Qualifiers without a value make the property a structure, and
    // any other attribute of RDF a resource: both are refused.
    void TakeValueAttribute(size_t at, size_t count, const XML_Char** attributes,
                            bool ofTheProperty) {
        bool qualifiers = false;
        for (const XML_Char** attribute = attributes; *attribute != nullptr; attribute += 2) {
            const std::string name = attribute[0];
            if (name == ExpandedName(kRdfNamespace, "parseType")) {
                qualifiers = qualifiers || std::string(attribute[1]) != "Resource";
            } else if (name.compare(0, kRdfNamespace.size(), kRdfNamespace) == 0) {
                if (name != ExpandedName(kRdfNamespace, "value")) {
                    Refuse();
                    return;
                }
            } else if (name != ExpandedName(kXmlNamespace, "lang")) {
                qualifiers = true;
            }
        }
        XmpPropertyPlace value;
        if (PlaceAttribute(at, at + count, attributes, ExpandedName(kRdfNamespace, "value"),
                           value)) {
            TakeValue(value);
        } else if (qualifiers && ofTheProperty) {
            Refuse();
        }
    }

    void StartProperty(size_t at, size_t count, const XML_Char** attributes) {
        current_ = XmpPropertyPlace();
        current_.statementAt = at;
        propertyTagEnd_ = at + count;
        valueFound_ = false;
        TakeValueAttribute(at, count, attributes, true);
        if (valueFound_) {
            nodes_.back() = Node::kQualified;
        } else if (nodes_.back() == Node::kProperty) {
            StartText(at, count);
            propertyEmpty_ = emptyTag_;
        }
    }

    // A value from an attribute into the statement being read; a second value is refused.
    void TakeValue(const XmpPropertyPlace& value) {
        if (valueFound_) {
            Refuse();
            return;
        }
        valueFound_ = true;
        current_.value = value.value;
        current_.valueAt = value.valueAt;
        current_.valueBytes = value.valueBytes;
        current_.beforeValue.clear();
        current_.afterValue.clear();
    }

    // The text of the element whose start tag the event is: an empty element's "/>" gives way
    // to the text and the end tag.
    void StartText(size_t at, size_t count) {
        current_.value.clear();
        const std::string tag = packet_.substr(at, count);
        emptyTag_ = tag.size() >= 2 && tag.compare(tag.size() - 2, 2, "/>") == 0;
        current_.valueAt = emptyTag_ ? at + count - 2 : at + count;
        current_.valueBytes = emptyTag_ ? 2 : 0;
        current_.beforeValue.clear();
        current_.afterValue.clear();
        if (emptyTag_) {
            size_t nameEnd = 1;
            while (nameEnd < tag.size() && !IsXmlSpace(tag[nameEnd]) && tag[nameEnd] != '/') {
                ++nameEnd;
            }
            current_.beforeValue = ">";
            current_.afterValue = "</" + tag.substr(1, nameEnd - 1) + ">";
        }
    }

    // The text ends at the end tag the event is.
    bool EndText() {
        if (emptyTag_) {
            return true;
        }
        size_t at = 0;
        size_t count = 0;
        if (!EventBytes(at, count) || at < current_.valueAt) {
            return false;
        }
        current_.valueBytes = at - current_.valueAt;
        return true;
    }

    void End() {
        // The parser may still report the end of an empty element it was stopped in.
        if (refused_) {
            return;
        }
        const Node node = nodes_.back();
        nodes_.pop_back();
        insideRdf_ = insideRdf_ && node != Node::kRdf;
        if (node == Node::kValue) {
            if (valueFound_ || !EndText()) {
                Refuse();
                return;
            }
            valueFound_ = true;
        } else if (node == Node::kProperty || node == Node::kQualified) {
            EndProperty(node);
        }
        if (nodes_.empty()) {
            rootEnded_ = true;
            XML_StopParser(parser_, XML_FALSE);
        }
    }

    void EndProperty(Node node) {
        if (node == Node::kProperty) {
            emptyTag_ = propertyEmpty_;
            valueFound_ = EndText();
        }
        size_t at = 0;
        size_t count = 0;
        if (!valueFound_ || !EventBytes(at, count)) {
            Refuse();
            return;
        }
        // An empty element ends with its start tag.
        const size_t end = count == 0 ? propertyTagEnd_ : at + count;
        current_.statementBytes = end - current_.statementAt;
        places_.push_back(current_);
    }

    const std::string& packet_;
    const std::string sought_;
    XML_Parser parser_ = nullptr;
    std::vector<Node> nodes_;
    std::vector<XmpPropertyPlace> places_;
    XmpPropertyPlace current_;
    size_t propertyTagEnd_ = 0;
    bool propertyEmpty_ = false;
    bool insideRdf_ = false;
    bool valueFound_ = false;
    bool emptyTag_ = false;
    bool refused_ = false;
    bool rootEnded_ = false;
};

std::string Escaped(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// Drops up to that many bytes of the white space right before the packet's trailer, which
// writers leave so that a packet can grow in place.
void DropPadding(std::string& packet, size_t bytes) {
    const size_t trailer = packet.rfind(kPacketTrailer);
    if (trailer == std::string::npos) {
        return;
    }
    size_t start = trailer;
    while (start > 0 && trailer - start < bytes && IsXmlSpace(packet[start - 1])) {
        --start;
    }
    packet.erase(start, trailer - start);
}
} // namespace

std::optional<std::vector<XmpPropertyPlace>> FindXmpProperty(const std::string& packet,
                                                             size_t maxBytes,
                                                             const std::string& nameSpace,
                                                             const std::string& name) {
    if (packet.size() > maxBytes) {
        return std::nullopt;
    }
    return PropertyScan(packet, nameSpace, name).Run();
}

std::string WithXmpValues(const std::string& packet, const std::vector<XmpPropertyPlace>& places,
                          const std::string& value) {
    std::string changed = packet;
    // From the last place back, so that the places before keep their offsets.
    for (auto place = places.rbegin(); place != places.rend(); ++place) {
        changed.replace(place->valueAt, place->valueBytes,
                        place->beforeValue + Escaped(value) + place->afterValue);
    }
    if (changed.size() > packet.size()) {
        DropPadding(changed, changed.size() - packet.size());
    }
    return changed;
}

std::string WithoutXmpStatements(const std::string& packet,
                                 const std::vector<XmpPropertyPlace>& places) {
    std::string changed = packet;
    for (auto place = places.rbegin(); place != places.rend(); ++place) {
        changed.erase(place->statementAt, place->statementBytes);
    }
    return changed;
}
