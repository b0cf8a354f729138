#pragma once

// JPEG files taken apart and put together segment by segment, written from the JPEG, TIFF and
// Photoshop layouts alone, so that tests see what a file holds without the program's readers
// or the metadata library: the segments ahead of the image data, the entries of the Exif image
// directory (IFD0), the XMP packet and the IPTC datasets of the APP13 resources.

#include <cstdint>
#include <string>
#include <vector>

namespace jpegsegments {

constexpr uint8_t kMarker = 0xFF;
constexpr uint8_t kStartOfImage = 0xD8;
constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kApp0 = 0xE0;
constexpr uint8_t kApp1 = 0xE1;
constexpr uint8_t kApp2 = 0xE2;
constexpr uint8_t kApp13 = 0xED;
const std::string kExifSignature("Exif\0\0", 6);
const std::string kXmpSignature("http://ns.adobe.com/xap/1.0/\0", 29);
const std::string kPhotoshopSignature("Photoshop 3.0\0", 14);
const std::string kXmpExtensionSignature("http://ns.adobe.com/xmp/extension/\0", 35);

inline void PutBigEndian16(std::string& bytes, uint32_t value) {
    bytes += static_cast<char>((value >> 8) & 0xFF);
    bytes += static_cast<char>(value & 0xFF);
}

inline void PutBigEndian32(std::string& bytes, uint32_t value) {
    PutBigEndian16(bytes, value >> 16);
    PutBigEndian16(bytes, value & 0xFFFF);
}

inline void PutLittleEndian16(std::string& bytes, uint32_t value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}

inline void PutLittleEndian32(std::string& bytes, uint32_t value) {
    PutLittleEndian16(bytes, value & 0xFFFF);
    PutLittleEndian16(bytes, value >> 16);
}

// A whole segment: marker, length (counting itself) and payload.
inline std::string Segment(uint8_t marker, const std::string& payload) {
    std::string segment;
    segment += static_cast<char>(kMarker);
    segment += static_cast<char>(marker);
    PutBigEndian16(segment, static_cast<uint32_t>(payload.size() + 2));
    return segment + payload;
}

// Restart markers, which stand alone, cycling through all eight.
inline std::string RestartMarkers(int count) {
    std::string markers;
    for (int i = 0; i < count; ++i) {
        markers += static_cast<char>(kMarker);
        markers += static_cast<char>(0xD0 + i % 8);
    }
    return markers;
}

// Segments with nothing in them.
inline std::string EmptySegments(uint8_t marker, int count) {
    std::string segments;
    for (int i = 0; i < count; ++i)
        segments += Segment(marker, "");
    return segments;
}

// One entry of an image file directory; its value as the bytes it stands for.
struct IfdEntry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    std::string value;
};

inline uint32_t TypeBytes(uint16_t type) {
    switch (type) {
    case 3:
    case 8:
        return 2;
    case 4:
    case 9:
    case 11:
        return 4;
    case 5:
    case 10:
    case 12:
        return 8;
    default:
        return 1;
    }
}

// A little-endian TIFF structure whose IFD0 holds the entries in the order given, values that
// do not fit an entry stored after the directory.
inline std::string LittleEndianTiff(const std::vector<IfdEntry>& entries) {
    std::string tiff("II*\0", 4);
    PutLittleEndian32(tiff, 8);
    PutLittleEndian16(tiff, static_cast<uint32_t>(entries.size()));
    uint32_t dataAt = static_cast<uint32_t>(8 + 2 + 12 * entries.size() + 4);
    std::string data;
    for (const IfdEntry& entry : entries) {
        PutLittleEndian16(tiff, entry.tag);
        PutLittleEndian16(tiff, entry.type);
        PutLittleEndian32(tiff, entry.count);
        if (entry.value.size() <= 4) {
            tiff += entry.value + std::string(4 - entry.value.size(), '\0');
        } else {
            PutLittleEndian32(tiff, dataAt + static_cast<uint32_t>(data.size()));
            data += entry.value + std::string(entry.value.size() % 2, '\0');
        }
    }
    PutLittleEndian32(tiff, 0);
    return tiff + data;
}

inline IfdEntry ShortEntry(uint16_t tag, uint16_t value) {
    std::string bytes;
    PutLittleEndian16(bytes, value);
    return {tag, 3, 1, bytes};
}

inline IfdEntry TextEntry(uint16_t tag, const std::string& text) {
    return {tag, 2, static_cast<uint32_t>(text.size() + 1), text + std::string(1, '\0')};
}

// The main packet of XMP with an extension, naming it by the GUID given, as a camera writes one
// whose XMP does not fit a segment.
inline std::string XmpPacketNaming(const std::string& guid) {
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
           "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
           "rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
           "xmlns:xmpNote=\"http://ns.adobe.com/xmp/note/\" xmp:CreatorTool=\"UserTool\" "
           "xmpNote:HasExtendedXMP=\"" +
           guid + "\"/></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
}

// The segments of the extended part of an XMP packet, in pieces of at most pieceBytes: each
// after its signature holds the GUID, the whole's length and the piece's offset, then the piece.
inline std::string XmpExtensionSegments(const std::string& extension, const std::string& guid,
                                        size_t pieceBytes) {
    std::string segments;
    for (size_t at = 0; at < extension.size(); at += pieceBytes) {
        std::string payload = kXmpExtensionSignature + guid;
        PutBigEndian32(payload, static_cast<uint32_t>(extension.size()));
        PutBigEndian32(payload, static_cast<uint32_t>(at));
        segments += Segment(kApp1, payload + extension.substr(at, pieceBytes));
    }
    return segments;
}

// IPTC datasets of record 2, each 0x1C, record, number, a 16-bit length and the value.
inline std::string IptcDatasets(const std::vector<std::pair<int, std::string>>& datasets) {
    std::string iptc;
    for (const auto& dataset : datasets) {
        iptc += '\x1C';
        iptc += '\x02';
        iptc += static_cast<char>(dataset.first);
        PutBigEndian16(iptc, static_cast<uint32_t>(dataset.second.size()));
        iptc += dataset.second;
    }
    return iptc;
}

// An APP13 payload: the signature and one IPTC resource with an empty name.
inline std::string PhotoshopIptcPayload(const std::string& iptc) {
    std::string payload = kPhotoshopSignature + "8BIM";
    PutBigEndian16(payload, 0x0404);
    payload += std::string(2, '\0');
    PutBigEndian32(payload, static_cast<uint32_t>(iptc.size()));
    return payload + iptc + std::string(iptc.size() % 2, '\0');
}

// The file with the segments put right after its start of image and its JFIF segment.
inline std::string WithSegments(const std::string& jpeg, const std::string& segments) {
    size_t at = 2;
    if (jpeg.size() > at + 4 && static_cast<uint8_t>(jpeg[at]) == kMarker &&
        static_cast<uint8_t>(jpeg[at + 1]) == kApp0)
        at += 2 + ((static_cast<size_t>(static_cast<uint8_t>(jpeg[at + 2])) << 8) |
                   static_cast<uint8_t>(jpeg[at + 3]));
    std::string out = jpeg;
    out.insert(at, segments);
    return out;
}

struct FileSegment {
    uint8_t marker;
    std::string payload;
};

// The segments from the start of the image to the start of the scan; empty when the file
// does not begin as a JPEG file does.
inline std::vector<FileSegment> HeaderSegments(const std::string& bytes) {
    std::vector<FileSegment> segments;
    if (bytes.size() < 2 || static_cast<uint8_t>(bytes[0]) != kMarker ||
        static_cast<uint8_t>(bytes[1]) != kStartOfImage)
        return segments;
    size_t at = 2;
    while (at + 4 <= bytes.size() && static_cast<uint8_t>(bytes[at]) == kMarker) {
        const uint8_t marker = static_cast<uint8_t>(bytes[at + 1]);
        const size_t length = (static_cast<size_t>(static_cast<uint8_t>(bytes[at + 2])) << 8) |
                              static_cast<uint8_t>(bytes[at + 3]);
        if (marker == kStartOfScan || length < 2 || at + 2 + length > bytes.size())
            break;
        segments.push_back({marker, bytes.substr(at + 4, length - 2)});
        at += 2 + length;
    }
    return segments;
}

inline bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

// The markers in file order, each named by its kind: "JFIF", "Exif", "XMP", "ICC",
// "Photoshop" or the marker's number.
inline std::vector<std::string> SegmentKinds(const std::vector<FileSegment>& segments) {
    std::vector<std::string> kinds;
    for (const FileSegment& segment : segments) {
        if (segment.marker == kApp0 && StartsWith(segment.payload, std::string("JFIF\0", 5)))
            kinds.push_back("JFIF");
        else if (segment.marker == kApp1 && StartsWith(segment.payload, kExifSignature))
            kinds.push_back("Exif");
        else if (segment.marker == kApp1 && StartsWith(segment.payload, kXmpSignature))
            kinds.push_back("XMP");
        else if (segment.marker == kApp2 && StartsWith(segment.payload, "ICC_PROFILE"))
            kinds.push_back("ICC");
        else if (segment.marker == kApp13 && StartsWith(segment.payload, kPhotoshopSignature))
            kinds.push_back("Photoshop");
        else
            kinds.push_back(std::to_string(segment.marker));
    }
    return kinds;
}

// What follows the signature in the first segment of that marker that starts with it; empty
// when there is none.
inline std::string FirstPayload(const std::vector<FileSegment>& segments, uint8_t marker,
                                const std::string& signature) {
    for (const FileSegment& segment : segments)
        if (segment.marker == marker && StartsWith(segment.payload, signature))
            return segment.payload.substr(signature.size());
    return std::string();
}

inline bool HasPayload(const std::vector<FileSegment>& segments, uint8_t marker,
                       const std::string& signature) {
    for (const FileSegment& segment : segments)
        if (segment.marker == marker && StartsWith(segment.payload, signature))
            return true;
    return false;
}

inline std::string ExifTiff(const std::vector<FileSegment>& segments) {
    return FirstPayload(segments, kApp1, kExifSignature);
}

inline std::string XmpPacket(const std::vector<FileSegment>& segments) {
    return FirstPayload(segments, kApp1, kXmpSignature);
}

// A piece of an XMP extension as its segment states it.
struct XmpExtensionPiece {
    std::string guid;
    uint32_t wholeBytes;
    uint32_t offset;
    std::string bytes;
};

// The pieces of XMP extensions, in file order.
inline std::vector<XmpExtensionPiece> XmpExtensionPieces(const std::vector<FileSegment>& segments) {
    std::vector<XmpExtensionPiece> pieces;
    for (const FileSegment& segment : segments) {
        const std::string& payload = segment.payload;
        if (segment.marker != kApp1 || !StartsWith(payload, kXmpExtensionSignature) ||
            payload.size() < kXmpExtensionSignature.size() + 40)
            continue;
        auto get = [&payload](size_t at) {
            uint32_t value = 0;
            for (size_t i = 0; i < 4; ++i)
                value = (value << 8) | static_cast<uint8_t>(payload[at + i]);
            return value;
        };
        const size_t at = kXmpExtensionSignature.size();
        pieces.push_back(
            {payload.substr(at, 32), get(at + 32), get(at + 36), payload.substr(at + 40)});
    }
    return pieces;
}

// The entries of IFD0 of a TIFF structure, in file order, with their values; empty when the
// structure is not whole.
inline std::vector<IfdEntry> Ifd0Entries(const std::string& tiff) {
    std::vector<IfdEntry> entries;
    if (tiff.size() < 8 || (tiff.compare(0, 4, std::string("II*\0", 4)) != 0 &&
                            tiff.compare(0, 4, std::string("MM\0*", 4)) != 0))
        return entries;
    const bool little = tiff[0] == 'I';
    auto get = [&](size_t at, int bytes) {
        uint32_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            const uint32_t byte = static_cast<uint8_t>(tiff[at + static_cast<size_t>(i)]);
            value |= little ? byte << (8 * i) : byte << (8 * (bytes - 1 - i));
        }
        return value;
    };
    const size_t ifd = get(4, 4);
    if (ifd + 2 > tiff.size())
        return entries;
    const size_t count = get(ifd, 2);
    if (ifd + 2 + 12 * count > tiff.size())
        return entries;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = ifd + 2 + 12 * i;
        IfdEntry entry{static_cast<uint16_t>(get(at, 2)), static_cast<uint16_t>(get(at + 2, 2)),
                       get(at + 4, 4), std::string()};
        const uint64_t bytes = uint64_t{entry.count} * TypeBytes(entry.type);
        const uint64_t valueAt = bytes <= 4 ? at + 8 : get(at + 8, 4);
        if (valueAt + bytes <= tiff.size())
            entry.value = tiff.substr(valueAt, bytes);
        if (entry.type == 3 && entry.value.size() >= 2)
            entry.value = std::to_string(get(valueAt, 2));
        entries.push_back(entry);
    }
    return entries;
}

// The values of every IFD0 entry with that tag, in file order: a SHORT as its number, other
// types as their bytes.
inline std::vector<std::string> Ifd0Values(const std::string& tiff, uint16_t tag) {
    std::vector<std::string> values;
    for (const IfdEntry& entry : Ifd0Entries(tiff))
        if (entry.tag == tag)
            values.push_back(entry.value);
    return values;
}

// The APP13 payloads after their signature, joined, as readers join them.
inline std::string PhotoshopResources(const std::vector<FileSegment>& segments) {
    std::string joined;
    for (const FileSegment& segment : segments)
        if (segment.marker == kApp13 && StartsWith(segment.payload, kPhotoshopSignature))
            joined += segment.payload.substr(kPhotoshopSignature.size());
    return joined;
}

// The data of every IPTC resource (0x0404) of Photoshop resources, joined.
inline std::string IptcOfResources(const std::string& resources) {
    std::string iptc;
    size_t at = 0;
    while (at + 12 <= resources.size() && resources.compare(at, 4, "8BIM") == 0) {
        const uint32_t id = (static_cast<uint32_t>(static_cast<uint8_t>(resources[at + 4])) << 8) |
                            static_cast<uint8_t>(resources[at + 5]);
        size_t nameBytes = 1 + static_cast<uint8_t>(resources[at + 6]);
        nameBytes += nameBytes % 2;
        const size_t sizeAt = at + 6 + nameBytes;
        if (sizeAt + 4 > resources.size())
            break;
        size_t size = 0;
        for (int i = 0; i < 4; ++i)
            size = (size << 8) | static_cast<uint8_t>(resources[sizeAt + static_cast<size_t>(i)]);
        if (sizeAt + 4 + size > resources.size())
            break;
        if (id == 0x0404)
            iptc += resources.substr(sizeAt + 4, size);
        at = sizeAt + 4 + size + size % 2;
    }
    return iptc;
}

// The IPTC datasets as (record:number, value) pairs, in order.
inline std::vector<std::pair<std::string, std::string>> IptcValues(const std::string& iptc) {
    std::vector<std::pair<std::string, std::string>> values;
    size_t at = 0;
    while (at + 5 <= iptc.size() && iptc[at] == '\x1C') {
        const size_t length = (static_cast<size_t>(static_cast<uint8_t>(iptc[at + 3])) << 8) |
                              static_cast<uint8_t>(iptc[at + 4]);
        if (length >= 0x8000 || at + 5 + length > iptc.size())
            break;
        values.push_back({std::to_string(static_cast<uint8_t>(iptc[at + 1])) + ":" +
                              std::to_string(static_cast<uint8_t>(iptc[at + 2])),
                          iptc.substr(at + 5, length)});
        at += 5 + length;
    }
    return values;
}

} // namespace jpegsegments
