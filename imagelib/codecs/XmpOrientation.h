#pragma once

// The orientation an XMP packet states for the image: the property Orientation of the TIFF
// namespace, whatever prefix the packet binds to it.

#include <cstddef>
#include <optional>
#include <string>

extern const char* const kXmpTiffNamespace;

// Whether the packet may state an orientation, read or not: it names the property in some
// Unicode form (UTF-16 and UTF-32 give the same letters once the zero bytes are dropped).
bool MayStateXmpOrientation(const std::string& packet);
// The packet stating the orientation 1 (top left) wherever it states one, each value changed
// where it stands and every other byte kept; the packet as it is when it states none. Nothing
// when it may state one that cannot be found: it is longer than maxBytes, or cannot be read.
std::optional<std::string> UprightXmpPacket(const std::string& packet, size_t maxBytes);
