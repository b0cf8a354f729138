#pragma once

// The extension of an XMP packet in a JPEG file: APP1 segments after the signature
// "http://ns.adobe.com/xmp/extension/" and a zero byte, each holding the GUID of the whole
// extension (32 hexadecimal digits), the whole's length and the offset of its piece (32 bits
// each, most significant byte first), then the piece.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The signature with its zero byte, as sizeof counts it.
inline constexpr char kXmpExtensionSignature[] = "http://ns.adobe.com/xmp/extension/";

// Far more pieces than an extension of the longest length carried is written in; a file could
// cut one into pieces of a byte.
constexpr size_t kMaxXmpExtensionPieces = 65536;

class XmpExtensionPieces {
public:
    // Whether a segment with a payload of that many bytes after the signature is kept: the
    // pieces of all extensions together hold at most the length of the longest one carried, in
    // at most kMaxXmpExtensionPieces pieces.
    bool HasRoomFor(uint64_t payloadBytes) const;
    // Keeps the piece that a segment's payload after the signature holds; a payload too short
    // for the piece's header holds none.
    void Take(const std::vector<uint8_t>& payload);
    // The extension of that GUID, whole: its pieces agree on its length, which is at most
    // kMaxXmpExtensionBytes, each lies within it, and together they cover it. Nothing
    // otherwise.
    std::optional<std::string> Join(const std::string& guid) const;

private:
    struct Piece {
        std::string guid;
        uint32_t wholeBytes;
        uint32_t offset;
        std::string bytes;
    };

    std::vector<Piece> pieces_;
    // The bytes of the pieces kept, their headers not counted.
    uint64_t keptBytes_ = 0;
};

// The payloads, signature first, of the segments that carry the extension under the GUID, in
// order; none when the GUID is not one of 32 digits.
std::vector<std::vector<uint8_t>> XmpExtensionPayloads(const std::string& extension,
                                                       const std::string& guid);
