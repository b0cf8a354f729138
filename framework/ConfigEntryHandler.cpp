/*
 * Splits a configuration key into a group path and an entry name, and on construction makes that
 * group the configuration's current path, saving the path that was current before. Restore puts
 * the saved path back, and the destructor calls it, so the group stays current at most as long as
 * the handler lives. Without a given or default configuration, nothing is switched or restored.
 */
#include "framework/ConfigEntryHandler.h"

#include <wx/confbase.h>

namespace {
// Where relative keys start; the program keeps them at the root.
const wxString& BasePath() {
    static const wxString base;
    return base;
}

// The key without its last component, and that component.
void SplitKey(const wxString& key, wxString& directory, wxString& name) {
    // The search runs from the end, so only the last component becomes the name: "a/b/c" gives
    // directory "a/b" and name "c".
    const int slash = key.Find('/', true);
    if (slash == wxNOT_FOUND) {
        directory.clear();
        name = key;
        return;
    }
    directory = key.Left(slash);
    name = key.Mid(slash + 1);
}
} // namespace

ConfigEntryHandler::ConfigEntryHandler(const wxString& key, const wxString& group,
                                       wxConfigBase* configuration)
    : configuration_(configuration != nullptr ? configuration : wxConfigBase::Get(false)) {
    wxString directory;
    SplitKey(key, directory, entryName_);
    if (key.StartsWith("/")) {
        // "/name" leaves an empty directory, so the root "/" stands in for it; "/a/b" gives group
        // "/a" and name "b".
        groupPath_ = directory.empty() ? wxString("/") : directory;
    } else {
        groupPath_ = BasePath();
        // A slash is added only when the base lacks one, so a base that ends in "/" does not get a
        // doubled separator.
        if (!groupPath_.EndsWith("/")) {
            groupPath_ += "/";
        }
        groupPath_ += group;
        if (!directory.empty()) {
            groupPath_ += "/" + directory;
        }
    }
    if (configuration_ != nullptr) {
        // The current path is saved before it is changed, because Restore needs it.
        savedPath_ = configuration_->GetPath();
        configuration_->SetPath(groupPath_);
    }
}

ConfigEntryHandler::~ConfigEntryHandler() {
    Restore();
}

void ConfigEntryHandler::Restore() {
    if (restored_ || configuration_ == nullptr) {
        return;
    }
    // The flag is set first, so a later call, such as the destructor's after an explicit Restore,
    // leaves any path set since then alone.
    restored_ = true;
    configuration_->SetPath(savedPath_);
}
