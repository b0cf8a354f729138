#include "app/FolderScan.h"

#include "imagelib/FileSys.h"
#include "imagelib/IxaStringList.h"

#include <algorithm>

namespace {

// Whether any part of a path relative to the listed folder is hidden.
bool IsHidden(const wxString& relativePath) {
    size_t start = 0;
    while (start < relativePath.length()) {
        if (relativePath[start] == '.')
            return true;
        const size_t slash = relativePath.find('/', start);
        if (slash == wxString::npos)
            break;
        start = slash + 1;
    }
    return false;
}

} // namespace

std::vector<wxString> ListFolderFiles(FileSys& fileSys, const wxString& folder,
                                      bool includeSubfolders) {
    wxString root = folder;
    if (!root.EndsWith("/"))
        root += "/";
    IxaStringList names;
    const int flags = includeSubfolders ? kListRecurse : 0;
    fileSys.ListDir(names, (root + "*").utf8_str(), flags);

    std::vector<wxString> files;
    for (int i = 0; i < names.GetCount(); ++i) {
        const wxString relative = wxString::FromUTF8(names[i].GetText());
        if (IsHidden(relative))
            continue;
        const wxString path = root + relative;
        if (fileSys.FileExists(path.utf8_str()))
            files.push_back(path);
    }
    std::sort(files.begin(), files.end());
    return files;
}
