// amp-image on damaged files: each reads or fails with a message, and never aborts.

#include "AmpImageRun.h"
#include "CodecRoundTrip.h"
#include "CodecTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

std::string Finding(const std::string& name) {
    return std::string(AMP_TEST_DATA_DIR) + "/findings/" + name;
}

class AmpImageDamagedFilesTest : public AmpImageTest {};

// Exif entries left without values by a mutation run; the image itself is fine.
TEST_F(AmpImageDamagedFilesTest, ExifEntriesWithoutValuesNeitherStopReadingNorWriting) {
    for (const char* name : {"exif-resolution-outside-block.jpg", "exif-unit-huge-count.jpg",
                             "exif-xres-huge-count.jpg"}) {
        SCOPED_TRACE(name);
        const auto fields = AmpImageInfo(Finding(name));
        ASSERT_EQ(fields.count("size"), 1u) << "info finished";
        for (const char* extension : {".tif", ".jpg", ".png"}) {
            const std::string output = folder_ / (std::string("out") + extension);
            EXPECT_TRUE(AmpImageConvert(Finding(name), output)) << extension;
            EXPECT_EQ(AmpImageInfo(output).at("size"), fields.at("size")) << extension;
        }
    }
}

TEST_F(AmpImageDamagedFilesTest, AJpegCutOffReadsAndSaysItWasTruncated) {
    const std::vector<uint8_t> whole =
        codectest::ReadFileBytes(codectest::SamplePath("hopper.jpg"));
    const std::string cut = folder_ / "cut.jpg";
    std::ofstream(cut, std::ios::binary)
        .write(reinterpret_cast<const char*>(whole.data()),
               static_cast<std::streamsize>(whole.size() / 2));
    const std::string output = folder_ / "out.png";
    const std::string messages = AmpImageMessages("convert " + Quoted(cut) + " " + Quoted(output));
    EXPECT_EQ(messages.rfind("File truncated\n", 0), 0u) << messages;
    EXPECT_EQ(AmpImageInfo(output).at("size"), "128 128");
    EXPECT_EQ(AmpImageMessages("convert " + Quoted(codectest::SamplePath("hopper.jpg")) + " " +
                               Quoted(output)),
              "")
        << "a whole file reads silently";
}

} // namespace
