#include "app/BatchFile.h"

#include "framework/DecimalNumber.h"
#include "framework/LayoutDirection.h"
#include "framework/OutsideText.h"
#include "framework/Translations.h"
#include "imagelib/FileSys.h"
#include "imagelib/MemFile.h"

#include <cstring>
#include <memory>
#include <wx/debug.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>

namespace {

constexpr const char* kVersionKey = "/Version";
constexpr const char* kPathFormatKey = "/PathFormat";
constexpr const char* kItemGroupFormat = "/Items/Item%u";
constexpr const char* kCommandKey = "Cmd";
constexpr const char* kOutputFolderKey = "/Settings/Output Folder";
constexpr const char* kCreateSubfoldersKey = "/Settings/Create Subfolders";
constexpr const char* kOutputFormatKey = "/Settings/Output Format";
constexpr const char* kFileExistsActionKey = "/Settings/File Exists Action";

// The newest format this program reads; files are written in it.
constexpr const char* kBatchFileVersion = "1.1";

constexpr const char* kUnixPathFormatName = "unix";
constexpr const char* kWindowsPathFormatName = "win";
constexpr const char* kMacPathFormatName = "mac";

// A batch file's lines: an item line holds one file path (at most 4,096 bytes here), which
// the command line's quoting and then the file's own escaping may each double, and its
// options, a few hundred bytes more. Longer lines are none a batch holds.
constexpr size_t kLongestBatchLineBytes = size_t{32} << 10;
// The toolkit's reader keeps every line of the text, blank and comment lines too, and takes a
// second or two over a few megabytes: the text of 20,000 items of 400 bytes each fits, and
// larger files are no batch files. Reading one whole would only exhaust the memory.
constexpr int64_t kLargestBatchFileBytes = int64_t{8} << 20;
constexpr int64_t kCopyChunkBytes = int64_t{64} << 10;

const char* const kFileExistsActionNames[] = {"Skip", "Unique Name", "Overwrite"};

// Each item takes a group line and its command; the version, the path format and the settings
// take a few more, and a person may have added some.
constexpr size_t kLinesPerItem = 2;
constexpr size_t kLinesBesideItems = 64;
constexpr size_t kMostBatchLines = kMostBatchItems * kLinesPerItem + kLinesBesideItems;
// Every line counts against this bound, blank and comment lines included: room for a blank
// line and a comment or two beside every group and entry a batch holds.
constexpr size_t kMostBatchTextLines = kMostBatchLines * 4;
// A batch's groups are "/Items/Item0" and "/Settings". The toolkit frees nested groups by
// recursion, so a group path thousands of levels deep would overflow the stack.
constexpr size_t kDeepestBatchGroup = 2;

wxString PathFormatName(wxPathFormat format) {
    switch (wxFileName::GetFormat(format)) {
    case wxPATH_MAC:
        return kMacPathFormatName;
    case wxPATH_WIN:
        return kWindowsPathFormatName;
    default:
        return kUnixPathFormatName;
    }
}

// Files of other systems name their format; anything but "unix" is read as Windows paths.
wxPathFormat PathFormatOfName(const wxString& name) {
    return name == kUnixPathFormatName ? wxPATH_UNIX : wxPATH_WIN;
}

wxString ItemGroup(unsigned index) {
    return wxString::Format(kItemGroupFormat, index);
}

// File names may hold "$" or "%": the stored texts are taken as written, never as
// references to environment variables.
void KeepTextsAsWritten(wxFileConfig& config) {
    config.SetExpandEnvVars(false);
}

void WriteSettings(wxFileConfig& config, const BatchFileSettings& settings) {
    if (settings.outputFolder)
        config.Write(kOutputFolderKey, *settings.outputFolder);
    if (settings.createSubfolders)
        config.Write(kCreateSubfoldersKey, *settings.createSubfolders);
    if (settings.outputFormat)
        config.Write(kOutputFormatKey, *settings.outputFormat);
    if (settings.fileExistsAction)
        config.Write(kFileExistsActionKey, FileExistsActionName(*settings.fileExistsAction));
}

// Whether the toolkit's reader keeps the line as a group or an entry: it is not blank and
// not a comment.
bool IsSettingLine(const std::string& text, size_t begin, size_t end) {
    const size_t first = text.find_first_not_of(" \t", begin);
    return first < end && text[first] != ';' && text[first] != '#';
}

// Whether the line opens a group. The reader skips white space before it, which for it may
// include characters beyond ASCII: every byte beyond ASCII is skipped here as well, so that no
// group line goes unseen.
bool IsGroupLine(const std::string& text, size_t begin, size_t end) {
    size_t at = begin;
    while (at < end && (text[at] == ' ' || text[at] == '\t' || text[at] == '\v' ||
                        text[at] == '\f' || static_cast<unsigned char>(text[at]) >= 0x80))
        ++at;
    return at < end && text[at] == '[';
}

// The levels of the group path a group line opens, counted as the reader splits it: the parts
// between "/" that are not empty, up to the closing "]". "\" makes the next character plain,
// but an escaped "/" still separates once the name is unescaped.
size_t GroupDepth(const std::string& text, size_t begin, size_t end) {
    size_t depth = 0;
    bool inPart = false;
    for (size_t at = text.find('[', begin) + 1; at < end; ++at) {
        char character = text[at];
        if (character == '\\') {
            if (++at == end)
                break;
            character = text[at];
        } else if (character == ']') {
            break;
        }
        if (character == '/') {
            inPart = false;
        } else if (!inPart) {
            inPart = true;
            ++depth;
        }
    }
    return depth;
}

// Checks the text against what a batch holds before the toolkit's reader sees it: that reader
// keeps every line, blank and comment lines too, and frees nested groups by recursion. Lines
// end at CR, LF or both, as the reader splits them.
BatchFileStatus CheckTextShape(const std::string& text) {
    if (text.size() > static_cast<size_t>(kLargestBatchFileBytes))
        return BatchFileStatus::NotABatch;
    size_t lines = 0;
    size_t settingLines = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = text.size();
        if (IsSettingLine(text, at, end) && ++settingLines > kMostBatchLines)
            return BatchFileStatus::TooManyItems;
        if (end - at > kLongestBatchLineBytes || ++lines > kMostBatchTextLines)
            return BatchFileStatus::NotABatch;
        if (IsGroupLine(text, at, end) && GroupDepth(text, at, end) > kDeepestBatchGroup)
            return BatchFileStatus::NotABatch;
        at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return BatchFileStatus::Read;
}

std::vector<wxString> ReadCommands(wxFileConfig& config) {
    std::vector<wxString> commands;
    wxString command;
    for (unsigned index = 0; config.Exists(ItemGroup(index)); ++index) {
        if (!config.Read(ItemGroup(index) + "/" + kCommandKey, &command))
            break;
        // The reader decodes four-byte sequences beyond the last code point, and surrogates,
        // which no text can be written back with: a saved batch would lose the line.
        commands.push_back(ConvertibleText(command));
    }
    return commands;
}

BatchFileSettings ReadSettings(wxFileConfig& config) {
    BatchFileSettings settings;
    wxString text;
    if (config.Read(kOutputFolderKey, &text))
        settings.outputFolder = ConvertibleText(text);
    bool flag = false;
    if (config.Read(kCreateSubfoldersKey, &flag))
        settings.createSubfolders = flag;
    if (config.Read(kOutputFormatKey, &text))
        settings.outputFormat = ConvertibleText(text);
    FileExistsAction action = kFileExistsSkip;
    if (config.Read(kFileExistsActionKey, &text) && FindFileExistsAction(text, action))
        settings.fileExistsAction = action;
    return settings;
}

// Whether the writer may take the character for white space; every character beyond ASCII
// is taken to be.
bool MayBeSpace(wxUniChar character) {
    return character == ' ' || character == '\t' || character == '\n' || character == '\r' ||
           character == '\v' || character == '\f' || !character.IsAscii();
}

// The bytes of the line the writer makes of an entry: the file's escaping puts a "\" before
// line breaks, tabs and backslashes, and quotes a text that begins or ends with white space or
// begins with a quote, escaping the quotes inside it; a text read may come out longer.
size_t WrittenLineBytes(const char* key, const wxString& text) {
    const bool quoted =
        !text.empty() && (MayBeSpace(text[0]) || text[0] == '"' || MayBeSpace(text.Last()));
    size_t added = quoted ? 2 : 0;
    for (const wxUniChar character : text) {
        if (character == '\\' || character == '\t' || character == '\n' || character == '\r' ||
            (quoted && character == '"'))
            ++added;
    }
    return std::strlen(key) + 1 + text.utf8_str().length() + added;
}

// Whether the contents read come out as a file that opens again: within the bounds of a line
// and of the whole text.
bool WritesWithinBounds(const BatchFileContents& contents) {
    constexpr size_t kGroupLineBytes = 24;   // "[Items/Item4294967295]"
    constexpr size_t kOtherLinesBytes = 256; // the version, the path format, the other settings
    size_t total = kOtherLinesBytes;
    const auto fits = [&total](const char* key, const wxString& text) {
        const size_t bytes = WrittenLineBytes(key, text);
        total += kGroupLineBytes + bytes + 1;
        return bytes <= kLongestBatchLineBytes;
    };
    for (const wxString& command : contents.commands) {
        if (!fits(kCommandKey, command))
            return false;
    }
    // The settings' keys are counted with their group's path, a few bytes more than written.
    const BatchFileSettings& settings = contents.settings;
    if ((settings.outputFolder && !fits(kOutputFolderKey, *settings.outputFolder)) ||
        (settings.outputFormat && !fits(kOutputFormatKey, *settings.outputFormat)))
        return false;
    return total <= static_cast<size_t>(kLargestBatchFileBytes);
}

// The toolkit's reader checks its own state with assertions that lines a person or another
// program wrote can set off (an entry without a name, a group named twice), and goes on
// reading correctly after them. A damaged file must not put an assertion box in front of
// the user, so they are passed over while a file is read.
class ReaderAssertionsPassedOver {
public:
    ReaderAssertionsPassedOver() : previous_(wxSetAssertHandler(&PassOver)) {}
    ~ReaderAssertionsPassedOver() { wxSetAssertHandler(previous_); }
    ReaderAssertionsPassedOver(const ReaderAssertionsPassedOver&) = delete;
    ReaderAssertionsPassedOver& operator=(const ReaderAssertionsPassedOver&) = delete;

private:
    static void PassOver(const wxString&, int, const wxString&, const wxString&, const wxString&) {}

    wxAssertHandler_t previous_;
};

BatchFileStatus CheckVersion(wxFileConfig& config) {
    wxString text;
    double version = 0.0;
    if (!config.Read(kVersionKey, &text) || !ReadDecimalNumber(text, version))
        return BatchFileStatus::NoVersion;
    double newest = 0.0;
    ReadDecimalNumber(kBatchFileVersion, newest);
    return newest < version ? BatchFileStatus::NewerVersion : BatchFileStatus::Read;
}

} // namespace

std::string FormatBatchFile(const BatchFileContents& contents) {
    wxMemoryInputStream nothing(nullptr, 0);
    wxFileConfig config(nothing);
    KeepTextsAsWritten(config);
    for (size_t index = 0; index < contents.commands.size(); ++index)
        config.Write(ItemGroup(static_cast<unsigned>(index)) + "/" + kCommandKey,
                     contents.commands[index]);
    WriteSettings(config, contents.settings);
    config.Write(kVersionKey, kBatchFileVersion);
    config.Write(kPathFormatKey, PathFormatName(contents.pathFormat));

    wxMemoryOutputStream out;
    config.Save(out);
    std::string text(out.GetLength(), '\0');
    out.CopyTo(text.data(), text.size());
    return text;
}

BatchFileStatus ParseBatchFile(const std::string& text, BatchFileContents& contents) {
    if (text.find('\0') != std::string::npos)
        return BatchFileStatus::NotText;
    const BatchFileStatus shape = CheckTextShape(text);
    if (shape != BatchFileStatus::Read)
        return shape;
    ReaderAssertionsPassedOver passedOver;
    // The toolkit reports each damaged line of the text under an empty file name; the
    // callers say in their own words which file did not open.
    wxLogNull syntaxMessagesPassedOver;
    wxMemoryInputStream in(text.data(), text.size());
    wxFileConfig config(in);
    KeepTextsAsWritten(config);
    const BatchFileStatus status = CheckVersion(config);
    if (status != BatchFileStatus::Read)
        return status;
    wxString pathFormat;
    contents.pathFormat =
        config.Read(kPathFormatKey, &pathFormat) ? PathFormatOfName(pathFormat) : wxPATH_NATIVE;
    contents.commands = ReadCommands(config);
    contents.settings = ReadSettings(config);
    // The lines allow a few items more than a batch holds, which would save as a file that
    // does not open again.
    if (contents.commands.size() > static_cast<size_t>(kMostBatchItems)) {
        contents = BatchFileContents();
        return BatchFileStatus::TooManyItems;
    }
    if (!WritesWithinBounds(contents)) {
        contents = BatchFileContents();
        return BatchFileStatus::NotABatch;
    }
    return status;
}

wxString FileExistsActionName(FileExistsAction action) {
    if (action < kFileExistsSkip || action > kFileExistsOverwrite)
        action = kFileExistsSkip;
    return kFileExistsActionNames[action];
}

bool FindFileExistsAction(const wxString& name, FileExistsAction& action) {
    for (FileExistsAction candidate = kFileExistsSkip; candidate <= kFileExistsOverwrite;
         ++candidate) {
        if (name == kFileExistsActionNames[candidate]) {
            action = candidate;
            return true;
        }
    }
    return false;
}

wxString GetBatchFileFilter() {
    return wxString::Format("Ampliform Batch (*.%s;*.%s)|*.%s;*.%s", kBatchFileExtension,
                            kOtherBatchFileExtension, kBatchFileExtension,
                            kOtherBatchFileExtension);
}

wxString WithBatchFileExtension(const wxString& path) {
    const wxString extension = wxFileName(path).GetExt();
    if (extension.CmpNoCase(kBatchFileExtension) == 0 ||
        extension.CmpNoCase(kOtherBatchFileExtension) == 0)
        return path;
    return path + "." + kBatchFileExtension;
}

bool LoadBatchFileText(FileSys& fileSys, const wxString& path, std::string& text) {
    IxaFilePtr file = fileSys.OpenRead(path.utf8_str());
    if (!file)
        return false;
    const int64_t size = file->GetSize();
    if (size < 0 || size > kLargestBatchFileBytes)
        return false;
    text.assign(static_cast<size_t>(size), '\0');
    return size == 0 || file->Read(text.data(), size) == size;
}

bool StoreBatchFileText(FileSys& fileSys, const wxString& target, const std::string& text) {
    const wxCharBuffer targetPath = target.utf8_str();
    if (!fileSys.MayReplace(targetPath)) {
        wxLogError(translate("Could not remove file '%s'."), IsolateLeftToRight(target));
        wxLogError("%s", translate("Saving batch failed."));
        return false;
    }
    IxaFilePtr source =
        CreateMemFileOver(const_cast<char*>(text.data()), static_cast<int64_t>(text.size()));
    if (!fileSys.CopyStreamToFile(*source, targetPath, kCopyChunkBytes, nullptr, nullptr,
                                  nullptr)) {
        wxLogError("%s", translate("Saving batch failed."));
        return false;
    }
    return true;
}
