#include "document/ResizeSaveBase.h"

#include "document/FilterDoc.h"
#include "document/ImageAccessorDisk2.h"
#include "framework/Config.h"
#include "framework/Units.h"
#include "imagelib/ImageAccessorBase.h"
#include "imagelib/IxaRect.h"
#include "imagelib/Win32DiskFileSys.h"
#include "imagelib/codecs/CodecMessages.h"
#include "imagelib/codecs/FormatCodecRegistry.h"
#include "imagelib/codecs/FormatDecoder.h"
#include "imagelib/codecs/ImageLine.h"
#include "imagelib/codecs/twExiv.h"
#include "resize/FilterBSpline.h"
#include "resize/FilterBell.h"
#include "resize/FilterBicubic.h"
#include "resize/FilterBilinear.h"
#include "resize/FilterCatmullRom.h"
#include "resize/FilterHermite.h"
#include "resize/FilterLanczos.h"
#include "resize/FilterMitchell.h"
#include "resize/FilterNearest.h"
#include "resize/ResizeMethodRegistry.h"

#include "SourceTestSupport.h"
#include "resize/ResizeTestSupport.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <wx/init.h>

namespace {

using namespace sourcetest;

constexpr int kClassicKernels = 9;
const char* const kKernelKeys[kClassicKernels] = {
    "nn", "bilinear", "hermite", "bell", "mitchell", "catmullrom", "bspline", "bicubic", "lanczos"};
const char* const kWritableFormats[] = {"tif", "png", "jpg", "bmp", "tga"};

// Lets the test hold a run after its first row, to pause or abort it there.
struct HoldControl {
    std::promise<void> firstRow;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
};
HoldControl* g_hold = nullptr;
// Rows the short method writes before it returns as if done.
constexpr int kShortRows = 2;
// After how many written rows the disk refuses every write (-1: never), and whether it does.
std::atomic<int> g_fullAfterRows{-1};
std::atomic<bool> g_diskFull{false};

// Writes rows of one gray level until the job cancels; holds after the first row when asked.
class HoldingMethod : public FilterBilinear {
public:
    uint32_t GetMethodId() const override { return MakeMethodId('h', 'o', 'l', 'd'); }
    wxString GetKey() const override { return "holding"; }
    std::unique_ptr<Filter> NewInstance() const override {
        return std::make_unique<HoldingMethod>();
    }
    void Apply(ImageAccessorBase&, const IxaRectF&, ImageAccessorBase& destination,
               const IxaRect& destRect, FilterDoc*, ResizeBase& job, bool, uint32_t) override {
        std::vector<uint16_t> row(static_cast<size_t>(destRect.width) *
                                      static_cast<size_t>(destination.GetChannelCount()),
                                  0x8080);
        for (int y = 0; y < RowsToWrite(destRect.height); ++y) {
            if (job.IsCancelled())
                return;
            destination.WriteRow(0, destRect.width, y, row.data());
            if (y + 1 == g_fullAfterRows.load())
                g_diskFull = true;
            if (y == 0 && g_hold != nullptr) {
                g_hold->firstRow.set_value();
                g_hold->released.wait();
            }
        }
    }

protected:
    virtual int RowsToWrite(int height) const { return height; }
};

// Ends after a few rows without being cancelled, as a faulty method would.
class ShortMethod : public HoldingMethod {
public:
    uint32_t GetMethodId() const override { return MakeMethodId('s', 'h', 'r', 't'); }
    wxString GetKey() const override { return "short"; }
    std::unique_ptr<Filter> NewInstance() const override { return std::make_unique<ShortMethod>(); }

protected:
    int RowsToWrite(int) const override { return kShortRows; }
};

constexpr int kHoldingMethod = kClassicKernels;
constexpr int kShortMethod = kClassicKernels + 1;

// A file that refuses every write once the test arms it, like a disk that fills up.
class ArmableFile : public IxaFile {
public:
    ArmableFile(IxaFilePtr inner, const std::atomic<bool>& armed)
        : IxaFile(inner->GetMode()), inner_(std::move(inner)), armed_(armed) {}
    int64_t Read(void* buffer, int64_t count) override { return inner_->Read(buffer, count); }
    int64_t Write(const void* buffer, int64_t count) override {
        return armed_.load() ? 0 : inner_->Write(buffer, count);
    }
    int64_t Tell() override { return inner_->Tell(); }
    int64_t GetSize() override { return inner_->GetSize(); }
    bool Truncate() override { return inner_->Truncate(); }
    int64_t Seek(int64_t offset, SeekOrigin origin) override {
        return inner_->Seek(offset, origin);
    }
    const uint8_t* MapView() override { return inner_->MapView(); }
    void UnmapView() override { inner_->UnmapView(); }
    void GetName(IxaString& name) override { inner_->GetName(name); }
    void Close() override {
        inner_.reset();
        delete this;
    }

private:
    IxaFilePtr inner_;
    const std::atomic<bool>& armed_;
};

// The disk, with writes that can be made to fail and renames that can be refused.
class InjectingFileSys : public Win32DiskFileSys {
public:
    explicit InjectingFileSys(bool refuseRename) : refuseRename_(refuseRename) {}
    IxaFilePtr CreateNewFile(const char* path, uint32_t typeCode, uint32_t creatorCode,
                             std::unique_ptr<MadeFile>& made) override {
        IxaFilePtr file = Win32DiskFileSys::CreateNewFile(path, typeCode, creatorCode, made);
        if (!file)
            return file;
        return IxaFilePtr(new ArmableFile(std::move(file), g_diskFull));
    }
    MadeFile::Outcome ReplaceWithMadeFile(MadeFile& made, const char* to) override {
        if (!refuseRename_)
            return Win32DiskFileSys::ReplaceWithMadeFile(made, to);
        errno = EACCES;
        return MadeFile::Outcome::Failed;
    }

private:
    bool refuseRename_;
};

// The save job with hooks that do nothing, on a disk that can fail.
class SaveJob : public ResizeSaveBase {
public:
    SaveJob() { Activate(); }
    bool refuseRename = false;
    bool cancelOnProgress = false;
    std::promise<void> finished;

protected:
    void OnActivate() override {}
    bool OnProgress(float, float) override { return cancelOnProgress; }
    void OnStop() override {}
    void OnFinished() override { finished.set_value(); }
    std::unique_ptr<FileSys> CreateFileSys() override {
        return std::make_unique<InjectingFileSys>(refuseRename);
    }
};

// The picture a decoder reads from a file, as 24-bit RGB rows.
struct DecodedFile {
    bool ok = false;
    unsigned width = 0;
    unsigned height = 0;
    double resolutionX = 0.0;
    std::vector<std::vector<uint8_t>> rows;
};

DecodedFile Decode(const std::string& path) {
    DecodedFile result;
    Win32DiskFileSys disk;
    IxaFilePtr file = disk.OpenRead(path.c_str());
    if (!file)
        return result;
    std::unique_ptr<FormatDecoder> decoder = CreateDecoderByProbing(file.get());
    if (!decoder || !decoder->Begin())
        return result;
    const ImageInfo& info = *decoder->GetImageInfo();
    result.width = info.GetWidth();
    result.height = info.GetHeight();
    result.resolutionX = info.GetResolutionX();
    result.ok = true;
    for (unsigned y = 0; y < result.height; ++y) {
        ImageLine line(static_cast<int>(result.width), PF_RGB_24, nullptr, nullptr);
        if (!decoder->ReadLine(line)) {
            result.ok = false;
            break;
        }
        result.rows.emplace_back(line.GetData(), line.GetData() + 3 * result.width);
    }
    DeleteFormatDecoder(decoder);
    return result;
}

// An RGB image whose rows above `split` have one colour and the others another.
StoredImage TwoColourImage(int width, int height, int split, std::array<uint8_t, 3> top,
                           std::array<uint8_t, 3> bottom) {
    StoredImage image;
    image.width = width;
    image.height = height;
    image.format = PF_RGB_24;
    for (int y = 0; y < height; ++y) {
        const std::array<uint8_t, 3>& colour = y < split ? top : bottom;
        std::vector<uint8_t> row;
        for (int x = 0; x < width; ++x)
            row.insert(row.end(), colour.begin(), colour.end());
        image.rows.push_back(row);
    }
    return image;
}

class ResizeSaveBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        static wxInitializer toolkit;
        ASSERT_TRUE(toolkit.IsOk());
        std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
        RegisterResizeMethod(new FilterNearest, *config);
        RegisterResizeMethod(new FilterBilinear, *config);
        RegisterResizeMethod(new FilterHermite, *config);
        RegisterResizeMethod(new FilterBell, *config);
        RegisterResizeMethod(new FilterMitchell, *config);
        RegisterResizeMethod(new FilterCatmullRom, *config);
        RegisterResizeMethod(new FilterBSpline, *config);
        RegisterResizeMethod(new FilterBicubic, *config);
        RegisterResizeMethod(new FilterLanczos, *config);
        RegisterResizeMethod(new HoldingMethod, *config);
        RegisterResizeMethod(new ShortMethod, *config);
    }
    void TearDown() override { UnregisterResizeMethods(); }

    // A document over a new source file, resized to width x height with the method, written
    // as format into the temporary folder under the name photo.
    void MakeDocument(FilterDoc& doc, const StoredImage& image, double width, double height,
                      int method, const char* format) {
        const std::string source = folder_ / "source.tstraw";
        WriteRawImageFile(source, image);
        ASSERT_TRUE(doc.Open(wxString::FromUTF8(source), ""));
        doc.SetSizeMode(kAspectOff);
        doc.SetPixelWidth(width, kUnitPixels);
        doc.SetPixelHeight(height, kUnitPixels);
        doc.SetMethodIndex(method);
        doc.SetOutputFormat(format);
        doc.SetOutputFile(wxFileName(wxString::FromUTF8(Target(format))));
    }
    std::string Target(const char* format) const {
        return folder_ / (std::string("photo.") + format);
    }

    TemporaryConfigFolders configFolders_;
    RawCodecRegistration codecs_;
    TempFolder folder_;
};

const std::array<uint8_t, 3> kRed = {220, 30, 40};
const std::array<uint8_t, 3> kBlue = {20, 40, 210};

// Each kernel's weights add up to one, so that a two-colour image reduced by two keeps its
// colours away from the border row; nearest neighbour keeps them exactly everywhere. The
// first rows must be the top colour in every format, those written bottom-up included.
TEST_F(ResizeSaveBaseTest, EveryFormatTakesEveryKernelsRowsTopFirst) {
    for (const char* format : kWritableFormats) {
        for (int method = 0; method < kClassicKernels; ++method) {
            const std::string context = std::string(format) + " " + kKernelKeys[method];
            FilterDoc doc;
            MakeDocument(doc, TwoColourImage(16, 16, 8, kRed, kBlue), 8, 8, method, format);
            SaveJob job;
            EXPECT_EQ(job.Start(&doc, 0, false), 1) << context;
            EXPECT_TRUE(job.GetResult()) << context;
            EXPECT_FALSE(std::filesystem::exists(Target(format) + ".part")) << context;
            const DecodedFile out = Decode(Target(format));
            ASSERT_TRUE(out.ok) << context;
            EXPECT_EQ(out.width, 8u) << context;
            EXPECT_EQ(out.height, 8u) << context;
            // JPEG is lossy; the others hold the values, within the rounding of the kernels.
            const int tolerance = std::string(format) == "jpg" ? 12 : 1;
            const int firstRows[] = {0, 1, 6, 7};
            for (int y : firstRows) {
                const std::array<uint8_t, 3>& expected = y < 4 ? kRed : kBlue;
                for (unsigned x = 0; x < out.width; ++x) {
                    for (int c = 0; c < 3; ++c) {
                        EXPECT_NEAR(out.rows[static_cast<size_t>(y)][3 * x + c], expected[c],
                                    tolerance)
                            << context << " row " << y << " column " << x;
                    }
                }
            }
            std::filesystem::remove(Target(format));
        }
    }
}

// What a file's header says: size, resolution, ICC profile and Exif entries.
struct FileHeader {
    bool ok = false;
    unsigned width = 0;
    unsigned height = 0;
    double resolutionX = 0.0;
    double resolutionY = 0.0;
    int iccSize = 0;
    int exifCount = 0;
};

FileHeader ReadHeader(const std::string& path) {
    FileHeader header;
    Win32DiskFileSys disk;
    IxaFilePtr file = disk.OpenRead(path.c_str());
    ImageInfo info;
    if (!file || !ReadImageInfo(file.get(), info, HEADER_METADATA, nullptr))
        return header;
    header.ok = true;
    header.width = info.GetWidth();
    header.height = info.GetHeight();
    header.resolutionX = info.GetResolutionX();
    header.resolutionY = info.GetResolutionY();
    header.iccSize = info.HasIccProfile() ? info.GetIccSize() : 0;
    const twExiv* metadata = dynamic_cast<const twExiv*>(info.GetMetadata());
    header.exifCount = metadata != nullptr ? metadata->GetExifCount() : 0;
    return header;
}

// The sample is 128 x 128 pixels at 96 dpi with a 3144-byte ICC profile and Exif entries.
TEST_F(ResizeSaveBaseTest, SizesResolutionsProfilesAndMetadataReachTheFile) {
    struct SizeCase {
        const char* message;
        double pixelWidth;  // -1: not set
        double printInches; // -1: not set
        double dpi;         // -1: not set
        unsigned expectedSide;
        double expectedDpi;
    };
    const SizeCase sizes[] = {
        {"pixels keep the source's resolution", 64, -1, -1, 64, 96},
        {"pixels at a new resolution", 80, -1, 300, 80, 300},
        // 2 inches at 100 dpi are 200 pixels.
        {"print size at a resolution", -1, 2, 100, 200, 100},
    };
    const char* formats[] = {"tif", "jpg", "png"};
    const std::string sample = std::string(AMP_SAMPLES_DIR) + "/hopper.iccprofile.tif";
    for (const char* format : formats) {
        for (const SizeCase& c : sizes) {
            const std::string context = std::string(format) + ": " + c.message;
            FilterDoc doc;
            ASSERT_TRUE(doc.Open(wxString::FromUTF8(sample), ""));
            doc.SetSizeMode(kAspectWidthLeads);
            if (c.pixelWidth >= 0)
                doc.SetPixelWidth(c.pixelWidth, kUnitPixels);
            if (c.printInches >= 0)
                doc.SetPrintWidth(c.printInches, kUnitInches);
            if (c.dpi >= 0)
                doc.SetResolutionX(c.dpi, kUnitDotsPerInch);
            doc.SetMethodIndex(8);
            doc.SetOutputFormat(format);
            doc.SetOutputFile(wxFileName(wxString::FromUTF8(Target(format))));
            doc.SetFileExistsAction(kFileExistsOverwrite);
            SaveJob job;
            EXPECT_EQ(job.Start(&doc, 0, false), 1) << context;
            const FileHeader header = ReadHeader(Target(format));
            ASSERT_TRUE(header.ok) << context;
            EXPECT_EQ(header.width, c.expectedSide) << context;
            EXPECT_EQ(header.height, c.expectedSide) << context;
            EXPECT_NEAR(header.resolutionX, c.expectedDpi, 0.01) << context;
            EXPECT_NEAR(header.resolutionY, c.expectedDpi, 0.01) << context;
            EXPECT_EQ(header.iccSize, 3144) << context;
            if (std::string(format) != "png") {
                EXPECT_GT(header.exifCount, 0) << context;
            }
        }
    }
}

struct ExistsCase {
    const char* message;
    FileExistsAction action;
    std::vector<std::string> present;
    bool expectedRun;
    const char* writtenName; // null when nothing is written
};

const ExistsCase kExistsCases[] = {
    {"nothing there", kFileExistsSkip, {}, true, "photo.png"},
    {"skip", kFileExistsSkip, {"photo.png"}, false, nullptr},
    {"unique name", kFileExistsUniqueName, {"photo.png", "photo1.png"}, true, "photo2.png"},
    {"overwrite", kFileExistsOverwrite, {"photo.png"}, true, "photo.png"},
};

TEST_F(ResizeSaveBaseTest, FileExistsActionDecidesWhereTheImageGoes) {
    for (const ExistsCase& c : kExistsCases) {
        TempFolder folder;
        FilterDoc doc;
        MakeDocument(doc, TwoColourImage(4, 4, 2, kRed, kBlue), 2, 2, 0, "png");
        doc.SetOutputFile(wxFileName(wxString::FromUTF8(folder / "photo.png")));
        doc.SetFileExistsAction(c.action);
        for (const std::string& name : c.present)
            WriteWholeFile(folder / name, "old");

        SaveJob job;
        job.Start(&doc, 0, false);
        EXPECT_EQ(job.WasSkipped(), !c.expectedRun) << c.message;
        for (const std::string& name : c.present) {
            if (c.writtenName == nullptr || name != c.writtenName) {
                EXPECT_EQ(ReadWholeFile(folder / name), "old") << c.message << " " << name;
            }
        }
        if (c.writtenName != nullptr) {
            EXPECT_TRUE(job.GetResult()) << c.message;
            EXPECT_EQ(doc.GetOutputPath(), wxString::FromUTF8(folder / c.writtenName)) << c.message;
            const DecodedFile out = Decode(folder / c.writtenName);
            EXPECT_TRUE(out.ok && out.width == 2 && out.height == 2) << c.message;
        }
    }
}

struct FailureCase {
    const char* message;
    const char* format;
    int method;
    double width; // pixels
    bool diskFullAtEnd;
    bool refuseRename;
    bool readOnlyTarget;
    const char* expectedError; // %t: target, %p: part file, %c: the codec's last message
};

const FailureCase kFailureCases[] = {
    // Every row was handed over; the encoder's end meets the full disk.
    {"the encoder cannot finish the directory", "tif", kHoldingMethod, 4, true, false, false, "%c"},
    {"the rename is refused", "png", 0, 4, false, true, false,
     "Unable to rename '%p' to '%t': Permission denied."},
    {"the target is read-only", "png", 0, 4, false, false, true, "Unable to remove the file '%t'."},
    {"the method stops early", "png", kShortMethod, 4, false, false, false,
     "Output ended after 2 of 4 rows."},
};

TEST_F(ResizeSaveBaseTest, AFailedSaveKeepsTheOldTargetAndReportsFalse) {
    for (const FailureCase& c : kFailureCases) {
        FilterDoc doc;
        MakeDocument(doc, TwoColourImage(8, 8, 4, kRed, kBlue), c.width, 4, c.method, c.format);
        g_fullAfterRows = c.diskFullAtEnd ? 4 : -1;
        g_diskFull = false;
        doc.SetFileExistsAction(kFileExistsOverwrite);
        const std::string target = Target(c.format);
        const std::string part = target + ".part";
        WriteWholeFile(target, "old");
        if (c.readOnlyTarget)
            ::chmod(target.c_str(), 0444);

        CollectingLog log;
        SaveJob job;
        job.refuseRename = c.refuseRename;
        EXPECT_EQ(job.Start(&doc, 0, false), 0) << c.message;
        EXPECT_FALSE(job.GetResult()) << c.message;
        EXPECT_EQ(ReadWholeFile(target), "old") << c.message;
        EXPECT_FALSE(std::filesystem::exists(part)) << c.message;
        wxString expected(c.expectedError);
        expected.Replace("%t", target);
        expected.Replace("%p", part);
        if (expected == "%c") {
            expected = LastCodecMessage.GetText();
            EXPECT_FALSE(expected.empty()) << c.message;
        }
        EXPECT_TRUE(log.Contains(expected))
            << c.message << ": " << expected << " / "
            << (log.messages.empty() ? wxString("nothing logged") : log.messages.back());
        ::chmod(target.c_str(), 0644);
        g_fullAfterRows = -1;
        g_diskFull = false;
    }
}

// The part file cannot be made where the target's folder is a plain file or missing; both
// fail for root too. The error names the target the user chose, never the part file, with the
// system's reason, and no file is left.
TEST_F(ResizeSaveBaseTest, AFileThatCannotBeMadeIsNamedWithTheSystemsReason) {
    WriteWholeFile(folder_ / "plain", "x");
    const struct {
        std::string target;
        const char* reason;
    } cases[] = {
        {folder_ / "plain/photo.png", "Not a directory"},
        {folder_ / "missing/photo.png", "No such file or directory"},
    };
    for (const auto& c : cases) {
        FilterDoc doc;
        MakeDocument(doc, TwoColourImage(4, 4, 2, kRed, kBlue), 2, 2, 0, "png");
        doc.SetOutputFile(wxFileName(wxString::FromUTF8(c.target)));
        CollectingLog log;
        SaveJob job;
        EXPECT_EQ(job.Start(&doc, 0, false), 0) << c.target;
        EXPECT_FALSE(job.GetResult()) << c.target;
        ASSERT_EQ(log.messages.size(), 1u) << c.target;
        EXPECT_EQ(log.messages[0], wxString::FromUTF8("Unable to create the file '" + c.target +
                                                      "': " + c.reason + "."));
        EXPECT_FALSE(std::filesystem::exists(c.target)) << c.target;
        EXPECT_TRUE(job.GetTempFileName().empty()) << c.target;
    }
}

// Spans reaching past either side of a row repeat its edge pixels, wherever they start.
TEST_F(ResizeSaveBaseTest, TheSourceAccessorRepeatsEdgePixelsOfClippedSpans) {
    const StoredImage image = MakePatternImage(4, 2, PF_RGB_24);
    FilterDoc doc;
    MakeDocument(doc, image, 4, 2, 0, "png");
    SourceImage& source = doc.GetSourceImage();
    ASSERT_TRUE(source.Load(PF_RGB_24));
    SaveJob job;
    ImageAccessorDisk2 accessor(job, source);
    ASSERT_EQ(accessor.GetWidth(), 4);
    ASSERT_EQ(accessor.GetHeight(), 2);
    struct Span {
        int x;
        int count;
        std::vector<int> columns; // the source column each pixel shows
    };
    const Span spans[] = {
        {0, 4, {0, 1, 2, 3}},    {-2, 6, {0, 0, 0, 1, 2, 3}},
        {2, 5, {2, 3, 3, 3, 3}}, {-1, 6, {0, 0, 1, 2, 3, 3}},
        {10, 2, {3, 3}},         {-5, 2, {0, 0}},
    };
    for (const Span& span : spans) {
        for (int y = 0; y < 2; ++y) {
            std::vector<uint16_t> channels(static_cast<size_t>(span.count) * 3);
            accessor.ReadRow(span.x, span.count, y, channels.data());
            for (int i = 0; i < span.count; ++i) {
                const int column = span.columns[static_cast<size_t>(i)];
                for (int c = 0; c < 3; ++c) {
                    const uint8_t expected =
                        image.rows[static_cast<size_t>(y)][static_cast<size_t>(3 * column + c)];
                    EXPECT_EQ(channels[static_cast<size_t>(3 * i + c)], expected * 257)
                        << "span from " << span.x << ", row " << y << ", pixel " << i;
                }
            }
        }
    }
}

// A job that writes no file (the preview) reads the source through the same accessor, top row
// first whatever encoder a save would choose, and the accessor leaves writes to the job's own
// destination.
TEST_F(ResizeSaveBaseTest, AJobWithoutAFileReadsTheSourceTopDownAndWritesNothing) {
    const StoredImage image = MakePatternImage(3, 4, PF_RGB_24);
    FilterDoc doc;
    // A save to BMP would read the rows bottom-up.
    MakeDocument(doc, image, 3, 4, 0, "bmp");
    SourceImage& source = doc.GetSourceImage();
    ASSERT_TRUE(source.Load(PF_RGB_24));
    HookFreeJob job;
    ImageAccessorDisk2 accessor(job, source);
    EXPECT_EQ(accessor.GetOwner(), &job);
    ASSERT_EQ(accessor.GetHeight(), 4);
    for (int y = 0; y < 4; ++y) {
        std::vector<uint16_t> channels(9);
        accessor.ReadRow(0, 3, y, channels.data());
        for (size_t i = 0; i < channels.size(); ++i)
            EXPECT_EQ(channels[i], image.rows[static_cast<size_t>(y)][i] * 257) << "row " << y;
    }
    const std::vector<uint16_t> written(9, 0xFFFF);
    accessor.WriteRow(0, 3, 0, written.data());
    EXPECT_TRUE(job.GetResult()) << "a write the accessor cannot take is no failure of the job";
    std::vector<uint16_t> channels(9);
    accessor.ReadRow(0, 3, 0, channels.data());
    EXPECT_EQ(channels[0], image.rows[0][0] * 257);
}

// A source that describes no columns gives a destination without pixels: preparation refuses
// it by name before any method runs, and nothing is written.
TEST_F(ResizeSaveBaseTest, ADestinationWithoutPixelsIsRefused) {
    const std::string source = folder_ / "empty.tstraw";
    WriteRawHeaderFile(source, 0, 4, PF_RGB_24);
    FilterDoc doc;
    ASSERT_TRUE(doc.Open(wxString::FromUTF8(source), ""));
    doc.SetMethodIndex(0);
    doc.SetOutputFormat("png");
    doc.SetOutputFile(wxFileName(wxString::FromUTF8(Target("png"))));
    int width = -1;
    int height = -1;
    doc.GetDestinationPixelSize(width, height);
    ASSERT_EQ(width, 0);
    CollectingLog log;
    SaveJob job;
    EXPECT_EQ(job.Start(&doc, 0, false), 0);
    EXPECT_FALSE(job.GetResult());
    EXPECT_TRUE(
        log.Contains(wxString::Format("The image cannot be resized to 0 x %d pixels.", height)));
    EXPECT_FALSE(std::filesystem::exists(Target("png")));
    EXPECT_FALSE(std::filesystem::exists(Target("png") + ".part"));
}

// The worker's errors are held for the GUI thread, which shows them when it flushes the log;
// the job's result is known before that.
TEST_F(ResizeSaveBaseTest, AWorkersErrorsWaitForTheGuiThreadsFlush) {
    FilterDoc doc;
    MakeDocument(doc, TwoColourImage(4, 4, 2, kRed, kBlue), 2, 2, 0, "png");
    doc.SetFileExistsAction(kFileExistsOverwrite);
    WriteWholeFile(Target("png"), "old");
    CollectingLog log;
    SaveJob job;
    job.refuseRename = true;
    std::future<void> finished = job.finished.get_future();
    ASSERT_EQ(job.Start(&doc, 0, true), 0);
    finished.wait();
    EXPECT_FALSE(job.GetResult());
    EXPECT_FALSE(log.Contains("Unable to rename"));
    wxLog::FlushActive();
    EXPECT_TRUE(log.Contains("Unable to rename"));
    EXPECT_EQ(ReadWholeFile(Target("png")), "old");
    job.Stop();
}

// A threaded save aborted while paused, and one cancelled by its progress poll while
// running: nothing of it remains, and the old target is as it was.
TEST_F(ResizeSaveBaseTest, AStoppedWorkerLeavesTheTargetUntouched) {
    for (bool paused : {true, false}) {
        const char* context = paused ? "aborted while paused" : "cancelled by the poll";
        HoldControl hold;
        g_hold = &hold;
        FilterDoc doc;
        MakeDocument(doc, TwoColourImage(8, 8, 4, kRed, kBlue), 4, 4, kHoldingMethod, "png");
        doc.SetFileExistsAction(kFileExistsOverwrite);
        WriteWholeFile(Target("png"), "old");
        SaveJob* job = new SaveJob;
        job->cancelOnProgress = !paused;
        ASSERT_EQ(job->Start(&doc, 0, true), 0);
        hold.firstRow.get_future().wait();
        EXPECT_TRUE(std::filesystem::exists(Target("png") + ".part")) << context;
        if (paused) {
            job->Pause();
            hold.release.set_value();
            job->Abort();
            EXPECT_FALSE(job->GetResult()) << context;
        } else {
            job->Poll();
            hold.release.set_value();
            job->Stop();
        }
        EXPECT_EQ(ReadWholeFile(Target("png")), "old") << context;
        EXPECT_FALSE(std::filesystem::exists(Target("png") + ".part")) << context;
        job->Destroy();
        g_hold = nullptr;
    }
}

} // namespace
