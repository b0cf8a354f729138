/*
 * Gathers the pieces of XMP extensions from JPEG segment payloads and joins them back into whole
 * extensions, and cuts an extension into such payloads for writing. Take parses each piece's
 * header and stores it, within the budget HasRoomFor sets. Join takes the pieces of one GUID,
 * orders them by offset and assembles them. XmpExtensionPayloads is the writing side and uses no
 * state of the class.
 */
#include "imagelib/codecs/XmpExtensionPieces.h"

#include "imagelib/BigEndian.h"
#include "imagelib/codecs/XmpExtension.h"

#include <algorithm>

namespace {
constexpr size_t kSignatureBytes = sizeof(kXmpExtensionSignature);
constexpr size_t kGuidBytes = 32;
constexpr size_t kHeaderBytes = kGuidBytes + 4 + 4;
// A segment's payload: 65535 bytes of segment less its length field.
constexpr size_t kMaxPayloadBytes = 65533;
// The most extension bytes one segment carries once the signature and the header are taken out of
// its payload.
constexpr size_t kMaxPieceBytes = kMaxPayloadBytes - kSignatureBytes - kHeaderBytes;
} // namespace

bool XmpExtensionPieces::HasRoomFor(uint64_t payloadBytes) const {
    // A payload shorter than the header counts as zero piece bytes instead of wrapping below zero.
    const uint64_t pieceBytes = payloadBytes - std::min<uint64_t>(payloadBytes, kHeaderBytes);
    return pieces_.size() < kMaxXmpExtensionPieces &&
           keptBytes_ + pieceBytes <= kMaxXmpExtensionBytes;
}

void XmpExtensionPieces::Take(const std::vector<uint8_t>& payload) {
    // Pieces too short or over the budget are dropped silently, so Join later finds their
    // extension incomplete.
    if (payload.size() < kHeaderBytes || !HasRoomFor(payload.size())) {
        return;
    }
    const uint8_t* header = payload.data();
    pieces_.push_back({std::string(header, header + kGuidBytes),
                       ReadBigEndian32(header + kGuidBytes),
                       ReadBigEndian32(header + kGuidBytes + 4),
                       std::string(payload.begin() + kHeaderBytes, payload.end())});
    // Counted without the header, as HasRoomFor counts it.
    keptBytes_ += payload.size() - kHeaderBytes;
}

std::optional<std::string> XmpExtensionPieces::Join(const std::string& guid) const {
    std::vector<const Piece*> named;
    for (const Piece& piece : pieces_) {
        if (piece.guid == guid) {
            named.push_back(&piece);
        }
    }
    if (named.empty()) {
        return std::nullopt;
    }
    // The length comes from the first piece stored; the loop below rejects any piece that
    // disagrees with it.
    const uint64_t wholeBytes = named.front()->wholeBytes;
    if (wholeBytes == 0 || wholeBytes > kMaxXmpExtensionBytes) {
        return std::nullopt;
    }
    // Stable, so pieces at the same offset keep their arrival order and the later one's bytes win.
    std::stable_sort(named.begin(), named.end(),
                     [](const Piece* a, const Piece* b) { return a->offset < b->offset; });
    std::string whole(static_cast<size_t>(wholeBytes), '\0');
    // Sorted by offset, the pieces cover the whole when none leaves a gap after the ones
    // before it; one that repeats bytes is written over them.
    uint64_t covered = 0;
    for (const Piece* piece : named) {
        // Computed in 64 bits so that offset plus size cannot wrap.
        const uint64_t end = uint64_t{piece->offset} + piece->bytes.size();
        // Example: a whole of 10 with pieces at offset 0 and offset 4, each of 6 bytes. Covered
        // becomes 6, then 4 ≤ 6 passes and covered becomes 10. A first piece at offset 1 fails,
        // since 1 > 0.
        if (piece->wholeBytes != wholeBytes || end > wholeBytes || piece->offset > covered) {
            return std::nullopt;
        }
        whole.replace(piece->offset, piece->bytes.size(), piece->bytes);
        covered = std::max(covered, end);
    }
    if (covered != wholeBytes) {
        return std::nullopt;
    }
    return whole;
}

std::vector<std::vector<uint8_t>> XmpExtensionPayloads(const std::string& extension,
                                                       const std::string& guid) {
    std::vector<std::vector<uint8_t>> payloads;
    // Only the GUID's length is checked, not its digits.
    if (guid.size() != kGuidBytes) {
        return payloads;
    }
    // An empty extension yields no payloads; otherwise every piece holds kMaxPieceBytes except a
    // shorter last one.
    for (size_t at = 0; at < extension.size(); at += kMaxPieceBytes) {
        const size_t count = std::min(kMaxPieceBytes, extension.size() - at);
        std::vector<uint8_t> payload(kXmpExtensionSignature,
                                     kXmpExtensionSignature + kSignatureBytes);
        payload.insert(payload.end(), guid.begin(), guid.end());
        AppendBigEndian(payload, static_cast<uint32_t>(extension.size()), 4);
        AppendBigEndian(payload, static_cast<uint32_t>(at), 4);
        payload.insert(payload.end(), extension.begin() + static_cast<long>(at),
                       extension.begin() + static_cast<long>(at + count));
        payloads.push_back(std::move(payload));
    }
    return payloads;
}
