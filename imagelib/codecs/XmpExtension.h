#pragma once

// The extended part of an XMP packet. XMP too long for one JPEG segment is written as a main
// packet, which names the rest by a GUID in its property xmpNote:HasExtendedXMP, and the
// extension, a packet of its own, whose GUID is the MD5 digest of its bytes.

#include <cstddef>
#include <string>

// The longest main packet: what a JPEG segment holds after the XMP signature.
constexpr size_t kMaxXmpPacketBytes = 65504;
// The longest extension carried. Cameras and editors write some megabytes at most (a depth
// map, the picture before an edit); a file could declare gigabytes.
constexpr size_t kMaxXmpExtensionBytes = 16u << 20;

// The GUID of an extension, as 32 hexadecimal digits in capitals.
std::string XmpExtensionGuid(const std::string& extension);
// The GUID the main packet names, in every statement of the name; empty when it names none, names
// two, or cannot be read.
std::string NamedXmpExtension(const std::string& packet);
// Makes the packet name the GUID instead of the one it names, in place; false when it names
// none or cannot be read.
bool RenameXmpExtension(std::string& packet, const std::string& guid);
// Makes the packet name the extension by the digest of its bytes, as readers that check the
// GUID expect; false when it names none or cannot be read.
bool NameXmpExtensionByDigest(std::string& packet, const std::string& extension);
// Takes every statement of an extension's name out of the packet, so that it points at nothing
// that is not there; false when it states none or cannot be read.
bool DropXmpExtensionName(std::string& packet);
