#include "app/BatchFile.h"

#include "support/DialogExpectations.h"
#include "support/ErrorRecorder.h"
#include "support/GermanLocale.h"
#include "support/ToolkitAssertsFail.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>

namespace {

// Reads a written file the way any program using the toolkit's file configuration would.
std::unique_ptr<wxFileConfig> OpenText(const std::string& text) {
    wxMemoryInputStream in(text.data(), text.size());
    auto config = std::make_unique<wxFileConfig>(in);
    config->SetExpandEnvVars(false);
    return config;
}

wxString ReadEntry(wxFileConfig& config, const wxString& key) {
    wxString value;
    EXPECT_TRUE(config.Read(key, &value)) << key;
    return value;
}

std::string FileOf(const std::string& version, const std::string& rest = std::string()) {
    return "Version=" + version + "\n" + rest;
}

BatchFileContents Parsed(const std::string& text) {
    BatchFileContents contents;
    EXPECT_EQ(ParseBatchFile(text, contents), BatchFileStatus::Read) << text;
    return contents;
}

} // namespace

TEST(BatchFile, WritesVersionPathFormatItemsAndSettings) {
    BatchFileContents contents;
    contents.commands = {"-i \"/a/one.png\" -w 50%", "-i \"/b/two.bmp\""};
    contents.settings.outputFolder = wxString("/out/resized");
    contents.settings.createSubfolders = true;
    contents.settings.outputFormat = wxString("png");
    contents.settings.fileExistsAction = kFileExistsUniqueName;
    const std::string text = FormatBatchFile(contents);

    EXPECT_NE(text.find("Version=1.1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("PathFormat=unix\n"), std::string::npos) << text;
    std::unique_ptr<wxFileConfig> config = OpenText(text);
    EXPECT_EQ(ReadEntry(*config, "/Items/Item0/Cmd"), contents.commands[0]);
    EXPECT_EQ(ReadEntry(*config, "/Items/Item1/Cmd"), contents.commands[1]);
    EXPECT_FALSE(config->Exists("/Items/Item2"));
    EXPECT_EQ(ReadEntry(*config, "/Settings/Output Folder"), "/out/resized");
    EXPECT_EQ(ReadEntry(*config, "/Settings/Create Subfolders"), "1");
    EXPECT_EQ(ReadEntry(*config, "/Settings/Output Format"), "png");
    EXPECT_EQ(ReadEntry(*config, "/Settings/File Exists Action"), "Unique Name");
}

TEST(BatchFile, ReadsVersionsUpToItsOwnAndRefusesNewerOnes) {
    const struct {
        const char* text;
        BatchFileStatus status;
    } cases[] = {
        {"PathFormat=unix\n", BatchFileStatus::NoVersion},
        {"", BatchFileStatus::NoVersion},
        {"Version=\n", BatchFileStatus::NoVersion},
        {"Version=one\n", BatchFileStatus::NoVersion},
        {"Version=1,1\n", BatchFileStatus::NoVersion},
        {"Version=1.1beta\n", BatchFileStatus::NoVersion},
        {"Version=nan\n", BatchFileStatus::NoVersion},
        {"[Settings]\nVersion=1.1\n", BatchFileStatus::NoVersion},
        {"Version=1.0\n", BatchFileStatus::Read},
        {"Version=1\n", BatchFileStatus::Read},
        {"Version=1.1\n", BatchFileStatus::Read},
        {"Version=1.10\n", BatchFileStatus::Read},
        {"Version=0.5\n", BatchFileStatus::Read},
        {"Version=1.2\n", BatchFileStatus::NewerVersion},
        {"Version=1.11\n", BatchFileStatus::NewerVersion},
        {"Version=2\n", BatchFileStatus::NewerVersion},
    };
    for (const auto& c : cases) {
        BatchFileContents contents;
        EXPECT_EQ(ParseBatchFile(c.text, contents), c.status) << c.text;
    }
}

TEST(BatchFile, ReadsUnixPathsOnlyWhenNamedSoAndNativeOnesWhenUnnamed) {
    const struct {
        const char* line;
        wxPathFormat format;
    } cases[] = {
        {"", wxPATH_NATIVE},
        {"PathFormat=unix\n", wxPATH_UNIX},
        {"PathFormat=win\n", wxPATH_WIN},
        {"PathFormat=mac\n", wxPATH_WIN},
        {"PathFormat=Unix\n", wxPATH_WIN},
        {"PathFormat=\n", wxPATH_WIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parsed(FileOf("1.1", c.line)).pathFormat, c.format) << c.line;
}

TEST(BatchFile, ItemsEndAtTheFirstMissingGroupOrCommand) {
    const struct {
        const char* items;
        std::vector<wxString> commands;
    } cases[] = {
        {"[Items/Item0]\nCmd=a\n[Items/Item2]\nCmd=c\n", {"a"}},
        {"[Items/Item1]\nCmd=b\n", {}},
        {"[Items/Item0]\nCmd=a\n[Items/Item1]\nOther=b\n[Items/Item2]\nCmd=c\n", {"a"}},
        {"[Items/Item0]\nCmd=a\n[Items/Item1]\nCmd=b\n[Items/Item2]\nCmd=c\n", {"a", "b", "c"}},
        // An entry of the item's name counts as its group being there, but holds no command.
        {"[Items]\nItem0=x\n", {}},
        {"[Items/Item0]\nCmd=\n", {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parsed(FileOf("1.1", c.items)).commands, c.commands) << c.items;
}

TEST(BatchFile, FileExistsActionNamesAreExact) {
    const struct {
        const char* name;
        bool known;
        FileExistsAction action;
    } cases[] = {
        {"Skip", true, kFileExistsSkip},
        {"Unique Name", true, kFileExistsUniqueName},
        {"Overwrite", true, kFileExistsOverwrite},
        {"skip", false, 0},
        {"OVERWRITE", false, 0},
        {"Unique name", false, 0},
        {"2", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        const BatchFileContents contents =
            Parsed(FileOf("1.1", std::string("[Settings]\nFile Exists Action=") + c.name + "\n"));
        ASSERT_EQ(contents.settings.fileExistsAction.has_value(), c.known) << c.name;
        if (c.known) {
            EXPECT_EQ(*contents.settings.fileExistsAction, c.action) << c.name;
            EXPECT_EQ(FileExistsActionName(c.action), c.name);
        }
    }
}

TEST(BatchFile, SettingsMissingFromTheFileStayUnset) {
    const BatchFileContents contents = Parsed(FileOf("1.0"));
    EXPECT_FALSE(contents.settings.outputFolder);
    EXPECT_FALSE(contents.settings.createSubfolders);
    EXPECT_FALSE(contents.settings.outputFormat);
    EXPECT_FALSE(contents.settings.fileExistsAction);

    const BatchFileContents unreadable =
        Parsed(FileOf("1.0", "[Settings]\nCreate Subfolders=yes please\n"));
    EXPECT_FALSE(unreadable.settings.createSubfolders);
}

// File names are free text: quotes, backslashes, blanks at the ends, "=" and what would
// look like environment variables all come back as written.
TEST(BatchFile, TextsComeBackAsWritten) {
    BatchFileContents contents;
    contents.commands = {"-i \"/photos/$HOME/a \\\"b\\\".png\"", "-i \"/p/%PATH%/${USER}.jpg\"",
                         "  -i x=y  ", wxString::FromUTF8("-i \"/Fotos/Größe ½.png\"")};
    contents.settings.outputFolder = wxString("/out/$HOME/[x]");
    contents.settings.outputFormat = wxString("tif");
    contents.settings.createSubfolders = false;
    contents.settings.fileExistsAction = kFileExistsOverwrite;

    const BatchFileContents read = Parsed(FormatBatchFile(contents));
    EXPECT_EQ(read.commands, contents.commands);
    EXPECT_EQ(read.settings.outputFolder, contents.settings.outputFolder);
    EXPECT_EQ(read.settings.outputFormat, contents.settings.outputFormat);
    EXPECT_EQ(read.settings.createSubfolders, std::optional<bool>(false));
    EXPECT_EQ(read.settings.fileExistsAction,
              std::optional<FileExistsAction>(kFileExistsOverwrite));
    EXPECT_EQ(read.pathFormat, wxPATH_UNIX);
}

TEST(BatchFile, WritesAndReadsTheSameUnderACommaLocale) {
    GermanLocale german;
    ASSERT_TRUE(german.Active()) << "the de_DE.UTF-8 locale is missing";
    BatchFileContents contents;
    contents.commands = {"-i \"/a.png\" -w 12.5% -res 300.25dpi"};
    contents.settings.createSubfolders = true;
    const std::string text = FormatBatchFile(contents);
    EXPECT_NE(text.find("Version=1.1\n"), std::string::npos) << text;
    const BatchFileContents read = Parsed(text);
    EXPECT_EQ(read.commands, contents.commands);
    EXPECT_EQ(read.settings.createSubfolders, std::optional<bool>(true));

    BatchFileContents newer;
    EXPECT_EQ(ParseBatchFile(FileOf("1.2"), newer), BatchFileStatus::NewerVersion);
    EXPECT_EQ(ParseBatchFile(FileOf("1,0"), newer), BatchFileStatus::NoVersion);
}

TEST(BatchFile, DialogFilterAndExtension) {
    EXPECT_EQ(GetBatchFileFilter(), "Ampliform Batch (*.amb;*.vlb)|*.amb;*.vlb");
    const struct {
        const char* typed;
        const char* saved;
    } cases[] = {
        {"/b/run", "/b/run.amb"},         {"/b/run.amb", "/b/run.amb"},
        {"/b/run.AMB", "/b/run.AMB"},     {"/b/run.vlb", "/b/run.vlb"},
        {"/b/run.txt", "/b/run.txt.amb"}, {"/b/my.batch/run", "/b/my.batch/run.amb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithBatchFileExtension(c.typed), c.saved) << c.typed;
}

// Batch files come from anywhere: damaged or foreign text is read as far as it makes sense,
// and text the toolkit's reader makes no sense of is only never harmful.
TEST(BatchFile, DamagedTextIsReadWithoutHarm) {
    const struct {
        std::string text;
        std::optional<BatchFileStatus> status; // none: whatever the reader makes of it
        size_t commands;
    } cases[] = {
        {std::string("Version=1.1\n[Items/Item0\nCmd=a\n"), BatchFileStatus::Read, 0},
        {std::string("Version=1.1\n[Items/Item0]\nCmd=\xff\xfe\x80 \xc3\n"), BatchFileStatus::Read,
         1},
        {std::string("\xef\xbb\xbfVersion=1.1\n"), BatchFileStatus::Read, 0},
        {std::string("Version=1.1\r\n[Items/Item0]\r\nCmd=a\r\n"), BatchFileStatus::Read, 1},
        {std::string("Version=1.1\n[Items/Item0]\nCmd=") + std::string(1 << 20, 'x') + "\n",
         BatchFileStatus::NotABatch, 0},
        {std::string(4096, '['), BatchFileStatus::NoVersion, 0},
        {std::string("Version=1e999\n"), BatchFileStatus::NoVersion, 0},
        {std::string("Version=-1e999\n"), BatchFileStatus::NoVersion, 0},
        {std::string("Version=1.1\0\n[Items/Item0]\nCmd=a\0b\n", 34), std::nullopt, 0},
        {std::string("Version=1.1\n[Items/Item0]]\nCmd=a\n"), std::nullopt, 0},
        {std::string("=\n[\n]\n==\n[[]]\n\\\n\"\nVersion=1.1\n"), std::nullopt, 0},
        {std::string("Version=\"1.1\n"), std::nullopt, 0},
        {std::string("Version=1.1\n=\n[Items/Item0]\n = x\nCmd=a\n"), BatchFileStatus::Read, 1},
        {std::string("Version=1.1\n[Items/Item0]\nCmd=a\n[Items/Item0]\nCmd=b\n"),
         BatchFileStatus::Read, 1},
    };
    wxLogNull quiet;
    ToolkitAssertsFail assertsFail;
    for (const auto& c : cases) {
        BatchFileContents contents;
        const BatchFileStatus status = ParseBatchFile(c.text, contents);
        if (!c.status)
            continue;
        EXPECT_EQ(status, *c.status) << c.text.substr(0, 40);
        EXPECT_EQ(contents.commands.size(), c.commands) << c.text.substr(0, 40);
    }
}

TEST(BatchFile, TheSyntaxOfDamagedLinesIsNotReportedLineByLine) {
    // The reader's own messages name the file; the toolkit's name none ("file ''") and would
    // come after them, one per damaged line.
    const std::string cases[] = {
        std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
        "Version=1.1\n[Items/Item0\nCmd=a\n",
        "Version=1.1\n=\n[Items/Item0]\n = x\nCmd=a\n",
    };
    for (size_t index = 0; index < std::size(cases); ++index) {
        ErrorRecorder recorder;
        BatchFileContents contents;
        ParseBatchFile(cases[index], contents);
        EXPECT_TRUE(recorder.errors.empty()) << "case " << index << ": " << recorder.errors.front();
    }
}

// Bytes beyond the last code point read as a character that no text can be written with: the
// saved batch lost the line holding them, and with it an item or the output folder.
TEST(BatchFile, TextThatCannotBeWrittenBackIsReadAsTheReplacementCharacter) {
    std::ifstream file(std::string(AMP_TEST_DATA_DIR) +
                           "/findings/batch-cmd-beyond-unicode-save-loses-items.amb",
                       std::ios::binary);
    const std::string found((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    ASSERT_FALSE(found.empty());
    const std::string beyond = "\xF4\xA4\xAC\x9A";
    std::string inFolder = found;
    inFolder.replace(inFolder.find("/out"), 4, "/o" + beyond + "t");
    const wxString replaced = wxString::FromUTF8("\xEF\xBF\xBD");
    const struct {
        const char* name;
        std::string text;
        wxString firstCommand;
        wxString outputFolder;
    } cases[] = {
        {"in a command", found, "-i \"a" + replaced + ".jpg\" -w 50%", "/out"},
        {"in the output folder", inFolder, "-i \"a" + replaced + ".jpg\" -w 50%",
         "/o" + replaced + "t"},
    };
    ToolkitAssertsFail assertsFail;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BatchFileContents read = Parsed(c.text);
        ASSERT_EQ(read.commands.size(), 2u);
        EXPECT_EQ(read.commands[0], c.firstCommand);
        EXPECT_EQ(read.settings.outputFolder, std::optional<wxString>(c.outputFolder));
        const BatchFileContents again = Parsed(FormatBatchFile(read));
        EXPECT_EQ(again.commands, read.commands);
        EXPECT_EQ(again.settings.outputFolder, read.settings.outputFolder);
        EXPECT_EQ(again.settings.outputFormat, read.settings.outputFormat);
    }
}

// The toolkit's reader ends the text at a NUL byte: what follows, items included, was dropped
// without a word.
TEST(BatchFile, AFileHoldingANulByteIsNotText) {
    const std::string cases[] = {
        std::string("Version=1.1\n\0[Items/Item0]\nCmd=-i a.png\n", 40),
        std::string("Version=1.1\n[Items/Item0]\nCmd=-i a.png\n[Items/Item1]\nCmd=-i b\0.png\n",
                    67),
        std::string("\0", 1),
    };
    for (const std::string& text : cases) {
        BatchFileContents contents;
        EXPECT_EQ(ParseBatchFile(text, contents), BatchFileStatus::NotText);
        EXPECT_TRUE(contents.commands.empty());
    }
}

// The toolkit's reader takes time growing with the square of the lines: a file of millions of
// items, well inside the size limit, took minutes. Every line that is a group or an entry
// counts; blank lines and comments do not.
TEST(BatchFile, MoreItemsThanABatchHoldsAreRefusedBeforeTheTextIsRead) {
    const auto batchOf = [](int items, const std::string& between) {
        std::string text = "Version=1.1\nPathFormat=unix\n";
        for (int i = 0; i < items; ++i)
            text += "[Items/Item" + std::to_string(i) + "]\r\nCmd=-i x.png\n" + between;
        return text + "[Settings]\nOutput Format=png\n";
    };
    BatchFileContents full;
    EXPECT_EQ(ParseBatchFile(batchOf(kMostBatchItems, "\n ; note\n\t# note\n"), full),
              BatchFileStatus::Read);
    EXPECT_EQ(full.commands.size(), static_cast<size_t>(kMostBatchItems));
    const struct {
        std::string text;
        const char* name;
    } refused[] = {
        {batchOf(kMostBatchItems + 40, ""), "forty items more"},
        {batchOf(kMostBatchItems + 10, ""), "ten items more, within the lines' bound"},
        {batchOf(kMostBatchItems, "\rx=1\r"), "an entry after every item, ending in CR"},
    };
    for (const auto& c : refused) {
        BatchFileContents contents;
        EXPECT_EQ(ParseBatchFile(c.text, contents), BatchFileStatus::TooManyItems) << c.name;
        EXPECT_TRUE(contents.commands.empty()) << c.name;
    }
}

namespace {

// The text of a batch of one item with `lines` lines of `line` after it, as the reliability
// run's generator wrote it.
std::string OneItemThenLines(size_t lines, const std::string& line) {
    std::string text = "Version=1.1\nPathFormat=unix\n[Items/Item0]\nCmd=-i \"a.jpg\" -w 50%\n";
    for (size_t i = 0; i < lines; ++i)
        text += line;
    return text;
}

std::string GroupPathOf(size_t levels) {
    std::string path = "a";
    for (size_t i = 1; i < levels; ++i)
        path += "/a";
    return path;
}

} // namespace

// Found by a reliability run: one group line nesting 300,000 groups overflowed the stack when
// the toolkit's reader freed them. A batch's groups are two levels deep ("/Items/Item0",
// "/Settings"); deeper ones are refused before the reader sees the text, however the reader
// would find the line to be a group's.
TEST(BatchFile, GroupsNestedDeeperThanABatchsAreRefusedBeforeTheTextIsRead) {
    const std::string item = "[Items/Item0]\nCmd=-i a.jpg\n";
    const struct {
        std::string groupLine;
        BatchFileStatus status;
    } cases[] = {
        {"[Items/Item0]", BatchFileStatus::Read},
        {"[/Items/Item0/]", BatchFileStatus::Read},
        {"[Items//Item0]", BatchFileStatus::Read},
        {"[Settings]", BatchFileStatus::Read},
        {"[a/b]/c/d", BatchFileStatus::Read},
        {"Cmd=[a/b/c]", BatchFileStatus::Read},
        {"a/b/c/d=1", BatchFileStatus::Read},
        {"[Items/Item0/x]", BatchFileStatus::NotABatch},
        {"[a\\/b\\/c]", BatchFileStatus::NotABatch},
        {"[a/b\\]/c]", BatchFileStatus::NotABatch},
        {" \t\v\f[a/b/c]", BatchFileStatus::NotABatch},
        {"\xe3\x80\x80[a/b/c]", BatchFileStatus::NotABatch},
        {"[" + GroupPathOf(3) + "]", BatchFileStatus::NotABatch},
        {"[" + GroupPathOf(16000) + "]", BatchFileStatus::NotABatch},
        {"[" + GroupPathOf(300000) + "/]", BatchFileStatus::NotABatch},
    };
    for (const auto& c : cases) {
        const std::string text = "Version=1.1\nPathFormat=unix\n" + c.groupLine + "\nx=1\n" + item;
        BatchFileContents contents;
        EXPECT_EQ(ParseBatchFile(text, contents), c.status) << c.groupLine.substr(0, 40);
        EXPECT_EQ(contents.commands.size(), c.status == BatchFileStatus::Read ? 1u : 0u)
            << c.groupLine.substr(0, 40);
    }
}

// Found by a reliability run: blank and comment lines did not count against the bound of a
// batch's lines, yet the toolkit's reader keeps every one: millions of them took minutes and
// gigabytes. Every line counts now, with room for a blank line and comments beside each item.
TEST(BatchFile, AFloodOfBlankOrCommentLinesIsRefusedBeforeTheTextIsRead) {
    const struct {
        const char* name;
        std::string text;
        BatchFileStatus status;
    } cases[] = {
        {"comment lines", OneItemThenLines(200000, ";\n"), BatchFileStatus::NotABatch},
        {"hash comment lines", OneItemThenLines(200000, "# c\n"), BatchFileStatus::NotABatch},
        {"blank lines", OneItemThenLines(200000, " \t\n"), BatchFileStatus::NotABatch},
        {"empty lines ending in CR", OneItemThenLines(200000, "\r"), BatchFileStatus::NotABatch},
        {"a hundred thousand comment lines", OneItemThenLines(100000, ";\n"),
         BatchFileStatus::Read},
        {"a hundred thousand CR LF pairs, a line each", OneItemThenLines(100000, "\r\n"),
         BatchFileStatus::Read},
    };
    for (const auto& c : cases) {
        BatchFileContents contents;
        EXPECT_EQ(ParseBatchFile(c.text, contents), c.status) << c.name;
        EXPECT_EQ(contents.commands.size(), c.status == BatchFileStatus::Read ? 1u : 0u) << c.name;
    }
}

// Found by a reliability run: one command of 60 MB took 20 s and 1.9 GB. An item line holds a
// file path and its options; a line of more than 32 KB is none, nor a file larger than 20,000
// items of 400 bytes each.
TEST(BatchFile, LinesAndTextsLongerThanABatchHoldsAreRefused) {
    constexpr size_t kLongestLine = size_t{32} << 10;
    const std::string head = "Version=1.1\nPathFormat=unix\n[Items/Item0]\n";
    const auto commandLineOf = [](size_t bytes) { return "Cmd=" + std::string(bytes - 4, 'x'); };
    std::string largeBatch = "Version=1.1\nPathFormat=unix\n";
    for (int i = 0; i < kMostBatchItems; ++i)
        largeBatch +=
            "[Items/Item" + std::to_string(i) + "]\nCmd=-i \"" + std::string(420, 'p') + ".jpg\"\n";
    const struct {
        const char* name;
        std::string text;
        BatchFileStatus status;
    } cases[] = {
        {"a command line as long as a line may be", head + commandLineOf(kLongestLine) + "\n",
         BatchFileStatus::Read},
        {"a command line a byte longer", head + commandLineOf(kLongestLine + 1) + "\n",
         BatchFileStatus::NotABatch},
        {"a long line at the end, without a line break", head + commandLineOf(kLongestLine + 1),
         BatchFileStatus::NotABatch},
        {"a long comment", OneItemThenLines(1, ";" + std::string(kLongestLine, 'c') + "\n"),
         BatchFileStatus::NotABatch},
        {"a long output folder",
         head + "Cmd=-i a\n[Settings]\nOutput Folder=/" + std::string(kLongestLine, 'o') + "\n",
         BatchFileStatus::NotABatch},
        // Written again, each tab takes two bytes: the saved batch would not open.
        {"a command that saves longer than a line may be",
         head + "Cmd=x" + std::string(kLongestLine / 2, '\t') + "x\n", BatchFileStatus::NotABatch},
        {"20,000 items of some 450 bytes, 9 MB", largeBatch, BatchFileStatus::NotABatch},
    };
    for (const auto& c : cases) {
        BatchFileContents contents;
        EXPECT_EQ(ParseBatchFile(c.text, contents), c.status) << c.name;
        EXPECT_EQ(contents.commands.size(), c.status == BatchFileStatus::Read ? 1u : 0u) << c.name;
    }
}
