// amp-image saves of TIFF files whose XMP field holds many megabytes, on the page the program
// shows or on the next one, which it never shows: the peak resident size of the whole run, what
// it says, and the JPEG it writes read back with exiftool.

#include "support/ExifTool.h"
#include "support/TempFolder.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kWidth = 64;
constexpr uint16_t kHeight = 48;
constexpr uint32_t kPixelBytes = uint32_t{kWidth} * kHeight * 3;
constexpr uint64_t kPacketBytes = 48 << 20;
// A run may hold a few times the field at once (the image library reads it whole into a
// directory of its own), never one copy for each use of the metadata.
constexpr long kMostTimesTheField = 5;
#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer holds freed memory back for a while (256 MB by default) before it hands
// it out again, and that memory stays resident.
constexpr long kHeldBackKibibytes = 256 << 10;
#else
constexpr long kHeldBackKibibytes = 0;
#endif
const std::string kTooLarge = "The XMP packet is too large for a JPEG segment and is left out.\n";

void PutLittle(std::string& bytes, uint32_t value, int count) {
    for (int i = 0; i < count; ++i)
        bytes += static_cast<char>(value >> (8 * i));
}

struct Entry {
    uint16_t tag;
    uint16_t type; // 1 BYTE, 2 ASCII, 3 SHORT, 4 LONG
    uint32_t count;
    uint32_t value; // a single SHORT or LONG, else the offset of the values
};

std::string Directory(const std::vector<Entry>& entries) {
    std::string bytes;
    PutLittle(bytes, static_cast<uint32_t>(entries.size()), 2);
    for (const Entry& entry : entries) {
        PutLittle(bytes, entry.tag, 2);
        PutLittle(bytes, entry.type, 2);
        PutLittle(bytes, entry.count, 4);
        PutLittle(bytes, entry.value, 4);
    }
    PutLittle(bytes, 0, 4);
    return bytes;
}

// A keyword list as a photo library writes it, of at least `bytes` bytes, handed out a piece at
// a time.
class KeywordPacket {
public:
    explicit KeywordPacket(uint64_t bytes) : items_((bytes + kItem.size() - 1) / kItem.size()) {}

    uint64_t Size() const { return kHead.size() + items_ * kItem.size() + kTail.size(); }

    void WriteTo(std::ofstream& out) const {
        out << kHead;
        std::string piece;
        for (uint64_t i = 0; i < kItemsPerPiece; ++i)
            piece += kItem;
        for (uint64_t left = items_; left > 0;) {
            const uint64_t count = std::min(left, kItemsPerPiece);
            out.write(piece.data(), static_cast<std::streamsize>(count * kItem.size()));
            left -= count;
        }
        out << kTail;
    }

private:
    static constexpr uint64_t kItemsPerPiece = 4096;
    inline static const std::string kHead =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
        "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
        "rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:subject><rdf:Bag>";
    inline static const std::string kItem = "<rdf:li>keyword</rdf:li>";
    inline static const std::string kTail =
        "</rdf:Bag></dc:subject></rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
    uint64_t items_;
};

// A little-endian TIFF of two 64x48 RGB pages, the first with its maker, the pages marked in
// xmpOnPage with an XMP field of the packet. Written a piece at a time, so that this process
// stays small: a program it starts counts this process's size in its own peak.
void WriteTwoPageTiff(const std::string& path, const KeywordPacket& packet,
                      const std::array<bool, 2>& xmpOnPage) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string header("II*\0", 4);
    PutLittle(header, 0, 4);
    out << header;
    std::array<uint32_t, 2> directoryAt{};
    uint32_t firstPointerAt = 0;
    for (int page = 0; page < 2; ++page) {
        const auto pixelsAt = static_cast<uint32_t>(out.tellp());
        out << std::string(kPixelBytes, static_cast<char>(90 + 40 * page));
        std::string values;
        const auto bitsAt = static_cast<uint32_t>(out.tellp());
        PutLittle(values, 0x00080008, 4);
        PutLittle(values, 8, 2);
        const uint32_t makerAt = bitsAt + 6;
        values += std::string("Maker\0", 6);
        out << values;
        std::vector<Entry> entries = {
            {256, 3, 1, kWidth},  {257, 3, 1, kHeight},    {258, 3, 3, bitsAt},   {259, 3, 1, 1},
            {262, 3, 1, 2},       {271, 2, 6, makerAt},    {273, 4, 1, pixelsAt}, {277, 3, 1, 3},
            {278, 3, 1, kHeight}, {279, 4, 1, kPixelBytes}};
        if (page == 1)
            entries.erase(entries.begin() + 5);
        if (xmpOnPage[page]) {
            entries.push_back(
                {700, 1, static_cast<uint32_t>(packet.Size()), static_cast<uint32_t>(out.tellp())});
            packet.WriteTo(out);
            if (out.tellp() % 2 != 0)
                out << '\0';
        }
        directoryAt[page] = static_cast<uint32_t>(out.tellp());
        if (page == 0)
            firstPointerAt = directoryAt[0] + 2 + 12 * static_cast<uint32_t>(entries.size());
        out << Directory(entries);
    }
    std::string pointer;
    PutLittle(pointer, directoryAt[0], 4);
    out.seekp(4);
    out << pointer;
    pointer.clear();
    PutLittle(pointer, directoryAt[1], 4);
    out.seekp(firstPointerAt);
    out << pointer;
    ASSERT_TRUE(out.good()) << path;
}

class AmpImageTiffXmpMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        tool_ = std::string(AMP_BINARY_DIR) + "/bench/amp-image";
        ASSERT_TRUE(std::filesystem::exists(tool_)) << "build the amp-image target first";
    }

    BoundedRunResult SaveAsJpeg(const std::string& input, const std::string& name) {
        return RunToolWithin(tool_,
                             {"resize", "-i", input, "-d", folder_.Path(), "-o", name, "-f", "jpg",
                              "-w", "100%", "-ow"},
                             folder_.Path(), std::chrono::minutes(5));
    }

    std::string tool_;
    TempFolder folder_;
};

// Found by a run over TIFF files with XMP fields of many megabytes: a JPEG save held seven times
// the field on the first page, and twelve times a field on the second page, which the metadata
// library read whole as Exif of the first. The first page's packet is taken as its size alone, as
// it is too large for the JPEG, which says so once; the second page is not read. The JPEG carries
// the first page's Exif and nothing of the second page.
TEST_F(AmpImageTiffXmpMemoryTest, AFieldOfManyMegabytesCostsAFewTimesItWhicheverPageHoldsIt) {
    // First the pages without a field, while this process is still small.
    const std::string plain = folder_ / "plain.tif";
    WriteTwoPageTiff(plain, KeywordPacket(0), {false, false});
    const BoundedRunResult alone = SaveAsJpeg(plain, "plain.jpg");
    ASSERT_EQ(alone.status, 0) << alone.err;
    const KeywordPacket packet(kPacketBytes);
    const struct {
        const char* name;
        std::array<bool, 2> xmpOnPage;
    } cases[] = {
        {"first-page", {true, false}},
        {"second-page", {false, true}},
        {"both-pages", {true, true}},
    };
    std::vector<std::string> outputs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = folder_ / (std::string(c.name) + ".tif");
        const std::string output = std::string(c.name) + ".jpg";
        WriteTwoPageTiff(input, packet, c.xmpOnPage);
        const BoundedRunResult saved = SaveAsJpeg(input, output);
        const auto info = InfoFields(RunTool(tool_, "info '" + input + "'", folder_.Path()).out);
        std::filesystem::remove(input);
        ASSERT_TRUE(saved.ended);
        ASSERT_EQ(saved.status, 0) << saved.err;
        EXPECT_LT(saved.peakKibibytes - alone.peakKibibytes,
                  kMostTimesTheField * static_cast<long>(packet.Size() >> 10) + kHeldBackKibibytes);
        EXPECT_EQ(saved.err, c.xmpOnPage[0] ? kTooLarge : "");
        EXPECT_EQ(info.at("xmp"), c.xmpOnPage[0] ? std::to_string(packet.Size()) : "0");
        EXPECT_EQ(info.at("exif"), "10") << "the first page's entries but its XMP";
        outputs.push_back(folder_ / output);
    }
    const auto table = ExifToolTable(outputs, {"IFD0:Make", "IFD1:ImageWidth", "XMP-dc:Subject"});
    ASSERT_EQ(table.size(), outputs.size()) << "exiftool reads every output";
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(outputs[i]);
        EXPECT_EQ(table[i], (std::vector<std::string>{"Maker", "-", "-"}));
    }
}

} // namespace
