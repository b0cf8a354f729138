/*
 * Walks and builds Photoshop resource blocks. The walker checks every bound before it reads, so a
 * block that is cut short or holds something else stops the walk with false instead of reading
 * past size.
 */
#include "imagelib/codecs/PhotoshopResources.h"

#include "imagelib/BigEndian.h"

#include <cstring>

namespace {
constexpr char kSignature[] = "8BIM";
constexpr uint64_t kSignatureBytes = 4;
// Signature, identifier and the name's length byte: what must be there to find the size.
constexpr uint64_t kFixedHeadBytes = kSignatureBytes + 2 + 1;
constexpr uint64_t kSizeBytes = 4;

// Rounds up to even: 5 becomes 6, and 6 stays 6.
uint64_t Even(uint64_t size) {
    return size + (size & 1);
}
} // namespace

bool WalkPhotoshopResources(const uint8_t* block, uint64_t size,
                            const std::function<void(const PhotoshopResource&)>& visit) {
    uint64_t at = 0;
    while (at < size) {
        if (at + kFixedHeadBytes > size ||
            std::memcmp(block + at, kSignature, kSignatureBytes) != 0) {
            return false;
        }
        const uint16_t id = static_cast<uint16_t>((block[at + 4] << 8) | block[at + 5]);
        // The name's length byte plus its text, padded to even: a 3-character name takes Even(4) =
        // 4 bytes, and an empty one takes Even(1) = 2.
        const uint64_t sizeAt = at + kSignatureBytes + 2 + Even(1 + uint64_t{block[at + 6]});
        if (sizeAt + kSizeBytes > size) {
            return false;
        }
        const uint64_t dataSize = ReadBigEndian32(block + sizeAt);
        const uint64_t dataAt = sizeAt + kSizeBytes;
        // Written as a subtraction so a huge declared size cannot overflow dataAt + dataSize; the
        // check above keeps dataAt at or below size.
        if (dataSize > size - dataAt) {
            return false;
        }
        // The last resource's padding may be missing.
        at = dataAt + Even(dataSize);
        visit(PhotoshopResource{id, dataAt, dataSize, at});
    }
    return true;
}

std::vector<uint8_t> MakePhotoshopResource(uint16_t id, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> block(kSignature, kSignature + kSignatureBytes);
    AppendBigEndian(block, id, 2);
    // The empty name: its length byte and one byte of padding.
    block.push_back(0);
    block.push_back(0);
    AppendBigEndian(block, static_cast<uint32_t>(data.size()), 4);
    block.insert(block.end(), data.begin(), data.end());
    block.resize(Even(block.size()), 0);
    return block;
}
