#include "framework/FileHistoryStore.h"

#include "framework/Config.h"

#include <algorithm>
#include <memory>
#include <wx/confbase.h>
#include <wx/filename.h>

namespace {

// A file name as the toolkit's history compares them: absolute, without "." and "..", with "~"
// expanded.
wxString ComparableFileName(const wxString& file) {
    wxFileName name(file);
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_CASE | wxPATH_NORM_ABSOLUTE);
    return name.GetFullPath();
}

// Whether the name is that of an entry after the first `count` ones ("file10" after nine).
bool IsEntryBeyond(const wxString& name, size_t count) {
    wxString number;
    unsigned long index = 0;
    return name.Lower().StartsWith("file", &number) && number.ToULong(&index) && index > count;
}

} // namespace

wxString FileHistoryEntryName(size_t index) {
    return wxString::Format("file%zu", index + 1);
}

std::vector<wxString> ReadFileHistory(const wxString& path, size_t maxFiles) {
    std::vector<wxString> entries;
    const std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
    config->SetPath(path);
    wxString entry;
    while (entries.size() < maxFiles &&
           config->Read(FileHistoryEntryName(entries.size()), &entry) && !entry.empty())
        entries.push_back(entry);
    return entries;
}

void StoreFileHistory(const wxString& path, const std::vector<wxString>& entries) {
    const std::unique_ptr<wxConfigBase> config = CreateAppConfig(false);
    if (entries.empty()) {
        if (config->HasGroup(path))
            config->DeleteGroup(path);
        return;
    }
    // Each entry is written over the one stored in its place, never after an empty group: a copy
    // of the program that reads the list meanwhile finds a list, not an empty one.
    config->SetPath(path);
    for (size_t index = 0; index < entries.size(); ++index) {
        wxString stored;
        if (!config->Read(FileHistoryEntryName(index), &stored) || stored != entries[index])
            config->Write(FileHistoryEntryName(index), entries[index]);
    }
    // Entries beyond the list's end go: a longer list stored before, or the empty entries the
    // toolkit's own saving writes for the places it does not fill.
    std::vector<wxString> beyond;
    wxString name;
    long cookie = 0;
    for (bool more = config->GetFirstEntry(name, cookie); more;
         more = config->GetNextEntry(name, cookie)) {
        if (IsEntryBeyond(name, entries.size()))
            beyond.push_back(name);
    }
    for (const wxString& entry : beyond)
        config->DeleteEntry(entry, false);
}

std::vector<wxString> WithFileFirst(std::vector<wxString> entries, const wxString& file,
                                    size_t maxFiles) {
    const wxString comparable = ComparableFileName(file);
    const auto same = std::find_if(entries.begin(), entries.end(), [&](const wxString& entry) {
        return ComparableFileName(entry) == comparable;
    });
    if (same != entries.end())
        entries.erase(same);
    entries.insert(entries.begin(), file);
    if (entries.size() > maxFiles)
        entries.resize(maxFiles);
    return entries;
}

std::vector<wxString> WithoutEntry(std::vector<wxString> entries, const wxString& text) {
    const auto found = std::find(entries.begin(), entries.end(), text);
    if (found != entries.end())
        entries.erase(found);
    return entries;
}
