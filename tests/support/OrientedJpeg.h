#pragma once

// A small JPEG that says how it is to be shown, as a camera held upright writes it: the Exif
// image directory's Orientation and XMP's tiff:Orientation. And what a written file states,
// read back: Exif through the program's own reader, XMP from the file's bytes.

#include "imagelib/FileSys.h"
#include "imagelib/codecs/FormatBase.h"
#include "imagelib/codecs/FormatCodecRegistry.h"
#include "imagelib/codecs/ImageInfo.h"
#include "imagelib/codecs/ImageLine.h"
#include "imagelib/codecs/JpgEncoder.h"
#include "imagelib/codecs/twMetadata.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orientedjpeg {

// The stored picture: red, with a blue block at its top left corner.
constexpr unsigned kWidth = 40;
constexpr unsigned kHeight = 30;
constexpr unsigned kBlockWidth = 10;
constexpr unsigned kBlockHeight = 5;
// "Turn right to show": the stored top row is the shown right column.
constexpr uint16_t kTurnRightToShow = 6;

constexpr uint16_t kTagOrientation = 274;
constexpr uint16_t kTypeShort = 3;
constexpr uint8_t kMarker = 0xFF;
constexpr uint8_t kApp0 = 0xE0;
constexpr uint8_t kApp1 = 0xE1;
constexpr uint8_t kStartOfScan = 0xDA;
const std::string kXmpNamespace("http://ns.adobe.com/xap/1.0/\0", 29);
const std::string kXmpProperty = "tiff:Orientation";

inline void PutBigEndian16(std::string& bytes, uint32_t value) {
    bytes += static_cast<char>((value >> 8) & 0xFF);
    bytes += static_cast<char>(value & 0xFF);
}

inline void PutBigEndian32(std::string& bytes, uint32_t value) {
    PutBigEndian16(bytes, value >> 16);
    PutBigEndian16(bytes, value & 0xFFFF);
}

inline std::string App1Segment(const std::string& payload) {
    std::string segment;
    segment += static_cast<char>(kMarker);
    segment += static_cast<char>(kApp1);
    PutBigEndian16(segment, static_cast<uint32_t>(payload.size() + 2));
    return segment + payload;
}

// Exif whose image directory holds one entry, Orientation, in big-endian order.
inline std::string ExifSegment(uint16_t orientation) {
    std::string tiff("MM\0\x2A", 4);
    PutBigEndian32(tiff, 8); // the directory right after the header
    PutBigEndian16(tiff, 1);
    PutBigEndian16(tiff, kTagOrientation);
    PutBigEndian16(tiff, kTypeShort);
    PutBigEndian32(tiff, 1);
    // A SHORT fills the first half of the value field.
    PutBigEndian16(tiff, orientation);
    PutBigEndian16(tiff, 0);
    PutBigEndian32(tiff, 0); // no further directory
    return App1Segment(std::string("Exif\0\0", 6) + tiff);
}

inline std::string XmpSegment(uint16_t orientation) {
    const std::string packet =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
        " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "  <rdf:Description rdf:about=\"\" xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\">\n"
        "   <tiff:Orientation>" +
        std::to_string(orientation) +
        "</tiff:Orientation>\n"
        "  </rdf:Description>\n"
        " </rdf:RDF>\n"
        "</x:xmpmeta>\n"
        "<?xpacket end=\"w\"?>";
    return App1Segment(kXmpNamespace + packet);
}

// Writes the picture with the program's JPEG encoder, then puts both statements of the
// orientation after its JFIF segment, where cameras put them.
inline void WriteOrientedJpeg(const std::string& path, uint16_t orientation = kTurnRightToShow) {
    ImageInfo info;
    info.Set(kWidth, kHeight, PF_RGB_24, 72.0, 72.0);
    std::unique_ptr<FileSys> disk = CreateDiskFileSys();
    JpgEncoder encoder;
    ASSERT_TRUE(encoder.Begin(disk->OpenWrite(path.c_str(), 0, 0).release(), info));
    for (unsigned y = 0; y < kHeight; ++y) {
        std::vector<uint8_t> row;
        for (unsigned x = 0; x < kWidth; ++x) {
            const bool block = x < kBlockWidth && y < kBlockHeight;
            // The rows are B, G, R.
            const uint8_t pixel[3] = {static_cast<uint8_t>(block ? 255 : 30), 30,
                                      static_cast<uint8_t>(block ? 0 : 200)};
            row.insert(row.end(), pixel, pixel + 3);
        }
        ImageLine line(static_cast<int>(kWidth), PF_RGB_24, row.data(), nullptr);
        ASSERT_TRUE(encoder.WriteLine(line));
    }
    ASSERT_TRUE(encoder.End());

    std::string bytes = ReadWholeFile(path);
    size_t at = 2; // after the start of the image
    if (bytes.size() > at + 4 && static_cast<uint8_t>(bytes[at]) == kMarker &&
        static_cast<uint8_t>(bytes[at + 1]) == kApp0)
        at += 2 + ((static_cast<size_t>(static_cast<uint8_t>(bytes[at + 2])) << 8) |
                   static_cast<uint8_t>(bytes[at + 3]));
    ASSERT_LE(at, bytes.size());
    bytes.insert(at, ExifSegment(orientation) + XmpSegment(orientation));
    WriteWholeFile(path, bytes);
}

// The XMP packet of a JPEG; empty when it has none.
inline std::string FindXmpPacket(const std::string& bytes) {
    size_t at = 2;
    while (at + 4 <= bytes.size() && static_cast<uint8_t>(bytes[at]) == kMarker) {
        const uint8_t marker = static_cast<uint8_t>(bytes[at + 1]);
        const size_t length = (static_cast<size_t>(static_cast<uint8_t>(bytes[at + 2])) << 8) |
                              static_cast<uint8_t>(bytes[at + 3]);
        if (marker == kStartOfScan || length < 2 || at + 2 + length > bytes.size())
            break;
        const std::string payload = bytes.substr(at + 4, length - 2);
        if (marker == kApp1 && payload.compare(0, kXmpNamespace.size(), kXmpNamespace) == 0)
            return payload.substr(kXmpNamespace.size());
        at += 2 + length;
    }
    return std::string();
}

// The number a packet states for tiff:Orientation, as an attribute or as an element; 0 when it
// states none.
inline int XmpOrientation(const std::string& packet) {
    const size_t name = packet.find(kXmpProperty);
    if (name == std::string::npos)
        return 0;
    size_t at = name + kXmpProperty.size();
    if (packet.compare(at, 2, "=\"") == 0 || packet.compare(at, 2, "='") == 0)
        at += 2;
    else if (packet.compare(at, 1, ">") == 0)
        at += 1;
    else
        return 0;
    int value = 0;
    while (at < packet.size() && packet[at] >= '0' && packet[at] <= '9')
        value = value * 10 + (packet[at++] - '0');
    return value;
}

// What a written file says of its picture.
struct StatedOrientation {
    bool ok = false;
    unsigned width = 0;
    unsigned height = 0;
    int exif = 0; // the Exif Orientation; 0 when none
    int xmp = 0;  // XMP's tiff:Orientation of a JPEG; 0 when none
};

inline StatedOrientation ReadStatedOrientation(const std::string& path) {
    StatedOrientation stated;
    std::unique_ptr<FileSys> disk = CreateDiskFileSys();
    IxaFilePtr file = disk->OpenRead(path.c_str());
    ImageInfo info;
    if (!file || !ReadImageInfo(file.get(), info, HEADER_METADATA, nullptr))
        return stated;
    stated.ok = true;
    stated.width = info.GetWidth();
    stated.height = info.GetHeight();
    int16_t orientation = 0;
    if (info.GetMetadata() != nullptr &&
        info.GetMetadata()->GetExifShort(kTagOrientation, orientation))
        stated.exif = orientation;
    stated.xmp = XmpOrientation(FindXmpPacket(ReadWholeFile(path)));
    return stated;
}

} // namespace orientedjpeg
