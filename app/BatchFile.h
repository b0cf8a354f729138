#pragma once

// The batch file: groups and entries in the toolkit's file-configuration syntax holding one
// item command line per item ("/Items/Item0/Cmd", ...) and the batch's output settings
// ("/Settings"), under a format version. The functions here only turn text into contents
// and back and move the text to and from disk; the batch document makes the items.

#include "document/FilterDoc.h"

#include <optional>
#include <string>
#include <vector>
#include <wx/filename.h>
#include <wx/string.h>

class FileSys;

constexpr const char* kBatchFileExtension = "amb";
// Also accepted when opening.
constexpr const char* kOtherBatchFileExtension = "vlb";

// The settings a file holds; a setting missing from the file, or unreadable in it, is none.
struct BatchFileSettings {
    std::optional<wxString> outputFolder;
    std::optional<bool> createSubfolders;
    std::optional<wxString> outputFormat;
    std::optional<FileExistsAction> fileExistsAction;
};

struct BatchFileContents {
    wxPathFormat pathFormat = wxPATH_NATIVE; // of the file names inside the commands
    std::vector<wxString> commands;          // item command lines in item order
    BatchFileSettings settings;
};

// The most items a batch holds: the toolkit's reader takes time growing with the square of
// the lines of a file, and a batch of this many items opens within seconds.
constexpr int kMostBatchItems = 20000;

enum class BatchFileStatus {
    Read,
    NoVersion,    // the version is missing or not a number
    NewerVersion, // written by a later program in a format this one does not know
    NotText,      // holds bytes no text holds (NUL), which would end the text early
    TooManyItems, // more lines than a batch of kMostBatchItems has
    NotABatch,    // larger than a batch of kMostBatchItems, longer lines or deeper groups
};

// The file's text: every setting present in the contents, the version and the path format.
std::string FormatBatchFile(const BatchFileContents& contents);
// Reads the text; contents are filled only when the status is Read.
BatchFileStatus ParseBatchFile(const std::string& text, BatchFileContents& contents);

// "Skip", "Unique Name", "Overwrite".
wxString FileExistsActionName(FileExistsAction action);
// The action of a name, compared exactly; false for any other text.
bool FindFileExistsAction(const wxString& name, FileExistsAction& action);

// The open and save dialogs' filter of batch files.
wxString GetBatchFileFilter();
// The path with ".amb" added unless it already ends in a batch file's extension.
wxString WithBatchFileExtension(const wxString& path);

// The whole file; false when it cannot be read or is far too large to be a batch file.
bool LoadBatchFileText(FileSys& fileSys, const wxString& path, std::string& text);
// Writes the text beside the target and then puts it in the target's place in one step, so
// that a failed save leaves the target as it was and no other file behind. Logs why it failed.
bool StoreBatchFileText(FileSys& fileSys, const wxString& target, const std::string& text);
