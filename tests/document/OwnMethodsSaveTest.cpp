/*
 * Resizes a red-over-blue raw test image to 25 × 21 with two resize methods, saves it through a
 * quiet save job, then decodes the written file and checks its rows. One test runs every built-in
 * preset of both methods into PNG; the other runs each method's default preset into five formats
 * to check that rows stay top first. The fixture registers resize methods from a fresh config in
 * SetUp and unregisters them in TearDown. Temporary config folders, raw codec registration and a
 * temp folder are members, so each test gets its own.
 */
#include "document/FilterDoc.h"
#include "document/ResizeSaveBase.h"
#include "framework/Config.h"
#include "framework/Units.h"
#include "imagelib/Win32DiskFileSys.h"
#include "imagelib/codecs/FormatCodecRegistry.h"
#include "imagelib/codecs/FormatDecoder.h"
#include "imagelib/codecs/ImageLine.h"
#include "resize/Filter.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/ResizeMethods.h"
#include "resize/amMethodPreset.h"

#include "QuietSaveJob.h"
#include "SourceTestSupport.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <wx/init.h>

namespace {

using namespace sourcetest;

// Method indices passed both to GetResizeMethod and to the document's SetMethodIndex.
constexpr int kVeltrane = 9;
constexpr int kVeltraneXl = 10;

// The rows of a written file as 24-bit RGB; empty when it cannot be read whole.
std::vector<std::vector<uint8_t>> ReadRows(const std::string& path, unsigned& width) {
    std::vector<std::vector<uint8_t>> rows;
    Win32DiskFileSys disk;
    IxaFilePtr file = disk.OpenRead(path.c_str());
    if (!file)
        return rows;
    // The decoder is chosen by probing the file's contents, whatever the target's extension.
    std::unique_ptr<FormatDecoder> decoder = CreateDecoderByProbing(file.get());
    if (!decoder || !decoder->Begin())
        return rows;
    width = decoder->GetImageInfo()->GetWidth();
    const unsigned height = decoder->GetImageInfo()->GetHeight();
    for (unsigned y = 0; y < height; ++y) {
        // Each line is asked for as 24-bit RGB, so exactly 3 × width bytes are copied per row.
        ImageLine line(static_cast<int>(width), PF_RGB_24, nullptr, nullptr);
        if (!decoder->ReadLine(line)) {
            // One unreadable line empties the whole result, so the caller's 21-row assertion fails
            // instead of checking a partial image.
            rows.clear();
            break;
        }
        rows.emplace_back(line.GetData(), line.GetData() + 3 * width);
    }
    DeleteFormatDecoder(decoder);
    return rows;
}

// Red above row `split`, blue from it on.
StoredImage TwoColourImage(int width, int height, int split) {
    StoredImage image;
    image.width = width;
    image.height = height;
    image.format = PF_RGB_24;
    for (int y = 0; y < height; ++y) {
        // With height 10 and split 5, rows 0–4 are red and rows 5–9 are blue.
        const std::array<uint8_t, 3> colour =
            y < split ? std::array<uint8_t, 3>{200, 40, 30} : std::array<uint8_t, 3>{30, 60, 190};
        std::vector<uint8_t> row;
        for (int x = 0; x < width; ++x)
            row.insert(row.end(), colour.begin(), colour.end());
        image.rows.push_back(row);
    }
    return image;
}

class OwnMethodsSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Static, so the toolkit is initialised once per process and shared by every test.
        static wxInitializer toolkit;
        ASSERT_TRUE(toolkit.IsOk());
        std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
        RegisterResizeMethods(*config);
    }
    void TearDown() override { UnregisterResizeMethods(); }

    // A document over the source resized to 25 x 21 with the preset, written as format.
    static void MakeDocument(FilterDoc& doc, const std::string& source, int method,
                             const amMethodPreset& preset, const char* format,
                             const std::string& target) {
        ASSERT_TRUE(doc.Open(wxString::FromUTF8(source), ""));
        // Aspect is turned off so that both 25 and 21 hold, even though the 12 × 10 source has a
        // different ratio.
        doc.SetSizeMode(kAspectOff);
        doc.SetPixelWidth(25, kUnitPixels);
        doc.SetPixelHeight(21, kUnitPixels);
        doc.SetMethodIndex(method);
        std::unique_ptr<Filter> settings = GetResizeMethod(method)->CreateEmpty();
        preset.CopyValuesTo(*settings);
        doc.SetMethodSettings(*settings);
        doc.SetOutputFormat(format);
        doc.SetOutputFile(wxFileName(wxString::FromUTF8(target)));
    }

    // Rows near the top are red and rows near the bottom blue, within the tolerance.
    static void ExpectColoursAwayFromTheBorder(const std::string& target, int tolerance,
                                               const std::string& context) {
        unsigned width = 0;
        const std::vector<std::vector<uint8_t>> rows = ReadRows(target, width);
        ASSERT_EQ(rows.size(), 21u) << context;
        ASSERT_EQ(width, 25u) << context;
        // Only the two top and two bottom rows are checked. The source's split at row 5 of 10
        // lands near row 10.5 of 21, where the methods mix the colours, so `y < 10` picks red for
        // rows 0 and 1.
        for (int y : {0, 1, 19, 20}) {
            const std::array<int, 3> expected =
                y < 10 ? std::array<int, 3>{200, 40, 30} : std::array<int, 3>{30, 60, 190};
            for (unsigned x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(rows[static_cast<size_t>(y)][3 * x + c], expected[c], tolerance)
                        << context << " row " << y << " column " << x;
        }
    }

    TemporaryConfigFolders configFolders_;
    RawCodecRegistration codecs_;
    TempFolder folder_;
};

} // namespace

// Noise and unsharp masking move a colour by a few steps at most, and only near the border
// between the colours do the methods mix them.
TEST_F(OwnMethodsSaveTest, EveryPresetSavesEveryRowAndKeepsTheColoursAwayFromTheirBorder) {
    const std::string source = folder_ / "source.tstraw";
    WriteRawImageFile(source, TwoColourImage(12, 10, 5));
    const std::string target = folder_ / "photo.png";
    for (int method : {kVeltrane, kVeltraneXl}) {
        for (const amMethodPreset* preset : GetResizeMethod(method)->GetBuiltInPresets()) {
            const std::string context = GetResizeMethod(method)->GetKey().ToStdString() + " " +
                                        preset->GetName().ToStdString();
            FilterDoc doc;
            MakeDocument(doc, source, method, *preset, "png", target);
            QuietSaveJob job;
            // A start with this document is expected to return 1, and the job's result to report
            // success.
            EXPECT_EQ(job.Start(&doc, 0, false), 1) << context;
            EXPECT_TRUE(job.GetResult()) << context;
            // A successful save leaves no temporary ".part" file beside the target.
            EXPECT_FALSE(std::filesystem::exists(target + ".part")) << context;
            ExpectColoursAwayFromTheBorder(target, 8, context);
            // Removing the target means that a later save which writes nothing cannot pass on this
            // save's file.
            std::filesystem::remove(target);
        }
    }
}

// Bottom-up formats take their rows in the other order; the picture must still stand upright.
TEST_F(OwnMethodsSaveTest, EveryWritableFormatTakesTheRowsTopFirst) {
    const std::string source = folder_ / "source.tstraw";
    WriteRawImageFile(source, TwoColourImage(12, 10, 5));
    // The list includes bottom-up formats, so a reversed row order would put blue at the top and
    // fail the colour check.
    for (const char* format : {"tif", "png", "jpg", "bmp", "tga"}) {
        for (int method : {kVeltrane, kVeltraneXl}) {
            const std::string context =
                GetResizeMethod(method)->GetKey().ToStdString() + " " + format;
            const std::string target = folder_ / (std::string("photo.") + format);
            FilterDoc doc;
            MakeDocument(doc, source, method, *GetResizeMethod(method)->GetDefaultPreset(), format,
                         target);
            QuietSaveJob job;
            EXPECT_EQ(job.Start(&doc, 0, false), 1) << context;
            EXPECT_TRUE(job.GetResult()) << context;
            // JPEG is lossy.
            ExpectColoursAwayFromTheBorder(target, std::string(format) == "jpg" ? 16 : 8, context);
            std::filesystem::remove(target);
        }
    }
}
