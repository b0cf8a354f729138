// amp-image on damaged files: each reads or fails with a message, and never aborts.

#include "AmpImageRun.h"
#include "CodecRoundTrip.h"
#include "CodecTestSupport.h"
#include "platform/ProcessInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// A few bytes declaring far more pixels than their data holds: the JPEG library invents the
// missing rows, and a convert wrote on for minutes (gigabytes of TIFF) where the program's
// load refuses such an image. The convert refuses it as the load does.
TEST_F(AmpImageDamagedFilesTest, ImagesTheProgramWouldNotLoadAreNotConverted) {
    const struct {
        const char* name;
        uint64_t declaredBytes;
    } cases[] = {
        {"jpeg-huge-declared-size.jpg", uint64_t{65000} * 65000 * 3},
        {"png-height-2147483647-convert.png", uint64_t{127} * 3 * 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (FitsInMachineMemory(c.declaredBytes, PhysicalMemoryBytes()))
            continue; // this machine would load it
        const std::string output = folder_ / "out.tif";
        const std::string messages =
            AmpImageMessages("convert " + Quoted(Finding(c.name)) + " " + Quoted(output));
        EXPECT_NE(messages.find("Not enough memory for the image"), std::string::npos) << messages;
        EXPECT_FALSE(FileExists(output));
        EXPECT_FALSE(FileExists(output + ".part"));
    }
}

// A failed convert to a TIFF large enough to be compressed printed only the TIFF library's
// remark on the Deflate identifier, three times, in place of the reason.
TEST_F(AmpImageDamagedFilesTest, AFailedConvertGivesItsReasonNotALaterRemark) {
    for (const char* extension : {".tif", ".png"}) {
        SCOPED_TRACE(extension);
        const std::string output = folder_ / (std::string("out") + extension);
        const std::string messages =
            AmpImageMessages("convert " + Quoted(Finding("png-200x10000000-tif-message.png")) +
                             " " + Quoted(output));
        EXPECT_EQ(messages, "File truncated\n");
        EXPECT_FALSE(FileExists(output));
        EXPECT_FALSE(FileExists(output + ".part"));
    }
}

// hopper.jpg with its frame saying 30000 x 30000: the library invented the missing rows, and
// the convert to TIFF wrote a 30000 x 30000 file from 6 KB. The rows stop where the data
// ends, with the reason the PNG reader gives.
TEST_F(AmpImageDamagedFilesTest, AJpegWhoseDataEndsFarBeforeItsSizeFailsAsTruncated) {
    for (const char* extension : {".tif", ".png"}) {
        SCOPED_TRACE(extension);
        const std::string output = folder_ / (std::string("out") + extension);
        const std::string messages = AmpImageMessages(
            "convert " + Quoted(Finding("jpeg-30000x30000-declared.jpg")) + " " + Quoted(output));
        const std::string reason = "\nFile truncated\n";
        EXPECT_EQ(messages.substr(messages.size() - std::min(messages.size(), reason.size())),
                  reason)
            << messages;
        EXPECT_FALSE(FileExists(output));
        EXPECT_FALSE(FileExists(output + ".part"));
    }
}

} // namespace
