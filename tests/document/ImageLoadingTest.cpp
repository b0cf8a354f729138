#include "SourceTestSupport.h"
#include "support/InterfaceLanguage.h"
#include "support/TempFolder.h"

#include "document/ImageCache.h"
#include "document/ImageLoading.h"
#include "document/LoadProgress.h"
#include "imagelib/IxaFile.h"
#include "platform/ProcessInfo.h"

#include <gtest/gtest.h>

using namespace sourcetest;

namespace {

class ImageLoading : public ::testing::Test {
protected:
    RawCodecRegistration codecs;
    TempFolder folder;
};

TEST_F(ImageLoading, AFileOfEachReadableFormatOpensAndDeliversLines) {
    const char* const files[] = {
        "/bmpsuite/good/rgb24.bmp", "/hopper.gif", "/hopper.jpg", "/hopper.png", "/hopper.tif",
        "/tga/200x32_l_bl_rle.tga"};
    for (const char* file : files) {
        CollectingLog log;
        SourceImage source = OpenSourceImage(wxString(AMP_SAMPLES_DIR) + file, "");
        ASSERT_TRUE(source.IsOpen())
            << file << (log.messages.empty() ? wxString() : log.messages.back());
        ASSERT_GT(source.GetImageWidth(), 0) << file;
        ASSERT_TRUE(source.Load(PF_RGB_24)) << file;
        int width = 0;
        int height = 0;
        source.GetOutputSize(width, height);
        EXPECT_NE(source.GetLinePixels(0, height - 1, width), nullptr) << file;
        EXPECT_TRUE(log.messages.empty()) << file << ": " << log.messages.front();
    }
}

// The reason the reader gives is part of the one message, on its second line; a file that no
// reader takes is an unrecognized format whatever its name says.
TEST_F(ImageLoading, AFailedOpenLogsTheFileWithTheReasonAndGivesTheEmptySource) {
    const std::string notes = folder / "notes.jpg";
    WriteWholeFile(notes, "not an image at all");
    const std::string empty = folder / "empty.jpg";
    WriteWholeFile(empty, "");
    const struct {
        std::string path;
        wxString reason;
    } cases[] = {
        {notes, "\nUnrecognized file format"},
        {empty, "\nUnrecognized file format"},
        {folder / "missing.jpg", "\nThe file does not exist."},
        // Both are there, and neither is a file that any reader is given.
        {folder.Path(), "\nThis is a folder, not a file."},
        {"/dev/null", "\nThis is a device or another special file, not an ordinary file."},
    };
    for (const auto& row : cases) {
        CollectingLog log;
        SourceImage source = OpenSourceImage(wxString::FromUTF8(row.path), "");
        EXPECT_FALSE(source.IsOpen()) << row.path;
        EXPECT_EQ(log.messages,
                  std::vector<wxString>{"Could not open file '" + wxString::FromUTF8(row.path) +
                                        "'." + row.reason})
            << row.path;
    }
}

// The window shows the reason in the interface's language, as it shows the rest of the message.
TEST_F(ImageLoading, TheReasonAFolderOrDeviceDoesNotOpenIsInTheInterfacesLanguage) {
    const struct {
        std::string path;
        wxString reason;
    } cases[] = {
        {folder / "missing.jpg", wxString::FromUTF8("Die Datei existiert nicht.")},
        {folder.Path(), wxString::FromUTF8("Dies ist ein Ordner, keine Datei.")},
        {"/dev/null", wxString::FromUTF8("Dies ist ein Gerät oder eine andere Spezialdatei, "
                                         "keine gewöhnliche Datei.")},
    };
    const InterfaceLanguage german("de_DE");
    for (const auto& row : cases) {
        CollectingLog log;
        wxString reason;
        EXPECT_FALSE(OpenSourceImage(wxString::FromUTF8(row.path), "", &reason).IsOpen());
        EXPECT_EQ(reason, row.reason) << row.path;
        EXPECT_EQ(log.messages, std::vector<wxString>{wxString::FromUTF8("Die Datei '") +
                                                      wxString::FromUTF8(row.path) +
                                                      wxString::FromUTF8("' konnte nicht "
                                                                         "geöffnet werden.\n") +
                                                      row.reason})
            << row.path;
    }
}

TEST_F(ImageLoading, AFormatNameWithoutACodecIsUnrecognized) {
    const std::string path = folder / "image.tstraw";
    WriteRawImageFile(path, MakePatternImage(3, 2, PF_GRAY_8));
    IxaFilePtr file = OpenSourceFile(wxString::FromUTF8(path), "");
    ASSERT_NE(file, nullptr);
    CollectingLog log;
    EXPECT_EQ(LoadWholeImage(file.get(), "nosuchformat"), nullptr);
    EXPECT_TRUE(log.Contains("Unrecognized file format"));
}

TEST_F(ImageLoading, WholeAndLineImagesHoldTheDecodedRows) {
    const StoredImage stored = MakePatternImage(13, 4, PF_GRAY_1);
    const std::string path = folder / "bits.tstraw";
    WriteRawImageFile(path, stored);
    IxaFilePtr file = OpenSourceFile(wxString::FromUTF8(path), "tstraw");
    std::unique_ptr<IxaImage> whole = LoadWholeImage(file.get(), "tstraw");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->GetStride(), 2) << "rows of (13 + 7) / 8 bytes";
    IxaFilePtr again = OpenSourceFile(wxString::FromUTF8(path), "");
    std::unique_ptr<LineImage> lines = LoadLineImage(again.get(), "");
    ASSERT_NE(lines, nullptr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 13; ++x) {
            EXPECT_EQ(whole->GetPixel(x, y), stored.Pixel(x, y)) << x << "," << y;
            const uint8_t byte = lines->GetLine(y)[x / 8];
            EXPECT_EQ((byte >> (x % 8)) & 1u, stored.Pixel(x, y)) << x << "," << y;
        }
}

TEST_F(ImageLoading, ImagesTooLargeForMemoryLogTheirSize) {
    // Rows of 8 MiB are readable one at a time, but not two billion of them.
    const std::string path = folder / "huge.tstraw";
    WriteRawHeaderFile(path, 1048576, 2147483647u, PF_ARGB_64);
    const struct {
        bool whole;
        const char* text;
    } cases[] = {
        // 2^54 - 2^23 bytes: 16383.99999 TB, shown with two decimals at most.
        {true, "Out of memory (allocating 16384 TB, 1048576 x 2147483647 pixels)"},
        {false, "Out of memory (allocating 16384 TB of lines, 1048576 x 2147483647 pixels)"}};
    for (const auto& c : cases) {
        IxaFilePtr file = OpenSourceFile(wxString::FromUTF8(path), "");
        CollectingLog log;
        const DecodedPixels pixels = ReadImageWithProgress(file.get(), "", c.whole);
        EXPECT_EQ(pixels.image, nullptr);
        EXPECT_EQ(pixels.lineImage, nullptr);
        EXPECT_TRUE(log.Contains(c.text))
            << (log.messages.empty() ? wxString("no message") : log.messages.front());
    }
}

// 68 bytes declaring a billion rows, found by mutating a valid file: the load must fail at the
// first missing row instead of preparing a billion lines first.
TEST_F(ImageLoading, AFileDeclaringFarMoreRowsThanItHoldsFailsAtOnce) {
    IxaFilePtr file =
        OpenSourceFile(wxString(AMP_TEST_DATA_DIR) + "/findings/png-billion-rows.png", "");
    ASSERT_NE(file, nullptr);
    CollectingLog log;
    EXPECT_EQ(LoadLineImage(file.get(), ""), nullptr);
}

// The PNG reader gives up on a row of a cut file without saying so; the load says how far it got.
TEST_F(ImageLoading, AFileCutShortSaysHowManyRowsCouldBeRead) {
    const std::string whole = ReadWholeFile(std::string(AMP_SAMPLES_DIR) + "/hopper.png");
    const std::string path = folder / "cut.png";
    WriteWholeFile(path, whole.substr(0, whole.size() / 3));
    IxaFilePtr file = OpenSourceFile(wxString::FromUTF8(path), "");
    ASSERT_NE(file, nullptr);
    CollectingLog log;
    EXPECT_EQ(LoadWholeImage(file.get(), ""), nullptr);
    ASSERT_EQ(log.messages.size(), 1u);
    long rows = -1;
    const wxString prefix = "Only ";
    const wxString suffix = " of 128 rows of the image could be read.";
    ASSERT_TRUE(log.messages[0].StartsWith(prefix) && log.messages[0].EndsWith(suffix))
        << log.messages[0];
    // A third of the file holds some rows, but not all 128.
    ASSERT_TRUE(log.messages[0].Mid(prefix.length()).BeforeFirst(' ').ToLong(&rows));
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, 128);
}

TEST(MachineMemory, DecodedImagesUpToAQuarterOfTheMemoryFit) {
    constexpr uint64_t kGiB = 1024ull * 1024 * 1024;
    const struct {
        uint64_t imageBytes;
        uint64_t machineBytes;
        bool fits;
    } cases[] = {
        {4 * kGiB, 16 * kGiB, true},        // exactly a quarter
        {4 * kGiB + 1, 16 * kGiB, false},   // a byte more
        {12675000000ull, 16 * kGiB, false}, // 65000 x 65000 pixels of 24 bits
        {UINT64_MAX, 0, true},              // the system does not tell
        {0, 1, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FitsInMachineMemory(c.imageBytes, c.machineBytes), c.fits)
            << c.imageBytes << " bytes on " << c.machineBytes;
    }
}

// A few kilobytes declaring 65000 x 65000 pixels, whose missing rows the JPEG library fills
// in: the load is refused before any row is decoded instead of filling the machine.
TEST_F(ImageLoading, AJpegDeclaringMorePixelsThanTheMachineHoldsIsRefused) {
    constexpr uint64_t kDeclaredBytes = 65000ull * 65000 * 3;
    if (FitsInMachineMemory(kDeclaredBytes, PhysicalMemoryBytes()))
        GTEST_SKIP() << "this machine could hold the image";
    IxaFilePtr file =
        OpenSourceFile(wxString(AMP_TEST_DATA_DIR) + "/findings/jpeg-huge-declared-size.jpg", "");
    ASSERT_NE(file, nullptr);
    CollectingLog log;
    EXPECT_EQ(LoadLineImage(file.get(), ""), nullptr);
    EXPECT_TRUE(log.Contains(" of lines, 65000 x 65000 pixels)"))
        << (log.messages.empty() ? wxString("no message") : log.messages.front());
}

// Presses abort as soon as the dialog shows.
class AbortingToolkit : public LoadProgressToolkit {
public:
    int64_t now = 0;
    bool IsGuiThread() const override { return true; }
    int64_t NowMilliseconds() const override {
        // Every look at the clock finds another second gone.
        return const_cast<AbortingToolkit*>(this)->now += 1000;
    }
    std::unique_ptr<LoadProgressDisplay> CreateDisplay(const wxString&, const wxString&, int,
                                                       bool) override {
        struct Abort : LoadProgressDisplay {
            bool Update(int) override { return false; }
        };
        return std::make_unique<Abort>();
    }
};

TEST_F(ImageLoading, AnAbortedLoadKeepsNoImage) {
    const std::string path = folder / "image.tstraw";
    WriteRawImageFile(path, MakePatternImage(4, 6, PF_GRAY_8));
    SourceImage source = OpenSourceImage(wxString::FromUTF8(path), "");
    ASSERT_TRUE(source.IsOpen());
    TheLoadedImageCache().Clear();
    AbortingToolkit toolkit;
    LoadProgressToolkit* previous = SetLoadProgressToolkit(&toolkit);
    CollectingLog log;
    EXPECT_FALSE(source.Load(PF_GRAY_8));
    SetLoadProgressToolkit(previous);
    EXPECT_EQ(TheLoadedImageCache().GetCount(), 0);
    EXPECT_EQ(source.GetLinePixels(0, 0, 4), nullptr);
}

} // namespace
