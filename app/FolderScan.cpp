#include "app/FolderScan.h"

#include "framework/OutsideText.h"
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
    const std::string rootBytes = ConvertibleUtf8(root);
    fileSys.ListDir(names, (rootBytes + "*").c_str(), flags);

    std::vector<wxString> files;
    for (int i = 0; i < names.GetCount(); ++i) {
        // A name that is no UTF-8 is listed with U+FFFD, so that adding it says that it does not
        // open; whether it is a file is asked by its own bytes.
        const wxString relative = ReadOutsideText(names[i].GetText());
        if (IsHidden(relative))
            continue;
        if (fileSys.FileExists((rootBytes + names[i].GetText()).c_str()))
            files.push_back(root + relative);
    }
    std::sort(files.begin(), files.end());
    return files;
}
