#include "framework/StoredFileHistory.h"

#include "framework/FileHistoryStore.h"

#include <wx/fileconf.h>
#include <wx/sstream.h>

StoredFileHistory::StoredFileHistory(const wxString& path, size_t maxFiles, wxWindowID firstId)
    : path_(path), maxFiles_(maxFiles), history_(maxFiles, firstId) {}

void StoredFileHistory::Load() {
    Show(ReadStored());
}

void StoredFileHistory::TakeInStored() {
    if (watch_.Changed())
        Show(ReadStored());
}

void StoredFileHistory::Add(const wxString& file) {
    const std::vector<wxString> entries = WithFileFirst(ReadStored(), file, maxFiles_);
    StoreFileHistory(path_, entries);
    // The toolkit's own adding tells the desktop's list of recent files; the menus then show
    // the list as stored.
    history_.AddFileToHistory(file);
    Show(entries);
}

void StoredFileHistory::Remove(const wxString& text) {
    const std::vector<wxString> entries = WithoutEntry(ReadStored(), text);
    StoreFileHistory(path_, entries);
    Show(entries);
}

void StoredFileHistory::Clear() {
    watch_.Changed();
    StoreFileHistory(path_, {});
    Show({});
}

std::vector<wxString> StoredFileHistory::ReadStored() {
    // Looked at first: a change another copy makes while the list is read is taken in later.
    watch_.Changed();
    return ReadFileHistory(path_, maxFiles_);
}

void StoredFileHistory::Show(const std::vector<wxString>& entries) {
    // The toolkit's history takes a whole list, menus included, only from a configuration: one
    // in memory holds it.
    wxStringInputStream nothing(wxString{});
    wxFileConfig list(nothing);
    list.SetExpandEnvVars(false);
    for (size_t index = 0; index < entries.size(); ++index)
        list.Write(FileHistoryEntryName(index), entries[index]);
    history_.Load(list);
}
