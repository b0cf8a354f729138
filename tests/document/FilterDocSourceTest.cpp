/*
 * Exercises FilterDoc and ResampleJobMain against real image files. It opens sample files and
 * generated raw images, works out destination sizes from the stored values, and checks how failed
 * opens are remembered and retried. It also checks the log text that describes a job and the
 * preview cache keys. The DocumentFile fixture holds a RawCodecRegistration and a TempFolder for
 * each test, and its helpers write pattern images and open one standard document.
 * DocumentWithMethods adds two registered resize methods for the tests of method settings,
 * readiness and preview keys.
 */
#include "document/FilterDoc.h"
#include "document/ImageCache.h"
#include "document/ResampleJobMain.h"
#include "framework/Config.h"
#include "imagelib/Hash.h"
#include "resize/Filter.h"
#include "resize/FilterBilinear.h"
#include "resize/FilterLanczos.h"
#include "resize/ResizeMethodRegistry.h"

#include "SourceTestSupport.h"
#include "support/InterfaceLanguage.h"
#include "support/TempFolder.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <wx/cmdproc.h>

namespace {

using namespace sourcetest;

class DocumentFile : public ::testing::Test {
protected:
    // Declared before folder, so it is constructed first and destroyed last, spanning every file
    // the test writes and opens.
    RawCodecRegistration codecs;
    TempFolder folder;

    // Writes a 24-bit pattern image of the given size into the test folder and returns its full
    // path. Tests that need several files must pass distinct names, because the default name is
    // shared.
    std::string WriteImage(int width, int height, const std::string& name = "image.tstraw") {
        const std::string path = folder / name;
        WriteRawImageFile(path, MakePatternImage(width, height, PF_RGB_24));
        return path;
    }
    // A 40 x 20 image widened to 80 pixels into a PNG file that overwrites: what the tests of
    // the information text describe.
    void OpenDescribedDocument(FilterDoc& doc, std::string& path) {
        path = WriteImage(40, 20);
        // An empty format string lets Open choose how to read the file; a named format behaves
        // differently, as the test of source formats shows.
        ASSERT_TRUE(doc.Open(wxString::FromUTF8(path), ""));
        doc.SetPixelWidth(80, kUnitPixels);
        // Width leads, so the height follows the 2:1 source and comes out as 40 pixels.
        doc.SetSizeMode(kAspectWidthLeads);
        doc.SetFileExistsAction(kFileExistsOverwrite);
        doc.SetOutputFormat("png");
    }
};

struct SampleFile {
    const char* name;
    unsigned width;
    unsigned height;
    bool paletted; // as the file stores it; the document sees 24 bits
};

TEST_F(DocumentFile, AFileOfEachReadableFormatOpensAsADocument) {
    const SampleFile kSamples[] = {
        {"bmpsuite/good/rgb24.bmp", 127, 64, false},
        {"bmpsuite/good/pal8.bmp", 127, 64, true},
        {"hopper.gif", 128, 128, false},
        {"hopper.jpg", 128, 128, false},
        {"hopper.png", 128, 128, false},
        {"hopper.tif", 128, 128, false},
        {"tga/200x32_rgb_tl_raw.tga", 200, 32, false},
        {"tga/200x32_p_bl_rle.tga", 200, 32, false},
    };
    for (const SampleFile& sample : kSamples) {
        // AMP_SAMPLES_DIR is a preprocessor macro naming the folder that every sample is read
        // from.
        const wxString path = wxString::FromUTF8(std::string(AMP_SAMPLES_DIR) + "/" + sample.name);
        ResampleJobMain doc;
        // Created anew for each sample, so the first logged message, if any, explains why that
        // sample failed to open.
        CollectingLog log;
        ASSERT_TRUE(doc.Open(path, ""))
            << sample.name << ": " << (log.messages.empty() ? wxString() : log.messages[0]);
        EXPECT_EQ(doc.GetFilename(), path);
        // No output file has been set yet, so the output path is the source path itself.
        EXPECT_EQ(doc.GetOutputPath(), path) << sample.name;
        EXPECT_TRUE(doc.GetSourceImage().IsOpen()) << sample.name;
        EXPECT_FALSE(doc.IsOpenFailureCurrent()) << sample.name;

        ImageInfo info;
        doc.GetSourceInfo(info);
        EXPECT_EQ(info.GetWidth(), sample.width) << sample.name;
        EXPECT_EQ(info.GetHeight(), sample.height) << sample.name;
        if (sample.paletted) {
            // A paletted file reaches the document as 24-bit RGB, while GetSourceFilePixelFormat
            // still reports the format stored in the file.
            EXPECT_EQ(doc.GetSourcePixelFormat(), PF_RGB_24) << sample.name;
            EXPECT_TRUE(IsPalettedFormat(doc.GetSourceFilePixelFormat())) << sample.name;
        }
        // Nothing set: the destination is the source.
        int width = 0;
        int height = 0;
        doc.GetDestinationPixelSize(width, height);
        EXPECT_EQ(width, static_cast<int>(sample.width)) << sample.name;
        EXPECT_EQ(height, static_cast<int>(sample.height)) << sample.name;
        // After loading as RGB 24, pixel data for the first line must be reachable across the
        // whole width.
        EXPECT_TRUE(doc.GetSourceImage().Load(PF_RGB_24)) << sample.name;
        EXPECT_NE(doc.GetSourceImage().GetLinePixels(0, 0, width), nullptr) << sample.name;
    }
}

TEST_F(DocumentFile, DestinationFollowsTheValuesOfTheOpenSource) {
    // 720 x 360 at the raw format's 72 dpi; 10 cm at 100 dots per cm is 1000 pixels.
    FilterDoc doc;
    ASSERT_TRUE(doc.Open(wxString::FromUTF8(WriteImage(720, 360)), ""));
    // The print width of 10 cm at 100 dots per cm makes 1000 pixels, and with width leading the
    // height takes half of that from the 2:1 source.
    doc.SetPrintWidth(10, kUnitCentimetres);
    doc.SetResolutionX(100, kUnitDotsPerCentimetre);
    doc.SetSizeMode(kAspectWidthLeads);
    int width = 0;
    int height = 0;
    doc.GetDestinationPixelSize(width, height);
    EXPECT_EQ(width, 1000);
    EXPECT_EQ(height, 500);
    double printWidth = 0;
    double printHeight = 0;
    // Each length can be asked for in its own unit. The height of 500 pixels at 254 dpi is 500/254
    // inch, which times 25.4 gives millimetres.
    doc.GetDestinationPrintSize(printWidth, kUnitCentimetres, printHeight, kUnitMillimetres);
    EXPECT_DOUBLE_EQ(printWidth, 10);
    EXPECT_NEAR(printHeight, 500.0 / 254 * 25.4, 1e-9);
    double resolution = 0;
    // 100 dots per cm times 2.54 cm per inch is 254 dots per inch.
    doc.GetDestinationResolution(resolution, kUnitDotsPerInch);
    EXPECT_NEAR(resolution, 254, 1e-9);

    // A quarter turn moves the print width and the resolution to the other axis: 10 cm high
    // at 254 dpi is 1000 pixels, and the width follows the turned source's ratio.
    ASSERT_TRUE(doc.RotateRight(nullptr));
    doc.GetDestinationPixelSize(width, height);
    EXPECT_EQ(width, 500);
    EXPECT_EQ(height, 1000);
}

TEST_F(DocumentFile, OutputBeyondSixtyFiveThousandFiveHundredIsTooLarge) {
    // One document serves every case, so each pass replaces the width and mode left by the
    // previous pass.
    FilterDoc doc;
    ASSERT_TRUE(doc.Open(wxString::FromUTF8(WriteImage(100, 50)), ""));
    const struct {
        double pixelWidth;
        AspectMode mode;
        bool tooLarge;
    } kCases[] = {
        {65500, kAspectOff, false},        {65501, kAspectOff, true},
        {65500, kAspectWidthLeads, false}, {131002, kAspectWidthLeads, true}, // height 65501
        {5e9, kAspectOff, true}, // saturates instead of wrapping
        {1e300, kAspectWidthLeads, true},
    };
    for (const auto& c : kCases) {
        // The width is given in pixels, so the number in each case is the destination width
        // itself. 5e9 and 1e300 lie beyond the int range and must still count as too large.
        doc.SetPixelWidth(c.pixelWidth, kUnitPixels);
        doc.SetSizeMode(c.mode);
        EXPECT_EQ(doc.IsOutputTooLarge(), c.tooLarge) << c.pixelWidth << ", mode " << c.mode;
    }
}

TEST_F(DocumentFile, AFailedFileIsTriedAgainOnlyWhenItChanges) {
    const std::string path = folder / "broken.tstraw";
    WriteWholeFile(path, "not an image at all");
    CollectingLog log;
    FilterDoc doc;
    // The content is not an image, so Open fails, logs once, and the document remembers the
    // failure with the file's state.
    EXPECT_FALSE(doc.Open(wxString::FromUTF8(path), ""));
    EXPECT_TRUE(doc.IsOpenFailureCurrent());
    const size_t afterOpen = log.messages.size();
    EXPECT_TRUE(log.Contains("Could not open file '" + wxString::FromUTF8(path) + "'."));

    // Two more requests for the unchanged file must not reopen it; the unchanged log count checked
    // next proves no new attempt was made.
    EXPECT_FALSE(doc.GetSourceImage().IsOpen());
    EXPECT_FALSE(doc.GetSourceImage().IsOpen());
    EXPECT_EQ(log.messages.size(), afterOpen); // not tried again

    // The same file, now readable and with a new modification time.
    WriteRawImageFile(path, MakePatternImage(8, 4, PF_RGB_24));
    const auto stamp = std::filesystem::last_write_time(path);
    // The modification time is pushed 10 seconds ahead so the change is seen even if the rewrite
    // landed within the clock's resolution of the old time.
    std::filesystem::last_write_time(path, stamp + std::chrono::seconds(10));
    // The new time ends the recorded failure, and the next IsOpen reads the file again and
    // succeeds with its 8 x 4 size.
    EXPECT_FALSE(doc.IsOpenFailureCurrent());
    EXPECT_TRUE(doc.GetSourceImage().IsOpen());
    int width = 0;
    int height = 0;
    doc.GetSourceImage().GetOutputSize(width, height);
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 4);
}

TEST_F(DocumentFile, AMissingFileWaitsForTheNextOpen) {
    const std::string path = folder / "later.tstraw";
    CollectingLog log;
    FilterDoc doc;
    EXPECT_FALSE(doc.Open(wxString::FromUTF8(path), ""));
    // A missing file leaves the file time at -1, so when the file appears later there is no
    // earlier time to compare with; only an explicit Open reads it.
    EXPECT_EQ(doc.GetFileTime(), -1);
    WriteRawImageFile(path, MakePatternImage(8, 4, PF_RGB_24));
    EXPECT_FALSE(doc.GetSourceImage().IsOpen()); // its time was not known: no new attempt
    EXPECT_TRUE(doc.Open(wxString::FromUTF8(path), ""));
}

TEST_F(DocumentFile, ASourceFormatNamesTheCodecAndHidesTheFileTime) {
    const std::string path = WriteImage(12, 6, "image.bin");
    FilterDoc doc;
    // The named format reads the file despite its .bin extension, and the document then reports no
    // file time.
    ASSERT_TRUE(doc.Open(wxString::FromUTF8(path), "tstraw"));
    EXPECT_EQ(doc.GetSourceFormat(), "tstraw");
    EXPECT_EQ(doc.GetFileTime(), -1);

    FilterDoc byContent;
    ASSERT_TRUE(byContent.Open(wxString::FromUTF8(path), ""));
    // Opened with an empty format, the same file reports a real modification time.
    EXPECT_GT(byContent.GetFileTime(), 0);
}

TEST_F(DocumentFile, DefaultOutputFileHoldsOnlyTheSourceName) {
    FilterDoc doc;
    ASSERT_TRUE(doc.Open(wxString::FromUTF8(WriteImage(4, 4, "holiday.tstraw")), ""));
    // The default output file is the bare source name, without its folder.
    EXPECT_EQ(doc.GetDefaultOutputFile().GetFullPath(), "holiday.tstraw");
    doc.SetOutputFile(wxFileName(wxString::FromUTF8(folder / "out.tstraw")));
    // Existence of out.tstraw is compared with the filesystem instead of assumed; naming the
    // source file itself must report an existing file.
    EXPECT_TRUE(doc.OutputFileExists() == std::filesystem::exists(folder / "out.tstraw"));
    doc.SetOutputFile(wxFileName(wxString::FromUTF8(folder / "holiday.tstraw")));
    EXPECT_TRUE(doc.OutputFileExists());
}

TEST_F(DocumentFile, InformationTextDescribesInputResizeAndOutput) {
    FilterDoc doc;
    std::string path;
    ASSERT_NO_FATAL_FAILURE(OpenDescribedDocument(doc, path));

    CollectingLog log;
    // With no units given, the text uses inches and dots per inch, as the expected lines show.
    doc.GetInfoText(kUnitNotSet, kUnitNotSet);
    const wxString name = wxString::FromUTF8(path);
    // 40 x 20 at 72 dpi is 0.556 x 0.278 inch; 80 x 40 is 1.111 x 0.556 inch.
    const std::vector<wxString> kExpected = {
        "Input Information",
        "\tName: '" + name + "'",
        "\tPixel size: 40 x 20",
        "\tPrint size: 0.56 x 0.28 inch @ 72 dots per inch",
        "\tColor-mode: 24 bit RGB",
        "Resize information",
        "\tWhen file exists: Overwrite existing file",
        "\tPixel width: 80 pixels",
        "\tPixel height: Not specified",
        "\tPrint width: Not specified",
        "\tPrint height: Not specified",
        "\tResolution width: Not specified",
        "\tResolution height: Not specified",
        "Output Information",
        "\tName: '" + name + "'",
        "\tPixel size: 80 x 40",
        "\tPrint size: 1.11 x 0.56 inch @ 72 dots per inch",
        "\tFormat: png",
    };
    EXPECT_EQ(log.messages, kExpected);

    log.messages.clear();
    doc.SetOutputFormat("");
    // 7 matches none of the file-exists actions, and the text reports it as Unknown.
    doc.SetFileExistsAction(7);
    doc.SetPrintHeight(2.5, kUnitCentimetres);
    // The set print height appears in the resize section, while the input lines keep their
    // computed sizes, now in cm and dots per cm.
    doc.GetInfoText(kUnitCentimetres, kUnitDotsPerCentimetre);
    // The line count is the same as before, so single lines can be checked by position.
    ASSERT_EQ(log.messages.size(), kExpected.size());
    // 40 / 72 x 2.54 = 1.411 cm, 20 / 72 x 2.54 = 0.706 cm, 72 / 2.54 = 28.346 dots per cm.
    EXPECT_EQ(log.messages[3], "\tPrint size: 1.41 x 0.71 cm @ 28.346 dots per cm");
    EXPECT_EQ(log.messages[6], "\tWhen file exists: Unknown");
    EXPECT_EQ(log.messages[10], "\tPrint height: 2.5 cm");
    // An empty output format is described as the input's own format.
    EXPECT_EQ(log.messages[17], "\tFormat: Same as input format");
}

// In Arabic and Farsi a line of the log reads right to left, from its translated label: the
// path, each size and the format's Latin name are set apart so that each reads whole, left to
// right, where it stands. The units are the language's own words and stay in its order.
TEST_F(DocumentFile, InformationTextSetsApartPathsSizesAndFormatsInARightToLeftLanguage) {
    FilterDoc doc;
    std::string path;
    ASSERT_NO_FATAL_FAILURE(OpenDescribedDocument(doc, path));
    // Built once outside the loop, because the path does not depend on the language.
    const wxString name = SetApart(wxString::FromUTF8(path));
    for (const char* code : {"fa_IR", "ar"}) {
        SCOPED_TRACE(code);
        const InterfaceLanguage language(code);
        // Expected strings come from translate() instead of being written out, so the test follows
        // the catalogue's wording in each language.
        auto text = [](const char* key) { return translate(key); };
        auto tabbed = [](const char* key) { return "\t" + translate(key); };
        // A new log for each language keeps the first pass's lines out of the second comparison.
        CollectingLog log;
        doc.GetInfoText(kUnitNotSet, kUnitNotSet);
        // The sizes as the English test works them out.
        const std::vector<wxString> kExpected = {
            text("Input Information"),
            tabbed("Name:") + " '" + name + "'",
            tabbed("Pixel size") + ": " + SetApart("40 x 20"),
            tabbed("Print size") + ": " + SetApart("0.56 x 0.28") + " " + text("inch") + " @ " +
                SetApart("72") + " " + text("dots per inch"),
            tabbed("Color-mode") + ": " + SetApart("24 bit RGB"),
            text("Resize information"),
            tabbed("When file exists:") + " " + text("Overwrite existing file"),
            tabbed("Pixel width:") + " " + SetApart("80") + " " + text("pixels"),
            tabbed("Pixel height:") + " " + text("Not specified"),
            tabbed("Print width:") + " " + text("Not specified"),
            tabbed("Print height:") + " " + text("Not specified"),
            tabbed("Resolution width:") + " " + text("Not specified"),
            tabbed("Resolution height:") + " " + text("Not specified"),
            text("Output Information"),
            tabbed("Name:") + " '" + name + "'",
            tabbed("Pixel size") + ": " + SetApart("80 x 40"),
            tabbed("Print size") + ": " + SetApart("1.11 x 0.56") + " " + text("inch") + " @ " +
                SetApart("72") + " " + text("dots per inch"),
            tabbed("Format:") + " " + SetApart("png"),
        };
        EXPECT_EQ(log.messages, kExpected);
        // A translated text is never set apart.
        log.messages.clear();
        doc.SetOutputFormat("");
        doc.GetInfoText(kUnitNotSet, kUnitNotSet);
        ASSERT_EQ(log.messages.size(), kExpected.size());
        EXPECT_EQ(log.messages[17], tabbed("Format:") + " " + text("Same as input format"));
        // Puts png back, so the next language starts from the same document as the first.
        doc.SetOutputFormat("png");
    }
}

// Registers two methods with a configuration in the test's own folder.
class DocumentWithMethods : public DocumentFile {
protected:
    void SetUp() override {
        // The configuration is needed only while the methods register; it is dropped when SetUp
        // returns.
        std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
        // Registration order sets the indexes: bilinear is method 0 and Lanczos method 1.
        RegisterResizeMethod(new FilterBilinear, *config);
        RegisterResizeMethod(new FilterLanczos, *config);
    }
    // Unregistering keeps the global method list from carrying into later tests.
    void TearDown() override { UnregisterResizeMethods(); }
};

TEST_F(DocumentWithMethods, TakesNewOrCopiedMethodSettings) {
    FilterDoc doc;
    doc.SetMethodIndex(0);
    ASSERT_NE(doc.GetMethodSettings(), nullptr);
    EXPECT_EQ(doc.GetMethodSettings()->GetMethodId(), GetResizeMethod(0)->GetMethodId());
    doc.SetMethodIndex(-1); // the default: the last one registered here
    ASSERT_NE(doc.GetMethodSettings(), nullptr);
    EXPECT_EQ(doc.GetMethodSettings()->GetMethodId(), GetResizeMethod(1)->GetMethodId());

    // A new settings object for method 0, owned by the test.
    std::unique_ptr<Filter> panel = CreateResizeMethodSettings(0);
    ASSERT_NE(panel, nullptr);
    // The document stores a copy: its pointer differs from the test's object, while the method id
    // and the hash match.
    doc.SetMethodSettings(*panel);
    ASSERT_NE(doc.GetMethodSettings(), nullptr);
    EXPECT_NE(doc.GetMethodSettings(), panel.get());
    EXPECT_EQ(doc.GetMethodSettings()->GetMethodId(), panel->GetMethodId());
    EXPECT_EQ(doc.GetMethodSettings()->GetHash(), panel->GetHash());

    // The document's own settings object is the argument here, so taking the copy must work when
    // source and target belong to the same document.
    doc.SetMethodSettings(*doc.GetMethodSettings()); // its own settings again
    EXPECT_EQ(doc.GetMethodSettings()->GetMethodId(), panel->GetMethodId());
}

TEST_F(DocumentWithMethods, IsReadyWithMethodFileAndAUsableRequest) {
    FilterDoc doc;
    ASSERT_TRUE(doc.Open(wxString::FromUTF8(WriteImage(10, 10)), ""));
    EXPECT_FALSE(doc.IsReady()); // no method yet
    doc.SetMethodIndex(0);
    // An open file and a method are enough for readiness when no size value is set.
    EXPECT_TRUE(doc.IsReady());
    doc.SetSizeMode(kAspectOff);
    doc.SetPixelWidth(20, kUnitPixels);
    EXPECT_FALSE(doc.IsSizeSpecValid()); // a width alone in mode 0
    // With aspect off a width alone does not fix the output; adding the horizontal resolution
    // makes the request valid.
    doc.SetResolutionX(300, kUnitDotsPerInch);
    EXPECT_TRUE(doc.IsSizeSpecValid());
}

TEST_F(DocumentWithMethods, PreviewKeyChainsMethodRectanglesTransformNameAndSettings) {
    // A name outside ASCII: its UTF-8 bytes take part.
    const std::string path = WriteImage(16, 8,
                                        "bl\xC3\xBC"
                                        "te.tstraw");
    FilterDoc doc;
    ASSERT_TRUE(doc.Open(wxString::FromUTF8(path), ""));
    doc.SetMethodIndex(1);
    ASSERT_TRUE(doc.RotateRight(nullptr));

    const IxaRectF source(1.5f, 2.0f, 10.0f, 4.0f);
    const IxaRect dest(0, 0, 20, 8);
    // The key starts from the method id and folds in, in this order: the source rectangle as four
    // floats, the destination as four 32-bit integers, the transform's hash, the path's UTF-8
    // bytes and the settings hash.
    uint32_t expected = doc.GetMethodSettings()->GetMethodId();
    const float sourceNumbers[4] = {1.5f, 2.0f, 10.0f, 4.0f};
    // 16 bytes: four 4-byte floats.
    expected = HashAccumulate(expected, sourceNumbers, 16);
    const int32_t destNumbers[4] = {0, 0, 20, 8};
    expected = HashAccumulate(expected, destNumbers, 16);
    const uint32_t transformHash = doc.GetSourceImage().GetTransform().GetHash();
    expected = HashAccumulate(expected, &transformHash, 4);
    // The non-ASCII name contributes its multi-byte UTF-8 form, so the path must be hashed as
    // bytes, not as characters.
    expected = HashAccumulate(expected, path.data(), path.size());
    const uint32_t settingsHash = doc.GetMethodSettings()->GetHash();
    expected = HashAccumulate(expected, &settingsHash, 4);
    EXPECT_EQ(doc.GetPreviewKey(source, dest), expected);

    // Every part changes the key.
    const uint32_t key = doc.GetPreviewKey(source, dest);
    EXPECT_NE(doc.GetPreviewKey(IxaRectF(1.5f, 2.0f, 10.0f, 5.0f), dest), key);
    EXPECT_NE(doc.GetPreviewKey(source, IxaRect(0, 0, 20, 9)), key);
    // Flipping changes the transform and its hash; undoing through the command processor restores
    // both and, with them, the exact key.
    ASSERT_TRUE(doc.FlipHorizontal(nullptr));
    EXPECT_NE(doc.GetPreviewKey(source, dest), key);
    ASSERT_TRUE(doc.GetCommandProcessor()->Undo());
    EXPECT_EQ(doc.GetPreviewKey(source, dest), key);
    // A copy of the settings taken now still keys the same after the document's change.
    const std::unique_ptr<Filter> copy = doc.GetMethodSettings()->Clone();
    doc.SetMethodIndex(0);
    EXPECT_NE(doc.GetPreviewKey(source, dest), key);
    // The overload that takes a settings pointer uses that copy instead of the document's method,
    // so it reproduces the earlier key.
    EXPECT_EQ(doc.GetPreviewKey(copy.get(), source, dest), key);
}

} // namespace

namespace {

TEST(FilterDocExportTest, AnExportDocumentWritesToItsExportFile) {
    FilterDoc doc;
    doc.SetExportOutputFile(wxFileName("/out/export.tif"));
    CollectingLog log; // an empty memory file has no description to read
    // The export format reads no file. The name given to Open is only a label, and the output goes
    // to the export file set before Open.
    doc.Open("any name.tif", kExportFormatName);
    EXPECT_EQ(doc.GetDefaultOutputFile().GetFullPath(), "/out/export.tif");
    EXPECT_EQ(doc.GetFileTime(), -1); // not a file
}

} // namespace
