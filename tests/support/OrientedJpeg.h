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
#include "support/JpegSegments.h"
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
const std::string kXmpProperty = "tiff:Orientation";

// Exif whose image directory holds one entry, Orientation.
inline std::string ExifSegment(uint16_t orientation) {
    return jpegsegments::Segment(jpegsegments::kApp1,
                                 jpegsegments::kExifSignature +
                                     jpegsegments::LittleEndianTiff(
                                         {jpegsegments::ShortEntry(kTagOrientation, orientation)}));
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
    return jpegsegments::Segment(jpegsegments::kApp1, jpegsegments::kXmpSignature + packet);
}

// Writes the picture with the program's JPEG encoder.
inline void WritePicture(const std::string& path) {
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
}

// The picture with the segments put after its JFIF segment, where cameras put them.
inline void WritePictureWith(const std::string& path, const std::string& segments) {
    WritePicture(path);
    WriteWholeFile(path, jpegsegments::WithSegments(ReadWholeFile(path), segments));
}

// The picture with both statements of the orientation.
inline void WriteOrientedJpeg(const std::string& path, uint16_t orientation = kTurnRightToShow) {
    WritePictureWith(path, ExifSegment(orientation) + XmpSegment(orientation));
}

// The XMP packet of a JPEG; empty when it has none.
inline std::string FindXmpPacket(const std::string& bytes) {
    return jpegsegments::XmpPacket(jpegsegments::HeaderSegments(bytes));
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
