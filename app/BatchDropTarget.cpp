/*
 * Passes dropped files to AddFiles, which tries, reports and selects them.
 */
#include "app/BatchDropTarget.h"

#include "app/BatchAddition.h"

bool BatchDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) {
    if (files.empty())
        return false;
    AddFiles(view_, files);
    return true;
}
