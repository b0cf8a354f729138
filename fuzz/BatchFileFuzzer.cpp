// The batch file as opening a batch reads it: its text into item command lines and output
// settings. What was read, written again and read back, must give the same contents (the
// native path format being this system's), or a saved batch would change its items.

#include "FuzzSupport.h"

#include "app/BatchFile.h"

#include <string>

namespace {

bool SameSettings(const BatchFileSettings& a, const BatchFileSettings& b) {
    return a.outputFolder == b.outputFolder && a.createSubfolders == b.createSubfolders &&
           a.outputFormat == b.outputFormat && a.fileExistsAction == b.fileExistsAction;
}

} // namespace

void PrepareFuzzTarget() {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BatchFileContents contents;
    if (ParseBatchFile(std::string(reinterpret_cast<const char*>(data), size), contents) !=
        BatchFileStatus::Read)
        return 0;
    BatchFileContents again;
    if (ParseBatchFile(FormatBatchFile(contents), again) != BatchFileStatus::Read ||
        wxFileName::GetFormat(again.pathFormat) != wxFileName::GetFormat(contents.pathFormat) ||
        again.commands != contents.commands || !SameSettings(again.settings, contents.settings))
        __builtin_trap();
    return 0;
}
