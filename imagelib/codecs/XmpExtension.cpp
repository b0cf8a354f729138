#include "imagelib/codecs/XmpExtension.h"

#include "imagelib/Md5.h"
#include "imagelib/codecs/XmpInPlace.h"

#include <optional>
#include <vector>

namespace {
const std::string kNoteNamespace = "http://ns.adobe.com/xmp/note/";
const std::string kExtensionName = "HasExtendedXMP";

// The statements of the name; an empty list without one, which a packet that never spells
// the property cannot hold: most packets are not parsed at all.
std::optional<std::vector<XmpPropertyPlace>> ExtensionNames(const std::string& packet) {
    if (packet.find(kExtensionName) == std::string::npos) {
        return std::vector<XmpPropertyPlace>();
    }
    return FindXmpProperty(packet, kMaxXmpPacketBytes, kNoteNamespace, kExtensionName);
}

// The GUID every statement names; empty without one. Stated twice with two GUIDs, the name
// tells no reader which part is meant.
std::string AgreedGuid(const std::vector<XmpPropertyPlace>& names) {
    for (const XmpPropertyPlace& name : names) {
        if (name.value != names.front().value) {
            return std::string();
        }
    }
    return names.empty() ? std::string() : names.front().value;
}
} // namespace

std::string XmpExtensionGuid(const std::string& extension) {
    return Md5UpperHex(extension.data(), extension.size());
}

std::string NamedXmpExtension(const std::string& packet) {
    const std::optional<std::vector<XmpPropertyPlace>> names = ExtensionNames(packet);
    return names ? AgreedGuid(*names) : std::string();
}

bool RenameXmpExtension(std::string& packet, const std::string& guid) {
    const std::optional<std::vector<XmpPropertyPlace>> names = ExtensionNames(packet);
    if (!names || AgreedGuid(*names).empty()) {
        return false;
    }
    packet = WithXmpValues(packet, *names, guid);
    return true;
}

bool NameXmpExtensionByDigest(std::string& packet, const std::string& extension) {
    const std::string digest = XmpExtensionGuid(extension);
    return NamedXmpExtension(packet) == digest || RenameXmpExtension(packet, digest);
}

bool DropXmpExtensionName(std::string& packet) {
    const std::optional<std::vector<XmpPropertyPlace>> names = ExtensionNames(packet);
    if (!names || names->empty()) {
        return false;
    }
    packet = WithoutXmpStatements(packet, *names);
    return true;
}
