/*
 * Checks SourceImage end to end on small raw pattern images written into a temporary folder. The
 * tests set a crop and orientation on its transform, choose a line format at Load, and then read
 * pixels through GetLinePixels, served by an image cache, and through GetTransformedLine, which
 * writes into a caller's buffer. The parameterised test compares every line, under all eight
 * mirror and turn combinations, with an oracle: OutputGrid maps output positions to stored
 * coordinates and ExpectedPixel converts the stored values. Other tests cover loads beyond an
 * image's memory share, an unsupported line format, CopyRegion and SampleNearest clipping,
 * paletted sample files, file size, assignment and the size reported in ImageInfo.
 */
#include "SourceTestSupport.h"
#include "support/ScopedImageMemory.h"
#include "support/TempFolder.h"

#include "document/ImageCache.h"
#include "document/ImageLoading.h"
#include "document/SourceImage.h"
#include "imagelib/IxaImage.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace sourcetest;

namespace {

struct Point {
    int x;
    int y;
};

// The stored pixel every output pixel shows, built by cropping, then mirroring, then turning
// the grid one clockwise quarter turn at a time.
std::vector<std::vector<Point>> OutputGrid(const IxaRect& crop, bool flip, int turns) {
    // The grid starts as the crop itself, one row per crop row, with each entry a stored
    // coordinate; mirroring reverses columns within the crop, not across the whole image.
    std::vector<std::vector<Point>> grid(static_cast<size_t>(crop.height),
                                         std::vector<Point>(static_cast<size_t>(crop.width)));
    for (int y = 0; y < crop.height; ++y)
        for (int x = 0; x < crop.width; ++x)
            grid[y][x] = Point{crop.x + (flip ? crop.width - 1 - x : x), crop.y + y};
    // Each pass is one clockwise quarter turn: the turned grid takes the old width as its height,
    // and its row y is old column y read from the bottom row up. For a crop two rows tall,
    // turned[0][0] is grid[1][0], the crop's bottom-left pixel.
    for (int t = 0; t < turns; ++t) {
        const int h = static_cast<int>(grid.size());
        const int w = static_cast<int>(grid[0].size());
        std::vector<std::vector<Point>> turned(static_cast<size_t>(w),
                                               std::vector<Point>(static_cast<size_t>(h)));
        for (int y = 0; y < w; ++y)
            for (int x = 0; x < h; ++x)
                turned[y][x] = grid[h - 1 - x][y];
        grid = std::move(turned);
    }
    return grid;
}

// Maps a 16-bit channel to 8 bits with a multiply and a shift: 257 gives 1 and 65535 gives 255.
// The largest sum, 65535 × 65281 + 8388608 = 4,286,578,943, still fits in 32 bits.
uint8_t Lcms16To8(uint32_t v) {
    return static_cast<uint8_t>((v * 65281u + 8388608u) >> 24);
}

// The bytes one stored pixel becomes in the line format, worked out per pair of formats.
std::vector<uint8_t> ExpectedPixel(uint64_t value, PixelFormat from, PixelFormat to) {
    // The stored value packs channels from the low end: byte(i) is the i-th 8-bit channel and
    // word(i) the i-th 16-bit one.
    const auto byte = [&](int i) { return static_cast<uint8_t>(value >> (8 * i)); };
    const auto word = [&](int i) { return static_cast<uint32_t>((value >> (16 * i)) & 0xFFFF); };
    if (from == PF_RGB_24 && to == PF_RGB_24)
        return {byte(0), byte(1), byte(2)};
    if (from == PF_RGB_24 && to == PF_BGR_24)
        return {byte(2), byte(1), byte(0)};
    // Widening multiplies by 257, which repeats the byte in both halves, so 0x12 becomes the word
    // 0x1212, written low byte first.
    if (from == PF_RGB_24 && to == PF_RGB_48) {
        std::vector<uint8_t> out;
        for (int i = 0; i < 3; ++i) {
            const uint32_t wide = byte(i) * 257u;
            out.push_back(static_cast<uint8_t>(wide & 0xFF));
            out.push_back(static_cast<uint8_t>(wide >> 8));
        }
        return out;
    }
    if (from == PF_RGB_24 && to == PF_RGB_32)
        return {byte(0), byte(1), byte(2)}; // the fourth byte is not part of the colour
    if (from == PF_GRAY_1 && to == PF_GRAY_8)
        return {static_cast<uint8_t>(value ? 255 : 0)};
    if (from == PF_GRAY_1 && to == PF_RGB_24) {
        const uint8_t level = value ? 255 : 0;
        return {level, level, level};
    }
    // Gray levels are spread over 0..255 by repeating their bits: 4-bit levels 0..15 are
    // multiplied by 0x11 here, and 2-bit levels 0..3 by 0x55 below, so the top level becomes 255.
    if (from == PF_GRAY_4 && to == PF_GRAY_8)
        return {static_cast<uint8_t>(value * 0x11)};
    if (from == PF_GRAY_2 && to == PF_RGB_24) {
        const uint8_t level = static_cast<uint8_t>(value * 0x55);
        return {level, level, level};
    }
    if (from == PF_RGB_48 && to == PF_RGB_24)
        return {Lcms16To8(word(0)), Lcms16To8(word(1)), Lcms16To8(word(2))};
    if (from == PF_GRAY_8 && to == PF_RGB_24)
        return {byte(0), byte(0), byte(0)};
    // A format pair with no rule marks the test failed; the empty vector then compares no bytes.
    ADD_FAILURE() << "no expectation for " << from << " -> " << to;
    return {};
}

// One parameter set: the stored and line pixel formats, the stored size, the crop in whole pixels,
// and whether lines come through the line image cache or the whole-image cache.
struct TransformCase {
    PixelFormat stored;
    PixelFormat line;
    int width;
    int height;
    IxaRect crop; // in pixels; the test sets it as a relative crop
    bool lineImageCache;
};

// Lets gtest print a case readably in failure messages instead of as raw bytes.
void PrintTo(const TransformCase& c, std::ostream* out) {
    *out << "format " << c.stored << " as " << c.line << ", " << c.width << "x" << c.height
         << " cropped to " << c.crop.x << "," << c.crop.y << " " << c.crop.width << "x"
         << c.crop.height << (c.lineImageCache ? ", line buffers" : ", whole image");
}

class TransformedLines : public ::testing::TestWithParam<TransformCase> {
protected:
    RawCodecRegistration codecs;
    TempFolder folder;
};

// Compares count pixels at line against the oracle and names the first difference.
void ExpectLine(const uint8_t* line, const StoredImage& stored, PixelFormat lineFormat,
                const std::vector<Point>& gridRow, int x, int count, const std::string& where) {
    ASSERT_NE(line, nullptr) << where;
    // Pixels sit bytesPerPixel apart in the line, but only the bytes the oracle gives are
    // compared, so the fourth byte of PF_RGB_32 is skipped.
    const int bytesPerPixel = GetBitsPerPixel(lineFormat) / 8;
    for (int i = 0; i < count; ++i) {
        // gridRow maps each output column to the stored coordinate whose value is expected there.
        const Point p = gridRow[static_cast<size_t>(x + i)];
        const std::vector<uint8_t> expected =
            ExpectedPixel(stored.Pixel(p.x, p.y), stored.format, lineFormat);
        for (size_t b = 0; b < expected.size(); ++b)
            ASSERT_EQ(line[static_cast<size_t>(i) * bytesPerPixel + b], expected[b])
                << where << " column " << x + i << " byte " << b << " (stored " << p.x << "," << p.y
                << ")";
    }
}

TEST_P(TransformedLines, MatchTheOracleUnderEveryMirrorAndTurn) {
    const TransformCase c = GetParam();
    const StoredImage stored = MakePatternImage(c.width, c.height, c.stored);
    // The pattern is written to a raw file and reopened, so the test goes through the same open
    // path as a real file.
    const std::string path = folder / "image.tstraw";
    WriteRawImageFile(path, stored);
    SourceImage source = OpenSourceImage(wxString::FromUTF8(path), "");
    ASSERT_TRUE(source.IsOpen());
    ASSERT_EQ(source.GetPixelFormat(), c.stored);
    source.SetImageCache(c.lineImageCache ? static_cast<ImageCache*>(&TheLineImageCache())
                                          : static_cast<ImageCache*>(&TheIxaImageCache()));
    // Slightly inside each pixel edge, so that the rounding to pixels is not what is tested.
    source.GetTransform().SetCrop(ImageRectF::FromRelative(
        IxaRectF((c.crop.x + 0.1f) / c.width, (c.crop.y + 0.1f) / c.height,
                 (c.crop.width + 0.1f) / c.width, (c.crop.height + 0.1f) / c.height)));
    // The crop must round back to exactly the pixel rectangle, because the oracle is built from
    // c.crop.
    ASSERT_EQ(source.GetTransform().GetPixelCrop(), c.crop);

    // Values 0..3 of o are zero to three clockwise turns unmirrored and 4..7 the same turns
    // mirrored; Load is called after each change, before any line is read.
    for (int o = 0; o < 8; ++o) {
        const bool flip = o >= 4;
        const int turns = o % 4;
        source.GetTransform().SetOrientation(static_cast<float>(turns * 90), flip);
        ASSERT_TRUE(source.Load(c.line));
        const std::vector<std::vector<Point>> grid = OutputGrid(c.crop, flip, turns);
        int width = 0;
        int height = 0;
        // The output size must match the oracle grid, which a quarter turn swaps.
        source.GetOutputSize(width, height);
        ASSERT_EQ(height, static_cast<int>(grid.size()));
        ASSERT_EQ(width, static_cast<int>(grid[0].size()));
        for (int y = 0; y < height; ++y) {
            const std::string where = "flip " + std::to_string(flip) + " turns " +
                                      std::to_string(turns) + " line " + std::to_string(y);
            // Partial spans first, in an order that makes the cache extend its held span to
            // the right, to the left, and over both ends.
            const int mid = width / 2;
            // For a width of 9, mid is 4 and the spans are 4+1, 4+5, 1+2, 0+9 and 8+1.
            const std::pair<int, int> spans[] = {
                {mid, 1}, {mid, width - mid}, {1, 2}, {0, width}, {width - 1, 1}};
            for (const auto& [x, count] : spans) {
                // Skips spans that do not fit a narrow output, such as 1+2 when the width is 1.
                if (x < 0 || count <= 0 || x + count > width)
                    continue;
                ExpectLine(source.GetLinePixels(x, y, count), stored, c.line, grid[y], x, count,
                           where + " span " + std::to_string(x) + "+" + std::to_string(count));
            }
            // Eight bytes per pixel leave room for the widest line format used, the 6 bytes of
            // PF_RGB_48.
            std::vector<uint8_t> direct(static_cast<size_t>(width) * 8, 0);
            source.GetTransformedLine(0, y, width, direct.data());
            ExpectLine(direct.data(), stored, c.line, grid[y], 0, width, where + " direct");
        }
    }
}

// The cases cover same-format, reordered, widened, padded and narrowed lines and 1-, 2-, 4- and
// 8-bit gray expanded, with whole and partial crops, each read through one of the two caches.
INSTANTIATE_TEST_SUITE_P(
    SourceImage, TransformedLines,
    ::testing::Values(TransformCase{PF_RGB_24, PF_RGB_24, 17, 11, IxaRect(0, 0, 17, 11), false},
                      TransformCase{PF_RGB_24, PF_RGB_24, 17, 11, IxaRect(3, 2, 9, 7), false},
                      TransformCase{PF_RGB_24, PF_BGR_24, 17, 11, IxaRect(3, 2, 9, 7), true},
                      TransformCase{PF_RGB_24, PF_RGB_48, 17, 11, IxaRect(1, 4, 15, 6), false},
                      TransformCase{PF_RGB_24, PF_RGB_32, 17, 11, IxaRect(5, 0, 12, 11), true},
                      TransformCase{PF_GRAY_1, PF_GRAY_8, 37, 23, IxaRect(3, 5, 27, 13), false},
                      TransformCase{PF_GRAY_1, PF_GRAY_8, 37, 23, IxaRect(3, 5, 27, 13), true},
                      TransformCase{PF_GRAY_1, PF_RGB_24, 37, 23, IxaRect(1, 1, 29, 21), false},
                      TransformCase{PF_GRAY_4, PF_GRAY_8, 15, 10, IxaRect(1, 2, 11, 7), true},
                      TransformCase{PF_GRAY_2, PF_RGB_24, 15, 10, IxaRect(3, 0, 9, 10), false},
                      TransformCase{PF_RGB_48, PF_RGB_24, 13, 9, IxaRect(2, 1, 7, 5), false},
                      TransformCase{PF_GRAY_8, PF_RGB_24, 13, 9, IxaRect(0, 3, 13, 5), true}));

class SourceImageFile : public ::testing::Test {
protected:
    RawCodecRegistration codecs;
    TempFolder folder;

    // Writes the image under the given name in the test's folder and opens it as a SourceImage.
    SourceImage Open(const StoredImage& image, const std::string& name = "image.tstraw") {
        const std::string path = folder / name;
        WriteRawImageFile(path, image);
        return OpenSourceImage(wxString::FromUTF8(path), "");
    }
};

TEST_F(SourceImageFile, QuarterTurnOfACropShowsTheCropsLastRowFirst) {
    const StoredImage stored = MakePatternImage(100, 50, PF_RGB_24);
    SourceImage source = Open(stored);
    // The crop is columns 10..39 and rows 5..24, 30 by 20 pixels, so one clockwise turn makes the
    // output 20 wide and 30 tall.
    source.GetTransform().SetCrop(
        ImageRectF::FromRelative(IxaRectF(10.0f / 100, 5.0f / 50, 30.0f / 100, 20.0f / 50)));
    source.GetTransform().SetOrientation(90.0f, false);
    int width = 0;
    int height = 0;
    source.GetOutputSize(width, height);
    EXPECT_EQ(width, 20);
    EXPECT_EQ(height, 30);
    ASSERT_TRUE(source.Load(PF_RGB_24));
    const uint8_t* line = source.GetLinePixels(0, 0, 20);
    ASSERT_NE(line, nullptr);
    // Reassembles the three bytes low byte first, the same packing ExpectedPixel reads for
    // PF_RGB_24.
    const auto pixelAt = [](const uint8_t* p) {
        return static_cast<uint64_t>(p[0]) | (static_cast<uint64_t>(p[1]) << 8) |
               (static_cast<uint64_t>(p[2]) << 16);
    };
    // Output row 0 is stored column 10 read upward: its first pixel lies on the crop's last row,
    // 24, and its last pixel on the crop's first row, 5.
    EXPECT_EQ(pixelAt(line), stored.Pixel(10, 24));
    EXPECT_EQ(pixelAt(line + 19 * 3), stored.Pixel(10, 5));

    source.GetTransform().SetOrientation(0.0f, true);
    ASSERT_TRUE(source.Load(PF_RGB_24));
    line = source.GetLinePixels(0, 0, 30);
    ASSERT_NE(line, nullptr);
    // Mirrored without a turn, output column i shows column 39 - i of row 5.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(pixelAt(line + i * 3), stored.Pixel(39 - i, 5)) << i;
}

// The line format is set, and the line cache set up for the output width, before the pixels
// are decoded: a width the file only declares must not be allocated before it is checked.
TEST_F(SourceImageFile, ALineWiderThanAnImagesShareIsNeverAllocated) {
    // The line would need 3,000,000 bytes at three bytes per pixel, above the 1,048,576-byte
    // share, so Load must fail with no line cached and no line served.
    const ScopedImageMemory memory(4 * 1048576); // a share of 1 MiB
    const std::string path = folder / "wide.tstraw";
    // Writes a file whose header declares an image 1,000,000 pixels wide and 1 pixel tall.
    WriteRawHeaderFile(path, 1000000, 1, PF_RGB_24);
    SourceImage source = OpenSourceImage(wxString::FromUTF8(path), "");
    ASSERT_TRUE(source.IsOpen());
    source.SetLinePixelFormat(PF_RGB_24);
    // Setting the line format on its own allocates no lines.
    EXPECT_EQ(TheLineCache().GetLineCount(), 0);
    CollectingLog log;
    EXPECT_FALSE(source.Load(PF_RGB_24));
    EXPECT_EQ(TheLineCache().GetLineCount(), 0);
    EXPECT_EQ(source.GetLinePixels(0, 0, 1), nullptr);
}

// A narrow image fits its share, but turned its lines are longer than the share: the load
// fails like an image too large instead of serving no lines.
TEST_F(SourceImageFile, TurnedLinesBeyondAnImagesShareFailTheLoad) {
    // A turned output line holds 1000 pixels, 3000 bytes at PF_RGB_24, above the 1024-byte share,
    // while an unturned line of one pixel needs only 3 bytes.
    const ScopedImageMemory memory(4096); // a share of 1024 bytes
    SourceImage source = Open(MakePatternImage(1, 1000, PF_GRAY_8));
    source.GetTransform().SetOrientation(90.0f, false);
    CollectingLog log;
    EXPECT_FALSE(source.Load(PF_RGB_24));
    // The message names the turned output size, 1000 by 1.
    EXPECT_TRUE(log.Contains(", 1000 x 1 pixels)"))
        << (log.messages.empty() ? wxString("no message") : log.messages.front());
    EXPECT_EQ(source.GetLinePixels(0, 0, 1000), nullptr);
    // Dropping the turn lets the same image load, and its last row, 999, is served.
    source.GetTransform().SetOrientation(0.0f, false);
    EXPECT_TRUE(source.Load(PF_RGB_24));
    EXPECT_NE(source.GetLinePixels(0, 999, 1), nullptr);
}

// Load accepts PF_GRAY_4 as a line format, yet neither read path gives pixels: the 0xAB bytes stay
// and GetLinePixels returns null.
TEST_F(SourceImageFile, LineFormatOfFourBitsDeliversNothing) {
    SourceImage source = Open(MakePatternImage(8, 4, PF_GRAY_8));
    ASSERT_TRUE(source.Load(PF_GRAY_4));
    std::vector<uint8_t> out(8, 0xAB);
    source.GetTransformedLine(0, 0, 8, out.data());
    EXPECT_EQ(out, std::vector<uint8_t>(8, 0xAB));
    EXPECT_EQ(source.GetLinePixels(0, 0, 8), nullptr);
}

TEST_F(SourceImageFile, CopyRegionClipsToTheOutputAndTheDestination) {
    const StoredImage stored = MakePatternImage(10, 6, PF_RGB_24);
    SourceImage source = Open(stored);
    ASSERT_TRUE(source.Load(PF_RGB_24));
    IxaImage destination(8, 8, PF_RGB_24);
    for (int y = 0; y < 8; ++y)
        std::fill_n(destination.GetRow(y), 24, uint8_t{0x55});
    // Output columns 6..11 and rows 4..7 asked for at (3, 5): columns 6..9 and rows 4..5 exist,
    // destination columns 3..6 and rows 5..6 receive them.
    source.CopyRegion(IxaRect(6, 4, 6, 4), destination, 3, 5, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool copied = x >= 3 && x <= 6 && y >= 5 && y <= 6;
            // Destination (x, y) shows output (x + 3, y - 1), so destination column 3 takes output
            // column 6 and row 5 takes row 4; every other pixel keeps 0x55 in each byte.
            const uint32_t expected =
                copied ? static_cast<uint32_t>(stored.Pixel(x + 3, y - 1)) : 0x555555u;
            EXPECT_EQ(destination.GetPixel(x, y), expected) << x << "," << y;
        }
    IxaImage untouched(4, 4, PF_RGB_24);
    std::fill_n(untouched.GetRow(0), 12, uint8_t{0x11});
    // The draw made with WithTransparency(0, 256) writes nothing, so the first pixel keeps its
    // 0x11 bytes.
    source.CopyRegion(IxaRect(0, 0, 4, 4), untouched, 0, 0, WithTransparency(0, 256));
    EXPECT_EQ(untouched.GetPixel(0, 0), 0x111111u);
}

TEST_F(SourceImageFile, SampleNearestPicksPixelsAtSixteenSixteenPositions) {
    const StoredImage stored = MakePatternImage(12, 8, PF_RGB_24);
    SourceImage source = Open(stored);
    ASSERT_TRUE(source.Load(PF_RGB_24));
    IxaImage destination(3, 2, PF_RGB_24);
    // Steps of 4 columns and 4 rows from (0.5, 0.5): columns 0, 4, 8 of rows 0 and 4.
    source.SampleNearest(IxaRectF(0.5f, 0.5f, 12.0f, 8.0f), destination, 0, 0, 3, 2, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(destination.GetPixel(x, y), stored.Pixel(x * 4, y * 4)) << x << "," << y;
    // Starting one column left of the destination skips the first step.
    IxaImage shifted(3, 1, PF_RGB_24);
    // Column -1 would take stored column 0, so destination columns 0 and 1 get stored columns 4
    // and 8.
    source.SampleNearest(IxaRectF(0.0f, 0.0f, 12.0f, 8.0f), shifted, -1, 0, 3, 1, 0);
    EXPECT_EQ(shifted.GetPixel(0, 0), stored.Pixel(4, 0));
    EXPECT_EQ(shifted.GetPixel(1, 0), stored.Pixel(8, 0));
    // An empty area, a transparent draw or an area wholly off the destination draw nothing.
    IxaImage untouched(2, 2, PF_RGB_24);
    for (int y = 0; y < 2; ++y)
        std::fill_n(untouched.GetRow(y), 6, uint8_t{0x22});
    source.SampleNearest(IxaRectF(1.0f, 1.0f, 0.0f, 4.0f), untouched, 0, 0, 2, 2, 0);
    source.SampleNearest(IxaRectF(0.0f, 0.0f, 4.0f, 4.0f), untouched, 0, 0, 2, 2,
                         WithTransparency(0, 256));
    // At column 2 the 2-wide area starts just past the right edge, and at row -2 it ends just
    // above the top.
    source.SampleNearest(IxaRectF(0.0f, 0.0f, 4.0f, 4.0f), untouched, 2, 0, 2, 2, 0);
    source.SampleNearest(IxaRectF(0.0f, 0.0f, 4.0f, 4.0f), untouched, 0, -2, 2, 2, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(untouched.GetPixel(x, y), 0x222222u) << x << "," << y;
}

TEST_F(SourceImageFile, SampleNearestReachesColumnsOfVeryWideSources) {
    // In 16.16 form the full width is 70000 × 65536 = 4,587,520,000, beyond the 4,294,967,295 that
    // 32 unsigned bits hold.
    const int width = 70000;
    const StoredImage stored = MakePatternImage(width, 1, PF_RGB_24);
    SourceImage source = Open(stored);
    ASSERT_TRUE(source.Load(PF_RGB_24));
    IxaImage destination(2, 1, PF_RGB_24);
    // The second pick lies at column 35000; a 32-bit 16.16 step of 70000 columns would wrap.
    source.SampleNearest(IxaRectF(0.0f, 0.0f, static_cast<float>(width), 1.0f), destination, 0, 0,
                         2, 1, 0);
    EXPECT_EQ(destination.GetPixel(0, 0), stored.Pixel(0, 0));
    EXPECT_EQ(destination.GetPixel(1, 0), stored.Pixel(35000, 0));
}

// Each sample file opens with PF_RGB_24 as its pixel format, while GetFilePixelFormat keeps what
// the file stores: an 8-bit and a 4-bit palette for the two BMP files and PF_RGB_24 for the GIF.
// Lines must then load and be served at full width.
TEST_F(SourceImageFile, PalettedSourcesDeliverTwentyFourBitLines) {
    struct Case {
        const char* file;
        PixelFormat filePixelFormat;
    };
    const Case cases[] = {{"/bmpsuite/good/pal8.bmp", PF_PALETTE_8},
                          {"/bmpsuite/good/pal4.bmp", PF_PALETTE_4},
                          {"/hopper.gif", PF_RGB_24}};
    for (const Case& c : cases) {
        CollectingLog log;
        SourceImage source = OpenSourceImage(wxString(AMP_SAMPLES_DIR) + c.file, "");
        ASSERT_TRUE(source.IsOpen()) << c.file;
        EXPECT_EQ(source.GetPixelFormat(), PF_RGB_24) << c.file;
        EXPECT_EQ(source.GetFilePixelFormat(), c.filePixelFormat) << c.file;
        ASSERT_TRUE(source.Load(PF_RGB_24)) << c.file;
        EXPECT_NE(source.GetLinePixels(0, 0, source.GetImageWidth()), nullptr) << c.file;
    }
}

// A missing file reports size 0; the file of the 4 by 3 one-byte image is 30 bytes, its 12 pixel
// bytes plus 18 more written by WriteRawImageFile.
TEST_F(SourceImageFile, FileSizeOfAnUnreadableSourceIsZero) {
    SourceImage source;
    source.SetFile(wxString::FromUTF8(folder / "missing.tstraw"), "");
    EXPECT_EQ(source.GetFileSize(), 0);
    const std::string path = folder / "present.tstraw";
    WriteRawImageFile(path, MakePatternImage(4, 3, PF_GRAY_8));
    SourceImage present;
    present.SetFile(wxString::FromUTF8(path), "");
    EXPECT_EQ(present.GetFileSize(), 18 + 12);
}

// Assigning a source with the same path leaves the target as it was, so second's turn and mirror
// are not taken; with a different path, the target takes the other source's path and image width.
TEST_F(SourceImageFile, AssignmentKeepsTheTargetWhenThePathsAreEqual) {
    SourceImage first = Open(MakePatternImage(6, 4, PF_GRAY_8));
    SourceImage second = first;
    second.GetTransform().SetOrientation(90.0f, true);
    first = second;
    EXPECT_EQ(first.GetTransform().GetQuarterTurns(), 0);
    SourceImage other = Open(MakePatternImage(5, 5, PF_GRAY_8), "other.tstraw");
    first = other;
    EXPECT_EQ(first.GetPath(), other.GetPath());
    EXPECT_EQ(first.GetImageWidth(), 5);
}

// GetInfo reports the output size, 6 by 4 turned 270 degrees to 4 by 6, while GetImageWidth keeps
// the stored width. Empty gives a source whose output size is 0 by 0, which overwrites the -1
// values.
TEST_F(SourceImageFile, InfoCarriesTheOutputSize) {
    SourceImage source = Open(MakePatternImage(6, 4, PF_GRAY_8));
    source.GetTransform().SetOrientation(270.0f, false);
    ImageInfo info;
    source.GetInfo(info);
    EXPECT_EQ(info.GetWidth(), 4u);
    EXPECT_EQ(info.GetHeight(), 6u);
    EXPECT_EQ(source.GetImageWidth(), 6);
    int width = -1;
    int height = -1;
    SourceImage::Empty().GetOutputSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}

} // namespace

namespace {

// GetFullInfo brings metadata and the turned size, with height and width swapped; afterwards the
// transform still holds its single quarter turn and the stored width is unchanged.
TEST(SourceImageMetadata, ReadingMetadataKeepsTheDescriptionAndTheTransform) {
    RawCodecRegistration codecs;
    SourceImage source = OpenSourceImage(AMP_SAMPLES_DIR "/exif-72dpi-int.jpg", "");
    ASSERT_TRUE(source.IsOpen());
    const int width = source.GetImageWidth();
    const int height = source.GetImageHeight();
    source.GetTransform().SetOrientation(90.0f, false);
    ImageInfo info;
    source.GetFullInfo(info);
    EXPECT_NE(info.GetMetadata(), nullptr);
    EXPECT_EQ(info.GetWidth(), static_cast<uint32_t>(height));
    EXPECT_EQ(info.GetHeight(), static_cast<uint32_t>(width));
    EXPECT_EQ(source.GetTransform().GetQuarterTurns(), 1);
    EXPECT_EQ(source.GetImageWidth(), width);
}

} // namespace
