/*
 * Checks how one batch item line is read into a FilterDoc through ParseItemCommandLine, and how
 * WriteExportCommandLine writes a document back as such a line. The fixture registers the
 * dimension presets, the BMP codec and three resize methods (nearest, bilinear, lanczos, in that
 * order). It writes a 40 x 20 grey BMP whose name contains a blank and fills a wxCmdLineParser
 * with the item option table and the startup options. TearDown undoes each registration, so that
 * the next test's SetUp does not register everything twice. The tests cover the return codes and
 * the order in which the steps are checked, which options stay applied after a failure, and
 * agreement between FindItemLineInputFile and the file the parser reads. They also check that
 * malformed lines raise no toolkit assertion or output, and that written lines read back into
 * equal documents under both point and comma decimal locales.
 */
#include "document/ItemCommandLine.h"

#include "document/Dimension.h"
#include "document/FilterDoc.h"
#include "framework/CommandLineArguments.h"
#include "framework/Config.h"
#include "framework/OutsideText.h"
#include "imagelib/codecs/BmpCodec.h"
#include "imagelib/codecs/FormatCodecRegistry.h"
#include "resize/Filter.h"
#include "resize/FilterBilinear.h"
#include "resize/FilterLanczos.h"
#include "resize/FilterNearest.h"
#include "resize/ResizeMethodRegistry.h"

#include "support/ErrorRecorder.h"
#include "support/GermanLocale.h"
#include "support/HostileArguments.h"
#include "support/ScopedEnvironment.h"
#include "support/ToolkitAssertsFail.h"

#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include <wx/log.h>
#include <wx/msgout.h>

namespace {

constexpr int kImageWidth = 40;
constexpr int kImageHeight = 20;

// A 24-bit bottom-up BMP of the given size, grey.
void WriteBmp(const std::string& path, int width, int height) {
    // BMP rows are padded up to a multiple of 4 bytes: 40 pixels give 120 bytes with no padding,
    // while 5 pixels would give 15 bytes rounded up to 16.
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(height);
    // The 54 header bytes are a 14-byte file header and a 40-byte info header. The writes below
    // cover all of them, so the 0x80 fill is left only in the pixels, which makes the image mid
    // grey.
    std::vector<uint8_t> file(54 + pixelBytes, 0x80);
    // Both helpers store values in little-endian order, as the BMP layout requires.
    auto put16 = [&file](size_t at, uint32_t v) {
        file[at] = static_cast<uint8_t>(v);
        file[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    auto put32 = [&file, &put16](size_t at, uint32_t v) {
        put16(at, v & 0xffff);
        put16(at + 2, v >> 16);
    };
    file[0] = 'B';
    file[1] = 'M';
    // These fields are the total file size, four reserved zero bytes, the pixel data offset (54)
    // and the info header size (40).
    put32(2, static_cast<uint32_t>(file.size()));
    put32(6, 0);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    // A positive height marks the rows as stored bottom-up.
    put32(22, static_cast<uint32_t>(height));
    // These fields are one colour plane, 24 bits per pixel, no compression, and the size of the
    // pixel data.
    put16(26, 1);
    put16(28, 24);
    put32(30, 0);
    put32(34, pixelBytes);
    put32(38, 2835); // 72 dots per inch
    put32(42, 2835);
    // Zero colours used and zero important colours, since a 24-bit image carries no palette.
    put32(46, 0);
    put32(50, 0);
    // Whether the write succeeded is not checked; the stream is closed when the function returns,
    // before the file is opened by any test.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
}

class ItemCommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The config is created before the methods are registered because each
        // RegisterResizeMethod call reads it.
        registerDimensionPresets();
        RegisterFormatCodec(NewFormatCodec<BmpCodec>);
        std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
        RegisterResizeMethod(new FilterNearest, *config);
        RegisterResizeMethod(new FilterBilinear, *config);
        RegisterResizeMethod(new FilterLanczos, *config);
        // The blank in the name forces the quoting that Quoted and WriteExportCommandLine must get
        // right.
        imagePath_ = folder_.Path() + "/photo one.bmp";
        WriteBmp(imagePath_, kImageWidth, kImageHeight);
        // The usage test at the end reads the text these two calls put into the parser.
        parser_.SetDesc(CommandLineOptionTable);
        AddStartupCommandLineOptions(parser_);
    }
    void TearDown() override {
        // The method indices 0, 1 and 2 that the tests expect depend on the registration order in
        // SetUp being rebuilt from empty for every test.
        UnregisterResizeMethods();
        UnregisterFormatCodecs();
        ClearDimensionList();
    }

    // A document of the test image, as opening an image makes it.
    std::unique_ptr<FilterDoc> OpenedDocument() {
        auto document = std::make_unique<FilterDoc>();
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(document->Open(wxString::FromUTF8(imagePath_), wxEmptyString));
        document->SetMethodIndex(-1);
        return document;
    }

    // The same parser_ is reused for every line of a test, so each line's result must not depend
    // on what the previous line left in it. Lines are read with Unix paths unless a case says
    // otherwise.
    int Apply(const wxString& line, FilterDoc& document, wxPathFormat format = wxPATH_UNIX) {
        return ParseItemCommandLine(parser_, line, document, format);
    }

    // The image path contains a blank, so it is always passed through QuoteItemArgument before it
    // goes into a line.
    wxString Quoted(const std::string& path) const {
        return QuoteItemArgument(wxString::FromUTF8(path));
    }

    TemporaryConfigFolders configFolders_;
    TemporaryFolder folder_;
    std::string imagePath_;
    wxCmdLineParser parser_;
};

// ---------------------------------------------------------------------------
// Return codes

TEST_F(ItemCommandLineTest, EveryReturnCodeHasItsLine) {
    // Cases with withInput false show that a line with no -i is unparsable even when its options
    // are valid ("-w 100"), while "--help" alone still counts as a request for help.
    const struct {
        const char* options; // after -i and the image, unless the line has none
        bool withInput;
        int code;
    } cases[] = {
        {"", true, kItemLineApplied},
        {"-?", true, kItemLineHelpAsked},
        {"--help", false, kItemLineHelpAsked},
        {"-w 100", false, kItemLineUnparsable},
        {"-zz", true, kItemLineUnparsable},
        {"-w", true, kItemLineUnparsable},
        {"stray", true, kItemLineUnparsable},
        {"-w 0", true, kItemLineBadWidth},
        {"-w -5", true, kItemLineBadWidth},
        {"-h %", true, kItemLineBadHeight},
        {"-printw inf", true, kItemLineBadPrintWidth},
        {"-printh .", true, kItemLineBadPrintHeight},
        {"-res 0", true, kItemLineBadResolution},
        {"-m nosuch", true, kItemLineUnknownMethod},
        {"-w 10 -h 10 -printw 1 -printh 1", true, kItemLineAllFourSizes},
        {"-w 10 -printw 1 -res 300", true, kItemLineWidthOverdetermined},
        {"-h 10 -printh 1 -res 300", true, kItemLineHeightOverdetermined},
        {"-w 10 -printw 1", true, kItemLineApplied},
        {"-w 10 -res 300", true, kItemLineApplied},
    };
    // A fresh document for each case keeps options applied by one line from showing up in the
    // next.
    for (const auto& c : cases) {
        auto document = std::make_unique<FilterDoc>();
        wxString line = c.withInput ? "-i " + Quoted(imagePath_) + " " : wxString();
        line += c.options;
        EXPECT_EQ(Apply(line, *document), c.code) << line;
    }
}

// "--" and a character no option name starts with made the toolkit's parser assert (a box in
// front of the user for a damaged batch line); such an option is unknown, so the line is not
// read. After a "--" the parser takes every argument as a parameter, which is just as unknown.
TEST_F(ItemCommandLineTest, ALongOptionWithoutANameIsUnparsableWithoutAnAssertion) {
    ToolkitAssertsFail assertsFail;
    for (const char* options : {"--]", "--]nnn -w 10", "-w 10 --=5", "-- --."}) {
        auto document = std::make_unique<FilterDoc>();
        const wxString line = "-i " + Quoted(imagePath_) + " " + options;
        EXPECT_EQ(Apply(line, *document), kItemLineUnparsable) << line;
        // An empty filename shows that not even the -i before the bad option was applied.
        EXPECT_TRUE(document->GetFilename().empty()) << line;
    }
    auto document = std::make_unique<FilterDoc>();
    EXPECT_EQ(Apply("-i " + Quoted(imagePath_) + " --width 10 --_", *document), kItemLineUnparsable)
        << "a named unknown long option is refused by the parser itself";
    // The same document accepts a valid line afterwards, so the earlier refusal left nothing
    // behind that blocks it.
    EXPECT_EQ(Apply("-i " + Quoted(imagePath_) + " --width 10", *document), kItemLineApplied);
}

// "--" as the value of an option ("-o -- --."): the parser takes it as the value and reads on,
// so the long option without a name after it set off the assertion all the same; a batch
// line of the reliability run. Neither that nor any other shape of argument the parser treats
// apart sets off an assertion, in reading the line or in saying what is wrong with it.
TEST_F(ItemCommandLineTest, NoArgumentListSetsOffAnAssertionOfTheParser) {
    std::ifstream file(std::string(AMP_TEST_DATA_DIR) +
                       "/findings/item-line-option-value-dashdash.txt");
    const std::string finding{std::istreambuf_iterator<char>(file),
                              std::istreambuf_iterator<char>()};
    // Pinning the file's exact content keeps the test from passing quietly if the data file
    // changes or is missing.
    ASSERT_EQ(finding, "-i x.jpg -o -- --.");
    ToolkitAssertsFail assertsFail;
    auto found = std::make_unique<FilterDoc>();
    EXPECT_EQ(Apply(finding, *found), kItemLineUnparsable);
    EXPECT_TRUE(found->GetFilename().empty());

    // The argument lists are built around the option names o, output and ow.
    for (const ArgumentTexts& texts : HostileArgumentLists("o", "output", "ow")) {
        wxString line = "-i " + Quoted(imagePath_);
        for (const std::string& text : texts)
            line += " " + Quoted(text);
        // The trace is cut to 80 characters so that failures stay readable.
        SCOPED_TRACE(std::string(line.utf8_str()).substr(0, 80));
        auto document = std::make_unique<FilterDoc>();
        const int applied = Apply(line, *document);
        // Only lists that hold an unreadable argument must be refused; any other list may end with
        // any code, as long as nothing asserts.
        if (FindUnreadableArgument(ToArguments(texts)) >= 0) {
            EXPECT_EQ(applied, kItemLineUnparsable);
            EXPECT_TRUE(document->GetFilename().empty()) << "nothing of the line is applied";
        }
        // Negative codes are refusals, and describing them runs the message path too, which must
        // not assert either.
        if (applied < 0)
            DescribeItemLineRefusal(applied, parser_, SplitItemCommandLine(line));
    }
}

// The reader's steps run in a fixed order; the first failing one decides.
TEST_F(ItemCommandLineTest, TheFirstFailingStepDecidesTheCode) {
    // In each case the option checked later comes first on the line, so the result shows the
    // checking order rather than the order of the text. Width is checked before height, print
    // width, print height, resolution and method, and the size combinations come last.
    const struct {
        const char* options;
        int code;
    } cases[] = {
        {"-h 0 -w 0", kItemLineBadWidth},
        {"-printw 0 -h 0", kItemLineBadHeight},
        {"-printh 0 -printw 0", kItemLineBadPrintWidth},
        {"-res 0 -printh 0", kItemLineBadPrintHeight},
        {"-m nosuch -res 0", kItemLineBadResolution},
        {"-w 10 -h 10 -printw 1 -printh 1 -m nosuch", kItemLineUnknownMethod},
        {"-w 10 -h 10 -printw 1 -printh 1 -res 300", kItemLineAllFourSizes},
        {"-w 10 -h 10 -printw 1 -res 300", kItemLineWidthOverdetermined},
    };
    for (const auto& c : cases) {
        auto document = std::make_unique<FilterDoc>();
        const wxString line = "-i " + Quoted(imagePath_) + " " + c.options;
        EXPECT_EQ(Apply(line, *document), c.code) << line;
    }
}

// A print size or resolution that reads but is no usable number once converted against the
// source is refused as one that does not read. The reliability run's "-printw 1e-320%" is 0
// inches as a number on any source; with "-w 100" it gave an infinite resolution and a height
// of 1,000,000 pixels. The test image is 40 x 20 pixels at 72 dots per inch.
TEST_F(ItemCommandLineTest, SizesThatAreNoUsableNumberOnceConvertedAreRefused) {
    std::ifstream file(std::string(AMP_TEST_DATA_DIR) + "/findings/item-line-printw-subnormal.txt");
    std::string finding{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // "-i ANY.jpg" is 10 characters, so replacing them keeps the space that follows, and the rest
    // of the line is left as it was.
    ASSERT_EQ(finding.find("-i ANY.jpg "), 0u);
    finding.replace(0, 10, "-i " + std::string(Quoted(imagePath_).utf8_str()));
    const struct {
        std::string line; // after -i and the image
        int code;
    } cases[] = {
        {finding.substr(finding.find(" -w ")), kItemLineBadPrintWidth},
        {"-h 100 -printh 1e-320%", kItemLineBadPrintHeight},
        {"-printw 1e-101", kItemLineBadPrintWidth},
        {"-printw 1e101", kItemLineBadPrintWidth},
        {"-printh 1e-320%", kItemLineBadPrintHeight},
        {"-res 1e101", kItemLineBadResolution},
        {"-res 1e-101", kItemLineBadResolution},
        {"-res 1e-320%", kItemLineBadResolution},
        {"-w 100 -printw 1e-99", kItemLineBadPrintWidth},
        {"-w 1e-320% -printw 1", kItemLineBadWidth},
        {"-h 1e-320% -printh 1", kItemLineBadHeight},
        {"-printw 1e-99", kItemLineApplied},
        {"-res 1e99", kItemLineApplied},
        {"-w 100 -printw 1e-90%", kItemLineApplied},
        {"-w 100 -printw 50%", kItemLineApplied},
    };
    for (const auto& c : cases) {
        const wxString line = "-i " + Quoted(imagePath_) + " " + wxString::FromUTF8(c.line);
        auto document = std::make_unique<FilterDoc>();
        EXPECT_EQ(Apply(line, *document), c.code) << line;
    }
    auto document = std::make_unique<FilterDoc>();
    // The whole line read from the file, not only its tail, is refused for its print width.
    EXPECT_EQ(Apply(wxString::FromUTF8(finding), *document), kItemLineBadPrintWidth) << finding;
}

TEST_F(ItemCommandLineTest, OptionsBeforeTheFailingOneStayApplied) {
    auto document = std::make_unique<FilterDoc>();
    // -w 50% is applied, -h 0 fails, and -m bilinear and --fliphorz come after the failure.
    const wxString line = "-i " + Quoted(imagePath_) + " -w 50% -h 0 -m bilinear --fliphorz";
    ASSERT_EQ(Apply(line, *document), kItemLineBadHeight);
    EXPECT_EQ(document->GetFilename(), wxString::FromUTF8(imagePath_));
    EXPECT_EQ(document->GetSizeValue(kValuePixelWidth), 50.0);
    EXPECT_EQ(document->GetSizeUnit(kValuePixelWidth), kUnitPixelPercent);
    EXPECT_EQ(document->GetOutputFormat(), "tif");
    ASSERT_NE(document->GetMethodSettings(), nullptr);
    // The default method (lanczos) is still set, so steps after the failing one were never
    // applied.
    EXPECT_EQ(document->GetMethodSettings()->GetKey(), "lanczos") << "the default, not -m";
    EXPECT_FALSE(document->GetSourceImage().GetTransform().GetFlip());
}

// A line with all four sizes is refused only after everything else was applied.
TEST_F(ItemCommandLineTest, SizeCombinationsAreCheckedAfterEverythingElse) {
    // Method, rotation and crop are all applied before the width is found to be overdetermined by
    // -w, -printw and -res together.
    auto document = std::make_unique<FilterDoc>();
    const wxString line = "-i " + Quoted(imagePath_) +
                          " -w 10 -printw 1 -res 300 -m nn --rotate=90 --crop=\"0;0;0.5;1\"";
    ASSERT_EQ(Apply(line, *document), kItemLineWidthOverdetermined);
    EXPECT_EQ(document->GetMethodSettings()->GetKey(), "nn");
    const SourceTransform& transform = document->GetSourceImage().GetTransform();
    EXPECT_EQ(transform.GetRotation(), 90.0f);
    EXPECT_TRUE(transform.GetCrop().valid);
    // The crop value is x;y;width;height in fractions of the image, so its third field is the
    // width of 0.5.
    EXPECT_EQ(transform.GetCrop().rect.width, 0.5f);
}

// ---------------------------------------------------------------------------
// Reading the options

TEST_F(ItemCommandLineTest, SizeOptionsReadIntoValuesUnitsAndAspectMode) {
    // Cases whose unit names a print size, such as "-w 10cm", are stored as print sizes. A print
    // width with no unit is taken as inches, and "original" means 100 percent. A single size sets
    // the matching leading side, while two sizes or a resolution turn aspect off. Pixel values are
    // kept between 1 and the window's limit of a million, so 0.25 becomes 1.
    const struct {
        const char* options;
        SizeValue index;
        double value;
        SizeUnit unit;
        AspectMode mode;
    } cases[] = {
        {"-w 1500", kValuePixelWidth, 1500, kUnitPixels, kAspectWidthLeads},
        {"-w 50%", kValuePixelWidth, 50, kUnitPixelPercent, kAspectWidthLeads},
        {"-w 10cm", kValuePrintWidth, 10, kUnitCentimetres, kAspectWidthLeads},
        {"-h 1000pixels", kValuePixelHeight, 1000, kUnitPixels, kAspectHeightLeads},
        {"-h \"4.5 inch\"", kValuePrintHeight, 4.5, kUnitInches, kAspectHeightLeads},
        {"-printw 10.5cm", kValuePrintWidth, 10.5, kUnitCentimetres, kAspectWidthLeads},
        {"-printw 300", kValuePrintWidth, 300, kUnitInches, kAspectWidthLeads},
        {"-printw 80%", kValuePrintWidth, 80, kUnitPrintPercent, kAspectWidthLeads},
        {"-printw A4", kValuePrintWidth, 210, kUnitMillimetres, kAspectWidthLeads},
        {"-printw NTSC", kValuePrintWidth, 352, kUnitInches, kAspectWidthLeads},
        {"-printw original", kValuePrintWidth, 100, kUnitPrintPercent, kAspectWidthLeads},
        {"-w original", kValuePixelWidth, 100, kUnitPixelPercent, kAspectWidthLeads},
        {"-printh 12pica", kValuePrintHeight, 12, kUnitPicas, kAspectHeightLeads},
        {"-printh 72point", kValuePrintHeight, 72, kUnitPoints, kAspectHeightLeads},
        {"-w 100 -h 50", kValuePixelHeight, 50, kUnitPixels, kAspectOff},
        {"-res 300", kValueHorizontalResolution, 300, kUnitPixels, kAspectOff},
        {"-res 300dpi", kValueVerticalResolution, 300, kUnitDotsPerInch, kAspectOff},
        {"-res 118dpcm", kValueHorizontalResolution, 118, kUnitDotsPerCentimetre, kAspectOff},
        {"-res 50%", kValueVerticalResolution, 50, kUnitResolutionPercent, kAspectOff},
        // Pixels are held to the million a side the window's fields allow: "-w 1e300" asked
        // for rows of two billion pixels.
        {"-w 1e300", kValuePixelWidth, 1000000, kUnitPixels, kAspectWidthLeads},
        {"-w 2147483647", kValuePixelWidth, 1000000, kUnitPixels, kAspectWidthLeads},
        {"-h 99999999999999999999", kValuePixelHeight, 1000000, kUnitPixels, kAspectHeightLeads},
        {"-w 1000000", kValuePixelWidth, 1000000, kUnitPixels, kAspectWidthLeads},
        {"-w 0.25", kValuePixelWidth, 1, kUnitPixels, kAspectWidthLeads},
    };
    // ASSERT ends the test at the first case that fails to apply, since its values would be
    // meaningless to check.
    for (const auto& c : cases) {
        auto document = std::make_unique<FilterDoc>();
        const wxString line = "-i " + Quoted(imagePath_) + " " + c.options;
        ASSERT_EQ(Apply(line, *document), kItemLineApplied) << line;
        EXPECT_EQ(document->GetSizeValue(c.index), c.value) << line;
        EXPECT_EQ(document->GetSizeUnit(c.index), c.unit) << line;
        EXPECT_EQ(document->GetSizeMode(), c.mode) << line;
    }
}

// With no -o or -d the output path is the input path, and the format is tif. An empty -f takes the
// format from the -o extension when a codec knows it ("bmp") and leaves it empty otherwise
// ("xyz"). "sub/.." in -d is normalised away.
TEST_F(ItemCommandLineTest, DefaultsAndOutputOptions) {
    const std::string outputFolder = folder_.Path() + "/out";
    const struct {
        std::string options;
        wxString outputFormat;
        std::string outputPath;
        FileExistsAction action;
    } cases[] = {
        {"", "tif", imagePath_, kFileExistsSkip},
        {"-f png", "png", folder_.Path() + "/photo one.png", kFileExistsSkip},
        {"-o result.jpg", "tif", folder_.Path() + "/result.jpg", kFileExistsSkip},
        {"-f \"\" -o result.bmp", "bmp", folder_.Path() + "/result.bmp", kFileExistsSkip},
        {"-f \"\" -o result.xyz", "", folder_.Path() + "/result.xyz", kFileExistsSkip},
        {"-d " + outputFolder, "tif", outputFolder + "/photo one.bmp", kFileExistsSkip},
        {"-d " + outputFolder + "/sub/.. -o r.bmp", "tif", outputFolder + "/r.bmp",
         kFileExistsSkip},
        {"-ow", "tif", imagePath_, kFileExistsOverwrite},
    };
    for (const auto& c : cases) {
        auto document = std::make_unique<FilterDoc>();
        const wxString line = "-i " + Quoted(imagePath_) + " " + wxString::FromUTF8(c.options);
        ASSERT_EQ(Apply(line, *document), kItemLineApplied) << line;
        EXPECT_EQ(document->GetOutputFormat(), c.outputFormat) << line;
        EXPECT_EQ(document->GetOutputPath(), wxString::FromUTF8(c.outputPath)) << line;
        EXPECT_EQ(document->GetFileExistsAction(), c.action) << line;
        // The unit checks show the defaults for sizes the line never set: pixels for pixel values
        // and inches for print values.
        EXPECT_FALSE(document->IsTestMode()) << line;
        EXPECT_EQ(document->GetSizeUnit(kValuePixelWidth), kUnitPixels) << line;
        EXPECT_EQ(document->GetSizeUnit(kValuePrintHeight), kUnitInches) << line;
        ASSERT_NE(document->GetMethodSettings(), nullptr) << line;
        EXPECT_EQ(document->GetMethodSettings()->GetMethodIndex(), GetDefaultResizeMethodIndex());
    }
    auto document = std::make_unique<FilterDoc>();
    // -test placed before -i still turns on test mode.
    ASSERT_EQ(Apply("-test -i " + Quoted(imagePath_), *document), kItemLineApplied);
    EXPECT_TRUE(document->IsTestMode());
}

TEST_F(ItemCommandLineTest, MethodAndSettingsOptions) {
    auto document = std::make_unique<FilterDoc>();
    // The method key is matched without regard to case, and the -s string goes to the chosen
    // method's own settings.
    ASSERT_EQ(
        Apply("-i " + Quoted(imagePath_) + " -m BiLinear -s \"-nousm -in 3 -ra 1.5\"", *document),
        kItemLineApplied);
    const Filter* settings = document->GetMethodSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->GetMethodIndex(), 1);
    EXPECT_FALSE(settings->IsOnByKey("nousm"));
    EXPECT_EQ(settings->GetValueByKey("in"), 3.0f);
    EXPECT_EQ(settings->GetValueByKey("ra"), 1.5f);
}

TEST_F(ItemCommandLineTest, RotationAndFlipAreSetForEveryLine) {
    const struct {
        const char* options;
        float rotation;
        bool flip;
    } cases[] = {
        {"", 0.0f, false},
        {"--fliphorz", 0.0f, true},
        {"--rotate=90", 90.0f, false},
        {"--rotate=\"180.00\" --fliphorz", 180.0f, true},
        {"--rotate=-90", 270.0f, false},
        {"--rotate=450", 90.0f, false},
        {"--rotate=3690", 90.0f, false},
        {"--rotate=-3690", 270.0f, false},
        {"--rotate=100", 90.0f, false},
        {"--rotate=abc", 0.0f, false},
        {"--rotate=inf", 0.0f, false},
        {"--rotate=nan", 0.0f, false},
        {"--rotate=0x5A", 0.0f, false},
    };
    for (const auto& c : cases) {
        auto document = OpenedDocument();
        // Each document starts half-turned and flipped, so a line without rotation or flip options
        // must reset both to zero and unflipped.
        document->GetSourceImage().GetTransform().SetOrientation(180.0f, true);
        const wxString line = "-i " + Quoted(imagePath_) + " " + c.options;
        ASSERT_EQ(Apply(line, *document), kItemLineApplied) << line;
        const SourceTransform& transform = document->GetSourceImage().GetTransform();
        EXPECT_EQ(transform.GetRotation(), c.rotation) << line;
        // Rotations become quarter turns in [0, 360): -90 gives 270, 450 gives 90 and 3690 (ten
        // full turns plus 90) gives 90. Values that do not read as a decimal number, including
        // "0x5A", leave the rotation at 0.
        EXPECT_EQ(transform.GetFlip(), c.flip) << line;
    }
}

TEST_F(ItemCommandLineTest, HugeRotationsAreReducedBeforeTurningIntoQuarterTurns) {
    // These values are far beyond the range of an int, so they must be reduced modulo a full turn
    // while still floating point. The test only asks that the result be one of the four quarter
    // turns.
    for (const char* degrees : {"1e300", "-1e300", "1e20", "12345678901234567890"}) {
        auto document = std::make_unique<FilterDoc>();
        const wxString line = "-i " + Quoted(imagePath_) + " --rotate=" + degrees;
        ASSERT_EQ(Apply(line, *document), kItemLineApplied) << line;
        const float rotation = document->GetSourceImage().GetTransform().GetRotation();
        EXPECT_TRUE(rotation == 0.0f || rotation == 90.0f || rotation == 180.0f ||
                    rotation == 270.0f)
            << line << " gave " << rotation;
    }
}

TEST_F(ItemCommandLineTest, InputPathsFollowThePathFormat) {
    const struct {
        const char* input;
        wxPathFormat format;
        const char* fullPath;
    } cases[] = {
        {"/pictures/a.bmp", wxPATH_UNIX, "/pictures/a.bmp"},
        {"HD:pictures:a.bmp", wxPATH_MAC, "/Volumes/HD/pictures/a.bmp"},
        {"\\pictures\\a.bmp", wxPATH_WIN, "/pictures/a.bmp"},
    };
    // A Mac volume path becomes /Volumes/ plus the volume, and Windows backslashes become slashes.
    // The output path follows the input.
    for (const auto& c : cases) {
        auto document = std::make_unique<FilterDoc>();
        const wxString line = "-i " + QuoteItemArgument(c.input);
        ASSERT_EQ(Apply(line, *document, c.format), kItemLineApplied) << line;
        EXPECT_EQ(document->GetFilename(), c.fullPath) << line;
        EXPECT_EQ(document->GetOutputPath(), c.fullPath) << line;
    }
}

// The toolkit's parser writes its complaints to the message output, logging or not.
TEST_F(ItemCommandLineTest, TheParserStaysSilentOnBadLines) {
    // The recorder is installed as the global message output and restored afterwards, so that
    // nothing the parser writes for a bad line can escape the check.
    class RecordingOutput : public wxMessageOutput {
    public:
        wxString text;

    protected:
        void Output(const wxString& message) override { text += message; }
    } output;
    wxMessageOutput* const previous = wxMessageOutput::Set(&output);
    ErrorRecorder recorder;
    // The lines are an unknown option, a line with no -i, -i with no value, a stray parameter and
    // a help request; none may apply.
    for (const char* line : {"-zz", "-w 5", "-i", "-i a.bmp stray", "-?"}) {
        auto document = std::make_unique<FilterDoc>();
        EXPECT_NE(Apply(line, *document), kItemLineApplied) << line;
    }
    // The flush makes buffered log messages reach their outputs before the checks run.
    wxLog::FlushActive();
    wxMessageOutput::Set(previous);
    EXPECT_TRUE(output.text.empty()) << output.text;
    EXPECT_TRUE(recorder.errors.empty());
}

// The file a line names with -i, read from its arguments as the parser reads options and their
// values, whether or not the parser takes the line.
TEST_F(ItemCommandLineTest, TheInputFileIsFoundInTheArgumentsAsTheParserReadsThem) {
    const struct {
        const char* line;
        // The case lines are read both by FindItemLineInputFile and by the parser.
        const char* file; // empty: the line names none
    } cases[] = {
        {"-i /p/a.bmp", "/p/a.bmp"},
        {"-i=/p/a.bmp", "/p/a.bmp"},
        {"-i:/p/a.bmp", "/p/a.bmp"},
        {"-i/p/a.bmp", "/p/a.bmp"},
        {"--input /p/a.bmp", "/p/a.bmp"},
        {"--input=/p/a.bmp", "/p/a.bmp"},
        {"--input:/p/a.bmp", "/p/a.bmp"},
        {"-w 50% -ow -i \"/p/a b.bmp\" -m nn", "/p/a b.bmp"},
        // Lines the parser refuses, before or after their -i.
        {"-i /p/a.bmp -zz", "/p/a.bmp"},
        {"-zz -i /p/a.bmp", "/p/a.bmp"},
        {"-testx -i /p/a.bmp", "/p/a.bmp"},
        {"-I /p/b.bmp -i /p/a.bmp --INPUT=/p/c.bmp", "/p/a.bmp"},
        {"- -i /p/a.bmp", "/p/a.bmp"},
        {"--] -i /p/a.bmp", "/p/a.bmp"},
        // A later -i replaces an earlier one.
        {"-i /p/a.bmp -i /p/b.bmp", "/p/b.bmp"},
        // A value written into its option, or the next argument whatever it looks like.
        {"-printwx -i /p/a.bmp", "/p/a.bmp"},
        {"-o -i /p/a.bmp", ""},
        {"-w -i /p/a.bmp", ""},
        {"--crop -i /p/a.bmp", ""},
        {"-i -w", "-w"},
        {"-i==/p/a.bmp", "=/p/a.bmp"},
        {"-i= /p/a.bmp", ""},
        {"-i", ""},
        {"-i \"\"", ""},
        // Switches run into more letters: the parser reads the rest as an argument of its own,
        // "-" and the rest, so an -i run into switches names the file.
        {"-i /p/a.bmp -owi/p/b.bmp", "/p/b.bmp"},
        {"-i a.jpg -owib.jpg", "b.jpg"},
        {"-testih-b", "h-b"},
        {"-testowi /p/b.bmp -w 5", "/p/b.bmp"},
        {"-owtest -i /p/a.bmp", "/p/a.bmp"},
        {"-i /p/a.bmp -ow.ib.jpg", "/p/a.bmp"},
        {"-i /p/a.bmp -ow-ib.jpg", "/p/a.bmp"},
        {"-i /p/a.bmp -owz", "/p/a.bmp"},
        {"-i /p/a.bmp -owi", "/p/a.bmp"},
        {"-i /p/a.bmp -owo /p/b.bmp", "/p/a.bmp"},
        {"-i /p/a.bmp -input", "nput"},
        // A long option's name ends where its letters end: what follows is its value.
        {"--input<", "<"},
        {"--input< -h 48", "<"},
        {"--input.jpg", ".jpg"},
        {"--input=:a", ":a"},
        {"-i /p/a.bmp --overwrite-i/p/b.bmp", "/p/a.bmp"},
        {"-i /p/a.bmp --input-", "/p/a.bmp"},
        // After "--" everything is a parameter.
        {"-- -i /p/a.bmp", ""},
        {"-w 5 -- -i /p/a.bmp", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        const wxString line = c.line;
        EXPECT_EQ(FindItemLineInputFile(SplitItemCommandLine(line), wxPATH_UNIX), c.file) << line;
        // Where the parser takes the line, it reads the same file.
        auto document = std::make_unique<FilterDoc>();
        // wxLogNull keeps the refusals of these deliberately bad lines out of the log.
        wxLogNull quiet;
        const int code = Apply(line, *document);
        // Unparsable and help lines apply nothing, so only lines the parser took are compared with
        // the helper's answer.
        if (code != kItemLineUnparsable && code != kItemLineHelpAsked) {
            EXPECT_EQ(document->GetFilename(), c.file) << line;
        }
    }
    // The helper also resolves a Mac-format path in a line the parser would refuse.
    EXPECT_EQ(FindItemLineInputFile(SplitItemCommandLine("-zz -i HD:pictures:a.bmp"), wxPATH_MAC),
              "/Volumes/HD/pictures/a.bmp");
}

// The fuzz target's findings: each line names, read by the helper, the file the parser reads.
TEST_F(ItemCommandLineTest, TheFuzzFindingsNameTheFileTheParserReads) {
    const struct {
        const char* file;
        const char* input; // as the parser reads it
    } cases[] = {
        {"item-line-combined-short-options.txt", "g."},
        {"item-line-joined-test-input.txt", "h-b"},
        {"item-line-joined-ow-i.txt", "x&st"},
        {"item-line-long-option-glued-value.txt", "<"},
    };
    // The expected names show how the parser reads switches run together with a value.
    ToolkitAssertsFail assertsFail;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::ifstream in(std::string(AMP_TEST_DATA_DIR) + "/findings/" + c.file, std::ios::binary);
        const std::string finding{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
        ASSERT_FALSE(finding.empty());
        const wxString line = wxString::FromUTF8(finding);
        auto document = std::make_unique<FilterDoc>();
        wxLogNull quiet;
        const int code = Apply(line, *document);
        // Each of these lines is read by the parser, so the file the document names can be
        // compared with the helper's answer.
        EXPECT_NE(code, kItemLineUnparsable);
        EXPECT_NE(code, kItemLineHelpAsked);
        EXPECT_EQ(document->GetFilename(), c.input);
        EXPECT_EQ(FindItemLineInputFile(SplitItemCommandLine(line), wxPATH_UNIX), c.input);
    }
}

// Bytes that are no character's UTF-8 form, in any value of a line: the toolkit read them
// beyond U+10FFFF (or as a surrogate) and asserted when the line was split; they are read as
// U+FFFD, and the line is read as any other.
TEST_F(ItemCommandLineTest, BytesThatAreNoCharacterReadAsTheReplacementCharacter) {
    std::ifstream in(std::string(AMP_TEST_DATA_DIR) + "/findings/item-line-beyond-unicode.txt",
                     std::ios::binary);
    const std::string finding{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Pinning the content keeps the test tied to the exact bytes found.
    ASSERT_EQ(finding, "\xF4\x90\x80\x80");
    ToolkitAssertsFail assertsFail;
    const char* const hostile[] = {"\xF4\x90\x80\x80", "\xED\xA0\x80", "\xED\xBF\xBF", "\xC0\xAF",
                                   "\xE0\x80\xAF",     "\x80",         "\xFF"};
    for (const char* bytes : hostile) {
        // The line as the toolkit reads outside text (a batch line before its check, a fuzzed
        // line): characters beyond U+10FFFF and surrogates where it can make them.
        const std::string value = std::string("a") + bytes;
        const wxString toolkitRead = wxString::FromUTF8(value);
        // Each option gets the bad value; for -i the value is the file name itself, and for the
        // others a valid -i comes first.
        for (const std::string option : {"-i ", "-o ", "-d ", "-f ", "-w ", "-m ", "-s "}) {
            const std::string text =
                option == "-i " ? "-i " + value : "-i /p/a.bmp " + option + value;
            SCOPED_TRACE(text);
            // Each text is tried in four forms: read as outside text, converted by the toolkit,
            // the stored line alone, and -o with a value the toolkit converted.
            for (const wxString& line :
                 {ReadOutsideText(text), wxString::FromUTF8(text), wxString::FromUTF8(finding),
                  "-i /p/a.bmp -o " + toolkitRead}) {
                auto document = std::make_unique<FilterDoc>();
                wxLogNull quiet;
                const int code = Apply(line, *document);
                const wxArrayString arguments = SplitItemCommandLine(line);
                for (const wxString& argument : arguments)
                    EXPECT_TRUE(IsConvertibleText(argument));
                const wxString input = FindItemLineInputFile(arguments, wxPATH_UNIX);
                if (code != kItemLineUnparsable && code != kItemLineHelpAsked) {
                    EXPECT_EQ(document->GetFilename(), input);
                }
                // Refused lines are described and accepted ones written back, so that both paths
                // run on the replaced characters.
                if (code < 0)
                    DescribeItemLineRefusal(code, parser_, arguments);
                else
                    WriteExportCommandLine(*document);
            }
        }
    }
    // The character the toolkit read beyond U+10FFFF is one U+FFFD in the file's name.
    auto document = std::make_unique<FilterDoc>();
    wxLogNull quiet;
    Apply(wxString::FromUTF8("-i /p/a\xF4\x90\x80\x80.bmp"), *document);
    // EF BF BD is the UTF-8 form of U+FFFD.
    EXPECT_EQ(document->GetFilename(), wxString::FromUTF8("/p/a\xEF\xBF\xBD.bmp"));
}

TEST_F(ItemCommandLineTest, FindsMethodsByKeyIgnoringCase) {
    const struct {
        const char* key;
        int index;
    } cases[] = {{"nn", 0}, {"NN", 0},    {"Bilinear", 1}, {"lanczos", 2},
                 {"", -1},  {"lanc", -1}, {"veltrane", -1}};
    // Keys must match in full: an empty key or a prefix such as "lanc" finds no method and gives
    // -1.
    for (const auto& c : cases)
        EXPECT_EQ(FindResizeMethodByKey(c.key), c.index) << c.key;
}

TEST_F(ItemCommandLineTest, StartUpOptionsListTheRegisteredCodecsAndMethods) {
    const wxString usage = parser_.GetUsageString();
    // The usage text lists the registered BMP codec's extensions and each method with its name,
    // and marks lanczos as the default.
    EXPECT_NE(usage.find("Output format. Can be:\n\t\t\tbmp, dib\n"), wxString::npos) << usage;
    EXPECT_NE(usage.find("Resizing method that will be used. Can be:\n"
                         "\t\t\tnn (Nearest Neighbour)\n"
                         "\t\t\tbilinear (Bilinear)\n"
                         "\t\t\tlanczos (Lanczos) [Default]\n"),
              wxString::npos)
        << usage;
    EXPECT_NE(usage.find("Resize method specific settings"), wxString::npos);
}

TEST(SizeOptionSwitchTest, NamesTheOptionOfEachValue) {
    const char* expected[] = {"-w", "-h", "-printw", "-printh", "-res", "-res"};
    // Both resolution values map to -res, so the writer gives the horizontal and the vertical
    // resolution under the same option.
    for (SizeValue i = 0; i < 6; ++i)
        EXPECT_EQ(SizeOptionSwitch(i), expected[i]) << i;
}

// ---------------------------------------------------------------------------
// Writing and reading back

TEST_F(ItemCommandLineTest, WritesTheItemsInOrder) {
    auto document = OpenedDocument();
    document->SetMethodIndex(FindResizeMethodByKey("nn"));
    Filter* settings = document->GetMethodSettings();
    settings->FromOptionString("-in 2 -ra 1.5");
    SourceTransform& transform = document->GetSourceImage().GetTransform();
    transform.SetCrop(ImageRectF::FromRelative(IxaRectF(0.125f, 0.1f, 0.5f, 0.8f)));
    transform.SetOrientation(90.0f, true);
    document->SetPixelWidth(50, kUnitPixelPercent);
    document->SetPrintHeight(10.123456, kUnitCentimetres);
    document->SetResolutionX(300, kUnitDotsPerInch);
    document->SetResolutionY(300, kUnitDotsPerInch);

    // Two decimals where they give the number back, else as many as it takes.
    const wxString expected = "-i " + Quoted(imagePath_) +
                              " --crop=\"0.125;0.10;0.50;0.80\" --fliphorz --rotate=\"90.00\"" +
                              " -w 50% -printh 10.1235cm -res 300dpi -res 300dpi -m nn -s \"" +
                              settings->ToOptionString() + "\"";
    EXPECT_EQ(WriteExportCommandLine(*document), expected);
}

TEST_F(ItemCommandLineTest, PixelValuesAreWrittenWhole) {
    auto document = OpenedDocument();
    document->SetPixelWidth(1500.6, kUnitPixels);
    // 1500.6 pixels are written rounded to 1501.
    EXPECT_NE(WriteExportCommandLine(*document).find(" -w 1501pixels "), wxString::npos);
}

// The lambdas in kSetups capture nothing, so each one converts to this plain function pointer.
struct DocumentSetup {
    const char* name;
    void (*apply)(FilterDoc&);
};

// Each setup changes what a line holds; reading the written line back into a new
// document must give the same document.
const DocumentSetup kSetups[] = {
    {"nothing set", [](FilterDoc&) {}},
    {"pixel width in percent",
     [](FilterDoc& d) {
         d.SetPixelWidth(50, kUnitPixelPercent);
         d.SetSizeMode(kAspectWidthLeads);
     }},
    {"print width in cm",
     [](FilterDoc& d) {
         d.SetPrintWidth(10.5, kUnitCentimetres);
         d.SetSizeMode(kAspectWidthLeads);
     }},
    {"pixel width and height",
     [](FilterDoc& d) {
         d.SetPixelWidth(1500, kUnitPixels);
         d.SetPixelHeight(1000, kUnitPixels);
         d.SetSizeMode(kAspectOff);
     }},
    {"print height and resolution",
     [](FilterDoc& d) {
         d.SetPrintHeight(3.1416, kUnitInches);
         d.SetResolutionX(300, kUnitDotsPerInch);
         d.SetResolutionY(300, kUnitDotsPerInch);
         d.SetSizeMode(kAspectHeightLeads);
     }},
    {"resolution in percent",
     [](FilterDoc& d) {
         d.SetResolutionX(50, kUnitResolutionPercent);
         d.SetResolutionY(50, kUnitResolutionPercent);
         d.SetSizeMode(kAspectOff);
     }},
    {"resolution in dots per cm",
     [](FilterDoc& d) {
         d.SetResolutionX(118.1102, kUnitDotsPerCentimetre);
         d.SetResolutionY(118.1102, kUnitDotsPerCentimetre);
         d.SetSizeMode(kAspectOff);
     }},
    {"print sizes in every print unit",
     [](FilterDoc& d) {
         d.SetPrintWidth(210, kUnitMillimetres);
         d.SetPrintHeight(12.25, kUnitPicas);
         d.SetSizeMode(kAspectOff);
     }},
    {"print percent and points",
     [](FilterDoc& d) {
         d.SetPrintWidth(80, kUnitPrintPercent);
         d.SetPrintHeight(720, kUnitPoints);
         d.SetSizeMode(kAspectOff);
     }},
    {"pixel height in percent",
     [](FilterDoc& d) {
         d.SetPixelHeight(33.3333, kUnitPixelPercent);
         d.SetSizeMode(kAspectHeightLeads);
     }},
    {"crop, flip and a quarter turn",
     [](FilterDoc& d) {
         SourceTransform& t = d.GetSourceImage().GetTransform();
         t.SetCrop(ImageRectF::FromRelative(IxaRectF(0.25f, 0.1f, 0.5f, 0.75f)));
         t.SetOrientation(90.0f, true);
     }},
    {"half turn",
     [](FilterDoc& d) { d.GetSourceImage().GetTransform().SetOrientation(180, false); }},
    {"three quarter turns",
     [](FilterDoc& d) { d.GetSourceImage().GetTransform().SetOrientation(270, false); }},
    {"another method with its own settings",
     [](FilterDoc& d) {
         d.SetMethodIndex(FindResizeMethodByKey("bilinear"));
         d.GetMethodSettings()->FromOptionString("-nousm -in 3.25 -ra 0.5");
     }},
    {"nearest neighbour with unsharp masking",
     [](FilterDoc& d) {
         d.SetMethodIndex(FindResizeMethodByKey("nn"));
         d.GetMethodSettings()->FromOptionString("-in 4.5 -ra 2");
     }},
};

void ExpectSameDocument(FilterDoc& read, FilterDoc& written, const char* name) {
    EXPECT_EQ(read.GetFilename(), written.GetFilename()) << name;
    for (SizeValue i = kValuePixelWidth; i <= kValueVerticalResolution; ++i) {
        // Values may differ by 5e-5 from rounding in the written text. Units are compared only
        // where the written value is not negative.
        EXPECT_NEAR(read.GetSizeValue(i), written.GetSizeValue(i), 5e-5) << name << " value " << i;
        if (written.GetSizeValue(i) >= 0.0) {
            EXPECT_EQ(read.GetSizeUnit(i), written.GetSizeUnit(i)) << name << " unit " << i;
        }
    }
    EXPECT_EQ(read.GetSizeMode(), written.GetSizeMode()) << name;
    const SourceTransform& r = read.GetSourceImage().GetTransform();
    const SourceTransform& w = written.GetSourceImage().GetTransform();
    EXPECT_EQ(r.GetCrop().valid, w.GetCrop().valid) << name;
    if (w.GetCrop().valid) {
        // Crop fractions are written with two or more decimals, so 0.005 is the allowed error. The
        // pixel crop must still match exactly.
        EXPECT_NEAR(r.GetCrop().rect.x, w.GetCrop().rect.x, 0.005) << name;
        EXPECT_NEAR(r.GetCrop().rect.y, w.GetCrop().rect.y, 0.005) << name;
        EXPECT_NEAR(r.GetCrop().rect.width, w.GetCrop().rect.width, 0.005) << name;
        EXPECT_NEAR(r.GetCrop().rect.height, w.GetCrop().rect.height, 0.005) << name;
        EXPECT_EQ(r.GetPixelCrop(), w.GetPixelCrop()) << name;
    }
    EXPECT_EQ(r.GetFlip(), w.GetFlip()) << name;
    EXPECT_EQ(r.GetRotation(), w.GetRotation()) << name;
    ASSERT_NE(read.GetMethodSettings(), nullptr) << name;
    EXPECT_EQ(read.GetMethodSettings()->GetMethodIndex(),
              written.GetMethodSettings()->GetMethodIndex())
        << name;
    EXPECT_TRUE(read.GetMethodSettings()->HasSameValues(written.GetMethodSettings()->GetValues()))
        << name;
}

// Each setup is written as a line and read into a new document, and the two documents must agree
// on every field that ExpectSameDocument compares.
TEST_F(ItemCommandLineTest, DocumentsReadBackFromTheirLines) {
    for (const DocumentSetup& setup : kSetups) {
        auto written = OpenedDocument();
        // The reader works the aspect mode out from the sizes; the setups that set
        // one size set the matching mode.
        written->SetSizeMode(kAspectOff);
        setup.apply(*written);
        const wxString line = WriteExportCommandLine(*written);
        auto read = std::make_unique<FilterDoc>();
        ASSERT_EQ(Apply(line, *read), kItemLineApplied) << setup.name << ": " << line;
        ExpectSameDocument(*read, *written, setup.name);
    }
}

TEST_F(ItemCommandLineTest, DocumentsReadBackUnderACommaDecimalLocale) {
    GermanLocale german;
    // The test depends on the system having this locale, so it stops with a hint to generate it
    // when the locale is missing.
    ASSERT_TRUE(german.Active()) << "the locale de_DE.UTF-8 is missing; generate it";
    for (const DocumentSetup& setup : kSetups) {
        auto written = OpenedDocument();
        // The reader works the aspect mode out from the sizes; the setups that set
        // one size set the matching mode.
        written->SetSizeMode(kAspectOff);
        setup.apply(*written);
        const wxString line = WriteExportCommandLine(*written);
        // Under a comma decimal locale no comma may appear, so numbers are written with a point
        // whatever the locale says.
        EXPECT_EQ(line.find(','), wxString::npos) << line;
        auto read = std::make_unique<FilterDoc>();
        ASSERT_EQ(Apply(line, *read), kItemLineApplied) << setup.name << ": " << line;
        ExpectSameDocument(*read, *written, setup.name);
    }
}

// Names with quotes, backslashes and blanks must survive the line; a plain name
// keeps the quoting of lines written before.
TEST_F(ItemCommandLineTest, FileNamesWithQuotesAndBackslashesRoundTrip) {
    const char* names[] = {"say \"hi\".bmp", "back\\slash.bmp",    "trail\\\\",
                           "q\\\"x.bmp",     "  two  blanks .bmp", "ümlaut.bmp"};
    for (const char* name : names) {
        const std::string path = folder_.Path() + "/" + name;
        // Each name gets a real file, so that the read document can open its source as well as
        // match its name.
        WriteBmp(path, kImageWidth, kImageHeight);
        auto written = std::make_unique<FilterDoc>();
        ASSERT_TRUE(written->Open(wxString::FromUTF8(path), wxEmptyString)) << name;
        written->SetMethodIndex(-1);
        const wxString line = WriteExportCommandLine(*written);
        auto read = std::make_unique<FilterDoc>();
        ASSERT_EQ(Apply(line, *read), kItemLineApplied) << line;
        EXPECT_EQ(read->GetFilename(), wxString::FromUTF8(path)) << line;
        EXPECT_TRUE(read->GetSourceImage().IsOpen()) << line;
    }
    auto plain = OpenedDocument();
    // A name with nothing to escape is still written in double quotes and followed directly by -m.
    EXPECT_TRUE(WriteExportCommandLine(*plain).StartsWith("-i \"" + wxString::FromUTF8(imagePath_) +
                                                          "\" -m "));
}

// ---------------------------------------------------------------------------
// Crop

} // namespace
