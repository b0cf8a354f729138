// amp-image saving into a folder that someone else may write into: whatever is put in place of
// a file the save made, while it saves, is never written, read, renamed or removed, nothing
// outside the folder changes, and every save ends, with the right image or saying that it
// failed. A save left alone writes the right pixels and metadata through its one temporary
// file. And "Create unique name" makes names that fit the folder.

#include "imagelib/codecs/FormatCodecRegistry.h"
#include "imagelib/codecs/JpgCodec.h"
#include "imagelib/codecs/PngCodec.h"
#include "imagelib/codecs/TifCodec.h"

#include "support/NameRacer.h"
#include "support/PathOccupants.h"
#include "support/RgbPixels.h"
#include "support/TempFolder.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Longer than any save here takes, even in a sanitizer build on a loaded machine.
constexpr auto kLongestSave = std::chrono::seconds(90);
// The source: 500 x 450 pixels with Exif, doubled by the nearest neighbour.
constexpr const char* kSource = "exif-72dpi-int.jpg";
constexpr unsigned kSourceWidth = 500;
constexpr unsigned kSourceHeight = 450;
constexpr unsigned kScale = 2;
constexpr const char* kSourceExifDate = "2012:08:18 15:32:58";
// A JPEG is stored with losses: the mean difference per channel it may show.
constexpr double kJpegMeanTolerance = 6.0;

const char* const kFormats[] = {"jpg", "png", "tif"};

std::string Sample(const std::string& name) {
    return std::string(AMP_SAMPLES_DIR) + "/" + name;
}

class AmpImageSharedFolderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterFormatCodec(NewFormatCodec<TifCodec>);
        RegisterFormatCodec(NewFormatCodec<PngCodec>);
        RegisterFormatCodec(NewFormatCodec<JpgCodec>);
    }
    static void TearDownTestSuite() { UnregisterFormatCodecs(); }

    void SetUp() override {
        tool_ = std::string(AMP_BINARY_DIR) + "/bench/amp-image";
        ASSERT_TRUE(fs::exists(tool_)) << "build the amp-image target first";
        out_ = folder_ / "out";
        fs::create_directory(out_);
        victim_ = folder_ / "victim.jpg";
        fs::copy_file(Sample("hopper.jpg"), victim_);
        victimBytes_ = ReadWholeFile(victim_);
        source_ = folder_ / kSource;
        fs::copy_file(Sample(kSource), source_);
    }

    BoundedRunResult Run(const std::vector<std::string>& arguments) {
        return RunToolWithin(tool_, arguments, folder_.Path(), kLongestSave);
    }
    // Saves the source, doubled by the nearest neighbour, into out as name, overwriting.
    BoundedRunResult Resize(const std::string& name, const std::string& format) {
        return Run({"resize", "-i", source_, "-d", out_, "-f", format, "-o", name, "-w", "200%",
                    "-m", "nn", "-s", "-nousm", "-ow"});
    }
    // The "key value" lines amp-image info prints about a file.
    std::map<std::string, std::string> Info(const std::string& path) {
        return InfoFields(Run({"info", path}).out);
    }
    void EmptyOut() {
        fs::remove_all(out_);
        fs::create_directory(out_);
    }

    TempFolder folder_;
    std::string tool_;
    std::string out_;
    std::string victim_;
    std::string victimBytes_;
    std::string source_;
};

TEST_F(AmpImageSharedFolderTest, ASaveLeftAloneWritesTheRightPixelsAndMetadataThroughOneFile) {
    const RgbPixels source = ReadRgbPixels(source_);
    ASSERT_TRUE(source.ok);
    ASSERT_EQ(source.width, kSourceWidth);
    ASSERT_EQ(source.height, kSourceHeight);
    const std::string sourceExif = Info(source_)["exif"];
    ASSERT_NE(sourceExif, "0");
    for (const char* format : kFormats) {
        SCOPED_TRACE(format);
        const std::string name = std::string("x.") + format;
        std::vector<std::string> made;
        {
            NameRacer watcher(out_, NameRacer::Plant::Nothing, victim_);
            const BoundedRunResult result = Resize(name, format);
            ASSERT_TRUE(result.ended);
            EXPECT_EQ(result.status, 0) << result.err;
            made = watcher.Made();
        }
        EXPECT_EQ(made, std::vector<std::string>{name + ".part"});
        const double difference =
            MeanDifferenceFromEnlarged(ReadRgbPixels(out_ + "/" + name), source, kScale);
        if (std::string(format) == "jpg") {
            EXPECT_GE(difference, 0.0);
            EXPECT_LT(difference, kJpegMeanTolerance);
        } else {
            EXPECT_EQ(difference, 0.0);
        }
        // The source's Exif, as an independent reader sees it: its image directory's date in
        // JPEG and TIFF, and the whole of it in JPEG, which carries it as it is.
        if (std::string(format) != "png") {
            EXPECT_NE(ReadWholeFile(out_ + "/" + name).find(kSourceExifDate), std::string::npos);
        }
        if (std::string(format) == "jpg") {
            EXPECT_EQ(Info(out_ + "/" + name)["exif"], sourceExif);
        }
        EXPECT_EQ(SortedNamesIn(out_), std::vector<std::string>{name});
        EmptyOut();
    }
}

// Each name the save makes in the folder is replaced, as soon as it appears, by a link to a file
// outside the folder or by a pipe. The save writes on through the file it made and then finds
// its name taken: it fails saying so, and leaves the link or pipe where it is.
TEST_F(AmpImageSharedFolderTest, WhatIsPutInPlaceOfTheSavesFilesIsLeftAloneAndTheSaveEnds) {
    // A larger input for convert, so that its save also outlasts the racer's answer.
    ASSERT_EQ(Resize("big.png", "png").status, 0);
    const std::string bigInput = folder_ / "big.png";
    fs::rename(out_ + "/big.png", bigInput);
    const std::string bigBytes = ReadWholeFile(bigInput);
    int failuresSaid = 0;
    for (const NameRacer::Plant plant : {NameRacer::Plant::LinkOutside, NameRacer::Plant::Fifo}) {
        for (const bool convert : {false, true}) {
            for (const char* format : kFormats) {
                SCOPED_TRACE(std::string(plant == NameRacer::Plant::Fifo ? "pipe, " : "link, ") +
                             (convert ? "convert to " : "resize to ") + format);
                const std::string name = std::string("x.") + format;
                const std::string target = out_ + "/" + name;
                const std::string part = target + ".part";
                BoundedRunResult result{};
                std::vector<std::string> made;
                std::vector<std::string> replaced;
                {
                    NameRacer racer(out_, plant, victim_);
                    result = convert ? Run({"convert", bigInput, target}) : Resize(name, format);
                    made = racer.Made();
                    replaced = racer.Replaced();
                }
                ASSERT_TRUE(result.ended) << "the save did not end";
                EXPECT_EQ(ReadWholeFile(victim_), victimBytes_);
                EXPECT_EQ(ReadWholeFile(bigInput), bigBytes);
                // No file but the temporary one is made, so there is nothing else to take.
                EXPECT_EQ(made, std::vector<std::string>{name + ".part"});
                const fs::file_status atTarget = fs::symlink_status(target);
                if (result.status == 0) {
                    // The racer came too late: the save was done before anything took its place.
                    EXPECT_EQ(atTarget.type(), fs::file_type::regular);
                    const RgbPixels written = ReadRgbPixels(target);
                    EXPECT_TRUE(written.ok);
                    EXPECT_EQ(written.width, kSourceWidth * kScale);
                } else {
                    EXPECT_EQ(result.status, 1);
                    EXPECT_NE(result.err.find("The temporary file '" + part +
                                              "' was removed or replaced while the image was "
                                              "being saved; the image was not saved."),
                              std::string::npos)
                        << result.err;
                    EXPECT_EQ(atTarget.type(), fs::file_type::not_found);
                    ++failuresSaid;
                }
                if (!replaced.empty()) {
                    const fs::file_status atPart = fs::symlink_status(part);
                    if (plant == NameRacer::Plant::Fifo) {
                        EXPECT_EQ(atPart.type(), fs::file_type::fifo);
                    } else {
                        EXPECT_EQ(atPart.type(), fs::file_type::symlink);
                        std::error_code error;
                        EXPECT_EQ(fs::read_symlink(part, error), victim_);
                    }
                }
                EmptyOut();
            }
        }
    }
    // The racer answers in well under a millisecond; every save here takes longer.
    EXPECT_GT(failuresSaid, 0);
}

// A target of 255 bytes, as long as a name may be: the number of a unique name takes the place
// of the name's last characters, whole UTF-8 characters, and the first free name that fits is
// used. Both targets exist already; the second also has its first unique name taken.
TEST_F(AmpImageSharedFolderTest, AUniqueNameOfTheLongestTargetFitsTheFolder) {
    const std::string euro = "\xE2\x82\xAC"; // three bytes
    const struct {
        const char* message;
        std::string name;
        std::vector<std::string> taken;
        std::string expected;
    } cases[] = {
        {"letters", std::string(251, 'a') + ".png", {}, std::string(250, 'a') + "1.png"},
        {"a three-byte character at the cut",
         std::string(248, 'b') + euro + ".png",
         {std::string(248, 'b') + "1.png"},
         std::string(248, 'b') + "2.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ASSERT_EQ(c.name.size(), 255u);
        WriteWholeFile(out_ + "/" + c.name, "old");
        for (const std::string& taken : c.taken)
            WriteWholeFile(out_ + "/" + taken, "taken");
        const BoundedRunResult result = Run({"resize", "--unique-name", "-i", source_, "-d", out_,
                                             "-f", "png", "-o", c.name, "-w", "10%"});
        ASSERT_TRUE(result.ended);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(ReadWholeFile(out_ + "/" + c.name), "old");
        for (const std::string& taken : c.taken)
            EXPECT_EQ(ReadWholeFile(out_ + "/" + taken), "taken");
        EXPECT_EQ(Info(out_ + "/" + c.expected)["size"], "50 45");
        std::vector<std::string> expectedNames = c.taken;
        expectedNames.push_back(c.name);
        expectedNames.push_back(c.expected);
        std::sort(expectedNames.begin(), expectedNames.end());
        EXPECT_EQ(SortedNamesIn(out_), expectedNames);
        EmptyOut();
    }
}

} // namespace
