#include "imagelib/codecs/JpegMetadata.h"

#include "imagelib/IxaFile.h"
#include "imagelib/codecs/CodecMessages.h"
#include "imagelib/codecs/ImageInfo.h"
#include "imagelib/codecs/MakerNote.h"
#include "imagelib/codecs/PhotoshopResources.h"
#include "imagelib/codecs/StreamByteReader.h"
#include "imagelib/codecs/XmpExtension.h"
#include "imagelib/codecs/XmpExtensionPieces.h"
#include "imagelib/codecs/twExiv.h"
#include "imagelib/codecs/twExivData.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <exception>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

namespace {
constexpr const char* kDigitizationDateKey = "Iptc.Application2.DigitizationDate";

constexpr uint8_t kMarkerPrefix = 0xFF;
constexpr uint8_t kStartOfImage = 0xD8;
constexpr uint8_t kStartOfScan = 0xDA;
// Below this come the markers that stand alone or that no JPEG reader accepts.
constexpr uint8_t kFirstSegmentMarker = 0xC0;
constexpr uint8_t kFirstRestartMarker = 0xD0;
constexpr uint8_t kLastRestartMarker = 0xD7;
// The arithmetic coder's marker, which stands alone as the restart markers do.
constexpr uint8_t kTemporaryMarker = 0x01;
// After an 0xFF, this byte says the 0xFF is data, not a marker.
constexpr uint8_t kStuffedZero = 0x00;
constexpr int kApp1 = JPEG_APP0 + 1;
constexpr int kApp13 = JPEG_APP0 + 13;
// A segment's length counts its own two bytes.
constexpr uint64_t kLengthBytes = 2;
constexpr uint64_t kMaxPayloadBytes = 0xFFFF - kLengthBytes;

const std::string kExifSignature("Exif\0\0", 6);
const std::string kXmpSignature("http://ns.adobe.com/xap/1.0/\0", 29);
const std::string kPhotoshopSignature("Photoshop 3.0\0", 14);
const std::string kXmpExtensionSignatureText(kXmpExtensionSignature,
                                             sizeof(kXmpExtensionSignature));

// A hostile file could declare Photoshop resources that never end: the joining stops at this
// bound, far beyond what cameras and editors write.
constexpr uint64_t kMaxPhotoshopBytes = 4u << 20;

// What the segments ahead of the image data hold. As other readers do, the first Exif and the
// first XMP segment count, APP13 segments are joined until their resources are complete, and
// the pieces of XMP extensions are kept until the packet tells which one it names.
struct FoundSegments {
    bool exifFound = false;
    bool xmpFound = false;
    bool xmpExtensionFound = false;
    bool photoshopComplete = false;
    std::vector<uint8_t> exif;
    std::vector<uint8_t> xmp;
    XmpExtensionPieces xmpExtension;
    std::vector<uint8_t> photoshop;
    // Where the resources found whole so far end: each segment's resources are checked once.
    uint64_t photoshopWalked = 0;
};

bool StartsWith(const std::vector<uint8_t>& payload, const std::string& signature) {
    return payload.size() >= signature.size() &&
           std::memcmp(payload.data(), signature.data(), signature.size()) == 0;
}

std::vector<uint8_t> After(const std::vector<uint8_t>& payload, const std::string& signature) {
    return std::vector<uint8_t>(payload.begin() + static_cast<long>(signature.size()),
                                payload.end());
}

// Markers that stand alone: the decoder passes over them as it passes over stray bytes.
bool StandsAlone(int marker) {
    return marker == kTemporaryMarker ||
           (marker >= kFirstRestartMarker && marker <= kLastRestartMarker);
}

// The start and the end of the image, the start of the image data and the markers no JPEG
// reader accepts end the metadata.
bool EndsTheSegments(int marker) {
    return marker < kFirstSegmentMarker || (marker >= kStartOfImage && marker <= kStartOfScan);
}

// The next segment's marker code, found as the decoder finds it: bytes before an 0xFF are passed
// over, so are the fill bytes 0xFF before the code, an 0xFF followed by 0x00 is data, and a
// marker that stands alone is passed over with them. -1 when the stream ends first.
int NextMarkerCode(StreamByteReader& reader) {
    bool afterPrefix = false;
    for (int byte = reader.Next(); byte >= 0; byte = reader.Next()) {
        if (afterPrefix && byte != kMarkerPrefix && byte != kStuffedZero && !StandsAlone(byte)) {
            return byte;
        }
        afterPrefix = byte == kMarkerPrefix;
    }
    return -1;
}

// Joined until the resources are complete: the ones found whole before are not walked again.
void JoinPhotoshopSegment(const std::vector<uint8_t>& piece, FoundSegments& found) {
    if (found.photoshop.size() + piece.size() > kMaxPhotoshopBytes) {
        found.photoshopComplete = true;
        return;
    }
    found.photoshop.insert(found.photoshop.end(), piece.begin(), piece.end());
    const uint64_t walked = found.photoshopWalked;
    const uint64_t size = found.photoshop.size();
    found.photoshopComplete =
        size > 0 && WalkPhotoshopResources(found.photoshop.data() + walked, size - walked,
                                           [&](const PhotoshopResource& resource) {
                                               found.photoshopWalked = walked + resource.end;
                                           });
}

void TakeXmpExtensionSegment(const std::vector<uint8_t>& payload, FoundSegments& found) {
    found.xmpExtensionFound = true;
    if (found.xmpExtension.HasRoomFor(payload.size())) {
        found.xmpExtension.Take(payload);
    }
}

void TakePayload(int marker, const std::vector<uint8_t>& payload, FoundSegments& found) {
    if (marker == kApp1 && !found.exifFound && StartsWith(payload, kExifSignature)) {
        found.exifFound = true;
        found.exif = After(payload, kExifSignature);
    } else if (marker == kApp1 && !found.xmpFound && StartsWith(payload, kXmpSignature)) {
        found.xmpFound = true;
        found.xmp = After(payload, kXmpSignature);
    } else if (marker == kApp1 && StartsWith(payload, kXmpExtensionSignatureText)) {
        TakeXmpExtensionSegment(After(payload, kXmpExtensionSignatureText), found);
    } else if (marker == kApp13 && StartsWith(payload, kPhotoshopSignature)) {
        JoinPhotoshopSegment(After(payload, kPhotoshopSignature), found);
    }
}

// Reads the payload of a segment that may hold metadata, passes over any other; false when the
// stream ends first, which leaves the segment untaken.
bool TakeSegment(StreamByteReader& reader, int marker, uint64_t count, FoundSegments& found) {
    const bool wanted = marker == kApp1 || (marker == kApp13 && !found.photoshopComplete);
    if (!wanted) {
        return reader.Skip(count);
    }
    std::vector<uint8_t> payload(count);
    if (!reader.Read(payload.data(), count)) {
        return false;
    }
    TakePayload(marker, payload, found);
    return true;
}

// The walk goes forward through a buffer, so that each segment, stray byte or marker costs what
// it costs the decoder, and no count of them ends it; a segment is at most 64 KB, read whole
// only where it may hold metadata. A segment that runs past the end ends the walk, as does a
// marker that ends the segments.
FoundSegments ReadSegments(IxaFile& stream) {
    FoundSegments found;
    if (!stream.SeekChecked(0, kSeekFromStart)) {
        return found;
    }
    StreamByteReader reader(&stream);
    if (reader.Next() != kMarkerPrefix || reader.Next() != kStartOfImage) {
        return found;
    }
    for (;;) {
        const int code = NextMarkerCode(reader);
        uint8_t lengthBytes[kLengthBytes];
        if (code < 0 || EndsTheSegments(code) || !reader.Read(lengthBytes, kLengthBytes)) {
            break;
        }
        const uint64_t length = (static_cast<uint64_t>(lengthBytes[0]) << 8) | lengthBytes[1];
        if (length < kLengthBytes || !TakeSegment(reader, code, length - kLengthBytes, found)) {
            break;
        }
    }
    return found;
}

// The extension the packet names, joined from its pieces. Where it cannot be (a piece missing,
// longer than carried, another GUID, two GUIDs named), the packet no longer names it, and the
// loss is said.
std::string TakeXmpExtension(std::string& packet, const FoundSegments& found) {
    const std::string guid = NamedXmpExtension(packet);
    if (!guid.empty()) {
        if (std::optional<std::string> whole = found.xmpExtension.Join(guid)) {
            return *whole;
        }
    }
    if (DropXmpExtensionName(packet) || found.xmpExtensionFound) {
        ReportLeftOut(kMsgXmpExtensionUnreadable);
    }
    return std::string();
}

// The IPTC datasets of every IPTC resource, joined.
std::vector<uint8_t> IptcOfResources(const std::vector<uint8_t>& resources) {
    std::vector<uint8_t> iptc;
    WalkPhotoshopResources(
        resources.data(), resources.size(), [&](const PhotoshopResource& resource) {
            if (resource.id == kPhotoshopIptcId) {
                const auto data = resources.begin() + static_cast<long>(resource.dataAt);
                iptc.insert(iptc.end(), data, data + static_cast<long>(resource.dataSize));
            }
        });
    return iptc;
}

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof(text), "%Y-%m-%d", &local);
    return text;
}

// The tags of IFD0 that say how a TIFF stores its pixels: their size, depth, compression and
// layout. A JPEG's own segments say that of its pixels, and Exif records none of them in a JPEG;
// carried from the source, they would state its size, depth and compression instead.
constexpr uint16_t kPixelStorageTags[] = {
    256, 257, 258, 259, 262, 266, // ImageWidth to FillOrder
    273, 277, 278, 279, 284, 317, // the strips, SamplesPerPixel, PlanarConfiguration, Predictor
    322, 323, 324, 325, 338, 339, 530, // the tiles, ExtraSamples, SampleFormat, YCbCrSubSampling
};
constexpr const char* kGroupIfd0 = "Image";

void LeaveOutPixelStorage(Exiv2::ExifData& exif) {
    for (auto it = exif.begin(); it != exif.end();) {
        const bool storage = it->groupName() == kGroupIfd0 &&
                             std::find(std::begin(kPixelStorageTags), std::end(kPixelStorageTags),
                                       it->tag()) != std::end(kPixelStorageTags);
        it = storage ? exif.erase(it) : std::next(it);
    }
}

// The output's blocks: the source's metadata adapted to the output, and the date a CMYK output
// needs. None when the library refuses the whole.
MetadataBlocks EncodeBlocksFor(const ImageInfo& info) {
    const twMetadata* source = info.GetMetadata();
    const bool dateNeeded =
        info.GetPixelFormat() == PF_CMYK_32 && (source == nullptr || !source->HasIptc());
    const bool carried = source != nullptr && !source->IsEmpty();
    if (!carried && !dateNeeded) {
        return {};
    }
    try {
        twExivData data;
        if (carried && source->GetData() != nullptr) {
            data = *source->GetData();
        }
        KeepOnlyRawMakerNote(data.exif);
        LeaveOutPixelStorage(data.exif);
        if (dateNeeded) {
            data.iptc[kDigitizationDateKey] = Today();
        }
        twExiv metadata(std::move(data));
        metadata.UpdateForImage(info);
        return metadata.EncodeBlocks();
    } catch (const std::exception&) {
        // The image is complete without its metadata.
        return {};
    }
}

// Whether the block was added.
bool AddSegment(std::vector<std::vector<uint8_t>>& payloads, const std::string& signature,
                const uint8_t* data, size_t size, const char* tooLarge) {
    if (size == 0) {
        return false;
    }
    if (size > kMaxPayloadBytes - signature.size()) {
        ReportLeftOut(tooLarge);
        return false;
    }
    std::vector<uint8_t> payload(signature.begin(), signature.end());
    payload.insert(payload.end(), data, data + size);
    payloads.push_back(std::move(payload));
    return true;
}

// Readers that check the GUID drop an extension named otherwise: a source's GUID that is not
// the digest of its extension, or pieces that overlapped with other bytes, are named anew, and
// an extension that cannot be is left out with every statement of its name.
void NameXmpExtensionByItsBytes(MetadataBlocks& blocks) {
    if (blocks.xmpExtension.empty() || NameXmpExtensionByDigest(blocks.xmp, blocks.xmpExtension)) {
        return;
    }
    blocks.xmpExtension.clear();
    DropXmpExtensionName(blocks.xmp);
    ReportLeftOut(kMsgXmpExtensionUnreadable);
}

// After the packet, under the GUID the packet names: the digest of the extension's bytes.
void AddXmpExtension(std::vector<std::vector<uint8_t>>& payloads, const MetadataBlocks& blocks) {
    std::vector<std::vector<uint8_t>> pieces =
        XmpExtensionPayloads(blocks.xmpExtension, NamedXmpExtension(blocks.xmp));
    std::move(pieces.begin(), pieces.end(), std::back_inserter(payloads));
}

// The packet, and its extension when the packet fits its segment: a packet left out, or one
// taken as its size alone, takes its extension with it, and that is said once.
void AddXmp(std::vector<std::vector<uint8_t>>& payloads, MetadataBlocks& blocks) {
    if (blocks.oversizedXmpBytes > 0) {
        ReportLeftOut(kMsgXmpTooLarge);
        return;
    }
    if (blocks.xmp.size() <= kMaxXmpPacketBytes) {
        NameXmpExtensionByItsBytes(blocks);
    }
    if (AddSegment(payloads, kXmpSignature, reinterpret_cast<const uint8_t*>(blocks.xmp.data()),
                   blocks.xmp.size(), kMsgXmpTooLarge)) {
        AddXmpExtension(payloads, blocks);
    }
}

// The block holds one resource, so no piece but the last ends where a resource ends: readers
// that join the pieces until the resources are complete take all of them.
std::vector<std::vector<uint8_t>> PhotoshopPieces(const std::vector<uint8_t>& iptc) {
    std::vector<std::vector<uint8_t>> pieces;
    if (iptc.empty()) {
        return pieces;
    }
    const std::vector<uint8_t> block = MakePhotoshopResource(kPhotoshopIptcId, iptc);
    const size_t pieceBytes = kMaxPayloadBytes - kPhotoshopSignature.size();
    for (size_t at = 0; at < block.size(); at += pieceBytes) {
        const size_t count = std::min(pieceBytes, block.size() - at);
        std::vector<uint8_t> payload(kPhotoshopSignature.begin(), kPhotoshopSignature.end());
        payload.insert(payload.end(), block.begin() + static_cast<long>(at),
                       block.begin() + static_cast<long>(at + count));
        pieces.push_back(std::move(payload));
    }
    return pieces;
}
} // namespace

std::unique_ptr<twMetadata> ReadJpegMetadata(IxaFile& stream) {
    const int64_t position = stream.Tell();
    const FoundSegments found = ReadSegments(stream);
    stream.SeekChecked(position, kSeekFromStart);
    MetadataBlocks blocks;
    blocks.exif = found.exif;
    blocks.iptc = IptcOfResources(found.photoshop);
    blocks.xmp.assign(found.xmp.begin(), found.xmp.end());
    blocks.xmpExtension = TakeXmpExtension(blocks.xmp, found);
    std::unique_ptr<twMetadata> metadata = CreateMetadata();
    metadata->DecodeBlocks(blocks);
    if (metadata->IsEmpty()) {
        return nullptr;
    }
    return metadata;
}

JpegMetadataSegments EncodeJpegMetadata(const ImageInfo& info) {
    MetadataBlocks blocks = EncodeBlocksFor(info);
    JpegMetadataSegments segments;
    AddSegment(segments.app1, kExifSignature, blocks.exif.data(), blocks.exif.size(),
               kMsgExifTooLarge);
    AddXmp(segments.app1, blocks);
    segments.app13 = PhotoshopPieces(blocks.iptc);
    return segments;
}

void WriteJpegMarkers(j_compress_ptr info, int marker,
                      const std::vector<std::vector<uint8_t>>& payloads) {
    for (const std::vector<uint8_t>& payload : payloads) {
        jpeg_write_marker(info, marker, payload.data(), static_cast<unsigned>(payload.size()));
    }
}
