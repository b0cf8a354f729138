/*
 * Checks which cache a source image uses for its decoded pixels and when a load decodes the file
 * again instead of reusing a cached decode. The fixture empties the shared loaded-image cache
 * before and after each test, so entry counts start at zero. Rewrite writes a raw file and sets
 * its modification time, so a change of time alone marks a new version of the file. Each test
 * compares RawDecodeCount before and after a load to tell a fresh decode from a cache hit. The
 * tests also check that a source whose stored dimensions no longer match the file fails to load
 * and serves no pixels.
 */
#include "SourceTestSupport.h"
#include "support/TempFolder.h"

#include "document/ImageCache.h"
#include "document/ImageLoading.h"
#include "document/LoadedImageCache.h"
#include "document/SourceImage.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

using namespace sourcetest;

namespace {

class ImageCacheFile : public ::testing::Test {
protected:
    RawCodecRegistration codecs;
    TempFolder folder;
    // Built from folder, which is declared first and is therefore constructed first; swapping the
    // two declarations would build the path from an unconstructed folder.
    std::string path = folder / "picture.tstraw";

    // TheLoadedImageCache is shared by every test, so without this GetCount would include entries
    // left by earlier tests.
    void SetUp() override { TheLoadedImageCache().Clear(); }
    void TearDown() override { TheLoadedImageCache().Clear(); }

    // Rewrites the file and moves its modification time, as an editor saving it again would.
    void Rewrite(const StoredImage& image, time_t modified) {
        WriteRawImageFile(path, image);
        // Access and modification times are both set to the value given; the tests use 1000000 and
        // then 2000000, so the second write always carries a later time than the first.
        utimbuf times{modified, modified};
        ASSERT_EQ(::utime(path.c_str(), &times), 0);
    }
};

// The cases sit on both sides of 32 MiB of decoded bytes: 8192 x 4096 x 1 = 33554432 goes to
// lines, 18631 x 1801 = 33554431 stays whole, and 65536 x 4095 at one bit per pixel is 33546240
// bytes, which also stays whole.
TEST_F(ImageCacheFile, ImagesOfThirtyTwoMebibytesAreKeptAsLines) {
    const struct {
        uint32_t width;
        uint32_t height;
        PixelFormat format;
        bool lines;
    } cases[] = {{8192, 4096, PF_GRAY_8, true},   // exactly 33554432 bytes
                 {18631, 1801, PF_GRAY_8, false}, // 33554431 bytes
                 {4096, 2731, PF_RGB_24, true},   // 33558528 bytes
                 {65536, 4096, PF_GRAY_1, true},  // 1 bit per pixel, 32 MiB
                 {65536, 4095, PF_GRAY_1, false}};
    for (const auto& c : cases) {
        // Only a header is written, so the choice can rest only on the declared width, height and
        // format; no pixels are decoded.
        WriteRawHeaderFile(path, c.width, c.height, c.format);
        SourceImage source = OpenSourceImage(wxString::FromUTF8(path), "");
        ASSERT_TRUE(source.IsOpen());
        // Both operands are cast to the common base so that the conditional expression has one
        // type to compare against GetImageCache.
        ImageCache* expected = c.lines ? static_cast<ImageCache*>(&TheLineImageCache())
                                       : static_cast<ImageCache*>(&TheIxaImageCache());
        EXPECT_EQ(source.GetImageCache(), expected) << c.width << " x " << c.height;
    }
}

TEST_F(ImageCacheFile, WholeImagesAreDecodedOnceAndReloadedFromTheCache) {
    Rewrite(MakePatternImage(6, 5, PF_RGB_24), 1000000);
    SourceImage source = OpenSourceImage(wxString::FromUTF8(path), "");
    // RawDecodeCount is cumulative, so each test measures against its own baseline.
    const int before = RawDecodeCount();
    ASSERT_TRUE(source.Load(PF_RGB_24));
    EXPECT_EQ(RawDecodeCount(), before + 1);
    ASSERT_TRUE(source.Load(PF_RGB_24));
    EXPECT_EQ(RawDecodeCount(), before + 1);
    // A forced reload of the unchanged file takes the cached image.
    ASSERT_TRUE(source.Reload(PF_RGB_24));
    EXPECT_EQ(RawDecodeCount(), before + 1);
    // The load and the reload share one entry.
    EXPECT_EQ(TheLoadedImageCache().GetCount(), 1);
}

TEST_F(ImageCacheFile, ARewrittenFileIsDecodedAgainAndTheOldEntryStays) {
    const StoredImage first = MakePatternImage(6, 5, PF_RGB_24);
    Rewrite(first, 1000000);
    SourceImage source = OpenSourceImage(wxString::FromUTF8(path), "");
    ASSERT_TRUE(source.Load(PF_RGB_24));
    const int before = RawDecodeCount();
    // Same size and same dimensions, other pixels: only the time tells them apart.
    StoredImage second = MakePatternImage(6, 5, PF_RGB_24);
    // Flipping one byte changes the pixels but not the file size or the dimensions.
    second.rows[0][0] ^= 0xFF;
    Rewrite(second, 2000000);
    ASSERT_TRUE(source.Load(PF_RGB_24));
    EXPECT_EQ(RawDecodeCount(), before + 1);
    // The entry for the first version is kept next to the new one rather than replaced.
    EXPECT_EQ(TheLoadedImageCache().GetCount(), 2);
    const uint8_t* line = source.GetLinePixels(0, 0, 1);
    ASSERT_NE(line, nullptr);
    // The first byte matching the flipped value shows that the new decode is served, not the
    // cached old one.
    EXPECT_EQ(line[0], second.rows[0][0]);
}

// The source keeps the 6 x 5 it read on opening while the file now holds 9 x 7, so the load is
// refused until ReadHeader runs.
TEST_F(ImageCacheFile, NewDimensionsUnderAnOldDescriptionFailTheLoad) {
    Rewrite(MakePatternImage(6, 5, PF_RGB_24), 1000000);
    SourceImage source = OpenSourceImage(wxString::FromUTF8(path), "");
    ASSERT_TRUE(source.Load(PF_RGB_24));
    ASSERT_NE(source.GetLinePixels(0, 0, 6), nullptr);
    const StoredImage larger = MakePatternImage(9, 7, PF_RGB_24);
    Rewrite(larger, 2000000);
    {
        CollectingLog log;
        EXPECT_FALSE(source.Load(PF_RGB_24));
        EXPECT_TRUE(log.Contains("Could not open file '" + wxString::FromUTF8(path) + "'."));
    }
    // Nothing of the dropped pixels is served after the failure.
    EXPECT_EQ(source.GetLinePixels(0, 0, 6), nullptr);
    // The shared line cache is emptied too, not only this source's view of it.
    EXPECT_EQ(TheLineCache().GetLineCount(), 0);
    // 18 bytes are 6 RGB pixels; the 0xCD fill shows whether GetTransformedLine wrote anything.
    std::vector<uint8_t> out(18, 0xCD);
    source.GetTransformedLine(0, 0, 6, out.data());
    EXPECT_EQ(out, std::vector<uint8_t>(18, 0xCD));
    // Once the description is read again the new pixels are served.
    ASSERT_TRUE(source.ReadHeader(true));
    EXPECT_EQ(source.GetImageWidth(), 9);
    ASSERT_TRUE(source.Load(PF_RGB_24));
    const uint8_t* line = source.GetLinePixels(8, 6, 1);
    ASSERT_NE(line, nullptr);
    // 8 * 3 + 2 is the last byte of pixel (8, 6), the final pixel of the final row, which lies
    // outside the old 6 x 5 image.
    EXPECT_EQ(line[2], larger.rows[6][8 * 3 + 2]);
}

TEST_F(ImageCacheFile, LineImagesFollowTheFileToo) {
    Rewrite(MakePatternImage(6, 5, PF_GRAY_8), 1000000);
    SourceImage source = OpenSourceImage(wxString::FromUTF8(path), "");
    // The line cache is forced here even though a 6 x 5 image is far below the size at which it
    // would be chosen.
    source.SetImageCache(&TheLineImageCache());
    ASSERT_TRUE(source.Load(PF_GRAY_8));
    Rewrite(MakePatternImage(6, 6, PF_GRAY_8), 2000000);
    CollectingLog log;
    EXPECT_FALSE(source.Load(PF_GRAY_8));
    EXPECT_EQ(source.GetLinePixels(0, 0, 6), nullptr);
}

// The line cache holds the lines of one source at a time, so each Load of another source replaces
// them, and the earlier source must load again before it is served.
TEST_F(ImageCacheFile, SwitchingSourcesReconfiguresTheLines) {
    const StoredImage a = MakePatternImage(6, 5, PF_GRAY_8);
    const StoredImage b = MakePatternImage(8, 3, PF_GRAY_8);
    WriteRawImageFile(folder / "a.tstraw", a);
    WriteRawImageFile(folder / "b.tstraw", b);
    SourceImage first = OpenSourceImage(wxString::FromUTF8(folder / "a.tstraw"), "");
    SourceImage second = OpenSourceImage(wxString::FromUTF8(folder / "b.tstraw"), "");
    // The copy opens the same file but has its own transform, so turning it leaves first unturned.
    SourceImage firstTurned = first;
    firstTurned.GetTransform().SetOrientation(180.0f, false);
    ASSERT_TRUE(first.Load(PF_GRAY_8));
    ASSERT_EQ(first.GetLinePixels(0, 0, 6)[0], a.rows[0][0]);
    ASSERT_TRUE(second.Load(PF_GRAY_8));
    EXPECT_EQ(second.GetLinePixels(0, 0, 8)[0], b.rows[0][0]);
    // The first source's lines are not served while the other is current.
    EXPECT_EQ(first.GetLinePixels(0, 0, 6), nullptr);
    ASSERT_TRUE(first.Load(PF_GRAY_8));
    EXPECT_EQ(first.GetLinePixels(0, 0, 6)[0], a.rows[0][0]);
    // A copy of the same file with another turn gets its own lines.
    ASSERT_TRUE(firstTurned.Load(PF_GRAY_8));
    // A half turn maps output (0, 0) to the opposite corner of the 6 x 5 source, which is column 5
    // of row 4.
    EXPECT_EQ(firstTurned.GetLinePixels(0, 0, 6)[0], a.rows[4][5]);
}

TEST_F(ImageCacheFile, AStaleDescriptionNeverReadsTheNewPixels) {
    Rewrite(MakePatternImage(8, 3, PF_GRAY_8), 1000000);
    SourceImage stale = OpenSourceImage(wxString::FromUTF8(path), "");
    ASSERT_TRUE(stale.Load(PF_GRAY_8));
    // The stale source still holds 8 x 3; the fresh one opened after the rewrite reads 4 x 3.
    Rewrite(MakePatternImage(4, 3, PF_GRAY_8), 2000000);
    SourceImage fresh = OpenSourceImage(wxString::FromUTF8(path), "");
    ASSERT_TRUE(fresh.Load(PF_GRAY_8));
    // The held rows are 4 pixels long; reading 8 from them would run past their end.
    std::vector<uint8_t> out(8, 0xCD);
    stale.GetTransformedLine(0, 0, 8, out.data());
    EXPECT_EQ(out, std::vector<uint8_t>(8, 0xCD));
    // After a quarter turn the 8 x 3 description gives output rows 3 pixels long, so the request
    // is for 3.
    stale.GetTransform().SetOrientation(90.0f, false);
    stale.GetTransformedLine(0, 0, 3, out.data());
    EXPECT_EQ(out, std::vector<uint8_t>(8, 0xCD));
}

TEST_F(ImageCacheFile, ASourceThatIsNotOpenLoadsNothing) {
    // A default-constructed source has no file; loading it must fail without touching any cache.
    SourceImage empty;
    EXPECT_FALSE(empty.Load(PF_RGB_24));
    EXPECT_EQ(empty.GetLinePixels(0, 0, 1), nullptr);
}

} // namespace
