/*
 * Sets every statement of the TIFF Orientation property in an XMP packet to 1 through the in-place
 * search, so all other bytes stay. A cheap scan for the name comes first, and only a packet that
 * may state it is searched; one the search refuses yields nothing.
 */
#include "imagelib/codecs/XmpOrientation.h"

#include "imagelib/codecs/XmpInPlace.h"

#include <vector>

const char* const kXmpTiffNamespace = "http://ns.adobe.com/tiff/1.0/";

namespace {
constexpr const char* kOrientationName = "Orientation";
constexpr const char* kTopLeft = "1";
} // namespace

bool MayStateXmpOrientation(const std::string& packet) {
    std::string letters;
    letters.reserve(packet.size());
    // Dropping zero bytes makes a UTF-16 or UTF-32 name read as plain letters.
    for (const char c : packet) {
        if (c != '\0') {
            letters += c;
        }
    }
    return letters.find(kOrientationName) != std::string::npos;
}

std::optional<std::string> UprightXmpPacket(const std::string& packet, size_t maxBytes) {
    if (!MayStateXmpOrientation(packet)) {
        return packet;
    }
    const std::optional<std::vector<XmpPropertyPlace>> places =
        FindXmpProperty(packet, maxBytes, kXmpTiffNamespace, kOrientationName);
    if (!places) {
        return std::nullopt;
    }
    // Places already reading "1" are left out, so their bytes are not rewritten.
    std::vector<XmpPropertyPlace> turned;
    for (const XmpPropertyPlace& place : *places) {
        if (place.value != kTopLeft) {
            turned.push_back(place);
        }
    }
    return WithXmpValues(packet, turned, kTopLeft);
}
