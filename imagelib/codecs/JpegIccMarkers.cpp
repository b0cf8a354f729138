/*
 * Splits an ICC profile across APP2 markers when writing a JPEG, and joins the kept APP2 markers
 * back into one profile when reading. Each piece's 14-byte header carries its number and the piece
 * count. Reading requires that all pieces state the same count, that the numbers are distinct and
 * in range, and that none is missing; only then are the payloads joined in number order.
 */
#include "imagelib/codecs/JpegIccMarkers.h"

#include <cstring>

namespace {
constexpr int kIccMarker = JPEG_APP0 + 2;
constexpr unsigned kMaxKeptMarkerBytes = 0xFFFF;
// "ICC_PROFILE" with its terminating zero byte.
constexpr char kIccSignature[] = "ICC_PROFILE";
constexpr uint32_t kIccSignatureBytes = sizeof(kIccSignature);
constexpr uint32_t kSequenceOffset = kIccSignatureBytes;
constexpr uint32_t kCountOffset = kIccSignatureBytes + 1;
constexpr uint32_t kPieceHeaderBytes = kIccSignatureBytes + 2;
constexpr uint32_t kMaxPieces = 255;

bool IsIccMarker(const jpeg_saved_marker_ptr marker) {
    // At least the 14 header bytes must be present so that the number and count bytes can be read;
    // the signature comparison includes its terminating zero.
    return marker->marker == kIccMarker && marker->data_length > kPieceHeaderBytes - 1 &&
           std::memcmp(marker->data, kIccSignature, kIccSignatureBytes) == 0;
}
} // namespace

void WriteIccProfileMarkers(j_compress_ptr info, const uint8_t* data, uint32_t size) {
    // Rounds up: a 100000-byte profile needs 2 pieces, of 65519 and 34481 bytes.
    const uint32_t pieces = (size + kIccPieceBytes - 1) / kIccPieceBytes;
    if (data == nullptr || pieces == 0 || pieces > kMaxPieces) {
        return;
    }
    std::vector<uint8_t> marker;
    for (uint32_t piece = 0; piece < pieces; ++piece) {
        const uint32_t offset = piece * kIccPieceBytes;
        const uint32_t length = size - offset < kIccPieceBytes ? size - offset : kIccPieceBytes;
        // The buffer is rebuilt for each piece, because each marker is written right away.
        marker.assign(kIccSignature, kIccSignature + kIccSignatureBytes);
        marker.push_back(static_cast<uint8_t>(piece + 1));
        marker.push_back(static_cast<uint8_t>(pieces));
        marker.insert(marker.end(), data + offset, data + offset + length);
        jpeg_write_marker(info, kIccMarker, marker.data(), static_cast<unsigned>(marker.size()));
    }
}

void SetupReadIccProfile(j_decompress_ptr info) {
    jpeg_save_markers(info, kIccMarker, kMaxKeptMarkerBytes);
}

bool ReadIccProfileMarkers(j_decompress_ptr info, std::vector<uint8_t>& profile) {
    profile.clear();
    // Indexed by piece number, 1 to 255, which is why there is one extra slot.
    jpeg_saved_marker_ptr pieces[kMaxPieces + 1] = {};
    unsigned count = 0;
    uint64_t total = 0;
    for (jpeg_saved_marker_ptr marker = info->marker_list; marker != nullptr;
         marker = marker->next) {
        if (!IsIccMarker(marker)) {
            continue;
        }
        const unsigned sequence = marker->data[kSequenceOffset];
        const unsigned stated = marker->data[kCountOffset];
        // The first ICC marker sets the count that every later one must repeat. A number of 0, a
        // number past the count or a repeated number rejects the whole profile.
        if (count == 0) {
            count = stated;
        }
        if (stated != count || sequence < 1 || sequence > count || pieces[sequence] != nullptr) {
            return false;
        }
        pieces[sequence] = marker;
        total += marker->data_length - kPieceHeaderBytes;
    }
    // Rejects files with no ICC markers, and sets whose pieces carry only headers.
    if (count == 0 || total == 0) {
        return false;
    }
    for (unsigned sequence = 1; sequence <= count; ++sequence) {
        if (pieces[sequence] == nullptr) {
            return false;
        }
    }
    profile.reserve(static_cast<size_t>(total));
    for (unsigned sequence = 1; sequence <= count; ++sequence) {
        const jpeg_saved_marker_ptr marker = pieces[sequence];
        profile.insert(profile.end(), marker->data + kPieceHeaderBytes,
                       marker->data + marker->data_length);
    }
    return true;
}
