#include "imagelib/codecs/JpegMetadata.h"

#include "imagelib/IxaFile.h"
#include "imagelib/codecs/CodecMessages.h"
#include "imagelib/codecs/ImageInfo.h"
#include "imagelib/codecs/MakerNote.h"
#include "imagelib/codecs/PhotoshopResources.h"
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
// Bytes that are not segments are passed over in pieces of this size.
constexpr int64_t kScanChunkBytes = 4096;
constexpr int kApp1 = JPEG_APP0 + 1;
constexpr int kApp13 = JPEG_APP0 + 13;
constexpr int64_t kMarkerBytes = 2;
// A segment's length counts its own two bytes.
constexpr uint64_t kLengthBytes = 2;
constexpr uint64_t kMaxPayloadBytes = 0xFFFF - kLengthBytes;

const std::string kExifSignature("Exif\0\0", 6);
const std::string kXmpSignature("http://ns.adobe.com/xap/1.0/\0", 29);
const std::string kPhotoshopSignature("Photoshop 3.0\0", 14);
const std::string kXmpExtensionSignatureText(kXmpExtensionSignature,
                                             sizeof(kXmpExtensionSignature));
// The longest signature, enough to tell the segments apart.
const uint64_t kSignatureBytes = kXmpExtensionSignatureText.size();

// A hostile file could declare a great many segments, or Photoshop resources that never end:
// the walk and the joining stop at these bounds, far beyond what cameras and editors write. The
// joined resources are checked for completeness after each segment, so their bound also keeps
// that quick.
constexpr int kMaxSegments = 65536;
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
};

bool ReadAt(IxaFile& stream, int64_t at, uint64_t count, std::vector<uint8_t>& bytes) {
    bytes.resize(count);
    return stream.SeekChecked(at, kSeekFromStart) &&
           (count == 0 || stream.ReadExact(bytes.data(), static_cast<int64_t>(count)));
}

bool StartsWith(const std::vector<uint8_t>& head, const std::string& signature) {
    return head.size() >= signature.size() &&
           std::memcmp(head.data(), signature.data(), signature.size()) == 0;
}

// Markers that stand alone: the decoder passes over them and goes on to the next segment.
bool StandsAlone(uint8_t marker) {
    return marker == kTemporaryMarker ||
           (marker >= kFirstRestartMarker && marker <= kLastRestartMarker);
}

// The start and the end of the image, the start of the image data and the markers no JPEG
// reader accepts end the metadata.
bool EndsTheSegments(uint8_t marker) {
    return marker < kFirstSegmentMarker || (marker >= kStartOfImage && marker <= kStartOfScan);
}

// Where the next marker's code lies, at or after `at`, found as the decoder finds it: bytes
// before an 0xFF are passed over, so are the fill bytes 0xFF before the code, and an 0xFF
// followed by 0x00 is data. -1 when the stream ends first. The bytes are read in pieces, so that
// a long run of them costs little.
int64_t FindMarkerCode(IxaFile& stream, int64_t at, int64_t size) {
    if (!stream.SeekChecked(at, kSeekFromStart)) {
        return -1;
    }
    uint8_t chunk[kScanChunkBytes];
    bool afterPrefix = false;
    while (at < size) {
        const int64_t count = stream.Read(chunk, std::min(kScanChunkBytes, size - at));
        if (count <= 0) {
            return -1;
        }
        for (int64_t i = 0; i < count; ++i) {
            if (afterPrefix && chunk[i] != kMarkerPrefix && chunk[i] != kStuffedZero) {
                return at + i;
            }
            afterPrefix = chunk[i] == kMarkerPrefix;
        }
        at += count;
    }
    return -1;
}

void JoinPhotoshopSegment(IxaFile& stream, int64_t at, uint64_t count, FoundSegments& found) {
    std::vector<uint8_t> piece;
    if (found.photoshop.size() + count > kMaxPhotoshopBytes || !ReadAt(stream, at, count, piece)) {
        found.photoshopComplete = true;
        return;
    }
    found.photoshop.insert(found.photoshop.end(), piece.begin(), piece.end());
    found.photoshopComplete = !found.photoshop.empty() &&
                              WalkPhotoshopResources(found.photoshop.data(), found.photoshop.size(),
                                                     [](const PhotoshopResource&) {});
}

void TakeXmpExtensionSegment(IxaFile& stream, int64_t at, uint64_t count, FoundSegments& found) {
    found.xmpExtensionFound = true;
    std::vector<uint8_t> piece;
    if (found.xmpExtension.HasRoomFor(count) && ReadAt(stream, at, count, piece)) {
        found.xmpExtension.Take(piece);
    }
}

void TakeSegment(IxaFile& stream, uint8_t marker, int64_t at, uint64_t count,
                 FoundSegments& found) {
    const bool wanted = marker == kApp1 || (marker == kApp13 && !found.photoshopComplete);
    std::vector<uint8_t> head;
    if (!wanted || !ReadAt(stream, at, std::min(count, kSignatureBytes), head)) {
        return;
    }
    if (marker == kApp1 && !found.exifFound && StartsWith(head, kExifSignature)) {
        found.exifFound = true;
        ReadAt(stream, at + kExifSignature.size(), count - kExifSignature.size(), found.exif);
    } else if (marker == kApp1 && !found.xmpFound && StartsWith(head, kXmpSignature)) {
        found.xmpFound = true;
        ReadAt(stream, at + kXmpSignature.size(), count - kXmpSignature.size(), found.xmp);
    } else if (marker == kApp1 && StartsWith(head, kXmpExtensionSignatureText)) {
        TakeXmpExtensionSegment(stream, at + kXmpExtensionSignatureText.size(),
                                count - kXmpExtensionSignatureText.size(), found);
    } else if (marker == kApp13 && StartsWith(head, kPhotoshopSignature)) {
        JoinPhotoshopSegment(stream, at + kPhotoshopSignature.size(),
                             count - kPhotoshopSignature.size(), found);
    }
}

// The extension the packet names, joined from its pieces. Where it cannot be (a piece missing,
// longer than carried, another GUID), the packet no longer names it, and the loss is said.
std::string TakeXmpExtension(std::string& packet, const FoundSegments& found) {
    const std::string guid = NamedXmpExtension(packet);
    if (guid.empty() && !found.xmpExtensionFound) {
        return std::string();
    }
    if (!guid.empty()) {
        if (std::optional<std::string> whole = found.xmpExtension.Join(guid)) {
            return *whole;
        }
        DropXmpExtensionName(packet);
    }
    ReportLeftOut(kMsgXmpExtensionUnreadable);
    return std::string();
}

// Every length is checked against the stream before anything is read or allocated; a segment
// that runs past the end ends the walk, as does a marker that ends the segments.
FoundSegments ReadSegments(IxaFile& stream) {
    FoundSegments found;
    const int64_t size = stream.GetSize();
    uint8_t start[kMarkerBytes];
    if (!stream.SeekChecked(0, kSeekFromStart) || !stream.ReadExact(start, kMarkerBytes) ||
        start[0] != kMarkerPrefix || start[1] != kStartOfImage) {
        return found;
    }
    int64_t at = kMarkerBytes;
    for (int visited = 0; visited < kMaxSegments; ++visited) {
        const int64_t codeAt = FindMarkerCode(stream, at, size);
        uint8_t code = 0;
        if (codeAt < 0 || !stream.SeekChecked(codeAt, kSeekFromStart) ||
            !stream.ReadExact(&code, 1)) {
            break;
        }
        if (StandsAlone(code)) {
            at = codeAt + 1;
            continue;
        }
        uint8_t lengthBytes[kLengthBytes];
        if (EndsTheSegments(code) || !stream.ReadExact(lengthBytes, kLengthBytes)) {
            break;
        }
        const uint64_t length = (static_cast<uint64_t>(lengthBytes[0]) << 8) | lengthBytes[1];
        if (length < kLengthBytes || static_cast<uint64_t>(size - codeAt - 1) < length) {
            break;
        }
        const int64_t payloadAt = codeAt + 1 + static_cast<int64_t>(kLengthBytes);
        TakeSegment(stream, code, payloadAt, length - kLengthBytes, found);
        at = codeAt + 1 + static_cast<int64_t>(length);
    }
    return found;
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
        MetadataBlocks blocks = metadata.EncodeBlocks();
        if (blocks.oversizedXmpBytes > 0) {
            ReportLeftOut(kMsgXmpTooLarge);
        }
        return blocks;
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

// After the packet, under the GUID the packet names.
void AddXmpExtension(std::vector<std::vector<uint8_t>>& payloads, const MetadataBlocks& blocks) {
    if (blocks.xmpExtension.empty()) {
        return;
    }
    std::vector<std::vector<uint8_t>> pieces =
        XmpExtensionPayloads(blocks.xmpExtension, NamedXmpExtension(blocks.xmp));
    if (pieces.empty()) {
        ReportLeftOut(kMsgXmpExtensionUnreadable);
    }
    std::move(pieces.begin(), pieces.end(), std::back_inserter(payloads));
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
    const MetadataBlocks blocks = EncodeBlocksFor(info);
    JpegMetadataSegments segments;
    AddSegment(segments.app1, kExifSignature, blocks.exif.data(), blocks.exif.size(),
               kMsgExifTooLarge);
    if (AddSegment(segments.app1, kXmpSignature,
                   reinterpret_cast<const uint8_t*>(blocks.xmp.data()), blocks.xmp.size(),
                   kMsgXmpTooLarge)) {
        AddXmpExtension(segments.app1, blocks);
    }
    segments.app13 = PhotoshopPieces(blocks.iptc);
    return segments;
}

void WriteJpegMarkers(j_compress_ptr info, int marker,
                      const std::vector<std::vector<uint8_t>>& payloads) {
    for (const std::vector<uint8_t>& payload : payloads) {
        jpeg_write_marker(info, marker, payload.data(), static_cast<unsigned>(payload.size()));
    }
}
