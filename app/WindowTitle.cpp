/*
 * Joins the parts: batch "B", text "T" and file "a.png" give "B - T - [a.png]"; an empty part
 * drops out with its separator.
 */
#include "app/WindowTitle.h"

wxString ComposeWindowTitle(const wxString& titleText, const wxString& batchName,
                            const wxString& imageFileName) {
    wxString title = titleText;
    if (!batchName.empty())
        title = batchName + " - " + title;
    if (!imageFileName.empty())
        title += " - [" + imageFileName + "]";
    return title;
}
