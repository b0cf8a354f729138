// What a saved file says of how it is to be shown. The save writes the pixels as the document
// shows them; where it turned or mirrored them, an orientation copied from the source would
// have every viewer that honours it turn the picture once more.

#include "document/FilterDoc.h"
#include "document/ItemCommandLine.h"
#include "document/ResizeSaveBase.h"
#include "framework/Config.h"
#include "imagelib/codecs/ImageInfo.h"
#include "imagelib/codecs/twMetadata.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/ResizeMethods.h"

#include "QuietSaveJob.h"
#include "SourceTestSupport.h"
#include "support/OrientedJpeg.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <wx/cmdline.h>
#include <wx/init.h>

namespace {

using namespace orientedjpeg;

// The orientation the source's own description states, as the preview and later saves see it.
int SourceExifOrientation(FilterDoc& document) {
    ImageInfo info;
    document.GetSourceImage().GetFullInfo(info);
    int16_t orientation = 0;
    if (info.GetMetadata() == nullptr || !info.GetMetadata()->GetExifShort(274, orientation))
        return 0;
    return orientation;
}

class SaveOrientationTest : public ::testing::Test {
protected:
    void SetUp() override {
        static wxInitializer toolkit;
        ASSERT_TRUE(toolkit.IsOk());
        std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
        RegisterResizeMethods(*config);
        parser_.SetDesc(CommandLineOptionTable);
        AddStartupCommandLineOptions(parser_);
        source_ = folder_ / "camera.jpg";
        WriteOrientedJpeg(source_);
    }
    void TearDown() override { UnregisterResizeMethods(); }

    // A batch item over the source as its line in a batch file reads, saved at its own size
    // into the test's folder under the name, in the format of its extension.
    bool SaveItem(FilterDoc& document, const std::string& options, const std::string& name) {
        const std::string format = std::filesystem::path(name).extension().string().substr(1);
        const wxString line = "-i " + QuoteItemArgument(wxString::FromUTF8(source_)) + " -d " +
                              QuoteItemArgument(wxString::FromUTF8(folder_.Path())) + " -o " +
                              name + " -f " + format + " -w 100% -ow " + options;
        if (ParseItemCommandLine(parser_, line, document, wxPATH_UNIX) != kItemLineApplied)
            return false;
        QuietSaveJob job;
        return job.Start(&document, 0, false) == 1 && job.GetResult();
    }

    TemporaryConfigFolders configFolders_;
    sourcetest::RawCodecRegistration codecs_;
    TempFolder folder_;
    wxCmdLineParser parser_;
    std::string source_;
};

} // namespace

// TIFF writes its own Orientation field, 1, whatever the source said, and carries no XMP.
TEST_F(SaveOrientationTest, TurnedOrMirroredItemsSayTopLeftAndOthersKeepTheSourcesOrientation) {
    const struct {
        const char* options;
        const char* name;
        unsigned width;
        unsigned height;
        int exif;
        int xmp;
    } cases[] = {
        {"--rotate=90", "turned.jpg", kHeight, kWidth, 1, 1},
        {"--fliphorz", "flipped.jpg", kWidth, kHeight, 1, 1},
        {"--rotate=180", "half-turned.jpg", kWidth, kHeight, 1, 1},
        {"--rotate=270 --fliphorz", "turned-flipped.jpg", kHeight, kWidth, 1, 1},
        {"", "untouched.jpg", kWidth, kHeight, kTurnRightToShow, kTurnRightToShow},
        {"--crop=0;0;0.5;0.5", "cropped.jpg", kWidth / 2, kHeight / 2, kTurnRightToShow,
         kTurnRightToShow},
        {"--rotate=90", "turned.tif", kHeight, kWidth, 1, 0},
        {"--fliphorz", "flipped.tif", kWidth, kHeight, 1, 0},
        {"", "untouched.tif", kWidth, kHeight, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " with \"" + c.options + "\"");
        FilterDoc document;
        ASSERT_TRUE(SaveItem(document, c.options, c.name));
        const StatedOrientation saved = ReadStatedOrientation(folder_ / c.name);
        ASSERT_TRUE(saved.ok);
        EXPECT_EQ(saved.width, c.width);
        EXPECT_EQ(saved.height, c.height);
        EXPECT_EQ(saved.exif, c.exif);
        EXPECT_EQ(saved.xmp, c.xmp);
        EXPECT_EQ(SourceExifOrientation(document), kTurnRightToShow);
    }
}

// The source's description is read once and kept: a save of the turned picture must leave it
// as the file has it, so that the next save of the untouched picture still says what the file
// says.
TEST_F(SaveOrientationTest, ASaveAfterATurnedOneStillCarriesTheSourcesOrientation) {
    FilterDoc document;
    ASSERT_TRUE(SaveItem(document, "--rotate=90", "first.jpg"));
    document.GetSourceImage().GetTransform().SetOrientation(0.0f, false);
    document.SetOutputFile(wxFileName(wxString::FromUTF8(folder_ / "second.jpg")));
    QuietSaveJob job;
    ASSERT_EQ(job.Start(&document, 0, false), 1);
    ASSERT_TRUE(job.GetResult());

    const StatedOrientation first = ReadStatedOrientation(folder_ / "first.jpg");
    EXPECT_EQ(first.exif, 1);
    EXPECT_EQ(first.xmp, 1);
    const StatedOrientation second = ReadStatedOrientation(folder_ / "second.jpg");
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.width, kWidth);
    EXPECT_EQ(second.exif, kTurnRightToShow);
    EXPECT_EQ(second.xmp, kTurnRightToShow);
}
