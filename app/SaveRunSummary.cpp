#include "app/SaveRunSummary.h"

#include "framework/Translations.h"

#include <wx/filename.h>

namespace {

// The failed items the dialog names; the log names them all.
constexpr size_t kMostNamedItems = 5;

} // namespace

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
    for (size_t index = 0; index < failed_.size(); ++index) {
        text += index == 0 ? " " : ", ";
        if (index == kMostNamedItems) {
            text += "...";
            break;
        }
        text += wxFileName(failed_[index]).GetFullName();
    }
    return text;
}
