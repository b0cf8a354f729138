#include "imagelib/codecs/XmpExtensionPieces.h"
#include "imagelib/codecs/XmpExtension.h"
#include "support/JpegSegments.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace js = jpegsegments;

const std::string kGuid = "0123456789ABCDEF0123456789ABCDEF";
const std::string kOtherGuid = "FEDCBA9876543210FEDCBA9876543210";

// A segment's payload after the signature: GUID, the whole's length, the piece's offset and
// the piece.
std::vector<uint8_t> Payload(const std::string& guid, uint32_t wholeBytes, uint32_t offset,
                             const std::string& piece) {
    std::string payload = guid;
    js::PutBigEndian32(payload, wholeBytes);
    js::PutBigEndian32(payload, offset);
    payload += piece;
    return std::vector<uint8_t>(payload.begin(), payload.end());
}

std::string Extension() {
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += "0123456789";
    return text;
}

struct Piece {
    std::string guid;
    uint32_t wholeBytes;
    uint32_t offset;
    size_t size;
};

// The pieces of one GUID are joined whatever their order, overlapping or not, once they agree
// on the whole's length, lie within it and cover it; anything else joins to nothing.
TEST(XmpExtensionPiecesTest, PiecesJoinOnlyIntoAWholeTheyCover) {
    const std::string whole = Extension();
    const uint32_t size = static_cast<uint32_t>(whole.size());
    const struct {
        const char* label;
        std::vector<Piece> pieces;
        bool joined;
    } cases[] = {
        {"one piece", {{kGuid, size, 0, 100}}, true},
        {"three pieces out of order",
         {{kGuid, size, 60, 40}, {kGuid, size, 0, 30}, {kGuid, size, 30, 30}},
         true},
        {"overlapping pieces", {{kGuid, size, 0, 60}, {kGuid, size, 40, 60}}, true},
        {"among another extension's pieces",
         {{kOtherGuid, size, 0, 50},
          {kGuid, size, 50, 50},
          {kOtherGuid, 7, 0, 7},
          {kGuid, size, 0, 50}},
         true},
        {"a gap", {{kGuid, size, 0, 40}, {kGuid, size, 50, 50}}, false},
        {"the end missing", {{kGuid, size, 0, 60}}, false},
        {"the start missing", {{kGuid, size, 10, 90}}, false},
        {"lengths that differ", {{kGuid, size, 0, 50}, {kGuid, size + 1, 50, 50}}, false},
        {"a piece past the end", {{kGuid, size, 0, 90}, {kGuid, size - 10, 80, 20}}, false},
        {"only another extension", {{kOtherGuid, size, 0, 100}}, false},
        {"none", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        XmpExtensionPieces pieces;
        for (const Piece& piece : c.pieces) {
            const std::string bytes = piece.offset + piece.size <= whole.size()
                                          ? whole.substr(piece.offset, piece.size)
                                          : std::string(piece.size, 'x');
            pieces.Take(Payload(piece.guid, piece.wholeBytes, piece.offset, bytes));
        }
        const std::optional<std::string> joined = pieces.Join(kGuid);
        EXPECT_EQ(joined.has_value(), c.joined);
        EXPECT_EQ(joined.value_or(whole), whole);
    }
}

// A file may declare an extension of gigabytes: one longer than carried joins to nothing, and
// the pieces kept of all extensions hold no more bytes than the longest one carried (their
// headers not counted), in no more pieces than kMaxXmpExtensionPieces.
TEST(XmpExtensionPiecesTest, PiecesAreKeptWithinTheBound) {
    XmpExtensionPieces declaredTooLong;
    declaredTooLong.Take(Payload(kGuid, kMaxXmpExtensionBytes + 1, 0, "abc"));
    EXPECT_FALSE(declaredTooLong.Join(kGuid).has_value());

    XmpExtensionPieces short_;
    short_.Take(std::vector<uint8_t>(kGuid.begin(), kGuid.end()));
    EXPECT_FALSE(short_.Join(kGuid).has_value()) << "a payload without its lengths holds none";

    XmpExtensionPieces pieces;
    const std::string piece(65458, 'p');
    const uint64_t payloadBytes = 40 + piece.size();
    size_t kept = 0;
    while (pieces.HasRoomFor(payloadBytes)) {
        pieces.Take(Payload(kGuid, 0xFFFFFFFFu, static_cast<uint32_t>(kept * piece.size()), piece));
        ++kept;
    }
    // 16 MiB hold 256 whole pieces of 65458 bytes (16,757,248 bytes) and 19,968 bytes more.
    EXPECT_EQ(kept, 256u);
    EXPECT_TRUE(pieces.HasRoomFor(40 + 19968));
    EXPECT_FALSE(pieces.HasRoomFor(40 + 19969));

    XmpExtensionPieces bytes;
    for (size_t i = 0; i < kMaxXmpExtensionPieces; ++i) {
        ASSERT_TRUE(bytes.HasRoomFor(41));
        bytes.Take(Payload(kGuid, 0xFFFFFFFFu, static_cast<uint32_t>(i), "b"));
    }
    EXPECT_FALSE(bytes.HasRoomFor(41)) << "one piece more than kept";
}

// The longest extension carried is counted by its own bytes: one just under 16 MiB, in the
// pieces of the longest segments, is joined whole.
TEST(XmpExtensionPiecesTest, AnExtensionJustUnderTheBoundIsJoined) {
    const size_t pieceBytes = 65458;
    std::string whole(kMaxXmpExtensionBytes - 4688, '\0');
    for (size_t i = 0; i < whole.size(); ++i)
        whole[i] = static_cast<char>('a' + i % 23);
    XmpExtensionPieces pieces;
    for (size_t at = 0; at < whole.size(); at += pieceBytes) {
        const std::vector<uint8_t> payload =
            Payload(kGuid, static_cast<uint32_t>(whole.size()), static_cast<uint32_t>(at),
                    whole.substr(at, pieceBytes));
        ASSERT_TRUE(pieces.HasRoomFor(payload.size())) << "at " << at;
        pieces.Take(payload);
    }
    const std::optional<std::string> joined = pieces.Join(kGuid);
    ASSERT_TRUE(joined.has_value());
    EXPECT_TRUE(*joined == whole);
}

// Written as the standard lays it out: the signature, the GUID, the whole's length and the
// piece's offset, then at most 65458 bytes, so that each segment is at most 65535 bytes long.
TEST(XmpExtensionPiecesTest, AnExtensionIsCutIntoSegmentsThatJoinAgain) {
    std::string extension;
    for (int i = 0; i < 150000; ++i)
        extension += static_cast<char>('a' + i % 26);
    const std::vector<std::vector<uint8_t>> payloads = XmpExtensionPayloads(extension, kGuid);
    ASSERT_EQ(payloads.size(), 3u);
    const std::string signature("http://ns.adobe.com/xmp/extension/\0", 35);
    const uint32_t offsets[] = {0, 65458, 130916};
    XmpExtensionPieces pieces;
    for (size_t i = 0; i < payloads.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string payload(payloads[i].begin(), payloads[i].end());
        ASSERT_GE(payload.size(), 75u);
        EXPECT_EQ(payload.substr(0, 35), signature);
        EXPECT_EQ(payload.substr(35, 32), kGuid);
        std::string lengths;
        js::PutBigEndian32(lengths, 150000);
        js::PutBigEndian32(lengths, offsets[i]);
        EXPECT_EQ(payload.substr(67, 8), lengths);
        const size_t pieceBytes = i < 2 ? 65458 : 150000 - 2 * 65458;
        EXPECT_EQ(payload.substr(75), extension.substr(offsets[i], pieceBytes));
        pieces.Take(std::vector<uint8_t>(payloads[i].begin() + 35, payloads[i].end()));
    }
    EXPECT_EQ(pieces.Join(kGuid), std::optional<std::string>(extension));
    EXPECT_TRUE(XmpExtensionPayloads(extension, "not a GUID").empty());
}

} // namespace
