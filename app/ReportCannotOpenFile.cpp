/*
 * Warns that a file could not be opened, naming its absolute path, set apart as left-to-right
 * text, in a warning over the parent.
 */
#include "app/ReportCannotOpenFile.h"

#include "framework/LayoutDirection.h"
#include "framework/MessageBoxes.h"
#include "framework/Translations.h"

#include <wx/filename.h>

void ReportCannotOpenFile(const wxString& path, wxWindow* parent) {
    wxFileName fullPath(path);
    // A relative path is resolved against the current working folder, so the warning names the
    // whole path.
    fullPath.MakeAbsolute();
    ShowWarning(wxString::Format(translate("Could not open file '%s'."),
                                 IsolateLeftToRight(fullPath.GetFullPath())),
                parent);
}
