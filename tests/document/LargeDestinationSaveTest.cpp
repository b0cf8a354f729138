// A save holds rows, never the whole destination: destinations several times the memory an
// image may take are written, and only rows that do not fit are refused.

#include "document/FilterDoc.h"
#include "document/ItemCommandLine.h"
#include "document/ResizeSaveBase.h"
#include "framework/Config.h"
#include "framework/Units.h"
#include "resize/ResizeMethodRegistry.h"
#include "resize/ResizeMethods.h"

#include "QuietSaveJob.h"
#include "SourceTestSupport.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedImageMemory.h"
#include "support/TempFolder.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <png.h>
#include <string>
#include <tiffio.h>
#include <vector>

namespace {

using namespace sourcetest;

using Colour = std::array<int, 3>;
// The colours of the source's quadrants: top left, top right, bottom left, bottom right.
const Colour kQuadrants[4] = {{200, 40, 30}, {30, 60, 190}, {40, 170, 60}, {230, 210, 90}};
constexpr int kSourceSide = 256;

StoredImage QuadrantImage() {
    StoredImage image;
    image.width = kSourceSide;
    image.height = kSourceSide;
    image.format = PF_RGB_24;
    for (int y = 0; y < kSourceSide; ++y) {
        std::vector<uint8_t> row;
        for (int x = 0; x < kSourceSide; ++x) {
            const Colour& colour =
                kQuadrants[(y < kSourceSide / 2 ? 0 : 2) + (x < kSourceSide / 2 ? 0 : 1)];
            // The format keeps blue first.
            for (auto c = colour.rbegin(); c != colour.rend(); ++c)
                row.push_back(static_cast<uint8_t>(*c));
        }
        image.rows.push_back(row);
    }
    return image;
}

// Checks the rows of an enlarged quadrant image as a reader hands them over, one at a time:
// away from the borders between the quadrants every pixel keeps its quadrant's colour within
// the few levels the methods' noise and sharpening move it. Near a border the methods mix the
// colours.
class QuadrantRowCheck {
public:
    QuadrantRowCheck(int width, int height) : width_(width), height_(height) {}

    void Check(int y, const uint8_t* rgb) {
        ++rows_;
        const int marginY = kBorderSourcePixels * height_ / kSourceSide;
        const int marginX = kBorderSourcePixels * width_ / kSourceSide;
        if (std::abs(2 * y + 1 - height_) < 2 * marginY)
            return;
        for (int x = 0; x < width_; ++x) {
            if (std::abs(2 * x + 1 - width_) < 2 * marginX)
                continue;
            const Colour& colour = kQuadrants[(2 * y < height_ ? 0 : 2) + (2 * x < width_ ? 0 : 1)];
            for (int c = 0; c < 3; ++c) {
                if (std::abs(rgb[3 * x + c] - colour[static_cast<size_t>(c)]) > kTolerance &&
                    faults_++ < kFaultsShown)
                    ADD_FAILURE() << "row " << y << " column " << x << " channel " << c << " is "
                                  << int(rgb[3 * x + c]) << ", expected "
                                  << colour[static_cast<size_t>(c)];
            }
        }
    }
    int Rows() const { return rows_; }
    int Faults() const { return faults_; }

private:
    static constexpr int kBorderSourcePixels = 4;
    static constexpr int kTolerance = 8;
    static constexpr int kFaultsShown = 5;
    int width_;
    int height_;
    int rows_ = 0;
    int faults_ = 0;
};

// What a reader outside the program found in a written file.
struct ReadBack {
    bool ok = false;
    uint32_t width = 0;
    uint32_t height = 0;
    int rows = 0;
    int faults = 0;
};

void PngFailed(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// libpng, row by row, 8-bit RGB.
ReadBack ReadPng(const std::string& path) {
    ReadBack result;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return result;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFailed, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
        png_read_info(png, info);
        result.width = png_get_image_width(png, info);
        result.height = png_get_image_height(png, info);
        if (png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB &&
            png_get_bit_depth(png, info) == 8) {
            QuadrantRowCheck check(static_cast<int>(result.width), static_cast<int>(result.height));
            std::vector<uint8_t> row(png_get_rowbytes(png, info));
            for (uint32_t y = 0; y < result.height; ++y) {
                png_read_row(png, row.data(), nullptr);
                check.Check(static_cast<int>(y), row.data());
            }
            png_read_end(png, nullptr);
            result.rows = check.Rows();
            result.faults = check.Faults();
            result.ok = true;
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return result;
}

// libtiff, scanline by scanline, 8-bit RGB.
ReadBack ReadTiff(const std::string& path) {
    ReadBack result;
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (tiff == nullptr)
        return result;
    uint16_t samples = 0;
    uint16_t bits = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &result.width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &result.height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    if (samples == 3 && bits == 8) {
        QuadrantRowCheck check(static_cast<int>(result.width), static_cast<int>(result.height));
        std::vector<uint8_t> row(static_cast<size_t>(TIFFScanlineSize64(tiff)));
        result.ok = true;
        for (uint32_t y = 0; y < result.height && result.ok; ++y) {
            result.ok = TIFFReadScanline(tiff, row.data(), y, 0) == 1;
            check.Check(static_cast<int>(y), row.data());
        }
        result.rows = check.Rows();
        result.faults = check.Faults();
    }
    TIFFClose(tiff);
    return result;
}

// The kB of a line of /proc/self/status ("VmHWM", "VmRSS"); -1 when it is missing.
long StatusKilobytes(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, name.size() + 1, name + ":") == 0)
            return std::strtol(line.c_str() + name.size() + 1, nullptr, 10);
    }
    return -1;
}

// Starts a new measure of the process's peak resident memory at what it holds now.
bool ResetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.close();
    return clear.good();
}

class LargeDestinationSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
        RegisterResizeMethods(*config);
        WriteRawImageFile(Source(), QuadrantImage());
    }
    void TearDown() override { UnregisterResizeMethods(); }

    std::string Source() const { return folder_ / "quadrants.tstraw"; }
    std::string Target(const char* format) const {
        return folder_ / (std::string("large.") + format);
    }

    // The source resized to width x height with the method's default settings, written as
    // format; true when the job reports success.
    bool Save(int width, int height, const char* methodKey, const char* format) {
        return SaveFrom(Source(), width, height, methodKey, format);
    }
    bool SaveFrom(const std::string& source, int width, int height, const char* methodKey,
                  const char* format) {
        FilterDoc document;
        EXPECT_TRUE(document.Open(wxString::FromUTF8(source), ""));
        document.SetSizeMode(kAspectOff);
        document.SetPixelWidth(width, kUnitPixels);
        document.SetPixelHeight(height, kUnitPixels);
        const int method = FindResizeMethodByKey(methodKey);
        EXPECT_GE(method, 0) << methodKey;
        document.SetMethodIndex(method);
        document.SetOutputFormat(format);
        document.SetOutputFile(wxFileName(wxString::FromUTF8(Target(format))));
        document.SetFileExistsAction(kFileExistsOverwrite);
        QuietSaveJob job;
        job.Start(&document, 0, false);
        const bool saved = job.GetResult();
        job.Stop();
        return saved;
    }

    TemporaryConfigFolders configFolders_;
    RawCodecRegistration codecs_;
    TempFolder folder_;
};

// The memory an image may take is set to 16 MB, so a quarter of it, 4 MB, is an image's share;
// the destination's pixels take 13.5 MB, more than three times as much. The files are read back by
// libpng and libtiff themselves, and the process's peak memory grows by far less than the
// destination.
TEST_F(LargeDestinationSaveTest, ADestinationSeveralTimesTheMemoryShareIsWrittenRowByRow) {
    // Eight columns for each source column: the kernels need the weights of 8 phases.
    constexpr int kWidth = 2048;
    constexpr int kHeight = 2304;
    constexpr long kDestinationKilobytes = long{kWidth} * kHeight * 3 / 1024;
    const ScopedImageMemory memory(uint64_t{16} << 20);
    // What the first save of the process makes once (the libraries' tables, the threads' first
    // stacks) is not a save's rows.
    for (const char* method : {"lanczos", "veltranexl"}) {
        for (const char* format : {"png", "tif"})
            ASSERT_TRUE(Save(kSourceSide, kSourceSide, method, format));
    }
    const struct {
        const char* method;
        const char* format;
    } cases[] = {
        {"lanczos", "png"}, {"lanczos", "tif"}, {"veltranexl", "png"}, {"veltranexl", "tif"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " into " + c.format);
        const long before = StatusKilobytes("VmRSS");
        ASSERT_TRUE(ResetPeakMemory());
        ASSERT_LE(StatusKilobytes("VmHWM"), before + 1024) << "the peak was not reset";
        ASSERT_TRUE(Save(kWidth, kHeight, c.method, c.format));
        const long growth = StatusKilobytes("VmHWM") - before;
        // The sanitizers' bookkeeping and the threads' stacks come on top of the rows.
        EXPECT_LT(growth, kDestinationKilobytes / 2)
            << "the peak grew by " << growth << " kB for a destination of " << kDestinationKilobytes
            << " kB";

        const std::string target = Target(c.format);
        EXPECT_FALSE(std::filesystem::exists(target + ".part"));
        const ReadBack read = std::string(c.format) == "png" ? ReadPng(target) : ReadTiff(target);
        ASSERT_TRUE(read.ok);
        EXPECT_EQ(read.width, uint32_t{kWidth});
        EXPECT_EQ(read.height, uint32_t{kHeight});
        EXPECT_EQ(read.rows, kHeight);
        EXPECT_EQ(read.faults, 0);
        // An uncompressed TIFF holds every byte of the pixels.
        if (std::string(c.format) == "tif") {
            EXPECT_GE(std::filesystem::file_size(target),
                      static_cast<uintmax_t>(kDestinationKilobytes) * 1024);
        }
        std::filesystem::remove(target);
    }
}

// A row a million pixels wide does not fit an 8 MB share with any method: the save is refused
// before the file is made, saying how much the row needs.
TEST_F(LargeDestinationSaveTest, RowsBeyondTheMemoryShareAreRefusedBeforeAnythingIsWritten) {
    const ScopedImageMemory memory(uint64_t{32} << 20);
    for (const char* method : {"nn", "lanczos", "veltrane", "veltranexl"}) {
        for (const char* format : {"png", "tif"}) {
            SCOPED_TRACE(std::string(method) + " into " + format);
            CollectingLog log;
            EXPECT_FALSE(Save(1000000, 2, method, format));
            ASSERT_EQ(log.messages.size(), 1u);
            EXPECT_TRUE(log.messages[0].StartsWith("A row of 1000000 pixels needs "))
                << log.messages[0];
            EXPECT_TRUE(log.messages[0].EndsWith(" of memory; this computer allows an image at "
                                                 "most 8 MB."))
                << log.messages[0];
            EXPECT_FALSE(std::filesystem::exists(Target(format)));
            EXPECT_FALSE(std::filesystem::exists(Target(format) + ".part"));
        }
    }
}

// The refusal names the row that does not fit: a source two billion pixels wide reduced to 100
// pixels needs its own rows, not the destination's; a small source enlarged to a million
// pixels' width needs the destination's.
TEST_F(LargeDestinationSaveTest, ARefusedRowIsNamedByTheWidthOfTheSideThatDoesNotFit) {
    const ScopedImageMemory memory(uint64_t{32} << 20);
    const std::string wideSource = folder_ / "wide.tstraw";
    WriteRawHeaderFile(wideSource, 2147483647u, 2, PF_RGB_24);
    const struct {
        std::string source;
        int width;
        const char* expected;
    } cases[] = {
        {wideSource, 100, "A row of 2147483647 pixels needs "},
        {Source(), 1000000, "A row of 1000000 pixels needs "},
    };
    for (const auto& c : cases) {
        for (const char* method : {"nn", "lanczos", "veltrane", "veltranexl"}) {
            SCOPED_TRACE(c.source + " to " + std::to_string(c.width) + " by " + method);
            CollectingLog log;
            EXPECT_FALSE(SaveFrom(c.source, c.width, 2, method, "png"));
            ASSERT_EQ(log.messages.size(), 1u);
            EXPECT_TRUE(log.messages[0].StartsWith(c.expected)) << log.messages[0];
            EXPECT_FALSE(std::filesystem::exists(Target("png") + ".part"));
        }
    }
}

} // namespace
