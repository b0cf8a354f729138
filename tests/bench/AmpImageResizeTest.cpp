// amp-image resize end to end: item command lines in, image files out.

#include "framework/OutsideText.h"
#include "platform/SafeUtf8.h"

#include "support/PathOccupants.h"
#include "support/ScopedEnvironment.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::string Sample(const std::string& name) {
    return std::string(AMP_SAMPLES_DIR) + "/" + name;
}

class AmpImageResizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        tool_ = std::string(AMP_BINARY_DIR) + "/bench/amp-image";
        ASSERT_TRUE(std::filesystem::exists(tool_)) << "build the amp-image target first";
        dir_ = std::string(AMP_BINARY_DIR) + "/amp-image-resize-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    RunResult Run(const std::string& arguments) { return RunTool(tool_, arguments, dir_); }

    // The "key value" lines amp-image info prints about a file.
    std::map<std::string, std::string> Info(const std::string& path) {
        return InfoFields(Run("info '" + path + "'").out);
    }

    std::string Output(const std::string& name) const { return dir_ + "/" + name; }

    // What the runs left in the folder besides the captured output.
    std::vector<std::string> LeftBehind() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (name != "stdout.txt" && name != "stderr.txt")
                names.push_back(name);
        }
        return names;
    }

    std::string tool_;
    std::string dir_;
};

// Each readable format, and what half of its size is: 63.5 pixels round up.
struct ReadableSample {
    const char* name;
    const char* halfSize;
};
const ReadableSample kReadable[] = {
    {"bmpsuite/good/rgb24.bmp", "64 32"},
    {"hopper.gif", "64 64"},
    {"hopper.jpg", "64 64"},
    {"hopper.png", "64 64"},
    {"hopper.tif", "64 64"},
    {"tga/200x32_rgb_tl_raw.tga", "100 16"},
};
const char* const kWritable[] = {"tif", "png", "jpg", "bmp", "tga"};
const char* const kClassicKernels[] = {"nn",         "bilinear", "hermite", "bell",   "mitchell",
                                       "catmullrom", "bspline",  "bicubic", "lanczos"};

TEST_F(AmpImageResizeTest, EveryReadableFormatBecomesEveryWritableOneWithEveryKernel) {
    for (const ReadableSample& sample : kReadable) {
        const std::string source = sample.name;
        for (const char* format : kWritable) {
            for (const char* kernel : kClassicKernels) {
                const std::string context = source + " to " + format + " by " + kernel;
                const std::string name = std::string("out.") + format;
                const RunResult result =
                    Run("resize -i '" + Sample(source) + "' -d '" + dir_ + "' -f " + format +
                        " -o " + name + " -w 50% -m " + kernel + " -ow");
                ASSERT_EQ(result.status, 0) << context << ": " << result.err;
                EXPECT_EQ(Info(Output(name))["size"], sample.halfSize) << context;
                EXPECT_FALSE(std::filesystem::exists(Output(name) + ".part")) << context;
            }
        }
    }
}

// The sample has a 3144-byte ICC profile and Exif at 96 dpi.
TEST_F(AmpImageResizeTest, ProfilesMetadataResolutionAndPrintSizesReachTheFile) {
    struct Case {
        const char* message;
        const char* format;
        const char* sizeOptions;
        const char* expectedSize;
        const char* expectedResolution;
    };
    const Case cases[] = {
        {"pixels keep the resolution", "tif", "-w 64", "64 64", "96 96"},
        {"pixels at a resolution", "jpg", "-w 80 -res 300", "80 80", "300 300"},
        // 2 inches at 100 dpi are 200 pixels.
        {"print size at a resolution", "png", "-printw 2 -res 100", "200 200", "100 100"},
    };
    for (const Case& c : cases) {
        const std::string name = std::string("meta.") + c.format;
        const RunResult result =
            Run("resize -i '" + Sample("hopper.iccprofile.tif") + "' -d '" + dir_ + "' -f " +
                c.format + " -o " + name + " " + c.sizeOptions + " -m lanczos");
        ASSERT_EQ(result.status, 0) << c.message << ": " << result.err;
        std::map<std::string, std::string> info = Info(Output(name));
        EXPECT_EQ(info["size"], c.expectedSize) << c.message;
        EXPECT_EQ(info["resolution"], c.expectedResolution) << c.message;
        EXPECT_EQ(info["icc"], "3144") << c.message;
        if (std::string(c.format) != "png") {
            EXPECT_NE(info["exif"], "0") << c.message;
        }
    }
}

TEST_F(AmpImageResizeTest, AnExistingTargetIsSkippedUnlessOverwriting) {
    const std::string target = Output("photo.png");
    std::ofstream(target) << "old";
    const std::string line =
        "resize -i '" + Sample("hopper.png") + "' -d '" + dir_ + "' -f png -o photo.png -w 10";
    const RunResult skipped = Run(line);
    EXPECT_EQ(skipped.status, 0) << skipped.err;
    EXPECT_EQ(skipped.out, "skipped " + target + "\n");
    EXPECT_EQ(ReadText(target), "old");

    const RunResult overwritten = Run(line + " -ow");
    EXPECT_EQ(overwritten.status, 0) << overwritten.err;
    EXPECT_EQ(Info(target)["size"], "10 10");
}

TEST_F(AmpImageResizeTest, AFailureIsReportedAndWritesNothing) {
    const RunResult missing = Run("resize -i '" + dir_ + "/missing.png' -d '" + dir_ + "' -f png");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("missing.png"), std::string::npos) << missing.err;
}

// The part file cannot be made in a folder that does not exist, nor in one that is a plain file
// (which stops root too): the error names the target, not the part file, with the system's
// reason in the C library's words.
TEST_F(AmpImageResizeTest, AFileThatCannotBeMadeIsNamedWithTheSystemsReason) {
    const ScopedEnvironmentVariable messages("LC_ALL", "C");
    WriteWholeFile(Output("plain"), "x");
    const struct {
        const char* folder;
        const char* reason;
    } cases[] = {
        {"none", "No such file or directory"},
        {"plain", "Not a directory"},
    };
    for (const auto& c : cases) {
        const std::string target = Output(c.folder) + "/x.png";
        const RunResult result = Run("resize -i '" + Sample("hopper.png") + "' -d '" +
                                     Output(c.folder) + "' -f png -o x.png");
        EXPECT_EQ(result.status, 1) << c.folder;
        EXPECT_EQ(result.err, "Unable to create the file '" + target + "': " + c.reason + ".\n");
        EXPECT_FALSE(std::filesystem::exists(target)) << c.folder;
    }
}

// A format key without an encoder passes as a line (-test shows it), and the save job refuses it
// without a word: the tool says why, in the words of convert, and writes nothing.
TEST_F(AmpImageResizeTest, AFormatThatNoCodecWritesIsNamedAsTheReason) {
    const std::string input = "resize -i '" + Sample("hopper.jpg") + "' -d '" + dir_ + "' ";
    for (const std::string& options :
         {std::string("-f gif"), std::string("-f xyz"), std::string("-f '' -o name"),
          std::string("-f '' -o name.xyz"), std::string("-f gif -o name.png")}) {
        SCOPED_TRACE(options);
        const RunResult result = Run(input + options);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "No image format writes files with this extension\n");
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(LeftBehind(), std::vector<std::string>{});
        EXPECT_EQ(Run(input + options + " -test").status, 0);
    }
}

// A line the tool does not accept is the caller's mistake, not a failure of a file: it is told
// apart by its status and answered with the problem and the options.
TEST_F(AmpImageResizeTest, ARefusedLineSaysWhatIsWrongAndHowTheCommandIsCalled) {
    const std::string input = "-i '" + Sample("hopper.png") + "' -d '" + dir_ + "' -o r.png ";
    const struct {
        std::string arguments;
        std::string problem;
    } cases[] = {
        {"", "no item command line was given"},
        {"-d '" + dir_ + "' -w 10", "option 'i"},
        {input + "-bogus", "bogus"},
        // The toolkit's parser would assert on a long option without a name.
        {input + "--]w", "Unknown option '--]w'"},
        // ... also where the parser took a "--" before it as an option's value.
        {input + "-w -- --=", "Unknown option '--='"},
        {input + "-oww -- --.", "Unknown option '--.'"},
        {input + "-w", "'w'"},
        {input + "-w ten", "the value 'ten' of -w is not a width."},
        {input + "-h tall", "the value 'tall' of -h is not a height."},
        {input + "-res many", "the value 'many' of -res is not a resolution."},
        {input + "-m blurry", "there is no resize method 'blurry'"},
        {input + "-w 10 -h 10 -printw 1 -printh 1",
         "-w, -h, -printw and -printh cannot all be given"},
        {input + "-w 10 -printw 1 -res 100", "-w, -printw and -res together fix the width twice"},
        // 0 inches as a number: the resolution would be infinite.
        {input + "-w 100 -printw 1e-320%", "the value '1e-320%' of -printw is not a print width."},
        {input + "-h 100 -printh 1e-320in",
         "the value '1e-320in' of -printh is not a print height."},
        {input + "-res 1e308", "the value '1e308' of -res is not a resolution."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("resize " + c.arguments);
        const RunResult result = Run("resize " + c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err.rfind("amp-image resize: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.problem), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("assert"), std::string::npos) << result.err;
        // The options follow, each with its help.
        EXPECT_NE(result.err.find("Usage: amp-image resize "), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("Input file"), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_FALSE(std::filesystem::exists(Output("r.png")));
    }
}

// Linux file names may hold any bytes: one that is no UTF-8 cannot be named through the text
// read of it, so the line is refused and says which argument, with U+FFFD in its place. The
// toolkit read F4 90 80 80 beyond U+10FFFF and asserted ten times, with no message at all.
TEST_F(AmpImageResizeTest, AnArgumentThatIsNoUtf8IsRefusedWithAMessageThatPrints) {
    const char* const hostile[] = {"\xF4\x90\x80\x80", "\xED\xA0\x80", "\xC0\xAF",
                                   "\xE0\x80\xAF",     "\x80",         "\xFF"};
    const std::string hopper = Sample("hopper.jpg");
    for (const char* bytes : hostile) {
        const std::string name = std::string("a") + bytes + ".jpg";
        SCOPED_TRACE(name);
        std::filesystem::copy_file(hopper, Output(name),
                                   std::filesystem::copy_options::overwrite_existing);
        const std::string input = "-i '" + Output(name) + "' -d '" + dir_ + "' ";
        const std::string plain = "-i '" + hopper + "' -d '" + dir_ + "' -f png ";
        for (const std::string& arguments :
             {input + "-f png", plain + "-o '" + name + "'", plain + "-d '" + Output(name) + "'",
              plain + "-f 'p" + bytes + "'", plain + "-w '5" + bytes + "'",
              plain + "-m 'nn" + bytes + "'", plain + "-s '-x" + bytes + "'"}) {
            SCOPED_TRACE(arguments);
            const RunResult result = Run("resize " + arguments);
            EXPECT_EQ(result.status, 2);
            EXPECT_EQ(result.err.rfind("amp-image resize: the argument '", 0), 0u) << result.err;
            EXPECT_NE(result.err.find("\xEF\xBF\xBD"), std::string::npos) << result.err;
            EXPECT_NE(result.err.find("is no UTF-8 text"), std::string::npos) << result.err;
            EXPECT_EQ(result.err.find("assert"), std::string::npos) << result.err;
            EXPECT_TRUE(IsSafeUtf8(result.err)) << "the message prints as UTF-8";
            EXPECT_EQ(result.out, "");
        }
    }
    // A name in UTF-8, however far from ASCII, opens.
    const std::string name = "\xC3\xA9\xE2\x80\xA6\xF4\x8F\xBF\xBF.jpg";
    std::filesystem::copy_file(hopper, Output(name));
    const RunResult result =
        Run("resize -i '" + Output(name) + "' -d '" + dir_ + "' -f png -o r.png -w 50%");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(std::filesystem::exists(Output("r.png")));
}

// A settings string that the parser cannot read changes nothing and says nothing, as in the
// program; "--" as the value of one of its options set off the parser's assertion.
TEST_F(AmpImageResizeTest, ASettingsStringWithADashDashValueChangesNothingAndAssertsNothing) {
    std::ifstream file(std::string(AMP_TEST_DATA_DIR) +
                       "/findings/method-options-value-dashdash.txt");
    const std::string finding{std::istreambuf_iterator<char>(file),
                              std::istreambuf_iterator<char>()};
    ASSERT_EQ(finding, "-in -- --.");
    const std::string input =
        "-test -i '" + Sample("hopper.png") + "' -d '" + dir_ + "' -o s.png -ow -w 50% ";
    for (const std::string& settings :
         {"-s '" + finding + "'", std::string("-m veltrane -s '-de -- --='")}) {
        SCOPED_TRACE(settings);
        const RunResult result = Run("resize " + input + settings);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
    }
}

TEST_F(AmpImageResizeTest, HelpListsTheOptionsAndSucceeds) {
    const RunResult result = Run("resize -?");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("Usage: amp-image resize "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Output directory"), std::string::npos) << result.out;
    EXPECT_EQ(result.err, "");
}

TEST_F(AmpImageResizeTest, TestModeDescribesAndWritesNothing) {
    const RunResult result =
        Run("resize -i '" + Sample("hopper.png") + "' -d '" + dir_ + "' -f png -o t.png -test");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("hopper.png"), std::string::npos) << result.out;
    EXPECT_FALSE(std::filesystem::exists(Output("t.png")));
}

// Found by mutating valid files. Each reads or fails with a message, quickly and without a
// display: the run-length file with its early end loads slowly enough to open the progress.
TEST_F(AmpImageResizeTest, DamagedFilesReadOrFailWithAMessageWithoutADisplay) {
    const struct {
        const char* name;
        int status;
        const char* message;
    } cases[] = {
        {"png-billion-rows.png", 1, "Could not open file"},
        {"bmp-rle8-huge-height.bmp", 1, "File truncated"},
        {"bmp-rle8-slow.bmp", 1, "File truncated"},
        // A width of 2,147,483,647 made the line cache allocate a line of 6.44 GB first; the
        // save now refuses the source lines it would hold before anything is read, by their
        // width (the destination is a million pixels wide).
        {"png-width-2147483647-line-cache.png", 1, "A row of 2147483647 pixels needs"},
        // 6 KB whose frame says 30000 x 30000: the JPEG library invented 2.7 GB of rows.
        {"jpeg-30000x30000-declared.jpg", 1, "File truncated"},
        {"slow-whole-load.bmp", 0, ""},
    };
    const ScopedEnvironmentVariable noDisplay("DISPLAY", nullptr);
    for (const auto& c : cases) {
        const std::string source = std::string(AMP_TEST_DATA_DIR) + "/findings/" + c.name;
        const RunResult result =
            Run("resize -i '" + source + "' -d '" + dir_ + "' -f png -o out.png -w 50% -ow");
        EXPECT_EQ(result.status, c.status) << c.name << ": " << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.name << ": " << result.err;
    }
    EXPECT_EQ(Info(Output("out.png"))["size"], "49 32769");
}

} // namespace

// "-w 1e300" on a small image asked for rows of two billion pixels: PNG and TIFF saves took
// gigabytes and ran on. A side beyond a million pixels counts as a million, as in the window.
// JPEG cannot hold such a side and BMP's headers cannot count such a file: both fail at once
// and leave nothing behind.
TEST_F(AmpImageResizeTest, AbsurdSizesFailAtOnceWhereTheFormatCannotHoldThem) {
    for (const char* width : {"1e300", "2147483647", "99999999999999999999"}) {
        for (const char* format : {"bmp", "jpg"}) {
            SCOPED_TRACE(std::string(width) + " " + format);
            const RunResult result = Run("resize -i '" + Sample("hopper.jpg") + "' -d '" + dir_ +
                                         "' -f " + format + " -o x -w " + width);
            EXPECT_EQ(result.status, 1) << result.err;
            EXPECT_FALSE(result.err.empty());
            EXPECT_EQ(result.err.find("A row of "), std::string::npos) << result.err;
            EXPECT_EQ(LeftBehind(), std::vector<std::string>{});
        }
    }
}

// A million pixels square in PNG or TIFF is written row by row in the memory of a few rows, for
// as long as it takes; stopped, the tool leaves the part file and no target.
TEST_F(AmpImageResizeTest, AMillionPixelsSquareRunsRowByRowUntilStopped) {
    // Enough bytes for the header and the first rows.
    constexpr std::uintmax_t kPartBytes = 1 << 20;
    constexpr auto kLongest = std::chrono::minutes(2);
    for (const char* format : {"png", "tif"}) {
        SCOPED_TRACE(format);
        const std::string target = Output(std::string("x.") + format);
        const std::string part = target + ".part";
        const std::vector<std::string> arguments = {
            tool_, "resize",  "-i", Sample("hopper.jpg"),       "-d", dir_,
            "-f",  format,    "-o", std::string("x.") + format, "-w", "1e300",
            "-m",  "bilinear"};
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, Output("stdout.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, Output("stderr.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, tool_.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);

        const auto deadline = std::chrono::steady_clock::now() + kLongest;
        bool growing = false;
        bool ended = false;
        int status = 0;
        while (!growing && !ended && std::chrono::steady_clock::now() < deadline) {
            std::error_code error;
            const std::uintmax_t bytes = std::filesystem::file_size(part, error);
            growing = !error && bytes >= kPartBytes;
            ended = waitpid(pid, &status, WNOHANG) == pid;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_FALSE(ended) << ReadText(Output("stderr.txt"));
        EXPECT_TRUE(growing) << "the part file did not grow";
        if (!ended) {
            kill(pid, SIGTERM);
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
        }
        EXPECT_FALSE(std::filesystem::exists(target));
        EXPECT_TRUE(std::filesystem::exists(part));
        std::filesystem::remove(part);
    }
}

// An input that cannot be read fails the line whatever the file-exists action: the output is
// named after the input by default, and that name is taken, so "skipped" answered for an image
// that was never read. The one message names the file and what is there instead of an image.
// An empty input name names nothing at all: the line is refused.
TEST_F(AmpImageResizeTest, AnInputThatCannotBeReadFailsWithTheTrueReason) {
    const std::string notes = Output("notes.txt");
    WriteWholeFile(notes, "not an image\n");
    const std::string folder = Output("OUT");
    std::filesystem::create_directory(folder);
    const std::string missing = Output("missing.png");
    const auto cannotOpen = [](const std::string& path, const std::string& reason) {
        return "Could not open file '" + path + "'.\n" + reason + "\n";
    };
    const std::string unrecognised = "Unrecognized file format";
    const std::string isFolder = "This is a folder, not a file.";
    const std::string isDevice = "This is a device or another special file, not an ordinary file.";
    const std::string emptyName = "amp-image resize: the input file name (-i) is empty.\n";
    const struct {
        std::string arguments;
        int status;
        std::string err; // all of it, or for a refused line how it starts
    } cases[] = {
        {"-i '" + notes + "'", 1, cannotOpen(notes, unrecognised)},
        {"-i '" + folder + "'", 1, cannotOpen(folder, isFolder)},
        {"-i /dev/null", 1, cannotOpen("/dev/null", isDevice)},
        {"-i '" + missing + "'", 1, cannotOpen(missing, "The file does not exist.")},
        {"-i '" + notes + "' -ow", 1, cannotOpen(notes, unrecognised)},
        {"-i '" + folder + "' -d '" + folder + "' -f png", 1, cannotOpen(folder, isFolder)},
        {"-i '" + notes + "' -test", 1, cannotOpen(notes, unrecognised)},
        {"--input= -d '" + folder + "'", 2, emptyName},
        {"-i ''", 2, emptyName},
        {"-i '' -d '" + folder + "' -f png", 2, emptyName},
        {"-i '' -d '" + folder + "' -f png -w 50%", 2, emptyName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("resize " + c.arguments);
        const RunResult result = Run("resize " + c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, "") << "nothing was skipped or described";
        if (c.status == 1)
            EXPECT_EQ(result.err, c.err);
        else
            EXPECT_EQ(result.err.rfind(c.err, 0), 0u) << result.err;
        EXPECT_EQ(ReadText(notes), "not an image\n");
        EXPECT_TRUE(std::filesystem::is_empty(folder));
        std::vector<std::string> left = LeftBehind();
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"OUT", "notes.txt"}));
    }
}

namespace {

// The temporary file that resize and convert write before the target is theirs alone: it is
// made new, never through a link nor over anything that already has its name.
class AmpImageTemporaryFileTest : public AmpImageResizeTest {
protected:
    void SetUp() override {
        AmpImageResizeTest::SetUp();
        out_ = Output("out");
        std::filesystem::create_directory(out_);
        occupants_.emplace(dir_);
    }

    // Saves the input into the folder out as name: resize to half the size in the format of
    // the name's extension, overwriting, or convert at the same size.
    RunResult Save(bool convert, const std::string& input, const std::string& name) {
        if (convert)
            return Run("convert '" + input + "' '" + out_ + "/" + name + "'");
        const std::string format = std::filesystem::path(name).extension().string().substr(1);
        return Run("resize -i '" + input + "' -d '" + out_ + "' -f " + format + " -o '" + name +
                   "' -w 50% -ow");
    }
    // The size Save gives a square sample of 128 pixels.
    static const char* SavedSize(bool convert) { return convert ? "128 128" : "64 64"; }
    void EmptyOut() {
        std::filesystem::remove_all(out_);
        std::filesystem::create_directory(out_);
    }
    std::vector<std::string> InOut() const { return SortedNamesIn(out_); }

    std::string out_;
    std::optional<PathOccupants> occupants_;
};

TEST_F(AmpImageTemporaryFileTest, WhateverHasTheTemporaryNameIsLeftAsItWas) {
    for (const bool convert : {false, true}) {
        for (const OccupantCase& c : kOccupantCases) {
            SCOPED_TRACE(std::string(convert ? "convert, " : "resize, ") + c.label);
            const std::string target = out_ + "/x.png";
            occupants_->Place(c.occupant, target + ".part");
            const RunResult result = Save(convert, Sample("hopper.png"), "x.png");
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(result.err, "");
            EXPECT_FALSE(std::filesystem::is_symlink(target));
            EXPECT_EQ(Info(target)["size"], SavedSize(convert));
            occupants_->ExpectUntouched(c.occupant, target + ".part");
            EXPECT_EQ(InOut(), (std::vector<std::string>{"x.png", "x.png.part"}));
            EmptyOut();
        }
    }
}

TEST_F(AmpImageTemporaryFileTest, AnInputOfTheTemporaryNameIsKept) {
    for (const bool convert : {false, true}) {
        SCOPED_TRACE(convert ? "convert" : "resize");
        const std::string input = out_ + "/photo.png.part";
        std::filesystem::copy_file(Sample("hopper.png"), input);
        const RunResult result = Save(convert, input, "photo.png");
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(ReadWholeFile(input), ReadWholeFile(Sample("hopper.png")));
        EXPECT_EQ(Info(out_ + "/photo.png")["size"], SavedSize(convert));
        EXPECT_EQ(InOut(), (std::vector<std::string>{"photo.png", "photo.png.part"}));
        EmptyOut();
    }
}

// A save that fails after its temporary file was made removes that file, and only that file.
TEST_F(AmpImageTemporaryFileTest, AFailedSaveKeepsTheUsersFileOfTheTemporaryName) {
    occupants_->Place(Occupant::File, out_ + "/wide.jpg.part");
    const RunResult wide = Run("resize -i '" + Sample("hopper.png") + "' -d '" + out_ +
                               "' -f jpg -o wide.jpg -w 70000 -h 1");
    EXPECT_EQ(wide.status, 1);
    EXPECT_FALSE(wide.err.empty());
    occupants_->ExpectUntouched(Occupant::File, out_ + "/wide.jpg.part");
    EXPECT_EQ(InOut(), std::vector<std::string>{"wide.jpg.part"});

    // TGA holds no 32-bit bitfield pixels: the encoder refuses them when it begins.
    occupants_->Place(Occupant::File, out_ + "/x.tga.part");
    const RunResult refused =
        Run("convert '" + Sample("bmpsuite/good/rgb32bf.bmp") + "' '" + out_ + "/x.tga'");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "Unknown image type\n");
    occupants_->ExpectUntouched(Occupant::File, out_ + "/x.tga.part");
    EXPECT_EQ(InOut(), (std::vector<std::string>{"wide.jpg.part", "x.tga.part"}));
}

// Found by a reliability run: a save refused at its end, as the target may not be replaced (a
// read-only file, a folder), kept its whole temporary file, and each retry added another.
TEST_F(AmpImageTemporaryFileTest, ASaveRefusedAtItsEndLeavesNothingBehind) {
    const std::string kept = out_ + "/kept.png";
    WriteWholeFile(kept, "old");
    ::chmod(kept.c_str(), 0444);
    std::filesystem::create_directory(out_ + "/folder.png");
    for (const bool convert : {false, true}) {
        for (const char* name : {"kept.png", "folder.png"}) {
            for (const char* run : {"first", "again"}) {
                SCOPED_TRACE(std::string(convert ? "convert to " : "resize to ") + name + ", " +
                             run);
                const RunResult result = Save(convert, Sample("hopper.png"), name);
                EXPECT_EQ(result.status, 1);
                EXPECT_EQ(result.err, "Unable to remove the file '" + out_ + "/" + name + "'.\n");
                EXPECT_EQ(InOut(), (std::vector<std::string>{"folder.png", "kept.png"}));
            }
        }
    }
    EXPECT_EQ(ReadWholeFile(kept), "old");
    EXPECT_TRUE(std::filesystem::is_empty(out_ + "/folder.png"));
}

// A name of 255 bytes is as long as the folder allows: the temporary file takes a shorter one,
// and the JPEG's metadata arrives too.
TEST_F(AmpImageTemporaryFileTest, ATargetOfTheLongestNameIsSaved) {
    for (const bool convert : {false, true}) {
        SCOPED_TRACE(convert ? "convert" : "resize");
        const std::string name = std::string(251, 'n') + ".png";
        const RunResult result = Save(convert, Sample("hopper.png"), name);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(Info(out_ + "/" + name)["size"], SavedSize(convert));
        EXPECT_EQ(InOut(), std::vector<std::string>{name});
        EmptyOut();
    }
    const std::string jpeg = std::string(251, 'e') + ".jpg";
    const RunResult result = Save(false, Sample("exif-72dpi-int.jpg"), jpeg);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(Info(out_ + "/" + jpeg)["exif"], "0");
    EXPECT_EQ(InOut(), std::vector<std::string>{jpeg});
}

// convert says which file it could not make and why, as resize does.
TEST_F(AmpImageTemporaryFileTest, ConvertNamesTheFileItCannotMakeWithTheSystemsReason) {
    const ScopedEnvironmentVariable messages("LC_ALL", "C");
    WriteWholeFile(Output("afile"), "x");
    const std::string target = Output("afile") + "/x.png";
    const RunResult result = Run("convert '" + Sample("hopper.jpg") + "' '" + target + "'");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Unable to create the file '" + target + "': Not a directory.\n");
    EXPECT_EQ(ReadWholeFile(Output("afile")), "x");
}

// Every file the program saves is named in UTF-8; other bytes would name another file.
TEST_F(AmpImageTemporaryFileTest, ConvertRefusesAnOutputNameThatIsNoUtf8) {
    const RunResult result =
        Run("convert '" + Sample("hopper.png") + "' \"$(printf '" + out_ + "/x\\377.png')\"");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "The output's name is no UTF-8 text\n");
    EXPECT_EQ(InOut(), std::vector<std::string>{});
}

} // namespace
