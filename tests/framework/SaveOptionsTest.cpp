/*
 * Checks LoadSaveFormatSettings, which reads JPEG quality, PNG compression level, TIFF
 * compression, TIFF JPEG quality and TIFF byte order from the common configuration scope into
 * globals, using defaults for missing or unusable values. It also checks HasSaveOptions. Before
 * each load the globals are set to values no load can give, so any value seen afterwards came from
 * the load. The fixture's destructor restores the defaults for later tests.
 */
#include "framework/SaveOptions.h"

#include "framework/Config.h"
#include "imagelib/codecs/SaveFormatSettings.h"

#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Puts every setting at a value no load can give, so that a test sees what the
// load really set.
void ScrambleSettings() {
    // -77 and '?' lie outside every range and name the cases accept.
    JpegQuality = -77;
    PngCompressionLevel = -77;
    TiffCompression = -77;
    TiffJpegQuality = -77;
    TiffByteOrder = '?';
}

class SaveOptionsTest : public ::testing::Test {
protected:
    // Scrambled again per case inside the loops, since each load overwrites the globals.
    SaveOptionsTest() { ScrambleSettings(); }
    ~SaveOptionsTest() override {
        JpegQuality = kDefaultJpegQuality;
        PngCompressionLevel = kDefaultPngCompressionLevel;
        TiffCompression = kDefaultTiffCompression;
        TiffJpegQuality = kDefaultTiffJpegQuality;
        TiffByteOrder = kDefaultTiffByteOrder;
    }

    TemporaryConfigFolders folders_;
};

TEST_F(SaveOptionsTest, EmptyConfigurationGivesTheDefaults) {
    LoadSaveFormatSettings();
    EXPECT_EQ(JpegQuality, 100);
    EXPECT_EQ(PngCompressionLevel, 1);
    // No stored value gives -1, while an unknown or empty name gives 0 in the compression test
    // below.
    EXPECT_EQ(TiffCompression, -1);
    EXPECT_EQ(TiffJpegQuality, 100);
    EXPECT_EQ(TiffByteOrder, 'l');
}

TEST_F(SaveOptionsTest, IntegersAreTakenOnlyInsideTheirRange) {
    struct Case {
        long stored;
        int jpegQuality; // also the TIFF JPEG quality, which has the same range
        int pngLevel;
    };
    // JPEG qualities keep 0 to 100 and PNG levels keep 0 to 9; anything else gives 100 and 1, so
    // 10 keeps JPEG 10 but gives PNG 1, and -5 gives 100 and 1.
    const Case cases[] = {
        {0, 0, 0},     {1, 1, 1},     {9, 9, 9},     {10, 10, 1},  {85, 85, 1},
        {100, 100, 1}, {101, 100, 1}, {150, 100, 1}, {-1, 100, 1}, {-5, 100, 1},
    };
    for (const Case& c : cases) {
        // A fresh set of folders per case, so one case's stored values cannot reach the next.
        TemporaryConfigFolders folders;
        ASSERT_TRUE(CommonWriteInt(kJpegQualityKey, c.stored));
        ASSERT_TRUE(CommonWriteInt(kPngCompressionKey, c.stored));
        ASSERT_TRUE(CommonWriteInt(kTiffJpegQualityKey, c.stored));
        ScrambleSettings();
        LoadSaveFormatSettings();
        EXPECT_EQ(JpegQuality, c.jpegQuality) << "stored " << c.stored;
        EXPECT_EQ(PngCompressionLevel, c.pngLevel) << "stored " << c.stored;
        EXPECT_EQ(TiffJpegQuality, c.jpegQuality) << "stored " << c.stored;
    }
}

TEST_F(SaveOptionsTest, TiffCompressionIsReadFromItsLowerCasedName) {
    struct Case {
        const char* stored;
        int expected;
    };
    // Names are matched after lower-casing: none 0, lzw 1, zip 2, jpeg 3; "deflate", "jpg" and ""
    // give 0.
    const Case cases[] = {
        {"none", 0}, {"lzw", 1},  {"LZW", 1},     {"zip", 2}, {"Zip", 2},
        {"jpeg", 3}, {"Jpeg", 3}, {"deflate", 0}, {"", 0},    {"jpg", 0},
    };
    for (const Case& c : cases) {
        TemporaryConfigFolders folders;
        ASSERT_TRUE(CommonWriteString(kTiffCompressionKey, c.stored));
        ScrambleSettings();
        LoadSaveFormatSettings();
        EXPECT_EQ(TiffCompression, c.expected) << "stored \"" << c.stored << "\"";
    }
}

TEST_F(SaveOptionsTest, TiffByteOrderIsBigOnlyForBe) {
    struct Case {
        const char* stored;
        char expected;
    };
    const Case cases[] = {
        {"BE", 'b'}, {"be", 'b'}, {"Be", 'b'}, {"LE", 'l'}, {"", 'l'}, {"big", 'l'}, {"B", 'l'},
    };
    for (const Case& c : cases) {
        TemporaryConfigFolders folders;
        ASSERT_TRUE(CommonWriteString(kTiffByteOrderKey, c.stored));
        ScrambleSettings();
        LoadSaveFormatSettings();
        EXPECT_EQ(TiffByteOrder, c.expected) << "stored \"" << c.stored << "\"";
    }
}

TEST_F(SaveOptionsTest, SettingsLiveInTheCommonScope) {
    // Another of the maker's programs stored these; they are shared.
    ASSERT_TRUE(ConfigWriteInt(kScopeCommon, "/Image Formats/JPEG/Quality", 42));
    ASSERT_TRUE(ConfigWriteInt(kScopeCommon, "/Image Formats/PNG/Compression", 6));
    ASSERT_TRUE(ConfigWriteString(kScopeCommon, "/Image Formats/TIFF/Compression", "zip"));
    ASSERT_TRUE(ConfigWriteInt(kScopeCommon, "/Image Formats/TIFF/JpegQuality", 70));
    ASSERT_TRUE(ConfigWriteString(kScopeCommon, "/Image Formats/TIFF/ByteOrder", "BE"));
    // The program's own key holds other values that must not be read.
    ASSERT_TRUE(ConfigWriteInt(kScopeApp, "/Image Formats/JPEG/Quality", 13));
    LoadSaveFormatSettings();
    EXPECT_EQ(JpegQuality, 42);
    EXPECT_EQ(PngCompressionLevel, 6);
    EXPECT_EQ(TiffCompression, 2);
    EXPECT_EQ(TiffJpegQuality, 70);
    EXPECT_EQ(TiffByteOrder, 'b');
}

TEST(SaveOptionsKeys, OnlyJpegPngAndTiffKeysHaveOptions) {
    struct Case {
        const char* key;
        bool expected;
    };
    // The key is matched exactly and case-sensitively: only "jpg", "png" and "tif" have options,
    // not "JPG", "jpeg" or "tiff".
    const Case cases[] = {
        {"jpg", true},   {"png", true},  {"tif", true},  {"JPG", false}, {"jpeg", false},
        {"tiff", false}, {"bmp", false}, {"tga", false}, {"gif", false}, {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HasSaveOptions(c.key), c.expected) << c.key;
    }
}

} // namespace
