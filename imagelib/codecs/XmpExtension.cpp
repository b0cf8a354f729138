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
} // namespace

std::string XmpExtensionGuid(const std::string& extension) {
    return Md5UpperHex(extension.data(), extension.size());
}

std::string NamedXmpExtension(const std::string& packet) {
    const std::optional<std::vector<XmpPropertyPlace>> names = ExtensionNames(packet);
    // Stated twice, it names what no reader can tell.
    if (!names || names->size() != 1) {
        return std::string();
    }
    return names->front().value;
}

bool RenameXmpExtension(std::string& packet, const std::string& guid) {
    const std::optional<std::vector<XmpPropertyPlace>> names = ExtensionNames(packet);
    if (!names || names->size() != 1) {
        return false;
    }
    packet = WithXmpValues(packet, *names, guid);
    return true;
}

bool DropXmpExtensionName(std::string& packet) {
    const std::optional<std::vector<XmpPropertyPlace>> names = ExtensionNames(packet);
    if (!names) {
        return false;
    }
    packet = WithoutXmpStatements(packet, *names);
    return true;
}
