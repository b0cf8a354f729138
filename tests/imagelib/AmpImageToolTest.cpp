/*
 * Runs the amp-image binary directly through RunTool and checks its exact stdout, stderr and exit
 * status. The tests cover the line format of info, the codec messages on failure, pixel-exact
 * conversions between GIF, BMP and TGA, and that a failed convert leaves no file. Unlike
 * AmpImageTest, this fixture fails rather than skips when the binary is missing. Each test gets
 * its own folder under the build directory. Codecs are registered in this process so that
 * converted files can be decoded here for comparison.
 */
#include "CodecTestSupport.h"

#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

using namespace codectest;

namespace {

bool Exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

class AmpImageToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        tool_ = std::string(AMP_BINARY_DIR) + "/bench/amp-image";
        ASSERT_TRUE(Exists(tool_)) << "build the amp-image target first";
        // The folder is named after the current test, so tests do not share files. The rm -rf
        // first clears whatever an earlier run of the same test left there.
        dir_ = std::string(AMP_BINARY_DIR) + "/amp-image-test-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::system(("rm -rf " + dir_ + " && mkdir -p " + dir_).c_str());
        // Registration lets ConvertCarriesThePixelsBetweenFormats probe and decode files in this
        // process. TearDown unregisters the codecs again before removing the folder.
        RegisterAllCodecs();
    }
    void TearDown() override {
        UnregisterFormatCodecs();
        std::system(("rm -rf " + dir_).c_str());
    }

    // The tool runs with dir_ as its folder. The result carries its exit status, stdout and stderr
    // separately.
    RunResult Run(const std::string& arguments) { return RunTool(tool_, arguments, dir_); }

    std::string tool_;
    std::string dir_;
};

TEST_F(AmpImageToolTest, InfoPrintsOneKeyAndValueALine) {
    const RunResult gif = Run("info " + SamplePath("hopper.gif"));
    EXPECT_EQ(gif.status, 0) << gif.err;
    // The whole output is compared, so the nine keys, their order and the one space between key
    // and value are all fixed by this test.
    EXPECT_EQ(gif.out, "size 128 128\nresolution 72 72\nformat 24 bit RGB\nalpha 0\nicc 0\n"
                       "exif 0\niptc 0\nxmp 0\nphotoshop 0\n");
    const RunResult bmp = Run("info " + SamplePath("bmpsuite/good/pal8nonsquare.bmp"));
    EXPECT_EQ(bmp.status, 0) << bmp.err;
    EXPECT_NE(bmp.out.find("size 127 32\n"), std::string::npos);
    EXPECT_NE(bmp.out.find("format 256 colors\n"), std::string::npos);
    const RunResult tga = Run("info " + SamplePath("tga/200x32_la_bl_rle.tga"));
    EXPECT_EQ(tga.status, 0) << tga.err;
    EXPECT_NE(tga.out.find("format 8 bit alpha-grayscale\n"), std::string::npos);
}

TEST_F(AmpImageToolTest, InfoFailsWithTheCodecsMessage) {
    const struct {
        std::string file;
        std::string message;
    } cases[] = {
        {SamplePath("bmpsuite/good/pal8v4.bmp"), "Unknown image type\n"},
        {SamplePath("README.md"), "Unrecognized file format\n"},
        {dir_ + "/missing.bmp", "Cannot open the file\n"},
    };
    for (const auto& c : cases) {
        const RunResult result = Run("info " + c.file);
        // Every failure exits with 1 and prints nothing on stdout. The message, followed by a
        // newline, goes to stderr.
        EXPECT_EQ(result.status, 1) << c.file;
        EXPECT_EQ(result.out, "") << c.file;
        EXPECT_EQ(result.err, c.message) << c.file;
    }
}

TEST_F(AmpImageToolTest, ConvertCarriesThePixelsBetweenFormats) {
    const struct {
        std::string source;
        const char* extension;
    } cases[] = {{SamplePath("hopper.gif"), "bmp"},
                 {SamplePath("hopper.gif"), "tga"},
                 {SamplePath("bmpsuite/good/pal8rle.bmp"), "tga"},
                 {SamplePath("bmpsuite/good/rgb16-565.bmp"), "bmp"},
                 {SamplePath("tga/200x32_rgba_bl_rle.tga"), "bmp"},
                 {SamplePath("tga/200x32_l_tl_raw.tga"), "bmp"},
                 {SamplePath("tga/200x32_rgba_tl_raw.tga"), "TGA"}};
    for (const auto& c : cases) {
        // The last case's upper-case TGA extension must still select the TGA writer.
        SCOPED_TRACE(c.source + " to " + c.extension);
        const std::string target = dir_ + "/out." + c.extension;
        const RunResult result = Run("convert " + c.source + " " + target);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_FALSE(Exists(target + ".part"));
        RgbaImage original, converted;
        // Source and target are decoded in this process with the same flag. Their RGBA buffers
        // must then match byte for byte, so any lossy step in the conversion fails the test.
        IxaFilePtr source = MemFileWith(ReadFileBytes(c.source));
        std::unique_ptr<FormatDecoder> decoder = CreateDecoderByProbing(source.get());
        ASSERT_NE(decoder, nullptr);
        ASSERT_TRUE(DecodeToRgba(*decoder, original, true));
        IxaFilePtr output = MemFileWith(ReadFileBytes(target));
        decoder = CreateDecoderByProbing(output.get());
        ASSERT_NE(decoder, nullptr);
        ASSERT_TRUE(DecodeToRgba(*decoder, converted, true));
        EXPECT_EQ(converted.width, original.width);
        EXPECT_EQ(converted.height, original.height);
        EXPECT_TRUE(converted.rgba == original.rgba);
    }
}

TEST_F(AmpImageToolTest, ConvertLeavesNothingBehindWhenItFails) {
    const struct {
        std::string source;
        std::string target;
        std::string message;
    } cases[] = {
        {SamplePath("hopper.gif"), dir_ + "/out.gif",
         "No image format writes files with this extension\n"},
        {SamplePath("hopper.gif"), dir_ + "/out.xyz",
         "No image format writes files with this extension\n"},
        {SamplePath("bmpsuite/good/pal4rle.bmp"), dir_ + "/out.bmp", "Unrecognized file format\n"},
        {SamplePath("bmpsuite/good/rgb32bf.bmp"), dir_ + "/out.tga", "Unknown image type\n"},
        {SamplePath("hopper.gif"), dir_ + "/no/such/folder/out.bmp",
         "Unable to create the file '" + dir_ +
             "/no/such/folder/out.bmp': No such file or directory.\n"},
    };
    // Neither .gif nor .xyz has a writer. The last case expects the message to name the target
    // path and the system's reason the file could not be created.
    for (const auto& c : cases) {
        const RunResult result = Run("convert " + c.source + " " + c.target);
        EXPECT_EQ(result.status, 1) << c.target;
        EXPECT_EQ(result.err, c.message) << c.target;
        EXPECT_FALSE(Exists(c.target)) << c.target;
        EXPECT_FALSE(Exists(c.target + ".part")) << c.target;
    }
}

TEST_F(AmpImageToolTest, ConvertReplacesAnExistingTarget) {
    const std::string target = dir_ + "/out.bmp";
    std::ofstream(target) << "old";
    const RunResult result = Run("convert " + SamplePath("hopper.gif") + " " + target);
    ASSERT_EQ(result.status, 0) << result.err;
    // The expected size is 54 bytes of BMP headers (14 for the file, 40 for the info) plus 128 x
    // 128 pixels at 3 bytes each. A 384-byte row is already a multiple of 4, so there is no
    // padding. The old 3-byte content must be entirely gone.
    EXPECT_EQ(ReadFileBytes(target).size(), 54u + 128 * 128 * 3);
}

} // namespace
