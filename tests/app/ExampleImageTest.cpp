/*
 * Checks that the build copies the example picture beside the program byte for byte, and that the
 * program's own codecs read that copy's header as a 960 by 640 picture in 24-bit RGB.
 */
#include "framework/qlImageApp.h"
#include "imagelib/FileSys.h"
#include "imagelib/codecs/FormatCodecRegistry.h"
#include "imagelib/codecs/ImageInfo.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {

// Where the build puts the program, and the picture that ships with it.
const std::string kBesideTheProgram = std::string(AMP_BINARY_DIR) + "/app/example.jpg";
// Two levels above the test data folder, then into resources.
const std::string kShipped = (std::filesystem::path(AMP_TEST_DATA_DIR).parent_path().parent_path() /
                              "resources" / "example.jpg")
                                 .string();

// Reads the file as raw bytes; a file that cannot be opened gives an empty string.
std::string WholeFile(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

} // namespace

TEST(ExampleImageTest, TheShippedPictureLiesBesideTheProgram) {
    ASSERT_TRUE(std::filesystem::is_regular_file(kBesideTheProgram)) << kBesideTheProgram;
    const std::string shipped = WholeFile(kShipped);
    // Without this check, a missing shipped file and a missing copy would both read as empty and
    // compare equal.
    ASSERT_FALSE(shipped.empty()) << kShipped;
    EXPECT_TRUE(WholeFile(kBesideTheProgram) == shipped) << "the copy differs from " << kShipped;
}

TEST(ExampleImageTest, TheProgramsOwnReaderTakesItAsAColourPicture) {
    // The codecs stay registered only for the read, and are unregistered before any ASSERT can
    // return from the test and skip that step.
    qlImageApp::RegisterImageFormats();
    const std::unique_ptr<FileSys> disk = CreateDiskFileSys();
    IxaFilePtr file = disk->OpenRead(kBesideTheProgram.c_str());
    ASSERT_TRUE(file);
    ImageInfo info;
    const bool read = ReadImageInfo(file.get(), info, HEADER_DESCRIPTION, nullptr);
    UnregisterFormatCodecs();
    ASSERT_TRUE(read);
    EXPECT_EQ(info.GetWidth(), 960u);
    EXPECT_EQ(info.GetHeight(), 640u);
    EXPECT_EQ(info.GetPixelFormat(), PF_RGB_24);
}
