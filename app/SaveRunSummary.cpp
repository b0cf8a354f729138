/*
 * Counts a run's saved, skipped and failed items and keeps each saved output under one normalized
 * spelling, so WasSavedInto can tell whether a later item would land on a file the run already
 * wrote. The counts line heads both texts: the log text lists every failed source path, and the
 * short text at most kMostNamedItems file names.
 */
#include "app/SaveRunSummary.h"

#include "framework/LayoutDirection.h"
#include "framework/Translations.h"

#include <wx/filename.h>

namespace {

// The failed items the dialog names; the log names them all.
constexpr size_t kMostNamedItems = 5;

// One spelling of a path, so that "out/./a.png" and "out/a.png" are one file.
wxString OutputKey(const wxString& path) {
    // Dots are resolved and a relative path is made absolute against the current directory; letter
    // case is left as given, so paths that differ only in case stay two keys.
    wxFileName name(path);
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return name.GetFullPath();
}

} // namespace

void SaveRunSummary::CountSaved(const wxString& output) {
    ++saved_;
    outputs_.insert(OutputKey(output));
}

bool SaveRunSummary::WasSavedInto(const wxString& output) const {
    return outputs_.count(OutputKey(output)) != 0;
}

wxString SaveRunSummary::GetCounts() const {
    return wxString::Format(translate("Items saved: %d, skipped: %d, failed: %d"), saved_, skipped_,
                            static_cast<int>(failed_.size()));
}

wxString SaveRunSummary::GetLogText() const {
    wxString text = GetCounts();
    if (failed_.empty())
        return text;
    text += "\n" + translate("Failed items:");
    for (const wxString& source : failed_)
        text += "\n" + source;
    return text;
}

wxString SaveRunSummary::GetShortText() const {
    wxString text = GetCounts();
    if (failed_.empty())
        return text;
    text += "\n" + translate("Failed items:");
    // With seven failures this gives " a.png, b.png, c.png, d.png, e.png, ...": index 5 adds the
    // separator, then "...", and stops. With exactly five failures there is no "...".
    for (size_t index = 0; index < failed_.size(); ++index) {
        text += index == 0 ? " " : ", ";
        if (index == kMostNamedItems) {
            text += "...";
            break;
        }
        text += IsolateLeftToRight(wxFileName(failed_[index]).GetFullName());
    }
    return text;
}
