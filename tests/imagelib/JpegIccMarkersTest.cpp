/*
 * Tests check how the JPEG codec joins an ICC profile from APP2 markers. Each marker is one piece:
 * the signature with its zero byte, a one-based sequence number, the piece count, and a slice of
 * the profile. Files are built with reference::WriteJpeg, so the markers appear exactly as given,
 * and each file is decoded with the program's codec to compare the profile it reports. For
 * writing, a large profile is encoded and then split back into markers with reference::ReadJpeg to
 * check how it was cut.
 */
#include "CodecRoundTrip.h"
#include "CodecTestSupport.h"
#include "JpegPngReference.h"

#include "imagelib/codecs/FormatCodecRegistry.h"

#include <cstring>
#include <gtest/gtest.h>
#include <jpeglib.h>

namespace {

// In libjpeg, JPEG_APP0 is the APP0 marker code 0xE0, so kApp2 is 0xE2.
constexpr int kApp2 = JPEG_APP0 + 2;

// One APP2 piece: the signature with its zero byte, sequence number, count, data.
reference::Marker IccPiece(int sequence, int count, const std::vector<uint8_t>& data,
                           const char* signature = "ICC_PROFILE") {
    reference::Marker marker{kApp2, {}};
    // For "ICC_PROFILE" the signature plus its zero byte is 12 bytes, so the sequence number sits
    // at offset 12, the count at 13 and the data from 14. Both sequence and count are cast to one
    // byte, so values above 255 wrap.
    marker.data.assign(signature, signature + std::strlen(signature) + 1);
    marker.data.push_back(static_cast<uint8_t>(sequence));
    marker.data.push_back(static_cast<uint8_t>(count));
    marker.data.insert(marker.data.end(), data.begin(), data.end());
    return marker;
}

class JpegIccMarkersTest : public CodecTest {
protected:
    // WriteJpeg writes the markers in the given order, right after starting compression, on its
    // default 8x8 RGB picture.
    static DecodedImage DecodeWithMarkers(const std::vector<reference::Marker>& markers) {
        reference::JpegLayout layout;
        layout.markers = markers;
        return DecodeImageBytes(reference::WriteJpeg(layout), "jpg");
    }
};

// The cases state the rule. A profile is kept only when every sequence number from 1 to a count
// shared by all pieces appears exactly once with data. Pieces are joined by sequence number, not
// by file order. A marker with another signature is not a piece and does not spoil a valid set.
// When a profile is found, its name must be "ICC Profile".
TEST_F(JpegIccMarkersTest, OnlyACompleteSetOfPiecesGivesAProfile) {
    const std::vector<uint8_t> a = reference::PatternBytes(300, 1);
    const std::vector<uint8_t> b = reference::PatternBytes(200, 2);
    const std::vector<uint8_t> c = reference::PatternBytes(100, 3);
    std::vector<uint8_t> abc = a;
    abc.insert(abc.end(), b.begin(), b.end());
    abc.insert(abc.end(), c.begin(), c.end());
    const std::vector<uint8_t> none;
    struct Case {
        const char* what;
        std::vector<reference::Marker> markers;
        std::vector<uint8_t> expected; // empty: no profile
    };
    const Case cases[] = {
        {"one piece", {IccPiece(1, 1, a)}, a},
        {"three pieces in order", {IccPiece(1, 3, a), IccPiece(2, 3, b), IccPiece(3, 3, c)}, abc},
        {"three pieces out of order",
         {IccPiece(3, 3, c), IccPiece(1, 3, a), IccPiece(2, 3, b)},
         abc},
        {"pieces 1 and 3 of 3", {IccPiece(1, 3, a), IccPiece(3, 3, c)}, none},
        {"a piece twice", {IccPiece(1, 2, a), IccPiece(1, 2, a), IccPiece(2, 2, b)}, none},
        {"counts that differ", {IccPiece(1, 2, a), IccPiece(2, 3, b)}, none},
        {"sequence number 0", {IccPiece(0, 1, a)}, none},
        {"sequence number above the count", {IccPiece(1, 1, a), IccPiece(2, 1, b)}, none},
        {"count 0", {IccPiece(1, 0, a)}, none},
        {"pieces without data", {IccPiece(1, 1, none)}, none},
        {"another signature is not a piece",
         {IccPiece(1, 1, a), IccPiece(1, 1, b, "ICC_PROFILX")},
         a},
        {"no markers", {}, none},
    };
    // An ASSERT inside the loop ends the whole test at the first failing case, so later cases are
    // then not checked.
    for (const Case& c : cases) {
        const DecodedImage image = DecodeWithMarkers(c.markers);
        ASSERT_TRUE(image.begun) << c.what;
        if (c.expected.empty()) {
            EXPECT_FALSE(image.info->HasIccProfile()) << c.what;
            continue;
        }
        ASSERT_TRUE(image.info->HasIccProfile()) << c.what;
        const std::vector<uint8_t> read(image.info->GetIccData(),
                                        image.info->GetIccData() + image.info->GetIccSize());
        EXPECT_EQ(read, c.expected) << c.what;
        EXPECT_STREQ(image.info->GetIccName().GetText(), "ICC Profile") << c.what;
    }
}

// Thirteen bytes is one short of the 14-byte piece header. The test expects this marker to be
// skipped, and its sequence byte 2 then has no effect. The complete one-piece marker after it must
// still give a 64-byte profile.
TEST_F(JpegIccMarkersTest, AMarkerOfThirteenBytesIsIgnored) {
    // The signature, its zero byte and a sequence number: no room for a count.
    reference::Marker shortMarker{kApp2, {}};
    const char signature[] = "ICC_PROFILE";
    shortMarker.data.assign(signature, signature + sizeof(signature));
    shortMarker.data.push_back(2);
    ASSERT_EQ(shortMarker.data.size(), 13u);
    const std::vector<uint8_t> a = reference::PatternBytes(64, 4);
    const DecodedImage image = DecodeWithMarkers({shortMarker, IccPiece(1, 1, a)});
    ASSERT_TRUE(image.begun);
    ASSERT_TRUE(image.info->HasIccProfile());
    EXPECT_EQ(image.info->GetIccSize(), 64);
}

// A segment's 16-bit length field is at most 65535 and counts its own 2 bytes. That leaves 65533
// bytes of marker data, and 65533 - 14 = 65519 bytes of profile per piece, so 140000 bytes need
// three pieces.
TEST_F(JpegIccMarkersTest, ALargeProfileIsWrittenInPiecesOf65519BytesAndReadBack) {
    const std::vector<uint8_t> profile = reference::PatternBytes(140000, 9);
    ImageInfo info = MakeInfo(16, 8, PF_BGR_24);
    ASSERT_TRUE(info.SetIccProfile(profile.data(), static_cast<int>(profile.size()), "Big"));
    const EncodeResult written = EncodeToBytes("jpg", info, reference::PatternBytes(16 * 8 * 3, 5));
    ASSERT_TRUE(written.ended);

    reference::JpegContent content;
    ASSERT_TRUE(reference::ReadJpeg(written.bytes, content));
    std::vector<reference::Marker> pieces;
    for (const reference::Marker& marker : content.markers) {
        if (marker.code == kApp2) {
            pieces.push_back(marker);
        }
    }
    // 140000 = 65519 + 65519 + 8962; each marker adds the 14-byte piece header.
    const size_t expectedData[] = {65519, 65519, 8962};
    ASSERT_EQ(pieces.size(), 3u);
    std::vector<uint8_t> joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::vector<uint8_t>& data = pieces[i].data;
        ASSERT_EQ(data.size(), expectedData[i] + 14) << "piece " << i + 1;
        // Twelve bytes are compared, so the check covers the signature's zero byte as well as its
        // text.
        EXPECT_EQ(std::memcmp(data.data(), "ICC_PROFILE", 12), 0) << "piece " << i + 1;
        EXPECT_EQ(data[12], i + 1) << "sequence number";
        EXPECT_EQ(data[13], 3) << "count";
        joined.insert(joined.end(), data.begin() + 14, data.end());
    }
    EXPECT_EQ(joined, profile);

    // Decoding the written file must give back exactly the original 140000 bytes.
    const DecodedImage back = DecodeImageBytes(written.bytes, "jpg");
    ASSERT_TRUE(back.begun);
    ASSERT_TRUE(back.info->HasIccProfile());
    EXPECT_EQ(std::vector<uint8_t>(back.info->GetIccData(),
                                   back.info->GetIccData() + back.info->GetIccSize()),
              profile);
}

// Each marker lands in bySequence at its own sequence number, 1 to 7, with index 0 unused. The
// expected profile is therefore assembled in sequence order, whatever order the markers have in
// the file, and the codec must produce the same bytes.
TEST_F(JpegIccMarkersTest, TheSampleProfileOfSevenPiecesIsJoinedInOrder) {
    const std::vector<uint8_t> bytes =
        codectest::ReadFileBytes(codectest::SamplePath("icc_profile_big.jpg"));
    reference::JpegContent content;
    ASSERT_TRUE(reference::ReadJpeg(bytes, content));
    std::vector<std::vector<uint8_t>> bySequence(8);
    for (const reference::Marker& marker : content.markers) {
        if (marker.code == kApp2) {
            ASSERT_EQ(marker.data[13], 7);
            bySequence[marker.data[12]].assign(marker.data.begin() + 14, marker.data.end());
        }
    }
    std::vector<uint8_t> expected;
    for (int sequence = 1; sequence <= 7; ++sequence) {
        // An empty slot means a sequence number never appeared, so the sample could not give a
        // complete expected profile.
        ASSERT_FALSE(bySequence[sequence].empty()) << sequence;
        expected.insert(expected.end(), bySequence[sequence].begin(), bySequence[sequence].end());
    }
    const DecodedImage image = DecodeImageBytes(bytes, "jpg");
    ASSERT_TRUE(image.begun);
    ASSERT_TRUE(image.info->HasIccProfile());
    EXPECT_EQ(std::vector<uint8_t>(image.info->GetIccData(),
                                   image.info->GetIccData() + image.info->GetIccSize()),
              expected);
}

} // namespace
