#pragma once

// What a run of the save progress dialog did with its items, told at its end: how many were
// saved, skipped and failed, and which failed, so that a run with failures does not end like a
// clean one. It also knows the files the run wrote, which no later item of the run replaces.

#include <set>
#include <vector>
#include <wx/string.h>

class SaveRunSummary {
public:
    // The file the item's image went into.
    void CountSaved(const wxString& output);
    // Whether an item of this run saved its image into the file.
    bool WasSavedInto(const wxString& output) const;
    bool HasSaved() const { return saved_ > 0; }
    void CountSkipped() { ++skipped_; }
    // The item's source file.
    void CountFailed(const wxString& source) { failed_.push_back(source); }
    bool HasFailures() const { return !failed_.empty(); }

    // For the log: the counts, then the failed items' paths, one a line.
    wxString GetLogText() const;
    // For the dialog, short enough to be read at a glance: the counts, then the file names of
    // the first failed items on one line.
    wxString GetShortText() const;

private:
    wxString GetCounts() const;

    int saved_ = 0;
    std::set<wxString> outputs_; // full paths, each spelt one way
    int skipped_ = 0;
    std::vector<wxString> failed_;
};
